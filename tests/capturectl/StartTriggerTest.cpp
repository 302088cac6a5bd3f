#include <gtest/gtest.h>

#include <cstring>

#include "CaptureTestSupport.h"
#include "Packet.h"
#include "PortService.h"
#include "StartTrigger.h"

using namespace capture_test;

namespace {
CAPTURE_FILTER_PROFILE TriggerProfile(DWORD required)
{
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.TriggerGroupCount = required;
    return profile;
}
}  // namespace

TEST(StartTrigger, NoRequiredCountNeverFires)
{
    CAPTURE_FILTER_PROFILE profile = TriggerProfile(0);
    profile.TriggerOnPacket = 1;
    profile.TriggerPacketFilter.Unicast = 1;
    Attached frame(UdpFrame(100));
    EXPECT_FALSE(CStartTrigger::Test(profile, -1, &frame.packet, {}));
}

TEST(StartTrigger, PacketConditionIsOneCondition)
{
    // Counting ticked items would make a 100-byte frame with "65 - 127" and "Normal" ticked and a
    // required count of 1 jump from 0 to 2 and never fire. One condition, one count.
    CAPTURE_FILTER_PROFILE profile = TriggerProfile(1);
    profile.TriggerOnPacket = 1;
    profile.TriggerPacketFilter.SizeClass[1] = 1;
    profile.TriggerPacketFilter.Normal = 1;
    Attached hundred(UdpFrame(100)), large(UdpFrame(300));
    EXPECT_TRUE(CStartTrigger::Test(profile, -1, &hundred.packet, {}));
    EXPECT_TRUE(CStartTrigger::Test(profile, -1, &large.packet, {}));  // "Normal" covers 66-1517
    profile.TriggerPacketFilter.Normal = 0;
    EXPECT_FALSE(CStartTrigger::Test(profile, -1, &large.packet, {}));

    // Every kind with a tick must be met: unicast and Ethernet II, but an 802.2 format is asked for.
    CAPTURE_FILTER_PROFILE kinds = TriggerProfile(1);
    kinds.TriggerOnPacket = 1;
    kinds.TriggerPacketFilter.Unicast = 1;
    kinds.TriggerPacketFilter.EthernetII = 1;
    EXPECT_TRUE(CStartTrigger::Test(kinds, -1, &hundred.packet, {}));
    kinds.TriggerPacketFilter.EthernetII = 0;
    kinds.TriggerPacketFilter.Ethernet8022 = 1;
    EXPECT_FALSE(CStartTrigger::Test(kinds, -1, &hundred.packet, {}));
}

namespace {
struct AddressCase {
    const char* name;
    std::vector<BYTE> a1, a2;
    DWORD kind, direction;
    bool fires;
};
}  // namespace

TEST(StartTrigger, AddressCondition)
{
    // The frame: 192.0.2.1 -> 192.0.2.2, MACs 66:77:88:99:AA:BB -> 00:11:22:33:44:55.
    const AddressCase cases[] = {
        {"source, direction 1", {192, 0, 2, 1}, {}, ADDRESS_KIND_IPV4, 1, true},
        {"source wildcard", {192, 0, 2, 255}, {}, ADDRESS_KIND_IPV4, 1, true},
        {"destination, direction 2", {192, 0, 2, 2}, {}, ADDRESS_KIND_IPV4, 2, true},
        {"no wildcard for the destination from address 1", {192, 0, 2, 255}, {1, 1, 1, 1}, ADDRESS_KIND_IPV4, 2, false},
        {"both ways", {192, 0, 2, 2}, {192, 0, 2, 1}, ADDRESS_KIND_IPV4, 0, true},
        {"both ways, one address wrong", {192, 0, 2, 2}, {10, 0, 0, 1}, ADDRESS_KIND_IPV4, 0, false},
        {"MAC kind never matches an IPv4 frame", {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB}, {}, ADDRESS_KIND_MAC, 1, false},
        {"bad direction", {192, 0, 2, 1}, {}, ADDRESS_KIND_IPV4, 9, false},
    };
    Attached frame(UdpFrame(100));
    for (const AddressCase& c : cases) {
        CAPTURE_FILTER_PROFILE profile = TriggerProfile(1);
        profile.TriggerOnAddresses = 1;
        std::copy(c.a1.begin(), c.a1.end(), profile.TriggerAddresses.Address1);
        std::copy(c.a2.begin(), c.a2.end(), profile.TriggerAddresses.Address2);
        profile.TriggerAddresses.Kind = c.kind;
        profile.TriggerAddresses.Direction = c.direction;
        EXPECT_EQ(CStartTrigger::Test(profile, -1, &frame.packet, {}), c.fires ? TRUE : FALSE) << c.name;
    }
    // ARP frames are compared by MAC.
    CAPTURE_FILTER_PROFILE profile = TriggerProfile(1);
    profile.TriggerOnAddresses = 1;
    const BYTE mac[6] = {0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
    std::copy(mac, mac + 6, profile.TriggerAddresses.Address1);
    profile.TriggerAddresses.Kind = ADDRESS_KIND_MAC;
    profile.TriggerAddresses.Direction = 1;
    Attached arp(ArpFrame());
    EXPECT_TRUE(CStartTrigger::Test(profile, -1, &arp.packet, {}));
}

namespace {
struct StatisticCase {
    const char* name;
    DWORD type, sense, threshold;
    TRIGGER_STATISTICS minute;
    bool fires;
};
}  // namespace

// The running minute's totals as they stand: "KB/Sec" compares its bytes, not bytes / 1024, so that
// 100 datagrams of 11 KB in all satisfy "Above 7" on a quiet link.
TEST(StartTrigger, StatisticConditionReadsTheRunningMinutesTotals)
{
    const StatisticCase cases[] = {
        {"packets above", 1, 0, 1000, {1001, 0, 0}, true},
        {"packets equal", 1, 0, 1000, {1000, 0, 0}, false},
        {"packets below", 1, 1, 10, {9, 0, 0}, true},
        {"below zero never", 1, 1, 0, {0, 0, 0}, false},
        {"bytes above", 0, 0, 7, {100, 11264, 0}, true},
        {"bytes equal", 0, 0, 100, {1, 100, 0}, false},
        {"bytes not divided by 1024", 0, 0, 100, {1, 101, 0}, true},
        {"bytes below", 0, 1, 100, {1, 99, 0}, true},
        {"utilisation in percent of a second of the link", 2, 0, 50, {0, 6312500, 100000000}, true},
        {"utilisation at the threshold", 2, 0, 50, {0, 6250000, 100000000}, false},
        {"utilisation below", 2, 1, 50, {0, 7500000, 100000000}, false},
        {"utilisation of a link of unknown speed", 2, 1, 50, {0, 0, 0}, false},
        {"bad sense", 1, 2, 0, {5, 0, 0}, false},
    };
    Attached frame(UdpFrame(100));
    for (const StatisticCase& c : cases) {
        CAPTURE_FILTER_PROFILE profile = TriggerProfile(1);
        profile.TriggerOnStatistic = 1;
        profile.TriggerStatistic = c.type;
        profile.TriggerSense = c.sense;
        profile.TriggerThreshold = c.threshold;
        EXPECT_EQ(CStartTrigger::Test(profile, -1, &frame.packet, c.minute), c.fires ? TRUE : FALSE) << c.name;
    }
}

TEST(StartTrigger, ProtocolConditionAndCountOfConditions)
{
    CAPTURE_FILTER_PROFILE profile = TriggerProfile(2);
    profile.TriggerOnProtocol = 1;
    profile.TriggerProtocolFlags[ROW_TCP_HTTP] = 1;
    profile.TriggerOnStatistic = 1;
    profile.TriggerStatistic = TRIGGER_PACKETS_PER_SECOND;
    profile.TriggerThreshold = 10;
    Attached http(TcpFrame(10, 40000, 80)), arp(ArpFrame());
    EXPECT_FALSE(CStartTrigger::Test(profile, PORT_SERVICE_HTTP, &http.packet, {5, 0, 0}));   // one of two
    EXPECT_TRUE(CStartTrigger::Test(profile, PORT_SERVICE_HTTP, &http.packet, {50, 0, 0}));   // both
    EXPECT_FALSE(CStartTrigger::Test(profile, PORT_SERVICE_HTTP, &arp.packet, {50, 0, 0}));   // ARP row off
    profile.TriggerProtocolFlags[ROW_ARP] = 1;
    EXPECT_TRUE(CStartTrigger::Test(profile, -1, &arp.packet, {50, 0, 0}));

    // An ICMP message with nothing after its IP header satisfies no protocol row.
    CAPTURE_FILTER_PROFILE icmp = TriggerProfile(1);
    icmp.TriggerOnProtocol = 1;
    for (DWORD& flag : icmp.TriggerProtocolFlags)
        flag = 1;
    FrameBuilder bare;
    bare.Ethernet(ETHERTYPE_IPV4).IPv4(IP_PROTOCOL_ICMP, 0);
    Attached bareFrame(bare.Get());
    EXPECT_FALSE(CStartTrigger::Test(icmp, -1, &bareFrame.packet, {}));
}

namespace {
// The shortest capture of a frame that meets each condition; a condition the whole frame does not
// meet is never met.
struct CutTriggerCase {
    const char* name;
    Bytes frame;
    size_t packetFrom;
    size_t addressFrom;
    size_t protocolFrom;
};
constexpr size_t kNeverMet = SIZE_MAX;
}  // namespace

// A cut frame meets a condition only with the bytes the condition reads: unicast from its destination
// MAC, a protocol row from its type field, IPv4 addresses from the end of both addresses.
TEST(StartTrigger, TruncatedFramesNeverReadBeyondTheirBytes)
{
    CAPTURE_FILTER_PROFILE profile = TriggerProfile(3);
    profile.TriggerOnAddresses = 1;
    profile.TriggerAddresses.Kind = ADDRESS_KIND_IPV4;
    profile.TriggerAddresses.Direction = FILTER_DIRECTION_BOTH;
    std::memset(profile.TriggerAddresses.Address1, 255, 4);  // any IPv4 address
    std::memset(profile.TriggerAddresses.Address2, 255, 4);
    profile.TriggerOnProtocol = 1;
    profile.TriggerOnPacket = 1;
    profile.TriggerPacketFilter.Unicast = 1;
    for (DWORD& flag : profile.TriggerProtocolFlags)
        flag = 1;
    const CutTriggerCase cases[] = {
        {"TCP", TcpFrame(20), 6, 14 + 20, 14},
        {"UDP", UdpFrame(300), 6, 14 + 20, 14},
        {"ARP", ArpFrame(), 6, kNeverMet, 14},
    };
    for (const CutTriggerCase& c : cases) {
        for (size_t cut = 0; cut <= c.frame.size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << c.name << " cut to " << cut);
            Attached truncated(Bytes(c.frame.begin(), c.frame.begin() + static_cast<long>(cut)));
            const bool packet = cut >= c.packetFrom;
            const bool address = cut >= c.addressFrom;
            const bool protocol = cut >= c.protocolFrom;
            EXPECT_EQ(CStartTrigger::PacketConditionMet(profile, &truncated.packet), packet);
            EXPECT_EQ(CStartTrigger::AddressConditionMet(profile, &truncated.packet), address);
            EXPECT_EQ(CStartTrigger::ProtocolConditionMet(profile, 18, &truncated.packet), protocol);
            EXPECT_EQ(CStartTrigger::Test(profile, 18, &truncated.packet, {}), packet && address && protocol ? TRUE : FALSE);
        }
    }
}

// An AARP packet gives the trigger its sender's and target's network and node, found past the
// hardware addresses whose length the packet states: the condition is met only once the target's
// three bytes were captured.
TEST(StartTrigger, AarpAddressesFromTheirStatedOffsets)
{
    FrameBuilder b;
    b.Ethernet(3 + 5 + 28).U8(0xAA).U8(0xAA).U8(0x03).Raw({0x00, 0x00, 0x00}).U16(ETHERTYPE_AARP);
    b.U16(1).U16(ETHERTYPE_APPLETALK).U8(6).U8(4).U16(1);
    b.Raw({0x08, 0x00, 0x07, 0x00, 0x00, 0x01}).Raw({0x00, 0x51, 0x52, 0x53});  // the sender
    b.Raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00}).Raw({0x00, 0xD1, 0xD2, 0xD3});  // the target
    const Bytes frame = b.Get();
    CAPTURE_FILTER_PROFILE profile = TriggerProfile(1);
    profile.TriggerOnAddresses = 1;
    profile.TriggerAddresses.Kind = ADDRESS_KIND_APPLETALK;
    profile.TriggerAddresses.Direction = FILTER_DIRECTION_BOTH;
    const BYTE sender[3] = {0x51, 0x52, 0x53}, target[3] = {0xD1, 0xD2, 0xD3};
    std::memcpy(profile.TriggerAddresses.Address1, sender, 3);
    std::memcpy(profile.TriggerAddresses.Address2, target, 3);
    for (size_t cut = 0; cut <= frame.size(); ++cut) {
        Attached truncated(Bytes(frame.begin(), frame.begin() + static_cast<long>(cut)));
        EXPECT_EQ(CStartTrigger::AddressConditionMet(profile, &truncated.packet), cut == frame.size()) << "cut to " << cut;
    }
    profile.TriggerAddresses.Address2[2] = 0xD4;
    Attached whole(frame);
    EXPECT_FALSE(CStartTrigger::AddressConditionMet(profile, &whole.packet));
}
