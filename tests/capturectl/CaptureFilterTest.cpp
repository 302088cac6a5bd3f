#include <gtest/gtest.h>

#include <cstring>

#include "CaptureFilter.h"
#include "CaptureTestSupport.h"
#include "Packet.h"
#include "PortService.h"

using namespace capture_test;

namespace {

ADDRESS_FILTER_RULE Ipv4Rule(std::initializer_list<BYTE> a1, std::initializer_list<BYTE> a2, DWORD direction)
{
    ADDRESS_FILTER_RULE rule{};
    std::copy(a1.begin(), a1.end(), rule.Nodes.Address1);
    std::copy(a2.begin(), a2.end(), rule.Nodes.Address2);
    rule.Nodes.Kind = ADDRESS_KIND_IPV4;
    rule.Nodes.Direction = direction;
    return rule;
}

namespace {
struct AddressCase {
    const char* name;
    ADDRESS_FILTER_RULE rule;
    bool udpPasses;   // the UDP frame 192.0.2.1 -> 192.0.2.2
    bool arpPasses;
};
}  // namespace

}  // namespace

TEST(CaptureFilterAddresses, RulesAgainstAnIPv4FrameAndAnArpFrame)
{
    ADDRESS_FILTER_RULE myAddress = Ipv4Rule({1, 2, 3, 4}, {192, 0, 2, 2}, FILTER_DIRECTION_1_TO_2);
    myAddress.MyAddress = 1;
    ADDRESS_FILTER_RULE macExclude{};
    macExclude.Nodes.Kind = ADDRESS_KIND_MAC;
    macExclude.Nodes.Direction = FILTER_DIRECTION_1_TO_2 | FILTER_RULE_EXCLUDE;
    macExclude.MyAddress = 1;
    std::memcpy(macExclude.Nodes.Address2, "\x01\x02\x03\x04\x05\x06", 6);
    ADDRESS_FILTER_RULE anyIpv4 = Ipv4Rule({192, 0, 2, 1}, {}, FILTER_DIRECTION_BOTH);
    anyIpv4.AnyAddress = 1;

    const AddressCase cases[] = {
        {"exact 1->2", Ipv4Rule({192, 0, 2, 1}, {192, 0, 2, 2}, FILTER_DIRECTION_1_TO_2), true, false},
        {"masked subnet", Ipv4Rule({192, 0, 2, 255}, {192, 0, 255, 255}, FILTER_DIRECTION_1_TO_2), true, false},
        {"all wildcards", Ipv4Rule({255, 255, 255, 255}, {255, 255, 255, 255}, FILTER_DIRECTION_BOTH), true, false},
        {"wrong direction", Ipv4Rule({192, 0, 2, 1}, {192, 0, 2, 2}, FILTER_DIRECTION_2_TO_1), false, false},
        {"reverse direction", Ipv4Rule({192, 0, 2, 2}, {192, 0, 2, 1}, FILTER_DIRECTION_2_TO_1), true, false},
        {"both ways", Ipv4Rule({192, 0, 2, 2}, {192, 0, 2, 1}, FILTER_DIRECTION_BOTH), true, false},
        {"other host", Ipv4Rule({10, 0, 0, 1}, {192, 0, 2, 2}, FILTER_DIRECTION_BOTH), false, false},
        {"bad direction", Ipv4Rule({192, 0, 2, 1}, {192, 0, 2, 2}, 7), false, false},
        {"exclude alone", Ipv4Rule({192, 0, 2, 1}, {192, 0, 2, 2}, FILTER_DIRECTION_1_TO_2 | FILTER_RULE_EXCLUDE), false, true},
        {"exclude no match", Ipv4Rule({10, 0, 0, 1}, {10, 0, 0, 2}, FILTER_DIRECTION_1_TO_2 | FILTER_RULE_EXCLUDE), true, true},
        {"my address compares MACs", myAddress, true, false},
        {"any address", anyIpv4, true, false},
        // Mended: a MAC exclude rule from my address to Y no longer drops all of the adapter's frames.
        {"MAC exclude to another host", macExclude, true, true},
    };
    Attached udp(UdpFrame(100));
    Attached arp(ArpFrame());
    for (const AddressCase& c : cases) {
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        profile.AddressRules[0] = c.rule;
        profile.AddressRuleCount = 1;
        EXPECT_EQ(CCaptureFilter::FilterAddresses(profile, kAdapter, &udp.packet), c.udpPasses ? TRUE : FALSE) << c.name;
        EXPECT_EQ(CCaptureFilter::FilterAddresses(profile, kAdapter, &arp.packet), c.arpPasses ? TRUE : FALSE) << c.name;
    }
}

TEST(CaptureFilterAddresses, ExcludeMatchWinsOverIncludeMatch)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.AddressRules[0] = Ipv4Rule({192, 0, 2, 1}, {192, 0, 2, 2}, FILTER_DIRECTION_BOTH);
    profile.AddressRules[1] = Ipv4Rule({192, 0, 2, 255}, {255, 255, 255, 255}, FILTER_DIRECTION_BOTH | FILTER_RULE_EXCLUDE);
    profile.AddressRuleCount = 2;
    Attached udp(UdpFrame(100));
    EXPECT_FALSE(CCaptureFilter::FilterAddresses(profile, kAdapter, &udp.packet));
}

TEST(CaptureFilterAddresses, TruncatedIpHeaderMatchesNoIpRule)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.AddressRules[0] = Ipv4Rule({255, 255, 255, 255}, {255, 255, 255, 255}, FILTER_DIRECTION_BOTH);
    profile.AddressRuleCount = 1;
    const Bytes frame = UdpFrame(100);
    for (size_t cut = 0; cut < 34; ++cut) {
        Attached truncated(Bytes(frame.begin(), frame.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(CCaptureFilter::FilterAddresses(profile, kAdapter, &truncated.packet)) << cut;
    }
}

namespace {
// A frame, an address kind, the shortest capture of it that gives the addresses, and what they are.
struct CutAddressCase {
    const char* name;
    Bytes frame;
    DWORD kind;
    size_t foundFrom;
    Bytes source;
    Bytes destination;
};

// 802.3 with an LLC and SNAP header for `protocol` (AppleTalk 08-00-07, AARP 00-00-00), then `data`.
Bytes SnapFrame(const Bytes& organisation, unsigned protocol, const Bytes& data)
{
    FrameBuilder b;
    b.Ethernet(static_cast<unsigned>(3 + 5 + data.size())).U8(0xAA).U8(0xAA).U8(0x03).Raw(organisation).U16(protocol);
    return b.Raw(data).Get();
}
}  // namespace

// Each kind's addresses are read exactly when the bytes that hold them were captured, whatever a
// length field claims: an IPX header whose length field is short of its own 30 bytes still gives them.
TEST(CaptureFilterAddresses, EachKindFromTheBytesThatHoldIt)
{
    // DDP: length, checksum, destination network D1-D2, source network 51-52, destination node D3,
    // source node 53, the sockets and the type.
    const Bytes ddp = {0x00, 0x0D, 0x00, 0x00, 0xD1, 0xD2, 0x51, 0x52, 0xD3, 0x53, 0x04, 0x05, 0x02};
    FrameBuilder ipx;
    ipx.Ethernet(ETHERTYPE_IPX).Ipx(0, 0, 0x451, 0x4000);
    const CutAddressCase cases[] = {
        {"IPv4", UdpFrame(60), ADDRESS_KIND_IPV4, 14 + 20, {192, 0, 2, 1}, {192, 0, 2, 2}},
        {"AppleTalk DDP", SnapFrame({0x08, 0x00, 0x07}, ETHERTYPE_APPLETALK, ddp), ADDRESS_KIND_APPLETALK,
         14 + 3 + 5 + 10, {0x51, 0x52, 0x53}, {0xD1, 0xD2, 0xD3}},
        {"IPX with a length field of 0", ipx.Get(), ADDRESS_KIND_IPX, 14 + 30,
         {0, 0, 0, 2, 6, 5, 4, 3, 2, 1}, {0, 0, 0, 1, 1, 2, 3, 4, 5, 6}},
    };
    for (const CutAddressCase& c : cases) {
        for (size_t cut = 0; cut <= c.frame.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << c.name << " cut to " << cut);
            Attached truncated(Bytes(c.frame.begin(), c.frame.begin() + static_cast<long>(cut)));
            BYTE source[16] = {}, destination[16] = {};
            int length = 0;
            const bool found = GetFrameAddresses(&truncated.packet, c.kind, source, destination, &length);
            ASSERT_EQ(found, cut >= c.foundFrom);
            if (!found)
                continue;
            ASSERT_EQ(static_cast<size_t>(length), c.source.size());
            EXPECT_EQ(Bytes(source, source + length), c.source);
            EXPECT_EQ(Bytes(destination, destination + length), c.destination);
        }
    }
}

TEST(CaptureFilterAddresses, MaskedComparison)
{
    const BYTE frame[4] = {192, 168, 1, 7};
    const BYTE subnet[4] = {192, 168, 1, 255};
    const BYTE other[4] = {192, 168, 2, 255};
    const BYTE any[4] = {255, 255, 255, 255};
    EXPECT_TRUE(CCaptureFilter::MatchMaskedAddress(4, frame, subnet));
    EXPECT_FALSE(CCaptureFilter::MatchMaskedAddress(4, frame, other));
    EXPECT_TRUE(CCaptureFilter::MatchMaskedAddress(4, frame, any));
    EXPECT_FALSE(CCaptureFilter::MatchMaskedAddress(17, frame, any));
}

namespace {
struct SizeCase {
    UINT length;
    int sizeClass;
};
}  // namespace

TEST(CaptureFilterFrame, SizeClassesAndRange)
{
    const SizeCase classes[] = {{60, 0}, {64, 0}, {65, 1}, {127, 1}, {128, 2}, {255, 2}, {256, 3}, {511, 3},
                                {512, 4}, {1023, 4}, {1024, 5}, {1517, 5}, {1518, 6}, {2078, 6}};
    for (const SizeCase& c : classes) {
        EXPECT_EQ(GetSizeClass(c.length), c.sizeClass) << c.length;
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        profile.PacketFilter.SizeClassesInForce = 1;
        Attached frame(UdpFrame(c.length));
        EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, -1, &frame.packet)) << c.length;
        if (c.sizeClass < 6)
            profile.PacketFilter.SizeClass[c.sizeClass] = 1;
        else
            profile.PacketFilter.Oversized = 1;
        EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, -1, &frame.packet)) << c.length;
    }
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.PacketFilter.SizeClassesInForce = 1;
    profile.PacketFilter.UserRangeInForce = 1;
    profile.PacketFilter.RangeMinimum = 100;
    profile.PacketFilter.RangeMaximum = 200;
    for (DWORD& flag : profile.PacketFilter.SizeClass)
        flag = 1;
    const std::pair<UINT, bool> range[] = {{99, false}, {100, true}, {200, true}, {201, false}};
    for (auto [length, passes] : range) {
        Attached frame(UdpFrame(length));
        EXPECT_EQ(CCaptureFilter::FilterFrame(&profile, -1, &frame.packet), passes ? TRUE : FALSE) << length;
    }
}

TEST(CaptureFilterFrame, AddressTypeAndFormat)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.PacketFilter.AddressTypesInForce = 1;
    profile.PacketFilter.Unicast = 1;
    Bytes broadcast = UdpFrame(80);
    std::memset(broadcast.data(), 0xFF, 6);
    Bytes multicast = UdpFrame(80);
    multicast[0] = 0x01;
    Attached unicastFrame(UdpFrame(80)), broadcastFrame(broadcast), multicastFrame(multicast);
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, -1, &unicastFrame.packet));
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, -1, &broadcastFrame.packet));
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, -1, &multicastFrame.packet));
    profile.PacketFilter.Multicast = 1;
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, -1, &multicastFrame.packet));
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, -1, &broadcastFrame.packet));

    CAPTURE_FILTER_PROFILE formats = OpenProfile();
    formats.PacketFilter.FrameTypesInForce = 1;
    formats.PacketFilter.Ethernet8022 = 1;
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&formats, -1, &unicastFrame.packet));
    formats.PacketFilter.EthernetII = 1;
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&formats, -1, &unicastFrame.packet));
}

TEST(CaptureFilterFrame, ProtocolRowsPortRulesAndNoDataSwitch)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    Attached http(TcpFrame(10, 40000, 80));
    Attached ack(TcpFrame(0, 40000, 80));
    Attached arp(ArpFrame());
    const int httpService = PORT_SERVICE_HTTP;

    profile.ProtocolFlags[ROW_TCP_HTTP] = 0;
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, httpService, &http.packet));
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, -1, &http.packet));  // on ROW_TCP_OTHER
    profile.ProtocolFlags[ROW_ARP] = 0;
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, -1, &arp.packet));

    // An include port rule passes the frame whatever its row says; an exclude rule rejects it.
    profile.PortRules[0].Ports[0] = {80, PORT_TRANSPORT_TCP};
    for (int i = 1; i < 4; ++i)
        profile.PortRules[0].Ports[i] = {-1, -1};
    profile.PortRuleCount = 1;
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, httpService, &http.packet));
    profile.PortRules[0].Flags = FILTER_RULE_EXCLUDE;
    profile.ProtocolFlags[ROW_TCP_HTTP] = 1;
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, httpService, &http.packet));
    int exclude = -1;
    EXPECT_TRUE(CCaptureFilter::FilterPorts(&profile, &http.packet, &exclude));
    EXPECT_EQ(exclude, 1);
    profile.PortRules[0].Ports[0] = {80, PORT_TRANSPORT_UDP};
    EXPECT_FALSE(CCaptureFilter::FilterPorts(&profile, &http.packet, &exclude));

    CAPTURE_FILTER_PROFILE noData = OpenProfile();
    noData.PayloadOnly = 1;
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&noData, httpService, &ack.packet));
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&noData, httpService, &http.packet));
}

TEST(CaptureFilterFrame, IcmpWithoutMessagePasses)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    for (int row = ROW_ICMP_ECHO_RESPONSE; row <= ROW_ICMP_OTHER; ++row)
        profile.ProtocolFlags[row] = 0;
    FrameBuilder bare;
    bare.Ethernet(ETHERTYPE_IPV4).IPv4(IP_PROTOCOL_ICMP, 0);
    FrameBuilder echo;
    echo.Ethernet(ETHERTYPE_IPV4).IPv4(IP_PROTOCOL_ICMP, 8).U8(8).U8(0).U16(0).U16(1).U16(1);
    Attached bareFrame(bare.Get()), echoFrame(echo.Get());
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, -1, &bareFrame.packet));
    EXPECT_FALSE(CCaptureFilter::FilterFrame(&profile, -1, &echoFrame.packet));
    profile.ProtocolFlags[ROW_ICMP_ECHO_REQUEST] = 1;
    EXPECT_TRUE(CCaptureFilter::FilterFrame(&profile, -1, &echoFrame.packet));
}

namespace {
DATA_PATTERN Pattern(DWORD start, DWORD offset, DWORD kind, std::initializer_list<BYTE> data, DWORD logic = 0)
{
    DATA_PATTERN p{};
    p.StartFrom = start;
    p.Offset = offset;
    p.Kind = kind;
    p.Length = static_cast<DWORD>(data.size());
    std::copy(data.begin(), data.end(), p.Data);
    p.ByteLogic = logic;
    return p;
}

struct PatternCase {
    const char* name;
    DATA_PATTERN pattern;
    bool tcpPasses;
    bool arpPasses;
};
}  // namespace

TEST(CaptureFilterPatterns, EachPatternAtItsOwnStartPoint)
{
    // TCP frame: Ethernet (14), IPv4 (20), TCP header (20, ports 40000 -> 80), 10 bytes of 0x41.
    const Bytes tcp = TcpFrame(10);
    const PatternCase cases[] = {
        {"frame start: EtherType", Pattern(0, 12, 0, {0x08, 0x00}), true, false},
        {"frame start: ARP type", Pattern(0, 12, 0, {0x08, 0x06}), false, true},
        {"frame start, offset at the captured length", Pattern(0, static_cast<DWORD>(tcp.size()), 0, {0x41}), false, false},
        {"frame start, bytes beyond the frame", Pattern(0, static_cast<DWORD>(tcp.size() - 1), 0, {0x41, 0x41}), false, false},
        {"IP header: protocol", Pattern(1, 9, 0, {6}), true, false},
        {"TCP header: destination port", Pattern(6, 2, 0, {0x00, 0x50}), true, false},
        {"UDP header on a TCP frame", Pattern(7, 2, 0, {0x00, 0x50}), false, false},
        {"user data string", Pattern(8, 0, 1, {'A', 'A', 'A'}), true, false},
        {"user data not equal", Pattern(8, 0, 1, {'B'}, 1), true, true},  // the ARP body is its data
        {"IPX header on an IP frame", Pattern(2, 0, 0, {0xFF}), false, false},
    };
    Attached tcpFrame(tcp), arpFrame(ArpFrame());
    for (const PatternCase& c : cases) {
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        profile.DataPatterns[0] = c.pattern;
        profile.DataPatternCount = 1;
        EXPECT_EQ(CCaptureFilter::FilterDataPatterns(profile, &tcpFrame.packet), c.tcpPasses ? TRUE : FALSE) << c.name;
        EXPECT_EQ(CCaptureFilter::FilterDataPatterns(profile, &arpFrame.packet), c.arpPasses ? TRUE : FALSE) << c.name;
    }
}

TEST(CaptureFilterPatterns, AllAndAnyModes)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.DataPatterns[0] = Pattern(0, 12, 0, {0x08, 0x06});  // ARP
    profile.DataPatterns[1] = Pattern(0, 12, 0, {0x08, 0x00});  // IPv4
    profile.DataPatternCount = 2;
    Attached tcp(TcpFrame(10)), arp(ArpFrame());
    profile.PatternCombination = 0;
    EXPECT_FALSE(CCaptureFilter::FilterDataPatterns(profile, &tcp.packet));
    EXPECT_FALSE(CCaptureFilter::FilterDataPatterns(profile, &arp.packet));
    profile.PatternCombination = 1;
    EXPECT_TRUE(CCaptureFilter::FilterDataPatterns(profile, &tcp.packet));
    EXPECT_TRUE(CCaptureFilter::FilterDataPatterns(profile, &arp.packet));

    // A pattern longer than its 32 data bytes never reads beyond them.
    profile.DataPatterns[0].Length = 1000;
    profile.DataPatternCount = 1;
    EXPECT_FALSE(CCaptureFilter::FilterDataPatterns(profile, &tcp.packet));
}

namespace {
struct ValueCase {
    int size;
    int logic;
    std::vector<BYTE> frame;
    std::vector<BYTE> pattern;
    bool result;
};
}  // namespace

TEST(CaptureFilterPatterns, CompareValue)
{
    const ValueCase cases[] = {
        {0, 0, {5}, {5}, true},         {0, 1, {5}, {5}, false},        {0, 2, {6}, {5}, true},
        {0, 3, {6}, {5}, false},        {0, 4, {0x0F}, {0x01}, true},   {0, 5, {0x0F}, {0x10}, true},
        {1, 2, {0x01, 0x00}, {0x00, 0xFF}, true},                       {4, 3, {0x00, 0xFF}, {0x01, 0x00}, true},
        {2, 1, {1, 2, 3, 4}, {1, 2, 3, 5}, true},                       {5, 1, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {2, 2, {0x80, 0, 0, 0}, {0x7F, 0xFF, 0xFF, 0xFF}, true},        {6, 0, {1}, {1}, false},
        {0, 6, {1}, {1}, false},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(CCaptureFilter::CompareValue(c.size, c.logic, c.frame.data(), c.pattern.data()), c.result ? TRUE : FALSE)
            << c.size << "/" << c.logic;
}

namespace {
// A value pattern (equal) at one start point, and the shortest capture of the TCP frame it matches.
struct CutPatternCase {
    const char* name;
    DWORD start;
    DWORD offset;
    DWORD valueType;
    std::vector<BYTE> value;
    size_t matchesFrom;
};
constexpr size_t kNeverMatches = SIZE_MAX;
}  // namespace

// A cut frame is filtered on what was captured: a pattern whose bytes are cut matches nothing, and
// the frame falls into the protocol row of the headers it has.
TEST(CaptureFilterPatterns, TruncatedFramesReadNothingBeyondTheirBytes)
{
    // TCP frame: Ethernet (14), IPv4 (20), TCP header (20, ports 40000 -> 80), 10 bytes of 0x41.
    const Bytes frame = TcpFrame(10);
    const CutPatternCase cases[] = {
        {"frame start: EtherType", 0, 12, 1, {0x08, 0x00}, 14},
        // The parser gives an IP header only when all of it was captured.
        {"IP header: protocol", 1, 9, 0, {6}, 14 + 20},
        {"IPX header", 2, 3, 2, {0x41, 0x41, 0x41, 0x41}, kNeverMatches},
        {"LLC header", 3, 3, 2, {0x41, 0x41, 0x41, 0x41}, kNeverMatches},
        {"NetBIOS data", 4, 3, 2, {0x41, 0x41, 0x41, 0x41}, kNeverMatches},
        {"SMB header, never tested", 5, 3, 2, {0x41, 0x41, 0x41, 0x41}, 0},
        {"TCP header: destination port", 6, 2, 1, {0x00, 0x50}, 14 + 20 + 4},
        {"UDP header on a TCP frame", 7, 2, 1, {0x00, 0x50}, kNeverMatches},
        {"user data", 8, 3, 2, {0x41, 0x41, 0x41, 0x41}, 14 + 20 + 20 + 3 + 4},
    };
    for (const CutPatternCase& c : cases) {
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        profile.DataPatterns[0] = Pattern(c.start, c.offset, 2, {});
        profile.DataPatterns[0].Length = static_cast<DWORD>(c.value.size());
        std::copy(c.value.begin(), c.value.end(), profile.DataPatterns[0].Data);
        profile.DataPatterns[0].ValueType = c.valueType;
        profile.DataPatternCount = 1;
        for (size_t cut = 0; cut <= frame.size(); ++cut) {
            Attached truncated(Bytes(frame.begin(), frame.begin() + static_cast<long>(cut)));
            EXPECT_EQ(CCaptureFilter::FilterDataPatterns(profile, &truncated.packet), cut >= c.matchesFrom ? TRUE : FALSE)
                << c.name << ", cut to " << cut;
        }
    }

    const CAPTURE_FILTER_PROFILE open = OpenProfile();
    const int httpService = 18;
    for (size_t cut = 0; cut <= frame.size(); ++cut) {
        Attached truncated(Bytes(frame.begin(), frame.begin() + static_cast<long>(cut)));
        int row = -1;
        EXPECT_EQ(CCaptureFilter::ClassifyProtocolRow(RowClassification::CaptureFilter, &open, httpService,
                                                      &truncated.packet, &row),
                  ProtocolRowResult::Row)
            << "cut to " << cut;
        // Other Ethernet type without the type field, other IPv4 protocol without the IP header, then
        // the row of the service the caller found.
        EXPECT_EQ(row, cut < 14 ? 231 : cut < 14 + 20 ? 113 : 60) << "cut to " << cut;
        EXPECT_TRUE(CCaptureFilter::FilterFrame(&open, httpService, &truncated.packet)) << "cut to " << cut;
    }
}
