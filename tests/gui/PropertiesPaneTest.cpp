// The "Properties" pane and the diagnosis and history tabs inside the running program: a loaded
// file's diagnosis events fill its "Diagnosis" tab and lead to their packets, its statistics fill the
// pane's "Capture" tab until the window closes, the global window's "History" tab shows the activity
// log, and during a live capture both tabs of the pane count the traffic and the "Capture" tab shows
// the stop once the capture stops.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/aui/aui.h>
#include <wx/bookctrl.h>
#include <wx/notebook.h>
#include <wx/settings.h>

#include "ActivityLog.h"
#include "CaptureDocument.h"
#include "CaptureStatisticsView.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DiagnosisView.h"
#include "GuiTestSupport.h"
#include "HistoryView.h"
#include "MainFrame.h"
#include "MainWindowPlacement.h"
#include "NetworkStatisticsBar.h"
#include "NetworkStatisticsView.h"
#include "PacketListGrid.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "PrintCommands.h"
#include "RunningProgram.h"
#include "SummaryGridWnd.h"
#include "ViewToolBar.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"
#include "support/FindViews.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

using test_support::FindViews;

template <class View>
View* FindView()
{
    std::vector<View*> found;
    FindViews(theApp().MainFrame(), &found);
    return found.empty() ? nullptr : found.front();
}

std::string CellOf(const CSummaryGridRows& rows, int row)
{
    const SUMMARY_CELL* cell = rows.GetCell(row, 1);
    return cell == nullptr ? std::string() : cell->Text;
}

// Brings every notebook page on the way to window to the front.
void ShowTab(wxWindow* window)
{
    for (wxWindow* page = window; page->GetParent() != nullptr; page = page->GetParent())
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(page->GetParent())) {
            const int index = tabs->FindPage(page);
            if (index != wxNOT_FOUND && tabs->GetSelection() != index)
                tabs->SetSelection(static_cast<size_t>(index));
        }
}

// Prints what view's Print command prints into a PostScript file, as scripted runs print; the
// size of what it wrote.
size_t PrintedBytes(CViewEx* view, const char* name)
{
    std::string path = ::testing::TempDir();
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    path += std::string("/") + name + ".ps";
    std::remove(path.c_str());
    SetPrintToFile(path);
    EXPECT_TRUE(view->RunCommand(ID_FILE_PRINT));
    PumpEvents();
    SetPrintToFile("");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str().size();
}

void Screenshot(const char* name)
{
    if (const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR")) {
        PumpUntil([] { return false; }, 600ms);
        const std::string command = "import -window root '" + std::string(folder) + "/" + name + ".png'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

class PropertiesPaneTest : public test_support::RunningProgramTest {
protected:
    CZELNADoc* OpenFile(const char* name)
    {
        CancelAdapterDialogs();
        EXPECT_TRUE(theApp().InitInstance());
        theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + name);
        EXPECT_TRUE(PumpUntil([] {
            const auto documents = theApp().CaptureDocuments();
            return documents.size() == 1 && documents[0]->IsFileDocument();
        }));
        const auto documents = theApp().CaptureDocuments();
        return documents.empty() ? nullptr : documents[0];
    }
};

TEST_F(PropertiesPaneTest, ALoadedFilesEventsFillTheDiagnosisTabAndLeadToTheirPackets)
{
    CZELNADoc* document = OpenFile("zeek_pop3.pcap");
    ASSERT_NE(document, nullptr);
    auto* diagnosis = FindView<CDiagnosisView>();
    ASSERT_NE(diagnosis, nullptr);
    CDiagnosisEvents& events = document->GetDiagnosisEvents();
    ASSERT_TRUE(PumpUntil([&] { return events.GetCount() > 0 && diagnosis->Grid()->GetNumberRows() ==
                                                                      static_cast<int>(events.GetCount()); }));
    // The severity buttons count the document's events.
    NETWORK_STATISTICS statistics{};
    document->GetStatistics(&statistics);
    double counted = 0;
    for (int i = 0; i < 4; ++i) {
        const wxToolBarToolBase* tool = diagnosis->ToolBar()->FindById(ToWxId(ID_SHOW_INFORMATION_EVENTS + i));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetLabel().utf8_string(), std::to_string(static_cast<long long>(statistics.DiagnosisBySeverity[i])));
        counted += statistics.DiagnosisBySeverity[i];
    }
    EXPECT_EQ(counted, static_cast<double>(events.GetCount()));

    ShowTab(diagnosis);
    PumpEvents();
    const int row = diagnosis->Grid()->GetNumberRows() - 1;
    diagnosis->Grid()->SetGridCursor(row, 0);
    PumpEvents();
    DIAGNOSIS_EVENT event{};
    ASSERT_TRUE(diagnosis->Rows().GetRecord(row, &event));
    ASSERT_TRUE(diagnosis->IsCommandEnabled(ID_SHOW_EVENT_PACKET));
    EXPECT_TRUE(diagnosis->RunCommand(ID_SHOW_EVENT_PACKET));
    PumpEvents();
    DWORD selected[2] = {};
    document->GetSelectedPacket(selected);
    EXPECT_EQ(selected[0] | (static_cast<ULONGLONG>(selected[1]) << 32), event.Packet);
    auto* packets = FindView<CPacketView>();
    ASSERT_NE(packets, nullptr);
    EXPECT_EQ(packets->Grid()->GetGridCursorRow(),
              static_cast<int>(packets->Grid()->Rows().FindRowOfPacket(event.Packet)));
    Screenshot("diagnosis-tab");

    // Switching a severity off and on again: its rows leave and come back.
    const int all = diagnosis->Grid()->GetNumberRows();
    const int shown = static_cast<int>(statistics.DiagnosisBySeverity[0]);
    EXPECT_TRUE(diagnosis->RunCommand(ID_SHOW_INFORMATION_EVENTS));
    EXPECT_EQ(diagnosis->Grid()->GetNumberRows(), all - shown);
    EXPECT_TRUE(diagnosis->RunCommand(ID_SHOW_INFORMATION_EVENTS));
    EXPECT_EQ(diagnosis->Grid()->GetNumberRows(), all);

    // The event list prints, and its menu offers to name the current event's two addresses.
    ASSERT_TRUE(diagnosis->IsCommandEnabled(ID_FILE_PRINT));
    EXPECT_GT(PrintedBytes(diagnosis, "diagnosis"), 100u);
    diagnosis->Grid()->SetGridCursor(row, 0);
    PumpEvents();
    const CContextMenu& menu = diagnosis->RebuildContextMenu();
    for (UINT command : {ID_ADD_NETWORK_NAME, ID_ADD_NETWORK_NAME_SECOND}) {
        const CONTEXT_MENU_ITEM* item = menu.Find(command);
        ASSERT_NE(item, nullptr) << command;
        EXPECT_EQ(item->Text.rfind("Add Network Name... ", 0), 0u) << item->Text;
        EXPECT_TRUE(item->Enabled) << command;
    }
    EXPECT_TRUE(diagnosis->IsCommandEnabled(ID_MAKE_CAPTURE_FILTER));
    CloseProgram();
}

TEST_F(PropertiesPaneTest, TheCaptureTabShowsTheActiveFileUntilItsWindowCloses)
{
    CZELNADoc* document = OpenFile("ppa_http.cap");
    ASSERT_NE(document, nullptr);
    Command(ID_PROPERTIES_PANE);
    CNetworkStatisticsBar* pane = theApp().MainFrame()->Properties();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsShownOnScreen());
    // The window that opened with the file is the active one: the tab follows it.
    CCaptureStatisticsView* capture = pane->CaptureView();
    EXPECT_TRUE(PumpUntil([&] { return capture->GetDocument() == document; }));
    EXPECT_EQ(pane->TabView()->GetSelection(), PROPERTIES_TAB_CAPTURE);
    const CCaptureStatisticsRows& rows = capture->Model();
    ASSERT_TRUE(PumpUntil([&] { return CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_PACKETS_CAPTURED)) == "43"; }));
    EXPECT_FALSE(CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_TIME_FINISHED)).empty());
    EXPECT_NE(CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_BUFFER_SIZE)).find(" KB ("), std::string::npos);
    Screenshot("properties-capture-file");
    // The pane asks for room for the labels, the packets and the bytes beside the scroll bar (the
    // window gives a docked pane at most a third of its width), and a byte count of ten digits and
    // the buffer's text fit their cells.
    CSummaryGridWnd* grid = capture->Grid();
    const int threeColumns = grid->GetColSize(0) + grid->GetColSize(1) + grid->GetColSize(2);
    const wxAuiPaneInfo& info = wxAuiManager::GetManager(pane)->GetPane(pane);
    EXPECT_LE(threeColumns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid), info.best_size.x);
    EXPECT_GE(grid->GetColSize(2), grid->GetTextExtent("9,999,999,999").x);
    const std::string buffer = CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_BUFFER_SIZE));
    EXPECT_LE(grid->GetColSize(0) + grid->GetTextExtent(wxString::FromUTF8(buffer)).x, info.best_size.x) << buffer;
    // A window with room for that width gives it to the pane, whatever its first layout allowed
    // (a docked pane gets at most a third of the window there).
    CMainFrame* frame = theApp().MainFrame();
    const int narrowed = pane->GetSize().x;
    frame->SetSize(wxDisplay(0U).GetClientArea().GetSize());
    PumpEvents();
    ASSERT_LE(info.best_size.x, frame->GetClientSize().x * 2 / 5);
    frame->FitPropertiesPane();
    PumpEvents();
    EXPECT_GE(pane->GetSize().x, info.best_size.x) << "first " << narrowed;
    // Activating the global window brings the "Network" tab to the front, the capture window "Capture".
    ASSERT_NE(theApp().m_pGlobalDoc, nullptr);
    auto* global = dynamic_cast<wxAuiMDIChildFrame*>(theApp().m_pGlobalDoc->GetFirstFrame());
    ASSERT_NE(global, nullptr);
    global->Activate();
    EXPECT_TRUE(PumpUntil([&] { return pane->TabView()->GetSelection() == PROPERTIES_TAB_NETWORK; }));
    dynamic_cast<wxAuiMDIChildFrame*>(document->GetFirstFrame())->Activate();
    EXPECT_TRUE(PumpUntil([&] { return pane->TabView()->GetSelection() == PROPERTIES_TAB_CAPTURE; }));

    document->GetFirstFrame()->Close(true);
    ASSERT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().empty(); }));
    EXPECT_EQ(capture->GetDocument(), nullptr);
    EXPECT_EQ(CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_PACKETS_CAPTURED)), "");
    CloseProgram();
}

// In a main window of the size it starts at on a display of 1600 by 1000, both tabs show the
// Utilization column whole beside the labels, packets and bytes: inside the grid without scrolling,
// and every value column wide enough for its heading (bold, as the group rows draw it; a wider one
// runs over the heading before it) and the Utilization column for its largest figure.
TEST_F(PropertiesPaneTest, TheUtilizationColumnIsWholeInAWindowOfTheDefaultSize)
{
    ASSERT_NE(OpenFile("ppa_http.cap"), nullptr);
    Command(ID_PROPERTIES_PANE);
    CMainFrame* frame = theApp().MainFrame();
    const WINDOW_PLACE place = MainWindowPlace({0, 0, 1600, 1000});
    frame->SetSize(place.X, place.Y, place.Width, place.Height);
    PumpEvents();
    frame->FitPropertiesPane();
    PumpEvents();
    CNetworkStatisticsBar* pane = frame->Properties();
    for (CCounterGridView* view : {static_cast<CCounterGridView*>(pane->NetworkView()),
                                   static_cast<CCounterGridView*>(pane->CaptureView())}) {
        ShowTab(view);
        PumpEvents();
        CSummaryGridWnd* grid = view->Grid();
        ASSERT_GE(grid->GetNumberCols(), 5);
        wxFont bold = grid->GetDefaultCellFont();
        bold.MakeBold();
        wxClientDC dc(grid);
        dc.SetFont(bold);
        const char* const headings[] = {"Packets", "Bytes", "Utilization", "Bits per second"};
        for (int column = 1; column <= 4; ++column)
            EXPECT_GT(grid->GetColSize(column), dc.GetTextExtent(headings[column - 1]).x) << headings[column - 1];
        dc.SetFont(grid->GetDefaultCellFont());
        EXPECT_GT(grid->GetColSize(3), dc.GetTextExtent("100.000").x);
        const int right = grid->GetColSize(0) + grid->GetColSize(1) + grid->GetColSize(2) + grid->GetColSize(3);
        EXPECT_LE(right, grid->GetGridWindow()->GetClientSize().x)
            << "pane " << pane->GetSize().x << ", columns " << grid->GetColSize(0) << " " << grid->GetColSize(1) << " "
            << grid->GetColSize(2) << " " << grid->GetColSize(3) << ", window " << frame->GetSize().x;
    }
    Screenshot("properties-default-size");
    CloseProgram();
}

TEST_F(PropertiesPaneTest, TheHistoryTabShowsTheActivityLog)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    auto* history = FindView<CHistoryView>();
    ASSERT_NE(history, nullptr);
    CActivityLog& log = theApp().Engine().GetActivityLog();
    log.LogEvent("A line the history tab shows");
    history->Refresh();
    const int rows = history->Grid()->GetNumberRows();
    ASSERT_EQ(static_cast<DWORD>(rows), log.GetLog().GetCount());
    EXPECT_EQ(history->Grid()->GetCellValue(rows - 1, HISTORY_COLUMN_MESSAGE).utf8_string(),
              "A line the history tab shows");
    ShowTab(history);
    Screenshot("history-tab");
    EXPECT_GT(PrintedBytes(history, "history"), 100u);
    // An engine event has no traffic to capture or addresses to name.
    history->Grid()->SetGridCursor(rows - 1, 0);
    EXPECT_FALSE(history->IsCommandEnabled(ID_MAKE_CAPTURE_FILTER));
    EXPECT_EQ(history->RebuildContextMenu().Find(ID_ADD_NETWORK_NAME), nullptr);

    // The counter grids print their rows; they hold no pane commands: no window answers for them
    // and the main frame greys them.
    CNetworkStatisticsBar* pane = theApp().MainFrame()->Properties();
    ASSERT_NE(pane, nullptr);
    bool enabled = false;
    bool checked = false;
    for (UINT command : {ID_MAXIMIZE_PANE, ID_RESTORE_PANES})
        EXPECT_FALSE(pane->NetworkView()->GetCommandState(command, &enabled, &checked)) << command;
    EXPECT_GT(PrintedBytes(pane->NetworkView(), "network-counters"), 1000u);
    EXPECT_TRUE(pane->NetworkView()->GetCommandState(ID_EDIT_COPY, &enabled, &checked));
    EXPECT_TRUE(enabled);
    CloseProgram();
}

TEST_F(PropertiesPaneTest, DuringALiveCaptureBothTabsCountAndTheCaptureTabShowsTheStop)
{
    VethPair pair("zelna-proptab", "zpa", "zpb", "10.213.24");
    if (!StartOnVeth(pair, "zpb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_PROPERTIES_PANE);
    Command(ID_CAPTURE_START);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    std::thread sender([&pair] {
        if (!VethPair::Enter(pair.A()))
            return;
        FrameSender frames("zpa", 20);
        frames.Send(300, 5000);
    });
    sender.join();
    CNetworkStatisticsBar* pane = theApp().MainFrame()->Properties();
    const CNetworkStatisticsRows& network = pane->NetworkView()->Model();
    const CCaptureStatisticsRows& rows = pane->CaptureView()->Model();
    const int seen = network.FindRow(CounterRowKind::Text, NETWORK_TEXT_PACKETS);
    ASSERT_TRUE(PumpUntil([&] {
        pane->NetworkView()->Refresh(true);
        pane->CaptureView()->Refresh(true);
        return CellOf(network, seen) != "0" && CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_PACKETS_SEEN)) != "0";
    }, 10s));
    EXPECT_FALSE(CellOf(network, network.FindRow(CounterRowKind::Text, NETWORK_TEXT_ELAPSED)).empty());
    EXPECT_EQ(CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_TIME_FINISHED)), "(Capture started)");
    pane->SetActiveTab(PROPERTIES_TAB_NETWORK);
    Screenshot("properties-network-live");
    pane->SetActiveTab(PROPERTIES_TAB_CAPTURE);
    Screenshot("properties-capture-live");

    Command(ID_CAPTURE_STOP);
    ASSERT_TRUE(capture->IsCaptureStopped());
    pane->CaptureView()->Refresh(true);
    const std::string finished = CellOf(rows, rows.FindRow(CounterRowKind::Text, CAPTURE_TEXT_TIME_FINISHED));
    EXPECT_NE(finished, "(Capture started)");
    EXPECT_FALSE(finished.empty());
    Screenshot("properties-capture-stopped");
    CloseProgram();
}

}  // namespace
