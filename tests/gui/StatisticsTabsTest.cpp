// The statistics tabs inside the running program: a capture file opened in a capture window fills
// its "Nodes", "MAC Addresses" and "Conversations" lists once, a heading click sorts a list and puts
// its arrow on that column, the selected row's record fills the summary below, and an export writes
// a file that reads back. The network-wide window has its four lists as well.
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>

#include "AddressPictureRenderer.h"
#include "CaptureDocument.h"
#include "CaptureFilterProfiles.h"
#include "CaptureState.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DialogAnswers.h"
#include "FilterDialogSteps.h"
#include "FilterSheetAnswers.h"
#include "GuiTestSupport.h"
#include "PrintCommands.h"
#include "RunningProgram.h"
#include "StatisticsListFeed.h"
#include "StatisticsListKinds.h"
#include "StatisticsListGrid.h"
#include "StatisticsListModel.h"
#include "StatisticsFiltersSheet.h"
#include "StatisticsListView.h"
#include "StatisticsSplitterView.h"
#include "StatisticsSummaryModel.h"
#include "StatisticsSummaryView.h"
#include "SummaryGridWnd.h"
#include "ViewToolBar.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/MenuCommand.h"
#include "support/VethPair.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

class StatisticsTabsTest : public test_support::RunningProgramTest {
protected:
    void OpenHttpCapture()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
        ASSERT_TRUE(PumpUntil([] {
            const auto documents = theApp().CaptureDocuments();
            return documents.size() == 1 && documents[0]->IsFileDocument();
        }));
    }

    // Frames of 20 made-up hosts sent into the pair from the other namespace.
    static void SendFrames(const VethPair& pair, unsigned count)
    {
        std::thread sender([&pair, count] {
            if (!VethPair::Enter(pair.A()))
                return;
            FrameSender frames("zsa", 20);
            frames.Send(count, 5000);
        });
        sender.join();
    }
};

void FindSplitters(wxWindow* window, std::vector<CStatisticsSplitterView*>* found)
{
    if (auto* view = dynamic_cast<CStatisticsSplitterView*>(window))
        found->push_back(view);
    for (wxWindow* child : window->GetChildren())
        FindSplitters(child, found);
}

std::vector<CStatisticsSplitterView*> Splitters(bool global)
{
    std::vector<CStatisticsSplitterView*> all;
    FindSplitters(theApp().MainFrame(), &all);
    std::vector<CStatisticsSplitterView*> chosen;
    for (CStatisticsSplitterView* view : all)
        if (view->ListView()->Feed().CommandState().GlobalSummary == global)
            chosen.push_back(view);
    return chosen;
}

CStatisticsSplitterView* SplitterOf(StatisticsListKind kind, bool global)
{
    for (CStatisticsSplitterView* view : Splitters(global))
        if (view->ListView()->Kind() == kind)
            return view;
    return nullptr;
}

// Brings the tab that holds view to the front of its window's tabs: lists refresh only while shown.
void ShowTabOf(wxWindow* view)
{
    for (wxWindow* page = view; page->GetParent() != nullptr; page = page->GetParent())
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(page->GetParent())) {
            const int index = tabs->FindPage(page);
            if (index != wxNOT_FOUND)
                tabs->SetSelection(static_cast<size_t>(index));
        }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(StatisticsTabsTest, EveryStatisticsTabOfBothWindowsIsAList)
{
    OpenHttpCapture();
    std::vector<StatisticsListKind> capture;
    for (CStatisticsSplitterView* view : Splitters(false))
        capture.push_back(view->ListView()->Kind());
    std::vector<StatisticsListKind> global;
    for (CStatisticsSplitterView* view : Splitters(true))
        global.push_back(view->ListView()->Kind());
    std::sort(capture.begin(), capture.end());
    std::sort(global.begin(), global.end());
    EXPECT_EQ(capture, (std::vector<StatisticsListKind>{StatisticsListKind::Nodes, StatisticsListKind::MacAddresses,
                                                         StatisticsListKind::AddressPairs,
                                                         StatisticsListKind::Protocols}));
    EXPECT_EQ(global, (std::vector<StatisticsListKind>{
                          StatisticsListKind::Nodes, StatisticsListKind::MacAddresses, StatisticsListKind::IPBandwidth,
                          StatisticsListKind::AddressPairs, StatisticsListKind::Connections,
                          StatisticsListKind::PortActivity, StatisticsListKind::Protocols}));
    CloseProgram();
}

// Each list of a loaded file shows one row per record of its table, is filled once and does not
// keep a refresh timer, and its first row's record is in the summary.
TEST_F(StatisticsTabsTest, ALoadedFileFillsEachListOnceAndTheSummaryShowsTheCurrentRecord)
{
    OpenHttpCapture();
    for (StatisticsListKind kind :
         {StatisticsListKind::Nodes, StatisticsListKind::MacAddresses, StatisticsListKind::AddressPairs}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CStatisticsSplitterView* view = SplitterOf(kind, false);
        ASSERT_NE(view, nullptr);
        CStatisticsListView* list = view->ListView();
        ASSERT_TRUE(PumpUntil([list] { return list->Grid()->GetNumberRows() > 0; }));
        EXPECT_EQ(static_cast<DWORD>(list->Grid()->GetNumberRows()), list->Feed().Table().GetCount());
        EXPECT_FALSE(list->IsRefreshing());
        EXPECT_FALSE(list->Grid()->GetCellValue(0, 0).empty());
        EXPECT_TRUE(view->SummaryView()->Model().HasRecord());
        // The summary's first value row holds the record's address (the MAC list shows a vendor's
        // name where the summary shows the whole address).
        const CSummaryGridRows& rows = view->SummaryView()->Model().Rows();
        const SUMMARY_CELL* address = rows.GetCell(1, 1);
        ASSERT_NE(address, nullptr);
        EXPECT_FALSE(address->Text.empty());
        if (kind != StatisticsListKind::MacAddresses) {
            const std::string shown = list->Grid()->GetCellValue(list->List().GetCurrentRow(), 0).utf8_string();
            EXPECT_EQ(address->Text.substr(0, 6), shown.substr(0, 6));
        }
    }
    CloseProgram();
}

// The times of the lists (First Seen, to the microsecond) show whole in their columns.
TEST_F(StatisticsTabsTest, TheListsShowTheirTimesWhole)
{
    OpenHttpCapture();
    for (StatisticsListKind kind :
         {StatisticsListKind::Nodes, StatisticsListKind::MacAddresses, StatisticsListKind::AddressPairs}) {
        SCOPED_TRACE(static_cast<int>(kind));
        CStatisticsSplitterView* view = SplitterOf(kind, false);
        ASSERT_NE(view, nullptr);
        CStatisticsListView* list = view->ListView();
        CStatisticsListGrid* grid = list->Grid();
        ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 0; }));
        int times = 0;
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            if (!list->List().GetColumn(column).Time)
                continue;
            ++times;
            for (int row = 0; row < grid->GetNumberRows(); ++row) {
                const wxString text = grid->GetCellValue(row, column);
                EXPECT_GE(grid->GetColSize(column), grid->GetTextExtent(text).x + grid->FromDIP(4))
                    << "row " << row << ", column " << column << ": " << text;
            }
        }
        EXPECT_EQ(times, 1);
    }
    CloseProgram();
}

// A tab opens with its list pane at two thirds of the tab's height (toolbar included), in whole
// thirds; the summary takes the rest.
TEST_F(StatisticsTabsTest, TheListPaneOpensAtTwoThirdsOfTheTab)
{
    OpenHttpCapture();
    for (bool global : {false, true}) {
        CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, global);
        ASSERT_NE(view, nullptr);
        ShowTabOf(view);
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        const int height = view->GetSize().y;
        ASSERT_GE(height, 150) << global;
        EXPECT_EQ(view->ListView()->GetSize().y, height / 3 * 2) << global;
        EXPECT_EQ(view->Splitter()->GetSashPosition(), height / 3 * 2) << global;
    }
    CloseProgram();
}

// The address and protocol columns draw their record's address family picture before the text.
TEST_F(StatisticsTabsTest, AddressesAndProtocolsFollowTheirFamilysPicture)
{
    OpenHttpCapture();
    const struct {
        StatisticsListKind Kind;
        int Column;
        ADDRESS_PICTURE Picture;
    } lists[] = {
        {StatisticsListKind::Nodes, NODE_COLUMN_ADDRESS, ADDRESS_PICTURE::IpFamily},
        {StatisticsListKind::MacAddresses, MAC_COLUMN_ADDRESS, ADDRESS_PICTURE::Adapter},
        {StatisticsListKind::AddressPairs, PAIR_COLUMN_PROTOCOL, ADDRESS_PICTURE::IpFamily},
        {StatisticsListKind::Protocols, PROTOCOL_COLUMN_NAME, ADDRESS_PICTURE::IpFamily},
    };
    for (const auto& c : lists) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        CStatisticsListGrid* grid = SplitterOf(c.Kind, false)->ListView()->Grid();
        ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 0; }));
        // The capture holds IPv4 frames only.
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            wxGridCellAttr* attr = grid->GetTable()->GetAttr(0, column, wxGridCellAttr::Any);
            wxGridCellRenderer* renderer = attr->GetRenderer(grid, 0, column);
            const auto* pictured = dynamic_cast<CAddressPictureRenderer*>(renderer);
            if (column == c.Column) {
                ASSERT_NE(pictured, nullptr);
                EXPECT_EQ(pictured->Picture(), c.Picture);
            } else {
                EXPECT_EQ(pictured, nullptr) << column;
            }
            renderer->DecRef();
            attr->DecRef();
        }
    }
    CloseProgram();
}

// The toolbar's buttons take their states from the list: the exports and copy of a filled list are
// enabled, and so is building a capture filter from the row while no capture runs.
TEST_F(StatisticsTabsTest, TheToolbarFollowsTheListsCommands)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->ListView()->Grid()->GetNumberRows() > 0; }));
    view->ToolBar()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    PumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(view->ToolBar()->GetToolEnabled(ToWxId(ID_SAVE_VIEW_AS_XML)));
    EXPECT_TRUE(view->ToolBar()->GetToolEnabled(ToWxId(ID_EDIT_COPY)));
    EXPECT_TRUE(view->ToolBar()->GetToolEnabled(ToWxId(ID_MAKE_CAPTURE_FILTER)));
    EXPECT_EQ(view->ToolBar()->GetId(), 351);
    EXPECT_EQ(SplitterOf(StatisticsListKind::IPBandwidth, true)->ToolBar()->GetId(), 348);
    CloseProgram();
}

// The summary pane under a list has a toolbar of its own: its buttons are the pane's commands, in
// their order, answered and run by the pane and not by the list above it.
TEST_F(StatisticsTabsTest, TheSummaryPaneHasAToolbarOfItsOwnCommands)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    ShowTabOf(view);
    CStatisticsSummaryView* summary = view->SummaryView();
    ASSERT_TRUE(PumpUntil([summary] { return summary->Model().HasRecord(); }));
    CViewToolBar* bar = summary->ToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetId(), 347);
    EXPECT_EQ(bar->GetParent(), summary);
    EXPECT_TRUE(bar->IsShown());
    const UINT expected[] = {ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT, 0,
                             ID_EDIT_COPY, 0, ID_PAUSE_ACTIVE_VIEW, 0, ID_EXPAND_ALL, ID_COLLAPSE_ALL, 0,
                             ID_MAXIMIZE_PANE, ID_RESTORE_PANES};
    ASSERT_EQ(bar->GetToolsCount(), std::size(expected));
    for (size_t position = 0; position < std::size(expected); ++position) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(position));
        if (expected[position] == 0) {
            EXPECT_TRUE(tool->IsSeparator()) << position;
            continue;
        }
        EXPECT_EQ(FromWxId(tool->GetId()), expected[position]) << position;
        EXPECT_TRUE(tool->GetNormalBitmap().IsOk()) << position;
        EXPECT_FALSE(tool->GetShortHelp().empty()) << position;
    }
    EXPECT_EQ(bar->GetToolShortHelp(ToWxId(ID_PAUSE_ACTIVE_VIEW)), "Pause Current View");
    // The grid lies under the toolbar.
    summary->Layout();
    EXPECT_GE(summary->Grid()->GetPosition().y, bar->GetPosition().y + bar->GetSize().y);

    // Every button as the pane's table answers it; the list has no answer for Pause, Expand All or
    // Collapse All.
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    for (UINT command : SummaryViewToolbar()) {
        if (command == 0)
            continue;
        bool enabled = false;
        bool checked = false;
        ASSERT_TRUE(summary->GetCommandState(command, &enabled, &checked)) << command;
        EXPECT_EQ(bar->GetToolEnabled(ToWxId(command)), enabled) << command;
    }
    EXPECT_TRUE(bar->GetToolEnabled(ToWxId(ID_COLLAPSE_ALL)));
    EXPECT_FALSE(bar->GetToolState(ToWxId(ID_PAUSE_ACTIVE_VIEW)));

    // Pause pauses the pane and its button shows it down; a second click resumes.
    bar->OnLeftClick(ToWxId(ID_PAUSE_ACTIVE_VIEW), true);
    EXPECT_TRUE(summary->Model().IsPaused());
    EXPECT_FALSE(view->ListView()->IsPaused());
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(bar->GetToolState(ToWxId(ID_PAUSE_ACTIVE_VIEW)));
    bar->OnLeftClick(ToWxId(ID_PAUSE_ACTIVE_VIEW), false);
    EXPECT_FALSE(summary->Model().IsPaused());
    bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(bar->GetToolState(ToWxId(ID_PAUSE_ACTIVE_VIEW)));

    // Collapse All folds the pane's groups, Expand All opens them again.
    const CSummaryGridRows& rows = summary->Model().Rows();
    int groups = 0;
    for (int row = 0; row < rows.GetRowCount(); ++row)
        groups += rows.GetRow(row).Group ? 1 : 0;
    ASSERT_GT(groups, 1);
    bar->OnLeftClick(ToWxId(ID_COLLAPSE_ALL), false);
    EXPECT_EQ(summary->Grid()->GetNumberRows(), groups);
    bar->OnLeftClick(ToWxId(ID_EXPAND_ALL), false);
    EXPECT_EQ(summary->Grid()->GetNumberRows(), rows.GetRowCount());
    CloseProgram();
}

TEST_F(StatisticsTabsTest, AHeadingClickSortsTheRowsAndTurnsRoundOnASecondClick)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    CStatisticsListGrid* grid = view->ListView()->Grid();
    ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 2; }));
    const int column = 4;  // packets in
    auto numbers = [grid, column] {
        std::vector<long> values;
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            wxString text = grid->GetCellValue(row, column);
            text.Replace(",", "");
            long value = 0;
            text.ToLong(&value);
            values.push_back(value);
        }
        return values;
    };
    grid->ClickHeading(column);
    std::vector<long> ascending = numbers();
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    int sorted = -1;
    bool up = false;
    grid->GetSortState(&sorted, &up);
    EXPECT_EQ(sorted, column);
    EXPECT_TRUE(up);
    EXPECT_EQ(grid->GetSortingColumn(), column);
    grid->ClickHeading(column);
    std::vector<long> descending = numbers();
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
    EXPECT_FALSE(grid->IsSortOrderAscending());
    CloseProgram();
}

// A refresh whose figures are those the list shows already paints neither the list nor the summary
// under it; a sort that moves the rows paints the list again.
TEST_F(StatisticsTabsTest, ARefreshThatChangesNoFigurePaintsNothing)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    ShowTabOf(view);
    CStatisticsListView* list = view->ListView();
    CStatisticsListGrid* grid = list->Grid();
    ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 2; }));
    ASSERT_TRUE(view->SummaryView()->Model().HasRecord());
    int listPaints = 0;
    int summaryPaints = 0;
    grid->GetGridWindow()->Bind(wxEVT_PAINT, [&listPaints](wxPaintEvent& event) {
        ++listPaints;
        event.Skip();
    });
    view->SummaryView()->Grid()->GetGridWindow()->Bind(wxEVT_PAINT, [&summaryPaints](wxPaintEvent& event) {
        ++summaryPaints;
        event.Skip();
    });
    // Whatever the opening still had to paint.
    PumpUntil([] { return false; }, 500ms);
    listPaints = 0;
    summaryPaints = 0;
    const wxString before = grid->GetCellValue(0, 0);
    list->RefreshList();
    EXPECT_FALSE(PumpUntil([&] { return listPaints + summaryPaints > 0; }, 500ms))
        << listPaints << " paints of the list, " << summaryPaints << " of the summary";
    EXPECT_EQ(grid->GetCellValue(0, 0), before);

    grid->ClickHeading(4);
    grid->ClickHeading(4);
    EXPECT_TRUE(PumpUntil([&] { return listPaints > 0; }, 2s));
    CloseProgram();
}

TEST_F(StatisticsTabsTest, SelectingARowShowsItsRecordInTheSummary)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::AddressPairs, false);
    ASSERT_NE(view, nullptr);
    CStatisticsListGrid* grid = view->ListView()->Grid();
    ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 1; }));
    const int last = grid->GetNumberRows() - 1;
    grid->SetGridCursor(last, 0);
    EXPECT_EQ(view->ListView()->List().GetCurrentRow(), last);
    const CSummaryGridRows& rows = view->SummaryView()->Model().Rows();
    // Node 1 and Node 2 of the summary are the row's two addresses.
    EXPECT_EQ(rows.GetCell(1, 1)->Text.substr(0, 7), grid->GetCellValue(last, 0).utf8_string().substr(0, 7));
    EXPECT_EQ(rows.GetCell(2, 1)->Text.substr(0, 7), grid->GetCellValue(last, 1).utf8_string().substr(0, 7));
    EXPECT_GT(view->SummaryView()->Grid()->GetNumberRows(), 5);
    CloseProgram();
}

// The list's export and the summary's export, each through its save dialog, write files whose
// texts hold the rows.
// The protocols of a capture window, and the connections and port activity of the network-wide
// window over the file's records put into the network-wide tables: each list fills, sorts by a
// heading, hands its selected row to the summary and exports what it shows.
TEST_F(StatisticsTabsTest, ConnectionsPortActivityAndProtocolsSortSelectAndExport)
{
    OpenHttpCapture();
    test_support::DialogAnswers dialogs;
    CZELNADoc* file = theApp().CaptureDocuments()[0];
    CZELNADoc* global = theApp().m_pGlobalDoc;
    ASSERT_NE(global, nullptr);
    {
        CQueueArray& connections = file->GetTcpPairTable();
        for (LONG i = 0; i < static_cast<LONG>(connections.GetCount()); ++i) {
            TCP_PAIR_STATISTICS record{};
            DWORD length = 0;
            ASSERT_TRUE(connections.GetAt(i, &length, &record));
            global->GetTcpPairTable().Add(sizeof record, &record);
        }
        CQueueArray& pairs = file->GetPairTable();
        for (LONG i = 0; i < static_cast<LONG>(pairs.GetCount()); ++i) {
            ADDRESS_PAIR_STATISTICS record{};
            DWORD length = 0;
            ASSERT_TRUE(pairs.GetAt(i, &length, &record));
            record.PortCategory = record.SubProtocol == 6 ? 20 : -1;  // "Web"
            record.ThreatLevel = 2;
            global->GetPairTable().Add(sizeof record, &record);
        }
    }
    ASSERT_GT(global->GetTcpPairTable().GetCount(), 1u);

    std::string folder = ::testing::TempDir();
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const struct {
        StatisticsListKind Kind;
        bool Global;
        int ToolBar;
        int SortColumn;
        const char* XmlRoot;
    } tabs[] = {
        {StatisticsListKind::Protocols, false, 351, 2, "<Protocols"},
        {StatisticsListKind::Connections, true, 348, 4, "<Connections"},
        {StatisticsListKind::PortActivity, true, 348, 6, "<PortActivity"},
    };
    for (const auto& tab : tabs) {
        SCOPED_TRACE(static_cast<int>(tab.Kind));
        CStatisticsSplitterView* view = SplitterOf(tab.Kind, tab.Global);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->ToolBar()->GetId(), tab.ToolBar);
        CStatisticsListView* list = view->ListView();
        list->RefreshList();
        CStatisticsListGrid* grid = list->Grid();
        ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 1; }));
        if (tab.Kind != StatisticsListKind::PortActivity) {
            EXPECT_EQ(static_cast<DWORD>(grid->GetNumberRows()), list->Feed().Table().GetCount());
        }
        EXPECT_EQ(list->IsRefreshing(), tab.Global);

        grid->ClickHeading(tab.SortColumn);
        int sorted = -1;
        bool up = false;
        grid->GetSortState(&sorted, &up);
        EXPECT_EQ(sorted, tab.SortColumn);
        EXPECT_TRUE(up);

        const int last = grid->GetNumberRows() - 1;
        grid->SetGridCursor(last, 0);
        EXPECT_EQ(list->List().GetCurrentRow(), last);
        EXPECT_TRUE(view->SummaryView()->Model().HasRecord());
        const SUMMARY_CELL* first = view->SummaryView()->Model().Rows().GetCell(1, 1);
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->Text.empty());

        const std::string xml = folder + "/family-export-" + std::to_string(static_cast<int>(tab.Kind)) + ".xml";
        std::remove(xml.c_str());
        dialogs.AnswerFileDialog({xml});
        EXPECT_TRUE(list->RunCommand(ID_SAVE_VIEW_AS_XML));
        const std::string text = ReadFile(xml);
        EXPECT_NE(text.find(tab.XmlRoot), std::string::npos);
        std::string cell = grid->GetCellValue(0, tab.Kind == StatisticsListKind::PortActivity ? 2 : 0).utf8_string();
        EXPECT_NE(text.find(cell.substr(0, 8)), std::string::npos) << cell;
    }
    EXPECT_TRUE(dialogs.Messages().empty());
    // Port activity rows are drawn in their threat level's colour.
    EXPECT_EQ(SplitterOf(StatisticsListKind::PortActivity, true)->ListView()->Grid()->GetRowColor(0), "#800000");
    EXPECT_EQ(SplitterOf(StatisticsListKind::Protocols, true)->ToolBar()->GetId(), 348);
    if (const char* shots = std::getenv("ZELNA_SCREENSHOT_DIR")) {
        int shot = 0;
        for (const auto& tab : tabs) {
            CStatisticsSplitterView* view = SplitterOf(tab.Kind, tab.Global);
            wxWindow* frame = wxGetTopLevelParent(view);
            for (wxWindow* page = view; page->GetParent() != nullptr; page = page->GetParent())
                if (auto* book = dynamic_cast<wxBookCtrlBase*>(page->GetParent())) {
                    const int index = book->FindPage(page);
                    if (index != wxNOT_FOUND)
                        book->SetSelection(static_cast<size_t>(index));
                }
            frame->Raise();
            PumpUntil([] { return false; }, 600ms);
            const std::string command =
                "import -window root '" + std::string(shots) + "/family-tab-" + std::to_string(++shot) + ".png'";
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
    CloseProgram();
}

TEST_F(StatisticsTabsTest, ExportsWriteFilesThatReadBack)
{
    OpenHttpCapture();
    test_support::DialogAnswers dialogs;
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    CStatisticsListGrid* grid = view->ListView()->Grid();
    ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 0; }));
    std::string folder = ::testing::TempDir();
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    const std::string tab = folder + "/nodes-export.txt";
    const std::string xml = folder + "/nodes-export.xml";
    const std::string summary = folder + "/node-summary.txt";
    std::remove(tab.c_str());
    std::remove(xml.c_str());
    std::remove(summary.c_str());
    dialogs.AnswerFileDialog({tab});
    EXPECT_TRUE(view->ListView()->RunCommand(ID_SAVE_VIEW_AS_TAB_DELIMITED));
    dialogs.AnswerFileDialog({xml});
    EXPECT_TRUE(view->ListView()->RunCommand(ID_SAVE_VIEW_AS_XML));
    dialogs.AnswerFileDialog({summary});
    EXPECT_TRUE(view->SummaryView()->RunCommand(ID_SAVE_VIEW_AS_TAB_DELIMITED));
    EXPECT_TRUE(dialogs.Messages().empty());

    const std::string first = grid->GetCellValue(0, 0).utf8_string();
    const std::string tabText = ReadFile(tab);
    EXPECT_NE(tabText.find("Protocol Address"), std::string::npos);
    EXPECT_NE(tabText.find(first), std::string::npos);
    const std::string xmlText = ReadFile(xml);
    EXPECT_NE(xmlText.find("<Nodes"), std::string::npos);
    EXPECT_NE(xmlText.find(first), std::string::npos);
    const std::string summaryText = ReadFile(summary);
    EXPECT_NE(summaryText.find("Traffic"), std::string::npos);
    CloseProgram();
}

// A live capture: the capture window's lists and the network-wide lists fill on their refreshes
// with one row per record of their tables; a stopped capture's lists stop refreshing and keep their
// rows, while the network-wide lists go on.
TEST_F(StatisticsTabsTest, LiveListsFollowTheCaptureAndAStopFreezesTheCaptureWindowsLists)
{
    VethPair pair("zelna-stattab", "zsa", "zsb", "10.213.23");
    if (!StartOnVeth(pair, "zsb"))
        GTEST_SKIP() << "needs root and iproute2 for a veth pair";
    Command(ID_CAPTURE_START);
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    SendFrames(pair, 300);
    ASSERT_TRUE(PumpUntil([&] { return capture->GetNodeTable().GetCount() >= 20; }, 10s));

    for (bool global : {false, true}) {
        for (CStatisticsSplitterView* view : Splitters(global)) {
            CStatisticsListView* list = view->ListView();
            SCOPED_TRACE(testing::Message() << "global " << global << " kind " << static_cast<int>(list->Kind()));
            EXPECT_TRUE(list->IsRefreshing());
            // The frames are UDP between hosts on unclassified ports: no connections, no port activity.
            const StatisticsListKind kind = list->Kind();
            if (kind != StatisticsListKind::Connections && kind != StatisticsListKind::PortActivity) {
                ShowTabOf(view);
                EXPECT_TRUE(PumpUntil([list] { return list->Grid()->GetNumberRows() > 0; }, 10s));
            }
            if (kind != StatisticsListKind::IPBandwidth && kind != StatisticsListKind::PortActivity) {
                // Between two refreshes the table may count more records than the list shows.
                list->RefreshList();
                EXPECT_EQ(static_cast<DWORD>(list->Grid()->GetNumberRows()), list->Feed().Table().GetCount());
            }
        }
    }
    // With ZELNA_SCREENSHOT_DIR set, every statistics tab of both windows is captured as shown.
    if (const char* folder = std::getenv("ZELNA_SCREENSHOT_DIR")) {
        int shot = 0;
        for (bool global : {false, true})
            for (CStatisticsSplitterView* view : Splitters(global)) {
                wxWindow* frame = wxGetTopLevelParent(view);
                ShowTabOf(view);
                frame->Raise();
                PumpUntil([] { return false; }, 600ms);
                const std::string command = "import -window root '" + std::string(folder) + "/statistics-tab-" +
                                            std::to_string(++shot) + ".png'";
                EXPECT_EQ(std::system(command.c_str()), 0) << command;
            }
    }
    Command(ID_CAPTURE_STOP);
    ASSERT_TRUE(capture->IsCaptureStopped());
    CStatisticsListView* nodes = SplitterOf(StatisticsListKind::Nodes, false)->ListView();
    ShowTabOf(SplitterOf(StatisticsListKind::Nodes, false));
    EXPECT_TRUE(PumpUntil([nodes] { return !nodes->IsRefreshing(); }, 6s));
    const int rows = nodes->Grid()->GetNumberRows();
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(SplitterOf(StatisticsListKind::Nodes, true)->ListView()->IsRefreshing());
    PumpUntil([] { return false; }, 2500ms);
    EXPECT_EQ(nodes->Grid()->GetNumberRows(), rows);
    CloseProgram();
}

// The order a list was sorted by goes into the settings when its window closes, and a list of the
// next window of that kind starts sorted by it.
TEST_F(StatisticsTabsTest, TheSortOrderIsKeptForTheNextWindow)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->ListView()->Grid()->GetNumberRows() > 0; }));
    view->ListView()->Grid()->ClickHeading(4);
    view->ListView()->Grid()->ClickHeading(4);
    CZELNADoc* document = theApp().CaptureDocuments()[0];
    ASSERT_TRUE(document->GetFirstFrame()->Close(false));
    ASSERT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().empty(); }));
    EXPECT_EQ(theApp().m_Settings.Sort[SORT_CAPTURE_NODE].SortType, 4u);
    EXPECT_EQ(theApp().m_Settings.Sort[SORT_CAPTURE_NODE].SortAscending, 0u);

    theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
    ASSERT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().size() == 1; }));
    view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->ListView()->Grid()->GetNumberRows() > 0; }));
    EXPECT_EQ(view->ListView()->List().GetSortColumn(), 4);
    EXPECT_FALSE(view->ListView()->List().IsAscending());
    EXPECT_EQ(view->ListView()->Grid()->GetSortingColumn(), 4);
    CloseProgram();
}

// Collapse All leaves the group rows alone on the summary grid, Expand All brings every row back,
// and a click on a group row's label folds that group only.
TEST_F(StatisticsTabsTest, TheSummaryFoldsAndUnfoldsItsGroups)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::Nodes, false);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->SummaryView()->Model().HasRecord(); }));
    CSummaryGridWnd* grid = view->SummaryView()->Grid();
    const CSummaryGridRows& rows = view->SummaryView()->Model().Rows();
    int groups = 0;
    for (int row = 0; row < rows.GetRowCount(); ++row)
        groups += rows.GetRow(row).Group ? 1 : 0;
    ASSERT_GT(groups, 1);
    EXPECT_EQ(grid->GetNumberRows(), rows.GetRowCount());
    EXPECT_TRUE(view->SummaryView()->RunCommand(ID_COLLAPSE_ALL));
    EXPECT_EQ(grid->GetNumberRows(), groups);
    EXPECT_TRUE(view->SummaryView()->RunCommand(ID_EXPAND_ALL));
    EXPECT_EQ(grid->GetNumberRows(), rows.GetRowCount());

    int firstGroupRows = 0;
    for (int row = 1; row < rows.GetRowCount() && !rows.GetRow(row).Group; ++row)
        ++firstGroupRows;
    wxGridEvent click(grid->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, grid, 0, 0);
    grid->ProcessWindowEvent(click);
    PumpEvents();
    EXPECT_EQ(grid->GetNumberRows(), rows.GetRowCount() - firstGroupRows);
    CloseProgram();
}

// Print writes the list's pages (to a PostScript file here, as scripted runs print).
TEST_F(StatisticsTabsTest, PrintWritesTheListsPages)
{
    OpenHttpCapture();
    CStatisticsSplitterView* view = SplitterOf(StatisticsListKind::AddressPairs, false);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([view] { return view->ListView()->Grid()->GetNumberRows() > 0; }));
    std::string path = ::testing::TempDir();
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    path += "/conversations.ps";
    std::remove(path.c_str());
    SetPrintToFile(path);
    EXPECT_TRUE(view->ListView()->RunCommand(ID_FILE_PRINT));
    PumpEvents();
    SetPrintToFile("");
    const std::string pages = ReadFile(path);
    EXPECT_GT(pages.size(), 100u);
    // A group's heading stands over its columns' own on a line of its own: no heading is printed
    // as one line wider than its column.
    EXPECT_NE(pages.find("(Packets)"), std::string::npos);
    EXPECT_NE(pages.find("(1 -> 2)"), std::string::npos);
    EXPECT_EQ(pages.find("Packets \\(1 -> 2\\)"), std::string::npos);

    // The summary pane prints the rows it shows.
    std::remove(path.c_str());
    SetPrintToFile(path);
    EXPECT_TRUE(view->SummaryView()->RunCommand(ID_FILE_PRINT));
    PumpEvents();
    SetPrintToFile("");
    const std::string summary = ReadFile(path);
    EXPECT_NE(summary.find("(Node 1)"), std::string::npos);
    EXPECT_NE(summary.find("(Traffic)"), std::string::npos);
    CloseProgram();
}

namespace {

// The row a list hands to the capture filter, as its kind's Part names the arguments: the node and
// bandwidth lists a node's address with its protocol (TCP and UDP widened to the whole family), the
// MAC list the MAC address alone, the conversations, port activity and connections both ends with
// their ports, the protocols list no address but the protocol and its ports. An LLC record's detail
// stands for every LLC protocol.
CAPTURE_ITEM ExpectedCaptureItem(StatisticsListKind kind, const SUMMARY_HELD_RECORD& held)
{
    CAPTURE_ITEM item;
    auto detail = [](DWORD etherType, int32_t value) { return etherType == 3 ? -1 : static_cast<int>(value); };
    // A pair or a connection: both addresses with their ports.
    auto bothEnds = [&](const auto& r) {
        item.EtherType = static_cast<int>(r.EtherType);
        item.SubType = r.SubProtocol;
        item.LinkType = detail(r.EtherType, r.Detail);
        item.Address1 = r.Address1;
        item.Address2 = r.Address2;
        item.Port1 = static_cast<int>(r.Port1);
        item.Port2 = static_cast<int>(r.Port2);
    };
    switch (kind) {
    case StatisticsListKind::Nodes:
    case StatisticsListKind::IPBandwidth: {
        const NODE_STATISTICS& r = held.Node;
        item.EtherType = static_cast<int>(r.EtherType);
        item.SubType = r.SubProtocol == 6 || r.SubProtocol == 17 ? -1 : r.SubProtocol;
        item.LinkType = detail(r.EtherType, r.Detail);
        item.Address1 = r.Address;
        break;
    }
    case StatisticsListKind::MacAddresses:
        item.EtherType = 0;
        item.Address1 = held.MacAddress.MacAddress;
        break;
    case StatisticsListKind::AddressPairs:
    case StatisticsListKind::PortActivity:
        bothEnds(held.Pair);
        break;
    case StatisticsListKind::Connections:
        bothEnds(held.Connection);
        break;
    case StatisticsListKind::Protocols: {
        const PROTOCOL_STATISTICS& r = held.Protocol;
        item.EtherType = static_cast<int>(r.EtherType);
        item.SubType = r.SubProtocol;
        item.LinkType = detail(r.EtherType, r.Detail);
        item.Port1 = static_cast<int>(r.Port1);
        item.Port2 = static_cast<int>(r.Port2);
        break;
    }
    }
    return item;
}

class CProgramPorts : public IServiceMatcher {
public:
    BOOL MatchService(UINT portA, UINT portB, int ipProtocol, int service) const override
    {
        return theApp().PortDefinitions().MatchService(portA, portB, ipProtocol, service);
    }
};

// What of a profile a row decides: its address rule, its port rule and its protocols.
void ExpectSameRowFilter(const CAPTURE_FILTER_PROFILE& made, const CAPTURE_FILTER_PROFILE& expected)
{
    EXPECT_EQ(made.AddressRuleCount, expected.AddressRuleCount);
    EXPECT_EQ(std::memcmp(&made.AddressRules[0], &expected.AddressRules[0], sizeof made.AddressRules[0]), 0);
    EXPECT_EQ(made.PortRuleCount, expected.PortRuleCount);
    EXPECT_EQ(std::memcmp(&made.PortRules[0], &expected.PortRules[0], sizeof made.PortRules[0]), 0);
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        EXPECT_EQ(made.ProtocolFlags[row], expected.ProtocolFlags[row]) << "protocol row " << row;
}

}  // namespace

// Make Capture Filter (and QuickCapture, which reads the row the same way) takes each list's current
// row as its kind says: the profile the capture settings sheet opens on is the one MakeFromItem
// makes of the row's record, for every row of every kind of list; a UDP protocol row gives a UDP
// profile.
TEST_F(StatisticsTabsTest, CaptureFiltersFromARowTakeWhatEachListHandsOn)
{
    OpenHttpCapture();
    CZELNADoc* file = theApp().CaptureDocuments()[0];
    CZELNADoc* global = theApp().m_pGlobalDoc;
    ASSERT_NE(global, nullptr);
    // The network-wide lists get the file's records, the port activity ones with a category.
    auto copy = [](CQueueArray& from, CQueueArray& to, const std::function<void(BYTE*)>& change) {
        std::vector<BYTE> record(4096);  // room for the largest statistics record
        for (LONG i = 0; i < static_cast<LONG>(from.GetCount()); ++i) {
            DWORD length = 0;
            ASSERT_TRUE(from.GetAt(i, &length, record.data()));
            if (change)
                change(record.data());
            to.Add(length, record.data());
        }
    };
    copy(file->GetNodeTable(), global->GetNodeTable(), nullptr);
    copy(file->GetTcpPairTable(), global->GetTcpPairTable(), nullptr);
    copy(file->GetPairTable(), global->GetPairTable(), [](BYTE* bytes) {
        auto* pair = reinterpret_cast<ADDRESS_PAIR_STATISTICS*>(bytes);
        pair->PortCategory = 20;
        pair->ThreatLevel = 1;
    });

    test_support::FilterSheetAnswers sheets;
    CAPTURE_FILTER_PROFILE shown{};
    sheets.Answer([&shown](CFiltersSheet&) { shown = *theApp().CaptureFilters().GetWorking(); }, false);
    CProgramPorts ports;
    bool sawUdpProtocol = false;
    const struct {
        StatisticsListKind Kind;
        bool Global;
    } lists[] = {
        {StatisticsListKind::Nodes, false},        {StatisticsListKind::MacAddresses, false},
        {StatisticsListKind::AddressPairs, false}, {StatisticsListKind::Protocols, false},
        {StatisticsListKind::IPBandwidth, true},   {StatisticsListKind::Connections, true},
        {StatisticsListKind::PortActivity, true},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(static_cast<int>(l.Kind));
        CStatisticsListView* list = SplitterOf(l.Kind, l.Global)->ListView();
        ShowTabOf(list);
        list->RefreshList();
        CStatisticsListGrid* grid = list->Grid();
        ASSERT_TRUE(PumpUntil([grid] { return grid->GetNumberRows() > 0; }));
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            SCOPED_TRACE(row);
            grid->SetGridCursor(row, 0);
            SUMMARY_SELECTION selection;
            ASSERT_TRUE(list->GetCurrentSelection(&selection));
            const int before = sheets.Shown();
            EXPECT_TRUE(list->RunCommand(ID_MAKE_CAPTURE_FILTER));
            ASSERT_TRUE(PumpUntil([&] { return sheets.Shown() == before + 1; }));
            CAPTURE_FILTER_PROFILE expected{};
            ASSERT_TRUE(theApp().CaptureFilters().MakeFromItem(ports, ExpectedCaptureItem(l.Kind, selection.Record),
                                                                &expected));
            ExpectSameRowFilter(shown, expected);
            if (l.Kind == StatisticsListKind::Protocols && selection.Record.Protocol.EtherType == 0x0800 &&
                selection.Record.Protocol.SubProtocol == 17) {
                sawUdpProtocol = true;
                // A UDP service, never the ICMP rows.
                for (int icmp = 18; icmp <= 46; ++icmp)
                    EXPECT_EQ(shown.ProtocolFlags[icmp], 0u) << icmp;
                EXPECT_EQ(shown.ProtocolFlags[14], 1u);
            }
        }
    }
    EXPECT_TRUE(sawUdpProtocol) << "the web capture's name look-ups are a UDP protocol row";
    CloseProgram();
}


// A list's "Network Statistics Filters..." opens the sheet on the page of the rules it follows: the
// port activity list on the Port Activity page, the other lists on the first page.
TEST_F(StatisticsTabsTest, TheFiltersCommandOfAListOpensTheSheetOnItsPage)
{
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    const std::pair<StatisticsListKind, int> cases[] = {
        {StatisticsListKind::PortActivity, CStatisticsFiltersSheetModel::PAGE_PORT_ACTIVITY},
        {StatisticsListKind::IPBandwidth, CStatisticsFiltersSheetModel::PAGE_STATISTICS},
        {StatisticsListKind::Protocols, CStatisticsFiltersSheetModel::PAGE_STATISTICS},
    };
    for (const auto& [kind, page] : cases) {
        SCOPED_TRACE(StatisticsListKindInfo(kind).XmlTitle);
        CStatisticsSplitterView* splitter = SplitterOf(kind, true);
        ASSERT_NE(splitter, nullptr);
        ShowTabOf(splitter);
        PumpEvents();
        int shown = -1;
        test_support::WhenModal<CStatisticsFiltersSheet> sheet([&shown](CStatisticsFiltersSheet* opened) {
            PumpEvents();
            shown = opened->GetActiveSlot();
            opened->EndModal(wxID_CANCEL);
        });
        ASSERT_TRUE(splitter->ListView()->RunCommand(ID_STATISTICS_FILTERS));
        EXPECT_TRUE(sheet.Ran());
        EXPECT_EQ(shown, page);
    }
    CloseProgram();
}
