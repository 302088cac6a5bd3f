#pragma once
// The "Protocols" page without its window: the protocol tree over the 232 protocol flags of a copy
// of the working profile, and the TCP/UDP port rule grid. Group rows of the tree are never loaded
// or stored. The page cannot be left without a checked protocol or an included port rule.
#include "CaptureFilterProfiles.h"
#include "CheckOptionTree.h"
#include "PageMessage.h"
#include "AddressRuleList.h"  // the rule grids' popup commands
#include "PortRuleList.h"
#include "ProfilePageModel.h"

constexpr UINT MSG_NO_PROTOCOLS_OR_PORTS = 5114;
constexpr UINT MSG_ONLY_EXCLUDED_PORTS = 5115;
constexpr int IDC_PROTOCOL_TREE = 1014;
constexpr int IDC_PORT_GRID = 1013;
constexpr UINT ID_PROTOCOLS_SET = 1055;
constexpr UINT ID_PROTOCOLS_RESET = 1065;
constexpr UINT ID_PORTS_RESET = 1084;

class CProtocolFiltersPageModel : public CProfilePageModel<CCaptureFilterProfiles> {
public:
    explicit CProtocolFiltersPageModel(CCaptureFilterProfiles& store);

    CCheckOptionTree& Tree() { return m_Tree; }
    CPortRuleList& Ports() { return m_Ports; }
    const CPortRuleList& Ports() const { return m_Ports; }

    // "&Set" and "&Reset" of the protocols: every check box item; "&Reset" of the ports: no rules.
    void SetAllProtocols(bool checked) { m_Tree.CheckAll(checked); }
    void ResetPorts() { m_Ports.RemoveAll(); }

    BOOL CanAdd(PAGE_MESSAGE* message) const;
    // The port grid's popup: Add always, Edit and Remove with at least one rule.
    std::vector<POPUP_ITEM> PopupItems() const;

    // Leaving the page: FALSE with message 5114 (focus on the tree) or 5115 (focus on the grid).
    BOOL Leave(PAGE_MESSAGE* message) const;

protected:
    void LoadFields(const CAPTURE_FILTER_PROFILE& record) override;
    // The checks of the leaf rows into the protocol flags, the grid's rules into the port rules.
    void StoreFields(CAPTURE_FILTER_PROFILE& record) override;

private:
    CCheckOptionTree m_Tree;
    CPortRuleList m_Ports;
};
