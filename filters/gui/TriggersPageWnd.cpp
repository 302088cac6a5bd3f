#include "TriggersPageWnd.h"

#include <algorithm>
#include <array>

#include <wx/statbox.h>
#include <wx/stattext.h>

#include "NetworkNamePicker.h"
#include "NetworkNames.h"
#include "ProtocolTree.h"

namespace {

enum {
    IDC_ADDRESS_FRAME = 1003,
    IDC_PACKET_TREE = 1014,
    IDC_VALUE = 1024,
    IDC_ON_ADDRESSES = 1028,
    IDC_NODE1 = 1031,
    IDC_NODE2 = 1032,
    IDC_ON_STATISTIC = 1033,
    IDC_PROTOCOL_TREE = 1051,
    IDC_SET = 1055,
    IDC_VALUE_SPIN = 1056,
    IDC_DIRECTION = 1057,
    IDC_STATISTIC = 1059,
    IDC_SENSE = 1060,
    IDC_ON_PACKET = 1061,
    IDC_ON_PROTOCOL = 1062,
    IDC_KIND = 1063,
    IDC_RESET = 1065,
    IDC_STATISTIC_FRAME = 1067,
    IDC_PICK_NODE2 = 1083,
    IDC_PICK_NODE1 = 1084,
};

// The packet size and type tree as rows of a tree table: group headings at the top level, their
// check boxes below.
const std::array<PROTOCOL_TABLE_ENTRY, TRIGGER_PACKET_ROWS>& PacketTreeRows()
{
    static const std::array<PROTOCOL_TABLE_ENTRY, TRIGGER_PACKET_ROWS> rows = [] {
        std::array<PROTOCOL_TABLE_ENTRY, TRIGGER_PACKET_ROWS> table{};
        for (int row = 0; row < TRIGGER_PACKET_ROWS; ++row) {
            const TRIGGER_PACKET_ROW& packet = CTriggersPageModel::PacketRow(row);
            const bool group = packet.WordOffset < 0;
            table[static_cast<size_t>(row)] = {packet.Text, group ? 0 : 1, group ? 0 : 1};
        }
        return table;
    }();
    return rows;
}

int ControlOfField(CTriggersPageModel::Field field)
{
    switch (field) {
    case CTriggersPageModel::FIELD_NODE1:
        return IDC_NODE1;
    case CTriggersPageModel::FIELD_NODE2:
        return IDC_NODE2;
    case CTriggersPageModel::FIELD_VALUE:
        return IDC_VALUE;
    case CTriggersPageModel::FIELD_NONE:
        break;
    }
    return 0;
}

}  // namespace

CTriggersPageWnd::CTriggersPageWnd(wxWindow* parent, CCaptureFilterProfiles& store, CNetworkNames* names,
                                   std::function<COLORREF(int row)> protocolColour)
    : CProfilePageWnd(parent), m_Model(store), m_Names(names)
{
    m_ProtocolTree.Build(GetProtocolTable());
    if (protocolColour)
        for (int index = 0; index < m_ProtocolTree.GetCount(); ++index)
            m_ProtocolTree.SetItemColor(index, protocolColour(m_ProtocolTree.GetItem(index).Row));
    m_PacketTree.Build(PacketTreeRows());
    // A click in a tree is the user's check of that row.
    m_ProtocolTree.AddListener([this](int id, bool, bool on) {
        if (!m_Loading)
            m_Model.CheckProtocol(id - CHECK_TREE_FIRST_ID, on);
    });
    m_PacketTree.AddListener([this](int id, bool, bool on) {
        if (!m_Loading)
            m_Model.CheckPacket(id - CHECK_TREE_FIRST_ID, on);
    });

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(CreateAddressControls(), 0, wxEXPAND | wxBOTTOM, FromDIP(6));
    left->Add(CreateStatisticControls(), 0, wxEXPAND);
    columns->Add(left, 0, wxEXPAND | wxRIGHT, FromDIP(8));
    columns->Add(CreateTreeControls(), 1, wxEXPAND);
    GetBodySizer()->Add(columns, 1, wxEXPAND);
}

wxSizer* CTriggersPageWnd::CreateAddressControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_OnAddresses = new wxCheckBox(this, IDC_ON_ADDRESSES, "Trigger on &Addresses");
    sizer->Add(m_OnAddresses, 0, wxBOTTOM, FromDIP(2));
    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, IDC_ADDRESS_FRAME, wxEmptyString), wxVERTICAL);
    wxWindow* frame = box->GetStaticBox();
    m_Kind = new wxChoice(frame, IDC_KIND);
    for (DWORD kind = 0; kind <= ADDRESS_KIND_MAC; ++kind)
        m_Kind->Append(CTriggersPageModel::KindName(kind));
    m_AddressWindows.push_back(m_Kind);
    box->Add(m_Kind, 0, wxALL, FromDIP(4));
    const auto nodeRow = [&](int node, int editId, int pickId) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* label = new wxStaticText(frame, wxID_ANY, node == 1 ? "1" : "2");
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
        wxTextCtrl*& edit = m_Node[node - 1];
        edit = new wxTextCtrl(frame, editId, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(220, -1)));
        edit->SetMaxLength(80);
        row->Add(edit, 1, wxALIGN_CENTER_VERTICAL);
        wxButton*& pick = m_Picker[node - 1];
        pick = new wxButton(frame, pickId, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
        row->Add(pick, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(2));
        m_AddressWindows.insert(m_AddressWindows.end(), {label, edit});
        edit->Bind(wxEVT_TEXT, [this, node, edit](wxCommandEvent&) {
            if (!m_Loading)
                m_Model.TypeNodeText(node, edit->GetValue().utf8_string());
        });
        pick->Bind(wxEVT_BUTTON, [this, node](wxCommandEvent&) { Pick(node); });
        return row;
    };
    box->Add(nodeRow(1, IDC_NODE1, IDC_PICK_NODE1), 0, wxEXPAND | wxALL, FromDIP(4));
    m_Direction = new wxChoice(frame, IDC_DIRECTION);
    for (const char* direction : {"1 <-> 2", "1 -> 2", "1 <- 2"})
        m_Direction->Append(direction);
    m_AddressWindows.push_back(m_Direction);
    box->Add(m_Direction, 0, wxLEFT | wxRIGHT, FromDIP(16));
    box->Add(nodeRow(2, IDC_NODE2, IDC_PICK_NODE2), 0, wxEXPAND | wxALL, FromDIP(4));
    sizer->Add(box, 0, wxEXPAND);

    m_OnAddresses->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
    m_Kind->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_Model.SelectKind(static_cast<DWORD>(m_Kind->GetSelection()));
        m_Loading = true;
        for (int node = 1; node <= 2; ++node)
            m_Node[node - 1]->ChangeValue(wxString::FromUTF8(m_Model.GetNodeText(node)));
        m_Loading = false;
        EnablePickers();
    });
    return sizer;
}

wxSizer* CTriggersPageWnd::CreateStatisticControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_OnStatistic = new wxCheckBox(this, IDC_ON_STATISTIC, "Trigger on &Statistic");
    sizer->Add(m_OnStatistic, 0, wxBOTTOM, FromDIP(2));
    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, IDC_STATISTIC_FRAME, wxEmptyString), wxVERTICAL);
    wxWindow* frame = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(8));
    const auto label = [&](const char* text) {
        auto* window = new wxStaticText(frame, wxID_ANY, text);
        m_StatisticWindows.push_back(window);
        grid->Add(window, 0, wxALIGN_CENTER_VERTICAL);
    };
    label("&Type");
    m_Statistic = new wxChoice(frame, IDC_STATISTIC);
    for (DWORD statistic = TRIGGER_KB_PER_SECOND; statistic <= TRIGGER_UTILISATION; ++statistic)
        m_Statistic->Append(CTriggersPageModel::StatisticName(statistic));
    grid->Add(m_Statistic);
    label("Threshold");
    m_Sense = new wxChoice(frame, IDC_SENSE);
    m_Sense->Append("Above");
    m_Sense->Append("Below");
    grid->Add(m_Sense);
    label("&Value");
    m_Value = std::make_unique<CSpinEdit>(frame, IDC_VALUE, IDC_VALUE_SPIN, 7, 0, 1000000);
    grid->Add(m_Value->MakeSizer());
    m_StatisticWindows.insert(m_StatisticWindows.end(), {m_Statistic, m_Sense, m_Value->Edit(), m_Value->Spin()});
    box->Add(grid, 0, wxALL, FromDIP(4));
    sizer->Add(box, 0, wxEXPAND);

    m_OnStatistic->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
    m_Statistic->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        m_Model.Value = m_Value->GetText();
        m_Model.SelectStatistic(static_cast<DWORD>(m_Statistic->GetSelection()));
        m_Value->SetRange(0, m_Model.GetSpinMaximum());
        m_Value->SetText(m_Model.Value);
    });
    return sizer;
}

wxSizer* CTriggersPageWnd::CreateTreeControls()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_OnPacket = new wxCheckBox(this, IDC_ON_PACKET, "Trigger on Packet Size or Type");
    sizer->Add(m_OnPacket, 0, wxBOTTOM, FromDIP(2));
    m_PacketTreeCtrl = new CCheckOptionTreeCtrl(this, IDC_PACKET_TREE, m_PacketTree);
    m_PacketTreeCtrl->SetMinSize(FromDIP(wxSize(240, 130)));
    sizer->Add(m_PacketTreeCtrl, 1, wxEXPAND | wxBOTTOM, FromDIP(6));
    auto* protocolRow = new wxBoxSizer(wxHORIZONTAL);
    m_OnProtocol = new wxCheckBox(this, IDC_ON_PROTOCOL, "Trigger on Protocol");
    protocolRow->Add(m_OnProtocol, 1, wxALIGN_CENTER_VERTICAL);
    m_Set = new wxButton(this, IDC_SET, "&Set");
    m_Reset = new wxButton(this, IDC_RESET, "&Reset");
    protocolRow->Add(m_Set, 0, wxLEFT, FromDIP(4));
    protocolRow->Add(m_Reset, 0, wxLEFT, FromDIP(4));
    sizer->Add(protocolRow, 0, wxEXPAND | wxBOTTOM, FromDIP(2));
    m_ProtocolTreeCtrl = new CCheckOptionTreeCtrl(this, IDC_PROTOCOL_TREE, m_ProtocolTree);
    m_ProtocolTreeCtrl->SetMinSize(FromDIP(wxSize(240, 150)));
    sizer->Add(m_ProtocolTreeCtrl, 1, wxEXPAND);

    m_OnPacket->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
    m_OnProtocol->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnabling(); });
    m_Set->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_ProtocolTreeCtrl->RunCommand(ID_CHECK_ALL_SELECTIONS); });
    m_Reset->Bind(wxEVT_BUTTON,
                  [this](wxCommandEvent&) { m_ProtocolTreeCtrl->RunCommand(ID_UNCHECK_ALL_SELECTIONS); });
    return sizer;
}

void CTriggersPageWnd::ApplyEnabling()
{
    for (wxWindow* window : m_AddressWindows)
        window->Enable(m_OnAddresses->GetValue());
    EnablePickers();
    for (wxWindow* window : m_StatisticWindows)
        window->Enable(m_OnStatistic->GetValue());
    m_PacketTreeCtrl->Enable(m_OnPacket->GetValue());
    m_ProtocolTreeCtrl->Enable(m_OnProtocol->GetValue());
}

// The pickers only when the names database holds names of the kind's name type.
void CTriggersPageWnd::EnablePickers()
{
    const int type = CTriggersPageModel::NameTypeOfKind(m_Model.GetKind());
    const bool names = m_Names != nullptr && !m_Names->GetRecordsOfType(type).empty();
    for (wxButton* picker : m_Picker)
        picker->Enable(names && m_OnAddresses->GetValue());
}

void CTriggersPageWnd::Pick(int node)
{
    if (m_Names == nullptr)
        return;
    std::string name;
    BYTE address[16] = {};
    if (!PickNetworkName(this, *m_Names, CTriggersPageModel::NameTypeOfKind(m_Model.GetKind()),
                         m_Model.GetNodeText(node), &name, address))
        return;
    m_Model.PickNode(node, name, address);
    m_Loading = true;
    m_Node[node - 1]->ChangeValue(wxString::FromUTF8(m_Model.GetNodeText(node)));
    m_Loading = false;
}

void CTriggersPageWnd::ControlsFromModel()
{
    m_Loading = true;
    m_OnAddresses->SetValue(m_Model.OnAddresses);
    m_OnStatistic->SetValue(m_Model.OnStatistic);
    m_OnPacket->SetValue(m_Model.OnPacket);
    m_OnProtocol->SetValue(m_Model.OnProtocol);
    m_Kind->SetSelection(static_cast<int>(m_Model.GetKind()));
    for (int node = 1; node <= 2; ++node)
        m_Node[node - 1]->ChangeValue(wxString::FromUTF8(m_Model.GetNodeText(node)));
    m_Direction->SetSelection(static_cast<int>(std::min<DWORD>(m_Model.Direction & 0xFF, 2)));
    m_Statistic->SetSelection(static_cast<int>(m_Model.GetStatistic()));
    m_Sense->SetSelection(m_Model.Sense == TRIGGER_BELOW ? 1 : 0);
    m_Value->SetRange(0, m_Model.GetSpinMaximum());
    m_Value->SetText(m_Model.Value);
    std::vector<DWORD> protocols(static_cast<size_t>(GetProtocolCount()));
    for (int row = 0; row < GetProtocolCount(); ++row)
        protocols[static_cast<size_t>(row)] = m_Model.IsProtocolChecked(row) ? 1 : 0;
    m_ProtocolTree.LoadFlags(protocols.data(), GetProtocolCount());
    DWORD packets[TRIGGER_PACKET_ROWS] = {};
    for (int row = 0; row < TRIGGER_PACKET_ROWS; ++row)
        packets[row] = m_Model.IsPacketChecked(row) ? 1 : 0;
    m_PacketTree.LoadFlags(packets, TRIGGER_PACKET_ROWS);
    m_ProtocolTreeCtrl->SyncFromModel();
    m_PacketTreeCtrl->SyncFromModel();
    m_Loading = false;
    ApplyEnabling();
}

void CTriggersPageWnd::ModelFromControls()
{
    m_Model.OnAddresses = m_OnAddresses->GetValue();
    m_Model.OnStatistic = m_OnStatistic->GetValue();
    m_Model.OnPacket = m_OnPacket->GetValue();
    m_Model.OnProtocol = m_OnProtocol->GetValue();
    m_Model.Direction = static_cast<DWORD>(std::max(m_Direction->GetSelection(), 0));
    m_Model.Sense = m_Sense->GetSelection() == 1 ? TRIGGER_BELOW : TRIGGER_ABOVE;
    m_Model.Value = m_Value->GetText();
}

bool CTriggersPageWnd::ValidateControls(PAGE_MESSAGE* refusal)
{
    if (m_Model.Validate())
        return true;
    refusal->Id = m_Model.GetMessageId();
    refusal->Text = m_Model.GetMessage();
    refusal->Control = ControlOfField(m_Model.GetFocus());
    return false;
}
