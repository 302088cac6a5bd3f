// The "Charts" tab of the network-wide window inside the running program: its chart tabs, every
// time chart drawn from minute samples counted from real captures, the exports written and read
// back, the options toggled and kept in the settings record, pause, reset and resume.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/clipbrd.h>
#include <wx/image.h>

#include "AppSettings.h"
#include "ChartCtrl.h"
#include "ChartEdge.h"
#include "ChartExport.h"
#include "CommandIds.h"
#include "FileTime.h"
#include "GraphView.h"
#include "CorpusReplay.h"
#include "GuiTestSupport.h"
#include "NetworkIntake.h"
#include "PrintCommands.h"
#include "RunningProgram.h"
#include "TimeChartView.h"
#include "ZelnaApp.h"
#include "statistics/StatisticsTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The minutes of a few captures as the engine would count them: each capture's frames in a
// minute of their own, taken as one batch of completed minutes starting at 10:06 UTC.
CHART_SAMPLES ReplayedSamples()
{
    statistics_test::ScopedPorts ports;
    CCriticalSection lock;
    NETWORK_STATISTICS network{};
    CDashboardCounters dashboard;
    CMinuteSamples minutes;
    CStatisticsFilterRules filter;
    statistics_test::TableSet tables;
    CNetworkIntake intake(lock);
    intake.SetPortDefinitions(&ports.Ports());
    intake.SetTargets({&network, &dashboard, &minutes, &filter, tables.Set});
    const int64_t days = DaysFromCivil(2026, 12, 16);
    const ULONGLONG start =
        FILETIME_UNIX_EPOCH + static_cast<ULONGLONG>(days * 86400 + 10 * 3600 + 6 * 60) * FILETIME_TICKS_PER_SECOND;
    minutes.Reset(start);
    for (const char* name : {"ppa_http.cap", "ppa_icmp.pcap", "ppa_arp.pcap", "zeek_pop3.pcap"}) {
        gui_test::CountCorpusCapture(intake, name);
        for (int second = 0; second < 60; ++second)
            minutes.OnSecond();
    }
    CHART_SAMPLES block{};
    int count = 0;
    EXPECT_TRUE(minutes.Take(&block.BaseTime, &count, block.Samples));
    block.Count = static_cast<DWORD>(count);
    return block;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void FindGraphViews(wxWindow* window, std::vector<CGraphView*>* found)
{
    if (auto* graph = dynamic_cast<CGraphView*>(window))
        found->push_back(graph);
    for (wxWindow* child : window->GetChildren())
        FindGraphViews(child, found);
}

class ChartTabsTest : public test_support::RunningProgramTest {
protected:
    CGraphView* StartProgram()
    {
        CancelAdapterDialogs();
        EXPECT_TRUE(theApp().InitInstance());
        std::vector<CGraphView*> graphs;
        for (wxWindow* window : wxTopLevelWindows)
            FindGraphViews(window, &graphs);
        EXPECT_EQ(graphs.size(), 1u);
        return graphs.empty() ? nullptr : graphs.front();
    }

    static void ShowTab(CGraphView* graph, wxWindow* page)
    {
        for (wxWindow* child = graph; child->GetParent() != nullptr; child = child->GetParent())
            if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(child->GetParent())) {
                const int index = tabs->FindPage(child);
                if (index != wxNOT_FOUND)
                    tabs->SetSelection(static_cast<size_t>(index));
            }
        const int index = graph->Notebook()->FindPage(page);
        ASSERT_NE(index, wxNOT_FOUND);
        graph->Notebook()->SetSelection(static_cast<size_t>(index));
        wxGetTopLevelParent(graph)->Raise();
        PumpUntil([] { return false; }, 300ms);
    }
};

}  // namespace

TEST_F(ChartTabsTest, TheChartsTabHoldsTheChartTabsInOrder)
{
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    std::vector<std::string> labels;
    for (size_t page = 0; page < graph->Notebook()->GetPageCount(); ++page)
        labels.push_back(graph->Notebook()->GetPageText(page).utf8_string());
    EXPECT_EQ(labels, (std::vector<std::string>{"Bits per Second", "Packets per Second", "Utilization",
                                                "Bandwidth by IP", "Sizes over Time", "ICMP Insight", "TCP Insight",
                                                "Custom Chart #1", "Custom Chart #2", "Size Distribution"}));
    // The adapter error charts are no tabs: with none of them shown, nothing takes their samples.
    ASSERT_EQ(graph->TimeCharts().size(), 8u);
    for (const CTimeChartView* view : graph->TimeCharts()) {
        EXPECT_NE(view->Definition().Kind, TimeChartKind::PhysicalErrors);
        EXPECT_NE(view->Definition().Kind, TimeChartKind::Ethernet802_3Errors);
    }
    // Before any minute: the exports of points are greyed, the picture commands are not.
    CTimeChartView* chart = graph->TimeCharts().front();
    bool enabled = true;
    bool checked = false;
    ASSERT_TRUE(chart->GetCommandState(ID_SAVE_VIEW_AS_XML, &enabled, &checked));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(chart->GetCommandState(ID_SAVE_VIEW_AS_BITMAP, &enabled, &checked));
    EXPECT_TRUE(enabled);
    // The engine's timer fed every chart its first (empty) batch, or will: the axis is fixed then.
    graph->RefreshCharts();
    PumpUntil([] { return false; }, 200ms);
    for (CTimeChartView* view : graph->TimeCharts())
        EXPECT_NE(view->Model().GetNextPointTime(), 0u) << view->Definition().ClassName;
    CloseProgram();
}

TEST_F(ChartTabsTest, EveryTimeChartDrawsTheReplayedMinutesAndExportsThem)
{
    const CHART_SAMPLES block = ReplayedSamples();
    ASSERT_EQ(block.Count, 4u);
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    graph->DistributeSamples(block);
    ASSERT_TRUE(PumpUntil([graph] { return graph->TimeCharts().back()->Model().GetHistoryCount() == 4; }));
    const char* shots = std::getenv("ZELNA_SCREENSHOT_DIR");
    for (CTimeChartView* view : graph->TimeCharts()) {
        const TIME_CHART_DEFINITION& definition = view->Definition();
        SCOPED_TRACE(definition.ClassName);
        EXPECT_EQ(view->Model().GetHistoryCount(), 4);
        const CChartData& data = view->Data();
        ASSERT_EQ(data.GetPointCount(), 720);
        EXPECT_FALSE(IsChartEmpty(data));
        // The minute of the web capture has traffic on every chart but the error and ICMP charts.
        double total = 0;
        for (int series = 0; series < data.GetSeriesCount(); ++series)
            for (int point = 716; point < 720; ++point)
                total += data.GetValue(series, point);
        if (definition.Kind != TimeChartKind::NetworkBandwidth) {
            EXPECT_GT(total, 0.0);
        }
        ShowTab(graph, view);
        // The chart shows its newest points.
        EXPECT_EQ(view->Chart()->GetFirstVisiblePoint() + view->Chart()->GetVisiblePointCount(), 720);
        if (shots != nullptr) {
            const std::string command =
                "import -window root '" + std::string(shots) + "/chart-" + definition.ClassName + ".png'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
        const std::string base = Root() + "/" + definition.ClassName;
        ASSERT_TRUE(view->ExportText(base + ".txt"));
        ASSERT_TRUE(view->ExportXml(base + ".xml"));
        ASSERT_TRUE(view->ExportImage(base + ".png"));
        // Like every file the program writes for the user, the exports are the user's alone.
        for (const char* extension : {".txt", ".xml", ".png"}) {
            struct stat file {};
            ASSERT_EQ(stat((base + extension).c_str(), &file), 0) << extension;
            EXPECT_EQ(file.st_mode & 0777, 0600u) << extension;
        }
        EXPECT_EQ(ReadFile(base + ".txt"), BuildChartText(data, definition.TextFormat));
        const std::string xml = ReadFile(base + ".xml");
        EXPECT_EQ(xml, BuildChartXml(data, definition.XmlFormat, ChartRootName(definition.TabLabel)));
        EXPECT_NE(xml.find("<" + ChartRootName(definition.TabLabel) + ">"), std::string::npos);
        wxImage image;
        ASSERT_TRUE(image.LoadFile(base + ".png", wxBITMAP_TYPE_PNG));
        EXPECT_GT(image.GetWidth(), 100);
    }
    CloseProgram();
}

TEST_F(ChartTabsTest, OptionsPauseResetAndResume)
{
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    CTimeChartView* chart = graph->TimeCharts()[static_cast<size_t>(TimeChartKind::TcpFlags)];
    ASSERT_EQ(chart->Definition().Kind, TimeChartKind::TcpFlags);
    ShowTab(graph, chart);
    APP_SETTINGS& settings = *theApp().ViewServices().Settings;
    EXPECT_EQ(settings.Charts[CHART_TCP_FLAGS].DataViewer, 0u);
    // The commands reach the chart on the current tab through the window's tabs.
    ASSERT_TRUE(graph->RunCommand(ID_CHART_DATA_VIEWER));
    EXPECT_EQ(settings.Charts[CHART_TCP_FLAGS].DataViewer, 1u);
    EXPECT_TRUE(chart->Data().IsDataViewerShown());
    ASSERT_TRUE(graph->RunCommand(ID_INTERLACED_Y_AXIS));
    EXPECT_TRUE(chart->Data().IsValueAxisInterlaced());
    const char* shots = std::getenv("ZELNA_SCREENSHOT_DIR");

    CHART_SAMPLES block{};
    block.BaseTime = 134000000000000000ULL - 134000000000000000ULL % MINUTE_LENGTH;
    block.Count = 1;
    block.Samples[0].TcpFlagCounts[TCP_COUNT_SYN] = 90;
    graph->DistributeSamples(block);
    ASSERT_TRUE(PumpUntil([chart] { return chart->Model().GetHistoryCount() == 1; }));
    if (shots != nullptr) {
        PumpUntil([] { return false; }, 300ms);
        const std::string command = "import -window root '" + std::string(shots) + "/chart-options.png'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    ASSERT_TRUE(graph->RunCommand(ID_PAUSE_ACTIVE_VIEW));
    EXPECT_TRUE(chart->IsPaused());
    block.BaseTime += MINUTE_LENGTH;
    graph->DistributeSamples(block);
    ASSERT_TRUE(PumpUntil([chart] { return chart->Model().GetHistoryCount() == 2; }));
    const std::string newest = chart->Data().GetLabel(719);
    ASSERT_TRUE(graph->RunCommand(ID_PAUSE_ACTIVE_VIEW));
    EXPECT_FALSE(chart->IsPaused());
    EXPECT_NE(chart->Data().GetLabel(719), newest);
    EXPECT_DOUBLE_EQ(chart->Data().GetValue(TCP_COUNT_SYN, 719), 1.5);

    graph->ResetView();
    EXPECT_TRUE(IsChartEmpty(chart->Data()));
    bool enabled = true;
    bool checked = false;
    ASSERT_TRUE(graph->GetCommandState(ID_SAVE_VIEW_AS_TAB_DELIMITED, &enabled, &checked));
    EXPECT_FALSE(enabled);
    CloseProgram();
    // The options went into the settings file at exit.
    CSettingsStore store(ConfigFile("zelna.settings"));
    ASSERT_TRUE(store.Load());
    std::vector<BYTE> record;
    ASSERT_TRUE(store.QueryBinary("Settings", "TCPFlagsChart", &record));
    ASSERT_EQ(record.size(), 16u);
    EXPECT_EQ(record[0], 1);
    EXPECT_EQ(record[4], 1);
}

// The data viewer takes room from the plot, which then holds fewer points: the chart that showed
// its newest points goes on showing them, as it does when the window narrows, with the viewer shown
// and hidden again, their texts whole.
TEST_F(ChartTabsTest, TheNewestPointsStayInViewWhenTheDataViewerIsShown)
{
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    CTimeChartView* chart = graph->TimeCharts().front();
    ShowTab(graph, chart);
    ASSERT_FALSE(chart->Data().IsDataViewerShown());
    CHART_SAMPLES block{};
    block.BaseTime = 134000000000000000ULL - 134000000000000000ULL % MINUTE_LENGTH;
    block.Count = 1;
    block.Samples[0].UnicastBytes = 600000;
    graph->DistributeSamples(block);
    ASSERT_TRUE(PumpUntil([chart] { return chart->Model().GetHistoryCount() == 1; }));
    PumpUntil([] { return false; }, 200ms);
    const int points = chart->Data().GetPointCount();
    ASSERT_EQ(chart->Chart()->GetFirstVisiblePoint() + chart->Chart()->GetVisiblePointCount(), points);
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(graph->RunCommand(ID_CHART_DATA_VIEWER));
        PumpUntil([] { return false; }, 200ms);
        EXPECT_EQ(chart->Data().IsDataViewerShown(), shown);
        EXPECT_EQ(chart->Chart()->GetFirstVisiblePoint() + chart->Chart()->GetVisiblePointCount(), points);
        // The newest point's time and values, centred under it, keep clear of the window's edge.
        EXPECT_EQ(test_support::PixelsDrawnAtTheRightEdge(*chart->Chart()), 0);
    }
    CloseProgram();
}

// The picture commands: the printed page (to a file here) and the bitmap on the clipboard.
TEST_F(ChartTabsTest, PrintAndCopyGiveTheChartsPicture)
{
    CGraphView* graph = StartProgram();
    ASSERT_NE(graph, nullptr);
    CTimeChartView* chart = graph->TimeCharts().front();
    ShowTab(graph, chart);
    const std::string path = Root() + "/chart.ps";
    SetPrintToFile(path);
    EXPECT_TRUE(graph->RunCommand(ID_FILE_PRINT));
    PumpEvents();
    SetPrintToFile("");
    EXPECT_GT(ReadFile(path).size(), 1000u);
    EXPECT_TRUE(graph->RunCommand(ID_EDIT_COPY));
    PumpEvents();
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        EXPECT_TRUE(wxTheClipboard->IsSupported(wxDF_BITMAP));
    }
    CloseProgram();
}
