#include "ProtocolTables.h"

#include <iterator>

namespace {

constexpr PROTOCOL_TABLE_ENTRY kProtocols[] = {
    {"802.1 Spanning Tree", 0, 1}, // 0
    {"AppleTalk", 0, 1}, // 1
    {"AppleTalk ARP", 0, 1}, // 2
    {"ARP", 0, 1}, // 3
    {"Cisco Discovery (CDP)", 0, 1}, // 4
    {"Cisco Group Management (CGMP)", 0, 1}, // 5
    {"DECNet", 0, 0}, // 6
    {"MOPS Download", 1, 1}, // 7
    {"MOPS Remote Control", 1, 1}, // 8
    {"Phase IV", 1, 1}, // 9
    {"LAT", 1, 1}, // 10
    {"Diagnostic", 1, 1}, // 11
    {"Customer Protocol", 1, 1}, // 12
    {"Local Area VAX Cluster", 1, 1}, // 13
    {"IPv4", 0, 0}, // 14
    {"EGP", 1, 1}, // 15
    {"GGP", 1, 1}, // 16
    {"GRE", 1, 1}, // 17
    {"ICMP", 1, 0}, // 18
    {"Echo Response", 2, 1}, // 19
    {"Destination Unreachable", 2, 1}, // 20
    {"Source Quench", 2, 1}, // 21
    {"Redirect", 2, 1}, // 22
    {"Alternate Host Address", 2, 1}, // 23
    {"Echo Request", 2, 1}, // 24
    {"Router Advertisement", 2, 1}, // 25
    {"Router Selection", 2, 1}, // 26
    {"Time Exceeded", 2, 1}, // 27
    {"Parameter Problem", 2, 1}, // 28
    {"Timestamp Request", 2, 1}, // 29
    {"Timestamp Reply", 2, 1}, // 30
    {"Information Request", 2, 1}, // 31
    {"Information Reply", 2, 1}, // 32
    {"Address Mask Request", 2, 1}, // 33
    {"Address Mask Reply", 2, 1}, // 34
    {"Traceroute", 2, 1}, // 35
    {"Datagram Conversion Error", 2, 1}, // 36
    {"Mobile Host Redirect", 2, 1}, // 37
    {"IPV6 Where-Are-You", 2, 1}, // 38
    {"IPV6 I-Am-Here", 2, 1}, // 39
    {"Mobile Registration Request", 2, 1}, // 40
    {"Mobile Registration Reply", 2, 1}, // 41
    {"Domain Name Request", 2, 1}, // 42
    {"Domain Name Reply", 2, 1}, // 43
    {"SKIP", 2, 1}, // 44
    {"Photuris", 2, 1}, // 45
    {"Other ICMP types", 2, 1}, // 46
    {"IGMP/DVMRP", 1, 1}, // 47
    {"IGP", 1, 1}, // 48
    {"IGRP", 1, 1}, // 49
    {"OSPF", 1, 1}, // 50
    {"PIM", 1, 1}, // 51
    {"TCP", 1, 0}, // 52
    {"AppleTalk", 2, 1}, // 53
    {"BGP", 2, 1}, // 54
    {"Carbon Copy", 2, 1}, // 55
    {"FTP", 2, 1}, // 56
    {"FTP <data>", 2, 1}, // 57
    {"Gopher", 2, 1}, // 58
    {"H.323", 2, 1}, // 59
    {"HTTP", 2, 1}, // 60
    {"HTTPS", 2, 1}, // 61
    {"IMAP3", 2, 1}, // 62
    {"IMAP4", 2, 1}, // 63
    {"IPX", 2, 1}, // 64
    {"IRC", 2, 1}, // 65
    {"Kerberos", 2, 1}, // 66
    {"LDAP", 2, 1}, // 67
    {"Lotus Notes", 2, 1}, // 68
    {"Media Server <MS>", 2, 1}, // 69
    {"NetBIOS", 2, 0}, // 70
    {"NetBIOS Name", 3, 1}, // 71
    {"NetBIOS Datagram", 3, 1}, // 72
    {"NetBIOS Session", 3, 1}, // 73
    {"NetMeeting <MS>", 2, 1}, // 74
    {"NNTP", 2, 1}, // 75
    {"NFS", 2, 1}, // 76
    {"PC Anywhere", 2, 1}, // 77
    {"POP", 2, 1}, // 78
    {"Real Audio", 2, 1}, // 79
    {"REXEC", 2, 1}, // 80
    {"RLOGIN", 2, 1}, // 81
    {"RTELNET", 2, 1}, // 82
    {"RTSP", 2, 1}, // 83
    {"SMTP", 2, 1}, // 84
    {"SNA Server <MS>", 2, 1}, // 85
    {"SOCKS", 2, 1}, // 86
    {"SQL Server <MS>", 2, 1}, // 87
    {"SQL*Net", 2, 1}, // 88
    {"SQL*Net v1", 2, 1}, // 89
    {"SQL*Net v2", 2, 1}, // 90
    {"T.120", 2, 1}, // 91
    {"Telnet", 2, 1}, // 92
    {"VDOLive", 2, 1}, // 93
    {"Other TCP protocols", 2, 1}, // 94
    {"UDP", 1, 0}, // 95
    {"BOOTP", 2, 1}, // 96
    {"DHCP", 2, 1}, // 97
    {"DNS", 2, 1}, // 98
    {"Multicast DNS", 2, 1}, // 99
    {"NetBIOS", 2, 0}, // 100
    {"NetBIOS Name", 3, 1}, // 101
    {"NetBIOS Datagram", 3, 1}, // 102
    {"NetBIOS Session", 3, 1}, // 103
    {"NFS", 2, 1}, // 104
    {"RIP", 2, 1}, // 105
    {"SIP", 2, 1}, // 106
    {"SNMP", 2, 1}, // 107
    {"SNMP Traps", 2, 1}, // 108
    {"SYSLOG", 2, 1}, // 109
    {"TFTP", 2, 1}, // 110
    {"Universal Plug and Play", 2, 1}, // 111
    {"Other UDP protocols", 2, 1}, // 112
    {"Other IPv4 protocols", 1, 1}, // 113
    {"IPv6", 0, 0}, // 114
    {"ICMPv6", 1, 0}, // 115
    {"Destination Unreachable", 2, 1}, // 116
    {"Packet too large", 2, 1}, // 117
    {"Time Exceeded", 2, 1}, // 118
    {"Parameter Problem", 2, 1}, // 119
    {"Echo Request", 2, 1}, // 120
    {"Echo Response", 2, 1}, // 121
    {"Group Membership Query", 2, 1}, // 122
    {"Group Membership Report", 2, 1}, // 123
    {"Group Membership Reduction", 2, 1}, // 124
    {"Router Selection", 2, 1}, // 125
    {"Router Advertisement", 2, 1}, // 126
    {"Neighbor Solicitation", 2, 1}, // 127
    {"Neighbor Advertisement", 2, 1}, // 128
    {"Redirect", 2, 1}, // 129
    {"Inverse Neighbor Discovery Solicitation", 2, 1}, // 130
    {"Inverse Neighbor Discovery Advertisement", 2, 1}, // 131
    {"Version 2 Multicast Listener Report", 2, 1}, // 132
    {"Home Agent Address Discovery Request", 2, 1}, // 133
    {"Home Agent Address Discovery Reply", 2, 1}, // 134
    {"Mobile Prefix Solicitation", 2, 1}, // 135
    {"Mobile Prefix Advertisement", 2, 1}, // 136
    {"Certification Path Solicitation", 2, 1}, // 137
    {"Certification Path Advertisement", 2, 1}, // 138
    {"Multicast Router Advertisement", 2, 1}, // 139
    {"Multicast Router Solicitation", 2, 1}, // 140
    {"Multicast Router Termination", 2, 1}, // 141
    {"Other ICMPv6 types", 2, 1}, // 142
    {"TCP", 1, 0}, // 143
    {"FTP", 2, 1}, // 144
    {"FTP <data>", 2, 1}, // 145
    {"H.323", 2, 1}, // 146
    {"HTTP", 2, 1}, // 147
    {"HTTPS", 2, 1}, // 148
    {"IMAP4", 2, 1}, // 149
    {"IPX", 2, 1}, // 150
    {"IRC", 2, 1}, // 151
    {"Kerberos", 2, 1}, // 152
    {"LDAP", 2, 1}, // 153
    {"Media Server <MS>", 2, 1}, // 154
    {"NetBIOS", 2, 0}, // 155
    {"NetBIOS Name", 3, 1}, // 156
    {"NetBIOS Datagram", 3, 1}, // 157
    {"NetBIOS Session", 3, 1}, // 158
    {"NNTP", 2, 1}, // 159
    {"NFS", 2, 1}, // 160
    {"POP", 2, 1}, // 161
    {"REXEC", 2, 1}, // 162
    {"RLOGIN", 2, 1}, // 163
    {"RTELNET", 2, 1}, // 164
    {"RTSP", 2, 1}, // 165
    {"SIP", 2, 1}, // 166
    {"SMTP", 2, 1}, // 167
    {"SOCKS", 2, 1}, // 168
    {"SQL Server <MS>", 2, 1}, // 169
    {"T.120", 2, 1}, // 170
    {"Telnet", 2, 1}, // 171
    {"Other TCP protocols", 2, 1}, // 172
    {"UDP", 1, 0}, // 173
    {"BOOTP", 2, 1}, // 174
    {"DHCP", 2, 1}, // 175
    {"DNS", 2, 1}, // 176
    {"Multicast DNS", 2, 1}, // 177
    {"NetBIOS", 2, 0}, // 178
    {"NetBIOS Name", 3, 1}, // 179
    {"NetBIOS Datagram", 3, 1}, // 180
    {"NetBIOS Session", 3, 1}, // 181
    {"NFS", 2, 1}, // 182
    {"RIPng", 2, 1}, // 183
    {"SIP", 2, 1}, // 184
    {"SNMP", 2, 1}, // 185
    {"SNMP Traps", 2, 1}, // 186
    {"SYSLOG", 2, 1}, // 187
    {"TFTP", 2, 1}, // 188
    {"Universal Plug and Play", 2, 1}, // 189
    {"Other UDP protocols", 2, 1}, // 190
    {"Other IPv6 protocols", 1, 1}, // 191
    {"IPX", 0, 0}, // 192
    {"DIAGNOSTIC", 1, 1}, // 193
    {"IPXWan", 1, 1}, // 194
    {"NCP", 1, 0}, // 195
    {"Connection Request", 2, 1}, // 196
    {"Request", 2, 1}, // 197
    {"Reply", 2, 1}, // 198
    {"Destroy Connection", 2, 1}, // 199
    {"Burst", 2, 1}, // 200
    {"Server Delay", 2, 1}, // 201
    {"NDS", 1, 1}, // 202
    {"NetBIOS", 1, 1}, // 203
    {"NLSP", 1, 0}, // 204
    {"LAN Hello", 2, 1}, // 205
    {"WAN Hello", 2, 1}, // 206
    {"LSP", 2, 1}, // 207
    {"CSNP", 2, 1}, // 208
    {"PSNP", 2, 1}, // 209
    {"NMPI", 1, 1}, // 210
    {"Ping", 1, 1}, // 211
    {"RIP", 1, 1}, // 212
    {"SAP", 1, 1}, // 213
    {"SERIALIZATION", 1, 1}, // 214
    {"SNMP", 1, 1}, // 215
    {"SNMP Traps", 1, 1}, // 216
    {"SPX", 1, 1}, // 217
    {"Other IPX protocols", 1, 1}, // 218
    {"Link Layer Control (LLC)", 0, 1}, // 219
    {"NetBIOS", 0, 1}, // 220
    {"PPPoE", 0, 0}, // 221
    {"Discovery", 1, 1}, // 222
    {"Session", 1, 1}, // 223
    {"RARP", 0, 1}, // 224
    {"XNS", 0, 0}, // 225
    {"Echo", 1, 1}, // 226
    {"Error", 1, 1}, // 227
    {"Packet Exchange", 1, 1}, // 228
    {"Routing Information", 1, 1}, // 229
    {"Sequenced Packet", 1, 1}, // 230
    {"Other Ethernet Protocols", 0, 1}, // 231
};
static_assert(std::size(kProtocols) == PROTOCOL_COUNT);

// Searched from the first row on. Three rows (0x54AB, 0x817D, 0x880B) stand out of ascending order,
// so the table is scanned rather than bisected.
constexpr ETHER_TYPE_ENTRY kEtherTypes[] = {
    {0x0104, "Port Aggregation Protocol"},
    {0x010B, "Spanning Tree PVSTP+"},
    {0x010C, "VLAN Bridge"},
    {0x0111, "Unidirectional Link Detection"},
    {0x0600, "Xerox NS IDP"},
    {0x0601, "XNS Address Translation"},
    {0x07D3, "VTP"},
    {0x0800, "IP"},
    {0x0801, "X.75 Internet"},
    {0x0802, "NBS Internet"},
    {0x0803, "ECMA Internet"},
    {0x0804, "CHAOSnet"},
    {0x0805, "X.25 Level 3"},
    {0x0806, "ARP"},
    {0x0807, "XNS Compatibility"},
    {0x081C, "Symbolics Private"},
    {0x0888, "Xyplex"},
    {0x0889, "Xyplex"},
    {0x088A, "Xyplex"},
    {0x0900, "Ungermann-Bass"},
    {0x0A00, "Xerox PUP"},
    {0x0A01, "Xerox PUP Address Translation"},
    {0x0BAD, "Banyan Systems"},
    {0x0BAF, "Banyon VINES Echo"},
    {0x1000, "Berkeley negotiation"},
    {0x1001, "Berkeley (IP encap)"},
    {0x1002, "Berkeley (IP encap)"},
    {0x1003, "Berkeley (IP encap)"},
    {0x1004, "Berkeley (IP encap)"},
    {0x1005, "Berkeley (IP encap)"},
    {0x1006, "Berkeley (IP encap)"},
    {0x1007, "Berkeley (IP encap)"},
    {0x1008, "Berkeley (IP encap)"},
    {0x1009, "Berkeley (IP encap)"},
    {0x100A, "Berkeley (IP encap)"},
    {0x100B, "Berkeley (IP encap)"},
    {0x100C, "Berkeley (IP encap)"},
    {0x100D, "Berkeley (IP encap)"},
    {0x100E, "Berkeley (IP encap)"},
    {0x100F, "Berkeley (IP encap)"},
    {0x1234, "DCA - Multicast"},
    {0x1600, "VALID system protocol"},
    {0x1989, "Artificial Horizons dogfight simulator"},
    {0x1995, "Datapoint RCL"},
    {0x2000, "CDP"},
    {0x2001, "CGMP"},
    {0x2003, "VLAN Trunking"},
    {0x2004, "Dynamic Trunking"},
    {0x200A, "STP Uplink Fast"},
    {0x3C00, "3Com NBP"},
    {0x3C01, "3Com NBP"},
    {0x3C02, "3Com NBP"},
    {0x3C03, "3Com NBP"},
    {0x3C04, "3Com NBP"},
    {0x3C05, "3Com NBP"},
    {0x3C06, "3Com NBP"},
    {0x3C07, "3Com NBP"},
    {0x3C08, "3Com NBP"},
    {0x3C09, "3Com NBP"},
    {0x3C0A, "3Com NBP"},
    {0x3C0B, "3Com NBP"},
    {0x3C0C, "3Com NBP"},
    {0x3C0D, "3Com NBP"},
    {0x4242, "PCS Basic Block Protocol"},
    {0x424C, "Little Big LAN diagnostic"},
    {0x4321, "THD - Diddle"},
    {0x4C42, "Little Big LAN"},
    {0x5208, "BBN Simnet Private"},
    {0x6000, "DEC"},
    {0x6001, "DEC (MOP) Download"},
    {0x6002, "DEC (MOP) Remote Console"},
    {0x6003, "DECNET Phase IV"},
    {0x6004, "DEC LAT"},
    {0x6005, "DEC Diagnostic"},
    {0x6006, "DEC Customer"},
    {0x6007, "DEC Local Area VAX Cluster"},
    {0x6008, "DEC AMBER"},
    {0x6009, "DEC MUMPS"},
    {0x6010, "3Com Corporation"},
    {0x6011, "3Com Corporation"},
    {0x6012, "3Com Corporation"},
    {0x6013, "3Com Corporation"},
    {0x6014, "3Com Corporation"},
    {0x6050, "Spacelabs Monitor"},
    {0x7000, "Ungermann-Bass"},
    {0x7001, "Ungermann-Bass"},
    {0x7002, "Ungermann-Bass"},
    {0x7003, "Ungermann-Bass"},
    {0x7005, "Ungermann-Bass"},
    {0x7007, "OS/9 Microware"},
    {0x7009, "OS/9 Net?"},
    {0x54AB, "LRT/Sintrom"},
    {0x7030, "Racal-Interlan"},
    {0x7031, "Prime NTS"},
    {0x7034, "Cabletron"},
    {0x8003, "Cronus VLN"},
    {0x8004, "Cronus Direct"},
    {0x8005, "HP Probe protocol"},
    {0x8006, "Nestar"},
    {0x8008, "A.T.&T./Stanford Univ"},
    {0x8010, "Excelan"},
    {0x8013, "Silicon Graphics"},
    {0x8014, "Silicon Graphics"},
    {0x8015, "Silicon Graphics"},
    {0x8016, "Silicon Graphics"},
    {0x8019, "Apollo DOMAIN"},
    {0x8021, "PPP IP Control Protocol"},
    {0x802E, "Tymshare"},
    {0x802F, "Tigan"},
    {0x8035, "RARP"},
    {0x8036, "Aeonic Systems"},
    {0x8037, "IPX (Novell Netware)"},
    {0x8038, "DEC LanBridge Management"},
    {0x8039, "DEC DSM/DDP"},
    {0x803A, "DEC Argonaut Console"},
    {0x803B, "DEC VAXELN"},
    {0x803C, "DEC DNS Naming Service"},
    {0x803D, "DEC Ethernet CSMA/CD Encryption"},
    {0x803E, "DEC Distributed Time Service"},
    {0x803F, "DEC LAN Traffic Monitor"},
    {0x8040, "DEC PATHWORKS NETBIOS Emulation"},
    {0x8041, "DEC Local Area System Transport"},
    {0x8042, "DEC unassigned"},
    {0x8044, "Planning Research Corp."},
    {0x8046, "AT&T"},
    {0x8047, "AT&T"},
    {0x8048, "DEC Availability Manager"},
    {0x8049, "ExperData"},
    {0x805B, "VMTP"},
    {0x805C, "Stanford V Kernel"},
    {0x805D, "Evans & Sutherland"},
    {0x8060, "Little Machines"},
    {0x8062, "Counterpoint Computers"},
    {0x8065, "Univ of MA at Amherst"},
    {0x8066, "Univ of MA at Amherst"},
    {0x8067, "Veeco Integrated Automation"},
    {0x8068, "General Dynamics"},
    {0x8069, "AT&T"},
    {0x806A, "Autophon"},
    {0x806C, "ComDesign"},
    {0x806D, "Compugraphic Corporation"},
    {0x806E, "Landmark Graphics"},
    {0x806F, "Landmark Graphics"},
    {0x8070, "Landmark Graphics"},
    {0x8071, "Landmark Graphics"},
    {0x8072, "Landmark Graphics"},
    {0x8073, "Landmark Graphics"},
    {0x8074, "Landmark Graphics"},
    {0x8075, "Landmark Graphics"},
    {0x8076, "Landmark Graphics"},
    {0x8077, "Landmark Graphics"},
    {0x807A, "Matra"},
    {0x807B, "Dansk Data Elektronik"},
    {0x807C, "Merit Internodal"},
    {0x807D, "Vitalink Communications"},
    {0x807E, "Vitalink Communications"},
    {0x807F, "Vitalink Communications"},
    {0x8080, "Vitalink TransLAN III"},
    {0x8081, "Counterpoint Computers"},
    {0x8082, "Counterpoint Computers"},
    {0x8083, "Counterpoint Computers"},
    {0x8088, "Xyplex"},
    {0x809B, "AppleTalk over Ethernet"},
    {0x809C, "Datability"},
    {0x809D, "Datability"},
    {0x809E, "Datability"},
    {0x809F, "Spider Systems"},
    {0x80A3, "Nixdorf Computers"},
    {0x80A4, "Siemens Gammasonics"},
    {0x80A5, "Siemens Gammasonics"},
    {0x80A6, "Siemens Gammasonics"},
    {0x80A7, "Siemens Gammasonics"},
    {0x80A8, "Siemens Gammasonics"},
    {0x80A9, "Siemens Gammasonics"},
    {0x80AA, "Siemens Gammasonics"},
    {0x80AB, "Siemens Gammasonics"},
    {0x80AC, "Siemens Gammasonics"},
    {0x80AD, "Siemens Gammasonics"},
    {0x80AE, "Siemens Gammasonics"},
    {0x80AF, "Siemens Gammasonics"},
    {0x80B0, "Siemens Gammasonics"},
    {0x80B1, "Siemens Gammasonics"},
    {0x80B2, "Siemens Gammasonics"},
    {0x80B3, "Siemens Gammasonics"},
    {0x80C0, "DCA Data Exchange Cluster"},
    {0x80C1, "DCA Data Exchange Cluster"},
    {0x80C2, "DCA Data Exchange Cluster"},
    {0x80C3, "DCA Data Exchange Cluster"},
    {0x80C6, "Pacer Software"},
    {0x80C7, "Applitek Corporation"},
    {0x80C8, "Intergraph Corporation"},
    {0x80C9, "Intergraph Corporation"},
    {0x80CA, "Intergraph Corporation"},
    {0x80CB, "Intergraph Corporation"},
    {0x80CC, "Intergraph Corporation"},
    {0x80CD, "Harris Corporation"},
    {0x80CE, "Harris Corporation"},
    {0x80CF, "Taylor Instrument"},
    {0x80D0, "Taylor Instrument"},
    {0x80D1, "Taylor Instrument"},
    {0x80D2, "Taylor Instrument"},
    {0x80D3, "Rosemount Corporation"},
    {0x80D4, "Rosemount Corporation"},
    {0x80D5, "IBM SNA Services"},
    {0x80DD, "Varian Associates"},
    {0x80DE, "TRFS"},
    {0x80DF, "TRFS"},
    {0x80E0, "Allen-Bradley"},
    {0x80E1, "Allen-Bradley"},
    {0x80E2, "Allen-Bradley"},
    {0x80E3, "Allen-Bradley"},
    {0x80E4, "Datability"},
    {0x80E5, "Datability"},
    {0x80E6, "Datability"},
    {0x80E7, "Datability"},
    {0x80E8, "Datability"},
    {0x80E9, "Datability"},
    {0x80EA, "Datability"},
    {0x80EB, "Datability"},
    {0x80EC, "Datability"},
    {0x80ED, "Datability"},
    {0x80EE, "Datability"},
    {0x80EF, "Datability"},
    {0x80F0, "Datability"},
    {0x80F2, "Retix"},
    {0x80F3, "AARP"},
    {0x80F4, "Kinetics"},
    {0x80F5, "Kinetics"},
    {0x80F7, "Apollo Computer"},
    {0x80FF, "Wellfleet Communications"},
    {0x8100, "IEEE 802.1Q/802.1P"},
    {0x8101, "Wellfleet Communications"},
    {0x8102, "Wellfleet BOFL"},
    {0x8103, "Wellfleet Communications"},
    {0x8107, "Symbolics Private"},
    {0x8108, "Symbolics Private"},
    {0x8109, "Symbolics Private"},
    {0x812B, "Talaris"},
    {0x8130, "Waterloo Microsystems"},
    {0x8131, "VG Laboratory Systems"},
    {0x8137, "Novell NetWare IPX"},
    {0x8138, "Novell"},
    {0x8139, "KTI"},
    {0x813A, "KTI"},
    {0x813B, "KTI"},
    {0x813C, "KTI"},
    {0x813D, "KTI"},
    {0x813F, "M/MUMPS Data Sharing"},
    {0x8145, "Vrije Universiteit"},
    {0x8146, "Vrije Universiteit"},
    {0x8147, "Vrije Universiteit"},
    {0x814C, "SNMP over Ethernet"},
    {0x814F, "Technically Elite Concepts"},
    {0x8191, "PowerLAN NetBIOS/NetBEUI"},
    {0x817D, "XTP"},
    {0x81D6, "Artisoft Lantastic"},
    {0x81D7, "Artisoft Lantastic"},
    {0x8203, "QNX Software Systems"},
    {0x8204, "QNX QNet"},
    {0x8205, "QNX Software Systems"},
    {0x8390, "Accton Technologies"},
    {0x852B, "Talaris multicast"},
    {0x8582, "Kalpana"},
    {0x86DD, "IPv6"},
    {0x872D, "Cisco Wireless"},
    {0x8739, "Control Technology"},
    {0x873A, "Control Technology"},
    {0x873B, "Control Technology"},
    {0x873C, "Control Technology"},
    {0x8808, "MAC Control"},
    {0x8819, "CobraNet"},
    {0x8820, "Hitachi Cable"},
    {0x880B, "PPP"},
    {0x8847, "MPLS Unicast"},
    {0x8848, "MPLS Multicast"},
    {0x8856, "Axis Comm AB"},
    {0x8863, "PPPoE Discovery"},
    {0x8864, "PPPoE Session"},
    {0x886F, "MS Network Load Balancing"},
    {0x8870, "Jumbo Frames"},
    {0x887B, "HomePlug 1.0 MME"},
    {0x8888, "HP LanProbe test?"},
    {0x888E, "IEEE 802.1X"},
    {0x889A, "SCSI over Ethernet"},
    {0x88A2, "ATA over Ethernet"},
    {0x88A4, "EtherCAT Protocol"},
    {0x88A8, "IEEE 802.1QinQ"},
    {0x88AB, "Ethernet Powerlink"},
    {0x88CC, "LLDP"},
    {0x88E1, "HomePlug AV MME"},
    {0x88E3, "Media Redundancy Protocol"},
    {0x88E5, "IEEE 802.1AE"},
    {0x88F7, "Precision Time Protocol"},
    {0x8906, "Fibre Channel over Ethernet"},
    {0x9000, "Configuration Test Protocol"},
    {0x9001, "3Com XNS Systems Management"},
    {0x9002, "3Com TCP/IP Systems Management"},
    {0x9003, "3Com Loopback Detection"},
    {0x9100, "IEEE 802.1AD"},
    {0xC021, "PPP Link Control Protocol"},
    {0xC223, "PPP CHAP"},
    {0xCAFE, "Veritas Low Latency Transport"},
    {0xFAF5, "Sonix Arpeggio"},
    {0xFF00, "BBN VITAL-LanBridge"},
};
static_assert(std::size(kEtherTypes) == ETHER_TYPE_COUNT);

constexpr IP_PROTOCOL_ENTRY kIPProtocols[] = {
    {0, nullptr},
    {1, "ICMP"},
    {2, "IGMP"},
    {3, "GGP"},
    {4, "IP"},
    {5, "ST"},
    {6, "TCP"},
    {7, "UCL"},
    {8, "EGP"},
    {9, "IGP"},
    {10, "BBN-RCC-MON"},
    {11, "NVP-II"},
    {12, "PUP"},
    {13, "ARGUS"},
    {14, "EMCON"},
    {15, "XNET"},
    {16, "CHAOS"},
    {17, "UDP"},
    {18, "MUX"},
    {19, "DCN-MEAS"},
    {20, "HMP"},
    {21, "PRM"},
    {22, "XNS-IDP"},
    {23, "TRUNK-1"},
    {24, "TRUNK-2"},
    {25, "LEAF-1"},
    {26, "LEAF-2"},
    {27, "RDP"},
    {28, "IRTP"},
    {29, "ISO-TP4"},
    {30, "NETBLT"},
    {31, "MFE-NSP"},
    {32, "MERIT-INP"},
    {33, "SEP"},
    {34, "3PC"},
    {35, "IDPR"},
    {36, "XTP"},
    {37, "DDP"},
    {38, "IDPR-CMTP"},
    {39, "TP++"},
    {40, "IL"},
    {41, "SIP"},
    {42, "SDRP"},
    {43, "SIP-SR"},
    {44, "SIP-FRAG"},
    {45, "IDRP"},
    {46, "RSVP"},
    {47, "GRE"},
    {48, "MHRP"},
    {49, "BNA"},
    {50, "SIPP-ESP"},
    {51, "SIPP-AH"},
    {52, "I-NLSP"},
    {53, "SWIPE"},
    {54, nullptr},
    {55, nullptr},
    {56, nullptr},
    {57, nullptr},
    {58, "ICMPv6"},
    {59, nullptr},
    {60, nullptr},
    {61, nullptr},
    {62, "CFTP"},
    {63, nullptr},
    {64, "SAT-EXPAK"},
    {65, "KRYPTOLAN"},
    {66, "RVD"},
    {67, "IPPC"},
    {68, nullptr},
    {69, "SAT-MON"},
    {70, "VISA"},
    {71, "IPCV"},
    {72, "CPNX"},
    {73, "CPHB"},
    {74, "WSN"},
    {75, "PVP"},
    {76, "BR-SAT-MON"},
    {77, "SUN-ND"},
    {78, "WB-MON"},
    {79, "WB-EXPAK"},
    {80, "ISO-IP"},
    {81, "VMTP"},
    {82, "SECURE-VMTP"},
    {83, "VINES"},
    {84, "TTP"},
    {85, "NSFNET-IGP"},
    {86, "DGP"},
    {87, "TCF"},
    {88, "IGRP"},
    {89, "OSPF"},
    {90, "Sprite-RPC"},
    {91, "LARP"},
    {92, "MTP"},
    {93, "AX.25"},
    {94, "IPIP"},
    {95, "MICP"},
    {96, "AES-SP3-D"},
    {97, "ETHERIP"},
    {98, "ENCAP"},
    {99, "ENCAP"},
    {100, "GMTP"},
    {101, nullptr},
    {102, nullptr},
    {103, "PIM"},
};
static_assert(std::size(kIPProtocols) == IP_PROTOCOL_COUNT);

constexpr bool RowsAreProtocolNumbers()
{
    for (uint32_t i = 0; i < std::size(kIPProtocols); ++i)
        if (kIPProtocols[i].number != i)
            return false;
    return true;
}
static_assert(RowsAreProtocolNumbers());

// The sockets 0x9001 and 0x9086 stand twice; the first row wins.
constexpr IPX_SOCKET_ENTRY kIPXSockets[] = {
    {"MS Client/MS NDS", 0x0000},
    {"NCP", 0x0451},
    {"SAP", 0x0452},
    {"RIP", 0x0453},
    {"NetBIOS", 0x0455},
    {"Diagnostics", 0x0456},
    {"Serialization", 0x0457},
    {"SMB Server", 0x0550},
    {"SMB Name", 0x0551},
    {"SMB Redirector", 0x0552},
    {"SMB Mailslot", 0x0553},
    {"SMB Messenger", 0x0554},
    {"Mortal Kombat", 0x4545},
    {"Descent", 0x5100},
    {"MacAfee Associates", 0x8023},
    {"Oracle", 0x807F},
    {"Oracle", 0x8080},
    {"Oracle", 0x8081},
    {"Oracle", 0x8082},
    {"Oracle", 0x8083},
    {"Oracle", 0x8084},
    {"Oracle", 0x8085},
    {"Oracle", 0x8086},
    {"Oracle", 0x8087},
    {"Oracle", 0x8088},
    {"American Power Conversion", 0x80D8},
    {"Legato Systems", 0x82D8},
    {"Legato Systems", 0x82D9},
    {"Legato Systems", 0x82DA},
    {"Legato Systems", 0x82DB},
    {"Legato Systems", 0x82DC},
    {"Legato Systems", 0x82DD},
    {"Symantec Corporation", 0x8378},
    {"Symantec Corporation", 0x8379},
    {"American Power Conversion", 0x838B},
    {"American Power Conversion", 0x838F},
    {"Sybase, Inc.", 0x83DA},
    {"Sybase, Inc.", 0x83DB},
    {"Sybase, Inc.", 0x83DC},
    {"Sybase, Inc.", 0x83DD},
    {"Sybase, Inc.", 0x83DE},
    {"Sybase, Inc.", 0x83DF},
    {"Sybase, Inc.", 0x83E0},
    {"Sybase, Inc.", 0x83E1},
    {"Microsoft SQL Server", 0x843E},
    {"Symantec Corporation", 0x84BD},
    {"Symantec Corporation", 0x84BE},
    {"Attachmate Corporation", 0x84E6},
    {"Computer Associates Unicenter", 0x85D7},
    {"Computer Associates Unicenter", 0x85D8},
    {"Computer Associates Unicenter", 0x85D9},
    {"Computer Associates Unicenter", 0x85DA},
    {"Computer Associates Unicenter", 0x85DB},
    {"Computer Associates Unicenter", 0x85DC},
    {"Symantec Corporation", 0x85E9},
    {"Microsoft End Point Mapper", 0x86AD},
    {"Microsoft End Point Mapper", 0x86AE},
    {"Microsoft End Point Mapper", 0x86AF},
    {"Doom II", 0x869B},
    {"MacAfee Associates", 0x879B},
    {"MacAfee Associates", 0x879C},
    {"MacAfee Associates", 0x879D},
    {"Command and Conquer", 0x8813},
    {"NLSP", 0x9001},
    {"NLSP", 0x9001},
    {"IPXWan", 0x9004},
    {"SNMP", 0x900F},
    {"SNMP Trap", 0x9010},
    {"Ping", 0x9086},
    {"Mobile IPX", 0x9086},
};
static_assert(std::size(kIPXSockets) == IPX_SOCKET_COUNT);

constexpr const char* kUnknown = "unknown";

}  // namespace

const PROTOCOL_TABLE_ENTRY* GetProtocolEntry(int index)
{
    if (index < 0 || index >= PROTOCOL_COUNT)
        return nullptr;
    return &kProtocols[index];
}

const char* GetProtocolName(int index)
{
    const PROTOCOL_TABLE_ENTRY* entry = GetProtocolEntry(index);
    return entry != nullptr ? entry->name : kUnknown;
}

int GetProtocolCount()
{
    return PROTOCOL_COUNT;
}

const char* FindEtherTypeName(UINT type)
{
    for (const ETHER_TYPE_ENTRY& row : kEtherTypes)
        if (row.value == type)
            return row.name;
    return nullptr;
}

const char* GetEtherTypeName(int type)
{
    const char* name = FindEtherTypeName(static_cast<UINT>(type));
    return name != nullptr ? name : kUnknown;
}

const char* GetSnapTypeName(int type)
{
    return GetEtherTypeName(type);
}

const char* FindIPProtocolName(UINT protocol)
{
    const UINT number = protocol & 0xFFFF;
    return number < IP_PROTOCOL_COUNT ? kIPProtocols[number].name : nullptr;
}

const char* GetIPProtocolName(UINT protocol)
{
    const char* name = FindIPProtocolName(protocol);
    return name != nullptr ? name : kUnknown;
}

static const char* FindIPXSocketName(UINT socket)
{
    const UINT s = socket & 0xFFFF;
    for (const IPX_SOCKET_ENTRY& row : kIPXSockets)
        if (row.socket == s)
            return row.name;
    return nullptr;
}

BOOL HasIPXSocketName(UINT socket)
{
    return FindIPXSocketName(socket) != nullptr ? TRUE : FALSE;
}

const char* GetIPXSocketName(UINT socket)
{
    if (const char* name = FindIPXSocketName(socket))
        return name;
    const UINT s = socket & 0xFFFF;
    if (s >= 0x4000 && s <= 0x7FFF)
        return "Dynamically Assigned";
    return kUnknown;
}

std::span<const PROTOCOL_TABLE_ENTRY> GetProtocolTable()
{
    return kProtocols;
}

std::span<const ETHER_TYPE_ENTRY> GetEtherTypeTable()
{
    return kEtherTypes;
}

std::span<const IP_PROTOCOL_ENTRY> GetIPProtocolTable()
{
    return kIPProtocols;
}

std::span<const IPX_SOCKET_ENTRY> GetIPXSocketTable()
{
    return kIPXSockets;
}
