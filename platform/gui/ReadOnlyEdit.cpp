#include "ReadOnlyEdit.h"

#include <wx/settings.h>

CReadOnlyEdit::CReadOnlyEdit(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& position,
                             const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, position, size, style | wxTE_READONLY)
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}
