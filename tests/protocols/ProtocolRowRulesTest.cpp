#include <gtest/gtest.h>

#include <vector>

#include "EtherTypes.h"
#include "IPProtocols.h"
#include "ProtocolRowRules.h"

namespace {

struct CodeRowCase {
    int Code;
    PROTOCOL_ROW Row;
};

TEST(ProtocolRowRules, IcmpTypes)
{
    // The named runs and the gaps between them.
    const CodeRowCase cases[] = {
        {0, ROW_ICMP_ECHO_RESPONSE},        {1, ROW_ICMP_OTHER},
        {2, ROW_ICMP_OTHER},                {3, ROW_ICMP_DESTINATION_UNREACHABLE},
        {6, ROW_ICMP_ALTERNATE_HOST_ADDRESS}, {7, ROW_ICMP_OTHER},
        {8, ROW_ICMP_ECHO_REQUEST},         {18, ROW_ICMP_ADDRESS_MASK_REPLY},
        {19, ROW_ICMP_OTHER},               {29, ROW_ICMP_OTHER},
        {30, ROW_ICMP_TRACEROUTE},          {40, ROW_ICMP_PHOTURIS},
        {41, ROW_ICMP_OTHER},               {255, ROW_ICMP_OTHER},
        {256, ROW_ICMP_OTHER},              {-1, ROW_ICMP_OTHER},
    };
    for (const CodeRowCase& c : cases)
        EXPECT_EQ(IcmpTypeRow(c.Code), c.Row) << "type " << c.Code;
}

TEST(ProtocolRowRules, Icmpv6Types)
{
    const CodeRowCase cases[] = {
        {0, ROW_ICMPV6_OTHER},
        {1, ROW_ICMPV6_DESTINATION_UNREACHABLE},
        {4, ROW_ICMPV6_PARAMETER_PROBLEM},
        {5, ROW_ICMPV6_OTHER},
        {127, ROW_ICMPV6_OTHER},
        {128, ROW_ICMPV6_ECHO_REQUEST},
        {137, ROW_ICMPV6_REDIRECT},
        {138, ROW_ICMPV6_OTHER},
        {141, ROW_ICMPV6_INVERSE_NEIGHBOR_SOLICITATION},
        {149, ROW_ICMPV6_CERTIFICATION_PATH_ADVERTISEMENT},
        {150, ROW_ICMPV6_OTHER},
        {151, ROW_ICMPV6_MULTICAST_ROUTER_ADVERTISEMENT},
        {153, ROW_ICMPV6_MULTICAST_ROUTER_TERMINATION},
        {154, ROW_ICMPV6_OTHER},
        {-1, ROW_ICMPV6_OTHER},
    };
    for (const CodeRowCase& c : cases)
        EXPECT_EQ(Icmpv6TypeRow(c.Code), c.Row) << "type " << c.Code;
}

TEST(ProtocolRowRules, EtherTypes)
{
    const CodeRowCase cases[] = {
        {ETHERTYPE_ARP, ROW_ARP},
        {ETHERTYPE_RARP, ROW_RARP},
        {ETHERTYPE_APPLETALK, ROW_APPLETALK},
        {ETHERTYPE_AARP, ROW_APPLETALK_ARP},
        {ETHERTYPE_PPPOE_DISCOVERY, ROW_PPPOE_DISCOVERY},
        {ETHERTYPE_PPPOE_SESSION, ROW_PPPOE_SESSION},
        {ETHERTYPE_NETBEUI, ROW_NETBIOS},
        {0x6000, ROW_OTHER_ETHERNET},
        {ETHERTYPE_DEC_MOP_DOWNLOAD, ROW_DECNET_MOP_DOWNLOAD},
        {ETHERTYPE_DECNET_PHASE_IV, ROW_DECNET_PHASE_IV},
        {ETHERTYPE_DEC_LAVC, ROW_DECNET_LAVC},
        {0x6008, ROW_OTHER_ETHERNET},
        {ETHERTYPE_VLAN, ROW_OTHER_ETHERNET},
        {-1, ROW_OTHER_ETHERNET},
        // Placed by what they carry, not by their type.
        {ETHERTYPE_IPV4, NO_PROTOCOL_ROW},
        {ETHERTYPE_IPV6, NO_PROTOCOL_ROW},
        {ETHERTYPE_IPX, NO_PROTOCOL_ROW},
        {ETHERTYPE_XNS, NO_PROTOCOL_ROW},
        {ETHERTYPE_OTHER_LLC, NO_PROTOCOL_ROW},
    };
    for (const CodeRowCase& c : cases)
        EXPECT_EQ(EtherTypeRow(c.Code), c.Row) << std::hex << "type 0x" << c.Code;
}

TEST(ProtocolRowRules, IPv4Protocols)
{
    const CodeRowCase cases[] = {
        {IP_PROTOCOL_IGMP, ROW_IPV4_IGMP}, {IP_PROTOCOL_GGP, ROW_IPV4_GGP},   {IP_PROTOCOL_EGP, ROW_IPV4_EGP},
        {IP_PROTOCOL_IGP, ROW_IPV4_IGP},   {IP_PROTOCOL_GRE, ROW_IPV4_GRE},   {IP_PROTOCOL_IGRP, ROW_IPV4_IGRP},
        {IP_PROTOCOL_OSPF, ROW_IPV4_OSPF}, {IP_PROTOCOL_PIM, ROW_IPV4_OTHER}, {IP_PROTOCOL_ICMPV6, ROW_IPV4_OTHER},
        {-1, ROW_IPV4_OTHER},              {IP_PROTOCOL_ICMP, NO_PROTOCOL_ROW}, {IP_PROTOCOL_TCP, NO_PROTOCOL_ROW},
        {IP_PROTOCOL_UDP, NO_PROTOCOL_ROW},
    };
    for (const CodeRowCase& c : cases)
        EXPECT_EQ(IPv4ProtocolRow(c.Code), c.Row) << "protocol " << c.Code;
}

TEST(ProtocolRowRules, BootpIsDhcpByTheCookie)
{
    std::vector<uint8_t> message(240, 0);
    EXPECT_EQ(BootpRow(false, message.data(), message.size()), ROW_UDP_BOOTP);
    message[236] = 0x63, message[237] = 0x82, message[238] = 0x53, message[239] = 0x63;
    EXPECT_EQ(BootpRow(false, message.data(), message.size()), ROW_UDP_DHCP);
    EXPECT_EQ(BootpRow(true, message.data(), message.size()), ROW_UDP6_DHCP);
    // A cookie cut short by the capture is no cookie.
    EXPECT_EQ(BootpRow(false, message.data(), 239), ROW_UDP_BOOTP);
    EXPECT_EQ(BootpRow(true, nullptr, 0), ROW_UDP6_BOOTP);
    message[239] = 0x64;
    EXPECT_EQ(BootpRow(false, message.data(), message.size()), ROW_UDP_BOOTP);
}

TEST(ProtocolRowRules, XnsPacketTypes)
{
    EXPECT_EQ(XnsPacketTypeRow(0), NO_PROTOCOL_ROW);
    EXPECT_EQ(XnsPacketTypeRow(1), ROW_XNS_ROUTING_INFORMATION);
    EXPECT_EQ(XnsPacketTypeRow(2), ROW_XNS_ECHO);
    EXPECT_EQ(XnsPacketTypeRow(3), ROW_XNS_ERROR);
    EXPECT_EQ(XnsPacketTypeRow(4), ROW_XNS_PACKET_EXCHANGE);
    EXPECT_EQ(XnsPacketTypeRow(5), ROW_XNS_SEQUENCED_PACKET);
    EXPECT_EQ(XnsPacketTypeRow(6), NO_PROTOCOL_ROW);
}

TEST(ProtocolRowRules, LlcFrames)
{
    EXPECT_EQ(LlcRow(LLC_SAPS_SPANNING_TREE, -1), ROW_SPANNING_TREE);
    // The spanning tree's access points decide before any SNAP protocol.
    EXPECT_EQ(LlcRow(LLC_SAPS_SPANNING_TREE, SNAP_PROTOCOL_CDP), ROW_SPANNING_TREE);
    EXPECT_EQ(LlcRow(LLC_SAPS_SNAP, SNAP_PROTOCOL_CDP), ROW_CDP);
    EXPECT_EQ(LlcRow(LLC_SAPS_SNAP, SNAP_PROTOCOL_CGMP), ROW_CGMP);
    EXPECT_EQ(LlcRow(LLC_SAPS_SNAP, 0x2002), ROW_LLC);
    EXPECT_EQ(LlcRow(0x4243, -1), ROW_LLC);
    EXPECT_EQ(LlcRow(-1, -1), ROW_LLC);
}

namespace {
struct IpxCase {
    const char* Name;
    int Source;
    int Destination;
    int NcpRequest;
    int NlspType;
    IpxRowDetail Detail;
    PROTOCOL_ROW Row;
};
}  // namespace

TEST(ProtocolRowRules, IpxSockets)
{
    constexpr IpxRowDetail kSubtypes = IpxRowDetail::Subtypes;
    constexpr IpxRowDetail kGroups = IpxRowDetail::Groups;
    const IpxCase cases[] = {
        {"DiagnosticBeatsEverySocket", 0x451, 0x456, 0x2222, -1, kSubtypes, ROW_IPX_DIAGNOSTIC},
        {"NcpRequest", 0x4003, 0x451, 0x2222, -1, kSubtypes, ROW_NCP_REQUEST},
        {"NcpServerDelay", 0x451, 0x4003, 0x9999, -1, kSubtypes, ROW_NCP_SERVER_DELAY},
        {"UnknownNcpGoesOnToTheOtherSocket", 0x451, 0x453, 0x1234, -1, kSubtypes, ROW_IPX_RIP},
        {"UnknownNcpAlone", 0x451, 0x4003, 0x1234, -1, kSubtypes, ROW_IPX_OTHER},
        {"NcpWithoutPayload", 0x451, 0x4003, -1, -1, kSubtypes, ROW_IPX_OTHER},
        {"NlspCsnp", 0x9001, 0x9001, -1, 24, kSubtypes, ROW_NLSP_CSNP},
        {"UnknownNlspGoesOn", 0x9001, 0x452, -1, 99, kSubtypes, ROW_IPX_SAP},
        {"NmpiFirst", 0x550, 0x4000, -1, -1, kSubtypes, ROW_IPX_NMPI},
        {"NmpiLast", 0x4000, 0x554, -1, -1, kSubtypes, ROW_IPX_NMPI},
        {"NmpiBeforeRip", 0x453, 0x552, -1, -1, kSubtypes, ROW_IPX_NMPI},
        {"RipBeforeSap", 0x452, 0x453, -1, -1, kSubtypes, ROW_IPX_RIP},
        {"IpxWan", 0x9004, 0x4000, -1, -1, kSubtypes, ROW_IPX_IPXWAN},
        {"Ping", 0x4000, 0x9086, -1, -1, kSubtypes, ROW_IPX_PING},
        {"Other", 0x4000, 0x4001, -1, -1, kSubtypes, ROW_IPX_OTHER},
        {"GroupsNcp", 0x451, 0x453, 0x2222, -1, kGroups, ROW_NCP},
        {"GroupsNlsp", 0x9001, 0x453, -1, 24, kGroups, ROW_NLSP},
        {"GroupsDiagnosticFirst", 0x451, 0x456, -1, -1, kGroups, ROW_IPX_DIAGNOSTIC},
    };
    for (const IpxCase& c : cases)
        EXPECT_EQ(IpxSocketRow(c.Source, c.Destination, c.NcpRequest, c.NlspType, c.Detail), c.Row) << c.Name;
}

}  // namespace
