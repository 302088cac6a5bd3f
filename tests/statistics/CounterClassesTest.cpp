// Each destination class and each counted TCP flag lands in its own counter of the network-wide
// block, the dashboard block and the minute item, and in no other.
#include <gtest/gtest.h>

#include "DashboardCounters.h"
#include "MinuteSamples.h"
#include "NetworkCounters.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
constexpr ULONGLONG kMinuteStart = 133485236400000000ULL;
constexpr BYTE kMulticast[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};

struct Counters {
    ScopedPorts Ports;
    NETWORK_STATISTICS Network{};
    CDashboardCounters Dashboard;
    CMinuteSamples Minutes;

    Counters() { Minutes.Reset(kMinuteStart); }
    void Feed(const Bytes& frame, int service = -1)
    {
        RecordBuffer record(frame);
        CPacket packet(1, record.Record(), record.Length());
        ASSERT_TRUE(UpdateNetworkStatistics(&Network, service, packet));
        ASSERT_TRUE(Dashboard.Update(packet, service));
        ASSERT_TRUE(Minutes.Update(packet, service));
    }
};

TEST(CounterClasses, EachDestinationClassCountsInItsOwnPair)
{
    Counters counters;
    // Different counts and sizes per class, so that a frame in the wrong pair shows.
    struct Case {
        const BYTE* Destination;
        int Frames;
        size_t Length;
    };
    const Case cases[] = {{kBroadcast, 2, 100}, {kMulticast, 3, 300}, {kPeer, 5, 700}};
    for (const Case& c : cases)
        for (int i = 0; i < c.Frames; ++i)
            counters.Feed(MakeSized(c.Length, c.Destination));

    const DASHBOARD_STATISTICS& dashboard = counters.Dashboard.Current();
    const ACTIVITY_STATISTICS& item = counters.Minutes.Item(0);
    const STATISTICS_COUNTER* slots = counters.Network.Slots;
    EXPECT_EQ(slots[SLOT_BROADCAST].Packets, 2.0);
    EXPECT_EQ(slots[SLOT_BROADCAST].Bytes, 200.0);
    EXPECT_EQ(slots[SLOT_MULTICAST].Packets, 3.0);
    EXPECT_EQ(slots[SLOT_MULTICAST].Bytes, 900.0);
    EXPECT_EQ(slots[SLOT_UNICAST].Packets, 5.0);
    EXPECT_EQ(slots[SLOT_UNICAST].Bytes, 3500.0);
    EXPECT_EQ(counters.Network.Packets, 10.0);
    EXPECT_EQ(counters.Network.Bytes, 4600.0);
    EXPECT_EQ(slots[SLOT_SIZE_65_127].Packets, 2.0);
    EXPECT_EQ(slots[SLOT_SIZE_256_511].Bytes, 900.0);
    EXPECT_EQ(slots[SLOT_SIZE_512_1023].Packets, 5.0);

    EXPECT_EQ(dashboard.BroadcastPackets, 2u);
    EXPECT_EQ(dashboard.BroadcastBytes, 200u);
    EXPECT_EQ(dashboard.MulticastPackets, 3u);
    EXPECT_EQ(dashboard.MulticastBytes, 900u);
    EXPECT_EQ(dashboard.UnicastPackets, 5u);
    EXPECT_EQ(dashboard.UnicastBytes, 3500u);
    EXPECT_EQ(dashboard.Packets, 10u);
    EXPECT_EQ(dashboard.Bytes, 4600u);

    EXPECT_EQ(item.BroadcastPackets, 2.0);
    EXPECT_EQ(item.BroadcastBytes, 200.0);
    EXPECT_EQ(item.MulticastPackets, 3.0);
    EXPECT_EQ(item.MulticastBytes, 900.0);
    EXPECT_EQ(item.UnicastPackets, 5.0);
    EXPECT_EQ(item.UnicastBytes, 3500.0);
    EXPECT_EQ(item.Packets, 10.0);
    EXPECT_EQ(item.Bytes, 4600.0);
    EXPECT_EQ(item.TotalPackets, 10.0);
    EXPECT_EQ(item.Reserved32, 0.0);
    EXPECT_EQ(item.Reserved56, 0.0);
    EXPECT_EQ(item.Reserved80, 0.0);
}

TEST(CounterClasses, EachCountedTcpFlagCountsOnItsOwn)
{
    Counters counters;
    // FIN, SYN, RST, PSH, ACK (not counted), URG, ECE and CWR (not counted), then all of them.
    for (const unsigned flags : {0x01u, 0x02u, 0x04u, 0x08u, 0x10u, 0x20u, 0x40u, 0x80u, 0xFFu}) {
        Ipv4Frame segment;
        segment.TcpFlags = flags;
        counters.Feed(MakeIpv4(segment), 18);
    }
    const ACTIVITY_STATISTICS& item = counters.Minutes.Item(0);
    for (const int count : {TCP_COUNT_FIN, TCP_COUNT_SYN, TCP_COUNT_RST, TCP_COUNT_PSH, TCP_COUNT_URG})
        EXPECT_EQ(item.TcpFlagCounts[count], 2u) << "flag count " << count;
    EXPECT_EQ(item.Reserved204, 0u);
}

TEST(CounterClasses, GaugesCountTheirRowsOnly)
{
    Counters counters;
    // Gauge rows beyond the protocol tree's (and one at its last row) must not catch frames whose
    // rows lie elsewhere.
    const DWORD rows[DASHBOARD_GAUGES] = {60, 255, 256, 0xFFFF, 0xFFFFFFFF};
    counters.Dashboard.SetGaugeRows(rows);
    Ipv4Frame http;
    http.PadTo = 200;
    counters.Feed(MakeIpv4(http), 18);
    counters.Feed(MakeSized(100), -1);
    const DASHBOARD_STATISTICS& dashboard = counters.Dashboard.Current();
    EXPECT_EQ(dashboard.GaugeBytes[0], 200u);
    for (int g = 1; g < DASHBOARD_GAUGES; ++g)
        EXPECT_EQ(dashboard.GaugeBytes[g], 0u) << "gauge " << g;
    EXPECT_EQ(dashboard.Reserved60, 0u);
}
}  // namespace
