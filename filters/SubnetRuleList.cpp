#include "SubnetRuleList.h"

#include <algorithm>

void CSubnetRuleList::LoadStatisticsFilter(const NETWORK_STATISTICS_FILTER& filter)
{
    LoadRules(filter.Subnets, filter.SubnetCount);
}

void CSubnetRuleList::StoreStatisticsFilter(NETWORK_STATISTICS_FILTER* filter) const
{
    StoreRules(filter->Subnets, &filter->SubnetCount);
}

void CSubnetRuleList::LoadRules(const SUBNET_FILTER_RULE* rules, DWORD count)
{
    Assign(rules, count);
}

void CSubnetRuleList::StoreRules(SUBNET_FILTER_RULE* rules, DWORD* count) const
{
    *count = static_cast<DWORD>(m_Rows);
    std::copy_n(m_Rules.begin(), m_Rows, rules);
}

const char* CSubnetRuleList::RuleText(DWORD kind)
{
    return (kind & SUBNET_RULE_EXCLUDE) != 0 ? "Exclude" : "Include";
}

std::string CSubnetRuleList::SubnetText(const SUBNET_FILTER_RULE& rule)
{
    const size_t length = strnlen(rule.Text, sizeof(rule.Text));
    if (length > 0)
        return std::string(rule.Text, length);
    char text[24];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", rule.Address[0], rule.Address[1], rule.Address[2],
                  rule.Address[3]);
    return text;
}

std::string CSubnetRuleList::CellText(int row, int column) const
{
    if (row < 0 || row >= m_Rows)
        return {};
    const SUBNET_FILTER_RULE& rule = Rule(row);
    return column == 0 ? RuleText(rule.Kind) : SubnetText(rule);
}

std::vector<POPUP_ITEM> CSubnetRuleList::PopupItems() const
{
    std::vector<POPUP_ITEM> items = {{ID_ADD_IP_SUBNET, "&Add IP Subnet"}};
    if (m_Rows > 0) {
        items.push_back({ID_EDIT_IP_SUBNET, "&Edit IP Subnet"});
        items.push_back({ID_REMOVE_IP_SUBNET, "&Remove IP Subnet"});
    }
    return items;
}
