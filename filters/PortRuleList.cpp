#include "PortRuleList.h"

#include <cstring>

PORT_FILTER_RULE CPortRuleList::EmptyRule()
{
    PORT_FILTER_RULE rule{};
    for (PORT_FILTER_SLOT& slot : rule.Ports)
        slot = {PORT_NONE, PORT_NONE};
    return rule;
}

void CPortRuleList::LoadRules(const CAPTURE_FILTER_PROFILE& profile)
{
    Assign(profile.PortRules, profile.PortRuleCount);
}

void CPortRuleList::StoreRules(CAPTURE_FILTER_PROFILE* profile) const
{
    profile->PortRuleCount = static_cast<DWORD>(m_Rows);
    if (m_Rows == 0)
        return;
    for (int i = 0; i < MAX_FILTER_RULES; ++i)
        profile->PortRules[i] = i < m_Rows ? m_Rules[static_cast<size_t>(i)] : EmptyRule();
}

std::string CPortRuleList::CellText(int row, int column) const
{
    if (row < 0 || row >= m_Rows || column < 0 || column >= COLUMNS)
        return {};
    const PORT_FILTER_RULE& rule = Rule(row);
    if (column == 0)
        return (rule.Flags & FILTER_RULE_EXCLUDE) != 0 ? "Exclude" : "Include";
    if (column == 1)
        return std::string(rule.ProtocolName, strnlen(rule.ProtocolName, sizeof(rule.ProtocolName)));
    const int port = (column - 2) / 2;
    const PORT_FILTER_SLOT& slot = rule.Ports[port];
    // Port 1 is always shown; the others only when used.
    if (port > 0 && slot.Port == PORT_NONE)
        return {};
    if ((column - 2) % 2 == 0)
        return std::to_string(slot.Port);
    return slot.Transport == PORT_TRANSPORT_TCP ? "TCP" : "UDP";
}
