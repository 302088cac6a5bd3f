#include <gtest/gtest.h>

#include "AppPortDefinitions.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "PortDefinitions.h"
#include "ProtocolColorRows.h"
#include "ProtocolStyles.h"
#include "support/TestNames.h"

namespace {

struct ColorCase {
    const char* Name;
    int FrameType;
    int IpProtocol;
    int SubType;
    UINT SourcePort;
    UINT DestinationPort;
    PROTOCOL_ROW Row;
};

constexpr int kNone = 0;
constexpr UINT kNoPort = 0;
constexpr UINT kUnnamedPort = 40000;  // no built-in definition names it

const ColorCase kCases[] = {
    // By the frame type alone.
    {"NetBIOS frame", ETHERTYPE_NETBEUI, kNone, kNone, kNoPort, kNoPort, ROW_NETBIOS},
    {"other LLC frame", ETHERTYPE_OTHER_LLC, kNone, kNone, kNoPort, kNoPort, ROW_LLC},
    {"ARP", ETHERTYPE_ARP, kNone, kNone, kNoPort, kNoPort, ROW_ARP},
    {"RARP", ETHERTYPE_RARP, kNone, kNone, kNoPort, kNoPort, ROW_RARP},
    {"AppleTalk", ETHERTYPE_APPLETALK, kNone, kNone, kNoPort, kNoPort, ROW_APPLETALK},
    {"AppleTalk ARP", ETHERTYPE_AARP, kNone, kNone, kNoPort, kNoPort, ROW_APPLETALK_ARP},
    {"MOP download", 0x6001, kNone, kNone, kNoPort, kNoPort, ROW_DECNET_MOP_DOWNLOAD},
    {"LAT", 0x6004, kNone, kNone, kNoPort, kNoPort, ROW_DECNET_LAT},
    {"VAX cluster", 0x6007, kNone, kNone, kNoPort, kNoPort, ROW_DECNET_LAVC},
    {"PPPoE discovery", 0x8863, kNone, kNone, kNoPort, kNoPort, ROW_PPPOE_DISCOVERY},
    {"PPPoE session", 0x8864, kNone, kNone, kNoPort, kNoPort, ROW_PPPOE_SESSION},
    {"unknown EtherType", 0x88CC, kNone, kNone, kNoPort, kNoPort, ROW_OTHER_ETHERNET},
    {"DEC type after the seven", 0x6008, kNone, kNone, kNoPort, kNoPort, ROW_OTHER_ETHERNET},

    // XNS by packet type.
    {"XNS routing", ETHERTYPE_XNS, kNone, 1, kNoPort, kNoPort, ROW_XNS_ROUTING_INFORMATION},
    {"XNS echo", ETHERTYPE_XNS, kNone, 2, kNoPort, kNoPort, ROW_XNS_ECHO},
    {"XNS sequenced", ETHERTYPE_XNS, kNone, 5, kNoPort, kNoPort, ROW_XNS_SEQUENCED_PACKET},
    {"XNS unnamed type", ETHERTYPE_XNS, kNone, 9, kNoPort, kNoPort, ROW_XNS},

    // IPv4 protocols.
    {"ICMP echo reply", ETHERTYPE_IPV4, IP_PROTOCOL_ICMP, 0, kNoPort, kNoPort, ROW_ICMP_ECHO_RESPONSE},
    {"ICMP echo request", ETHERTYPE_IPV4, IP_PROTOCOL_ICMP, 8, kNoPort, kNoPort, ROW_ICMP_ECHO_REQUEST},
    {"ICMP Photuris", ETHERTYPE_IPV4, IP_PROTOCOL_ICMP, 40, kNoPort, kNoPort, ROW_ICMP_PHOTURIS},
    {"ICMP type 1", ETHERTYPE_IPV4, IP_PROTOCOL_ICMP, 1, kNoPort, kNoPort, ROW_ICMP_OTHER},
    {"ICMP type 41", ETHERTYPE_IPV4, IP_PROTOCOL_ICMP, 41, kNoPort, kNoPort, ROW_ICMP_OTHER},
    {"IGMP", ETHERTYPE_IPV4, IP_PROTOCOL_IGMP, kNone, kNoPort, kNoPort, ROW_IPV4_IGMP},
    {"GGP", ETHERTYPE_IPV4, IP_PROTOCOL_GGP, kNone, kNoPort, kNoPort, ROW_IPV4_GGP},
    {"EGP", ETHERTYPE_IPV4, IP_PROTOCOL_EGP, kNone, kNoPort, kNoPort, ROW_IPV4_EGP},
    {"IGP", ETHERTYPE_IPV4, IP_PROTOCOL_IGP, kNone, kNoPort, kNoPort, ROW_IPV4_IGP},
    {"GRE", ETHERTYPE_IPV4, IP_PROTOCOL_GRE, kNone, kNoPort, kNoPort, ROW_IPV4_GRE},
    {"IGRP", ETHERTYPE_IPV4, IP_PROTOCOL_IGRP, kNone, kNoPort, kNoPort, ROW_IPV4_IGRP},
    {"OSPF", ETHERTYPE_IPV4, IP_PROTOCOL_OSPF, kNone, kNoPort, kNoPort, ROW_IPV4_OSPF},
    {"IP in IP takes the IPv4 group", ETHERTYPE_IPV4, 4, kNone, kNoPort, kNoPort, ROW_IPV4},
    {"PIM takes the IPv4 group", ETHERTYPE_IPV4, IP_PROTOCOL_PIM, kNone, kNoPort, kNoPort, ROW_IPV4},

    // TCP over IPv4: the first service in the fixed order.
    {"HTTP", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, kUnnamedPort, 80, ROW_TCP_HTTP},
    {"FTP data takes FTP", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 20, kUnnamedPort, ROW_TCP_FTP},
    {"Gopher", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 70, kUnnamedPort, ROW_TCP_GOPHER},
    {"BGP", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, kUnnamedPort, 179, ROW_TCP_BGP},
    {"HTTP before SMTP", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 25, 80, ROW_TCP_HTTP},
    {"NetBIOS session before IPX", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 213, 139, ROW_TCP_NETBIOS_SESSION},
    {"SQL Net v2 before v1", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 1521, 1525, ROW_TCP_SQLNET_V2},
    {"SQL Net v1", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 1521, kUnnamedPort, ROW_TCP_SQLNET_V1},
    {"T120", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, 1503, kUnnamedPort, ROW_TCP_T120},
    {"unnamed TCP ports", ETHERTYPE_IPV4, IP_PROTOCOL_TCP, kNone, kUnnamedPort, kUnnamedPort + 1, ROW_TCP_OTHER},

    // UDP over IPv4.
    {"BOOTP from port 115", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 115, kUnnamedPort, ROW_UDP_BOOTP},
    {"not BOOTP to port 115", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, kUnnamedPort, 115, ROW_UDP_OTHER},
    {"BOOTP to server port", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, kUnnamedPort, 67, ROW_UDP_BOOTP},
    {"BOOTP from client port", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 68, kUnnamedPort, ROW_UDP_BOOTP},
    {"BOOTP before DNS", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 53, 67, ROW_UDP_BOOTP},
    {"DNS", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 53, kUnnamedPort, ROW_UDP_DNS},
    {"RIP", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 520, 520, ROW_UDP_RIP},
    {"RIPng port over IPv4", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 521, 521, ROW_UDP_OTHER},
    {"SIP", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, 5061, kUnnamedPort, ROW_UDP_SIP},
    {"unnamed UDP ports", ETHERTYPE_IPV4, IP_PROTOCOL_UDP, kNone, kUnnamedPort, kUnnamedPort, ROW_UDP_OTHER},

    // IPv6.
    {"ICMPv6 unreachable", ETHERTYPE_IPV6, IP_PROTOCOL_ICMPV6, 1, kNoPort, kNoPort, ROW_ICMPV6_DESTINATION_UNREACHABLE},
    {"ICMPv6 echo request", ETHERTYPE_IPV6, IP_PROTOCOL_ICMPV6, 128, kNoPort, kNoPort, ROW_ICMPV6_ECHO_REQUEST},
    {"ICMPv6 type 153", ETHERTYPE_IPV6, IP_PROTOCOL_ICMPV6, 153, kNoPort, kNoPort, ROW_ICMPV6_MULTICAST_ROUTER_TERMINATION},
    {"ICMPv6 type 150", ETHERTYPE_IPV6, IP_PROTOCOL_ICMPV6, 150, kNoPort, kNoPort, ROW_ICMPV6_OTHER},
    {"ICMPv4 type over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_ICMP, 8, kNoPort, kNoPort, ROW_IPV6_OTHER},
    {"HTTP over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_TCP, kNone, 80, kUnnamedPort, ROW_TCP6_HTTP},
    {"FTP data over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_TCP, kNone, kUnnamedPort, 20, ROW_TCP6_FTP},
    {"BGP over IPv6 has no row", ETHERTYPE_IPV6, IP_PROTOCOL_TCP, kNone, 179, kUnnamedPort, ROW_TCP6_OTHER},
    {"T120 over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_TCP, kNone, 1503, kUnnamedPort, ROW_TCP6_T120},
    {"BOOTP over IPv6 from 115", ETHERTYPE_IPV6, IP_PROTOCOL_UDP, kNone, 115, kUnnamedPort, ROW_UDP6_BOOTP},
    {"DNS over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_UDP, kNone, kUnnamedPort, 53, ROW_UDP6_DNS},
    {"RIPng", ETHERTYPE_IPV6, IP_PROTOCOL_UDP, kNone, 521, 521, ROW_UDP6_RIPNG},
    {"RIP port over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_UDP, kNone, 520, 520, ROW_UDP6_OTHER},
    {"SIP over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_UDP, kNone, 5061, kUnnamedPort, ROW_UDP6_SIP},
    {"unnamed UDP over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_UDP, kNone, kUnnamedPort, kUnnamedPort, ROW_UDP6_OTHER},
    {"ESP over IPv6", ETHERTYPE_IPV6, IP_PROTOCOL_ESP, kNone, kNoPort, kNoPort, ROW_IPV6_OTHER},

    // IPX by either socket, NCP and NLSP as groups.
    {"IPX diagnostic", ETHERTYPE_IPX, kNone, kNone, 0x456, 0x4000, ROW_IPX_DIAGNOSTIC},
    {"NCP", ETHERTYPE_IPX, kNone, kNone, 0x4000, 0x451, ROW_NCP},
    {"NLSP", ETHERTYPE_IPX, kNone, kNone, 0x9001, 0x9001, ROW_NLSP},
    {"NMPI", ETHERTYPE_IPX, kNone, kNone, 0x552, 0x4000, ROW_IPX_NMPI},
    {"IPX RIP before SAP", ETHERTYPE_IPX, kNone, kNone, 0x452, 0x453, ROW_IPX_RIP},
    {"IPX NetBIOS", ETHERTYPE_IPX, kNone, kNone, 0x455, 0x4000, ROW_IPX_NETBIOS},
    {"IPX ping", ETHERTYPE_IPX, kNone, kNone, 0x4000, 0x9086, ROW_IPX_PING},
    {"IPXWAN", ETHERTYPE_IPX, kNone, kNone, 0x9004, 0x4000, ROW_IPX_IPXWAN},
    {"unnamed IPX sockets", ETHERTYPE_IPX, kNone, kNone, 0x4000, 0x4001, ROW_IPX_OTHER},
};

class ProtocolColorRows : public ::testing::TestWithParam<ColorCase> {
protected:
    static void SetUpTestSuite()
    {
        s_Ports = new CPortDefinitions;
        s_Ports->ResetToDefaults();
    }
    static void TearDownTestSuite()
    {
        delete s_Ports;
        s_Ports = nullptr;
    }
    static CPortDefinitions* s_Ports;
};
CPortDefinitions* ProtocolColorRows::s_Ports = nullptr;

}  // namespace

TEST_P(ProtocolColorRows, RowOfFrame)
{
    const ColorCase& c = GetParam();
    EXPECT_EQ(GetProtocolColorRow(s_Ports, c.FrameType, c.IpProtocol, c.SubType, c.SourcePort, c.DestinationPort),
              c.Row)
        << GetProtocolName(c.Row);
}

INSTANTIATE_TEST_SUITE_P(Frames, ProtocolColorRows, ::testing::ValuesIn(kCases), test_support::ParamName());

// The style table answers with the colour of the chosen row.
TEST(ProtocolColors, ColorOfTheChosenRow)
{
    CPortDefinitions ports;
    ports.ResetToDefaults();
    CProtocolStyles styles(&ports);
    styles.SetDefaultProtocolStyles();
    styles.SetProtocolColor(ROW_UDP_DNS, 0x00010203);
    EXPECT_EQ(styles.GetProtocolColor(ETHERTYPE_IPV4, IP_PROTOCOL_UDP, 0, 53, 40000), 0x00010203u);
    EXPECT_EQ(styles.GetProtocolColor(ETHERTYPE_IPV4, IP_PROTOCOL_ICMP, 8, 0, 0), 0x000080u);
    EXPECT_EQ(styles.GetProtocolColor(ETHERTYPE_IPX, 0, 0, 0x451, 0x451), 0xA00000u);
    EXPECT_EQ(styles.GetProtocolColor(0x88CC, 0, 0, 0, 0), 0u);
}

// Without any port definitions no service matches, but the fixed BOOTP ports still do.
TEST(ProtocolColors, WithoutDefinitionsOnlyFixedPortsMatch)
{
    const CPortDefinitions* installed = GetAppPortDefinitions();
    SetAppPortDefinitions(nullptr);
    EXPECT_EQ(GetProtocolColorRow(nullptr, ETHERTYPE_IPV4, IP_PROTOCOL_TCP, 0, 80, 40000), ROW_TCP_OTHER);
    EXPECT_EQ(GetProtocolColorRow(nullptr, ETHERTYPE_IPV4, IP_PROTOCOL_UDP, 0, 67, 40000), ROW_UDP_BOOTP);
    SetAppPortDefinitions(installed);
}
