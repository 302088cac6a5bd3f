#include "ProtocolFiltersPage.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "PageMessageBox.h"
#include "PortDefinitions.h"
#include "PortFilterDialog.h"
#include "ProtocolStyles.h"
#include "ViewServices.h"

CProtocolFiltersPage::CProtocolFiltersPage(wxWindow* parent, CCaptureFilterProfiles& store,
                                           const VIEW_SERVICES& services)
    : CProfilePageWnd(parent), m_Model(store), m_Services(services)
{
    wxBoxSizer* body = GetBodySizer();
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* protocols = new wxStaticBoxSizer(wxVERTICAL, this, "Protocols");
    wxWindow* protocolBox = protocols->GetStaticBox();
    m_Tree = new CCheckOptionTreeCtrl(protocolBox, IDC_PROTOCOL_TREE, m_Model.Tree(),
                                      wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    m_Tree->SetMinSize(FromDIP(wxSize(220, 300)));
    if (m_Services.Styles != nullptr) {
        const auto styles = m_Services.Styles->GetStyles();
        for (int index = 0; index < m_Model.Tree().GetCount(); ++index) {
            const int row = m_Model.Tree().GetItem(index).Row;
            if (row >= 0 && row < static_cast<int>(styles.size()))
                m_Tree->SetItemColor(index, styles[static_cast<size_t>(row)].Colour);
        }
    }
    protocols->Add(m_Tree, 1, wxEXPAND | wxALL, 4);
    protocols->Add(new wxStaticText(protocolBox, wxID_ANY, "Right-click on list to check or uncheck all selections."),
                   0, wxLEFT | wxRIGHT, 4);
    auto* treeButtons = new wxBoxSizer(wxHORIZONTAL);
    auto* set = new wxButton(protocolBox, ID_PROTOCOLS_SET, "&Set");
    set->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_TICK_MARK, wxART_BUTTON));
    auto* reset = new wxButton(protocolBox, ID_PROTOCOLS_RESET, "&Reset");
    reset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_CROSS_MARK, wxART_BUTTON));
    treeButtons->Add(set, 0, wxRIGHT, 4);
    treeButtons->Add(reset, 0);
    protocols->Add(treeButtons, 0, wxALL, 4);
    columns->Add(protocols, 0, wxEXPAND | wxRIGHT, FromDIP(6));

    auto* ports = new wxStaticBoxSizer(wxVERTICAL, this, "TCP/UDP Ports");
    wxWindow* portBox = ports->GetStaticBox();
    m_Grid = new CRuleGridCtrl(portBox, IDC_PORT_GRID,
                               {{"Rule", 70, false, nullptr, "Exclude"},
                                {"Protocol", 130, false, nullptr},
                                {"Number", 50, true, "Port #1"},
                                {"Type", 50, false, "Port #1"},
                                {"Number", 50, true, "Port #2"},
                                {"Type", 50, false, "Port #2"},
                                {"Number", 50, true, "Port #3"},
                                {"Type", 50, false, "Port #3"},
                                {"Number", 50, true, "Port #4"},
                                {"Type", 50, false, "Port #4"}},
                               [this] { return m_Model.Ports().Rows(); },
                               [this](int row, int column) { return m_Model.Ports().CellText(row, column); }, true);
    m_Grid->SetPopup([this] { return m_Model.PopupItems(); },
                     [this](UINT command, int row) { RunRuleCommand(command, row); }, ID_EDIT_FILTER_RULE);
    m_Grid->SetMinSize(FromDIP(wxSize(380, 200)));
    ports->Add(m_Grid, 1, wxEXPAND | wxALL, 4);
    ports->Add(new wxStaticText(portBox, wxID_ANY, "Right-click on the grid to add/edit/remove a filter."), 0,
               wxLEFT | wxRIGHT, 4);
    auto* portsReset = new wxButton(portBox, ID_PORTS_RESET, "&Reset");
    portsReset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_UNDO, wxART_BUTTON));
    ports->Add(portsReset, 0, wxALIGN_RIGHT | wxALL, 4);
    columns->Add(ports, 1, wxEXPAND);
    body->Add(columns, 1, wxEXPAND);

    set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Tree->RunCommand(ID_CHECK_ALL_SELECTIONS); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Tree->RunCommand(ID_UNCHECK_ALL_SELECTIONS); });
    portsReset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_Model.ResetPorts();
        m_Grid->SyncRows();
    });
}

void CProtocolFiltersPage::ControlsFromModel()
{
    m_Tree->SyncFromModel();
    m_Grid->SyncRows();
}

void CProtocolFiltersPage::RunRuleCommand(UINT command, int row)
{
    std::vector<PORT_DEFINITION> definitions;
    if (m_Services.Ports != nullptr)
        m_Services.Ports->GetSortedRecords(&definitions);
    switch (command) {
    case ID_ADD_FILTER_RULE: {
        PAGE_MESSAGE message;
        if (!m_Model.CanAdd(&message)) {
            ShowPageMessage(this, message);
            return;
        }
        CPortFilterDialog dialog(this, nullptr, std::move(definitions));
        if (dialog.ShowModal() != wxID_OK)
            return;
        const int place = m_Model.Ports().Insert(row, dialog.GetRule());
        m_Grid->SyncRows();
        if (place >= 0)
            m_Grid->SetGridCursor(place, 0);
        break;
    }
    case ID_EDIT_FILTER_RULE: {
        if (row < 0 || row >= m_Model.Ports().Rows())
            return;
        const PORT_FILTER_RULE rule = m_Model.Ports().Rule(row);
        CPortFilterDialog dialog(this, &rule, std::move(definitions));
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_Model.Ports().Replace(row, dialog.GetRule());
        m_Grid->SyncRows();
        break;
    }
    case ID_REMOVE_FILTER_RULE:
        if (m_Model.Ports().Remove(row))
            m_Grid->SyncRows();
        break;
    default:
        break;
    }
}
