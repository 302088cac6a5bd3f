#include "ViewSaveDialogs.h"

#include <iterator>

#include "CommandIds.h"

namespace {

const VIEW_SAVE_DIALOG VIEW_SAVE_DIALOGS[] = {
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, "TXT", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {ID_SAVE_VIEW_AS_HTML, "HTM", "HTML Files (*.htm)|*.htm|All Files (*.*)|*.*||"},
    {ID_SAVE_VIEW_AS_XML, "XML", "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||"},
    {ID_SAVE_VIEW_AS_BITMAP, "PNG", "PNG Files (*.png)|*.png|Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||"},
    {ID_SAVE_SELECTED, "zcf", "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||"},
};

}  // namespace

const VIEW_SAVE_DIALOG* FindViewSaveDialog(UINT command)
{
    for (const VIEW_SAVE_DIALOG& dialog : VIEW_SAVE_DIALOGS)
        if (dialog.Command == command)
            return &dialog;
    return nullptr;
}
