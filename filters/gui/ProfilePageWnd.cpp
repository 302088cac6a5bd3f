#include "ProfilePageWnd.h"

#include <wx/artprov.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "ApplicationInfo.h"

CProfilePageWndBase::CProfilePageWndBase(wxWindow* parent, wxWindowID id) : wxPanel(parent, id)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Filter Profile"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    m_ProfileCombo = new wxChoice(this, IDC_FILTER_PROFILE);
    m_ProfileCombo->SetMinSize(FromDIP(wxSize(220, -1)));
    row->Add(m_ProfileCombo, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(6));
    m_SaveAs = new wxButton(this, IDC_PROFILE_SAVE_AS, "&Save As");
    m_SaveAs->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_FILE_SAVE_AS, wxART_BUTTON));
    row->Add(m_SaveAs, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    m_Delete = new wxButton(this, IDC_PROFILE_DELETE, "&Delete");
    m_Delete->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_DELETE, wxART_BUTTON));
    row->Add(m_Delete, 0, wxALIGN_CENTER_VERTICAL);
    page->Add(row, 0, wxEXPAND | wxALL, FromDIP(8));
    m_Body = new wxBoxSizer(wxVERTICAL);
    page->Add(m_Body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(8));
    SetSizer(page);

    m_ProfileCombo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnProfileChosen(); });
    m_SaveAs->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); });
    m_Delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
}

void CProfilePageWndBase::LoadPage()
{
    LoadModel();
    FillProfileRow();
    ControlsFromModel();
}

void CProfilePageWndBase::FillProfileRow()
{
    m_Filling = true;
    m_ProfileCombo->Clear();
    for (const PROFILE_NAME_ITEM& item : ProfileNames())
        m_ProfileCombo->Append(wxString::FromUTF8(item.Name));
    const int current = CurrentProfile();
    if (current >= 0 && current < static_cast<int>(m_ProfileCombo->GetCount()))
        m_ProfileCombo->SetSelection(current);
    m_Delete->Enable(DeleteEnabled());
    m_Filling = false;
}

bool CProfilePageWndBase::LeavePage()
{
    ModelFromControls();
    PAGE_MESSAGE refusal;
    if (!ValidateControls(&refusal)) {
        if (m_Host != nullptr)
            m_Host->RefuseLeave();
        ShowRefusal(refusal);
        if (refusal.Control != 0)
            FocusControl(refusal.Control);
        return false;
    }
    if (m_Host != nullptr)
        m_Host->ConfirmStep();
    return true;
}

void CProfilePageWndBase::FocusControl(int controlId)
{
    wxWindow* control = FindWindow(controlId);
    if (control == nullptr)
        return;
    control->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        text->SelectAll();
}

void CProfilePageWndBase::ShowRefusal(const PAGE_MESSAGE& refusal)
{
    if (refusal.Text.empty()) {
        wxBell();
        return;
    }
    wxMessageBox(wxString::FromUTF8(refusal.Text), APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, this);
}

void CProfilePageWndBase::OnProfileChosen()
{
    const int n = m_ProfileCombo->GetSelection();
    if (m_Filling || n == wxNOT_FOUND || m_Host == nullptr)
        return;
    m_Host->SelectProfile(n);
}

void CProfilePageWndBase::OnSaveAs()
{
    if (m_Host != nullptr)
        m_Host->SaveProfileAs();
}

void CProfilePageWndBase::OnDelete()
{
    if (m_Host != nullptr)
        m_Host->DeleteProfile();
}
