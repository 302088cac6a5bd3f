// The packet tab of a capture window on a real capture file: frames chosen with the keyboard in the
// packet list decode into the tree pane, the tree's caret line tells the hex pane its bytes, and
// every layout and pane mode keeps the selected frame. ZELNA_SHOT_DIR, when set, names a folder
// that receives a screenshot of every layout.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/generic/printps.h>
#include <wx/log.h>
#include <wx/print.h>
#include <wx/notebook.h>

#include "AppStatusBar.h"
#include "ChartPrintout.h"
#include "MainFrame.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "DecodedPacketView.h"
#include "DecodedTreeCtrl.h"
#include "GuiTestSupport.h"
#include "FieldItemData.h"
#include "HexDumpGrid.h"
#include "HexDumpRows.h"
#include "HexPacketView.h"
#include "PacketListGrid.h"
#include "PacketSplitterView.h"
#include "PacketView.h"
#include "PacketViewerDialog.h"
#include "PaneSplitterWnd.h"
#include "PacketStoreIndex.h"
#include "RunningProgram.h"
#include "StatusTexts.h"
#include "StatisticsTabView.h"
#include "TreeListPrinter.h"
#include "WindowMessages.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/MenuCommand.h"
#include "support/PrintedPage.h"

namespace {

using test_support::Command;

using namespace std::chrono_literals;

// A page of a printout as the preview window draws it: the preview pretends to be a printer of
// high resolution and renders the page into a bitmap at the screen's scale.
class CPreviewRenderer : public wxPostScriptPrintPreview {
public:
    CPreviewRenderer(wxPrintout* printout, wxPrintData* data) : wxPostScriptPrintPreview(printout, nullptr, data) {}

    wxBitmap Render(int page)
    {
        wxBitmap bitmap(static_cast<int>(m_pageWidth * m_previewScaleX), static_cast<int>(m_pageHeight * m_previewScaleY),
                        24);
        if (!RenderPageIntoBitmap(bitmap, page))
            return wxNullBitmap;
        return bitmap;
    }
    // The paper's size in inches.
    wxRealPoint PaperInches() const
    {
        int x = 0, y = 0;
        m_previewPrintout->GetPPIPrinter(&x, &y);
        return {static_cast<double>(m_pageWidth) / x, static_cast<double>(m_pageHeight) / y};
    }
};

// Where a page has ink, as shares of its width and height, and how much of it is inked.
struct PageInk {
    double Left = 1.0, Top = 1.0, Right = 0.0, Bottom = 0.0;
    double Covered = 0.0;
};

PageInk InkOf(const wxBitmap& page)
{
    const wxImage image = page.ConvertToImage();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    PageInk ink;
    long inked = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) > 3 * 160)
                continue;
            ++inked;
            ink.Left = std::min(ink.Left, static_cast<double>(x) / width);
            ink.Right = std::max(ink.Right, static_cast<double>(x + 1) / width);
            ink.Top = std::min(ink.Top, static_cast<double>(y) / height);
            ink.Bottom = std::max(ink.Bottom, static_cast<double>(y + 1) / height);
        }
    }
    ink.Covered = static_cast<double>(inked) / (static_cast<double>(width) * height);
    return ink;
}

// A page of a printout in the preview and on the printer: the same part of the paper inked, and
// about as much ink (the preview's small fonts and thin lines round differently).
void ExpectPreviewMatchesPrint(const std::function<wxPrintout*()>& make, wxPrintOrientation orientation, int page)
{
    wxPrintData data;
    data.SetPaperId(wxPAPER_A4);
    data.SetOrientation(orientation);
    CPreviewRenderer preview(make(), &data);
    ASSERT_TRUE(preview.IsOk());
    const wxBitmap shown = preview.Render(page);
    ASSERT_TRUE(shown.IsOk());
    std::unique_ptr<wxPrintout> printout(make());
    const wxBitmap printed = test_support::PrintedPage(*printout, preview.PaperInches(), page);
    const PageInk a = InkOf(shown);
    const PageInk b = InkOf(printed);
    ASSERT_GT(b.Covered, 0.0) << "the printed page is blank";
    EXPECT_NEAR(a.Left, b.Left, 0.02);
    EXPECT_NEAR(a.Top, b.Top, 0.02);
    EXPECT_NEAR(a.Right, b.Right, 0.02);
    EXPECT_NEAR(a.Bottom, b.Bottom, 0.02);
    EXPECT_NEAR(a.Covered / b.Covered, 1.0, 0.5) << a.Covered << " against " << b.Covered;
    if (const char* folder = std::getenv("ZELNA_SHOT_DIR")) {
        std::string title = printout->GetTitle().utf8_string().substr(0, 12);
        std::replace_if(title.begin(), title.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '-');
        const std::string name = std::string(folder) + "/" + title;
        shown.SaveFile(name + "-preview.png", wxBITMAP_TYPE_PNG);
        printed.SaveFile(name + "-printed.png", wxBITMAP_TYPE_PNG);
    }
}

class PacketPanesTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
        ASSERT_TRUE(PumpUntil([this] {
            const auto documents = theApp().CaptureDocuments();
            if (documents.size() != 1 || !documents[0]->IsFileDocument())
                return false;
            m_Document = documents[0];
            return m_Document->GetPacketIndex().GetCount() > 10;
        }, 20s));
        auto* tabs = dynamic_cast<CStatisticsTabView*>(m_Document->GetFirstView());
        ASSERT_NE(tabs, nullptr);
        m_Window = dynamic_cast<CPacketSplitterView*>(tabs->Notebook()->GetPage(0));
        ASSERT_NE(m_Window, nullptr);
        // The display has no window manager to activate the window: the menus reach its view once
        // the view is the document manager's current one.
        m_Document->GetFirstView()->Activate(true);
        if (std::getenv("ZELNA_SHOT_DIR") != nullptr)
            theApp().MainFrame()->SetSize(0, 0, 1280, 800);
        m_Window->PacketList()->RefreshList();
        PumpEvents();
    }
    void TearDown() override
    {
        CloseProgram();
        RunningProgramTest::TearDown();
    }

    CPacketListGrid& Grid() { return *m_Window->PacketList()->Grid(); }

    ULONGLONG SelectedPacket() const
    {
        DWORD halves[2] = {0, 0};
        m_Document->GetSelectedPacket(halves);
        return (static_cast<ULONGLONG>(halves[1]) << 32) | halves[0];
    }

    // A key as the focused window receives it: the display of the tests has no window manager to
    // give a toplevel the keyboard, so the key event goes to the window directly.
    static void Key(wxWindow* window, int code)
    {
        window->SetFocus();
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
        PumpEvents();
    }

    // Down arrows in the packet list.
    void PressDown(int times)
    {
        for (int i = 0; i < times; ++i)
            Key(Grid().GetGridWindow(), WXK_DOWN);
    }

    void Shoot(const std::string& name)
    {
        const char* folder = std::getenv("ZELNA_SHOT_DIR");
        if (folder == nullptr)
            return;
        // GTK paints on its frame clock: give it a few frames.
        PumpUntil([] { return false; }, std::chrono::milliseconds(300));
        const std::string command = "import -window root " + std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    CZELNADoc* m_Document = nullptr;
    CPacketSplitterView* m_Window = nullptr;
};

}  // namespace

TEST_F(PacketPanesTest, FramesChosenWithTheKeyboardDecodeIntoTheTree)
{
    ASSERT_NE(m_Window->Decoded(), nullptr);
    ASSERT_NE(m_Window->Hex(), nullptr);
    Grid().GotoRowQuietly(0);
    PumpEvents();
    PressDown(3);
    Shoot("keys");
    ASSERT_TRUE(PumpUntil([this] { return SelectedPacket() == 4; })) << SelectedPacket();
    CDecodedPacketView& decoded = *m_Window->Decoded();
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 4; }));
    const COXTreeCtrl& tree = decoded.Model().GetTree();
    std::vector<std::string> nodes;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        nodes.emplace_back(tree.GetItemText(item));
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], "Packet Summary");
    EXPECT_EQ(nodes[1], "Ethernet II");
    EXPECT_EQ(tree.GetItemFont(tree.GetNextSiblingItem(tree.GetRootItem()), 0), TreeFont::Bold);
    // Every line is shown: the protocol nodes come expanded.
    EXPECT_EQ(decoded.Model().ShownRows().size(), tree.GetCount());

    // The next frame keeps the tree's top line where the user left it.
    CDecodedTreeCtrl& control = *decoded.Tree();
    control.Scroll(0, 6);
    PumpEvents();
    ASSERT_EQ(control.GetTopRow(), 6);
    PressDown(1);
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 5; }));
    PumpEvents();
    EXPECT_EQ(control.GetTopRow(), 6);

    // Keys in the tree move its caret; the hex pane is told the caret line's bytes.
    Key(&control, WXK_HOME);
    for (int i = 0; i < 8; ++i)
        Key(&control, WXK_DOWN);
    const HTREEITEM caret = decoded.Model().GetCaret();
    EXPECT_EQ(decoded.Model().RowOf(caret), 8);
    EXPECT_TRUE(decoded.Model().IsItemSelected(caret));
    Shoot("tree-caret");
    // Down to the next line bound to bytes: the hex pane highlights exactly its bytes.
    while (!tree.HasItemData(decoded.Model().GetCaret()) &&
           decoded.Model().RowOf(decoded.Model().GetCaret()) + 1 < static_cast<int>(decoded.Model().ShownRows().size()))
        Key(&control, WXK_DOWN);
    const HTREEITEM bound = decoded.Model().GetCaret();
    ASSERT_TRUE(tree.HasItemData(bound));
    const HEX_CELL_SPAN expected = HexSpanOfRange(tree.GetItemData(bound));
    ASSERT_FALSE(expected.IsEmpty());
    CHexDumpGrid* hex = m_Window->Hex()->Grid();
    EXPECT_TRUE(PumpUntil([&] { return hex->Rows().GetHighlight() == expected; }))
        << tree.GetItemText(bound) << " " << FieldItemOffset(tree.GetItemData(bound)) << "+"
        << FieldItemLength(tree.GetItemData(bound));
    Shoot("tree-bound-line");
}

TEST_F(PacketPanesTest, TheHexPanesLineRequestSelectsTheTreeLine)
{
    Grid().GotoRowQuietly(2);
    PumpEvents();
    CDecodedPacketView& decoded = *m_Window->Decoded();
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 3; }));
    const HTREEITEM last = decoded.Model().ShownRows().back();
    m_Document->SelectDecodeItem(last);
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetCaret() == last; }));
    // Scrolled so that the line is in view.
    const int visible = decoded.Tree()->GetClientSize().y / decoded.Tree()->GetRowHeight();
    EXPECT_GE(decoded.Model().RowOf(last), decoded.Tree()->GetTopRow());
    EXPECT_LT(decoded.Model().RowOf(last), decoded.Tree()->GetTopRow() + visible);
}

TEST_F(PacketPanesTest, TheTreesCommandsRunWhileItHasTheFocus)
{
    Grid().GotoRowQuietly(1);
    PumpEvents();
    CDecodedPacketView& decoded = *m_Window->Decoded();
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 2; }));
    // A key in the tree makes it the pane the menus reach.
    Key(decoded.Tree(), WXK_HOME);
    const COXTreeCtrl& tree = decoded.Model().GetTree();
    Command(ID_COLLAPSE_ALL);
    size_t topLevel = 0;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        ++topLevel;
    EXPECT_EQ(decoded.Model().ShownRows().size(), topLevel);
    Command(ID_EXPAND_ALL);
    EXPECT_EQ(decoded.Model().ShownRows().size(), tree.GetCount());
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_TRUE(decoded.Model().IsItemSelected(decoded.Model().ShownRows().back()));
    // The move commands follow the document: the next frame.
    Command(ID_MOVE_NEXT);
    EXPECT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 3; }));
    std::unique_ptr<wxPrintout> printout(decoded.CreatePrintout());
    EXPECT_NE(printout, nullptr);
}

TEST_F(PacketPanesTest, EveryLayoutAndPaneModeKeepsTheSelectedFrame)
{
    Grid().GotoRowQuietly(6);
    PumpEvents();
    ASSERT_TRUE(PumpUntil([this] { return SelectedPacket() == 7; }));
    struct Expected {
        UINT Command;
        int Layout;
        bool SideBySide;
        bool ListFirst;
    };
    const Expected layouts[] = {
        {ID_PACKET_LAYOUT_2, 1, true, true},  {ID_PACKET_LAYOUT_3, 2, true, false},
        {ID_PACKET_LAYOUT_4, 3, false, true}, {ID_PACKET_LAYOUT_5, 4, false, false},
        {ID_PACKET_LAYOUT_1, 0, false, true},
    };
    for (const Expected& expected : layouts) {
        Command(expected.Command);
        ASSERT_EQ(m_Window->GetLayout(), expected.Layout);
        EXPECT_EQ(theApp().m_Settings.PacketLayout, static_cast<DWORD>(expected.Layout));
        CPaneSplitterWnd& splitter = *m_Window->Splitter();
        EXPECT_EQ(splitter.IsSideBySide(), expected.SideBySide) << expected.Layout;
        EXPECT_EQ(splitter.GetWindow1() == m_Window->TabView(), expected.ListFirst) << expected.Layout;
        // The list pane has two thirds.
        const wxSize list = m_Window->TabView()->GetSize();
        const wxSize all = splitter.GetClientSize();
        const int share = expected.SideBySide ? list.x * 100 / all.x : list.y * 100 / all.y;
        EXPECT_NEAR(share, 66, 2) << expected.Layout;
        CDecodedPacketView* decoded = m_Window->Decoded();
        ASSERT_NE(decoded, nullptr);
        ASSERT_NE(m_Window->Hex(), nullptr);
        EXPECT_TRUE(PumpUntil([&] { return decoded->Model().GetPacketNumber() == 7; })) << expected.Layout;
        EXPECT_EQ(Grid().GetGridCursorRow(), 6);
        EXPECT_EQ(m_Document->GetDecodedView(), decoded->MessageHandle());
        // The tree and the hex dump are one above the other in the first three layouts.
        auto* both = dynamic_cast<wxSplitterWindow*>(m_Window->DecodePane());
        ASSERT_NE(both, nullptr);
        EXPECT_EQ(both->GetSplitMode() == wxSPLIT_VERTICAL, expected.Layout >= 3);
        Shoot("layout-" + std::to_string(expected.Layout + 1));
    }

    Command(ID_HEX_PACKET_VIEW);
    EXPECT_EQ(m_Window->GetPaneMode(), PANE_MODE_HEX);
    EXPECT_EQ(m_Window->Decoded(), nullptr);
    EXPECT_NE(dynamic_cast<CHexPacketView*>(m_Window->DecodePane()), nullptr);
    EXPECT_EQ(m_Document->GetDecodedView(), nullptr);
    Shoot("mode-hex");
    Command(ID_DECODED_PACKET_VIEW);
    EXPECT_EQ(m_Window->GetPaneMode(), PANE_MODE_DECODED);
    ASSERT_NE(dynamic_cast<CDecodedPacketView*>(m_Window->DecodePane()), nullptr);
    EXPECT_EQ(m_Document->GetHexView(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return m_Window->Decoded()->Model().GetPacketNumber() == 7; }));
    Shoot("mode-decoded");
    Command(ID_BOTH_PACKET_VIEWS);
    EXPECT_EQ(theApp().m_Settings.PacketViewLayout, static_cast<DWORD>(PANE_MODE_BOTH));
    EXPECT_NE(m_Window->Hex(), nullptr);
}

TEST_F(PacketPanesTest, ANewWindowOpensInTheLastArrangementChosen)
{
    Command(ID_PACKET_LAYOUT_3);
    Command(ID_HEX_PACKET_VIEW);
    ASSERT_EQ(m_Window->GetLayout(), 2);
    // A second window over the same file.
    theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
    ASSERT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().size() == 2; }, 20s));
    CZELNADoc* second = theApp().CaptureDocuments()[1];
    auto* tabs = dynamic_cast<CStatisticsTabView*>(second->GetFirstView());
    ASSERT_NE(tabs, nullptr);
    auto* window = dynamic_cast<CPacketSplitterView*>(tabs->Notebook()->GetPage(0));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetLayout(), 2);
    EXPECT_EQ(window->GetPaneMode(), PANE_MODE_HEX);
    // The first window keeps its own arrangement and can take another window's.
    EXPECT_EQ(m_Window->GetLayout(), 2);
}



// Maximize Pane from the packet list gives the list the whole packet window in every layout, as a
// maximised pane gets its whole splitter; Restore Panes shares it again.
TEST_F(PacketPanesTest, TheMaximisedListTakesTheWholePacketWindow)
{
    for (UINT layout = ID_PACKET_LAYOUT_1; layout <= ID_PACKET_LAYOUT_5; ++layout) {
        Command(layout);
        const bool sideBySide = m_Window->Splitter()->IsSideBySide();
        const auto extent = [sideBySide](wxWindow* window) {
            const wxSize size = window->GetSize();
            return sideBySide ? size.x : size.y;
        };
        Key(Grid().GetGridWindow(), WXK_HOME);
        Command(ID_MAXIMIZE_PANE);
        const wxSize all = m_Window->Splitter()->GetClientSize();
        const int length = sideBySide ? all.x : all.y;
        // The view's pane gets the splitter less 11 pixels; a second pane also leaves the sash's room.
        EXPECT_GE(extent(m_Window->TabView()), length - 11 - m_Window->Splitter()->GetSashSize())
            << "layout " << layout - ID_PACKET_LAYOUT_1 + 1;
        EXPECT_LE(extent(m_Window->DecodePane()), 11) << "layout " << layout - ID_PACKET_LAYOUT_1 + 1;
        Shoot("maximised-list-" + std::to_string(layout - ID_PACKET_LAYOUT_1 + 1));
        Command(ID_RESTORE_PANES);
        EXPECT_NEAR(extent(m_Window->TabView()), extent(m_Window->DecodePane()), 12)
            << "layout " << layout - ID_PACKET_LAYOUT_1 + 1;
    }
}

// The panes that give up their room to the maximised list keep a few pixels: too few for their
// scroll bars, which GTK would otherwise complain of as it lays them out (on its next frame).
TEST_F(PacketPanesTest, MaximisingTheListMakesNoToolkitCritical)
{
    for (UINT layout = ID_PACKET_LAYOUT_1; layout <= ID_PACKET_LAYOUT_5; ++layout) {
        Command(layout);
        Grid().GotoRowQuietly(7);
        PumpUntil([] { return false; }, 100ms);
        const int criticals = ToolkitCriticals();
        Key(Grid().GetGridWindow(), WXK_HOME);
        Command(ID_MAXIMIZE_PANE);
        PumpUntil([] { return false; }, 200ms);
        EXPECT_EQ(ToolkitCriticals(), criticals) << "layout " << layout - ID_PACKET_LAYOUT_1 + 1;
        Command(ID_RESTORE_PANES);
        PumpUntil([] { return false; }, 100ms);
    }
}

// The decoded tree keeps its value column in view in every layout of a window of the default size:
// in the narrow panes of the side-by-side layouts the labels give way.
TEST_F(PacketPanesTest, TheTreesValuesShowInEveryLayout)
{
    Grid().GotoRowQuietly(7);
    PumpEvents();
    for (UINT layout = ID_PACKET_LAYOUT_1; layout <= ID_PACKET_LAYOUT_5; ++layout) {
        Command(layout);
        CDecodedPacketView* decoded = m_Window->Decoded();
        ASSERT_NE(decoded, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return decoded->Model().GetPacketNumber() == 8; }));
        PumpEvents();
        CDecodedTreeCtrl* tree = decoded->Tree();
        const int valueLeft = tree->GetColumnWidth(0) + tree->GetColumnWidth(1);
        const int width = tree->GetClientSize().x;
        // At least a third of the pane for the values, and the labels keep a useful width.
        EXPECT_LE(valueLeft, width * 2 / 3) << "layout " << layout - ID_PACKET_LAYOUT_1 + 1 << ", pane " << width;
        EXPECT_GE(tree->GetColumnWidth(0), std::min(width / 3, 120)) << "layout " << layout - ID_PACKET_LAYOUT_1 + 1;
        Shoot("values-layout-" + std::to_string(layout - ID_PACKET_LAYOUT_1 + 1));
    }
    Command(ID_PACKET_LAYOUT_1);
}

// The preview shows each page as the printer prints it: the packet list's table (landscape), the
// decoded tree and a chart fill the same part of the paper in both.
TEST_F(PacketPanesTest, ThePreviewDrawsThePagesAsTheyPrint)
{
    CPacketView& list = *m_Window->PacketList();
    ExpectPreviewMatchesPrint([&list] { return list.CreatePrintout("Packets"); }, wxLANDSCAPE, 1);
    Grid().GotoRowQuietly(7);
    PumpEvents();
    CDecodedPacketView& decoded = *m_Window->Decoded();
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 8; }));
    ExpectPreviewMatchesPrint([&decoded] { return decoded.CreatePrintout(); }, wxPORTRAIT, 1);
    wxBitmap chart(400, 300, 24);
    {
        wxMemoryDC dc(chart);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(20, 20, 360, 100);
    }
    ExpectPreviewMatchesPrint([&chart] { return new CChartPrintout("Chart", chart); }, wxPORTRAIT, 1);
}

// The printed pages keep clear of the paper's edges, as printers need: the packet list's table and
// its page numbers ended at the right edge of a landscape page, and the decoded tree began at the
// left and top edges of its page.
TEST_F(PacketPanesTest, ThePrintedPagesKeepAMarginAllRound)
{
    const auto expectMargins = [](wxPrintout& printout, const wxRealPoint& inches) {
        const PageInk ink = InkOf(test_support::PrintedPage(printout, inches, 1));
        ASSERT_GT(ink.Covered, 0.0) << "the printed page is blank";
        const double side = 0.2 / inches.x;  // at least a fifth of an inch
        const double end = 0.2 / inches.y;
        EXPECT_GE(ink.Left, side) << printout.GetTitle();
        EXPECT_LE(ink.Right, 1.0 - side) << printout.GetTitle();
        EXPECT_GE(ink.Top, end) << printout.GetTitle();
        // The footers keep clear of the bottom edge within their own band.
        EXPECT_LE(ink.Bottom, 1.0 - end) << printout.GetTitle();
    };
    std::unique_ptr<wxPrintout> list(m_Window->PacketList()->CreatePrintout("Packets"));
    expectMargins(*list, {11.0, 8.5});
    Grid().GotoRowQuietly(7);
    PumpEvents();
    CDecodedPacketView& decoded = *m_Window->Decoded();
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 8; }));
    std::unique_ptr<wxPrintout> tree(decoded.CreatePrintout());
    expectMargins(*tree, {8.5, 11.0});
}

TEST_F(PacketPanesTest, TheTreePrintsEveryLineWithPageNumbers)
{
    // The capture's longest tree: more lines than an A5 page holds.
    Grid().GotoRowQuietly(7);
    PumpEvents();
    CDecodedPacketView& decoded = *m_Window->Decoded();
    ASSERT_TRUE(PumpUntil([&] { return decoded.Model().GetPacketNumber() == 8; }));
    std::unique_ptr<wxPrintout> printout(decoded.CreatePrintout());
    ASSERT_NE(printout, nullptr);
    EXPECT_NE(printout->GetTitle().Find("(Packet Details View)"), wxNOT_FOUND) << printout->GetTitle();
    const std::string path = Root() + "/tree.ps";
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetPaperId(wxPAPER_A5);
    wxPrintDialogData dialogData(data);
    // Every page the printout has: the range must be set, or nothing prints.
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(1000);
    dialogData.SetFromPage(1);
    dialogData.SetToPage(1000);
    wxLogNull quiet;
    wxPostScriptPrinter printer(&dialogData);
    ASSERT_TRUE(printer.Print(nullptr, printout.get(), false));
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int pages = 0;
    for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1))
        ++pages;
    const int lines = static_cast<CTreeListPrinter*>(printout.get())->GetLinesPerPage();
    const auto items = static_cast<int>(decoded.Model().GetTree().GetCount());
    EXPECT_EQ(pages, (items + lines - 1) / lines);
    EXPECT_GT(pages, 1);
    EXPECT_NE(text.find("Page " + std::to_string(pages) + " of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("Element"), std::string::npos);
    EXPECT_NE(text.find("Ethernet II"), std::string::npos);
}

// "Selected packet no longer in buffer." holds while the selected packet is one the store no longer
// has (a diagnosis event's packet of a file series, a live capture's ring that moved on): the decoded
// tree says it, or the hex pane where it shows the packet alone; it goes once a stored packet is
// selected or shown, or the pane that said it goes, and leaves another's text.
TEST_F(PacketPanesTest, TheWordThatThePacketLeftTheBufferGoesOnceItNoLongerHolds)
{
    const auto status = [] { return theApp().MainFrame()->StatusBar()->GetStatusText(STATUS_PANE_TEXT).utf8_string(); };
    const auto selectGone = [this, &status] {
        m_Document->SetSelectedPacket(9999, 0);
        return PumpUntil([&status] { return status() == PACKET_NO_LONGER_IN_BUFFER; });
    };
    Grid().GotoRowQuietly(2);
    PumpEvents();
    ASSERT_TRUE(selectGone());
    Key(Grid().GetGridWindow(), WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return m_Window->Decoded()->Model().GetPacketNumber() == 4; }));
    EXPECT_EQ(status(), "");

    // The packet shown in a window of its own.
    ASSERT_TRUE(selectGone());
    Command(ID_SHOW_PACKET_IN_NEW_WINDOW);
    EXPECT_EQ(CPacketViewerDialog::GetOpenCount(), 1u);
    EXPECT_EQ(status(), "");
    CPacketViewerDialog::CloseAll();

    // A text of another's stays.
    theApp().MainFrame()->SetStatusPaneText(STATUS_PANE_TEXT, "The capture could not be started.");
    Key(Grid().GetGridWindow(), WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return m_Window->Decoded()->Model().GetPacketNumber() == 5; }));
    EXPECT_EQ(status(), "The capture could not be started.");

    // The hex pane alone says it of the packet it shows (the new pane is shown the gone packet
    // again), takes it back once a stored packet is selected, leaves another's text, and takes it
    // back as it goes with its window.
    ASSERT_TRUE(selectGone());
    Command(ID_HEX_PACKET_VIEW);
    ASSERT_EQ(m_Window->Decoded(), nullptr);
    CHexPacketView* hex = m_Window->Hex();
    ASSERT_NE(hex, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return status() == PACKET_NO_LONGER_IN_BUFFER; }));
    Key(Grid().GetGridWindow(), WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return hex->GetPacketNumber() == 6 && status().empty(); })) << status();
    theApp().MainFrame()->SetStatusPaneText(STATUS_PANE_TEXT, "The capture could not be started.");
    Key(Grid().GetGridWindow(), WXK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return hex->GetPacketNumber() == 7; }));
    EXPECT_EQ(status(), "The capture could not be started.");
    ASSERT_TRUE(selectGone());
    m_Document->GetFirstFrame()->Close(true);
    ASSERT_TRUE(PumpUntil([] { return theApp().CaptureDocuments().empty(); }));
    EXPECT_EQ(status(), "");
}
