// The charts of chosen protocols: which rows a selection charts, the points they get from the
// minutes' protocol bytes, a new selection redrawing every minute held, and their context menu.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ChartCommandRules.h"
#include "ChartData.h"
#include "ChartExport.h"
#include "ChartTestSupport.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "CustomChartSelection.h"
#include "ProtocolTree.h"
#include "TimeChartModel.h"
#include "support/TestNames.h"

using chart_test::MakeBlock;
using chart_test::ScopedTimeZone;

namespace {

CUSTOM_CHART_SETTINGS Selection(std::initializer_list<int> rows, DWORD flag = 1)
{
    CUSTOM_CHART_SETTINGS selection{};
    for (int row : rows)
        selection.Protocols[row] = flag;
    return selection;
}

std::vector<int> Rows(const CUSTOM_CHART_ROWS& rows)
{
    return std::vector<int>(rows.Rows, rows.Rows + rows.Count);
}

// Twelve protocols of the TCP group, in row order.
const std::initializer_list<int> kTwelve = {ROW_TCP_BGP,  ROW_TCP_FTP,   ROW_TCP_FTP_DATA, ROW_TCP_GOPHER,
                                            ROW_TCP_H323, ROW_TCP_HTTP,  ROW_TCP_HTTPS,    ROW_TCP_IMAP3,
                                            ROW_TCP_IMAP4, ROW_TCP_IRC,  ROW_TCP_KERBEROS, ROW_TCP_LDAP};

struct ROWS_CASE {
    const char* Name;
    CUSTOM_CHART_SETTINGS Selection;
    std::vector<int> Charted;
};

const ROWS_CASE kRowCases[] = {
    {"FirstChartDefaults",
     Selection({ROW_ARP, ROW_TCP_FTP, ROW_TCP_FTP_DATA, ROW_TCP_H323, ROW_TCP_HTTP, ROW_TCP_NETBIOS_SESSION,
                ROW_UDP_NETBIOS_NAME, ROW_UDP_NETBIOS_DATAGRAM}),
     {3, 56, 57, 59, 60, 73, 101, 102}},
    {"GroupRowsAreNeverCharted", Selection({ROW_DECNET, ROW_IPV4, ROW_TCP, ROW_UDP, ROW_TCP_NETBIOS}), {}},
    {"GroupRowsBesideProtocols", Selection({ROW_TCP, ROW_TCP_HTTP, ROW_UDP}), {ROW_TCP_HTTP}},
    {"TwelveProtocolsChartTheFirstTen", Selection(kTwelve), {54, 56, 57, 58, 59, 60, 61, 62, 63, 65}},
    {"AnyNonZeroFlagCounts", Selection({ROW_UDP_DNS, ROW_OTHER_ETHERNET}, 0xFFFFFFFFu), {98, 231}},
    {"NothingChosen", CUSTOM_CHART_SETTINGS{}, {}},
};

class ChartedRowsTest : public testing::TestWithParam<ROWS_CASE> {};

TEST_P(ChartedRowsTest, LeafRowsInRowOrderAtMostTen)
{
    EXPECT_EQ(Rows(ChartedProtocolRows(GetParam().Selection)), GetParam().Charted);
}

INSTANTIATE_TEST_SUITE_P(Selections, ChartedRowsTest, testing::ValuesIn(kRowCases), test_support::ParamName());

class CustomChart {
public:
    explicit CustomChart(const CUSTOM_CHART_SETTINGS& selection, TimeChartKind kind = TimeChartKind::CustomChart1)
        : m_Selection(selection), m_Model(GetTimeChartDefinition(kind), m_Chart)
    {
        Setup();
    }
    void Setup()
    {
        m_Model.SetupChart(CHART_SETTINGS{}, &m_Selection);
        m_Model.RefillChart();
    }
    // A minute at 10:mm UTC in which every row r counted bytes(r).
    void Minute(int minute, DWORD (*bytes)(int row))
    {
        auto block = MakeBlock(10, minute, 1, [bytes](int, ACTIVITY_STATISTICS& sample) {
            for (int row = 0; row < MINUTE_PROTOCOL_ROWS; ++row)
                sample.ProtocolBytes[row] = bytes(row);
        });
        m_Model.OnSamples(*block, 0.0);
    }
    double Last(int series) const { return m_Chart.GetValue(series, m_Chart.GetPointCount() - 1); }

    CUSTOM_CHART_SETTINGS m_Selection;
    CChartData m_Chart;
    CTimeChartModel m_Model;
};

// Each row counts 1000 times its index plus one: every protocol's line differs.
DWORD RowBytes(int row)
{
    return static_cast<DWORD>((row + 1) * 1000);
}

}  // namespace

TEST(CustomChartTest, SeriesAreTheChosenProtocolsByNameWithTheirSlotColours)
{
    CustomChart chart(Selection({ROW_TCP_HTTP, ROW_UDP_NETBIOS_NAME, ROW_ARP}));
    ASSERT_EQ(chart.m_Chart.GetSeriesCount(), 3);
    const std::vector<std::string> legends = {chart.m_Chart.Series(0).Legend, chart.m_Chart.Series(1).Legend,
                                              chart.m_Chart.Series(2).Legend};
    EXPECT_EQ(legends, (std::vector<std::string>{"ARP", "HTTP", "NetBIOS Name"}));
    EXPECT_EQ(chart.m_Chart.Series(0).Colour, (CHART_COLOUR{255, 128, 0}));
    EXPECT_EQ(chart.m_Chart.Series(2).Colour, (CHART_COLOUR{0, 160, 0}));
    EXPECT_EQ(CustomChartColour(9), (CHART_COLOUR{128, 128, 255}));
    EXPECT_EQ(chart.m_Chart.Series(1).Gallery, ChartGallery::Lines);
    EXPECT_EQ(chart.m_Chart.ValueAxis().Title, "Bits/Second");
}

TEST(CustomChartTest, AMinutesBytesBecomeBitsPerSecondAndQuietProtocolsZero)
{
    ScopedTimeZone zone("UTC0");
    CustomChart chart(Selection({ROW_TCP_HTTP, ROW_UDP_DNS}));
    chart.Minute(6, [](int row) -> DWORD { return row == ROW_TCP_HTTP ? 750000 : 0; });
    EXPECT_EQ(chart.m_Chart.GetLabel(719), "10:06:00");
    EXPECT_DOUBLE_EQ(chart.Last(0), 100000.0);
    EXPECT_TRUE(chart.m_Chart.HasValue(1, 719));
    EXPECT_EQ(chart.Last(1), 0.0);
    // The exports write one decimal.
    const std::string text = BuildChartText(chart.m_Chart, GetTimeChartDefinition(TimeChartKind::CustomChart1).TextFormat);
    EXPECT_NE(text.find("10:06:00\t100000.0\t0.0\r\n"), std::string::npos) << text;
}

TEST(CustomChartTest, ANewSelectionRedrawsEveryMinuteHeldAlsoWhilePaused)
{
    ScopedTimeZone zone("UTC0");
    CustomChart chart(Selection({ROW_TCP_HTTP}));
    chart.Minute(6, &RowBytes);
    chart.Minute(7, &RowBytes);
    chart.m_Model.SetPaused(true);
    chart.Minute(8, &RowBytes);
    EXPECT_EQ(chart.m_Chart.GetLabel(719), "10:07:00");  // paused: no new point

    chart.m_Selection = Selection({ROW_ARP, ROW_UDP_SNMP});
    chart.Setup();
    ASSERT_EQ(chart.m_Chart.GetSeriesCount(), 2);
    EXPECT_EQ(chart.m_Chart.Series(1).Legend, "SNMP");
    // Every minute held, the one taken while paused included, with the new protocols.
    for (int point : {717, 718, 719}) {
        EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(0, point), (ROW_ARP + 1) * 1000 * 8.0 / 60.0) << point;
        EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(1, point), (ROW_UDP_SNMP + 1) * 1000 * 8.0 / 60.0) << point;
    }
    EXPECT_EQ(chart.m_Chart.GetLabel(719), "10:08:00");
    // Still paused: the next minute is held but not drawn.
    chart.Minute(9, &RowBytes);
    EXPECT_EQ(chart.m_Chart.GetLabel(719), "10:08:00");
    EXPECT_EQ(chart.m_Model.GetHistoryCount(), 4);
}

TEST(CustomChartTest, NoProtocolChosenGivesNoSeriesButLabelledPoints)
{
    ScopedTimeZone zone("UTC0");
    CustomChart chart(Selection({ROW_TCP, ROW_IPV4}));
    chart.Minute(6, &RowBytes);
    EXPECT_EQ(chart.m_Chart.GetSeriesCount(), 0);
    EXPECT_EQ(chart.m_Chart.GetLabel(719), "10:06:00");
    chart.Setup();
    EXPECT_EQ(chart.m_Chart.GetLabel(719), "10:06:00");
}

TEST(CustomChartTest, TheTwoChartsKeepTheirOwnRecordsAndAgreeOnTheSameChoice)
{
    ScopedTimeZone zone("UTC0");
    const CUSTOM_CHART_SETTINGS same = Selection({ROW_TCP_POP, ROW_TCP_SMTP});
    CustomChart first(same, TimeChartKind::CustomChart1);
    CustomChart second(same, TimeChartKind::CustomChart2);
    first.Minute(6, &RowBytes);
    second.Minute(6, &RowBytes);
    EXPECT_EQ(first.Last(0), second.Last(0));
    EXPECT_EQ(first.Last(1), second.Last(1));
    EXPECT_EQ(GetTimeChartDefinition(TimeChartKind::CustomChart1).ProtocolSelection, 0);
    EXPECT_EQ(GetTimeChartDefinition(TimeChartKind::CustomChart2).ProtocolSelection, 1);
    EXPECT_EQ(GetTimeChartDefinition(TimeChartKind::CustomChart2).Settings, CHART_CUSTOM_2);
}

TEST(CustomChartTest, ContextMenuStartsWithTheSettingsAndOnlyTheseChartsEnableThem)
{
    CContextMenu menu([](UINT) { return true; });
    BuildChartContextMenu(true, &menu, true);
    std::vector<UINT> commands;
    for (const CONTEXT_MENU_ITEM& item : menu.Items())
        commands.push_back(item.Type == CONTEXT_MENU_ITEM::Kind::Separator ? 0 : item.Command);
    EXPECT_EQ(commands,
              (std::vector<UINT>{ID_CUSTOM_CHART_SETTINGS, 0, ID_STATISTICS_FILTERS, 0, ID_PAUSE_ACTIVE_VIEW, 0,
                                 ID_SCROLL_CHART_TO_START, ID_SCROLL_CHART_PAGE_BACK, ID_SCROLL_CHART_PAGE_FORWARD,
                                 ID_SCROLL_CHART_TO_END, 0, ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS, 0,
                                 ID_EDIT_COPY, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_XML,
                                 ID_SAVE_VIEW_AS_BITMAP, 0, ID_FILE_PRINT}));
    for (bool chosen : {false, true}) {
        CHART_VIEW_STATE state;
        state.ChosenProtocols = chosen;
        const COMMAND_STATE answer = EvaluateCommand(ChartCommandRules(), state, ID_CUSTOM_CHART_SETTINGS);
        EXPECT_TRUE(answer.Known);
        EXPECT_EQ(answer.Enabled, chosen);
    }
}

TEST(CustomChartTest, After720MinutesTheOldestLeavesTheChartAndTheHistoryTogether)
{
    ScopedTimeZone zone("UTC0");
    CustomChart chart(Selection({ROW_TCP_HTTP}));
    for (int minute = 0; minute < 721; ++minute) {
        auto block = MakeBlock(0, 6 + minute, 1, [minute](int, ACTIVITY_STATISTICS& sample) {
            sample.ProtocolBytes[ROW_TCP_HTTP] = static_cast<DWORD>((minute + 1) * 75);
        });
        chart.m_Model.OnSamples(*block, 0.0);
    }
    ASSERT_EQ(chart.m_Model.GetHistoryCount(), 720);
    EXPECT_EQ(chart.m_Model.GetHistoryTime(0), chart_test::UtcTicks(0, 7));
    EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(chart.Last(0), 7210.0);
    // A new choice redraws the same 720 minutes.
    chart.Setup();
    EXPECT_EQ(chart.m_Chart.GetLabel(0), "00:07:00");
    EXPECT_DOUBLE_EQ(chart.m_Chart.GetValue(0, 0), 20.0);
    EXPECT_DOUBLE_EQ(chart.Last(0), 7210.0);
}
