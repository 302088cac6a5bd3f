// The remembered derived facts: given back for the same key in the same epoch only.
#include <gtest/gtest.h>

#include <cstring>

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
}  // namespace
