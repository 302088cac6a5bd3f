// With key caches, the table counting keys a frame straight from its facts instead of building the
// records' identity first. Every kind of frame must still land in, and count into, the records the
// one-frame path makes: protocols whose key reads payload bytes (ICMP, IGMP, EIGRP, OSPF, BGP, RIP),
// ARP with and without its operation, IPv6, VLAN tags, frames without an IP header, and the same
// with headers only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "StatisticsFilterRules.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
constexpr BYTE kMulticast[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x09};

Bytes Ipv4(unsigned protocol, Bytes payload, unsigned sourcePort = 40000, unsigned destinationPort = 80,
           const BYTE* destination = kPeer, int vlan = -1, unsigned flags = 0x18)
{
    Ipv4Frame f;
    f.Protocol = protocol;
    f.Payload = std::move(payload);
    f.SourcePort = sourcePort;
    f.DestinationPort = destinationPort;
    f.Destination = destination;
    f.Vlan = vlan;
    f.TcpFlags = flags;
    f.PadTo = 60;
    return MakeIpv4(f);
}

Bytes Ipv6(unsigned nextHeader, const Bytes& transport, BYTE last)
{
    FrameBuilder b;
    b.Raw(Ethernet(kPeer, kAdapter, 0x86DD));
    b.U16(0x6000).U16(0).U16(static_cast<unsigned>(transport.size())).U8(nextHeader).U8(64);
    b.Fill(15, 0x20).U8(last).Fill(15, 0x30).U8(last);
    b.Raw(transport);
    return b.Get();
}

Bytes Arp(size_t bodyBytes, unsigned type = 0x0806)
{
    FrameBuilder b;
    b.Raw(Ethernet(kBroadcast, kAdapter, type));
    const Bytes body = {0x00, 0x01, 0x08, 0x00, 6, 4, 0x00, 0x02, 0x02, 0, 0, 0, 0, 1, 192, 168, 1, 5,
                        0,    0,    0,    0,    0, 0, 192,  168,  1,    9};
    b.Raw(Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(std::min(bodyBytes, body.size()))));
    return b.Get();
}

std::vector<Bytes> EveryKindOfFrame()
{
    Bytes bgp(19, 0);
    bgp[18] = 4;  // keepalive
    Bytes shortBgp(10, 0);
    Bytes rip = {2, 2, 0, 0};
    Bytes tcpHeader = {0x9C, 0x40, 0x01, 0xBB, 0, 0, 0, 1, 0, 0, 0, 0, 0x50, 0x02, 0xFF, 0xFF, 0, 0, 0, 0};
    return {
        Ipv4(6, {}),
        Ipv4(6, {}, 40000, 80, kPeer, -1, 0x02),                // SYN
        Ipv4(6, {}, 40000, 80, kPeer, -1, 0x05),                // FIN and RST
        Ipv4(6, {}, 40000, 80, kPeer, 12),                      // tagged
        Ipv4(6, bgp, 40001, 179),                               // BGP message type
        Ipv4(6, shortBgp, 179, 40001),                          // BGP port, too short for the type
        Ipv4(17, rip, 520, 520, kMulticast),                    // RIP command
        Ipv4(17, {1, 2, 3}, 40002, 53),
        Ipv4(1, {8, 0, 0, 0}),                                  // ICMP echo
        Ipv4(1, {}),                                            // ICMP without a payload
        Ipv4(2, {0x16, 0, 0, 0}, 0, 0, kMulticast),             // IGMP
        Ipv4(2, {0x13, 0, 0, 0}, 0, 0, kMulticast),             // DVMRP inside IGMP
        Ipv4(88, {0x25, 0, 0, 0}, 0, 0, kMulticast),            // EIGRP
        Ipv4(89, {2, 1, 0, 0}, 0, 0, kMulticast),               // OSPF hello
        Ipv4(89, {2}, 0, 0, kMulticast),                        // OSPF too short for its type
        Ipv4(47, {0, 0, 0x08, 0}),                              // another IP protocol
        Ipv6(6, tcpHeader, 7),
        Ipv6(58, {128, 0, 0, 0, 0, 1, 0, 1}, 8),                // ICMPv6 echo
        Arp(28),
        Arp(6),                                                 // too short for its operation
        Arp(28, 0x8035),
        Ethernet(kPeer, kAdapter, 0x0800),                      // no IP header at all
        MakeSized(60),
        MakeSized(60, kBroadcast),
    };
}

// Every kind of frame, each attached to a packet of its own.
struct AttachedFrames {
    std::vector<Bytes> Frames = EveryKindOfFrame();
    std::vector<RecordBuffer> Records;
    std::vector<CPacket> Packets;

    AttachedFrames() : Packets(Frames.size())
    {
        Records.reserve(Frames.size());
        for (const Bytes& frame : Frames)
            Records.emplace_back(frame);
        for (size_t i = 0; i < Frames.size(); ++i)
            EXPECT_NE(Packets[i].Attach(1, Records[i].Record(), Records[i].Length(), 0), 0) << "frame " << i;
    }
};

class TableKeys : public testing::TestWithParam<BOOL> {};

TEST_P(TableKeys, EveryKindOfFrameCountsAsTheOneFramePath)
{
    const BOOL headersOnly = GetParam();
    ScopedPorts ports;
    CStatisticsTables tables(&ports.Ports());
    TableSet cached, reference;
    auto caches = std::make_unique<STATISTICS_KEY_CACHES>();

    AttachedFrames attached;
    const std::vector<Bytes>& frames = attached.Frames;
    std::vector<CPacket>& packets = attached.Packets;
    std::vector<FRAME_FACTS> facts(frames.size());
    std::vector<const FRAME_FACTS*> pointers;
    std::vector<ULONGLONG> times;
    for (size_t i = 0; i < frames.size(); ++i) {
        GatherFrameFacts(packets[i], -1, &facts[i]);
        pointers.push_back(&facts[i]);
        times.push_back(133485236400000000ULL + i);
    }

    // Twice, so that the second round finds every key in the caches.
    for (int round = 0; round < 2; ++round) {
        tables.CountFramesIntoTables(cached.Set, pointers.data(), times.data(), static_cast<int>(pointers.size()),
                                     GLOBAL_TABLE_LIMITS, headersOnly, nullptr, caches.get());
        for (size_t i = 0; i < frames.size(); ++i)
            tables.CountFrameIntoTables(reference.Set, packets[i], times[i], GLOBAL_TABLE_LIMITS, headersOnly, nullptr);
        const std::string what = "round " + std::to_string(round);
        ExpectSameTable<NODE_STATISTICS>(cached.NodeTable(), reference.NodeTable(), what + ": nodes");
        ExpectSameTable<MAC_ADDRESS_STATISTICS>(cached.MacTable(), reference.MacTable(), what + ": MACs");
        ExpectSameTable<PROTOCOL_STATISTICS>(cached.ProtocolTable(), reference.ProtocolTable(), what + ": protocols");
    }
    // The payload-dependent keys made records of their own.
    if (!headersOnly) {
        EXPECT_GE(cached.ProtocolTable().GetCount(), 18u);
    }
}

// The keys from the facts are the keys of the records the frame's Init functions build: a wrong
// key would not show in the counts while it finds no other record, only as a slower path.
TEST_P(TableKeys, KeysFromFactsAreTheKeysOfTheRecords)
{
    const BOOL headersOnly = GetParam();
    ScopedPorts ports;
    CStatisticsTables tables(&ports.Ports());
    const std::vector<Bytes> frames = EveryKindOfFrame();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        RecordBuffer record(frames[i]);
        CPacket packet;
        ASSERT_NE(packet.Attach(1, record.Record(), record.Length(), 0), 0);
        FRAME_FACTS facts;
        GatherFrameFacts(packet, -1, &facts);

        for (int side = 0; side < 2; ++side) {
            NODE_STATISTICS node{};
            NODE_KEY fromRecord{}, fromFacts{};
            const bool keyed = CStatisticsTables::MakeNodeKey(side, facts, &fromFacts);
            if (CStatisticsTables::InitNodeRecord(side, packet, 1, &node, headersOnly) != nullptr) {
                ASSERT_TRUE(keyed) << "side " << side;
                CStatisticsTables::MakeNodeKey(&node, &fromRecord);
                EXPECT_EQ(std::memcmp(&fromRecord, &fromFacts, sizeof(NODE_KEY)), 0) << "node side " << side;
            }

            MAC_ADDRESS_STATISTICS mac{};
            MAC_KEY macFromRecord{}, macFromFacts{};
            ASSERT_TRUE(CStatisticsTables::MakeMacKey(side, facts, &macFromFacts));
            CStatisticsTables::InitMacRecord(side, packet, 1, &mac);
            CStatisticsTables::MakeMacKey(&mac, &macFromRecord);
            EXPECT_EQ(std::memcmp(&macFromRecord, &macFromFacts, sizeof(MAC_KEY)), 0) << "MAC side " << side;
        }

        PROTOCOL_STATISTICS protocol{};
        PROTOCOL_KEY fromRecord{}, fromFacts{};
        const bool keyed = tables.MakeProtocolKey(facts, headersOnly, &fromFacts);
        const bool built = tables.InitProtocolRecord(packet, 1, &protocol, headersOnly) != nullptr;
        ASSERT_EQ(keyed, built);
        if (built) {
            CStatisticsTables::MakeProtocolKey(&protocol, &fromRecord);
            EXPECT_EQ(std::memcmp(&fromRecord, &fromFacts, sizeof(PROTOCOL_KEY)), 0) << protocol.Name;
        }
    }
}

// The staged counting shares its keys and counter offsets between the node and MAC address tables:
// a table set without some of its tables, and a filter that counts only the source side of some
// frames (asked frame by frame, or decided beforehand as the intake does), must still count as the
// one-frame path does into the tables that are there.
TEST(TableKeysStaged, PartialSetsAndCountedSidesCountAsTheOneFramePath)
{
    NETWORK_STATISTICS_FILTER rules{};
    for (DWORD& flag : rules.ProtocolFlags)
        flag = 1;
    rules.LocalMac = 1;
    rules.SubnetCount = 1;
    const BYTE subnet[4] = {192, 168, 255, 255};  // the frames' sources, not their destinations
    std::memcpy(rules.Subnets[0].Address, subnet, 4);
    rules.Subnets[0].Kind = 1;
    CStatisticsFilterRules filter;
    filter.SetFilter(&rules);

    ScopedPorts ports;
    CStatisticsTables tables(&ports.Ports());
    AttachedFrames attached;
    const std::vector<Bytes>& frames = attached.Frames;
    std::vector<CPacket>& packets = attached.Packets;

    // Bit t leaves table t (nodes, MAC addresses, protocols) out of the set.
    for (unsigned missing = 0; missing < 8; ++missing) {
        for (const bool decided : {false, true}) {
            const std::string what = "missing " + std::to_string(missing) + (decided ? ", decided" : "");
            TableSet cached, reference;
            for (TableSet* set : {&cached, &reference}) {
                if (missing & 1)
                    set->Set.NodeTable = nullptr;
                if (missing & 2)
                    set->Set.MacIndex = nullptr;
                if (missing & 4)
                    set->Set.ProtocolTable = nullptr;
            }
            auto caches = std::make_unique<STATISTICS_KEY_CACHES>();
            // The intake counts only the frames the filter accepts, with the sides it decided.
            std::vector<FRAME_FACTS> facts(frames.size());
            std::vector<const FRAME_FACTS*> pointers;
            std::vector<ULONGLONG> times;
            std::vector<size_t> counted;
            for (size_t i = 0; i < frames.size(); ++i) {
                GatherFrameFacts(packets[i], -1, &facts[i]);
                if (decided) {
                    const int decision = filter.Decide(facts[i]);
                    if ((decision & CStatisticsFilterRules::FILTER_ACCEPTS) == 0)
                        continue;
                    facts[i].SidesCounted = decision & ~CStatisticsFilterRules::FILTER_ACCEPTS;
                }
                pointers.push_back(&facts[i]);
                times.push_back(133485236400000000ULL + i);
                counted.push_back(i);
            }
            ASSERT_GT(counted.size(), frames.size() / 2) << what;
            for (int round = 0; round < 2; ++round) {
                tables.CountFramesIntoTables(cached.Set, pointers.data(), times.data(),
                                             static_cast<int>(pointers.size()), GLOBAL_TABLE_LIMITS, FALSE, &filter,
                                             caches.get());
                for (size_t k = 0; k < counted.size(); ++k)
                    tables.CountFrameIntoTables(reference.Set, packets[counted[k]], times[k], GLOBAL_TABLE_LIMITS,
                                                FALSE, &filter);
            }
            EXPECT_EQ(cached.NodeTable().GetCount(), (missing & 1) != 0 ? 0u : reference.NodeTable().GetCount())
                << what;
            EXPECT_EQ(cached.MacTable().GetCount(), (missing & 2) != 0 ? 0u : reference.MacTable().GetCount())
                << what;
            ExpectSameTable<NODE_STATISTICS>(cached.NodeTable(), reference.NodeTable(), what + ": nodes");
            ExpectSameTable<MAC_ADDRESS_STATISTICS>(cached.MacTable(), reference.MacTable(), what + ": MACs");
            ExpectSameTable<PROTOCOL_STATISTICS>(cached.ProtocolTable(), reference.ProtocolTable(),
                                                 what + ": protocols");
        }
    }
}

// A full table refuses new keys and goes on counting the keys it holds, with and without caches.
class FullTables : public testing::TestWithParam<BOOL> {};

TEST_P(FullTables, CountTheirKeysAndRefuseNewOnes)
{
    const BOOL useCaches = GetParam();
    ScopedPorts ports;
    CStatisticsTables tables(&ports.Ports());
    TableSet set;
    auto caches = std::make_unique<STATISTICS_KEY_CACHES>();
    const STATISTICS_TABLE_LIMITS limits{3, 2, 2};
    std::vector<RecordBuffer> records;
    for (unsigned i = 0; i < 6; ++i) {
        Ipv4Frame f;
        f.From[3] = static_cast<BYTE>(i);  // a new source node and, from i = 2, a new protocol each time
        const BYTE source[6] = {0x00, 0x20, 0x00, 0x00, 0x00, static_cast<BYTE>(i)};
        f.Source = source;
        f.DestinationPort = 80 + (i >= 2 ? i : 0);
        f.PadTo = 60;
        records.emplace_back(MakeIpv4(f));
    }
    std::vector<CPacket> packets(records.size());
    std::vector<FRAME_FACTS> facts(records.size());
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < records.size(); ++i) {
            ASSERT_NE(packets[i].Attach(1, records[i].Record(), records[i].Length(), 0), 0);
            GatherFrameFacts(packets[i], -1, &facts[i]);
            const FRAME_FACTS* one = &facts[i];
            const ULONGLONG time = 100 * round + i;
            tables.CountFramesIntoTables(set.Set, &one, &time, 1, limits, FALSE, nullptr,
                                         useCaches ? caches.get() : nullptr);
        }
    }
    ASSERT_EQ(set.NodeTable().GetCount(), 3u);  // the common destination and two sources
    ASSERT_EQ(set.MacTable().GetCount(), 2u);
    ASSERT_EQ(set.ProtocolTable().GetCount(), 2u);
    EXPECT_EQ(set.Node(0).Total.Packets, 3.0);  // the first source, once a round
    EXPECT_EQ(set.Node(1).Total.Packets, 18.0);  // the destination, every frame
    EXPECT_EQ(set.Node(2).Total.Packets, 3.0);
    EXPECT_EQ(set.Mac(0).Total.Packets, 3.0);
    EXPECT_EQ(set.Mac(1).Total.Packets, 18.0);
    EXPECT_EQ(set.Protocol(0).Total.Packets, 6.0);  // port 80, the first two frames of each round
    EXPECT_EQ(set.Protocol(1).Total.Packets, 3.0);
    EXPECT_EQ(set.Node(1).LastSeen, 205u);
}

INSTANTIATE_TEST_SUITE_P(HeadersOnlyOrNot, TableKeys, testing::Values(FALSE, TRUE),
                         [](const testing::TestParamInfo<BOOL>& info) {
                             return std::string(info.param ? "headers_only" : "whole_frames");
                         });
INSTANTIATE_TEST_SUITE_P(WithCachesOrNot, FullTables, testing::Values(FALSE, TRUE),
                         [](const testing::TestParamInfo<BOOL>& info) {
                             return std::string(info.param ? "with_caches" : "without_caches");
                         });
}  // namespace
