// The two grids of the "Properties" pane without windows: the texts of spans, counts, error
// counters, buffers and capture states; the refresh rhythm; the averages over the whole span; and the
// rows that show which counter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaptureStatisticsRows.h"
#include "LocaleFormatter.h"
#include "NetworkStatisticsRows.h"
#include "PairRecords.h"
#include "StatisticsTexts.h"

namespace {

constexpr LONGLONG kSecond = 10000000;
constexpr ULONGLONG kStart = 133000000000000000ull;

struct SpanCase {
    const char* Name;
    LONGLONG Ticks;
    const char* Text;
};

class ElapsedSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ElapsedSpan, PicksTheFormByLength)
{
    EXPECT_EQ(FormatElapsedSpan(GetParam().Ticks), GetParam().Text);
}

const SpanCase kSpans[] = {
    {"Zero", 0, "0m 0s"},
    {"Negative", -5 * kSecond, "0m 0s"},
    {"JustUnderAnHour", (59 * 60 + 59) * kSecond, "59m 59s"},
    {"ExactlyAnHour", 3600 * kSecond, "1h 0m 0s"},
    {"JustUnderADay", (86400 - 1) * kSecond, "23h 59m 59s"},
    {"OneDayTwoHours", (86400 + 2 * 3600) * kSecond, "1d 2h 0m 0s"},
    {"FractionsDropped", 61 * kSecond + 9999999, "1m 1s"},
};
INSTANTIATE_TEST_SUITE_P(Texts, ElapsedSpan, ::testing::ValuesIn(kSpans),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StatisticsTexts, CountsUseGroupingUpToAMillionThenTheMillionsForm)
{
    CLocaleFormatter formatter("C");
    EXPECT_EQ(FormatStatisticsNumber(&formatter, 0, NUMBER_STYLE_WHOLE), "0");
    EXPECT_EQ(FormatStatisticsNumber(&formatter, 999999, NUMBER_STYLE_WHOLE), "999,999");
    EXPECT_EQ(FormatStatisticsNumber(&formatter, 1234567, NUMBER_STYLE_WHOLE), "1.235M");
    EXPECT_EQ(FormatStatisticsNumber(&formatter, 0.5, NUMBER_STYLE_3_DECIMALS), "0.500");
    EXPECT_EQ(FormatStatisticsNumber(&formatter, 0.0 / 0.0, NUMBER_STYLE_3_DECIMALS), "0.000");
}

TEST(StatisticsTexts, AdapterCountersWrapAt32BitsAndUnsupportedOnesStayEmpty)
{
    CLocaleFormatter formatter("C");
    NIC_COUNTER counter{};
    counter.Value = 1500;
    counter.Base = 500;
    EXPECT_EQ(FormatNicCounter(&formatter, counter), "1,000");
    counter.Value = 5;
    counter.Base = 0xFFFFFFFBu;  // the driver's counter wrapped past its base
    EXPECT_EQ(FormatNicCounter(&formatter, counter), "10");
    counter.QueryStatus = 1;
    EXPECT_EQ(FormatNicCounter(&formatter, counter), "");
}

TEST(StatisticsTexts, AveragesDivideByTheWholeSpanAndGuardAnUnknownLink)
{
    STATISTICS_COUNTER counter{};
    counter.Bytes = 1250000;
    ComputeAverageRates(&counter, SpanSecondsForRates(10 * kSecond), 1e6);
    EXPECT_DOUBLE_EQ(counter.BitsPerSecond, 1e6);
    EXPECT_DOUBLE_EQ(counter.Utilisation, 100.0);
    // Past a day the divisor keeps growing with the whole span.
    ComputeAverageRates(&counter, SpanSecondsForRates((86400 + 3600) * kSecond), 1e9);
    EXPECT_NEAR(counter.BitsPerSecond, 1250000 * 8.0 / 90000, 1e-9);
    ComputeAverageRates(&counter, SpanSecondsForRates(0), 0.0);
    EXPECT_DOUBLE_EQ(counter.BitsPerSecond, 1e7);  // a span of 0 divides by 1
    EXPECT_EQ(counter.Utilisation, 0.0);           // no link speed: no share of it
}

struct BufferCase {
    const char* Name;
    DWORD Mode;
    ULONGLONG Start;
    const char* Captured;
    const char* Buffer;
};

class CaptureBufferTexts : public ::testing::TestWithParam<BufferCase> {};

TEST_P(CaptureBufferTexts, FollowTheBufferMode)
{
    CLocaleFormatter formatter("C");
    CAPTURE_HEADER header{};
    header.BufferMode = GetParam().Mode;
    header.StartTime = GetParam().Start;
    header.FramesStored = 1234;
    header.BufferKB = 2048;
    header.BufferBytes = 2097152;
    EXPECT_EQ(FormatCapturedPackets(&formatter, header), GetParam().Captured);
    EXPECT_EQ(FormatBufferSize(&formatter, header), GetParam().Buffer);
}

const BufferCase kBuffers[] = {
    {"Fixed", 1, kStart, "1,234", "2,048 KB (Fixed buffer)"},
    {"Circular", 0, kStart, "1,234 (Buffer holds last 1024 packets)", "2,048 KB (Circular buffer)"},
    {"NotStarted", 1, 0, "", "2,048 KB (Fixed buffer)"},
    {"NegativeStart", 0, 0x8000000000000000ull, "", "2,048 KB (Circular buffer)"},
};
INSTANTIATE_TEST_SUITE_P(Texts, CaptureBufferTexts, ::testing::ValuesIn(kBuffers),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StatisticsTexts, TimeFinishedFollowsTheCaptureState)
{
    EXPECT_EQ(FormatCaptureFinished(0, "stop"), "(Capture started)");
    EXPECT_EQ(FormatCaptureFinished(1, "stop"), "stop");
    EXPECT_EQ(FormatCaptureFinished(2, "stop"), "(Waiting for trigger)");
    EXPECT_EQ(FormatCaptureFinished(3, "stop"), "(Paused)");
    EXPECT_EQ(FormatCaptureFinished(CAPTURE_STATE_NOT_FOLLOWED, "stop"), "stop");
}

// ---- The grids ---------------------------------------------------------------------------------

class CounterGrids : public ::testing::Test {
protected:
    CounterGrids()
    {
        m_Context.Formatter = &m_Formatter;
        m_Context.FormatTime = [](ULONGLONG time) { return "T" + std::to_string(time / kSecond); };
        m_Context.Now = kStart + 100 * kSecond;
        m_Context.LinkSpeed = 1e6;
        m_Block.StartTime = kStart;
        m_Block.Packets = 10;
        m_Block.Bytes = 1000;
    }
    static std::string Text(const CSummaryGridRows& rows, int row, int cell)
    {
        const SUMMARY_CELL* c = rows.GetCell(row, cell);
        return c == nullptr ? "<none>" : (c->IsBar ? c->Bar.GetText() : c->Text);
    }
    CLocaleFormatter m_Formatter{"C"};
    COUNTER_SHOW_CONTEXT m_Context;
    NETWORK_STATISTICS m_Block{};
};

TEST_F(CounterGrids, NetworkGridRefreshesTimesEveryCallAndCountersEveryThird)
{
    CNetworkStatisticsRows rows;
    ASSERT_EQ(rows.GetRowCount(), 84);
    const int packets = rows.FindRow(CounterRowKind::Text, NETWORK_TEXT_PACKETS);
    const int elapsed = rows.FindRow(CounterRowKind::Text, NETWORK_TEXT_ELAPSED);
    EXPECT_TRUE(rows.ShowStatistics(m_Block, m_Context, true));
    EXPECT_EQ(Text(rows, packets, 1), "10");
    EXPECT_EQ(Text(rows, elapsed, 1), "1m 40s");
    m_Block.Packets = 20;
    bool full[3];
    for (bool& f : full) {
        m_Context.Now += kSecond;
        f = rows.ShowStatistics(m_Block, m_Context, false);
    }
    EXPECT_FALSE(full[0]);
    EXPECT_TRUE(full[1]);   // the second unforced call after a forced one
    EXPECT_FALSE(full[2]);
    EXPECT_EQ(Text(rows, packets, 1), "20");
    EXPECT_EQ(Text(rows, elapsed, 1), "1m 43s");  // the time rows follow every call
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, NETWORK_TEXT_TIME_STARTED), 1),
              "T" + std::to_string(kStart / kSecond));
}

TEST_F(CounterGrids, NetworkGridWithoutAStartShowsNoTimesAndZeroCounts)
{
    CNetworkStatisticsRows rows;
    NETWORK_STATISTICS empty{};
    rows.ShowStatistics(empty, m_Context, true);
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, NETWORK_TEXT_TIME_STARTED), 1), "");
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, NETWORK_TEXT_ELAPSED), 1), "");
    const int broadcast = rows.FindRow(CounterRowKind::Traffic, SLOT_BROADCAST);
    EXPECT_EQ(Text(rows, broadcast, 1), "0");
    EXPECT_EQ(Text(rows, broadcast, 2), "0");
    EXPECT_EQ(rows.GetRow(broadcast).Cells[1].Bar.GetPercent(), 0);
}

TEST_F(CounterGrids, TrafficRowsShowBarsOfTheTotalsAndAveragesOfTheElapsedSpan)
{
    CNetworkStatisticsRows rows;
    m_Block.Slots[SLOT_TCP].Packets = 5;
    m_Block.Slots[SLOT_TCP].Bytes = 250;
    m_Block.Slots[SLOT_IGP] = {0, 0, 1, 100};
    m_Block.Slots[SLOT_EIGRP] = {0, 0, 2, 200};
    m_Block.Slots[SLOT_OTHER_IPV4] = {0, 0, 3, 60};
    rows.ShowStatistics(m_Block, m_Context, true);
    const int tcp = rows.FindRow(CounterRowKind::Traffic, SLOT_TCP);
    EXPECT_EQ(rows.GetRow(tcp).Cells[0].Text, "TCP");
    EXPECT_EQ(rows.GetRow(tcp).Cells[1].Bar.GetPercent(), 50);
    EXPECT_EQ(rows.GetRow(tcp).Cells[2].Bar.GetPercent(), 25);
    EXPECT_EQ(Text(rows, tcp, 4), "20.000");  // 250 bytes * 8 over 100 s
    EXPECT_EQ(Text(rows, tcp, 3), "0.002");
    // The interior gateway row counts both slots; "Others" of IPv4 is the other IPv4 protocols.
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Traffic, COUNTER_SOURCE_IGP_AND_EIGRP), 1), "3");
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Traffic, SLOT_OTHER_IPV4), 1), "3");
    EXPECT_DOUBLE_EQ(rows.Statistics().Slots[SLOT_TCP].BitsPerSecond, 20.0);
    EXPECT_EQ(rows.Statistics().ElapsedTime, static_cast<ULONGLONG>(100 * kSecond));
}

TEST_F(CounterGrids, IpxRowsShowTheirOwnSockets)
{
    CNetworkStatisticsRows rows;
    m_Block.Slots[SLOT_IPX_SNMP].Packets = 1;
    m_Block.Slots[SLOT_IPX_SNMP_TRAP].Packets = 2;
    m_Block.Slots[SLOT_IPX_SERIALIZATION].Packets = 3;
    rows.ShowStatistics(m_Block, m_Context, true);
    auto labelled = [&rows](const char* label) {
        for (int row = 64; row < rows.GetRowCount(); ++row)
            if (rows.GetRow(row).Cells[0].Text == label)
                return Text(rows, row, 1);
        return std::string("<missing>");
    };
    EXPECT_EQ(labelled("SNMP"), "1");
    EXPECT_EQ(labelled("SNMP (TRAP)"), "2");
    EXPECT_EQ(labelled("SERIALIZATION"), "3");
}

struct StateCase {
    const char* Name;
    int State;
    const char* Finished;
};

class CaptureGridStates : public CounterGrids, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CaptureGridStates, TimeFinishedAndElapsedFollowTheState)
{
    CCaptureStatisticsRows rows;
    ASSERT_EQ(rows.GetRowCount(), 68);
    CAPTURE_HEADER header{};
    header.StartTime = kStart;
    header.StopTime = kStart + 30 * kSecond;
    header.Duration = 30 * kSecond;
    MeasureRunningCapture(&header, GetParam().State, kStart + 3700 * kSecond);
    rows.ShowStatistics(header, m_Block, GetParam().State, m_Context, true);
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_TIME_FINISHED), 1), GetParam().Finished);
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_ELAPSED), 1),
              GetParam().State == 0 ? "1h 1m 40s" : "0m 30s");
}

const StateCase kStates[] = {
    {"Capturing", 0, "(Capture started)"},
    {"Idle", 1, "T13300000030"},
    {"WaitingForTrigger", 2, "(Waiting for trigger)"},
    {"Paused", 3, "(Paused)"},
    {"NotTheEnginesCapture", CAPTURE_STATE_NOT_FOLLOWED, "T13300000030"},
};
INSTANTIATE_TEST_SUITE_P(States, CaptureGridStates, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CounterGrids, CaptureGridShowsEventCountsByLayerAndSeverity)
{
    CCaptureStatisticsRows rows;
    m_Block.DiagnosisByGroup[DIAGNOSIS_GROUP_APPLICATION] = 1;
    m_Block.DiagnosisByGroup[DIAGNOSIS_GROUP_TRANSPORT] = 2;
    m_Block.DiagnosisByGroup[DIAGNOSIS_GROUP_NETWORK] = 3;
    m_Block.DiagnosisBySeverity[3] = 7;
    CAPTURE_HEADER cleared{};
    rows.ShowStatistics(cleared, m_Block, 1, m_Context, true);
    // "Network" is listed before "Transport" but each shows its own layer's count.
    EXPECT_EQ(rows.GetRow(23).Cells[0].Text, "Network");
    EXPECT_EQ(Text(rows, 23, 1), "3");
    EXPECT_EQ(rows.GetRow(24).Cells[0].Text, "Transport");
    EXPECT_EQ(Text(rows, 24, 1), "2");
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Count, CAPTURE_COUNT_FIRST_SEVERITY + 3), 1), "7");
    EXPECT_EQ(Text(rows, 21, 1), "Events");
    // A cleared header: no times, no captured count, zero counts elsewhere.
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_TIME_STARTED), 1), "");
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_PACKETS_CAPTURED), 1), "");
    EXPECT_EQ(Text(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_BYTES_SEEN), 1), "0");
}

}  // namespace
