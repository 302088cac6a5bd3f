#include "PortService.h"

namespace {
const char* const kServiceNames[PORT_SERVICE_COUNT] = {
    "AOL AIM", "AppleTalk", "Battle.net", "BGP", "BOOTPS", "BOOTPC", "Carbon Copy", "DNS", "Doom",
    "eDonkey P2P", "eMule P2P", "Exchange Routing <MS>", "FTP", "FTP-DATA", "Gopher", "Gnutella <svc>",
    "Gnutella <rtr>", "H.323/Q.931", "HTTP", "HTTPS", "ICQ", "IMAP3", "IMAP4", "Internet Phone", "IPX",
    "IRC", "Kerberos", "LapLink Pro", "LDAP", "Lotus Notes", "PRINTER", "Media Server <MS>",
    "MSN Messenger", "Multicast DNS", "NetBIOS Name", "NetBIOS Datagram", "NetBIOS Session",
    "NetMeeting <MS>", "NFS", "NNTP", "NTP", "PC Anywhere", "Cisco PIX", "POP3", "PPTP", "Quake 2",
    "Quake III", "RealAudio", "REXEC", "RIP", "RIPng", "UUCP/RLOGIN", "RTELNET", "RTP", "RTSP", "SAP R3",
    "Simple Network Paging", "SIP", "SSDP", "SMB <MS>", "SMTP", "SNA Server <MS>", "SNMP", "SNMP Trap",
    "SNPP", "SOCKS", "SQL Monitor <MS>", "SQL Server <MS>", "SQL*Net", "SQL*Net v1", "SQL*Net v2", "SSH",
    "SYSLOG", "T.120", "Telnet", "TFTP", "UPnP", "VDOLive", "XML Services <1>", "XML Services <2>",
    "XML Services <3>", "XML Services <4>", "Yahoo Chat"};
}  // namespace

const char* GetPortServiceName(int service)
{
    return service >= 0 && service < PORT_SERVICE_COUNT ? kServiceNames[service] : nullptr;
}
