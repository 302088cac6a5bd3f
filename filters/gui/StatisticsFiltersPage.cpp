#include "StatisticsFiltersPage.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

CStatisticsFiltersPage::CStatisticsFiltersPage(wxWindow* parent, CStatisticsFilterProfiles& store,
                                               const VIEW_SERVICES& services)
    : CProfilePageWnd(parent), m_Model(store)
{
    wxBoxSizer* body = GetBodySizer();
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* protocols = new wxStaticBoxSizer(wxVERTICAL, this, "Protocols");
    wxWindow* protocolBox = protocols->GetStaticBox();
    m_Tree = new CCheckOptionTreeCtrl(protocolBox, IDC_STATISTICS_PROTOCOL_TREE, m_Model.Tree(),
                                      wxArtProvider::GetBitmap(wxART_FOLDER, wxART_OTHER, wxSize(16, 16)));
    // Wide enough for the longest protocol name, "Cisco Group Management (CGMP)", below its indent.
    m_Tree->SetMinSize(FromDIP(wxSize(290, 300)));
    protocols->Add(m_Tree, 1, wxEXPAND | wxALL, 4);
    auto* treeButtons = new wxBoxSizer(wxHORIZONTAL);
    auto* set = new wxButton(protocolBox, ID_STATISTICS_PROTOCOLS_SET, "&Set");
    set->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_TICK_MARK, wxART_BUTTON));
    auto* reset = new wxButton(protocolBox, ID_STATISTICS_PROTOCOLS_RESET, "&Reset");
    reset->SetBitmap(wxArtProvider::GetBitmapBundle(wxART_CROSS_MARK, wxART_BUTTON));
    treeButtons->Add(set, 0, wxRIGHT, 4);
    treeButtons->Add(reset, 0);
    protocols->Add(treeButtons, 0, wxALL, 4);
    columns->Add(protocols, 0, wxEXPAND | wxRIGHT, FromDIP(6));

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* subnets = new wxStaticBoxSizer(wxVERTICAL, this, "IPv4 Subnets");
    wxWindow* subnetBox = subnets->GetStaticBox();
    m_Grid = new CSubnetFilterList(subnetBox, IDC_SUBNET_GRID, m_Model.Subnets(), services);
    m_Grid->SetMinSize(FromDIP(wxSize(300, 180)));
    subnets->Add(m_Grid, 1, wxEXPAND | wxALL, 4);
    subnets->Add(new wxStaticText(subnetBox, wxID_ANY, "Right-click on the grid to add/edit/remove a subnet."), 0,
                 wxLEFT | wxRIGHT | wxBOTTOM, 4);
    right->Add(subnets, 1, wxEXPAND);

    auto* local = new wxStaticBoxSizer(wxVERTICAL, this, "Filter Local Traffic");
    wxWindow* localBox = local->GetStaticBox();
    m_LocalMac = new wxCheckBox(localBox, IDC_LOCAL_MAC, "Include packets containing the local MAC address");
    local->Add(m_LocalMac, 0, wxALL, 4);
    auto* note = new wxStaticText(localBox, wxID_ANY,
                                  "The local MAC address is the address of the current selected network adapter.");
    note->Wrap(FromDIP(320));
    local->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);
    right->Add(local, 0, wxEXPAND | wxTOP, FromDIP(6));
    columns->Add(right, 1, wxEXPAND);
    body->Add(columns, 1, wxEXPAND);

    set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Tree->RunCommand(ID_CHECK_ALL_SELECTIONS); });
    reset->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_Tree->RunCommand(ID_UNCHECK_ALL_SELECTIONS); });
}

void CStatisticsFiltersPage::ControlsFromModel()
{
    m_Tree->SyncFromModel();
    m_Grid->SyncRows();
    m_LocalMac->SetValue(m_Model.GetLocalMac());
}
