#include "SubnetFilterList.h"

#include "AddressText.h"
#include "NetworkNamePicker.h"
#include "NetworkNames.h"
#include "PageMessageBox.h"
#include "SubnetFilterDialog.h"
#include "ViewServices.h"

CSubnetFilterList::CSubnetFilterList(wxWindow* parent, wxWindowID id, CSubnetRuleList& rules,
                                     const VIEW_SERVICES& services)
    : CRuleGridCtrl(parent, id, {{"Rule", 70, true, nullptr, "Exclude"}, {"Subnet", 150, false, nullptr}},
                    [&rules] { return rules.Rows(); },
                    [&rules](int row, int column) { return rules.CellText(row, column); }, false),
      m_Rules(rules), m_Services(services)
{
    SetPopup([this] { return m_Rules.PopupItems(); },
             [this](UINT command, int row) { RunSubnetCommand(command, row); }, ID_EDIT_IP_SUBNET);
    // "Subnet" takes the width that "Rule" leaves.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        const int rest = GetClientSize().x - GetColSize(0);
        if (rest > FromDIP(80))
            SetColSize(1, rest);
        event.Skip();
    });
}

void CSubnetFilterList::RunSubnetCommand(UINT command, int row)
{
    CNetworkNames* names = m_Services.Names;
    CSubnetRuleEditor::HasIPv4Names hasNames;
    CSubnetFilterDialog::NamePicker pick;
    if (names != nullptr) {
        hasNames = [names] { return names->HasNamesOfType(NAMES_TYPE_IPV4) != 0; };
        pick = [names](wxWindow* parent, const std::string& current, std::string* name, BYTE* address) {
            return PickNetworkName(parent, *names, NAMES_TYPE_IPV4, current, name, address);
        };
    }
    switch (command) {
    case ID_ADD_IP_SUBNET: {
        if (m_Rules.IsFull()) {
            ShowPageMessage(GetParent(), CSubnetRuleList::FullMessage());
            return;
        }
        CSubnetFilterDialog dialog(this, nullptr, hasNames, pick, m_Services.Store);
        if (dialog.ShowModal() != wxID_OK)
            return;
        const int place = m_Rules.Append(dialog.GetRule());
        SyncRows();
        if (place >= 0)
            SetGridCursor(place, 0);
        break;
    }
    case ID_EDIT_IP_SUBNET: {
        if (row < 0 || row >= m_Rules.Rows())
            return;
        const SUBNET_FILTER_RULE rule = m_Rules.Rule(row);
        CSubnetFilterDialog dialog(this, &rule, hasNames, pick, m_Services.Store);
        if (dialog.ShowModal() != wxID_OK)
            return;
        m_Rules.Replace(row, dialog.GetRule());
        SyncRows();
        break;
    }
    case ID_REMOVE_IP_SUBNET:
        if (m_Rules.Remove(row))
            SyncRows();
        break;
    default:
        break;
    }
}
