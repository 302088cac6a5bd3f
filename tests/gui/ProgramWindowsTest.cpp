// The running program's windows as a user first meets them: where the main window opens and what it
// shows, a capture file that loads (its rows, its frame count and its first frame while it loads),
// a file the loader refuses, the packet window's panes and columns, Unhide All and Save As.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include "AppStatusBar.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DecodedPacketView.h"
#include "DecodedTreeCtrl.h"
#include "DialogAnswers.h"
#include "GeneratedCaptures.h"
#include "GuiTestSupport.h"
#include "PacketListGrid.h"
#include "PacketListRows.h"
#include "PacketSplitterView.h"
#include "PacketStoreIndex.h"
#include "PacketView.h"
#include "PaneSplitterWnd.h"
#include "RunningProgram.h"
#include "StatisticsListGrid.h"
#include "StatisticsListView.h"
#include "StatisticsSplitterView.h"
#include "StatisticsTabView.h"
#include "StatusTexts.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"

namespace {

using test_support::Command;

namespace fs = std::filesystem;

constexpr const char* kSmallCapture = "ppa_http.cap";

template <typename T>
T* FindInside(wxWindow* window)
{
    if (window == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(window))
        return found;
    for (wxWindow* child : window->GetChildren())
        if (T* found = FindInside<T>(child))
            return found;
    return nullptr;
}

class ProgramWindowsTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        setenv("GSETTINGS_BACKEND", "memory", 1);
    }

    void Start()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }

    std::string File(const std::string& name) const { return Root() + "/" + name; }
    std::string Corpus(const char* name) const { return std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + name; }

    static CMainFrame& Frame() { return *theApp().MainFrame(); }

    // The documents holding a loaded file, newest last.
    static std::vector<CZELNADoc*> LoadedDocuments()
    {
        std::vector<CZELNADoc*> loaded;
        for (CZELNADoc* document : theApp().CaptureDocuments())
            if (document->IsFileDocument())
                loaded.push_back(document);
        return loaded;
    }

    CZELNADoc* Open(const std::string& path)
    {
        theApp().OpenDocumentFile(path);
        PumpEvents();
        const std::vector<CZELNADoc*> loaded = LoadedDocuments();
        return loaded.empty() ? nullptr : loaded.back();
    }

    static CPacketSplitterView* PacketWindow(CZELNADoc* document)
    {
        return FindInside<CPacketSplitterView>(document != nullptr ? document->GetFirstFrame() : nullptr);
    }

    static wxString StatusText(int pane) { return Frame().StatusBar()->GetStatusText(pane); }

    // The tab titles of the main window's document area.
    static std::vector<std::string> TabTitles()
    {
        std::vector<std::string> titles;
        wxAuiNotebook* tabs = Frame().GetNotebook();
        for (size_t page = 0; page < tabs->GetPageCount(); ++page)
            titles.push_back(tabs->GetPageText(page).utf8_string());
        return titles;
    }

    // The list pane's length across the packet window's splitter.
    static int ListPaneLength(CPacketSplitterView* window)
    {
        const wxSize size = window->TabView()->GetSize();
        return window->Splitter()->IsSideBySide() ? size.x : size.y;
    }

    // The keyboard focus into window, and the notice of it to the views around it even where the
    // display gives the window no focus (no window manager).
    static void Focus(wxWindow* window)
    {
        window->SetFocus();
        PumpEvents();
        wxChildFocusEvent notice(window);
        window->HandleWindowEvent(notice);
        PumpEvents();
    }

    test_support::DialogAnswers m_Dialogs;
};

}  // namespace

TEST_F(ProgramWindowsTest, TheMainWindowOpensOnTheScreenWithThePropertiesPaneDockedAndTheDashboardHidden)
{
    Start();
    const wxRect screen = wxDisplay(0U).GetClientArea();
    const wxRect window = Frame().GetScreenRect();
    EXPECT_TRUE(screen.Contains(window)) << "window " << window.x << "," << window.y << " " << window.width << "x"
                                          << window.height << " on " << screen.width << "x" << screen.height;
    EXPECT_GE(window.width, screen.width * 3 / 4);
    EXPECT_FALSE(Frame().IsDashboardShown());
    EXPECT_FALSE(Frame().DashboardHost()->IsShownOnScreen());
    // The Properties pane is docked at the left from the start.
    EXPECT_TRUE(Frame().PropertiesHost()->IsShownOnScreen());
    Command(ID_VIEW_DASHBOARD);
    EXPECT_TRUE(Frame().IsDashboardShown());
    Command(ID_PROPERTIES_PANE);
    EXPECT_TRUE(Frame().PropertiesHost()->IsShownOnScreen());
    CloseProgram();
}

// The window opens where the user left it when the program last closed.
TEST_F(ProgramWindowsTest, TheMainWindowOpensWhereItWasLeft)
{
    Start();
    const wxRect left(60, 50, 900, 640);
    Frame().SetSize(left);
    PumpUntil([&] { return Frame().GetRect() == left; });
    ASSERT_EQ(Frame().GetRect(), left);
    CloseProgram();

    Start();
    EXPECT_EQ(Frame().GetRect(), left);
    CloseProgram();
}

// The frame's own one-second look runs without an adapter: the rows, the count and the first frame
// show while the file loads, and the first frame stays in the tree once it has loaded.
TEST_F(ProgramWindowsTest, AFileLoadingWithoutAnAdapterShowsItsRowsCountAndFirstFrame)
{
    // Short frames, enough of them for the load to outlast the one-second look a few times.
    test_support::WritePcap(File("many.pcap"), Corpus("ppa_arp.pcap"), 1000000);
    Start();
    ASSERT_FALSE(theApp().Engine().IsAdapterOpen());
    bool rowsWhileLoading = false;
    wxString countWhileLoading;
    wxTimer sampler;
    sampler.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (CZELNADoc* document : theApp().CaptureDocuments()) {
            if (document->GetLoadState() != DOCUMENT_LOADING)
                continue;
            CPacketSplitterView* window = PacketWindow(document);
            if (window != nullptr && window->PacketList()->Grid()->GetNumberRows() > 0)
                rowsWhileLoading = true;
            if (StatusText(STATUS_PANE_COUNTS).StartsWith("Packets: ") && StatusText(STATUS_PANE_COUNTS) != "Packets: 0")
                countWhileLoading = StatusText(STATUS_PANE_COUNTS);
        }
    });
    sampler.Start(50);
    CZELNADoc* document = Open(File("many.pcap"));
    sampler.Stop();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(rowsWhileLoading);
    EXPECT_FALSE(countWhileLoading.empty());

    PumpUntil([] { return StatusText(STATUS_PANE_COUNTS) == "Packets: 1.000M"; });
    EXPECT_EQ(StatusText(STATUS_PANE_COUNTS), "Packets: 1.000M");
    CPacketSplitterView* window = PacketWindow(document);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Decoded(), nullptr);
    PumpUntil([window] { return !window->Decoded()->Model().ShownRows().empty(); });
    EXPECT_FALSE(window->Decoded()->Model().ShownRows().empty());
    EXPECT_EQ(window->Decoded()->Model().GetPacketNumber(), 1u);
    EXPECT_NE(StatusText(STATUS_PANE_TEXT), PACKET_NO_LONGER_IN_BUFFER);

    // The global summary window counts no frames.
    Frame().GetNotebook()->SetSelection(0);
    PumpUntil([] { return StatusText(STATUS_PANE_COUNTS) == NO_INFORMATION_TEXT; });
    EXPECT_EQ(StatusText(STATUS_PANE_COUNTS), NO_INFORMATION_TEXT);
    CloseProgram();
}

// The list with the focus shows its count in the status bar, and the window's frame count leaves it
// there as the clock ticks; the packet list shows the window's frame count.
TEST_F(ProgramWindowsTest, TheCountPaneShowsTheCountOfTheListWithTheFocus)
{
    Start();
    CZELNADoc* document = Open(Corpus(kSmallCapture));
    ASSERT_NE(document, nullptr);
    auto* tabs = dynamic_cast<CStatisticsTabView*>(document->GetFirstView());
    ASSERT_NE(tabs, nullptr);
    tabs->Notebook()->SetSelection(1);
    auto* nodes = dynamic_cast<CStatisticsSplitterView*>(tabs->Notebook()->GetPage(1));
    ASSERT_NE(nodes, nullptr);
    Focus(nodes->ListView()->Grid()->GetGridWindow());
    EXPECT_TRUE(PumpUntil([] { return StatusText(STATUS_PANE_COUNTS).EndsWith(" node(s)"); }))
        << StatusText(STATUS_PANE_COUNTS);
    const wxString count = StatusText(STATUS_PANE_COUNTS);
    EXPECT_NE(count, "0 node(s)");
    // The clock's next ticks leave it.
    PumpUntil([] { return false; }, std::chrono::milliseconds(2500));
    EXPECT_EQ(StatusText(STATUS_PANE_COUNTS), count);

    tabs->Notebook()->SetSelection(0);
    Focus(PacketWindow(document)->PacketList()->Grid()->GetGridWindow());
    const wxString frames = wxString::Format("Packets: %u", document->GetPacketIndex().GetCount());
    EXPECT_TRUE(PumpUntil([&] { return StatusText(STATUS_PANE_COUNTS) == frames; })) << StatusText(STATUS_PANE_COUNTS);
    CloseProgram();
}

// The Window menu lists the open windows, the active one checked; choosing one makes it the active
// window, and a window closed leaves the list.
TEST_F(ProgramWindowsTest, TheWindowMenuListsTheWindowsAndBringsOneToTheFront)
{
    Start();
    CZELNADoc* document = Open(Corpus(kSmallCapture));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(Frame().GetActiveChild(), document->GetFirstFrame());
    wxMenu* windows = Frame().GetWindowMenu();
    ASSERT_NE(windows, nullptr);
    auto listed = [windows] {
        std::vector<std::pair<std::string, bool>> items;
        for (const wxMenuItem* item : windows->GetMenuItems())
            if (item->IsCheckable())
                items.emplace_back(item->GetItemLabelText().utf8_string(), item->IsChecked());
        return items;
    };
    PumpUntil([&] { return listed().size() == 2 && listed()[1].second; });
    const std::vector<std::pair<std::string, bool>> items = listed();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], std::make_pair(std::string("1 Network Statistics"), false));
    EXPECT_EQ(items[1].first, "2 " + TabTitles()[1]);
    EXPECT_TRUE(items[1].second);
    int first = wxID_NONE;
    for (const wxMenuItem* item : windows->GetMenuItems())
        if (item->IsCheckable() && first == wxID_NONE)
            first = item->GetId();
    wxCommandEvent choose(wxEVT_MENU, first);
    Frame().ProcessWindowEvent(choose);
    PumpEvents();
    EXPECT_EQ(Frame().GetActiveChild(), theApp().m_pGlobalDoc->GetFirstFrame());
    EXPECT_TRUE(PumpUntil([&] { return !listed().empty() && listed()[0].second; }));

    document->GetFirstFrame()->Close(true);
    EXPECT_TRUE(PumpUntil([&] { return listed().size() == 1; })) << listed().size();
    CloseProgram();
}

// The active tab shows a close button, but not the network statistics window's, which stays open.
TEST_F(ProgramWindowsTest, OnlyATabThatClosesShowsACloseButton)
{
    Start();
    wxAuiNotebook* notebook = Frame().GetNotebook();
    const auto closeShown = [notebook] { return (notebook->GetWindowStyleFlag() & wxAUI_NB_CLOSE_ON_ACTIVE_TAB) != 0; };
    EXPECT_TRUE(PumpUntil([&] { return !closeShown(); }));
    CZELNADoc* document = Open(Corpus(kSmallCapture));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return closeShown(); }));
    notebook->SetSelection(0);
    EXPECT_TRUE(PumpUntil([&] { return !closeShown(); }));
    notebook->SetSelection(1);
    EXPECT_TRUE(PumpUntil([&] { return closeShown(); }));
    CloseProgram();
}

TEST_F(ProgramWindowsTest, AFileTheLoaderRefusesLeavesNoWindowBehind)
{
    test_support::WritePcap(File("raw-ip.pcap"), Corpus(kSmallCapture), 3, 101);
    Start();
    const std::vector<std::string> before = TabTitles();
    theApp().OpenDocumentFile(File("raw-ip.pcap"));
    PumpUntil([] { return theApp().CaptureDocuments().empty(); });
    PumpEvents();
    EXPECT_TRUE(theApp().CaptureDocuments().empty());
    EXPECT_EQ(TabTitles(), before);
    ASSERT_EQ(m_Dialogs.Messages().size(), 1u);
    EXPECT_NE(m_Dialogs.Messages()[0].find("non-Ethernet"), std::string::npos) << m_Dialogs.Messages()[0];
    CloseProgram();
}

TEST_F(ProgramWindowsTest, ATextOfTheListAndTheTreeFitsItsColumn)
{
    Start();
    CZELNADoc* document = Open(Corpus(kSmallCapture));
    ASSERT_NE(document, nullptr);
    CPacketSplitterView* window = PacketWindow(document);
    ASSERT_NE(window, nullptr);
    CPacketListGrid* grid = window->PacketList()->Grid();
    ASSERT_GT(grid->GetNumberRows(), 0);
    {
        wxClientDC dc(grid);
        dc.SetFont(grid->GetDefaultCellFont());
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            if (column == static_cast<int>(PacketListColumn::Summary))
                continue;  // the last wide column may run past its edge
            for (int row = 0; row < std::min(grid->GetNumberRows(), 20); ++row)
                EXPECT_LT(dc.GetTextExtent(grid->GetCellValue(row, column)).x, grid->GetColSize(column))
                    << grid->GetColLabelValue(column).utf8_string() << " row " << row << ": "
                    << grid->GetCellValue(row, column).utf8_string();
        }
    }

    CDecodedPacketView* decoded = window->Decoded();
    ASSERT_NE(decoded, nullptr);
    PumpUntil([decoded] { return !decoded->Model().ShownRows().empty(); });
    CDecodedTreeCtrl* tree = decoded->Tree();
    const COXTreeCtrl& lines = decoded->Model().GetTree();
    wxClientDC dc(tree);
    bool sawChecksum = false;
    for (HTREEITEM item : decoded->Model().ShownRows()) {
        const std::string_view text = lines.GetItemText(item, 0);
        sawChecksum |= text == "Frame Check Sequence (FCS)";
        dc.SetFont(tree->FontOf(static_cast<int>(lines.GetItemFont(item, 0))));
        const int right = tree->TextLeftOf(item) + dc.GetTextExtent(wxString::FromUTF8(text.data(), text.size())).x;
        EXPECT_LE(right, tree->GetColumnWidth(0)) << text;
    }
    EXPECT_TRUE(sawChecksum);
    CloseProgram();
}

TEST_F(ProgramWindowsTest, UnhideAllKeepsTheCurrentFrameNotItsRow)
{
    Start();
    CZELNADoc* document = Open(Corpus(kSmallCapture));
    ASSERT_NE(document, nullptr);
    CPacketSplitterView* window = PacketWindow(document);
    ASSERT_NE(window, nullptr);
    CPacketListGrid* grid = window->PacketList()->Grid();
    ASSERT_GE(grid->GetNumberRows(), 20);
    for (int row = 2; row < 12; ++row)
        grid->SelectRow(row, row > 2);
    Command(ID_HIDE_SELECTED);
    ASSERT_TRUE(window->PacketList()->GoToPacket(15));
    PACKET_INDEX_RECORD current{};
    ASSERT_TRUE(grid->GetCurrentRecord(&current));
    ASSERT_EQ(current.SequenceNumber, 15u);

    Command(ID_UNHIDE_ALL);
    ASSERT_TRUE(grid->GetCurrentRecord(&current));
    EXPECT_EQ(current.SequenceNumber, 15u);
    EXPECT_EQ(grid->GetGridCursorRow(), 14);
    DWORD selected[2] = {};
    document->GetSelectedPacket(selected);
    EXPECT_EQ(selected[0], 15u);
    CloseProgram();
}

TEST_F(ProgramWindowsTest, SaveAsNamesTheWindowAfterTheFileAndClearsItsMark)
{
    Start();
    CZELNADoc* document = Open(Corpus(kSmallCapture));
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    PumpEvents();
    ASSERT_EQ(TabTitles().size(), 2u);
    EXPECT_EQ(TabTitles()[1].back(), '*');

    m_Dialogs.AnswerFileDialog({File("renamed.zcf"), 1});
    wxCommandEvent saveAs(wxEVT_MENU, wxID_SAVEAS);
    Frame().ProcessWindowEvent(saveAs);
    PumpEvents();
    ASSERT_TRUE(fs::exists(File("renamed.zcf")));
    ASSERT_EQ(m_Dialogs.FileDialogNames().size(), 1u);
    EXPECT_EQ(m_Dialogs.FileDialogNames()[0], "ppa_http");
    const std::string title = TabTitles()[1];
    EXPECT_EQ(title.rfind("renamed.zcf", 0), 0u) << title;
    EXPECT_NE(title.back(), '*') << title;
    EXPECT_FALSE(document->IsModified());
    CloseProgram();
}

// A sash the user moves gives the shares of the next packet window; room the main window gives
// (a pane hidden) goes to the list by its share, not to the decode pane alone.
TEST_F(ProgramWindowsTest, PacketWindowsKeepThePaneSharesTheUserLeft)
{
    Start();
    CPacketSplitterView* first = PacketWindow(Open(Corpus(kSmallCapture)));
    ASSERT_NE(first, nullptr);
    CPaneSplitterWnd* splitter = first->Splitter();
    ASSERT_TRUE(PumpUntil([splitter] { return splitter->IsShown() && splitter->GetSashPosition() > 0; }));
    const int length = splitter->GetClientSize().y;
    const int moved = length / 3;
    splitter->SetSashPosition(moved);
    wxSplitterEvent dragged(wxEVT_SPLITTER_SASH_POS_CHANGED, splitter);
    dragged.SetSashPosition(moved);
    splitter->ProcessWindowEvent(dragged);
    PumpEvents();

    fs::copy_file(Corpus(kSmallCapture), File("second.pcap"));
    CPacketSplitterView* second = PacketWindow(Open(File("second.pcap")));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    ASSERT_TRUE(PumpUntil([second] { return second->Splitter()->IsShown() && second->Splitter()->GetSashPosition() > 0; }));
    const int secondLength = second->Splitter()->GetClientSize().y;
    EXPECT_NEAR(static_cast<double>(ListPaneLength(second)) / secondLength, static_cast<double>(moved) / length, 0.03);

    // The dashboard takes room from the window and gives it back on hiding: the list gets its share.
    const int listBefore = ListPaneLength(second);
    const int decodeBefore = second->Splitter()->GetClientSize().y - listBefore;
    Command(ID_VIEW_DASHBOARD);
    PumpEvents();
    Command(ID_VIEW_DASHBOARD);
    PumpEvents();
    Frame().SetSize(Frame().GetSize() + wxSize(0, 120));
    PumpUntil([&] { return second->Splitter()->GetClientSize().y > listBefore + decodeBefore; });
    const int grown = second->Splitter()->GetClientSize().y - (listBefore + decodeBefore);
    ASSERT_GT(grown, 60);
    EXPECT_GE(ListPaneLength(second) - listBefore, grown / 4);
    CloseProgram();
}

