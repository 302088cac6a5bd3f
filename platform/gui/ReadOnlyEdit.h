#pragma once
// A text control that keeps the window background when it is read-only, so that a read-only answer
// reads as text and not as a greyed field.
#include <wx/textctrl.h>

class CReadOnlyEdit : public wxTextCtrl {
public:
    CReadOnlyEdit(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);
};
