// The windows a user opens after closing a print preview, on a desktop with a window manager: each
// opens without a warning or critical from GTK. A closed window waits hidden until it is deleted,
// and the window manager clears its frame's extents as it hides; the toolkit once took those for
// the frame of every window of its kind, and the help window that opened next was laid out at two
// pixels by one (its toolbar's "Negative content width").
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/prntbase.h>

#include "CommandIds.h"
#include "GuiTestSupport.h"
#include "HelpInModalDialog.h"
#include "HelpViewer.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "ProtocolDefinitionsDlg.h"
#include "RunningProgram.h"
#include "StatisticsListFeed.h"
#include "StatisticsListView.h"
#include "WindowManager.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"
#include "support/FindViews.h"

namespace {

using namespace std::chrono_literals;

using test_support::FindViews;
using test_support::PressF1;
using test_support::Views;

wxPreviewFrame* Preview()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* preview = dynamic_cast<wxPreviewFrame*>(window))
            return preview;
    return nullptr;
}

// Lets the window manager and the toolkit finish what they do with the windows that came and went.
void Settle()
{
    PumpUntil([] { return false; }, 600ms);
}

// F1 in a dialog shown as the menu shows it, modal: the help window opens over it and takes its
// input, and is closed as the user closes it.
void PressF1InModalDialog()
{
    test_support::F1InModalDialog([](wxTopLevelWindow*) {});
    Settle();
}

class WindowsAfterPreviewTest : public test_support::RunningProgramTest {
protected:
    void StartWithCapture()
    {
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        theApp().OpenDocumentFile(TestDataPath("/corpus/files/ndpi_sip.pcap"));
        ASSERT_TRUE(PumpUntil([] {
            const auto documents = theApp().CaptureDocuments();
            return documents.size() == 1 && documents[0]->IsFileDocument() &&
                   documents[0]->GetLoadState() != DOCUMENT_LOADING && !Views<CPacketView>().empty();
        }));
        Settle();
    }

    // File > Print Preview in the view, then the preview's Close.
    static void PreviewAndClose(CViewEx* view)
    {
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->RunCommand(ID_FILE_PRINT_PREVIEW));
        ASSERT_TRUE(PumpUntil([] { return Preview() != nullptr && Preview()->IsShown(); }));
        Settle();
        Preview()->Close();
        ASSERT_TRUE(PumpUntil([] { return Preview() == nullptr; }));
        Settle();
    }

    static void CloseHelp()
    {
        if (wxWindow* help = CHelpViewer::Get().Window())
            help->Close();
        Settle();
    }
};

}  // namespace

TEST_F(WindowsAfterPreviewTest, WindowsOpenWithoutToolkitWarnings)
{
    test_support::WindowManager manager(Root() + "/manager.txt");
    if (!manager.Running())
        GTEST_SKIP() << "needs a window manager (openbox)";
    StartWithCapture();
    CPacketSplitterView* capture = Views<CPacketSplitterView>().front();
    CStatisticsListView* nodes = nullptr;
    for (CStatisticsListView* list : Views<CStatisticsListView>())
        if (!list->Feed().CommandState().GlobalSummary && list->Kind() == StatisticsListKind::Nodes)
            nodes = list;

    struct PREVIEWED {
        const char* Name;
        std::function<CViewEx*()> View;
    };
    const PREVIEWED previews[] = {
        {"packet list", [capture] { return capture->PacketList(); }},
        {"statistics list", [nodes] { return nodes; }},
    };
    struct OPENED {
        const char* Name;
        std::function<void()> Open;
    };
    const OPENED windows[] = {
        {"Help > Getting Started",
         [] {
             test_support::Command(ID_HELP_GETTING_STARTED);
             EXPECT_NE(CHelpViewer::Get().Window(), nullptr);
         }},
        {"F1 in a dialog",
         [] {
             CProtocolDefinitionsDlg dialog(theApp().MainFrame(), theApp().PortDefinitions(), theApp().MainFrame());
             dialog.Show();
             Settle();
             wxWindow* inner = dialog.FindWindow(wxID_OK);
             ASSERT_NE(inner, nullptr);
             PressF1(inner);
             Settle();
             EXPECT_EQ(CHelpViewer::Get().ShownPage(), "protocol-definitions.html");
             dialog.Hide();
         }},
        {"F1 in a modal dialog", [] { PressF1InModalDialog(); }},
    };
    for (const PREVIEWED& preview : previews) {
        for (const OPENED& window : windows) {
            SCOPED_TRACE(std::string(window.Name) + " after a preview of the " + preview.Name);
            PreviewAndClose(preview.View());
            const int warnings = ToolkitWarnings();
            window.Open();
            Settle();
            EXPECT_EQ(ToolkitWarnings(), warnings);
            CloseHelp();
        }
    }
    CloseProgram();
}
