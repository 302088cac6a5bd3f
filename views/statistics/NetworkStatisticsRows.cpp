#include "NetworkStatisticsRows.h"

#include "LocaleFormatter.h"
#include "StatisticsTexts.h"

namespace {

using K = CounterRowKind;

constexpr COUNTER_ROW kRows[] = {
    {"Summary", K::SummaryGroup, -1},
    {"Time Started", K::Text, NETWORK_TEXT_TIME_STARTED},
    {"Elapsed Time", K::Text, NETWORK_TEXT_ELAPSED},
    {"Packets Seen", K::Text, NETWORK_TEXT_PACKETS},
    {"Bytes Seen", K::Text, NETWORK_TEXT_BYTES},
    {"Physical Errors", K::NarrowGroup, -1},
    {"CRC errors", K::Text, NETWORK_TEXT_FIRST_ERROR + 0},
    {"Alignment errors", K::Text, NETWORK_TEXT_FIRST_ERROR + 1},
    {"Overrun errors", K::Text, NETWORK_TEXT_FIRST_ERROR + 2},
    {"Underrun errors", K::Text, NETWORK_TEXT_FIRST_ERROR + 3},
    {"802.3 Errors", K::NarrowGroup, -1},
    {"802.3 Xmit errors", K::Text, NETWORK_TEXT_FIRST_ERROR + 4},
    {"802.3 Recv errors", K::Text, NETWORK_TEXT_FIRST_ERROR + 5},
    {"802.3 One Collision", K::Text, NETWORK_TEXT_FIRST_ERROR + 6},
    {"802.3 More Collisions", K::Text, NETWORK_TEXT_FIRST_ERROR + 7},
    {"802.3 Max Collisions", K::Text, NETWORK_TEXT_FIRST_ERROR + 8},
    {"802.3 Late Collisions", K::Text, NETWORK_TEXT_FIRST_ERROR + 9},
    {"802.3 Deferrals", K::Text, NETWORK_TEXT_FIRST_ERROR + 10},
    {"Packet Types", K::TrafficGroup, -1},
    {"Broadcast Packets", K::Traffic, SLOT_BROADCAST},
    {"Multicast Packets", K::Traffic, SLOT_MULTICAST},
    {"Unicast Packets", K::Traffic, SLOT_UNICAST},
    {"Packet Sizes", K::TrafficGroup, -1},
    {"0 - 64 bytes", K::Traffic, SLOT_SIZE_0_64},
    {"65 - 127 bytes", K::Traffic, SLOT_SIZE_65_127},
    {"128 - 255 bytes", K::Traffic, SLOT_SIZE_128_255},
    {"256 - 511 bytes", K::Traffic, SLOT_SIZE_256_511},
    {"512 - 1023 bytes", K::Traffic, SLOT_SIZE_512_1023},
    {"1024 - 1517 bytes", K::Traffic, SLOT_SIZE_1024_1517},
    {"Oversize Packets", K::Traffic, SLOT_OVERSIZE},
    {"IPv4 Packets", K::TrafficGroup, -1},
    {"ARP", K::Traffic, SLOT_ARP},
    {"EGP", K::Traffic, SLOT_EGP},
    {"ICMP", K::Traffic, SLOT_ICMP},
    {"IGMP/DVMRP", K::Traffic, SLOT_IGMP},
    {"IGRP/EIGRP", K::Traffic, COUNTER_SOURCE_IGP_AND_EIGRP},
    {"OSPF", K::Traffic, SLOT_OSPF},
    {"RARP", K::Traffic, SLOT_RARP},
    {"TCP", K::Traffic, SLOT_TCP},
    {"UDP", K::Traffic, SLOT_UDP},
    {"Others", K::Traffic, SLOT_OTHER_IPV4},
    {"IPv6 Packets", K::TrafficGroup, -1},
    {"ICMPv6", K::Traffic, SLOT_ICMPV6},
    {"TCP", K::Traffic, SLOT_TCPV6},
    {"UDP", K::Traffic, SLOT_UDPV6},
    {"Others", K::Traffic, SLOT_OTHER_IPV6},
    {"ICMP Packets", K::TrafficGroup, -1},
    {"Echo Request", K::Traffic, SLOT_ICMP_ECHO_REQUEST},
    {"Echo Response", K::Traffic, SLOT_ICMP_ECHO_REPLY},
    {"Host Prohibited", K::Traffic, SLOT_ICMP_HOST_PROHIBITED},
    {"Host Unreachable", K::Traffic, SLOT_ICMP_HOST_UNREACHABLE},
    {"Network Prohibited", K::Traffic, SLOT_ICMP_NETWORK_PROHIBITED},
    {"Network Unreachable", K::Traffic, SLOT_ICMP_NETWORK_UNREACHABLE},
    {"Parameter Problem", K::Traffic, SLOT_ICMP_PARAMETER_PROBLEM},
    {"Port Unreachable", K::Traffic, SLOT_ICMP_PORT_UNREACHABLE},
    {"Protocol Unreachable", K::Traffic, SLOT_ICMP_PROTOCOL_UNREACHABLE},
    {"Redirect", K::Traffic, SLOT_ICMP_REDIRECT},
    {"Router Advertisement", K::Traffic, SLOT_ICMP_ROUTER_ADVERTISEMENT},
    {"Router Selection", K::Traffic, SLOT_ICMP_ROUTER_SELECTION},
    {"Source Route Failed", K::Traffic, SLOT_ICMP_SOURCE_ROUTE_FAILED},
    {"Source Quench", K::Traffic, SLOT_ICMP_SOURCE_QUENCH},
    {"Time Exceeded", K::Traffic, SLOT_ICMP_TIME_EXCEEDED},
    {"NetBIOS Packets", K::TrafficGroup, -1},
    {"All types", K::Traffic, SLOT_NETBIOS},
    {"LLC Packets", K::TrafficGroup, -1},
    {"All types", K::Traffic, SLOT_LLC},
    {"IPX Packets", K::TrafficGroup, -1},
    {"DIAGNOSTIC", K::Traffic, SLOT_IPX_DIAGNOSTIC},
    {"IPXWAN", K::Traffic, SLOT_IPX_WAN},
    {"NetBIOS", K::Traffic, SLOT_IPX_NETBIOS},
    {"NCP", K::Traffic, SLOT_IPX_NCP},
    {"NDS", K::Traffic, SLOT_IPX_NDS},
    {"NLSP", K::Traffic, SLOT_IPX_NLSP},
    {"NMPI", K::Traffic, SLOT_IPX_NMPI},
    {"PING", K::Traffic, SLOT_IPX_PING},
    {"RIP", K::Traffic, SLOT_IPX_RIP},
    {"SAP", K::Traffic, SLOT_IPX_SAP},
    {"SNMP", K::Traffic, SLOT_IPX_SNMP},
    {"SNMP (TRAP)", K::Traffic, SLOT_IPX_SNMP_TRAP},
    {"SERIALIZATION", K::Traffic, SLOT_IPX_SERIALIZATION},
    {"SPX", K::Traffic, SLOT_IPX_SPX},
    {"Others", K::Traffic, SLOT_IPX_OTHER},
    {"AppleTalk Packets", K::TrafficGroup, -1},
    {"All types", K::Traffic, SLOT_APPLETALK},
};
static_assert(std::size(kRows) == 84);

}  // namespace

CNetworkStatisticsRows::CNetworkStatisticsRows() : CCounterSummaryRows(kRows, "Packets") {}

bool CNetworkStatisticsRows::ShowStatistics(const NETWORK_STATISTICS& statistics, const COUNTER_SHOW_CONTEXT& context,
                                            bool force)
{
    m_Statistics = statistics;
    const bool started = IsTimeSet(m_Statistics.StartTime);
    std::string startText;
    std::string elapsedText;
    if (started) {
        startText = context.FormatTime ? context.FormatTime(m_Statistics.StartTime) : std::string();
        const auto span = static_cast<LONGLONG>(context.Now - m_Statistics.StartTime);
        m_Statistics.ElapsedTime = static_cast<ULONGLONG>(span > 0 ? span : 0);
        elapsedText = FormatElapsedSpan(span);
    }
    SetCellText(FindRow(CounterRowKind::Text, NETWORK_TEXT_TIME_STARTED), 1, startText);
    SetCellText(FindRow(CounterRowKind::Text, NETWORK_TEXT_ELAPSED), 1, elapsedText);
    if (!CountersDue(force))
        return false;

    const CLocaleFormatter* formatter = context.Formatter;
    SetCellText(FindRow(CounterRowKind::Text, NETWORK_TEXT_PACKETS), 1,
                FormatStatisticsNumber(formatter, m_Statistics.Packets, NUMBER_STYLE_WHOLE));
    SetCellText(FindRow(CounterRowKind::Text, NETWORK_TEXT_BYTES), 1,
                FormatStatisticsNumber(formatter, m_Statistics.Bytes, NUMBER_STYLE_WHOLE));
    for (int error = 0; error < NIC_COUNTER_COUNT; ++error)
        SetCellText(FindRow(CounterRowKind::Text, NETWORK_TEXT_FIRST_ERROR + error), 1,
                    FormatNicCounter(formatter, m_Statistics.NicCounters[error]));
    ShowTrafficRows(&m_Statistics, SpanSecondsForRates(static_cast<LONGLONG>(m_Statistics.ElapsedTime)),
                    context.LinkSpeed, formatter);
    return true;
}
