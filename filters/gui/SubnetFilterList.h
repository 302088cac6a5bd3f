#pragma once
// The IPv4 subnet grid: "Rule" and "Subnet" over a CSubnetRuleList, with the popup "&Add IP Subnet",
// "&Edit IP Subnet", "&Remove IP Subnet" through the "IPv4 Subnet Filter" dialog; a double click
// edits its row. A new subnet always goes after the last row. Any window holding 20 subnet rules can
// use it (the rules' owner loads and stores the list).
#include "RuleGridCtrl.h"
#include "SubnetRuleList.h"

struct VIEW_SERVICES;

class CSubnetFilterList : public CRuleGridCtrl {
public:
    // services: the names for "..." and the store that remembers the typed subnets.
    CSubnetFilterList(wxWindow* parent, wxWindowID id, CSubnetRuleList& rules, const VIEW_SERVICES& services);

    // The popup's commands for a row (-1: below the rows), as the menu runs them.
    void RunSubnetCommand(UINT command, int row);

private:
    CSubnetRuleList& m_Rules;
    const VIEW_SERVICES& m_Services;
};
