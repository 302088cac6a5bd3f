// The chart control in a window: a chart that shows its newest points goes on showing them when a
// change of its data or options takes room from its plot; one scrolled back stays where it was put,
// and one never scrolled (a ranking read from the top) keeps its first points through changes of
// its data and of its size.
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "ChartCtrl.h"
#include "ChartData.h"
#include "GuiTestSupport.h"

namespace {

// A time chart's shape: many more points than fit, a label on every fifth, two series with long
// legends (the data grid's first column is as wide as the longest).
class ChartCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Data.OpenValues(2, 0);
        m_Data.Series(0).Legend = "Average (Unicast) of a long legend";
        m_Data.Series(1).Legend = "Average (Multicast)";
        m_Data.SetLabelStep(5);
        m_Data.SetPointSpacing(9);
        for (int point = 0; point < 300; ++point) {
            const double values[2] = {static_cast<double>(point), 1.0};
            m_Data.AppendPoint("10:" + std::to_string(point % 60), values);
        }
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Chart", wxDefaultPosition, wxSize(700, 400));
        m_Chart = new CChartCtrl(m_Frame, wxID_ANY, m_Data);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_Chart, 1, wxEXPAND);
        m_Frame->SetSizer(sizer);
        m_Frame->Show();
        PumpEvents();
        m_Chart->DataChanged();
    }
    // The chart paints from m_Data: its window goes before the data, not at the next idle time of a
    // later test.
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }

    int LastShown() const { return m_Chart->GetFirstVisiblePoint() + m_Chart->GetVisiblePointCount(); }

    CChartData m_Data;
    wxFrame* m_Frame = nullptr;
    CChartCtrl* m_Chart = nullptr;
};

}  // namespace

TEST_F(ChartCtrlTest, TheDataViewerKeepsTheNewestPointsInSight)
{
    m_Chart->ScrollToEnd();
    ASSERT_EQ(LastShown(), 300);
    const int visible = m_Chart->GetVisiblePointCount();
    // The grid's legend column narrows the plot: fewer points fit, and the newest of them stay.
    m_Data.ShowDataViewer(true);
    m_Chart->DataChanged();
    ASSERT_LT(m_Chart->GetVisiblePointCount(), visible);
    EXPECT_EQ(LastShown(), 300);
    m_Data.ShowDataViewer(false);
    m_Chart->DataChanged();
    EXPECT_EQ(LastShown(), 300);
}

TEST_F(ChartCtrlTest, AChartScrolledBackStaysWhereItWasPut)
{
    m_Chart->ScrollToStart();
    m_Data.ShowDataViewer(true);
    m_Chart->DataChanged();
    EXPECT_EQ(m_Chart->GetFirstVisiblePoint(), 0);
    m_Chart->PageForward();
    const int first = m_Chart->GetFirstVisiblePoint();
    ASSERT_GT(first, 0);
    m_Data.ShowDataViewer(false);
    m_Chart->DataChanged();
    EXPECT_EQ(m_Chart->GetFirstVisiblePoint(), first);
}

TEST_F(ChartCtrlTest, AChartNeverScrolledKeepsItsFirstPoints)
{
    ASSERT_EQ(m_Chart->GetFirstVisiblePoint(), 0);
    ASSERT_LT(LastShown(), 300);
    const double values[2] = {1.0, 1.0};
    m_Data.AppendPoint("11:00", values);
    m_Chart->DataChanged();
    EXPECT_EQ(m_Chart->GetFirstVisiblePoint(), 0);
    m_Frame->SetSize(wxSize(500, 400));
    PumpEvents();
    EXPECT_EQ(m_Chart->GetFirstVisiblePoint(), 0);
    // Put at its end, it follows the end through a new size.
    m_Chart->ScrollToEnd();
    m_Frame->SetSize(wxSize(800, 400));
    PumpEvents();
    EXPECT_EQ(LastShown(), 301);
}
