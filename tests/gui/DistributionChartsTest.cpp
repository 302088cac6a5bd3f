// The "Bandwidth by IP" and "Size Distribution" tabs of the running program's chart window: the
// nodes of replayed captures ranked on the bandwidth chart, the three forms of the size chart from
// its toolbar, kept in the settings, pause and reset.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppSettings.h"
#include "CaptureDocument.h"
#include "ChartCtrl.h"
#include "ChartEdge.h"
#include "ChartExport.h"
#include "CommandIds.h"
#include "CommandIdMap.h"
#include "GraphView.h"
#include "CorpusReplay.h"
#include "GuiTestSupport.h"
#include "IPBandwidthGraph.h"
#include "NetworkIntake.h"
#include "RunningProgram.h"
#include "SizeView.h"
#include "ViewToolBar.h"
#include "ZelnaApp.h"
#include "statistics/StatisticsTestSupport.h"
#include "support/FindViews.h"

namespace {

using namespace std::chrono_literals;

// The frames of a few captures counted into the document's own tables, as the engine counts them.
void ReplayInto(CCaptureDocument* document, NETWORK_STATISTICS* network)
{
    statistics_test::ScopedPorts ports;
    CCriticalSection lock;
    CDashboardCounters dashboard;
    CMinuteSamples minutes;
    CStatisticsFilterRules filter;
    CStatisticsTableSet& set = document->GetStatisticsTables();
    STATISTICS_TABLE_SET tables;
    tables.NodeIndex = &set.NodeIndex();
    tables.NodeTable = &set.NodeTable();
    CNetworkIntake intake(lock);
    intake.SetPortDefinitions(&ports.Ports());
    intake.SetTargets({network, &dashboard, &minutes, &filter, tables});
    for (const char* name : {"ppa_http.cap", "ppa_icmp.pcap", "zeek_pop3.pcap"}) {
        gui_test::CountCorpusCapture(intake, name);
    }
}

using test_support::FindViews;

class DistributionChartsTest : public test_support::RunningProgramTest {
protected:
    void StartProgram()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        std::vector<CGraphView*> graphs;
        for (wxWindow* window : wxTopLevelWindows)
            FindViews(window, &graphs);
        ASSERT_EQ(graphs.size(), 1u);
        m_Graph = graphs.front();
        std::vector<CIPBandwidthGraph*> bandwidth;
        std::vector<CSizeView*> sizes;
        FindViews(m_Graph, &bandwidth);
        FindViews(m_Graph, &sizes);
        ASSERT_EQ(bandwidth.size(), 1u);
        ASSERT_EQ(sizes.size(), 1u);
        m_Bandwidth = bandwidth.front();
        m_Sizes = sizes.front();
    }

    void ShowTab(wxWindow* page)
    {
        for (wxWindow* child = m_Graph; child->GetParent() != nullptr; child = child->GetParent())
            if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(child->GetParent())) {
                const int index = tabs->FindPage(child);
                if (index != wxNOT_FOUND)
                    tabs->SetSelection(static_cast<size_t>(index));
            }
        const int index = m_Graph->Notebook()->FindPage(page);
        ASSERT_NE(index, wxNOT_FOUND);
        m_Graph->Notebook()->SetSelection(static_cast<size_t>(index));
        wxGetTopLevelParent(m_Graph)->Raise();
        PumpUntil([] { return false; }, 300ms);
    }

    void Screenshot(const std::string& name)
    {
        const char* shots = std::getenv("ZELNA_SCREENSHOT_DIR");
        if (shots == nullptr)
            return;
        const std::string command = "import -window root '" + std::string(shots) + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A tool of the view's toolbar as a click sends it.
    static void ClickTool(CChartView* view, UINT command)
    {
        wxCommandEvent event(wxEVT_TOOL, ToWxId(command));
        event.SetEventObject(view->ToolBar());
        view->ToolBar()->ProcessWindowEvent(event);
    }

    bool Enabled(CChartView* view, UINT command)
    {
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(view->GetCommandState(command, &enabled, &checked)) << command;
        return enabled;
    }

    CGraphView* m_Graph = nullptr;
    CIPBandwidthGraph* m_Bandwidth = nullptr;
    CSizeView* m_Sizes = nullptr;
};

}  // namespace

TEST_F(DistributionChartsTest, BandwidthChartRanksTheReplayedNodes)
{
    StartProgram();
    ASSERT_NE(m_Bandwidth, nullptr);
    EXPECT_EQ(m_Bandwidth->ToolBar()->GetId(), 380);
    // No time axis: nothing to scroll; nothing to export before the first bar.
    EXPECT_FALSE(Enabled(m_Bandwidth, ID_SCROLL_CHART_TO_START));
    EXPECT_FALSE(Enabled(m_Bandwidth, ID_SAVE_VIEW_AS_TAB_DELIMITED));

    NETWORK_STATISTICS network{};
    ReplayInto(m_Bandwidth->Document(), &network);
    m_Bandwidth->SetLinkSpeedSource([] { return 1000000.0; });
    ShowTab(m_Bandwidth);
    m_Bandwidth->OnRefresh();
    const CChartData& data = m_Bandwidth->Data();
    ASSERT_GT(data.GetPointCount(), 1);
    EXPECT_EQ(m_Bandwidth->Model().GetPointsDrawn(), data.GetPointCount());
    for (int point = 1; point < data.GetPointCount(); ++point)
        EXPECT_GE(data.GetValue(0, point - 1), data.GetValue(0, point));
    for (int point = 0; point < data.GetPointCount(); ++point)
        EXPECT_LE(data.GetLabel(point).size(), IP_BANDWIDTH_LABEL_CHARS);
    EXPECT_GE(data.ValueAxis().FixedMaximum, data.GetValue(0, 0));
    EXPECT_TRUE(Enabled(m_Bandwidth, ID_SAVE_VIEW_AS_TAB_DELIMITED));
    PumpUntil([] { return false; }, 200ms);
    Screenshot("chart-bandwidth-by-ip");
    // The percentages stand centred under their grid lines, the last under the plot's right end:
    // the chart keeps room for it, and nothing is drawn in its last pixels on the right.
    EXPECT_EQ(test_support::PixelsDrawnAtTheRightEdge(*m_Bandwidth->Chart()), 0);

    const std::string path = Root() + "/bandwidth.txt";
    ASSERT_TRUE(m_Bandwidth->ExportText(path));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, BuildChartText(data, IP_BANDWIDTH_EXPORT_FORMAT));

    // The data viewer writes the values beside the bars; pause holds the chart.
    ClickTool(m_Bandwidth, ID_CHART_DATA_VIEWER);
    EXPECT_TRUE(data.IsDataViewerShown());
    EXPECT_EQ(theApp().ViewServices().Settings->Charts[CHART_IP_BANDWIDTH].DataViewer, 1u);
    PumpUntil([] { return false; }, 200ms);
    Screenshot("chart-bandwidth-by-ip-values");
    ClickTool(m_Bandwidth, ID_PAUSE_ACTIVE_VIEW);
    EXPECT_TRUE(m_Bandwidth->IsPaused());
    m_Graph->ResetView();
    m_Bandwidth->OnRefresh();
    EXPECT_EQ(m_Bandwidth->Model().GetRecordsRead(), 0u);  // paused: the table is read after resuming
    m_Graph->ResumeView();
    m_Bandwidth->OnRefresh();
    EXPECT_EQ(m_Bandwidth->Model().GetPointsDrawn(), data.GetPointCount());
    EXPECT_GT(m_Bandwidth->Model().GetRecordsRead(), 0u);
    CloseProgram();
}

TEST_F(DistributionChartsTest, SizeChartFormsFromItsToolbarAndSettings)
{
    StartProgram();
    ASSERT_NE(m_Sizes, nullptr);
    EXPECT_EQ(m_Sizes->ToolBar()->GetId(), 350);
    APP_SETTINGS& settings = *theApp().ViewServices().Settings;
    ShowTab(m_Sizes);
    NETWORK_STATISTICS network{};
    ReplayInto(m_Sizes->Document(), &network);
    m_Sizes->SetStatisticsSource([&network](NETWORK_STATISTICS* out) { *out = network; });
    m_Sizes->OnRefresh();
    const CChartData& data = m_Sizes->Data();
    ASSERT_EQ(data.GetPointCount(), SIZE_CLASS_COUNT);
    double frames = 0;
    for (int point = 0; point < SIZE_CLASS_COUNT; ++point)
        frames += data.GetValue(0, point);
    EXPECT_EQ(frames, network.Packets);
    EXPECT_GT(frames, 0.0);
    EXPECT_EQ(data.GetLabel(6), "Oversize");
    EXPECT_TRUE(Enabled(m_Sizes, ID_SAVE_VIEW_AS_XML));
    EXPECT_FALSE(Enabled(m_Sizes, ID_SCROLL_CHART_TO_END));

    const struct {
        UINT Command;
        DWORD Format;
        ChartGallery Gallery;
        const char* Shot;
    } forms[] = {
        {ID_CHART_PIE, 0, ChartGallery::Pie, "chart-size-pie"},
        {ID_CHART_HORIZONTAL_BARS, 2, ChartGallery::HorizontalBars, "chart-size-horizontal"},
        {ID_CHART_VERTICAL_BARS, 1, ChartGallery::Bars, "chart-size-vertical"},
    };
    for (const auto& form : forms) {
        ClickTool(m_Sizes, form.Command);
        EXPECT_EQ(settings.GlobalChartFormat, form.Format);
        EXPECT_EQ(data.GetGallery(), form.Gallery);
        bool enabled = false;
        bool checked = false;
        // The main menu's items reach the chart through the window's tabs.
        ASSERT_TRUE(m_Graph->GetCommandState(form.Command, &enabled, &checked));
        EXPECT_TRUE(enabled && checked);
        PumpUntil([] { return false; }, 200ms);
        Screenshot(form.Shot);
    }
    // Paused, a form switch keeps the values; reset blanks the chart.
    ClickTool(m_Sizes, ID_PAUSE_ACTIVE_VIEW);
    network.Slots[SLOT_OVERSIZE].Packets += 1000;
    ASSERT_TRUE(m_Graph->RunCommand(ID_CHART_PIE));
    EXPECT_EQ(data.GetPointCount(), SIZE_CLASS_COUNT);
    EXPECT_LT(data.GetValue(0, 6), 1000.0);
    m_Graph->ResetView();
    EXPECT_EQ(data.GetPointCount(), 0);
    m_Graph->ResumeView();
    m_Sizes->OnRefresh();
    EXPECT_EQ(data.GetPointCount(), SIZE_CLASS_COUNT);
    EXPECT_GE(data.GetValue(0, 6), 1000.0);
    CloseProgram();
    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    DWORD format = 9;
    ASSERT_TRUE(store.QueryDword("Settings", "GlobalChartFormat", &format));
    EXPECT_EQ(format, 0u);
}
