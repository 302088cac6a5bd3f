#include "BlankView.h"

#include <wx/settings.h>

CBlankView::CBlankView(wxWindow* parent, wxWindowID id, const wxSize& size)
    : CViewEx(parent, id, wxDefaultPosition, size, wxBORDER_NONE)
{
    // Nothing is drawn: the pane shows the erased background of a document window.
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}
