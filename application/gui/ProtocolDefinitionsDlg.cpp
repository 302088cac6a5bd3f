#include "ProtocolDefinitionsDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "MainFrame.h"
#include "PortDefinitions.h"
#include "ProtocolDefinitionsList.h"
#include "WindowFunctions.h"
#include "WindowHelp.h"

namespace {

enum : int { ID_RESET = 1006, ID_ADD = 1009, ID_EDIT = 1011, ID_DELETE_SELECTED = 1055, ID_SELECT_ALL = 1065,
             ID_CLEAR_ALL = 1084 };

}  // namespace

CProtocolDefinitionsDlg::CProtocolDefinitionsDlg(wxWindow* parent, CPortDefinitions& store, CMainFrame* progressFrame)
    : wxDialog(parent, wxID_ANY, "TCP/UDP Protocol Definitions", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Store(store),
      m_ProgressFrame(progressFrame)
{
    SetWindowHelpContext(this, 25);
    m_List = new CProtocolDefinitionsList(this, 1013);
    std::vector<PORT_DEFINITION> records;
    m_Store.GetSortedRecords(&records);
    m_List->SetRecords(std::move(records));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    right->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, FromDIP(18));
    right->Add(CreateImageButton(this, ID_RESET, "&Reset", wxART_UNDO), 0, wxEXPAND);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    upper->Add(m_List, 1, wxEXPAND | wxRIGHT, FromDIP(10));
    upper->Add(right, 0);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(CreateImageButton(this, ID_ADD, "&Add", wxART_PLUS), 0, wxRIGHT, FromDIP(6));
    bottom->Add(CreateImageButton(this, ID_EDIT, "&Edit", wxART_EDIT), 0, wxRIGHT, FromDIP(6));
    bottom->Add(CreateImageButton(this, ID_DELETE_SELECTED, "&Delete Selected", wxART_DELETE), 0, wxRIGHT, FromDIP(6));
    bottom->Add(CreateImageButton(this, ID_SELECT_ALL, "Select &All", wxART_TICK_MARK), 0, wxRIGHT, FromDIP(6));
    bottom->Add(CreateImageButton(this, ID_CLEAR_ALL, "&Clear All", wxART_CROSS_MARK), 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(upper, 1, wxEXPAND | wxALL, FromDIP(10));
    top->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    top->Add(new wxStaticText(this, 1040, "Protocol names appearing in bold cannot be deleted."), 0,
             wxALL, FromDIP(10));
    SetSizer(top);
    SetSize(FromDIP(wxSize(900, 520)));
    CentreOnParent();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, ID_RESET);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, ID_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, ID_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteSelected(); }, ID_DELETE_SELECTED);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(); }, ID_SELECT_ALL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, ID_CLEAR_ALL);
    Bind(wxEVT_BUTTON, &CProtocolDefinitionsDlg::OnOK, this, wxID_OK);
}

void CProtocolDefinitionsDlg::OnReset()
{
    m_List->LoadBuiltInRows();
}

void CProtocolDefinitionsDlg::OnAdd()
{
    m_List->AddDefinition();
}

void CProtocolDefinitionsDlg::OnEdit()
{
    m_List->EditDefinition();
}

void CProtocolDefinitionsDlg::OnDeleteSelected()
{
    // At most a thousand rows: one pass, with the progress of the main window around it.
    if (m_ProgressFrame != nullptr)
        m_ProgressFrame->BeginProgress(static_cast<unsigned>(m_List->Rows().Count()));
    m_List->DeleteSelected();
    if (m_ProgressFrame != nullptr)
        m_ProgressFrame->EndProgress();
}

void CProtocolDefinitionsDlg::OnSelectAll()
{
    m_List->SelectAllRows();
}

void CProtocolDefinitionsDlg::OnClearAll()
{
    m_List->ClearSelectionToFirstRow();
}

void CProtocolDefinitionsDlg::OnOK(wxCommandEvent&)
{
    Apply();
    EndModal(wxID_OK);
}

void CProtocolDefinitionsDlg::Apply()
{
    std::vector<PORT_DEFINITION> records;
    m_List->GetRecords(&records);
    if (records.size() > static_cast<size_t>(MAX_PORT_DEFINITIONS))
        records.resize(MAX_PORT_DEFINITIONS);
    m_Store.SetRecords(records);
}
