// The time charts' minutes: the lead-in that lines the time axis up, points one minute apart, the
// history of 720 entries, pause, reset and resume, gaps in the samples, each chart's values and its
// exports, and the time zone of the labels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ChartData.h"
#include "ChartExport.h"
#include "ChartTestSupport.h"
#include "TimeChartModel.h"
#include "support/TestNames.h"

using chart_test::MakeBlock;
using chart_test::ScopedTimeZone;

namespace {

class TimeChart {
public:
    explicit TimeChart(TimeChartKind kind) : m_Model(GetTimeChartDefinition(kind), m_Chart)
    {
        m_Model.SetupChart(CHART_SETTINGS{});
        m_Model.RefillChart();
    }

    void Samples(int hour, int minute, DWORD count,
                 const std::function<void(int, ACTIVITY_STATISTICS&)>& fill = {}, double linkSpeed = 1e8)
    {
        auto block = MakeBlock(hour, minute, count, fill);
        m_Model.OnSamples(*block, linkSpeed);
    }
    void Resume()
    {
        m_Model.SetPaused(false);
        m_Model.SetupChart(CHART_SETTINGS{});
        m_Model.RefillChart();
    }
    void Reset()
    {
        m_Model.Reset();
        m_Model.SetupChart(CHART_SETTINGS{});
        m_Model.RefillChart();
    }

    // The labels of the points that have one, oldest first.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> labels;
        for (int point = 0; point < m_Chart.GetPointCount(); ++point)
            if (!m_Chart.GetLabel(point).empty())
                labels.push_back(m_Chart.GetLabel(point));
        return labels;
    }
    const std::string& LastLabel() const { return m_Chart.GetLabel(m_Chart.GetPointCount() - 1); }
    double LastValue(int series) const { return m_Chart.GetValue(series, m_Chart.GetPointCount() - 1); }

    CChartData m_Chart;
    CTimeChartModel m_Model;
};

}  // namespace

struct LEAD_IN_CASE {
    int Minute;
    std::vector<std::string> Labels;
};

class TimeChartLeadInTest : public testing::TestWithParam<LEAD_IN_CASE> {};

// The first point, lead-in or sample, falls on a minute that leaves 1 when divided by 5.
TEST_P(TimeChartLeadInTest, PadPointsByMinute)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::BitsPerSecond);
    chart.Samples(10, GetParam().Minute, 1);
    EXPECT_EQ(chart.Labels(), GetParam().Labels);
    EXPECT_EQ(chart.m_Chart.GetPointCount(), 720);
}

INSTANTIATE_TEST_SUITE_P(
    Minutes, TimeChartLeadInTest,
    testing::Values(LEAD_IN_CASE{15, {"10:11:00", "10:12:00", "10:13:00", "10:14:00", "10:15:00"}},
                    LEAD_IN_CASE{11, {"10:11:00"}}, LEAD_IN_CASE{13, {"10:11:00", "10:12:00", "10:13:00"}},
                    LEAD_IN_CASE{14, {"10:11:00", "10:12:00", "10:13:00", "10:14:00"}},
                    LEAD_IN_CASE{12, {"10:11:00", "10:12:00"}}),
    [](const testing::TestParamInfo<LEAD_IN_CASE>& info) { return "minute" + std::to_string(info.param.Minute); });

TEST(TimeChartModelTest, AnEmptyFirstBatchFixesTheAxisAndTheNextDrawsTheLeadIn)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::BitsPerSecond);
    chart.Samples(10, 3, 0);
    EXPECT_TRUE(chart.Labels().empty());
    EXPECT_EQ(chart.m_Model.GetNextPointTime(), chart_test::UtcTicks(10, 0));
    chart.Samples(10, 3, 1);
    EXPECT_EQ(chart.Labels(), (std::vector<std::string>{"10:01:00", "10:02:00", "10:03:00"}));
    EXPECT_FALSE(chart.m_Chart.HasValue(0, 718));
    EXPECT_TRUE(chart.m_Chart.HasValue(0, 719));
}

TEST(TimeChartModelTest, TwoSamplesOfOneBatchAreOneMinuteApart)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::PacketsPerSecond);
    chart.Samples(10, 6, 2, [](int index, ACTIVITY_STATISTICS& sample) { sample.UnicastPackets = 60.0 * (index + 1); });
    EXPECT_EQ(chart.Labels(), (std::vector<std::string>{"10:06:00", "10:07:00"}));
    EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(0, 718), 1.0);
    EXPECT_DOUBLE_EQ(chart.LastValue(0), 2.0);
    ASSERT_EQ(chart.m_Model.GetHistoryCount(), 2);
    EXPECT_EQ(chart.m_Model.GetHistoryTime(1) - chart.m_Model.GetHistoryTime(0), MINUTE_LENGTH);
}

TEST(TimeChartModelTest, The721stMinuteDropsTheOldestAndARefillShowsTheLast720)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::PacketsPerSecond);
    int minute = 0;
    for (int batch = 0; batch < 80; ++batch)
        chart.Samples((1 + batch * 9) / 60, (1 + batch * 9) % 60, 9, [&minute](int, ACTIVITY_STATISTICS& sample) {
            sample.UnicastPackets = 60.0 * ++minute;
        });
    ASSERT_EQ(minute, 720);
    EXPECT_EQ(chart.m_Model.GetHistoryCount(), 720);
    chart.Samples(12, 1, 1, [](int, ACTIVITY_STATISTICS& sample) { sample.UnicastPackets = 60.0 * 721; });
    EXPECT_EQ(chart.m_Model.GetHistoryCount(), 720);
    EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(chart.LastValue(0), 721.0);
    chart.Resume();
    ASSERT_EQ(chart.m_Chart.GetPointCount(), 720);
    EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(0, 0), 2.0);
    EXPECT_EQ(chart.m_Chart.GetLabel(0), "00:02:00");
    EXPECT_EQ(chart.LastLabel(), "12:01:00");
}

TEST(TimeChartModelTest, MinutesKeptWhilePausedAppearOnResume)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::TcpFlags);
    chart.Samples(10, 1, 1);
    chart.m_Model.SetPaused(true);
    for (int batch = 0; batch < 3; ++batch)
        chart.Samples(10, 2 + batch * 9, 9,
                      [](int, ACTIVITY_STATISTICS& sample) { sample.TcpFlagCounts[TCP_COUNT_RST] = 90; });
    chart.Samples(10, 29, 3, [](int, ACTIVITY_STATISTICS& sample) { sample.TcpFlagCounts[TCP_COUNT_RST] = 90; });
    // Paused: nothing drawn beyond the first minute.
    EXPECT_EQ(chart.Labels(), (std::vector<std::string>{"10:01:00"}));
    EXPECT_EQ(chart.m_Model.GetHistoryCount(), 31);
    chart.Resume();
    const std::vector<std::string> labels = chart.Labels();
    ASSERT_EQ(labels.size(), 720u);
    EXPECT_EQ(labels.back(), "10:31:00");
    EXPECT_EQ(labels[720 - 31], "10:01:00");
    EXPECT_DOUBLE_EQ(chart.LastValue(TCP_COUNT_RST), 1.5);
    EXPECT_FALSE(chart.m_Chart.HasValue(0, 720 - 32));
}

TEST(TimeChartModelTest, AResetBlanksOnceAndTheOldMinutesComeBackOnResume)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::SizesOverTime);
    chart.Samples(10, 6, 3);
    chart.Reset();
    EXPECT_TRUE(chart.Labels().empty());
    EXPECT_TRUE(IsChartEmpty(chart.m_Chart));
    chart.Samples(10, 9, 1);
    EXPECT_EQ(chart.Labels(), (std::vector<std::string>{"10:09:00"}));
    chart.Resume();
    const std::vector<std::string> labels = chart.Labels();
    EXPECT_EQ(labels.back(), "10:09:00");
    EXPECT_EQ(labels[labels.size() - 4], "10:06:00");
    EXPECT_EQ(chart.m_Model.GetHistoryCount(), 4);
}

TEST(TimeChartModelTest, AGapInTheSamplesBecomesBlankMinutesAndTheLabelsStayTrue)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::BitsPerSecond);
    chart.Samples(10, 1, 1);
    // The computer slept from 10:02 to 10:40.
    chart.Samples(10, 40, 1, [](int, ACTIVITY_STATISTICS& sample) { sample.UnicastBytes = 7500000.0; });
    EXPECT_EQ(chart.LastLabel(), "10:40:00");
    EXPECT_DOUBLE_EQ(chart.LastValue(0), 1000000.0);
    EXPECT_FALSE(chart.m_Chart.HasValue(0, 718));
    EXPECT_EQ(chart.m_Chart.GetLabel(718), "10:39:00");
    // A batch from the past (the clock set back) does not move the labels back.
    chart.Samples(10, 20, 1);
    EXPECT_EQ(chart.LastLabel(), "10:41:00");
    chart.Resume();
    EXPECT_EQ(chart.LastLabel(), "10:41:00");
    EXPECT_EQ(chart.m_Chart.GetLabel(719 - 40), "10:01:00");
}

// One minute's counts and the value each chart draws from them.
struct WORKED_CASE {
    const char* Name;
    TimeChartKind Kind;
    void (*Fill)(ACTIVITY_STATISTICS&);
    int Series;
    double Value;
    const char* TextLine;  // the last line of the text export
};

void PrintTo(const WORKED_CASE& c, std::ostream* out)
{
    *out << c.Name;
}

const WORKED_CASE kWorked[] = {
    {"BitsUnicast", TimeChartKind::BitsPerSecond, [](ACTIVITY_STATISTICS& s) { s.UnicastBytes = 7500000; }, 0,
     1000000.0, "10:06:00\t1000000.000\t0.000\t0.000"},
    {"BitsBroadcastOnly", TimeChartKind::BitsPerSecond, [](ACTIVITY_STATISTICS& s) { s.BroadcastBytes = 75; }, 2, 10.0,
     "10:06:00\t0.000\t0.000\t10.000"},
    {"Packets", TimeChartKind::PacketsPerSecond,
     [](ACTIVITY_STATISTICS& s) {
         s.UnicastPackets = 6000;
         s.MulticastPackets = 90;
         s.BroadcastPackets = 30;
     },
     1, 1.5, "10:06:00\t100.0\t1.5\t0.5"},
    {"Utilization", TimeChartKind::NetworkBandwidth,
     [](ACTIVITY_STATISTICS& s) {
         s.UnicastBytes = 75000000;
         s.BroadcastBytes = 1500000;
     },
     0, 10.0, "10:06:00\t10.000\t0.000\t0.200"},
    {"Sizes", TimeChartKind::SizesOverTime, [](ACTIVITY_STATISTICS& s) { s.SizeCounts[6] = 90; }, 6, 1.5,
     "10:06:00\t0.0\t0.0\t0.0\t0.0\t0.0\t0.0\t1.5"},
    {"Icmp", TimeChartKind::IcmpErrors, [](ACTIVITY_STATISTICS& s) { s.IcmpTypeCounts[0] = 30; }, 0, 0.5,
     "10:06:00\t0.5\t0.0\t0.0\t0.0\t0.0\t0.0"},
    {"TcpFlags", TimeChartKind::TcpFlags, [](ACTIVITY_STATISTICS& s) { s.TcpFlagCounts[TCP_COUNT_RST] = 90; }, 2, 1.5,
     "10:06:00\t0.0\t0.0\t1.5\t0.0\t0.0"},
    {"PhysicalErrors", TimeChartKind::PhysicalErrors,
     [](ACTIVITY_STATISTICS& s) {
         s.NicErrors[0] = 90;
         for (int counter = 4; counter < NIC_COUNTER_COUNT; ++counter)
             s.NicErrors[counter] = 1000;
     },
     0, 1.5, "10:06:00\t1.5\t0.0\t0.0\t0.0"},
    {"Collisions", TimeChartKind::Ethernet802_3Errors, [](ACTIVITY_STATISTICS& s) { s.NicErrors[6] = 120; }, 0, 2.0,
     "10:06:00\t2.000\t0.000\t0.000\t0.000\t0.000"},
};

class TimeChartValuesTest : public testing::TestWithParam<WORKED_CASE> {};

TEST_P(TimeChartValuesTest, LivePointRebuiltPointAndTextLineAgree)
{
    ScopedTimeZone zone("UTC0");
    const WORKED_CASE& c = GetParam();
    TimeChart chart(c.Kind);
    chart.Samples(10, 6, 1, [&c](int, ACTIVITY_STATISTICS& sample) { c.Fill(sample); });
    EXPECT_DOUBLE_EQ(chart.LastValue(c.Series), c.Value);
    const TIME_CHART_DEFINITION& definition = GetTimeChartDefinition(c.Kind);
    const std::string text = BuildChartText(chart.m_Chart, definition.TextFormat);
    EXPECT_NE(text.find(std::string("\r\n") + c.TextLine + "\r\n"), std::string::npos) << text;
    // The rebuild labels the minutes before the history too; the minute's line is the same.
    chart.Resume();
    EXPECT_DOUBLE_EQ(chart.LastValue(c.Series), c.Value);
    const std::string rebuilt = BuildChartText(chart.m_Chart, definition.TextFormat);
    EXPECT_EQ(rebuilt.substr(rebuilt.size() - std::strlen(c.TextLine) - 2), std::string(c.TextLine) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Charts, TimeChartValuesTest, testing::ValuesIn(kWorked), test_support::ParamName());

TEST(TimeChartModelTest, AMinuteWithoutTrafficGivesZeroOnEverySeries)
{
    ScopedTimeZone zone("UTC0");
    for (const TIME_CHART_DEFINITION& definition : TimeChartDefinitions()) {
        SCOPED_TRACE(definition.ClassName);
        TimeChart chart(definition.Kind);
        chart.Samples(10, 6, 1);
        ASSERT_EQ(chart.m_Chart.GetSeriesCount(), static_cast<int>(definition.Series.size()));
        for (int series = 0; series < chart.m_Chart.GetSeriesCount(); ++series) {
            EXPECT_TRUE(chart.m_Chart.HasValue(series, 719));
            EXPECT_EQ(chart.LastValue(series), 0.0);
        }
    }
}

TEST(TimeChartModelTest, ALinkSpeedOfZeroGivesPointsWithoutValuesNotInfinities)
{
    ScopedTimeZone zone("UTC0");
    TimeChart chart(TimeChartKind::NetworkBandwidth);
    chart.Samples(10, 6, 1, [](int, ACTIVITY_STATISTICS& s) { s.UnicastBytes = 1000; }, 0.0);
    EXPECT_EQ(chart.LastLabel(), "10:06:00");
    EXPECT_FALSE(chart.m_Chart.HasValue(0, 719));
    const std::string text = BuildChartText(chart.m_Chart, "%.3f");
    const std::string xml = BuildChartXml(chart.m_Chart, "%.3f", "Utilization");
    for (const char* bad : {"nan", "inf", "NaN", "INF"}) {
        EXPECT_EQ(text.find(bad), std::string::npos) << text;
        EXPECT_EQ(xml.find(bad), std::string::npos) << xml;
    }
    // A minute drawn with a known speed keeps its value when the chart is rebuilt without one.
    chart.Samples(10, 7, 1, [](int, ACTIVITY_STATISTICS& s) { s.UnicastBytes = 75000000; }, 1e8);
    chart.Resume();
    EXPECT_DOUBLE_EQ(chart.LastValue(0), 10.0);
    EXPECT_FALSE(chart.m_Chart.HasValue(0, 718));
}

TEST(TimeChartModelTest, LabelsAreLocalTimesExceptOnTheCollisionChart)
{
    ScopedTimeZone zone("EET-2");
    TimeChart bits(TimeChartKind::BitsPerSecond);
    TimeChart collisions(TimeChartKind::Ethernet802_3Errors);
    bits.Samples(8, 15, 1);
    collisions.Samples(8, 15, 1);
    EXPECT_EQ(bits.LastLabel(), "10:15:00");
    EXPECT_EQ(collisions.LastLabel(), "08:15:00");
}

TEST(TimeChartModelTest, TheOptionsRecordShowsTheDataGridAndTheInterlacing)
{
    CChartData chart;
    CTimeChartModel model(GetTimeChartDefinition(TimeChartKind::TcpFlags), chart);
    CHART_SETTINGS settings{};
    settings.DataViewer = 1;
    model.SetupChart(settings);
    EXPECT_TRUE(chart.IsDataViewerShown());
    EXPECT_FALSE(chart.IsValueAxisInterlaced());
    settings = CHART_SETTINGS{};
    settings.InterlacedValueAxis = 1;
    model.SetupChart(settings);
    EXPECT_FALSE(chart.IsDataViewerShown());
    EXPECT_TRUE(chart.IsValueAxisInterlaced());
    // Only the TCP flags chart gives its second value axis the label format.
    EXPECT_EQ(chart.SecondaryAxis().Format.Decimals, 1);
    EXPECT_EQ(chart.GetLabelStep(), 5);
}
