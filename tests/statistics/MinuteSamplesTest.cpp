#include <gtest/gtest.h>

#include "DashboardCounters.h"
#include "MinuteSamples.h"
#include "ProtocolRows.h"
#include "StatisticsMath.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
// 2024-01-01 12:34:56.789 as FILETIME ticks.
constexpr ULONGLONG kMinuteStart = 133485236400000000ULL;
constexpr ULONGLONG kNow = kMinuteStart + 56 * SECOND_LENGTH + 7890000ULL;

TEST(Utilisation, GuardsTheLinkSpeed)
{
    EXPECT_DOUBLE_EQ(LinkUtilisation(1250000, 1.0, 100000000), 10.0);
    EXPECT_DOUBLE_EQ(LinkUtilisation(12500000, 1.0, 100000000), 100.0);
    EXPECT_DOUBLE_EQ(LinkUtilisation(99999999, 1.0, 100000000), 100.0);
    EXPECT_DOUBLE_EQ(LinkUtilisation(1, 1.0, 0), 100.0);
    EXPECT_DOUBLE_EQ(LinkUtilisation(0, 1.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(SharePercent(5, 0), 0.0);
    STATISTICS_COUNTER c{0, 0, 1, 1250000};
    ComputeCounterRates(&c, 0, 0);
    EXPECT_DOUBLE_EQ(c.Utilisation, 0.0);
    EXPECT_DOUBLE_EQ(c.BitsPerSecond, 10000000.0);
}

TEST(DashboardCounters, CloseSecondGivesUtilisationAndZeroes)
{
    CDashboardCounters dashboard;
    const DWORD gauges[DASHBOARD_GAUGES] = {ROW_TCP, ROW_TCP, ROW_TCP_HTTP, ROW_TCP6_HTTP, 0xFFFFFFFF};
    dashboard.SetGaugeRows(gauges);
    ScopedPorts ports;
    Ipv4Frame f;
    f.PadTo = 1250;
    const Bytes http = MakeIpv4(f);
    for (int i = 0; i < 1000; ++i) {
        RecordBuffer record(http);
        CPacket packet(1, record.Record(), record.Length());
        dashboard.Update(packet, 18);
    }
    DASHBOARD_STATISTICS closed{};
    dashboard.CloseSecond(100000000, &closed);
    EXPECT_EQ(closed.Bytes, 1250000u);
    EXPECT_DOUBLE_EQ(closed.Utilisation, 10.0);
    EXPECT_EQ(closed.GaugeBytes[0], 1250000u);
    EXPECT_EQ(closed.GaugeBytes[1], 1250000u);
    EXPECT_EQ(closed.GaugeBytes[2], 1250000u);
    EXPECT_EQ(closed.GaugeBytes[3], 0u);
    EXPECT_EQ(closed.GaugeBytes[4], 0u);
    EXPECT_EQ(dashboard.Current().Packets, 0u);
}

TEST(MinuteSamples, BaseIsTheCurrentMinute)
{
    CMinuteSamples minutes;
    minutes.Reset(kNow);
    EXPECT_EQ(minutes.GetBaseTime(), kMinuteStart);
    EXPECT_EQ(minutes.GetSecondOfMinute(), 56);
    minutes.Start(kNow);
    EXPECT_EQ(minutes.GetBaseTime(), kMinuteStart);
    EXPECT_EQ(minutes.GetCurrentMinuteTime(), kMinuteStart);
}

TEST(MinuteSamples, TakeAfterTwoMinutesAndAHalf)
{
    CMinuteSamples minutes;
    minutes.Reset(kMinuteStart);
    const DWORD errors[NIC_COUNTER_COUNT] = {1, 2};
    for (int s = 0; s < 150; ++s) {
        minutes.AddNicErrors(errors);
        minutes.OnSecond();
    }
    std::vector<ACTIVITY_STATISTICS> items(MINUTE_SAMPLE_COUNT);
    ULONGLONG base = 0;
    int count = 0;
    ASSERT_TRUE(minutes.Take(&base, &count, items.data()));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(base, kMinuteStart);
    EXPECT_EQ(items[0].NicErrors[0], 60u);  // the minute's errors, not its last second's
    EXPECT_EQ(items[1].NicErrors[1], 120u);
    EXPECT_EQ(items[2].NicErrors[0], 30u);
    EXPECT_EQ(minutes.GetIndex(), 0);
    EXPECT_EQ(minutes.GetBaseTime(), kMinuteStart + 2 * MINUTE_LENGTH);
    EXPECT_EQ(minutes.Item(0).NicErrors[0], 30u);
    EXPECT_FALSE(minutes.Take(nullptr, &count, items.data()));
}

TEST(MinuteSamples, AfterTenMinutesTheOldestDropsAndTheBaseMoves)
{
    CMinuteSamples minutes;
    minutes.Reset(kMinuteStart);
    for (int s = 0; s < 12 * 60; ++s)
        minutes.OnSecond();
    EXPECT_EQ(minutes.GetIndex(), 9);
    EXPECT_EQ(minutes.GetBaseTime(), kMinuteStart + 3 * MINUTE_LENGTH);
    EXPECT_EQ(minutes.GetCurrentMinuteTime(), kMinuteStart + 12 * MINUTE_LENGTH);
}

// The running minute's totals as the start trigger reads them, off the owner's lock: they grow with
// every frame, survive a chart's Take and start from zero with the next minute.
TEST(MinuteSamples, RunningMinuteTotalsAreReadableAsTheyStand)
{
    ScopedPorts ports;
    CMinuteSamples minutes;
    minutes.Reset(kMinuteStart);
    EXPECT_EQ(minutes.GetCurrentPackets(), 0.0);
    EXPECT_EQ(minutes.GetCurrentBytes(), 0.0);
    const Bytes frame = MakeSized(110);
    for (int i = 0; i < 100; ++i) {
        RecordBuffer record(frame);
        CPacket packet(1, record.Record(), record.Length());
        minutes.Update(packet, -1);
    }
    EXPECT_EQ(minutes.GetCurrentPackets(), 100.0);
    EXPECT_EQ(minutes.GetCurrentBytes(), minutes.Item(0).Bytes);
    EXPECT_GE(minutes.GetCurrentBytes(), 100.0 * 110);

    for (int s = 0; s < 59; ++s)
        minutes.OnSecond();
    EXPECT_EQ(minutes.GetCurrentPackets(), 100.0);
    std::vector<ACTIVITY_STATISTICS> items(MINUTE_SAMPLE_COUNT);
    ULONGLONG base = 0;
    int count = 0;
    ASSERT_TRUE(minutes.Take(&base, &count, items.data()));
    EXPECT_EQ(minutes.GetCurrentPackets(), 100.0);
    minutes.OnSecond();
    EXPECT_EQ(minutes.GetCurrentPackets(), 0.0);
    EXPECT_EQ(minutes.GetCurrentBytes(), 0.0);
    RecordBuffer record(frame);
    CPacket packet(1, record.Record(), record.Length());
    minutes.Update(packet, -1);
    EXPECT_EQ(minutes.GetCurrentPackets(), 1.0);
    minutes.Reset(kMinuteStart);
    EXPECT_EQ(minutes.GetCurrentPackets(), 0.0);
}

TEST(MinuteSamples, CountsSizesRowsFlagsAndIcmpTypes)
{
    ScopedPorts ports;
    CMinuteSamples minutes;
    minutes.Reset(kMinuteStart);
    auto feed = [&](const Bytes& frame, int service) {
        RecordBuffer record(frame);
        CPacket packet(1, record.Record(), record.Length());
        minutes.Update(packet, service);
    };
    feed(MakeSized(64), -1);
    feed(MakeSized(65), -1);
    Ipv4Frame synAck;
    synAck.TcpFlags = 0x12;
    feed(MakeIpv4(synAck), 18);
    Ipv4Frame finPsh;
    finPsh.TcpFlags = 0x19;
    feed(MakeIpv4(finPsh), 18);
    FrameBuilder v6;
    v6.Raw(Ethernet(kPeer, kAdapter, 0x86DD)).IPv6(6, 20).Tcp(40000, 80);
    feed(v6.Get(), 18);
    FrameBuilder icmp6;
    icmp6.Raw(Ethernet(kPeer, kAdapter, 0x86DD)).IPv6(58, 4).U8(128).U8(0).U16(0);
    feed(icmp6.Get(), -1);
    Ipv4Frame echoReply;
    echoReply.Protocol = 1;
    echoReply.Payload = {0, 0};
    feed(MakeIpv4(echoReply), -1);

    const ACTIVITY_STATISTICS& item = minutes.Item(0);
    EXPECT_EQ(item.SizeCounts[0], item.SmallFrames);
    EXPECT_EQ(item.TcpFlagCounts[TCP_COUNT_SYN], 1u);
    EXPECT_EQ(item.TcpFlagCounts[TCP_COUNT_FIN], 1u);
    EXPECT_EQ(item.TcpFlagCounts[TCP_COUNT_PSH], 2u);  // the IPv6 segment's PSH too
    // IPv6 frames count on the IPv4 rows, ICMPv6 with the other IPv4 protocols.
    EXPECT_EQ(item.ProtocolBytes[ROW_TCP_HTTP], 2u * MakeIpv4(synAck).size() + v6.Size());
    EXPECT_EQ(item.ProtocolBytes[ROW_TCP6_HTTP], 0u);
    EXPECT_EQ(item.ProtocolBytes[ROW_IPV4_OTHER], icmp6.Size());
    EXPECT_EQ(item.ProtocolBytes[ROW_ICMP_ECHO_RESPONSE], MakeIpv4(echoReply).size());
    for (DWORD count : item.IcmpTypeCounts)
        EXPECT_EQ(count, 0u);
    EXPECT_EQ(item.Packets, 7.0);
    EXPECT_EQ(item.TotalPackets, 7.0);
}

TEST(ProtocolRows, GaugeAndIpxRows)
{
    FrameBuilder ipx;
    ipx.Raw(Ethernet(kPeer, kAdapter, 0x8137)).Ipx(30, 4, 0x456, 0x451);
    RecordBuffer record(ipx.Get());
    CPacket packet(1, record.Record(), record.Length());
    EXPECT_EQ(PlaceProtocolRows(packet, -1).Leaf, ROW_IPX_DIAGNOSTIC);
    FrameBuilder stp;
    stp.Raw(Ethernet(kPeer, kAdapter, 38)).U8(0x42).U8(0x42).U8(0x03).Fill(35, 0);
    RecordBuffer bpdu(stp.Get());
    CPacket bpduPacket(1, bpdu.Record(), bpdu.Length());
    EXPECT_EQ(PlaceProtocolRows(bpduPacket, -1).Leaf, ROW_SPANNING_TREE);
}
}  // namespace
