#include "ProtocolColorRows.h"

#include "AppPortDefinitions.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "ProtocolRowRules.h"
#include "ServiceRows.h"

namespace {

struct COLOR_SERVICE_ROWS {
    PORT_SERVICE Service;
    PROTOCOL_ROW Ipv4Row;
    PROTOCOL_ROW Ipv6Row;  // NO_PROTOCOL_ROW: IPv6 frames of the service take the "other" colour
};

// In the order the services are tried.
constexpr COLOR_SERVICE_ROWS kTcpColorServices[] = {
    {PORT_SERVICE_BGP, ROW_TCP_BGP, NO_PROTOCOL_ROW},
    {PORT_SERVICE_CARBON_COPY, ROW_TCP_CARBON_COPY, NO_PROTOCOL_ROW},
    {PORT_SERVICE_FTP, ROW_TCP_FTP, ROW_TCP6_FTP},
    {PORT_SERVICE_FTP_DATA, ROW_TCP_FTP, ROW_TCP6_FTP},
    {PORT_SERVICE_GOPHER, ROW_TCP_GOPHER, NO_PROTOCOL_ROW},
    {PORT_SERVICE_H323, ROW_TCP_H323, NO_PROTOCOL_ROW},
    {PORT_SERVICE_HTTP, ROW_TCP_HTTP, ROW_TCP6_HTTP},
    {PORT_SERVICE_HTTPS, ROW_TCP_HTTPS, ROW_TCP6_HTTPS},
    {PORT_SERVICE_IMAP3, ROW_TCP_IMAP3, NO_PROTOCOL_ROW},
    {PORT_SERVICE_IMAP4, ROW_TCP_IMAP4, ROW_TCP6_IMAP4},
    {PORT_SERVICE_IRC, ROW_TCP_IRC, ROW_TCP6_IRC},
    {PORT_SERVICE_KERBEROS, ROW_TCP_KERBEROS, ROW_TCP6_KERBEROS},
    {PORT_SERVICE_LOTUS_NOTES, ROW_TCP_LOTUS_NOTES, NO_PROTOCOL_ROW},
    {PORT_SERVICE_MEDIA_SERVER, ROW_TCP_MEDIA_SERVER, ROW_TCP6_MEDIA_SERVER},
    {PORT_SERVICE_NETBIOS_NAME, ROW_TCP_NETBIOS_NAME, ROW_TCP6_NETBIOS_NAME},
    {PORT_SERVICE_NETBIOS_DATAGRAM, ROW_TCP_NETBIOS_DATAGRAM, ROW_TCP6_NETBIOS_DATAGRAM},
    {PORT_SERVICE_NETBIOS_SESSION, ROW_TCP_NETBIOS_SESSION, ROW_TCP6_NETBIOS_SESSION},
    {PORT_SERVICE_IPX, ROW_TCP_IPX, ROW_TCP6_IPX},
    {PORT_SERVICE_LDAP, ROW_TCP_LDAP, ROW_TCP6_LDAP},
    {PORT_SERVICE_NFS, ROW_TCP_NFS, ROW_TCP6_NFS},
    {PORT_SERVICE_NNTP, ROW_TCP_NNTP, ROW_TCP6_NNTP},
    {PORT_SERVICE_PC_ANYWHERE, ROW_TCP_PC_ANYWHERE, NO_PROTOCOL_ROW},
    {PORT_SERVICE_POP3, ROW_TCP_POP, ROW_TCP6_POP},
    {PORT_SERVICE_REALAUDIO, ROW_TCP_REAL_AUDIO, NO_PROTOCOL_ROW},
    {PORT_SERVICE_REXEC, ROW_TCP_REXEC, ROW_TCP6_REXEC},
    {PORT_SERVICE_UUCP_RLOGIN, ROW_TCP_RLOGIN, ROW_TCP6_RLOGIN},
    {PORT_SERVICE_RTELNET, ROW_TCP_RTELNET, ROW_TCP6_RTELNET},
    {PORT_SERVICE_RTSP, ROW_TCP_RTSP, ROW_TCP6_RTSP},
    {PORT_SERVICE_SMTP, ROW_TCP_SMTP, ROW_TCP6_SMTP},
    {PORT_SERVICE_SNA_SERVER, ROW_TCP_SNA_SERVER, NO_PROTOCOL_ROW},
    {PORT_SERVICE_SOCKS, ROW_TCP_SOCKS, ROW_TCP6_SOCKS},
    {PORT_SERVICE_SQLNET_V2, ROW_TCP_SQLNET_V2, NO_PROTOCOL_ROW},
    {PORT_SERVICE_SQLNET_V1, ROW_TCP_SQLNET_V1, NO_PROTOCOL_ROW},
    {PORT_SERVICE_T120, ROW_TCP_T120, ROW_TCP6_T120},
    {PORT_SERVICE_TELNET, ROW_TCP_TELNET, ROW_TCP6_TELNET},
    {PORT_SERVICE_VDOLIVE, ROW_TCP_VDOLIVE, NO_PROTOCOL_ROW},
};

// In the order the services are tried, after the BOOTP ports.
constexpr COLOR_SERVICE_ROWS kUdpColorServices[] = {
    {PORT_SERVICE_DNS, ROW_UDP_DNS, ROW_UDP6_DNS},
    {PORT_SERVICE_MULTICAST_DNS, ROW_UDP_MULTICAST_DNS, ROW_UDP6_MULTICAST_DNS},
    {PORT_SERVICE_NETBIOS_NAME, ROW_UDP_NETBIOS_NAME, ROW_UDP6_NETBIOS_NAME},
    {PORT_SERVICE_NETBIOS_DATAGRAM, ROW_UDP_NETBIOS_DATAGRAM, ROW_UDP6_NETBIOS_DATAGRAM},
    {PORT_SERVICE_NETBIOS_SESSION, ROW_UDP_NETBIOS_SESSION, ROW_UDP6_NETBIOS_SESSION},
    {PORT_SERVICE_NFS, ROW_UDP_NFS, ROW_UDP6_NFS},
    {PORT_SERVICE_RIP, ROW_UDP_RIP, NO_PROTOCOL_ROW},
    {PORT_SERVICE_RIPNG, NO_PROTOCOL_ROW, ROW_UDP6_RIPNG},
    {PORT_SERVICE_SIP, ROW_UDP_SIP, ROW_UDP6_SIP},
    {PORT_SERVICE_SNMP, ROW_UDP_SNMP, ROW_UDP6_SNMP},
    {PORT_SERVICE_SNMP_TRAP, ROW_UDP_SNMP_TRAPS, ROW_UDP6_SNMP_TRAPS},
    {PORT_SERVICE_TFTP, ROW_UDP_TFTP, ROW_UDP6_TFTP},
    {PORT_SERVICE_UPNP, ROW_UDP_UPNP, ROW_UDP6_UPNP},
};

// The BOOTP ports are fixed, not the definitions' BOOTP services. Frames from port 115 are coloured as
// BOOTP too, frames to it are not.
constexpr UINT kBootpServerPort = 67;
constexpr UINT kBootpClientPort = 68;
constexpr UINT kBootpOtherSourcePort = 115;

bool IsBootpColored(UINT source, UINT destination)
{
    auto either = [source, destination](UINT port) { return source == port || destination == port; };
    return either(kBootpServerPort) || either(kBootpClientPort) || source == kBootpOtherSourcePort;
}

template <size_t N>
PROTOCOL_ROW FirstServiceRow(const CPortDefinitions* ports, const COLOR_SERVICE_ROWS (&services)[N], int ipProtocol,
                             bool ipv6, UINT source, UINT destination)
{
    if (ports != nullptr) {
        for (const COLOR_SERVICE_ROWS& entry : services) {
            const PROTOCOL_ROW row = ipv6 ? entry.Ipv6Row : entry.Ipv4Row;
            if (row != NO_PROTOCOL_ROW && ports->MatchService(source, destination, ipProtocol, entry.Service))
                return row;
        }
    }
    return GetOtherServiceRow(ipProtocol, ipv6);
}

PROTOCOL_ROW TransportRow(const CPortDefinitions* ports, int ipProtocol, bool ipv6, UINT source, UINT destination)
{
    if (ipProtocol == IP_PROTOCOL_TCP)
        return FirstServiceRow(ports, kTcpColorServices, ipProtocol, ipv6, source, destination);
    if (IsBootpColored(source, destination))
        return ipv6 ? ROW_UDP6_BOOTP : ROW_UDP_BOOTP;
    return FirstServiceRow(ports, kUdpColorServices, ipProtocol, ipv6, source, destination);
}

PROTOCOL_ROW IPv4Row(const CPortDefinitions* ports, int ipProtocol, int subType, UINT source, UINT destination)
{
    if (ipProtocol == IP_PROTOCOL_ICMP)
        return IcmpTypeRow(subType);
    if (IsTcpOrUdpProtocol(ipProtocol))
        return TransportRow(ports, ipProtocol, false, source, destination);
    // Protocols without a row of their own (IP in IP among them) take the IPv4 group's colour.
    const PROTOCOL_ROW row = IPv4ProtocolRow(ipProtocol);
    return row == ROW_IPV4_OTHER ? ROW_IPV4 : row;
}

PROTOCOL_ROW IPv6Row(const CPortDefinitions* ports, int ipProtocol, int subType, UINT source, UINT destination)
{
    if (ipProtocol == IP_PROTOCOL_ICMPV6)
        return Icmpv6TypeRow(subType);
    if (IsTcpOrUdpProtocol(ipProtocol))
        return TransportRow(ports, ipProtocol, true, source, destination);
    return ROW_IPV6_OTHER;
}

}  // namespace

PROTOCOL_ROW GetProtocolColorRow(const CPortDefinitions* ports, int frameType, int ipProtocol, int subType,
                                 UINT sourcePort, UINT destinationPort)
{
    if (ports == nullptr)
        ports = GetAppPortDefinitions();
    switch (frameType) {
    case ETHERTYPE_OTHER_LLC:
        return ROW_LLC;
    case ETHERTYPE_XNS: {
        const PROTOCOL_ROW row = XnsPacketTypeRow(subType);
        return row != NO_PROTOCOL_ROW ? row : ROW_XNS;
    }
    case ETHERTYPE_IPV4:
        return IPv4Row(ports, ipProtocol, subType, sourcePort, destinationPort);
    case ETHERTYPE_IPV6:
        return IPv6Row(ports, ipProtocol, subType, sourcePort, destinationPort);
    case ETHERTYPE_IPX:
        return IpxSocketRow(static_cast<int>(sourcePort), static_cast<int>(destinationPort), -1, -1,
                            IpxRowDetail::Groups);
    default:
        // NetBIOS, ARP, RARP, AppleTalk, the DEC types and PPPoE by their type; ROW_OTHER_ETHERNET for the rest.
        return EtherTypeRow(frameType);
    }
}
