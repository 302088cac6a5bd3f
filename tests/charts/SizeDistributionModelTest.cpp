// The size distribution chart's model: the seven classes on their points, the value axis, the
// three forms and their setting, pause and reset.
#include <gtest/gtest.h>

#include <string>

#include "ChartExport.h"
#include "ChartSettings.h"
#include "CommandIds.h"
#include "StatisticsCounter.h"
#include "SizeDistributionModel.h"

namespace {

class SizeDistribution : public ::testing::Test {
protected:
    void Count(NETWORK_SLOT slot, double frames) { m_Statistics.Slots[slot].Packets += frames; }
    std::string Labels() const
    {
        std::string labels;
        for (int point = 0; point < m_Chart.GetPointCount(); ++point)
            labels += (point ? "|" : "") + m_Chart.GetLabel(point);
        return labels;
    }

    NETWORK_STATISTICS m_Statistics{};
    CChartData m_Chart;
    DWORD m_Format = SIZE_CHART_VERTICAL_BARS;
    CSizeDistributionModel m_Model{m_Chart, m_Format};
};

}  // namespace

TEST_F(SizeDistribution, NothingCountedYet)
{
    m_Model.SetupChart(CHART_SETTINGS{});
    m_Model.Refresh(m_Statistics, false);
    EXPECT_EQ(Labels(), "0-64|65-127|128-255|256-511|512-1023|1024-1517|Oversize");
    for (int point = 0; point < SIZE_CLASS_COUNT; ++point)
        EXPECT_EQ(m_Chart.GetValue(0, point), 0.0);
    EXPECT_EQ(m_Model.GetAxisMaximum(), 0.0);
}

TEST_F(SizeDistribution, ClassesToPointsAndAxis)
{
    m_Model.SetupChart(CHART_SETTINGS{});
    Count(SLOT_SIZE_0_64, 10);
    m_Model.Refresh(m_Statistics, false);
    EXPECT_EQ(m_Chart.GetValue(0, 0), 10.0);
    EXPECT_EQ(m_Model.GetAxisMaximum(), 10.0);
    EXPECT_EQ(m_Chart.ValueAxis().FixedMaximum, 10.0);

    // Each class slot lands on its own point, in the table's order.
    for (size_t row = 0; row < SizeClassRows().size(); ++row) {
        NETWORK_STATISTICS statistics{};
        statistics.Slots[SizeClassRows()[row].Slot].Packets = 3;
        m_Model.Refresh(statistics, false);
        for (int point = 0; point < SIZE_CLASS_COUNT; ++point)
            EXPECT_EQ(m_Chart.GetValue(0, point), point == static_cast<int>(row) ? 3.0 : 0.0) << row;
    }
}

TEST_F(SizeDistribution, FrameLengthsAtTheClassEdges)
{
    // The engine's size class of a frame length and the point that shows it.
    const struct {
        DWORD Length;
        const char* Label;
    } cases[] = {{64, "0-64"}, {65, "65-127"}, {1023, "512-1023"}, {1517, "1024-1517"}, {1518, "Oversize"}};
    for (const auto& c : cases) {
        const int slot = SLOT_SIZE_0_64 + SizeClassOf(c.Length);
        std::string label;
        for (const SIZE_CLASS_ROW& row : SizeClassRows())
            if (row.Slot == slot)
                label = row.Label;
        EXPECT_EQ(label, c.Label) << c.Length;
    }
}

TEST_F(SizeDistribution, FormsSetGalleryAndTitles)
{
    struct CASE {
        UINT Command;
        DWORD Format;
        ChartGallery Gallery;
        const char* CategoryTitle;
        const char* ValueTitle;
    };
    const CASE cases[] = {
        {ID_CHART_PIE, 0, ChartGallery::Pie, "", ""},
        {ID_CHART_VERTICAL_BARS, 1, ChartGallery::Bars, "Size Categories", "Packets Seen"},
        {ID_CHART_HORIZONTAL_BARS, 2, ChartGallery::HorizontalBars, "Packets Seen", "Size Categories"},
    };
    m_Model.SetupChart(CHART_SETTINGS{});
    for (const CASE& c : cases) {
        ASSERT_TRUE(m_Model.ChooseForm(c.Command));
        EXPECT_EQ(m_Format, c.Format);
        EXPECT_EQ(m_Chart.GetGallery(), c.Gallery);
        EXPECT_EQ(m_Chart.CategoryAxis().Title, c.CategoryTitle);
        EXPECT_EQ(m_Chart.ValueAxis().Title, c.ValueTitle);
        for (const CASE& other : cases)
            EXPECT_EQ(m_Model.IsFormChecked(other.Command), other.Command == c.Command);
    }
    EXPECT_FALSE(m_Model.ChooseForm(ID_CHART_DATA_VIEWER));
}

TEST_F(SizeDistribution, StoredFormAppliedAtSetup)
{
    m_Format = SIZE_CHART_HORIZONTAL_BARS;
    m_Model.SetupChart(CHART_SETTINGS{});
    EXPECT_EQ(m_Chart.GetGallery(), ChartGallery::HorizontalBars);
    EXPECT_EQ(m_Chart.CategoryAxis().Title, "Packets Seen");

    // An unknown value applies no form and checks no item; a form command repairs it.
    CChartData chart;
    DWORD format = 7;
    CSizeDistributionModel model(chart, format);
    model.SetupChart(CHART_SETTINGS{});
    EXPECT_EQ(chart.CategoryAxis().Title, "");
    for (UINT command : {ID_CHART_PIE, ID_CHART_VERTICAL_BARS, ID_CHART_HORIZONTAL_BARS})
        EXPECT_FALSE(model.IsFormChecked(command));
    NETWORK_STATISTICS statistics{};
    statistics.Slots[SLOT_OVERSIZE].Packets = 2;
    model.Refresh(statistics, false);
    EXPECT_EQ(chart.GetValue(0, 6), 2.0);
    model.ChooseForm(ID_CHART_PIE);
    EXPECT_EQ(format, 0u);
}

TEST_F(SizeDistribution, FormSwitchWhilePausedKeepsTheValues)
{
    m_Model.SetupChart(CHART_SETTINGS{});
    Count(SLOT_SIZE_128_255, 5);
    m_Model.Refresh(m_Statistics, false);
    Count(SLOT_SIZE_128_255, 100);
    for (UINT command : {ID_CHART_PIE, ID_CHART_HORIZONTAL_BARS, ID_CHART_VERTICAL_BARS}) {
        m_Model.ChooseForm(command);
        m_Model.Refresh(m_Statistics, true);
        EXPECT_EQ(m_Chart.GetValue(0, 2), 5.0);
        EXPECT_EQ(m_Chart.GetPointCount(), SIZE_CLASS_COUNT);
    }
    m_Model.Refresh(m_Statistics, false);
    EXPECT_EQ(m_Chart.GetValue(0, 2), 105.0);
}

TEST_F(SizeDistribution, ResetBlanksUntilTheNextRefresh)
{
    m_Model.SetupChart(CHART_SETTINGS{1, 0, {}});
    Count(SLOT_SIZE_0_64, 4);
    m_Model.Refresh(m_Statistics, false);
    m_Model.Reset();
    EXPECT_EQ(m_Chart.GetPointCount(), 0);
    EXPECT_TRUE(m_Chart.IsDataViewerShown());  // the options stay
    NETWORK_STATISTICS afterReset{};
    afterReset.Slots[SLOT_SIZE_0_64].Packets = 1;
    m_Model.Refresh(afterReset, false);
    EXPECT_EQ(m_Chart.GetValue(0, 0), 1.0);
}

TEST_F(SizeDistribution, TextExportHasNoDecimals)
{
    m_Model.SetupChart(CHART_SETTINGS{});
    Count(SLOT_SIZE_256_511, 12345);
    m_Model.Refresh(m_Statistics, false);
    const std::string text = BuildChartText(m_Chart, SIZE_CHART_EXPORT_FORMAT);
    EXPECT_NE(text.find("256-511\t12345\r\n"), std::string::npos) << text;
}
