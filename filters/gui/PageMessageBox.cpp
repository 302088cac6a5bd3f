#include "PageMessageBox.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "ApplicationInfo.h"

void ShowPageMessage(wxWindow* dialog, const PAGE_MESSAGE& message)
{
    if (message.Text.empty())
        wxBell();
    else
        wxMessageBox(wxString::FromUTF8(message.Text), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, dialog);
    wxWindow* control = message.Control != 0 ? dialog->FindWindow(message.Control) : nullptr;
    if (control == nullptr)
        return;
    control->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        text->SelectAll();
    else if (auto* combo = dynamic_cast<wxComboBox*>(control))
        combo->SelectAll();
}
