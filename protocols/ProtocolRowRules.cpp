#include "ProtocolRowRules.h"

#include <array>
#include <cstring>

#include "EtherTypes.h"
#include "IPProtocols.h"

namespace {

struct CodeRow {
    int code;
    PROTOCOL_ROW row;
};

constexpr CodeRow kIcmpTypes[] = {
    {0, ROW_ICMP_ECHO_RESPONSE},
    {3, ROW_ICMP_DESTINATION_UNREACHABLE},
    {4, ROW_ICMP_SOURCE_QUENCH},
    {5, ROW_ICMP_REDIRECT},
    {6, ROW_ICMP_ALTERNATE_HOST_ADDRESS},
    {8, ROW_ICMP_ECHO_REQUEST},
    {9, ROW_ICMP_ROUTER_ADVERTISEMENT},
    {10, ROW_ICMP_ROUTER_SELECTION},
    {11, ROW_ICMP_TIME_EXCEEDED},
    {12, ROW_ICMP_PARAMETER_PROBLEM},
    {13, ROW_ICMP_TIMESTAMP_REQUEST},
    {14, ROW_ICMP_TIMESTAMP_REPLY},
    {15, ROW_ICMP_INFORMATION_REQUEST},
    {16, ROW_ICMP_INFORMATION_REPLY},
    {17, ROW_ICMP_ADDRESS_MASK_REQUEST},
    {18, ROW_ICMP_ADDRESS_MASK_REPLY},
    {30, ROW_ICMP_TRACEROUTE},
    {31, ROW_ICMP_DATAGRAM_CONVERSION_ERROR},
    {32, ROW_ICMP_MOBILE_HOST_REDIRECT},
    {33, ROW_ICMP_IPV6_WHERE_ARE_YOU},
    {34, ROW_ICMP_IPV6_I_AM_HERE},
    {35, ROW_ICMP_MOBILE_REGISTRATION_REQUEST},
    {36, ROW_ICMP_MOBILE_REGISTRATION_REPLY},
    {37, ROW_ICMP_DOMAIN_NAME_REQUEST},
    {38, ROW_ICMP_DOMAIN_NAME_REPLY},
    {39, ROW_ICMP_SKIP},
    {40, ROW_ICMP_PHOTURIS},
};

constexpr CodeRow kIcmpv6Types[] = {
    {1, ROW_ICMPV6_DESTINATION_UNREACHABLE},
    {2, ROW_ICMPV6_PACKET_TOO_LARGE},
    {3, ROW_ICMPV6_TIME_EXCEEDED},
    {4, ROW_ICMPV6_PARAMETER_PROBLEM},
    {128, ROW_ICMPV6_ECHO_REQUEST},
    {129, ROW_ICMPV6_ECHO_RESPONSE},
    {130, ROW_ICMPV6_GROUP_MEMBERSHIP_QUERY},
    {131, ROW_ICMPV6_GROUP_MEMBERSHIP_REPORT},
    {132, ROW_ICMPV6_GROUP_MEMBERSHIP_REDUCTION},
    {133, ROW_ICMPV6_ROUTER_SELECTION},
    {134, ROW_ICMPV6_ROUTER_ADVERTISEMENT},
    {135, ROW_ICMPV6_NEIGHBOR_SOLICITATION},
    {136, ROW_ICMPV6_NEIGHBOR_ADVERTISEMENT},
    {137, ROW_ICMPV6_REDIRECT},
    {141, ROW_ICMPV6_INVERSE_NEIGHBOR_SOLICITATION},
    {142, ROW_ICMPV6_INVERSE_NEIGHBOR_ADVERTISEMENT},
    {143, ROW_ICMPV6_MULTICAST_LISTENER_REPORT_V2},
    {144, ROW_ICMPV6_HOME_AGENT_DISCOVERY_REQUEST},
    {145, ROW_ICMPV6_HOME_AGENT_DISCOVERY_REPLY},
    {146, ROW_ICMPV6_MOBILE_PREFIX_SOLICITATION},
    {147, ROW_ICMPV6_MOBILE_PREFIX_ADVERTISEMENT},
    {148, ROW_ICMPV6_CERTIFICATION_PATH_SOLICITATION},
    {149, ROW_ICMPV6_CERTIFICATION_PATH_ADVERTISEMENT},
    {151, ROW_ICMPV6_MULTICAST_ROUTER_ADVERTISEMENT},
    {152, ROW_ICMPV6_MULTICAST_ROUTER_SOLICITATION},
    {153, ROW_ICMPV6_MULTICAST_ROUTER_TERMINATION},
};

// A message type is one byte: a row for each of the 256 values, read once per ICMP frame.
using RowsByType = std::array<int16_t, 256>;

template <size_t N>
constexpr RowsByType RowsOf(const CodeRow (&types)[N], PROTOCOL_ROW other)
{
    RowsByType rows{};
    for (int16_t& row : rows)
        row = static_cast<int16_t>(other);
    for (const CodeRow& entry : types)
        rows[static_cast<size_t>(entry.code)] = static_cast<int16_t>(entry.row);
    return rows;
}

constexpr RowsByType kIcmpRows = RowsOf(kIcmpTypes, ROW_ICMP_OTHER);
constexpr RowsByType kIcmpv6Rows = RowsOf(kIcmpv6Types, ROW_ICMPV6_OTHER);

PROTOCOL_ROW TypeRow(const RowsByType& rows, int type, PROTOCOL_ROW other)
{
    return type >= 0 && type < 256 ? static_cast<PROTOCOL_ROW>(rows[static_cast<size_t>(type)]) : other;
}

template <size_t N>
PROTOCOL_ROW FindRow(const CodeRow (&table)[N], int code)
{
    for (const CodeRow& entry : table) {
        if (entry.code == code)
            return entry.row;
    }
    return NO_PROTOCOL_ROW;
}

constexpr CodeRow kXnsPacketTypes[] = {
    {1, ROW_XNS_ROUTING_INFORMATION},
    {2, ROW_XNS_ECHO},
    {3, ROW_XNS_ERROR},
    {4, ROW_XNS_PACKET_EXCHANGE},
    {5, ROW_XNS_SEQUENCED_PACKET},
};

constexpr int kNcpSocket = 0x451;
constexpr int kNlspSocket = 0x9001;
constexpr int kDiagnosticSocket = 0x456;
constexpr int kFirstNmpiSocket = 0x550, kLastNmpiSocket = 0x554;

constexpr CodeRow kNcpRequests[] = {
    {0x1111, ROW_NCP_CONNECTION_REQUEST},
    {0x2222, ROW_NCP_REQUEST},
    {0x3333, ROW_NCP_REPLY},
    {0x5555, ROW_NCP_DESTROY_CONNECTION},
    {0x7777, ROW_NCP_BURST},
    {0x9999, ROW_NCP_SERVER_DELAY},
};

constexpr CodeRow kNlspPacketTypes[] = {
    {15, ROW_NLSP_LAN_HELLO},
    {17, ROW_NLSP_WAN_HELLO},
    {18, ROW_NLSP_LSP},
    {24, ROW_NLSP_CSNP},
    {26, ROW_NLSP_PSNP},
};

// Tried in this order after the diagnostic, NCP, NLSP and NMPI rules.
constexpr CodeRow kIpxSockets[] = {
    {0x453, ROW_IPX_RIP},
    {0x452, ROW_IPX_SAP},
    {0x457, ROW_IPX_SERIALIZATION},
    {0x900F, ROW_IPX_SNMP},
    {0x9010, ROW_IPX_SNMP_TRAPS},
    {0x9004, ROW_IPX_IPXWAN},
    {0x455, ROW_IPX_NETBIOS},
    {0x9086, ROW_IPX_PING},
};

}  // namespace

PROTOCOL_ROW EtherTypeRow(int etherType)
{
    if (IsDecEtherType(etherType))
        return static_cast<PROTOCOL_ROW>(ROW_DECNET_MOP_DOWNLOAD + (etherType - ETHERTYPE_DEC_MOP_DOWNLOAD));
    switch (etherType) {
    case ETHERTYPE_ARP: return ROW_ARP;
    case ETHERTYPE_RARP: return ROW_RARP;
    case ETHERTYPE_APPLETALK: return ROW_APPLETALK;
    case ETHERTYPE_AARP: return ROW_APPLETALK_ARP;
    case ETHERTYPE_PPPOE_DISCOVERY: return ROW_PPPOE_DISCOVERY;
    case ETHERTYPE_PPPOE_SESSION: return ROW_PPPOE_SESSION;
    case ETHERTYPE_NETBEUI: return ROW_NETBIOS;
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6:
    case ETHERTYPE_IPX:
    case ETHERTYPE_XNS:
    case ETHERTYPE_OTHER_LLC: return NO_PROTOCOL_ROW;
    default: return ROW_OTHER_ETHERNET;
    }
}

PROTOCOL_ROW IPv4ProtocolRow(int protocol)
{
    switch (protocol) {
    case IP_PROTOCOL_IGMP: return ROW_IPV4_IGMP;
    case IP_PROTOCOL_GGP: return ROW_IPV4_GGP;
    case IP_PROTOCOL_EGP: return ROW_IPV4_EGP;
    case IP_PROTOCOL_IGP: return ROW_IPV4_IGP;
    case IP_PROTOCOL_GRE: return ROW_IPV4_GRE;
    case IP_PROTOCOL_IGRP: return ROW_IPV4_IGRP;
    case IP_PROTOCOL_OSPF: return ROW_IPV4_OSPF;
    case IP_PROTOCOL_ICMP:
    case IP_PROTOCOL_TCP:
    case IP_PROTOCOL_UDP: return NO_PROTOCOL_ROW;
    default: return ROW_IPV4_OTHER;
    }
}

PROTOCOL_ROW IcmpTypeRow(int type)
{
    return TypeRow(kIcmpRows, type, ROW_ICMP_OTHER);
}

PROTOCOL_ROW Icmpv6TypeRow(int type)
{
    return TypeRow(kIcmpv6Rows, type, ROW_ICMPV6_OTHER);
}

PROTOCOL_ROW BootpRow(bool ipv6, const uint8_t* payload, size_t length)
{
    static constexpr uint8_t kDhcpCookie[4] = {0x63, 0x82, 0x53, 0x63};
    const bool dhcp = payload != nullptr && length >= 240 && std::memcmp(payload + 236, kDhcpCookie, 4) == 0;
    if (ipv6)
        return dhcp ? ROW_UDP6_DHCP : ROW_UDP6_BOOTP;
    return dhcp ? ROW_UDP_DHCP : ROW_UDP_BOOTP;
}

PROTOCOL_ROW XnsPacketTypeRow(int type)
{
    return FindRow(kXnsPacketTypes, type);
}

PROTOCOL_ROW LlcRow(int saps, int snapProtocol)
{
    if (saps == LLC_SAPS_SPANNING_TREE)
        return ROW_SPANNING_TREE;
    if (snapProtocol == SNAP_PROTOCOL_CDP)
        return ROW_CDP;
    if (snapProtocol == SNAP_PROTOCOL_CGMP)
        return ROW_CGMP;
    return ROW_LLC;
}

PROTOCOL_ROW IpxSocketRow(int source, int destination, int ncpRequest, int nlspType, IpxRowDetail detail)
{
    auto either = [source, destination](int socket) { return source == socket || destination == socket; };
    const bool groups = detail == IpxRowDetail::Groups;
    if (either(kDiagnosticSocket))
        return ROW_IPX_DIAGNOSTIC;
    if (either(kNcpSocket)) {
        const PROTOCOL_ROW row = groups ? ROW_NCP : FindRow(kNcpRequests, ncpRequest);
        if (row != NO_PROTOCOL_ROW)
            return row;
    }
    if (either(kNlspSocket)) {
        const PROTOCOL_ROW row = groups ? ROW_NLSP : FindRow(kNlspPacketTypes, nlspType);
        if (row != NO_PROTOCOL_ROW)
            return row;
    }
    for (int socket = kFirstNmpiSocket; socket <= kLastNmpiSocket; ++socket) {
        if (either(socket))
            return ROW_IPX_NMPI;
    }
    for (const CodeRow& entry : kIpxSockets) {
        if (either(entry.code))
            return entry.row;
    }
    return ROW_IPX_OTHER;
}
