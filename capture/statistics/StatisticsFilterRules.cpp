#include "StatisticsFilterRules.h"

#include <cstring>

#include "ProtocolRows.h"

namespace {

int IPv4ProtocolFlag(int protocol)
{
    switch (protocol) {
    case IP_PROTOCOL_EGP: return STATISTICS_IPV4_EGP;
    case IP_PROTOCOL_GGP: return STATISTICS_IPV4_GGP;
    case IP_PROTOCOL_GRE: return STATISTICS_IPV4_GRE;
    case IP_PROTOCOL_ICMP: return STATISTICS_IPV4_ICMP;
    case IP_PROTOCOL_IGMP: return STATISTICS_IPV4_IGMP;
    case IP_PROTOCOL_IGP: return STATISTICS_IPV4_IGP;
    case IP_PROTOCOL_IGRP: return STATISTICS_IPV4_IGRP;
    case IP_PROTOCOL_OSPF: return STATISTICS_IPV4_OSPF;
    case IP_PROTOCOL_RSVP: return STATISTICS_IPV4_RSVP;
    case IP_PROTOCOL_TCP: return STATISTICS_IPV4_TCP;
    case IP_PROTOCOL_UDP: return STATISTICS_IPV4_UDP;
    default: return STATISTICS_IPV4_OTHER;
    }
}

int IPv6ProtocolFlag(int protocol)
{
    switch (protocol) {
    case IP_PROTOCOL_ICMPV6: return STATISTICS_IPV6_ICMPV6;
    case IP_PROTOCOL_TCP: return STATISTICS_IPV6_TCP;
    case IP_PROTOCOL_UDP: return STATISTICS_IPV6_UDP;
    default: return STATISTICS_IPV6_OTHER;
    }
}

// The statistics filter names the same LLC protocols as the protocol tree, under flags of its own.
int LlcProtocolFlag(CPacket& packet)
{
    switch (PlaceLlcRow(packet)) {
    case ROW_SPANNING_TREE: return STATISTICS_SPANNING_TREE;
    case ROW_CDP: return STATISTICS_CDP;
    case ROW_CGMP: return STATISTICS_CGMP;
    default: return STATISTICS_LLC;
    }
}
}  // namespace

CStatisticsFilterRules::CStatisticsFilterRules()
{
    // Until a filter is handed over, everything is counted.
    NETWORK_STATISTICS_FILTER all{};
    for (DWORD& flag : all.ProtocolFlags)
        flag = 1;
    all.LocalMac = 1;
    SetFilter(&all);
}

void CStatisticsFilterRules::SetFilter(const NETWORK_STATISTICS_FILTER* filter)
{
    if (filter == nullptr)
        return;
    m_Filter = *filter;
    m_IncludeLocal = m_Filter.LocalMac != 0;
    for (int i = 0; i < STATISTICS_PROTOCOL_ROWS; ++i)
        m_ProtocolCounted[i] = m_Filter.ProtocolFlags[i] != 0;
    // The count comes from a file: never trust it beyond the rules the record holds.
    m_RuleCount = m_Filter.SubnetCount > static_cast<DWORD>(MAX_SUBNET_RULES) ? MAX_SUBNET_RULES
                                                                            : static_cast<int>(m_Filter.SubnetCount);
    m_IncludeRules = 0;
    for (int i = 0; i < m_RuleCount; ++i) {
        if ((m_Filter.Subnets[i].Kind & SUBNET_RULE_EXCLUDE) == 0)
            ++m_IncludeRules;
    }
    // Only IPv4 rules ever match, so only they are kept for the tests: the exclude rules first,
    // then the include rules. A rule of another kind still counts as a rule (and as an include rule).
    m_MatchingRules = 0;
    auto keep = [this](bool exclude) {
        for (int i = 0; i < m_RuleCount; ++i) {
            const SUBNET_FILTER_RULE& source = m_Filter.Subnets[i];
            if ((source.Kind & 0xFF) != 1 || ((source.Kind & SUBNET_RULE_EXCLUDE) != 0) != exclude)
                continue;
            SubnetRule& rule = m_Rules[m_MatchingRules++];
            rule.Address = CBoundedReader(source.Address, sizeof(source.Address)).BE32(0);
            rule.Wildcard = 0;
            for (int b = 0; b < 4; ++b) {
                if (source.Address[b] == 255)
                    rule.Wildcard |= 0xFFu << (8 * (3 - b));
            }
        }
    };
    keep(true);
    m_ExcludeRules = m_MatchingRules;
    keep(false);
}

void CStatisticsFilterRules::SetAdapterAddress(const BYTE address[6])
{
    if (address != nullptr)
        std::memcpy(m_AdapterAddress, address, 6);
}

bool CStatisticsFilterRules::IsLocal(const BYTE* source, const BYTE* destination) const
{
    return (source != nullptr && IsSameMac(source, m_AdapterAddress)) ||
           (destination != nullptr && IsSameMac(destination, m_AdapterAddress));
}

bool CStatisticsFilterRules::SubnetsAccept(const DWORD* addresses, int count, bool ipHeaderWhole) const
{
    int included = 0;
    int excluded = 0;
    for (int i = 0; ipHeaderWhole && i < m_MatchingRules; ++i) {
        const SubnetRule& rule = m_Rules[i];
        bool match = false;
        for (int a = 0; a < count; ++a)
            match = match || rule.Matches(addresses[a]);
        if (match)
            ++(i < m_ExcludeRules ? excluded : included);
    }
    if (excluded > 0)
        return false;
    return m_IncludeRules == 0 || included > 0;
}

int CStatisticsFilterRules::ProtocolFlagOf(CPacket& packet)
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    return ProtocolFlagOf(facts);
}

int CStatisticsFilterRules::ProtocolFlagOf(const FRAME_FACTS& facts)
{
    const int etherType = facts.EtherType;
    CPacket& packet = *facts.Packet;
    if (IsDecEtherType(etherType))
        return STATISTICS_DECNET;
    switch (etherType) {
    case ETHERTYPE_IPV4: return IPv4ProtocolFlag(facts.IPProtocol);
    case ETHERTYPE_IPV6: return IPv6ProtocolFlag(facts.IPProtocol);
    case ETHERTYPE_APPLETALK: return STATISTICS_APPLETALK;
    case ETHERTYPE_AARP: return STATISTICS_APPLETALK_ARP;
    case ETHERTYPE_ARP: return STATISTICS_ARP;
    case ETHERTYPE_RARP: return STATISTICS_RARP;
    case ETHERTYPE_IPX: return STATISTICS_IPX;
    case ETHERTYPE_OTHER_LLC: return LlcProtocolFlag(packet);
    case ETHERTYPE_NETBEUI: return STATISTICS_NETBEUI;
    case ETHERTYPE_PPPOE_DISCOVERY:
    case ETHERTYPE_PPPOE_SESSION: return STATISTICS_PPPOE;
    case ETHERTYPE_XNS: return STATISTICS_XNS;
    default: return STATISTICS_OTHER_ETHERNET;
    }
}

int CStatisticsFilterRules::Accepts(CPacket& packet) const
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    return Accepts(facts);
}

int CStatisticsFilterRules::Accepts(const FRAME_FACTS& facts) const
{
    return (Decide(facts) & FILTER_ACCEPTS) != 0 ? 1 : 0;
}

int CStatisticsFilterRules::CountsSide(int side, CPacket& packet) const
{
    if (m_RuleCount == 0 || packet.GetEtherType() != ETHERTYPE_IPV4)
        return 1;
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    return CountsSide(side, facts);
}

int CStatisticsFilterRules::Decide(const FRAME_FACTS& facts) const
{
    if (!m_IncludeLocal && IsLocal(facts.SourceMac, facts.DestinationMac))
        return 0;
    const int allSides = FILTER_COUNTS_SIDE | (FILTER_COUNTS_SIDE << 1);
    if (m_RuleCount == 0)
        return m_ProtocolCounted[facts.ProtocolFlag] ? FILTER_ACCEPTS | allSides : 0;
    if (facts.EtherType != ETHERTYPE_IPV4)
        return 0;
    if (!m_ProtocolCounted[facts.ProtocolFlag])
        return 0;
    // The frame is tested on either address, each side on its own one. A side passes when no exclude
    // rule matched it and, with include rules, one matched it; the frame passes by the same test on
    // either side. So an exclude rule that matches either side refuses the frame, and the include
    // rules (bit 0 the source, bit 1 the destination) decide which sides are counted.
    const std::optional<CFixedBytes<20>> ip = facts.IPFixedHeader().Fixed<20>();
    if (!ip)
        return m_IncludeRules == 0 ? FILTER_ACCEPTS | allSides : 0;
    const DWORD source = ip->BE32<12>();
    const DWORD destination = ip->BE32<16>();
    for (int i = 0; i < m_ExcludeRules; ++i) {
        if (m_Rules[i].Matches(source) | m_Rules[i].Matches(destination))
            return 0;
    }
    if (m_IncludeRules == 0)
        return FILTER_ACCEPTS | allSides;
    int included = 0;
    for (int i = m_ExcludeRules; i < m_MatchingRules; ++i)
        included |= static_cast<int>(m_Rules[i].Matches(source)) | (static_cast<int>(m_Rules[i].Matches(destination)) << 1);
    return included != 0 ? FILTER_ACCEPTS | included : 0;
}

int CStatisticsFilterRules::CountsSideOf(int side, const FRAME_FACTS& facts) const
{
    if (m_RuleCount == 0 || facts.EtherType != ETHERTYPE_IPV4)
        return 1;
    const CBoundedReader ip = facts.IPFixedHeader();
    DWORD address = 0;
    const bool known = ip.Has(0, 20) && (side == 0 || side == 1);
    if (known)
        address = ip.BE32(side == 0 ? 12 : 16);
    return SubnetsAccept(&address, 1, known) ? 1 : 0;
}

int CStatisticsFilterRules::IsToolTrafficOf(const FRAME_FACTS& facts) const
{
    if (!IsLocal(facts.SourceMac, facts.DestinationMac) || facts.EtherType != ETHERTYPE_IPV4)
        return 0;
    switch (facts.IPProtocol) {
    case IP_PROTOCOL_ICMP:
        return 1;
    case IP_PROTOCOL_TCP:
        return facts.SourcePort == 43 || facts.DestinationPort == 43 ? 1 : 0;
    case IP_PROTOCOL_UDP:
        return facts.SourcePort == 53 || facts.DestinationPort == 53 ? 1 : 0;
    default:
        return 0;
    }
}

int CStatisticsFilterRules::IsToolTraffic(CPacket& packet) const
{
    if (!m_IgnoreToolTraffic)
        return 0;
    FRAME_FACTS facts;
    GatherFrameHeaders(packet, &facts);
    return IsToolTrafficOf(facts);
}
