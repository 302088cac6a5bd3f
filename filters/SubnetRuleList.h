#pragma once
// The rows of the IPv4 subnet grid: up to 20 subnet rules, loaded from and stored into a statistics
// filter (or any other array of subnet rules with its count, as the names settings keep one), and the
// texts of its two columns "Rule" and "Subnet". A new subnet always goes after the last row.
#include <string>
#include <vector>

#include "FilterRuleList.h"
#include "StatisticsFilter.h"

constexpr UINT ID_ADD_IP_SUBNET = 1000;
constexpr UINT ID_EDIT_IP_SUBNET = 1001;
constexpr UINT ID_REMOVE_IP_SUBNET = 1002;

class CSubnetRuleList : public CFilterRuleList<SUBNET_FILTER_RULE> {
public:
    static constexpr int COLUMNS = 2;

    // The filter's first count rules; the row count is that count.
    void LoadStatisticsFilter(const NETWORK_STATISTICS_FILTER& filter);
    // The count and, when positive, the first count rules into the filter; places beyond the count
    // are left as they were.
    void StoreStatisticsFilter(NETWORK_STATISTICS_FILTER* filter) const;
    // The same two over an array of 20 rules and its count.
    void LoadRules(const SUBNET_FILTER_RULE* rules, DWORD count);
    void StoreRules(SUBNET_FILTER_RULE* rules, DWORD* count) const;

    // Appends after the last row, wherever the user clicked: the new row, or -1 when full.
    int Append(const SUBNET_FILTER_RULE& rule) { return Insert(-1, rule); }

    // Column 0 "Include"/"Exclude"; column 1 the rule's text, or its address when it has none.
    std::string CellText(int row, int column) const;
    static const char* RuleText(DWORD kind);
    static std::string SubnetText(const SUBNET_FILTER_RULE& rule);

    // The grid's popup: Add always, Edit and Remove with at least one row.
    std::vector<POPUP_ITEM> PopupItems() const;
};
