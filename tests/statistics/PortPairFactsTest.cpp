// The remembered derived facts: given back for the same key in the same epoch only.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PortPairFacts.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
struct GatheredFrame {
    RecordBuffer Record;
    CPacket Packet;
    FRAME_FACTS Facts;

    explicit GatheredFrame(const Bytes& frame) : Record(frame), Packet(1, Record.Record(), Record.Length())
    {
        GatherFrameHeaders(Packet, &Facts);
    }
};

Bytes Tcp(unsigned sourcePort, unsigned destinationPort)
{
    Ipv4Frame f;
    f.SourcePort = sourcePort;
    f.DestinationPort = destinationPort;
    return MakeIpv4(f);
}

bool SameDerived(const FRAME_FACTS& a, const FRAME_FACTS& b)
{
    return std::memcmp(static_cast<const FRAME_DERIVED_FACTS*>(&a), static_cast<const FRAME_DERIVED_FACTS*>(&b),
                       sizeof(FRAME_DERIVED_FACTS)) == 0;
}

TEST(PortPairFacts, GivesBackWhatWasRememberedUntilTheDefinitionsChange)
{
    ScopedPorts ports;
    CPortDefinitions otherPorts;
    otherPorts.ResetToDefaults();
    CPortPairFacts pairs;
    pairs.Follow(&ports.Ports(), nullptr);

    GatheredFrame first(Tcp(40000, 80));
    const CPortPairFacts::Probe probe = pairs.ProbeOf(first.Facts);
    ASSERT_NE(probe.Key, 0u);
    EXPECT_FALSE(pairs.Complete(probe, &first.Facts));
    CompleteFrameFacts(18, &first.Facts);
    pairs.Remember(probe, first.Facts);

    GatheredFrame again(Tcp(40000, 80));
    ASSERT_TRUE(pairs.Complete(pairs.ProbeOf(again.Facts), &again.Facts));
    EXPECT_TRUE(SameDerived(again.Facts, first.Facts));

    // Another port pair, or the same pair reversed, is not the remembered one.
    GatheredFrame reversed(Tcp(80, 40000));
    EXPECT_FALSE(pairs.Complete(pairs.ProbeOf(reversed.Facts), &reversed.Facts));

    // The same definitions again keep the answers; others forget them, and so does a return to the
    // first ones.
    pairs.Follow(&ports.Ports(), nullptr);
    EXPECT_TRUE(pairs.Complete(pairs.ProbeOf(again.Facts), &again.Facts));
    pairs.Follow(&otherPorts, nullptr);
    EXPECT_FALSE(pairs.Complete(pairs.ProbeOf(again.Facts), &again.Facts));
    pairs.Follow(&ports.Ports(), nullptr);
    EXPECT_FALSE(pairs.Complete(pairs.ProbeOf(again.Facts), &again.Facts));
}

// An entry keeps which of its pair's ports is the service port: the source, the destination or
// neither, each given back as the parser answered it, for TCP and UDP alike.
TEST(PortPairFacts, GivesBackTheServicePortOfEitherSideOrNone)
{
    ScopedPorts ports;
    CPortPairFacts pairs;
    pairs.Follow(&ports.Ports(), nullptr);
    const struct {
        unsigned Protocol, Source, Destination;
        int ServicePort;
    } cases[] = {
        {IP_PROTOCOL_TCP, 80, 40000, 80}, {IP_PROTOCOL_TCP, 40000, 80, 80}, {IP_PROTOCOL_TCP, 40001, 40002, -1},
        {IP_PROTOCOL_UDP, 53, 40000, 53}, {IP_PROTOCOL_UDP, 40000, 161, 161}, {IP_PROTOCOL_UDP, 40003, 40004, -1},
    };
    for (const auto& c : cases) {
        Ipv4Frame f;
        f.Protocol = c.Protocol;
        f.SourcePort = c.Source;
        f.DestinationPort = c.Destination;
        GatheredFrame first(MakeIpv4(f));
        const CPortPairFacts::Probe probe = pairs.ProbeOf(first.Facts);
        CompleteFrameFacts(-1, &first.Facts);
        ASSERT_EQ(first.Facts.ServicePort, c.ServicePort) << c.Source << " " << c.Destination;
        pairs.Remember(probe, first.Facts);

        GatheredFrame again(MakeIpv4(f));
        ASSERT_TRUE(pairs.Complete(pairs.ProbeOf(again.Facts), &again.Facts)) << c.Source << " " << c.Destination;
        EXPECT_EQ(again.Facts.ServicePort, first.Facts.ServicePort) << c.Source << " " << c.Destination;
        EXPECT_TRUE(SameDerived(again.Facts, first.Facts)) << c.Source << " " << c.Destination;
    }
}

// Many port pairs, whose answers are shared by some and differ for others (more distinct ones than
// an epoch keeps): every answer given back is the one remembered for that very pair, its service
// port included, and the pairs remembered last are all answered.
TEST(PortPairFacts, AnswersEachPairWithItsOwnFactsAmongManyPairs)
{
    ScopedPorts ports;
    CPortPairFacts pairs;
    pairs.Follow(&ports.Ports(), nullptr);
    GatheredFrame frame(Tcp(40000, 80));
    CompleteFrameFacts(18, &frame.Facts);
    const FRAME_FACTS base = frame.Facts;

    constexpr int kPairs = 12000;
    const auto factsOf = [&base](int i) {
        FRAME_FACTS facts = base;
        facts.SourcePort = 1024 + i;
        facts.DestinationPort = 80 + i % 7;
        facts.ServicePort = 80 + i % 7;
        // Every third pair shares its answer with others; the rest have one of their own.
        facts.RowLeaf = static_cast<int16_t>(i % 3 == 0 ? 1 : i);
        facts.IpSlots[2] = static_cast<int16_t>(i % 3 == 0 ? -1 : i / 3);
        return facts;
    };
    const auto same = [](const FRAME_FACTS& a, const FRAME_FACTS& b) { return SameDerived(a, b); };
    int wrong = 0;
    for (int i = 0; i < kPairs; ++i) {
        const FRAME_FACTS facts = factsOf(i);
        const CPortPairFacts::Probe probe = pairs.ProbeOf(facts);
        FRAME_FACTS asked = base;
        asked.SourcePort = facts.SourcePort;
        asked.DestinationPort = facts.DestinationPort;
        if (pairs.Complete(probe, &asked) && !same(asked, facts))
            ++wrong;
        pairs.Remember(probe, facts);
        ASSERT_TRUE(pairs.Complete(probe, &asked)) << "pair " << i;
        ASSERT_TRUE(same(asked, facts)) << "pair " << i;
    }
    int answered = 0;
    for (int i = 0; i < kPairs; ++i) {
        const FRAME_FACTS facts = factsOf(i);
        FRAME_FACTS asked = base;
        asked.SourcePort = facts.SourcePort;
        asked.DestinationPort = facts.DestinationPort;
        if (!pairs.Complete(pairs.ProbeOf(asked), &asked))
            continue;
        ++answered;
        EXPECT_TRUE(same(asked, facts)) << "pair " << i;
    }
    EXPECT_EQ(wrong, 0);
    // The last 500 pairs share the epoch the table is in and fit its sets.
    EXPECT_GE(answered, 500);
    for (int i = kPairs - 500; i < kPairs; ++i) {
        FRAME_FACTS asked = base;
        asked.SourcePort = 1024 + i;
        asked.DestinationPort = 80 + i % 7;
        EXPECT_TRUE(pairs.Complete(pairs.ProbeOf(asked), &asked)) << "pair " << i;
    }
}

TEST(PortPairFacts, FramesWithoutAKeyAreNeverRemembered)
{
    ScopedPorts ports;
    CPortPairFacts pairs;
    pairs.Follow(&ports.Ports(), nullptr);
    FrameBuilder ipx;
    ipx.Raw(Ethernet(kPeer, kAdapter, 0x8137)).Ipx(30, 4, 0x456, 0x451);
    GatheredFrame frame(ipx.Get());
    const CPortPairFacts::Probe probe = pairs.ProbeOf(frame.Facts);
    EXPECT_EQ(probe.Key, 0u);
    CompleteFrameFacts(-1, &frame.Facts);
    pairs.Remember(probe, frame.Facts);
    EXPECT_FALSE(pairs.Complete(probe, &frame.Facts));
}

// What the table remembers for a key must be what CompleteFrameFacts works out for every frame of
// that key: frames that share a key but differ elsewhere (addresses, VLAN, flags, payload past the
// bytes the key holds) get the same derived facts, the MAC address slot and payload detail included.
TEST(PortPairFacts, FramesOfOneKeyHaveTheSameDerivedFacts)
{
    ScopedPorts ports;
    std::vector<Bytes> frames;
    for (const unsigned protocol : {6u, 17u, 1u, 2u, 3u, 88u, 89u, 58u, 200u}) {
        for (int variant = 0; variant < 4; ++variant) {
            Ipv4Frame f;
            f.Protocol = protocol;
            f.SourcePort = 520;
            f.DestinationPort = protocol == 6 ? 179 : 520;
            f.From[3] = static_cast<BYTE>(variant);
            f.Vlan = variant == 1 ? 5 : -1;
            f.TcpFlags = variant == 2 ? 0x02 : 0x18;
            f.Payload = {8, 0, static_cast<BYTE>(variant)};
            if (variant == 3)
                f.Payload.resize(protocol == 89 ? 1 : 0);
            frames.push_back(MakeIpv4(f));
        }
    }
    for (int variant = 0; variant < 2; ++variant) {
        FrameBuilder icmpv6;
        icmpv6.Raw(Ethernet(kPeer, kAdapter, 0x86DD)).IPv6(58, 3).U8(135).U8(0).U8(static_cast<unsigned>(variant));
        frames.push_back(icmpv6.Get());
        FrameBuilder arp;
        arp.Raw(Ethernet(kPeer, kAdapter, 0x0806)).U16(1).U16(0x0800).U8(6).U8(4).U16(1u + variant);
        frames.push_back(arp.Get());
    }

    std::vector<std::unique_ptr<GatheredFrame>> gathered;
    for (const Bytes& frame : frames) {
        gathered.push_back(std::make_unique<GatheredFrame>(frame));
        FRAME_FACTS& facts = gathered.back()->Facts;
        CompleteFrameFacts(-1, &facts);
    }
    int pairs = 0;
    for (size_t a = 0; a < gathered.size(); ++a) {
        for (size_t b = a + 1; b < gathered.size(); ++b) {
            const uint64_t key = CPortPairFacts::KeyOf(gathered[a]->Facts);
            if (key == 0 || key != CPortPairFacts::KeyOf(gathered[b]->Facts))
                continue;
            ++pairs;
            EXPECT_TRUE(SameDerived(gathered[a]->Facts, gathered[b]->Facts)) << "frames " << a << " and " << b;
        }
    }
    EXPECT_GT(pairs, 20);
}
}  // namespace
