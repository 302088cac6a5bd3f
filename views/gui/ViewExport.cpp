#include "ViewExport.h"

#include <wx/msgdlg.h>

#include "ApplicationInfo.h"
#include "CommandIds.h"
#include "FileDialogEx.h"
#include "ListGridCtrl.h"
#include "ViewSaveDialogs.h"
#include "ViewServices.h"

std::string ExportFailureText(const std::string& path)
{
    return "Could not create file " + path + ".";
}

void ShowExportFailure(wxWindow* parent, const std::string& message)
{
    wxMessageBox(wxString::FromUTF8(message), APPLICATION_TITLE, wxOK | wxICON_ERROR, parent);
}

bool RunViewExport(wxWindow* parent, IFrameServices& frame, UINT command, const VIEW_EXPORT_WRITER& write)
{
    const VIEW_SAVE_DIALOG* look = FindViewSaveDialog(command);
    if (look == nullptr)
        return false;
    CFileDialogEx dialog(false, look->DefaultExtension, wxString(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                         look->Filter, parent);
    if (!frame.GetLastFolder().empty())
        dialog.SetInitialFolder(wxString::FromUTF8(frame.GetLastFolder()));
    if (dialog.DoModal() != wxID_OK)
        return false;
    const std::string path = dialog.GetPathName().utf8_string();
    frame.RememberFolderOf(path);
    std::string message;
    if (write(path, &message))
        return true;
    ShowExportFailure(parent, message.empty() ? ExportFailureText(path) : message);
    return false;
}

bool SaveGridExport(CListGridCtrl& grid, UINT command, const std::string& path, const std::string& documentTitle,
                    const std::string& caption, const std::string& xmlTitle, int htmlTable)
{
    if (command == ID_SAVE_VIEW_AS_TAB_DELIMITED)
        return grid.SaveAsTab(path);
    if (command == ID_SAVE_VIEW_AS_HTML)
        return grid.SaveAsHtml(path, documentTitle, caption, htmlTable);
    return grid.SaveAsXml(path, xmlTitle);
}
