// Every menu of every statistics window, in the situations that change them: the context menu and the
// toolbar of each list and summary pane, the Properties pane's two grids, the History and Diagnosis
// tabs, every chart, and the dashboard's buttons; the network statistics window while the engine is
// idle and while it captures, and a capture window of a loaded file, of a running capture and of a
// stopped one. Each item's state is asked as the menu or the toolbar asks it, and compared with the
// table below; every offered item is then chosen and must reach a handler (one whose text ends in
// "..." opens a dialog or a window; a toggle moves its mark and is chosen again to put it back).
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>

#include "CaptureState.h"
#include "ChartView.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "CounterGridView.h"
#include "DiagnosisView.h"
#include "GaugeView.h"
#include "GraphView.h"
#include "DialogWatch.h"
#include "GuiTestSupport.h"
#include "HistoryView.h"
#include "NetworkStatisticsBar.h"
#include "NetworkStatisticsView.h"
#include "CaptureStatisticsView.h"
#include "PacketSplitterView.h"
#include "PrintCommands.h"
#include "RunningProgram.h"
#include "StatisticsListView.h"
#include "StatisticsSplitterView.h"
#include "StatisticsSummaryView.h"
#include "StatisticsTabView.h"
#include "ViewToolBar.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FrameSender.h"
#include "support/VethPair.h"
#include "support/FindViews.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Where a view is asked: the network statistics window (idle or capturing) or a capture window.
enum Column { GLOBAL_IDLE, GLOBAL_CAPTURING, LOADED_FILE, RUNNING_CAPTURE, STOPPED_CAPTURE, COLUMNS };
const char* const kColumnNames[] = {"the network window, idle", "the network window, capturing", "a loaded file",
                                    "a running capture", "a stopped capture"};

// One command of one family of views, per column (in the order of Column):
// 'E' offered, '-' greyed, 'R' offered when the view has a current row, '2' offered with two rows
// or more, '?' offered or not as the current record says (its rule has a unit test), ' ' not there.
struct MENU_RULE {
    const char* Family;
    UINT Command;
    const char* States;
};

// A family is "List", "Summary", "Properties", "History", "Diagnosis" or "Chart"; a row for a tab's
// own label (a kind of list, a chart) comes before its family's.
const MENU_RULE kRules[] = {
    // The statistics lists: the filters in the network window; Follow Stream in a capture window's
    // conversations; a capture from a row while the engine is idle; the rows of a running capture
    // are neither printed nor exported.
    {"List", ID_STATISTICS_FILTERS, "EE   "},
    {"List", ID_QUICK_CAPTURE, "R-R-R"},
    {"List", ID_MAKE_CAPTURE_FILTER, "R-R-R"},
    {"List", ID_ADD_NETWORK_NAME, "RRRRR"},
    {"List", ID_ADD_NETWORK_NAME_SECOND, "RRRRR"},
    {"List", ID_ADDRESS_LOOKUP, "EEEEE"},
    {"List", ID_ADDRESS_LOOKUP_SECOND, "EEEEE"},
    {"List", ID_EDIT_COPY, "RRRRR"},
    {"List", ID_EDIT_FIND, "22222"},
    {"List", ID_EDIT_SELECT_ALL, "RRRRR"},
    {"List", ID_SAVE_VIEW_AS_TAB_DELIMITED, "RRR-R"},
    {"List", ID_SAVE_VIEW_AS_HTML, "RRR-R"},
    {"List", ID_SAVE_VIEW_AS_XML, "RRR-R"},
    {"List", ID_FILE_PRINT, "RRR-R"},
    {"List", ID_MAXIMIZE_PANE, "EEEEE"},
    {"List", ID_RESTORE_PANES, "EEEEE"},
    {"Conversations", ID_FOLLOW_STREAM, "  RRR"},
    // The bandwidth and port activity lists are the network window's; a lone row is not copied or
    // exported. The bandwidth list's menu pauses it.
    {"Bandwidth by IP", ID_PAUSE_ACTIVE_VIEW, "EE   "},
    {"Bandwidth by IP", ID_EDIT_COPY, "22   "},
    {"Bandwidth by IP", ID_EDIT_SELECT_ALL, "22   "},
    {"Bandwidth by IP", ID_SAVE_VIEW_AS_TAB_DELIMITED, "22   "},
    {"Bandwidth by IP", ID_SAVE_VIEW_AS_HTML, "22   "},
    {"Bandwidth by IP", ID_SAVE_VIEW_AS_XML, "22   "},
    {"Port Activity", ID_EDIT_COPY, "22   "},
    {"Port Activity", ID_EDIT_SELECT_ALL, "22   "},
    {"Port Activity", ID_SAVE_VIEW_AS_TAB_DELIMITED, "22   "},
    {"Port Activity", ID_SAVE_VIEW_AS_HTML, "22   "},
    {"Port Activity", ID_SAVE_VIEW_AS_XML, "22   "},
    {"Port Activity", ID_PING, "RR   "},
    {"Port Activity", ID_PING_SECOND, "RR   "},

    // The summary panes under the lists and the Properties pane's grids: everything, always; the
    // counter grids have no panes to maximise (and no such items).
    {"Summary", ID_PAUSE_ACTIVE_VIEW, "EEEEE"},
    {"Summary", ID_EDIT_COPY, "EEEEE"},
    {"Summary", ID_SAVE_VIEW_AS_TAB_DELIMITED, "EEEEE"},
    {"Summary", ID_SAVE_VIEW_AS_HTML, "EEEEE"},
    {"Summary", ID_SAVE_VIEW_AS_XML, "EEEEE"},
    {"Summary", ID_FILE_PRINT, "EEEEE"},
    {"Summary", ID_EXPAND_ALL, "EEEEE"},
    {"Summary", ID_COLLAPSE_ALL, "EEEEE"},
    {"Summary", ID_MAXIMIZE_PANE, "EEEEE"},
    {"Summary", ID_RESTORE_PANES, "EEEEE"},

    // History (the network window only): a capture from an application event only.
    {"History", ID_STATISTICS_FILTERS, "EE   "},
    {"History", ID_RESET_HISTORY_VIEW, "RR   "},
    {"History", ID_PAUSE_ACTIVE_VIEW, "EE   "},
    {"History", ID_AUTO_SCROLL, "EE   "},
    {"History", ID_QUICK_CAPTURE, "?-   "},
    {"History", ID_MAKE_CAPTURE_FILTER, "?-   "},
    {"History", ID_ADD_NETWORK_NAME, "RR   "},
    {"History", ID_ADD_NETWORK_NAME_SECOND, "RR   "},
    {"History", ID_ADDRESS_LOOKUP, "EE   "},
    {"History", ID_ADDRESS_LOOKUP_SECOND, "EE   "},
    {"History", ID_EDIT_COPY, "RR   "},
    {"History", ID_EDIT_FIND, "22   "},
    {"History", ID_EDIT_SELECT_ALL, "RR   "},
    {"History", ID_SAVE_VIEW_AS_TAB_DELIMITED, "RR   "},
    {"History", ID_SAVE_VIEW_AS_HTML, "RR   "},
    {"History", ID_SAVE_VIEW_AS_XML, "RR   "},
    {"History", ID_FILE_PRINT, "RR   "},

    // Diagnosis (a capture window's): print and exports while no capture runs.
    {"Diagnosis", ID_SHOW_EVENT_PACKET, "  ???"},
    {"Diagnosis", ID_SHOW_RELATED_PACKET, "  ???"},
    {"Diagnosis", ID_SET_RELATIVE_TIME, "  RRR"},
    {"Diagnosis", ID_QUICK_CAPTURE, "  R-R"},
    {"Diagnosis", ID_MAKE_CAPTURE_FILTER, "  R-R"},
    {"Diagnosis", ID_ADD_NETWORK_NAME, "  RRR"},
    {"Diagnosis", ID_ADD_NETWORK_NAME_SECOND, "  RRR"},
    {"Diagnosis", ID_ADDRESS_LOOKUP, "  EEE"},
    {"Diagnosis", ID_ADDRESS_LOOKUP_SECOND, "  EEE"},
    {"Diagnosis", ID_EDIT_COPY, "  RRR"},
    {"Diagnosis", ID_EDIT_FIND, "  222"},
    {"Diagnosis", ID_EDIT_SELECT_ALL, "  RRR"},
    {"Diagnosis", ID_SAVE_VIEW_AS_TAB_DELIMITED, "  R-R"},
    {"Diagnosis", ID_SAVE_VIEW_AS_HTML, "  R-R"},
    {"Diagnosis", ID_SAVE_VIEW_AS_XML, "  R-R"},
    {"Diagnosis", ID_FILE_PRINT, "  R-R"},
    {"Diagnosis", ID_MAXIMIZE_PANE, "  EEE"},
    {"Diagnosis", ID_RESTORE_PANES, "  EEE"},
    {"Diagnosis", ID_AUTO_SCROLL, "  EEE"},
    {"Diagnosis", ID_SHOW_INFORMATION_EVENTS, "  EEE"},
    {"Diagnosis", ID_SHOW_NOTICE_EVENTS, "  EEE"},
    {"Diagnosis", ID_SHOW_WARNING_EVENTS, "  EEE"},
    {"Diagnosis", ID_SHOW_CRITICAL_EVENTS, "  EEE"},

    // The charts (the network window's): what draws a chart needs its points, which a few seconds
    // of traffic may or may not have made ('?'); pause and the options always.
    {"Chart", ID_STATISTICS_FILTERS, "EE   "},
    {"Chart", ID_PAUSE_ACTIVE_VIEW, "EE   "},
    {"Chart", ID_SCROLL_CHART_TO_START, "??   "},
    {"Chart", ID_SCROLL_CHART_PAGE_BACK, "??   "},
    {"Chart", ID_SCROLL_CHART_PAGE_FORWARD, "??   "},
    {"Chart", ID_SCROLL_CHART_TO_END, "??   "},
    {"Chart", ID_CHART_DATA_VIEWER, "EE   "},
    {"Chart", ID_INTERLACED_Y_AXIS, "EE   "},
    {"Chart", ID_EDIT_COPY, "??   "},
    {"Chart", ID_SAVE_VIEW_AS_TAB_DELIMITED, "??   "},
    {"Chart", ID_SAVE_VIEW_AS_XML, "??   "},
    {"Chart", ID_SAVE_VIEW_AS_BITMAP, "??   "},
    {"Chart", ID_FILE_PRINT, "??   "},
    {"Chart", ID_CUSTOM_CHART_SETTINGS, "??   "},
    {"Chart", ID_CHART_PIE, "EE   "},
    {"Chart", ID_CHART_VERTICAL_BARS, "EE   "},
    {"Chart", ID_CHART_HORIZONTAL_BARS, "EE   "},
};

// Commands chosen elsewhere: they start a capture, or make the row's filter the one the capture
// started below would use (MenuCommandsTest and the capture tests choose them).
const std::set<UINT> kNotChosen = {ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER};

// Commands that switch something on and off: chosen twice, the second time to put it back.
const std::set<UINT> kToggles = {ID_PAUSE_ACTIVE_VIEW,      ID_AUTO_SCROLL,         ID_SHOW_INFORMATION_EVENTS,
                                 ID_SHOW_NOTICE_EVENTS,     ID_SHOW_WARNING_EVENTS, ID_SHOW_CRITICAL_EVENTS,
                                 ID_CHART_DATA_VIEWER,      ID_INTERLACED_Y_AXIS};

// A view as the test asks it: its family and tab label, its toolbar, where it is, and its rows.
struct ASKED_VIEW {
    std::string Family;
    std::string Label;
    CViewEx* View = nullptr;
    CViewToolBar* Bar = nullptr;
    Column Where = GLOBAL_IDLE;
    std::function<int()> Rows = [] { return 2; };
    std::function<bool()> HasCurrent = [] { return true; };
};

// One item of a menu or a toolbar as it shows.
struct SHOWN_ITEM {
    UINT Command = 0;
    std::string Text;  // the menu's text without mnemonic; empty for a button
    bool Enabled = false;
};

const MENU_RULE* FindRule(const ASKED_VIEW& view, UINT command)
{
    for (const char* family : {view.Label.c_str(), view.Family.c_str()})
        for (const MENU_RULE& rule : kRules)
            if (rule.Command == command && family == std::string(rule.Family))
                return &rule;
    return nullptr;
}

std::vector<SHOWN_ITEM> MenuItems(CViewEx* view)
{
    std::vector<SHOWN_ITEM> items;
    for (const CONTEXT_MENU_ITEM& item : view->RebuildContextMenu().Items()) {
        if (item.Type != CONTEXT_MENU_ITEM::Kind::Command)
            continue;
        std::string text = wxMenuItem::GetLabelText(wxString::FromUTF8(item.Text)).utf8_string();
        if (const size_t dots = text.find("... "); dots != std::string::npos)
            text.resize(dots + 3);
        items.push_back({item.Command, text, item.Enabled});
    }
    return items;
}

std::vector<SHOWN_ITEM> ToolbarItems(CViewToolBar* bar)
{
    std::vector<SHOWN_ITEM> items;
    if (bar == nullptr)
        return items;
    bar->UpdateWindowUI(wxUPDATE_UI_FROMIDLE);
    for (size_t position = 0; position < bar->GetToolsCount(); ++position) {
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(position));
        if (tool == nullptr || tool->IsSeparator())
            continue;
        items.push_back({FromWxId(tool->GetId()), std::string(), bar->GetToolEnabled(tool->GetId())});
    }
    return items;
}

using test_support::DialogWatch;
using test_support::TopLevelWindows;

using test_support::FindViews;

// The label of the tab that holds window in the nearest notebook above it.
std::string TabLabelOf(wxWindow* window)
{
    for (wxWindow* page = window; page != nullptr && page->GetParent() != nullptr; page = page->GetParent())
        if (auto* tabs = dynamic_cast<wxBookCtrlBase*>(page->GetParent())) {
            const int index = tabs->FindPage(page);
            if (index != wxNOT_FOUND)
                return tabs->GetPageText(static_cast<size_t>(index)).utf8_string();
        }
    return {};
}

// Makes window's tabs current, from the outermost notebook in.
void ShowTabsOf(wxWindow* window)
{
    std::vector<std::pair<wxBookCtrlBase*, int>> tabs;
    for (wxWindow* page = window; page != nullptr && page->GetParent() != nullptr; page = page->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(page->GetParent()); book != nullptr && book->FindPage(page) >= 0)
            tabs.emplace_back(book, book->FindPage(page));
    for (auto it = tabs.rbegin(); it != tabs.rend(); ++it)
        it->first->SetSelection(static_cast<size_t>(it->second));
}

class StatisticsMenusTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        setenv("GSETTINGS_BACKEND", "memory", 1);
        SetPrintToFile(PrintedFile());
        fs::copy_file(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + kCapture, Root() + "/" + kCapture);
    }
    void TearDown() override
    {
        SetPrintToFile("");
        RunningProgramTest::TearDown();
    }

    std::string PrintedFile() const { return Root() + "/printed.ps"; }

    // The views of a statistics window (its lists and summaries, history, charts and diagnosis),
    // each with its tab shown once so that its list holds the rows a user would see.
    static std::vector<ASKED_VIEW> WindowViews(CZELNADoc* document, Column where)
    {
        std::vector<ASKED_VIEW> views;
        wxWindow* frame = document != nullptr ? document->GetFirstFrame() : nullptr;
        if (frame == nullptr)
            return views;
        std::vector<CStatisticsSplitterView*> splitters;
        FindViews(frame, &splitters);
        for (CStatisticsSplitterView* splitter : splitters) {
            ShowTabsOf(splitter);
            CStatisticsListView* list = splitter->ListView();
            list->RefreshList();
            PumpEvents();
            const std::string label = TabLabelOf(splitter);
            ASKED_VIEW asked{"List", label, list, splitter->ToolBar(), where};
            asked.Rows = [list] { return list->List().GetRowCount(); };
            asked.HasCurrent = [list] { return list->List().GetCurrentRow() >= 0; };
            views.push_back(asked);
            views.push_back(ASKED_VIEW{"Summary", label + " summary", splitter->SummaryView(),
                                       splitter->SummaryView()->ToolBar(), where});
        }
        std::vector<CHistoryView*> histories;
        FindViews(frame, &histories);
        for (CHistoryView* history : histories) {
            ShowTabsOf(history);
            history->Refresh();
            std::vector<CViewToolBar*> bars;
            FindViews(history, &bars);
            ASKED_VIEW asked{"History", "History", history, bars.empty() ? nullptr : bars.front(), where};
            asked.Rows = [history] { return history->Grid()->GetNumberRows(); };
            asked.HasCurrent = [history] { return history->Grid()->GetGridCursorRow() >= 0; };
            views.push_back(asked);
        }
        std::vector<CDiagnosisView*> diagnoses;
        FindViews(frame, &diagnoses);
        for (CDiagnosisView* diagnosis : diagnoses) {
            diagnosis->Refresh();
            ASKED_VIEW asked{"Diagnosis", "Diagnosis", diagnosis, diagnosis->ToolBar(), where};
            asked.Rows = [diagnosis] { return static_cast<int>(diagnosis->Rows().GetRowCount()); };
            asked.HasCurrent = [diagnosis] { return diagnosis->Grid()->GetGridCursorRow() >= 0; };
            views.push_back(asked);
        }
        std::vector<CChartView*> charts;
        FindViews(frame, &charts);
        for (CChartView* chart : charts) {
            ShowTabsOf(chart);
            PumpEvents();
            views.push_back(ASKED_VIEW{"Chart", "Chart " + TabLabelOf(chart), chart, chart->ToolBar(), where});
        }
        return views;
    }

    // The Properties pane's two grids.
    static std::vector<ASKED_VIEW> PropertiesViews(Column where)
    {
        std::vector<ASKED_VIEW> views;
        CNetworkStatisticsBar* pane = theApp().MainFrame()->Properties();
        for (CCounterGridView* grid : {static_cast<CCounterGridView*>(pane->NetworkView()),
                                       static_cast<CCounterGridView*>(pane->CaptureView())}) {
            std::vector<CViewToolBar*> bars;
            FindViews(grid, &bars);
            views.push_back(ASKED_VIEW{"Properties", TabLabelOf(grid), grid, bars.empty() ? nullptr : bars.front(),
                                       where});
        }
        return views;
    }

    // Compares an item's state with the table; false when the table has no row for it.
    static void ExpectState(const ASKED_VIEW& view, const SHOWN_ITEM& item, const char* place)
    {
        // A counter grid answers as a summary pane does, and has no panes.
        const MENU_RULE* rule = FindRule(view, item.Command);
        if (rule == nullptr && view.Family == "Properties" && item.Command != ID_MAXIMIZE_PANE &&
            item.Command != ID_RESTORE_PANES)
            rule = FindRule(ASKED_VIEW{"Summary", ""}, item.Command);
        const std::string where = view.Label + " " + place + " item " + std::to_string(item.Command) + " (" +
                                  item.Text + ") in " + kColumnNames[view.Where];
        if (rule == nullptr) {
            ADD_FAILURE() << "not in the table: {\"" << view.Family << "\", " << item.Command << "} "
                          << (item.Enabled ? 'E' : '-') << ": " << where;
            return;
        }
        const char state = rule->States[view.Where];
        bool expected = false;
        switch (state) {
        case 'E': expected = true; break;
        case '-': expected = false; break;
        case 'R': expected = view.Rows() >= 1 && view.HasCurrent(); break;
        case '2': expected = view.Rows() >= 2; break;
        case ' ': ADD_FAILURE() << "not expected here: " << where; return;
        default: return;
        }
        EXPECT_EQ(item.Enabled, expected) << where << " (" << view.Rows() << " rows)";
    }

    // Runs one offered item as its menu or button would, and checks that a handler did what it
    // promises.
    void Choose(const ASKED_VIEW& view, const SHOWN_ITEM& item, bool button)
    {
        const std::string where = view.Label + (button ? " button " : " item ") + std::to_string(item.Command) +
                                  " (" + item.Text + ") in " + kColumnNames[view.Where];
        const auto run = [&] {
            if (button) {
                const bool toggle = kToggles.contains(item.Command);
                const bool down = toggle && !view.Bar->GetToolState(ToWxId(item.Command));
                view.Bar->OnLeftClick(ToWxId(item.Command), down);
                // The button's owner answers it from its table.
                bool enabled = false;
                bool checked = false;
                CViewEx* owner = dynamic_cast<CViewEx*>(view.Bar->GetOwner());
                return owner != nullptr && owner->GetCommandState(item.Command, &enabled, &checked);
            }
            if (view.View->RunCommand(item.Command))
                return true;
            wxCommandEvent event(wxEVT_MENU, ToWxId(item.Command));
            event.SetEventObject(view.View);
            return view.View->ProcessWindowEvent(event);
        };
        bool enabled = false;
        bool before = false;
        view.View->GetCommandState(item.Command, &enabled, &before);
        const std::set<wxWindow*> windows = TopLevelWindows();
        const int dialogs = m_Dialogs.Shown();
        fs::remove(PrintedFile());
        const bool taken = run();
        PumpEvents();
        const bool opened = m_Dialogs.Shown() > dialogs || TopLevelWindows() != windows || fs::exists(PrintedFile());
        bool closed = false;
        for (wxWindow* window : TopLevelWindows())
            if (!windows.contains(window))
                closed = window->Close(true);
        if (closed)
            PumpEvents();
        EXPECT_TRUE(taken) << where << ": no handler took it";
        if (item.Text.ends_with("...")) {
            EXPECT_TRUE(opened) << where << ": opened no dialog or window";
        }
        if (kToggles.contains(item.Command)) {
            bool after = false;
            view.View->GetCommandState(item.Command, &enabled, &after);
            EXPECT_NE(after, before) << where << ": its mark did not change";
            run();
            PumpEvents();
        }
    }

    // An item's handler is the same in every situation that offers it: it is chosen the first time
    // it is offered. A list's commands are its kind's; the other views run the same code for every
    // tab of their class (every time chart, every summary pane).
    bool FirstChoice(const ASKED_VIEW& view, UINT command)
    {
        if (kNotChosen.contains(command))
            return false;
        const std::string key = (view.Family == "List" ? view.Label : std::string(typeid(*view.View).name())) + " " +
                                std::to_string(command);
        return m_Chosen.insert(key).second;
    }

    void CheckViews(const std::vector<ASKED_VIEW>& views)
    {
        for (const ASKED_VIEW& view : views) {
            SCOPED_TRACE(view.Label + " in " + kColumnNames[view.Where]);
            ShowTabsOf(view.View);
            const std::vector<SHOWN_ITEM> menu = MenuItems(view.View);
            const std::vector<SHOWN_ITEM> bar = ToolbarItems(view.Bar);
            std::set<UINT> inMenu;
            for (const SHOWN_ITEM& item : menu) {
                inMenu.insert(item.Command);
                ExpectState(view, item, "menu");
            }
            for (const SHOWN_ITEM& item : bar)
                ExpectState(view, item, "button");
            // Every offered item: from the menu, and the buttons the menu does not show.
            for (const SHOWN_ITEM& item : menu)
                if (item.Enabled && view.View->IsCommandEnabled(item.Command) && FirstChoice(view, item.Command))
                    Choose(view, item, false);
            for (const SHOWN_ITEM& item : bar)
                if (item.Enabled && !inMenu.contains(item.Command) && FirstChoice(view, item.Command))
                    Choose(view, item, true);
        }
    }

    // The dashboard's buttons: Settings opens its dialog, Hide hides the pane.
    void CheckDashboard()
    {
        CMainFrame* frame = theApp().MainFrame();
        if (!frame->IsDashboardShown()) {
            wxCommandEvent show(wxEVT_MENU, ToWxId(ID_VIEW_DASHBOARD));
            frame->ProcessWindowEvent(show);
            PumpEvents();
        }
        auto* dashboard = dynamic_cast<CGaugeView*>(frame->DashboardHost());
        ASSERT_NE(dashboard, nullptr);
        ASSERT_TRUE(frame->IsDashboardShown());
        const int dialogs = m_Dialogs.Shown();
        wxCommandEvent settings(wxEVT_BUTTON, dashboard->SettingsButton()->GetId());
        settings.SetEventObject(dashboard->SettingsButton());
        dashboard->SettingsButton()->ProcessWindowEvent(settings);
        PumpEvents();
        EXPECT_GT(m_Dialogs.Shown(), dialogs) << "the dashboard's Settings opened no dialog";
        wxCommandEvent hide(wxEVT_BUTTON, dashboard->HideButton()->GetId());
        hide.SetEventObject(dashboard->HideButton());
        dashboard->HideButton()->ProcessWindowEvent(hide);
        PumpEvents();
        EXPECT_FALSE(frame->IsDashboardShown()) << "the dashboard's Hide left it shown";
    }

    // A paused view's context menu shows "Pause Active View" checked; "Resume All Views" takes every
    // paused view of every window on again.
    static void CheckResumeAll(const std::vector<ASKED_VIEW>& views)
    {
        for (const ASKED_VIEW& view : views) {
            if (!view.View->IsPaused() && view.View->IsCommandEnabled(ID_PAUSE_ACTIVE_VIEW))
                view.View->RunCommand(ID_PAUSE_ACTIVE_VIEW);
            const CONTEXT_MENU_ITEM* pause = view.View->RebuildContextMenu().Find(ID_PAUSE_ACTIVE_VIEW);
            if (pause != nullptr && view.View->IsPaused()) {
                EXPECT_TRUE(pause->Checked) << view.Label << " paused, its menu item unchecked";
            }
        }
        wxCommandEvent resume(wxEVT_MENU, ToWxId(ID_RESUME_ALL_VIEWS));
        EXPECT_TRUE(theApp().MainFrame()->ProcessWindowEvent(resume));
        PumpEvents();
        for (const ASKED_VIEW& view : views) {
            bool enabled = false;
            bool paused = false;
            if (view.View->GetCommandState(ID_PAUSE_ACTIVE_VIEW, &enabled, &paused)) {
                EXPECT_FALSE(paused) << view.Label << " stayed paused";
            }
        }
    }

    // The capture window's views and, unless the network window was asked in the same engine state
    // before, the network window's and the Properties pane's.
    void CheckSituation(CZELNADoc* capture, Column captureColumn, bool capturing, bool withGlobal = true)
    {
        SCOPED_TRACE(kColumnNames[captureColumn]);
        const Column global = capturing ? GLOBAL_CAPTURING : GLOBAL_IDLE;
        std::vector<ASKED_VIEW> views = WindowViews(capture, captureColumn);
        if (withGlobal) {
            for (const ASKED_VIEW& view : WindowViews(theApp().m_pGlobalDoc, global))
                views.push_back(view);
            for (const ASKED_VIEW& view : PropertiesViews(global))
                views.push_back(view);
        }
        CheckViews(views);
        CheckResumeAll(views);
    }

    static CZELNADoc* Open(const std::string& path)
    {
        theApp().OpenDocumentFile(path);
        PumpEvents();
        for (CZELNADoc* document : theApp().CaptureDocuments())
            if (document->IsFileDocument())
                return document;
        return nullptr;
    }

    static constexpr const char* kCapture = "ppa_http.cap";
    DialogWatch m_Dialogs;
    std::set<std::string> m_Chosen;
};

}  // namespace

TEST_F(StatisticsMenusTest, EveryOfferedItemOfTheStatisticsWindowsReachesAHandler)
{
    VethPair pair("zelna-smenus", "zsa", "zsb", "10.213.25");
    const bool live = pair.Ready();
    if (live) {
        ASSERT_TRUE(UseVethAdapter(pair, "zsb"));
    }
    CancelAdapterDialogs();
    ASSERT_TRUE(theApp().InitInstance());
    PumpEvents();
    const auto send = [&pair](unsigned frames) {
        std::thread sender([&pair, frames] {
            if (!VethPair::Enter(pair.A()))
                return;
            FrameSender traffic("zsa", 20);
            traffic.Send(frames, 5000);
        });
        sender.join();
    };
    if (live)
        send(200);

    // The network window alone, then beside a loaded file's window.
    CZELNADoc* loaded = Open(Root() + "/" + kCapture);
    ASSERT_NE(loaded, nullptr);
    CheckSituation(loaded, LOADED_FILE, false);
    CheckDashboard();
    if (!live) {
        CloseProgram();
        GTEST_SKIP() << "the running and stopped capture need root and iproute2 for a veth pair";
    }
    loaded->Modify(false);
    loaded->GetFirstFrame()->Close(true);
    PumpEvents();

    wxCommandEvent start(wxEVT_MENU, ToWxId(ID_CAPTURE_START));
    theApp().MainFrame()->ProcessWindowEvent(start);
    PumpEvents();
    CZELNADoc* capture = theApp().m_pCaptureDoc;
    ASSERT_NE(capture, nullptr);
    send(200);
    EXPECT_TRUE(PumpUntil([&] { return capture->GetPacketIndex().GetCount() >= 200; }, 10s));
    CheckSituation(capture, RUNNING_CAPTURE, true);

    wxCommandEvent stop(wxEVT_MENU, ToWxId(ID_CAPTURE_STOP));
    theApp().MainFrame()->ProcessWindowEvent(stop);
    PumpEvents();
    ASSERT_EQ(theApp().Engine().GetCaptureState(), CAPTURE_STATE_IDLE);
    // The network window is idle again, as it was beside the loaded file.
    CheckSituation(capture, STOPPED_CAPTURE, false, false);
    CloseProgram();
}
