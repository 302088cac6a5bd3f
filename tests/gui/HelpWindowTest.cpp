// The help inside the running program: each command of the Help menu and each web page command
// opens the help window at its pane or page, the tutorial opens its own book, and F1 and the help
// command of a view open the topic of the window it is pressed in: a capture window's packet list,
// the network statistics window's lists and charts, a dialog, the main window itself.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/button.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DecodedPacketView.h"
#include "FiltersSheet.h"
#include "GraphView.h"
#include "GuiTestSupport.h"
#include "HelpTopics.h"
#include "HelpViewer.h"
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

using test_support::FindViews;
using test_support::Views;

// F1 pressed with the focus in target, as the toolkit delivers it: the key goes to the focused
// window first and rises through its parents.
void SendF1(wxWindow* target, wxEventType type)
{
    wxKeyEvent key(type);
    key.m_keyCode = WXK_F1;
    key.SetEventObject(target);
    target->HandleWindowEvent(key);
    PumpEvents();
}

// F1 held down: the toolkit sends presses and no release (and does not always mark them as repeats).
void HoldF1(wxWindow* target)
{
    SendF1(target, wxEVT_CHAR_HOOK);
}

void PressF1(wxWindow* target)
{
    SendF1(target, wxEVT_CHAR_HOOK);
    SendF1(target, wxEVT_KEY_UP);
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
        const char* Pane;  // null: any
    };
    const EXPECTED cases[] = {
        {ID_HELP_GETTING_STARTED, "getting-started.html", "Contents"},
        {ID_HELP_INDEX, nullptr, "Index"},
        {ID_HELP_SEARCH, "getting-started.html", "Search"},
        {ID_HELP_KEYBOARD, "keyboard.html", nullptr},
        {ID_HELP_TOOLBAR, "toolbar.html", nullptr},
        {ID_HELP_USING, "using-help.html", nullptr},
        {ID_WEB_HOME_PAGE, "web-home.html", nullptr},
        {ID_WEB_SUPPORT, "web-support.html", nullptr},
        {ID_WEB_FAQ, "web-faq.html", nullptr},
        {ID_WEB_CHECK_FOR_UPDATES, "web-updates.html", nullptr},
        {ID_WEB_ORDERING_INFORMATION, "web-ordering.html", nullptr},
        {ID_WEB_ORDER_FORM, "web-order-form.html", nullptr},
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
        if (expected.Pane != nullptr) {
            EXPECT_EQ(CHelpViewer::Get().ShownPane(), expected.Pane);
        }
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

    // A dialog: its topic, not the window behind it.
    {
        CProtocolDefinitionsDlg dialog(theApp().MainFrame(), theApp().PortDefinitions(), theApp().MainFrame());
        dialog.Show();
        PumpEvents();
        wxWindow* inner = dialog.FindWindow(wxID_OK);
        PressF1(inner != nullptr ? inner : static_cast<wxWindow*>(&dialog));
        EXPECT_EQ(Shown(), "protocol-definitions.html");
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
