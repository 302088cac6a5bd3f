#include "ServiceRows.h"

#include <array>
#include <iterator>

#include "IPProtocols.h"

namespace {

constexpr unsigned kFrameRows = ServiceRowUseBit(ServiceRowUse::FrameRows);
constexpr unsigned kCaptureFilter = ServiceRowUseBit(ServiceRowUse::CaptureFilter);
constexpr unsigned kStartTrigger = ServiceRowUseBit(ServiceRowUse::StartTrigger);
constexpr unsigned kFromItem = ServiceRowUseBit(ServiceRowUse::FilterFromItem);
constexpr unsigned kAll = kFrameRows | kCaptureFilter | kStartTrigger | kFromItem;
constexpr unsigned kNone = 0;

constexpr SERVICE_ROWS kTcpServices[] = {
    {PORT_SERVICE_APPLETALK, ROW_TCP_APPLETALK, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_BGP, ROW_TCP_BGP, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_CARBON_COPY, ROW_TCP_CARBON_COPY, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_FTP, ROW_TCP_FTP, ROW_TCP6_FTP, kAll, kAll},
    {PORT_SERVICE_FTP_DATA, ROW_TCP_FTP_DATA, ROW_TCP6_FTP_DATA, kAll, kAll},
    {PORT_SERVICE_H323, ROW_TCP_H323, ROW_TCP6_H323, kAll, kAll},
    {PORT_SERVICE_HTTP, ROW_TCP_HTTP, ROW_TCP6_HTTP, kAll, kAll},
    {PORT_SERVICE_HTTPS, ROW_TCP_HTTPS, ROW_TCP6_HTTPS, kAll, kAll},
    {PORT_SERVICE_IMAP3, ROW_TCP_IMAP3, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_IMAP4, ROW_TCP_IMAP4, ROW_TCP6_IMAP4, kAll, kAll},
    {PORT_SERVICE_IPX, ROW_TCP_IPX, ROW_TCP6_IPX, kAll, kAll},
    {PORT_SERVICE_IRC, ROW_TCP_IRC, ROW_TCP6_IRC, kAll, kAll},
    {PORT_SERVICE_KERBEROS, ROW_TCP_KERBEROS, ROW_TCP6_KERBEROS, kAll, kAll},
    {PORT_SERVICE_LDAP, ROW_TCP_LDAP, ROW_TCP6_LDAP, kAll, kAll},
    {PORT_SERVICE_LOTUS_NOTES, ROW_TCP_LOTUS_NOTES, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_MEDIA_SERVER, ROW_TCP_MEDIA_SERVER, ROW_TCP6_MEDIA_SERVER, kAll, kAll},
    {PORT_SERVICE_NETBIOS_NAME, ROW_TCP_NETBIOS_NAME, ROW_TCP6_NETBIOS_NAME, kAll, kAll},
    {PORT_SERVICE_NETBIOS_DATAGRAM, ROW_TCP_NETBIOS_DATAGRAM, ROW_TCP6_NETBIOS_DATAGRAM, kAll, kAll},
    {PORT_SERVICE_NETBIOS_SESSION, ROW_TCP_NETBIOS_SESSION, ROW_TCP6_NETBIOS_SESSION, kAll, kAll},
    // The trigger and the built filter select it; frames and the capture filter never land on it.
    {PORT_SERVICE_NETMEETING, ROW_TCP_NETMEETING, NO_PROTOCOL_ROW, kStartTrigger | kFromItem, kNone},
    {PORT_SERVICE_NFS, ROW_TCP_NFS, ROW_TCP6_NFS, kAll, kAll},
    {PORT_SERVICE_NNTP, ROW_TCP_NNTP, ROW_TCP6_NNTP, kAll, kAll},
    {PORT_SERVICE_PC_ANYWHERE, ROW_TCP_PC_ANYWHERE, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_POP3, ROW_TCP_POP, ROW_TCP6_POP, kAll, kAll},
    {PORT_SERVICE_REALAUDIO, ROW_TCP_REAL_AUDIO, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_REXEC, ROW_TCP_REXEC, ROW_TCP6_REXEC, kAll, kAll},
    {PORT_SERVICE_UUCP_RLOGIN, ROW_TCP_RLOGIN, ROW_TCP6_RLOGIN, kAll, kAll},
    {PORT_SERVICE_RTELNET, ROW_TCP_RTELNET, ROW_TCP6_RTELNET, kAll, kAll},
    {PORT_SERVICE_RTSP, ROW_TCP_RTSP, ROW_TCP6_RTSP, kAll, kAll},
    {PORT_SERVICE_SMTP, ROW_TCP_SMTP, ROW_TCP6_SMTP, kAll, kAll},
    {PORT_SERVICE_SNA_SERVER, ROW_TCP_SNA_SERVER, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_SOCKS, ROW_TCP_SOCKS, ROW_TCP6_SOCKS, kAll, kAll},
    {PORT_SERVICE_SQL_SERVER, ROW_TCP_SQL_SERVER, ROW_TCP6_SQL_SERVER, kAll, kAll},
    {PORT_SERVICE_SQLNET, ROW_TCP_SQLNET, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_SQLNET_V1, ROW_TCP_SQLNET_V1, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_SQLNET_V2, ROW_TCP_SQLNET_V2, NO_PROTOCOL_ROW, kAll, kNone},
    // Frames never land on T.120; over IPv6 only the built filter selects its row.
    {PORT_SERVICE_T120, ROW_TCP_T120, ROW_TCP6_T120, kCaptureFilter | kStartTrigger | kFromItem, kFromItem},
    {PORT_SERVICE_TELNET, ROW_TCP_TELNET, ROW_TCP6_TELNET, kAll, kAll},
    {PORT_SERVICE_VDOLIVE, ROW_TCP_VDOLIVE, NO_PROTOCOL_ROW, kAll, kNone},
};

constexpr SERVICE_ROWS kUdpServices[] = {
    {PORT_SERVICE_BOOTPS, ROW_UDP_BOOTP, ROW_UDP6_BOOTP, kAll, kAll},
    {PORT_SERVICE_BOOTPC, ROW_UDP_BOOTP, ROW_UDP6_BOOTP, kAll, kAll},
    {PORT_SERVICE_DNS, ROW_UDP_DNS, ROW_UDP6_DNS, kAll, kAll},
    {PORT_SERVICE_MULTICAST_DNS, ROW_UDP_MULTICAST_DNS, ROW_UDP6_MULTICAST_DNS, kAll, kAll},
    {PORT_SERVICE_NETBIOS_NAME, ROW_UDP_NETBIOS_NAME, ROW_UDP6_NETBIOS_NAME, kAll, kAll},
    {PORT_SERVICE_NETBIOS_DATAGRAM, ROW_UDP_NETBIOS_DATAGRAM, ROW_UDP6_NETBIOS_DATAGRAM, kAll, kAll},
    {PORT_SERVICE_NETBIOS_SESSION, ROW_UDP_NETBIOS_SESSION, ROW_UDP6_NETBIOS_SESSION, kAll, kAll},
    {PORT_SERVICE_NFS, ROW_UDP_NFS, ROW_UDP6_NFS, kAll, kAll},
    {PORT_SERVICE_RIP, ROW_UDP_RIP, NO_PROTOCOL_ROW, kAll, kNone},
    {PORT_SERVICE_RIPNG, NO_PROTOCOL_ROW, ROW_UDP6_RIPNG, kNone, kAll},
    // Only the capture filter tests SIP, and only over IPv4.
    {PORT_SERVICE_SIP, ROW_UDP_SIP, NO_PROTOCOL_ROW, kCaptureFilter, kNone},
    {PORT_SERVICE_SNMP, ROW_UDP_SNMP, ROW_UDP6_SNMP, kAll, kAll},
    {PORT_SERVICE_SNMP_TRAP, ROW_UDP_SNMP_TRAPS, ROW_UDP6_SNMP_TRAPS, kAll, kAll},
    // The start trigger leaves IPv4 SYSLOG on the "other" row.
    {PORT_SERVICE_SYSLOG, ROW_UDP_SYSLOG, ROW_UDP6_SYSLOG, kAll & ~kStartTrigger, kAll},
    {PORT_SERVICE_TFTP, ROW_UDP_TFTP, ROW_UDP6_TFTP, kAll, kAll},
    {PORT_SERVICE_UPNP, ROW_UDP_UPNP, ROW_UDP6_UPNP, kAll, kAll},
};

template <size_t N>
constexpr bool AscendingByService(const SERVICE_ROWS (&entries)[N])
{
    for (size_t i = 1; i < N; ++i) {
        if (entries[i - 1].Service >= entries[i].Service)
            return false;
    }
    return true;
}
static_assert(AscendingByService(kTcpServices) && AscendingByService(kUdpServices));

constexpr int kUses = 4;
constexpr int kFamilies = 4;  // TCP over IPv4, TCP over IPv6, UDP over IPv4, UDP over IPv6

constexpr int FamilyOf(bool tcp, bool ipv6) { return (tcp ? 0 : 2) + (ipv6 ? 1 : 0); }

constexpr PROTOCOL_ROW OtherRow(bool tcp, bool ipv6)
{
    if (tcp)
        return ipv6 ? ROW_TCP6_OTHER : ROW_TCP_OTHER;
    return ipv6 ? ROW_UDP6_OTHER : ROW_UDP_OTHER;
}

// Every (caller, family, service) answered ahead, so that a frame costs one read.
using RowsByService = std::array<int16_t, PORT_SERVICE_COUNT>;
using ServiceRowIndex = std::array<std::array<RowsByService, kFamilies>, kUses>;

template <size_t N>
constexpr void Fill(ServiceRowIndex& index, const SERVICE_ROWS (&entries)[N], bool tcp)
{
    for (int use = 0; use < kUses; ++use) {
        for (const bool ipv6 : {false, true}) {
            RowsByService& rows = index[use][FamilyOf(tcp, ipv6)];
            for (int16_t& row : rows)
                row = static_cast<int16_t>(OtherRow(tcp, ipv6));
            for (const SERVICE_ROWS& entry : entries) {
                const PROTOCOL_ROW row = entry.RowFor(static_cast<ServiceRowUse>(use), ipv6);
                if (row != NO_PROTOCOL_ROW)
                    rows[entry.Service] = static_cast<int16_t>(row);
            }
        }
    }
}

constexpr ServiceRowIndex BuildIndex()
{
    ServiceRowIndex index{};
    Fill(index, kTcpServices, true);
    Fill(index, kUdpServices, false);
    return index;
}

constexpr ServiceRowIndex kIndex = BuildIndex();

}  // namespace

std::span<const SERVICE_ROWS> GetServiceRowTable(int ipProtocol)
{
    if (ipProtocol == IP_PROTOCOL_TCP)
        return kTcpServices;
    if (ipProtocol == IP_PROTOCOL_UDP)
        return kUdpServices;
    return {};
}

PROTOCOL_ROW GetServiceRow(ServiceRowUse use, int ipProtocol, bool ipv6, int service)
{
    if (!IsTcpOrUdpProtocol(ipProtocol))
        return NO_PROTOCOL_ROW;
    const bool tcp = ipProtocol == IP_PROTOCOL_TCP;
    if (service < 0 || service >= PORT_SERVICE_COUNT)
        return OtherRow(tcp, ipv6);
    return static_cast<PROTOCOL_ROW>(kIndex[static_cast<unsigned>(use)][FamilyOf(tcp, ipv6)][service]);
}

PROTOCOL_ROW GetOtherServiceRow(int ipProtocol, bool ipv6)
{
    return IsTcpOrUdpProtocol(ipProtocol) ? OtherRow(ipProtocol == IP_PROTOCOL_TCP, ipv6) : NO_PROTOCOL_ROW;
}
