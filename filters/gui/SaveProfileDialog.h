#pragma once
// The "Save Filter Profile as" dialog of either filter sheet: a drop-down combo of the stored
// profiles (the current one selected) whose text names the profile to store, the note that a new
// name makes a new profile, OK and Cancel. OK hands the name to the sheet's Save As; the dialog
// closes only when that stored it.
#include <functional>
#include <string>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ApplicationInfo.h"
#include "SaveProfileDialogModel.h"

constexpr const char* SAVE_PROFILE_CAPTION = "Save Filter Profile as";

template <class STORE>
class CSaveProfileDialog : public wxDialog {
public:
    // saveAs stores the sheet's pages under the name; false when the store refused (it told why).
    CSaveProfileDialog(wxWindow* parent, const STORE& store, std::function<BOOL(const std::string&)> saveAs)
        : wxDialog(parent, wxID_ANY, SAVE_PROFILE_CAPTION), m_Model(store), m_SaveAs(std::move(saveAs))
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, "Filter Profile Name"), 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
        m_Combo = new wxComboBox(this, IDC_SAVE_PROFILE_NAME, wxEmptyString, wxDefaultPosition,
                                 FromDIP(wxSize(320, -1)), 0, nullptr, wxCB_DROPDOWN);
        for (const PROFILE_NAME_ITEM& item : m_Model.GetNames())
            m_Combo->Append(wxString::FromUTF8(item.Name));
        if (m_Model.GetSelection() >= 0 && m_Model.GetSelection() < static_cast<int>(m_Combo->GetCount()))
            m_Combo->SetSelection(m_Model.GetSelection());
        m_Combo->SetMaxLength(80);
        top->Add(m_Combo, 0, wxEXPAND | wxALL, FromDIP(10));
        auto* note = new wxStaticText(this, wxID_ANY,
                                      "Changing the name of the filter profile will create a new filter profile "
                                      "with a different name.");
        note->Wrap(FromDIP(320));
        top->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
        top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(8));
        SetSizerAndFit(top);
        CentreOnParent();
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
    }

    static constexpr int IDC_SAVE_PROFILE_NAME = 1005;

    wxComboBox* GetCombo() const { return m_Combo; }
    // The name stored when the dialog closed with OK.
    const std::string& GetProfileName() const { return m_Name; }

private:
    void OnOk()
    {
        const std::string text = m_Combo->GetValue().utf8_string();
        const int selection = m_Combo->GetSelection();
        if (selection != wxNOT_FOUND && m_Combo->GetString(selection) == m_Combo->GetValue())
            m_Model.Select(selection);
        else
            m_Model.Type(text);
        if (!m_Model.Ok(m_SaveAs)) {
            if (!m_Model.GetMessage().empty()) {
                wxMessageBox(wxString::FromUTF8(m_Model.GetMessage()), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION,
                             this);
                m_Combo->SetFocus();
            }
            return;
        }
        m_Name = m_Model.GetText();
        EndModal(wxID_OK);
    }

    CSaveProfileDialogModel<STORE> m_Model;
    std::function<BOOL(const std::string&)> m_SaveAs;
    wxComboBox* m_Combo = nullptr;
    std::string m_Name;
};
