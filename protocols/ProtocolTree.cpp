#include "ProtocolTree.h"

#include <array>
#include <iterator>

namespace {

struct NamedRow {
    PROTOCOL_ROW row;
    PROTOCOL_TABLE_ENTRY entry;
};

// Each row beside the name that callers use for it, so that a row added or moved in one list and not
// the other stops the build.
constexpr NamedRow kNamedRows[] = {
    {ROW_SPANNING_TREE, {"802.1 Spanning Tree", 0, 1}},
    {ROW_APPLETALK, {"AppleTalk", 0, 1}},
    {ROW_APPLETALK_ARP, {"AppleTalk ARP", 0, 1}},
    {ROW_ARP, {"ARP", 0, 1}},
    {ROW_CDP, {"Cisco Discovery (CDP)", 0, 1}},
    {ROW_CGMP, {"Cisco Group Management (CGMP)", 0, 1}},
    {ROW_DECNET, {"DECNet", 0, 0}},
    {ROW_DECNET_MOP_DOWNLOAD, {"MOPS Download", 1, 1}},
    {ROW_DECNET_MOP_REMOTE_CONTROL, {"MOPS Remote Control", 1, 1}},
    {ROW_DECNET_PHASE_IV, {"Phase IV", 1, 1}},
    {ROW_DECNET_LAT, {"LAT", 1, 1}},
    {ROW_DECNET_DIAGNOSTIC, {"Diagnostic", 1, 1}},
    {ROW_DECNET_CUSTOMER, {"Customer Protocol", 1, 1}},
    {ROW_DECNET_LAVC, {"Local Area VAX Cluster", 1, 1}},
    {ROW_IPV4, {"IPv4", 0, 0}},
    {ROW_IPV4_EGP, {"EGP", 1, 1}},
    {ROW_IPV4_GGP, {"GGP", 1, 1}},
    {ROW_IPV4_GRE, {"GRE", 1, 1}},
    {ROW_ICMP, {"ICMP", 1, 0}},
    {ROW_ICMP_ECHO_RESPONSE, {"Echo Response", 2, 1}},
    {ROW_ICMP_DESTINATION_UNREACHABLE, {"Destination Unreachable", 2, 1}},
    {ROW_ICMP_SOURCE_QUENCH, {"Source Quench", 2, 1}},
    {ROW_ICMP_REDIRECT, {"Redirect", 2, 1}},
    {ROW_ICMP_ALTERNATE_HOST_ADDRESS, {"Alternate Host Address", 2, 1}},
    {ROW_ICMP_ECHO_REQUEST, {"Echo Request", 2, 1}},
    {ROW_ICMP_ROUTER_ADVERTISEMENT, {"Router Advertisement", 2, 1}},
    {ROW_ICMP_ROUTER_SELECTION, {"Router Selection", 2, 1}},
    {ROW_ICMP_TIME_EXCEEDED, {"Time Exceeded", 2, 1}},
    {ROW_ICMP_PARAMETER_PROBLEM, {"Parameter Problem", 2, 1}},
    {ROW_ICMP_TIMESTAMP_REQUEST, {"Timestamp Request", 2, 1}},
    {ROW_ICMP_TIMESTAMP_REPLY, {"Timestamp Reply", 2, 1}},
    {ROW_ICMP_INFORMATION_REQUEST, {"Information Request", 2, 1}},
    {ROW_ICMP_INFORMATION_REPLY, {"Information Reply", 2, 1}},
    {ROW_ICMP_ADDRESS_MASK_REQUEST, {"Address Mask Request", 2, 1}},
    {ROW_ICMP_ADDRESS_MASK_REPLY, {"Address Mask Reply", 2, 1}},
    {ROW_ICMP_TRACEROUTE, {"Traceroute", 2, 1}},
    {ROW_ICMP_DATAGRAM_CONVERSION_ERROR, {"Datagram Conversion Error", 2, 1}},
    {ROW_ICMP_MOBILE_HOST_REDIRECT, {"Mobile Host Redirect", 2, 1}},
    {ROW_ICMP_IPV6_WHERE_ARE_YOU, {"IPV6 Where-Are-You", 2, 1}},
    {ROW_ICMP_IPV6_I_AM_HERE, {"IPV6 I-Am-Here", 2, 1}},
    {ROW_ICMP_MOBILE_REGISTRATION_REQUEST, {"Mobile Registration Request", 2, 1}},
    {ROW_ICMP_MOBILE_REGISTRATION_REPLY, {"Mobile Registration Reply", 2, 1}},
    {ROW_ICMP_DOMAIN_NAME_REQUEST, {"Domain Name Request", 2, 1}},
    {ROW_ICMP_DOMAIN_NAME_REPLY, {"Domain Name Reply", 2, 1}},
    {ROW_ICMP_SKIP, {"SKIP", 2, 1}},
    {ROW_ICMP_PHOTURIS, {"Photuris", 2, 1}},
    {ROW_ICMP_OTHER, {"Other ICMP types", 2, 1}},
    {ROW_IPV4_IGMP, {"IGMP/DVMRP", 1, 1}},
    {ROW_IPV4_IGP, {"IGP", 1, 1}},
    {ROW_IPV4_IGRP, {"IGRP", 1, 1}},
    {ROW_IPV4_OSPF, {"OSPF", 1, 1}},
    {ROW_IPV4_PIM, {"PIM", 1, 1}},
    {ROW_TCP, {"TCP", 1, 0}},
    {ROW_TCP_APPLETALK, {"AppleTalk", 2, 1}},
    {ROW_TCP_BGP, {"BGP", 2, 1}},
    {ROW_TCP_CARBON_COPY, {"Carbon Copy", 2, 1}},
    {ROW_TCP_FTP, {"FTP", 2, 1}},
    {ROW_TCP_FTP_DATA, {"FTP <data>", 2, 1}},
    {ROW_TCP_GOPHER, {"Gopher", 2, 1}},
    {ROW_TCP_H323, {"H.323", 2, 1}},
    {ROW_TCP_HTTP, {"HTTP", 2, 1}},
    {ROW_TCP_HTTPS, {"HTTPS", 2, 1}},
    {ROW_TCP_IMAP3, {"IMAP3", 2, 1}},
    {ROW_TCP_IMAP4, {"IMAP4", 2, 1}},
    {ROW_TCP_IPX, {"IPX", 2, 1}},
    {ROW_TCP_IRC, {"IRC", 2, 1}},
    {ROW_TCP_KERBEROS, {"Kerberos", 2, 1}},
    {ROW_TCP_LDAP, {"LDAP", 2, 1}},
    {ROW_TCP_LOTUS_NOTES, {"Lotus Notes", 2, 1}},
    {ROW_TCP_MEDIA_SERVER, {"Media Server <MS>", 2, 1}},
    {ROW_TCP_NETBIOS, {"NetBIOS", 2, 0}},
    {ROW_TCP_NETBIOS_NAME, {"NetBIOS Name", 3, 1}},
    {ROW_TCP_NETBIOS_DATAGRAM, {"NetBIOS Datagram", 3, 1}},
    {ROW_TCP_NETBIOS_SESSION, {"NetBIOS Session", 3, 1}},
    {ROW_TCP_NETMEETING, {"NetMeeting <MS>", 2, 1}},
    {ROW_TCP_NNTP, {"NNTP", 2, 1}},
    {ROW_TCP_NFS, {"NFS", 2, 1}},
    {ROW_TCP_PC_ANYWHERE, {"PC Anywhere", 2, 1}},
    {ROW_TCP_POP, {"POP", 2, 1}},
    {ROW_TCP_REAL_AUDIO, {"Real Audio", 2, 1}},
    {ROW_TCP_REXEC, {"REXEC", 2, 1}},
    {ROW_TCP_RLOGIN, {"RLOGIN", 2, 1}},
    {ROW_TCP_RTELNET, {"RTELNET", 2, 1}},
    {ROW_TCP_RTSP, {"RTSP", 2, 1}},
    {ROW_TCP_SMTP, {"SMTP", 2, 1}},
    {ROW_TCP_SNA_SERVER, {"SNA Server <MS>", 2, 1}},
    {ROW_TCP_SOCKS, {"SOCKS", 2, 1}},
    {ROW_TCP_SQL_SERVER, {"SQL Server <MS>", 2, 1}},
    {ROW_TCP_SQLNET, {"SQL*Net", 2, 1}},
    {ROW_TCP_SQLNET_V1, {"SQL*Net v1", 2, 1}},
    {ROW_TCP_SQLNET_V2, {"SQL*Net v2", 2, 1}},
    {ROW_TCP_T120, {"T.120", 2, 1}},
    {ROW_TCP_TELNET, {"Telnet", 2, 1}},
    {ROW_TCP_VDOLIVE, {"VDOLive", 2, 1}},
    {ROW_TCP_OTHER, {"Other TCP protocols", 2, 1}},
    {ROW_UDP, {"UDP", 1, 0}},
    {ROW_UDP_BOOTP, {"BOOTP", 2, 1}},
    {ROW_UDP_DHCP, {"DHCP", 2, 1}},
    {ROW_UDP_DNS, {"DNS", 2, 1}},
    {ROW_UDP_MULTICAST_DNS, {"Multicast DNS", 2, 1}},
    {ROW_UDP_NETBIOS, {"NetBIOS", 2, 0}},
    {ROW_UDP_NETBIOS_NAME, {"NetBIOS Name", 3, 1}},
    {ROW_UDP_NETBIOS_DATAGRAM, {"NetBIOS Datagram", 3, 1}},
    {ROW_UDP_NETBIOS_SESSION, {"NetBIOS Session", 3, 1}},
    {ROW_UDP_NFS, {"NFS", 2, 1}},
    {ROW_UDP_RIP, {"RIP", 2, 1}},
    {ROW_UDP_SIP, {"SIP", 2, 1}},
    {ROW_UDP_SNMP, {"SNMP", 2, 1}},
    {ROW_UDP_SNMP_TRAPS, {"SNMP Traps", 2, 1}},
    {ROW_UDP_SYSLOG, {"SYSLOG", 2, 1}},
    {ROW_UDP_TFTP, {"TFTP", 2, 1}},
    {ROW_UDP_UPNP, {"Universal Plug and Play", 2, 1}},
    {ROW_UDP_OTHER, {"Other UDP protocols", 2, 1}},
    {ROW_IPV4_OTHER, {"Other IPv4 protocols", 1, 1}},
    {ROW_IPV6, {"IPv6", 0, 0}},
    {ROW_ICMPV6, {"ICMPv6", 1, 0}},
    {ROW_ICMPV6_DESTINATION_UNREACHABLE, {"Destination Unreachable", 2, 1}},
    {ROW_ICMPV6_PACKET_TOO_LARGE, {"Packet too large", 2, 1}},
    {ROW_ICMPV6_TIME_EXCEEDED, {"Time Exceeded", 2, 1}},
    {ROW_ICMPV6_PARAMETER_PROBLEM, {"Parameter Problem", 2, 1}},
    {ROW_ICMPV6_ECHO_REQUEST, {"Echo Request", 2, 1}},
    {ROW_ICMPV6_ECHO_RESPONSE, {"Echo Response", 2, 1}},
    {ROW_ICMPV6_GROUP_MEMBERSHIP_QUERY, {"Group Membership Query", 2, 1}},
    {ROW_ICMPV6_GROUP_MEMBERSHIP_REPORT, {"Group Membership Report", 2, 1}},
    {ROW_ICMPV6_GROUP_MEMBERSHIP_REDUCTION, {"Group Membership Reduction", 2, 1}},
    {ROW_ICMPV6_ROUTER_SELECTION, {"Router Selection", 2, 1}},
    {ROW_ICMPV6_ROUTER_ADVERTISEMENT, {"Router Advertisement", 2, 1}},
    {ROW_ICMPV6_NEIGHBOR_SOLICITATION, {"Neighbor Solicitation", 2, 1}},
    {ROW_ICMPV6_NEIGHBOR_ADVERTISEMENT, {"Neighbor Advertisement", 2, 1}},
    {ROW_ICMPV6_REDIRECT, {"Redirect", 2, 1}},
    {ROW_ICMPV6_INVERSE_NEIGHBOR_SOLICITATION, {"Inverse Neighbor Discovery Solicitation", 2, 1}},
    {ROW_ICMPV6_INVERSE_NEIGHBOR_ADVERTISEMENT, {"Inverse Neighbor Discovery Advertisement", 2, 1}},
    {ROW_ICMPV6_MULTICAST_LISTENER_REPORT_V2, {"Version 2 Multicast Listener Report", 2, 1}},
    {ROW_ICMPV6_HOME_AGENT_DISCOVERY_REQUEST, {"Home Agent Address Discovery Request", 2, 1}},
    {ROW_ICMPV6_HOME_AGENT_DISCOVERY_REPLY, {"Home Agent Address Discovery Reply", 2, 1}},
    {ROW_ICMPV6_MOBILE_PREFIX_SOLICITATION, {"Mobile Prefix Solicitation", 2, 1}},
    {ROW_ICMPV6_MOBILE_PREFIX_ADVERTISEMENT, {"Mobile Prefix Advertisement", 2, 1}},
    {ROW_ICMPV6_CERTIFICATION_PATH_SOLICITATION, {"Certification Path Solicitation", 2, 1}},
    {ROW_ICMPV6_CERTIFICATION_PATH_ADVERTISEMENT, {"Certification Path Advertisement", 2, 1}},
    {ROW_ICMPV6_MULTICAST_ROUTER_ADVERTISEMENT, {"Multicast Router Advertisement", 2, 1}},
    {ROW_ICMPV6_MULTICAST_ROUTER_SOLICITATION, {"Multicast Router Solicitation", 2, 1}},
    {ROW_ICMPV6_MULTICAST_ROUTER_TERMINATION, {"Multicast Router Termination", 2, 1}},
    {ROW_ICMPV6_OTHER, {"Other ICMPv6 types", 2, 1}},
    {ROW_TCP6, {"TCP", 1, 0}},
    {ROW_TCP6_FTP, {"FTP", 2, 1}},
    {ROW_TCP6_FTP_DATA, {"FTP <data>", 2, 1}},
    {ROW_TCP6_H323, {"H.323", 2, 1}},
    {ROW_TCP6_HTTP, {"HTTP", 2, 1}},
    {ROW_TCP6_HTTPS, {"HTTPS", 2, 1}},
    {ROW_TCP6_IMAP4, {"IMAP4", 2, 1}},
    {ROW_TCP6_IPX, {"IPX", 2, 1}},
    {ROW_TCP6_IRC, {"IRC", 2, 1}},
    {ROW_TCP6_KERBEROS, {"Kerberos", 2, 1}},
    {ROW_TCP6_LDAP, {"LDAP", 2, 1}},
    {ROW_TCP6_MEDIA_SERVER, {"Media Server <MS>", 2, 1}},
    {ROW_TCP6_NETBIOS, {"NetBIOS", 2, 0}},
    {ROW_TCP6_NETBIOS_NAME, {"NetBIOS Name", 3, 1}},
    {ROW_TCP6_NETBIOS_DATAGRAM, {"NetBIOS Datagram", 3, 1}},
    {ROW_TCP6_NETBIOS_SESSION, {"NetBIOS Session", 3, 1}},
    {ROW_TCP6_NNTP, {"NNTP", 2, 1}},
    {ROW_TCP6_NFS, {"NFS", 2, 1}},
    {ROW_TCP6_POP, {"POP", 2, 1}},
    {ROW_TCP6_REXEC, {"REXEC", 2, 1}},
    {ROW_TCP6_RLOGIN, {"RLOGIN", 2, 1}},
    {ROW_TCP6_RTELNET, {"RTELNET", 2, 1}},
    {ROW_TCP6_RTSP, {"RTSP", 2, 1}},
    {ROW_TCP6_SIP, {"SIP", 2, 1}},
    {ROW_TCP6_SMTP, {"SMTP", 2, 1}},
    {ROW_TCP6_SOCKS, {"SOCKS", 2, 1}},
    {ROW_TCP6_SQL_SERVER, {"SQL Server <MS>", 2, 1}},
    {ROW_TCP6_T120, {"T.120", 2, 1}},
    {ROW_TCP6_TELNET, {"Telnet", 2, 1}},
    {ROW_TCP6_OTHER, {"Other TCP protocols", 2, 1}},
    {ROW_UDP6, {"UDP", 1, 0}},
    {ROW_UDP6_BOOTP, {"BOOTP", 2, 1}},
    {ROW_UDP6_DHCP, {"DHCP", 2, 1}},
    {ROW_UDP6_DNS, {"DNS", 2, 1}},
    {ROW_UDP6_MULTICAST_DNS, {"Multicast DNS", 2, 1}},
    {ROW_UDP6_NETBIOS, {"NetBIOS", 2, 0}},
    {ROW_UDP6_NETBIOS_NAME, {"NetBIOS Name", 3, 1}},
    {ROW_UDP6_NETBIOS_DATAGRAM, {"NetBIOS Datagram", 3, 1}},
    {ROW_UDP6_NETBIOS_SESSION, {"NetBIOS Session", 3, 1}},
    {ROW_UDP6_NFS, {"NFS", 2, 1}},
    {ROW_UDP6_RIPNG, {"RIPng", 2, 1}},
    {ROW_UDP6_SIP, {"SIP", 2, 1}},
    {ROW_UDP6_SNMP, {"SNMP", 2, 1}},
    {ROW_UDP6_SNMP_TRAPS, {"SNMP Traps", 2, 1}},
    {ROW_UDP6_SYSLOG, {"SYSLOG", 2, 1}},
    {ROW_UDP6_TFTP, {"TFTP", 2, 1}},
    {ROW_UDP6_UPNP, {"Universal Plug and Play", 2, 1}},
    {ROW_UDP6_OTHER, {"Other UDP protocols", 2, 1}},
    {ROW_IPV6_OTHER, {"Other IPv6 protocols", 1, 1}},
    {ROW_IPX, {"IPX", 0, 0}},
    {ROW_IPX_DIAGNOSTIC, {"DIAGNOSTIC", 1, 1}},
    {ROW_IPX_IPXWAN, {"IPXWan", 1, 1}},
    {ROW_NCP, {"NCP", 1, 0}},
    {ROW_NCP_CONNECTION_REQUEST, {"Connection Request", 2, 1}},
    {ROW_NCP_REQUEST, {"Request", 2, 1}},
    {ROW_NCP_REPLY, {"Reply", 2, 1}},
    {ROW_NCP_DESTROY_CONNECTION, {"Destroy Connection", 2, 1}},
    {ROW_NCP_BURST, {"Burst", 2, 1}},
    {ROW_NCP_SERVER_DELAY, {"Server Delay", 2, 1}},
    {ROW_IPX_NDS, {"NDS", 1, 1}},
    {ROW_IPX_NETBIOS, {"NetBIOS", 1, 1}},
    {ROW_NLSP, {"NLSP", 1, 0}},
    {ROW_NLSP_LAN_HELLO, {"LAN Hello", 2, 1}},
    {ROW_NLSP_WAN_HELLO, {"WAN Hello", 2, 1}},
    {ROW_NLSP_LSP, {"LSP", 2, 1}},
    {ROW_NLSP_CSNP, {"CSNP", 2, 1}},
    {ROW_NLSP_PSNP, {"PSNP", 2, 1}},
    {ROW_IPX_NMPI, {"NMPI", 1, 1}},
    {ROW_IPX_PING, {"Ping", 1, 1}},
    {ROW_IPX_RIP, {"RIP", 1, 1}},
    {ROW_IPX_SAP, {"SAP", 1, 1}},
    {ROW_IPX_SERIALIZATION, {"SERIALIZATION", 1, 1}},
    {ROW_IPX_SNMP, {"SNMP", 1, 1}},
    {ROW_IPX_SNMP_TRAPS, {"SNMP Traps", 1, 1}},
    {ROW_IPX_SPX, {"SPX", 1, 1}},
    {ROW_IPX_OTHER, {"Other IPX protocols", 1, 1}},
    {ROW_LLC, {"Link Layer Control (LLC)", 0, 1}},
    {ROW_NETBIOS, {"NetBIOS", 0, 1}},
    {ROW_PPPOE, {"PPPoE", 0, 0}},
    {ROW_PPPOE_DISCOVERY, {"Discovery", 1, 1}},
    {ROW_PPPOE_SESSION, {"Session", 1, 1}},
    {ROW_RARP, {"RARP", 0, 1}},
    {ROW_XNS, {"XNS", 0, 0}},
    {ROW_XNS_ECHO, {"Echo", 1, 1}},
    {ROW_XNS_ERROR, {"Error", 1, 1}},
    {ROW_XNS_PACKET_EXCHANGE, {"Packet Exchange", 1, 1}},
    {ROW_XNS_ROUTING_INFORMATION, {"Routing Information", 1, 1}},
    {ROW_XNS_SEQUENCED_PACKET, {"Sequenced Packet", 1, 1}},
    {ROW_OTHER_ETHERNET, {"Other Ethernet Protocols", 0, 1}},
};
static_assert(std::size(kNamedRows) == PROTOCOL_ROW_COUNT);

constexpr bool NamedInTreeOrder()
{
    for (size_t i = 0; i < std::size(kNamedRows); ++i) {
        if (kNamedRows[i].row != static_cast<int>(i))
            return false;
    }
    return true;
}
static_assert(NamedInTreeOrder());

constexpr std::array<PROTOCOL_TABLE_ENTRY, PROTOCOL_ROW_COUNT> TreeRows()
{
    std::array<PROTOCOL_TABLE_ENTRY, PROTOCOL_ROW_COUNT> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = kNamedRows[i].entry;
    return rows;
}

constexpr std::array<PROTOCOL_TABLE_ENTRY, PROTOCOL_ROW_COUNT> kProtocols = TreeRows();

}  // namespace

const PROTOCOL_TABLE_ENTRY* GetProtocolEntry(int index)
{
    if (index < 0 || index >= PROTOCOL_ROW_COUNT)
        return nullptr;
    return &kProtocols[static_cast<size_t>(index)];
}

const char* GetProtocolName(int index)
{
    const PROTOCOL_TABLE_ENTRY* entry = GetProtocolEntry(index);
    return entry != nullptr ? entry->name : "unknown";
}

int GetProtocolCount()
{
    return PROTOCOL_ROW_COUNT;
}

std::span<const PROTOCOL_TABLE_ENTRY> GetProtocolTable()
{
    return kProtocols;
}
