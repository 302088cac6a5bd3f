#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ProtocolTree.h"

namespace {

TEST(ProtocolTree, HasItsRowsInOrder)
{
    EXPECT_EQ(GetProtocolCount(), 232);
    EXPECT_STREQ(GetProtocolName(0), "802.1 Spanning Tree");
    EXPECT_STREQ(GetProtocolName(14), "IPv4");
    EXPECT_STREQ(GetProtocolName(52), "TCP");
    EXPECT_STREQ(GetProtocolName(60), "HTTP");
    EXPECT_STREQ(GetProtocolName(143), "TCP");
    EXPECT_STREQ(GetProtocolName(183), "RIPng");
    EXPECT_STREQ(GetProtocolName(231), "Other Ethernet Protocols");
    EXPECT_EQ(GetProtocolEntry(71)->level, 3);
    EXPECT_EQ(GetProtocolEntry(232), nullptr);
    EXPECT_EQ(GetProtocolEntry(-1), nullptr);
    EXPECT_STREQ(GetProtocolName(232), "unknown");
}

TEST(ProtocolTree, GroupRowsAreExactlyTheRowsWithChildren)
{
    const std::set<int> groups = {6, 14, 18, 52, 70, 95, 100, 114, 115, 143, 155, 173, 178, 192, 195, 204, 221, 225};
    const auto rows = GetProtocolTable();
    ASSERT_EQ(rows.size(), 232u);
    EXPECT_EQ(rows[0].level, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool hasChild = i + 1 < rows.size() && rows[i + 1].level == rows[i].level + 1;
        EXPECT_EQ(rows[i].leaf == 0, groups.count(static_cast<int>(i)) == 1) << i;
        EXPECT_EQ(hasChild, rows[i].leaf == 0) << i;
        // A row never goes more than one level deeper than the row before it.
        if (i > 0) {
            EXPECT_LE(rows[i].level, rows[i - 1].level + 1) << i;
        }
    }
}

// The rows the code names, against the row number and name the stored records rely on: a name that
// says one protocol and indexes another would count frames on the wrong row without any other sign.
struct NamedRowCase {
    PROTOCOL_ROW Row;
    int Index;
    const char* Name;
    int Level;
};

TEST(ProtocolTree, NamedRowsIndexTheRowsTheyName)
{
    const NamedRowCase cases[] = {
        {ROW_SPANNING_TREE, 0, "802.1 Spanning Tree", 0},
        {ROW_APPLETALK_ARP, 2, "AppleTalk ARP", 0},
        {ROW_CDP, 4, "Cisco Discovery (CDP)", 0},
        {ROW_CGMP, 5, "Cisco Group Management (CGMP)", 0},
        {ROW_DECNET_MOP_DOWNLOAD, 7, "MOPS Download", 1},
        {ROW_DECNET_LAVC, 13, "Local Area VAX Cluster", 1},
        {ROW_IPV4, 14, "IPv4", 0},
        {ROW_IPV4_GRE, 17, "GRE", 1},
        {ROW_ICMP, 18, "ICMP", 1},
        {ROW_ICMP_ECHO_RESPONSE, 19, "Echo Response", 2},
        {ROW_ICMP_TRACEROUTE, 35, "Traceroute", 2},
        {ROW_ICMP_OTHER, 46, "Other ICMP types", 2},
        {ROW_IPV4_IGMP, 47, "IGMP/DVMRP", 1},
        {ROW_IPV4_PIM, 51, "PIM", 1},
        {ROW_TCP, 52, "TCP", 1},
        {ROW_TCP_GOPHER, 58, "Gopher", 2},
        {ROW_TCP_HTTP, 60, "HTTP", 2},
        {ROW_TCP_NETBIOS_SESSION, 73, "NetBIOS Session", 3},
        {ROW_TCP_NETMEETING, 74, "NetMeeting <MS>", 2},
        {ROW_TCP_NNTP, 75, "NNTP", 2},
        {ROW_TCP_NFS, 76, "NFS", 2},
        {ROW_TCP_T120, 91, "T.120", 2},
        {ROW_TCP_OTHER, 94, "Other TCP protocols", 2},
        {ROW_UDP, 95, "UDP", 1},
        {ROW_UDP_BOOTP, 96, "BOOTP", 2},
        {ROW_UDP_DHCP, 97, "DHCP", 2},
        {ROW_UDP_SIP, 106, "SIP", 2},
        {ROW_UDP_SYSLOG, 109, "SYSLOG", 2},
        {ROW_UDP_OTHER, 112, "Other UDP protocols", 2},
        {ROW_IPV4_OTHER, 113, "Other IPv4 protocols", 1},
        {ROW_IPV6, 114, "IPv6", 0},
        {ROW_ICMPV6, 115, "ICMPv6", 1},
        {ROW_ICMPV6_PACKET_TOO_LARGE, 117, "Packet too large", 2},
        {ROW_ICMPV6_MULTICAST_ROUTER_TERMINATION, 141, "Multicast Router Termination", 2},
        {ROW_ICMPV6_OTHER, 142, "Other ICMPv6 types", 2},
        {ROW_TCP6, 143, "TCP", 1},
        {ROW_TCP6_HTTP, 147, "HTTP", 2},
        {ROW_TCP6_NNTP, 159, "NNTP", 2},
        {ROW_TCP6_NFS, 160, "NFS", 2},
        {ROW_TCP6_SIP, 166, "SIP", 2},
        {ROW_TCP6_T120, 170, "T.120", 2},
        {ROW_TCP6_OTHER, 172, "Other TCP protocols", 2},
        {ROW_UDP6, 173, "UDP", 1},
        {ROW_UDP6_BOOTP, 174, "BOOTP", 2},
        {ROW_UDP6_RIPNG, 183, "RIPng", 2},
        {ROW_UDP6_SIP, 184, "SIP", 2},
        {ROW_UDP6_OTHER, 190, "Other UDP protocols", 2},
        {ROW_IPV6_OTHER, 191, "Other IPv6 protocols", 1},
        {ROW_IPX, 192, "IPX", 0},
        {ROW_IPX_DIAGNOSTIC, 193, "DIAGNOSTIC", 1},
        {ROW_NCP, 195, "NCP", 1},
        {ROW_NCP_SERVER_DELAY, 201, "Server Delay", 2},
        {ROW_IPX_NDS, 202, "NDS", 1},
        {ROW_NLSP, 204, "NLSP", 1},
        {ROW_NLSP_PSNP, 209, "PSNP", 2},
        {ROW_IPX_SPX, 217, "SPX", 1},
        {ROW_IPX_OTHER, 218, "Other IPX protocols", 1},
        {ROW_LLC, 219, "Link Layer Control (LLC)", 0},
        {ROW_NETBIOS, 220, "NetBIOS", 0},
        {ROW_PPPOE_DISCOVERY, 222, "Discovery", 1},
        {ROW_RARP, 224, "RARP", 0},
        {ROW_XNS_ECHO, 226, "Echo", 1},
        {ROW_XNS_SEQUENCED_PACKET, 230, "Sequenced Packet", 1},
        {ROW_OTHER_ETHERNET, 231, "Other Ethernet Protocols", 0},
    };
    for (const NamedRowCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(static_cast<int>(c.Row), c.Index);
        EXPECT_STREQ(GetProtocolName(c.Row), c.Name);
        EXPECT_EQ(GetProtocolEntry(c.Row)->level, c.Level);
    }
    EXPECT_EQ(PROTOCOL_ROW_COUNT, GetProtocolCount());
    EXPECT_EQ(GetProtocolEntry(NO_PROTOCOL_ROW), nullptr);
}

}  // namespace
