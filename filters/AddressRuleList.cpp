#include "AddressRuleList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "AddressText.h"

namespace {

const char* const kKindTexts[] = {"AppleTalk", "IPv4", "IPv6", "IPX", "MAC"};
const char* const kDirectionTexts[] = {"1 <-> 2", "1 -> 2", "1 <- 2"};

}  // namespace

void CAddressRuleList::LoadRules(const CAPTURE_FILTER_PROFILE& profile)
{
    Assign(profile.AddressRules, profile.AddressRuleCount);
}

void CAddressRuleList::StoreRules(CAPTURE_FILTER_PROFILE* profile) const
{
    profile->AddressRuleCount = static_cast<DWORD>(m_Rows);
    std::copy_n(m_Rules.begin(), m_Rows, profile->AddressRules);
}

const char* CAddressRuleList::RuleText(DWORD direction)
{
    return (direction & FILTER_RULE_EXCLUDE) != 0 ? "Exclude" : "Include";
}

const char* CAddressRuleList::KindText(DWORD kind)
{
    return kind < std::size(kKindTexts) ? kKindTexts[kind] : "";
}

const char* CAddressRuleList::DirectionText(DWORD direction)
{
    const DWORD low = direction & 0xFF;
    return low < std::size(kDirectionTexts) ? kDirectionTexts[low] : "";
}

std::string CAddressRuleList::NumericAddressText(DWORD kind, const BYTE* a)
{
    char text[64] = "";
    switch (kind) {
    case ADDRESS_KIND_IPV4:
        std::snprintf(text, sizeof(text), "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
        return text;
    case ADDRESS_KIND_IPX:
        std::snprintf(text, sizeof(text), "%2.2X-%2.2X-%2.2X-%2.2X:%2.2X-%2.2X-%2.2X-%2.2X-%2.2X-%2.2X", a[0], a[1],
                      a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
        return text;
    case ADDRESS_KIND_MAC:
        std::snprintf(text, sizeof(text), "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", a[0], a[1], a[2], a[3], a[4], a[5]);
        return text;
    case ADDRESS_KIND_IPV6:
    case ADDRESS_KIND_APPLETALK:
        return AddressBytesToText(static_cast<int>(kind), a);
    default:
        return text;
    }
}

std::string CAddressRuleList::NodeText(const char* text, DWORD kind, const BYTE* address)
{
    const std::string kept(text, strnlen(text, sizeof(ADDRESS_FILTER_NODES::Node1Text)));
    return kept.empty() ? NumericAddressText(kind, address) : kept;
}

std::string CAddressRuleList::CellText(int row, int column) const
{
    if (row < 0 || row >= m_Rows)
        return {};
    const ADDRESS_FILTER_RULE& rule = Rule(row);
    const ADDRESS_FILTER_NODES& nodes = rule.Nodes;
    switch (column) {
    case 0:
        return RuleText(nodes.Direction);
    case 1:
        return KindText(nodes.Kind);
    case 2:
        return rule.MyAddress != 0 ? "(my address)" : NodeText(nodes.Node1Text, nodes.Kind, nodes.Address1);
    case 3:
        return DirectionText(nodes.Direction);
    case 4:
        return rule.AnyAddress != 0 ? ANY_ADDRESS_TEXT : NodeText(nodes.Node2Text, nodes.Kind, nodes.Address2);
    default:
        return {};
    }
}
