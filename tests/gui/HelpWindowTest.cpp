// The help inside the running program: each command of the Help menu and each web page command
// opens the help window at its pane or page, the tutorial opens its own book, and F1 and the help
// command of a view open the topic of the window it is pressed in: a capture window's packet list,
// the network statistics window's lists and charts, a dialog, the main window itself.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/splitter.h>
#include <wx/toplevel.h>

#include "ApplicationInfo.h"

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DecodedPacketView.h"
#include "FiltersSheet.h"
#include "GraphView.h"
#include "GuiTestSupport.h"
#include "HelpTopics.h"
#include "HelpViewer.h"
#include "HelpInModalDialog.h"
#include "HexPacketView.h"
#include "PacketListGrid.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "ProtocolDefinitionsDlg.h"
#include "RunningProgram.h"
#include "StatisticsListFeed.h"
#include "StatisticsListGrid.h"
#include "StatisticsListView.h"
#include "StatisticsSplitterView.h"
#include "StatisticsSummaryView.h"
#include "StatisticsTabView.h"
#include "TimeChartView.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/FindViews.h"

namespace {

using test_support::F1InModalDialog;
using test_support::FindInside;
using test_support::FindViews;
using test_support::KeptAbove;
using test_support::LaidOut;
using test_support::PressF1;
using test_support::SendF1;
using test_support::ShownHelpWindows;
using test_support::Toolkit;
using test_support::ToolkitGrab;
using test_support::Views;

// F1 held down: the toolkit sends presses and no release (and does not always mark them as repeats).
void HoldF1(wxWindow* target)
{
    SendF1(target, wxEVT_CHAR_HOOK);
}

std::string PageShownIn(wxTopLevelWindow* help)
{
    wxHtmlHelpWindow* book = FindInside<wxHtmlHelpWindow>(help);
    if (book == nullptr || book->GetHtmlWindow() == nullptr)
        return {};
    return book->GetHtmlWindow()->GetOpenedPage().AfterLast('/').BeforeFirst('#').utf8_string();
}

std::string PaneInFrontIn(wxTopLevelWindow* help)
{
    wxBookCtrlBase* navigation = FindInside<wxBookCtrlBase>(help);
    if (navigation == nullptr || navigation->GetSelection() == wxNOT_FOUND)
        return {};
    return navigation->GetPageText(static_cast<size_t>(navigation->GetSelection())).utf8_string();
}

// Whether each tab of the notebook shows in full: GTK hides the tabs that do not fit behind
// scroll arrows.
bool TabsFit(wxBookCtrlBase* notebook)
{
    struct BOX {
        int X, Y, Width, Height;
    };
    static const auto nthPage = Toolkit<void* (*)(void*, int)>("gtk_notebook_get_nth_page");
    static const auto tabLabel = Toolkit<void* (*)(void*, void*)>("gtk_notebook_get_tab_label");
    static const auto childVisible = Toolkit<int (*)(void*)>("gtk_widget_get_child_visible");
    static const auto mapped = Toolkit<int (*)(void*)>("gtk_widget_get_mapped");
    static const auto allocation = Toolkit<void (*)(void*, BOX*)>("gtk_widget_get_allocation");
    if (notebook == nullptr || nthPage == nullptr || tabLabel == nullptr || childVisible == nullptr ||
        mapped == nullptr || allocation == nullptr) {
        ADD_FAILURE() << "no notebook, or no GTK";
        return false;
    }
    void* book = notebook->GetHandle();
    BOX whole{};
    allocation(book, &whole);
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        void* tab = tabLabel(book, nthPage(book, static_cast<int>(page)));
        BOX box{};
        if (tab != nullptr)
            allocation(tab, &box);
        if (tab == nullptr || !childVisible(tab) || !mapped(tab) || box.X < whole.X ||
            box.X + box.Width > whole.X + whole.Width) {
            ADD_FAILURE() << "the tab " << notebook->GetPageText(page) << " is hidden or cut: " << box.X << "+"
                          << box.Width << " in " << whole.X << "+" << whole.Width;
            return false;
        }
    }
    return true;
}

class HelpWindowTest : public test_support::RunningProgramTest {
protected:
    void StartProgram()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        PumpEvents();
    }

    void OpenCapture()
    {
        theApp().OpenDocumentFile(TestDataPath("/corpus/files/ppa_http.cap"));
        ASSERT_TRUE(PumpUntil([] {
            const auto documents = theApp().CaptureDocuments();
            return documents.size() == 1 && documents[0]->IsFileDocument() && !Views<CPacketView>().empty();
        }));
    }

    static bool Command(UINT command)
    {
        wxCommandEvent event(wxEVT_MENU, ToWxId(command));
        event.SetEventObject(theApp().MainFrame()->GetMenuBar());
        const bool taken = theApp().MainFrame()->ProcessWindowEvent(event);
        PumpEvents();
        return taken;
    }

    static bool Enabled(UINT command)
    {
        wxUpdateUIEvent state(ToWxId(command));
        state.SetEventObject(theApp().MainFrame());
        theApp().MainFrame()->ProcessWindowEvent(state);
        return state.GetEnabled();
    }

    static std::string Shown() { return CHelpViewer::Get().ShownPage(); }
};

}  // namespace

TEST_F(HelpWindowTest, EveryHelpMenuCommandOpensItsPaneOrPage)
{
    StartProgram();
    // The help windows open without a GTK critical: their panes are laid out before they show.
    const int criticals = ToolkitCriticals();
    struct EXPECTED {
        UINT Command;
        const char* Page;
        const char* Pane;
    };
    // A command that asks for a page shows it with the contents in front, whichever pane the
    // command before it left there; the index and the search bring their own panes forward.
    const EXPECTED cases[] = {
        {ID_HELP_GETTING_STARTED, "getting-started.html", "Contents"},
        {ID_HELP_INDEX, nullptr, "Index"},
        {ID_HELP_GETTING_STARTED, "getting-started.html", "Contents"},
        {ID_HELP_SEARCH, "getting-started.html", "Search"},
        {ID_HELP_INDEX, nullptr, "Index"},
        {ID_HELP_SEARCH, "getting-started.html", "Search"},
        {ID_HELP_KEYBOARD, "keyboard.html", "Contents"},
        {ID_HELP_INDEX, nullptr, "Index"},
        {ID_HELP_TOOLBAR, "toolbar.html", "Contents"},
        {ID_HELP_USING, "using-help.html", "Contents"},
        {ID_HELP_SEARCH, "getting-started.html", "Search"},
        {ID_WEB_HOME_PAGE, "web-home.html", "Contents"},
        {ID_WEB_SUPPORT, "web-support.html", "Contents"},
        {ID_WEB_FAQ, "web-faq.html", "Contents"},
        {ID_WEB_CHECK_FOR_UPDATES, "web-updates.html", "Contents"},
        {ID_WEB_ORDERING_INFORMATION, "web-ordering.html", "Contents"},
        {ID_HELP_INDEX, nullptr, "Index"},
        {ID_WEB_ORDER_FORM, "web-order-form.html", "Contents"},
    };
    for (const EXPECTED& expected : cases) {
        SCOPED_TRACE(expected.Command);
        EXPECT_TRUE(Enabled(expected.Command));
        EXPECT_TRUE(Command(expected.Command));
        ASSERT_NE(CHelpViewer::Get().Window(), nullptr) << "no help window";
        EXPECT_TRUE(CHelpViewer::Get().Window()->IsShown());
        if (expected.Page != nullptr) {
            EXPECT_EQ(Shown(), expected.Page);
        }
        EXPECT_EQ(CHelpViewer::Get().ShownPane(), expected.Pane);
    }
    // The tutorial is its own book, in a window of its own.
    EXPECT_TRUE(theApp().m_TutorialFound);
    EXPECT_TRUE(Enabled(ID_HELP_TUTORIAL));
    EXPECT_TRUE(Command(ID_HELP_TUTORIAL));
    EXPECT_EQ(CHelpViewer::Get().ShownTutorialPage(), "tutorial.html");
    EXPECT_EQ(Shown(), "web-order-form.html") << "the help window keeps its page";
    EXPECT_EQ(ToolkitCriticals(), criticals);
    CloseProgram();
    EXPECT_EQ(CHelpViewer::Get().Window(), nullptr) << "the help window goes with the program";
}

TEST_F(HelpWindowTest, F1OpensTheTopicOfTheWindowItIsPressedIn)
{
    StartProgram();
    OpenCapture();

    // A capture window: the packet list, its decoded and hex panes.
    std::vector<CPacketSplitterView*> windows = Views<CPacketSplitterView>();
    ASSERT_FALSE(windows.empty());
    CPacketSplitterView* window = windows.front();
    PressF1(window->PacketList()->Grid());
    EXPECT_EQ(Shown(), "packet-list.html");
    ASSERT_NE(window->Decoded(), nullptr);
    PressF1(window->Decoded());
    EXPECT_EQ(Shown(), "decoded-pane.html");
    ASSERT_NE(window->Hex(), nullptr);
    PressF1(window->Hex());
    EXPECT_EQ(Shown(), "hex-pane.html");

    // The network statistics window: its lists, each with its own topic, and its charts.
    struct LIST_TOPIC {
        StatisticsListKind Kind;
        const char* Page;
    };
    const LIST_TOPIC lists[] = {
        {StatisticsListKind::Nodes, "nodes.html"},
        {StatisticsListKind::MacAddresses, "mac-addresses.html"},
        {StatisticsListKind::IPBandwidth, "bandwidth-by-ip.html"},
        {StatisticsListKind::AddressPairs, "conversations.html"},
        {StatisticsListKind::Connections, "connections.html"},
        {StatisticsListKind::PortActivity, "port-activity.html"},
        {StatisticsListKind::Protocols, "protocols.html"},
    };
    int globalLists = 0;
    for (CStatisticsListView* list : Views<CStatisticsListView>()) {
        if (!list->Feed().CommandState().GlobalSummary)
            continue;
        ++globalLists;
        for (const LIST_TOPIC& topic : lists) {
            if (topic.Kind == list->Kind()) {
                PressF1(list->Grid());
                EXPECT_EQ(Shown(), topic.Page);
                // The grid of totals under the list shows the list's topic too.
                auto* tab = dynamic_cast<CStatisticsSplitterView*>(list->GetParent()->GetParent());
                ASSERT_NE(tab, nullptr);
                PressF1(tab->SummaryView()->GetChildren().front());
                EXPECT_EQ(Shown(), topic.Page);
            }
        }
    }
    EXPECT_EQ(globalLists, 7);

    std::vector<CGraphView*> graphs = Views<CGraphView>();
    ASSERT_EQ(graphs.size(), 1u);
    CTimeChartView* bits = graphs.front()->TimeCharts().front();
    PressF1(bits);
    EXPECT_EQ(Shown(), "chart-bits-per-second.html");

    // A dialog: its topic, not the window behind it, with the contents in front though the index
    // was the pane last shown.
    {
        CProtocolDefinitionsDlg dialog(theApp().MainFrame(), theApp().PortDefinitions(), theApp().MainFrame());
        dialog.Show();
        PumpEvents();
        ASSERT_TRUE(Command(ID_HELP_INDEX));
        wxWindow* inner = dialog.FindWindow(wxID_OK);
        PressF1(inner != nullptr ? inner : static_cast<wxWindow*>(&dialog));
        EXPECT_EQ(Shown(), "protocol-definitions.html");
        EXPECT_EQ(CHelpViewer::Get().ShownPane(), "Contents");
        dialog.Hide();
    }

    // A sheet of pages just opened, none of its controls focused: the topic of the page it shows.
    {
        CFiltersSheet sheet(theApp().MainFrame(), theApp().CaptureFilters(),
                            static_cast<CaptureSheetEngineState>(theApp().Engine().GetCaptureState()), false);
        sheet.EnsurePages();
        sheet.Show();
        PumpEvents();
        PressF1(&sheet);
        EXPECT_EQ(Shown(), "capture-options.html");
        sheet.Hide();
    }

    // Outside every view and dialog: the start page of the book.
    PressF1(theApp().MainFrame());
    EXPECT_EQ(Shown(), "getting-started.html");

    // Shift+F1 and F1 held down ask nothing.
    PressF1(bits);
    wxKeyEvent shifted(wxEVT_CHAR_HOOK);
    shifted.m_keyCode = WXK_F1;
    shifted.m_isRepeat = false;
    shifted.SetShiftDown(true);
    shifted.SetEventObject(window->PacketList()->Grid());
    window->PacketList()->Grid()->HandleWindowEvent(shifted);
    PumpEvents();
    EXPECT_EQ(Shown(), "chart-bits-per-second.html");
    HoldF1(window->PacketList()->Grid());
    EXPECT_EQ(Shown(), "packet-list.html");
    HoldF1(bits);
    EXPECT_EQ(Shown(), "packet-list.html");
    // Let go, the next press asks again.
    SendF1(bits, wxEVT_KEY_UP);
    PressF1(bits);
    EXPECT_EQ(Shown(), "chart-bits-per-second.html");
    CloseProgram();
}

TEST_F(HelpWindowTest, EachViewsHelpCommandOpensItsTopicAndAChartWithoutOneGreysIt)
{
    StartProgram();
    OpenCapture();
    CPacketSplitterView* window = Views<CPacketSplitterView>().front();
    ASSERT_TRUE(window->PacketList()->ShowHelp());
    EXPECT_EQ(Shown(), "packet-list.html");

    for (CTimeChartView* chart : Views<CGraphView>().front()->TimeCharts()) {
        bool enabled = false;
        bool checked = false;
        ASSERT_TRUE(chart->GetCommandState(ID_HELP, &enabled, &checked));
        const int context = chart->Definition().HelpContext;
        SCOPED_TRACE(chart->Definition().ClassName);
        EXPECT_EQ(enabled, context != 0);
        EXPECT_EQ(chart->ShowHelp(), context != 0);
        if (context != 0) {
            EXPECT_EQ(Shown(), FindHelpTopic(static_cast<DWORD>(context))->Page);
        }
    }

    // The main window's help command, with the focus in a list, opens that list's topic.
    CStatisticsListView* nodes = nullptr;
    for (CStatisticsListView* list : Views<CStatisticsListView>()) {
        if (list->Kind() == StatisticsListKind::Nodes && list->Feed().CommandState().GlobalSummary)
            nodes = list;
    }
    ASSERT_NE(nodes, nullptr);
    EXPECT_TRUE(nodes->ShowHelp());
    EXPECT_EQ(Shown(), "nodes.html");
    CloseProgram();
}

TEST_F(HelpWindowTest, HelpAskedForInAModalDialogOpensTheHelpWindowOverIt)
{
    StartProgram();
    // The help window as the user left it: the next one opens at its size.
    ASSERT_TRUE(Command(ID_HELP_GETTING_STARTED));
    ASSERT_NE(CHelpViewer::Get().Window(), nullptr);
    CHelpViewer::Get().Window()->SetSize(1000, 680);
    CHelpViewer::Get().Window()->Close();
    ASSERT_TRUE(PumpUntil([] { return CHelpViewer::Get().Window() == nullptr && ShownHelpWindows().empty(); }));

    F1InModalDialog([](wxTopLevelWindow* help) {
        EXPECT_EQ(help->GetTitle(), wxString(APPLICATION_TITLE) + " Help: TCP/UDP Protocol Definitions");
        EXPECT_EQ(PageShownIn(help), "protocol-definitions.html");
        EXPECT_EQ(PaneInFrontIn(help), "Contents");
        EXPECT_EQ(help->GetSize(), wxSize(1000, 680));
        EXPECT_TRUE(TabsFit(FindInside<wxBookCtrlBase>(help)));
        // It takes the input from the dialog.
        EXPECT_TRUE(help->IsEnabled());
        EXPECT_EQ(ToolkitGrab(), static_cast<void*>(help->GetHandle()));
        help->SetSize(1040, 720);
        if (auto* splitter = FindInside<wxSplitterWindow>(help))
            splitter->SetSashPosition(330);
    });

    // The help window opened next keeps what the user did to the one over the dialog.
    ASSERT_TRUE(Command(ID_HELP_GETTING_STARTED));
    ASSERT_NE(CHelpViewer::Get().Window(), nullptr);
    auto* help = static_cast<wxTopLevelWindow*>(CHelpViewer::Get().Window());
    EXPECT_EQ(KeptAbove(help), nullptr);
    EXPECT_EQ(help->GetSize(), wxSize(1040, 720));
    ASSERT_NE(FindInside<wxSplitterWindow>(help), nullptr);
    EXPECT_EQ(FindInside<wxSplitterWindow>(help)->GetSashPosition(), 330);
    EXPECT_TRUE(TabsFit(FindInside<wxBookCtrlBase>(help)));

    // The help window open behind the dialog: it shows the dialog's topic and takes the input, in
    // place of a second one.
    F1InModalDialog([](wxTopLevelWindow* over) {
        EXPECT_EQ(over, CHelpViewer::Get().Window());
        EXPECT_NE(KeptAbove(over), nullptr);
        EXPECT_EQ(PageShownIn(over), "protocol-definitions.html");
        EXPECT_EQ(PaneInFrontIn(over), "Contents");
        EXPECT_TRUE(over->IsEnabled());
        EXPECT_EQ(ToolkitGrab(), static_cast<void*>(over->GetHandle()));
    });
    CloseProgram();
}
