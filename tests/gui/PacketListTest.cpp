// The packet list of a capture window's "Packets" tab over a document filled as a capture fills it:
// its rows, the packet it tells the document when the current row changes or a ring moves its rows
// on, following the end, and its printout to a PostScript file.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/generic/prntdlgg.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/sizer.h>

#include "AddressPictureRenderer.h"
#include "CaptureFileSaver.h"
#include "CaptureHeader.h"
#include "CommandIdMap.h"
#include "CommandIds.h"
#include "ContextMenu.h"
#include "DecodedPacketView.h"
#include "HexPacketView.h"
#include "ListExport.h"
#include "PacketListCommands.h"
#include "PacketListRowCommands.h"
#include "ViewEx.h"
#include "GuiTestSupport.h"
#include "PacketListGrid.h"
#include "PacketView.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "packet/PacketFrames.h"
#include "support/TemporaryConfigHome.h"

namespace {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

constexpr ULONGLONG kTime = 0x01D0000000000000ULL;

Bytes UdpFrame(unsigned sourcePort)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 8 + 4).Udp(sourcePort, 53, 4).Fill(4, 0);
    return b.Get();
}

class PacketListTest : public test_support::TemporaryConfigHome {
protected:
    void SetUp() override
    {
        TemporaryConfigHome::SetUp();
        m_Document = new CZELNADoc;
        CAPTURE_DOCUMENT_CONTEXT context;
        context.Formatter = &theApp().Formatter();
        m_Document->SetContext(context);
        ASSERT_TRUE(m_Document->InitCaptureDocument());
        ASSERT_TRUE(m_Document->AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
        ASSERT_TRUE(m_Document->GetPacketStore().Recreate(4096, FALSE, 0));
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Packets", wxDefaultPosition, wxSize(1100, 600));
        m_View = new CPacketView(m_Frame, m_Document);
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
        delete m_Document;
        TemporaryConfigHome::TearDown();
    }

    void Add(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            RecordBuffer buffer(UdpFrame(1024 + m_Added));
            buffer.Record()->SequenceNumber = ++m_Added;
            buffer.Record()->Timestamp = kTime + m_Added * 1000;
            Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
            std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
            ASSERT_GT(m_Document->GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()),
                                                      PACKET_STORE_APPEND),
                      0);
            auto* stored = reinterpret_cast<PACKET_RECORD*>(record.data());
            m_Document->AddPacket(stored, stored->CapturedLength);
        }
    }

    CPacketListGrid& Grid() { return *m_View->Grid(); }

    CZELNADoc* m_Document = nullptr;
    wxFrame* m_Frame = nullptr;
    CPacketView* m_View = nullptr;
    unsigned m_Added = 0;
};

TEST_F(PacketListTest, ListsEveryStoredFrameWithItsSummary)
{
    Add(250);
    m_View->RefreshList();
    PumpEvents();
    ASSERT_EQ(Grid().GetNumberRows(), 250);
    EXPECT_EQ(Grid().GetNumberCols(), PACKET_LIST_COLUMN_COUNT);
    EXPECT_EQ(Grid().GetColLabelValue(3), "Summary");
    EXPECT_EQ(Grid().GetCellValue(0, 0), "1");
    EXPECT_EQ(Grid().GetCellValue(249, 0), "250");
    EXPECT_TRUE(Grid().GetCellValue(7, 3).StartsWith("UDP ")) << Grid().GetCellValue(7, 3);
    EXPECT_EQ(Grid().GetCellValue(7, 4), "46");
}

// The summary is drawn after the picture of the frame's address family; no other column has one.
TEST_F(PacketListTest, TheSummaryFollowsTheAddressFamilysPicture)
{
    Add(3);
    m_View->RefreshList();
    PumpEvents();
    ASSERT_EQ(Grid().GetNumberRows(), 3);
    for (int column = 0; column < PACKET_LIST_COLUMN_COUNT; ++column) {
        wxGridCellAttr* attr = Grid().GetTable()->GetAttr(0, column, wxGridCellAttr::Any);
        ASSERT_NE(attr, nullptr);
        wxGridCellRenderer* renderer = attr->GetRenderer(&Grid(), 0, column);
        const auto* pictured = dynamic_cast<CAddressPictureRenderer*>(renderer);
        if (column == static_cast<int>(PacketListColumn::Summary)) {
            ASSERT_NE(pictured, nullptr);
            EXPECT_EQ(pictured->Picture(), ADDRESS_PICTURE::IpFamily);
        } else {
            EXPECT_EQ(pictured, nullptr) << column;
        }
        renderer->DecRef();
        attr->DecRef();
    }
}

// The list follows the document's notice: a look after new frames shows them, a reset empties it,
// and a list that is gone is no longer told.
TEST_F(PacketListTest, TheDocumentsNoticeRefreshesTheList)
{
    Add(40);
    ASSERT_EQ(Grid().GetNumberRows(), 0);
    EXPECT_EQ(m_Document->CheckForChanges() & DocumentChange::RowsAdded, DocumentChange::RowsAdded);
    PumpEvents();
    EXPECT_EQ(Grid().GetNumberRows(), 40);
    m_Document->GetPacketIndex().Reset();
    m_Document->ResetViews();
    PumpEvents();
    EXPECT_EQ(Grid().GetNumberRows(), 0);
    m_Frame->Destroy();
    PumpEvents();
    m_Frame = new wxFrame(nullptr, wxID_ANY, "Packets");
    Add(5);
    EXPECT_NE(m_Document->CheckForChanges(), 0u);  // no view left to tell: nothing may crash
}

TEST_F(PacketListTest, TheCurrentRowTellsTheDocumentItsPacket)
{
    Add(30);
    m_View->RefreshList();
    Grid().SetGridCursor(12, 0);
    PumpEvents();
    DWORD selected[2] = {0, 0};
    m_Document->GetSelectedPacket(selected);
    EXPECT_EQ(selected[0], 13u);
    EXPECT_EQ(selected[1], 0u);
}

TEST_F(PacketListTest, FollowsTheEndWhenAskedTo)
{
    Add(10);
    Grid().RefreshRows(true);
    EXPECT_EQ(Grid().GetGridCursorRow(), 9);
    Add(5);
    Grid().RefreshRows(false);
    EXPECT_EQ(Grid().GetNumberRows(), 15);
    EXPECT_EQ(Grid().GetGridCursorRow(), 9);
    Grid().RefreshRows(true);  // nothing added since the last refresh
    EXPECT_EQ(Grid().GetGridCursorRow(), 9);
    Add(1);
    Grid().RefreshRows(true);
    EXPECT_EQ(Grid().GetGridCursorRow(), 15);
}

// A full ring moves its rows on under the current row: at each refresh the row shows a newer packet,
// and the decoded and hex panes show the packet the row shows, whether the list follows the end or
// not.
TEST_F(PacketListTest, ThePanesShowTheCurrentRowsPacketWhileARingMovesOn)
{
    constexpr DWORD kSlot = MAX_PACKET_RECORD_SIZE;
    ASSERT_TRUE(m_Document->GetPacketStore().Recreate((8 * kSlot) / 1024, TRUE, kSlot));
    const DWORD capacity = m_Document->GetPacketStore().GetCapacity();
    ASSERT_GE(capacity, 4u);
    ASSERT_TRUE(m_Document->AllocatePacketIndex(static_cast<LONG>(capacity)));
    // A capture's store holds its header, which the decoded pane reads.
    CAPTURE_HEADER header{};
    ASSERT_EQ(m_Document->GetPacketStore().Add(&header, sizeof header, PACKET_STORE_HEADER), static_cast<LONG>(sizeof header));
    auto* decoded = new CDecodedPacketView(m_Frame, m_Document);
    auto* hex = new CHexPacketView(m_Frame, m_Document);
    auto* panes = new wxBoxSizer(wxVERTICAL);
    panes->Add(m_View, 2, wxEXPAND);
    panes->Add(decoded, 1, wxEXPAND);
    panes->Add(hex, 1, wxEXPAND);
    m_Frame->SetSizer(panes);
    m_Frame->Layout();
    const auto panesShow = [&](ULONGLONG number) {
        return PumpUntil([&] { return decoded->Model().GetPacketNumber() == number && hex->GetPacketNumber() == number; });
    };
    const auto rowPacket = [this](int row) { return Grid().GetCellValue(row, 0); };

    Add(capacity - 1);
    Grid().RefreshRows(false);
    Grid().SetGridCursor(2, 0);
    ASSERT_TRUE(panesShow(3));
    Add(3);  // the ring is full and has dropped two frames
    Grid().RefreshRows(false);
    ASSERT_EQ(Grid().GetNumberRows(), static_cast<int>(capacity));
    ASSERT_EQ(Grid().GetGridCursorRow(), 2);
    ASSERT_EQ(rowPacket(2), "5");
    EXPECT_TRUE(panesShow(5)) << decoded->Model().GetPacketNumber() << " " << hex->GetPacketNumber();

    // Following the end: the last row keeps showing the newest frame, and so do the panes.
    Add(1);
    Grid().RefreshRows(true);
    ASSERT_EQ(Grid().GetGridCursorRow(), static_cast<int>(capacity) - 1);
    EXPECT_TRUE(panesShow(capacity + 3));
    Add(2);
    Grid().RefreshRows(true);
    ASSERT_EQ(rowPacket(static_cast<int>(capacity) - 1), std::to_string(capacity + 5));
    EXPECT_TRUE(panesShow(capacity + 5));

    // A pane's own move stays as long as the rows do not move on.
    m_Document->SetSelectedPacket(capacity + 4, 0);
    ASSERT_TRUE(panesShow(capacity + 4));
    Grid().RefreshRows(true);
    EXPECT_TRUE(panesShow(capacity + 4));
}

TEST_F(PacketListTest, AnEmptiedIndexLeavesNoRows)
{
    Add(10);
    m_View->RefreshList();
    Grid().ResetRows();
    EXPECT_EQ(Grid().GetNumberRows(), 0);
    EXPECT_EQ(m_Document->GetPacketIndex().GetCount(), 0u);
}

TEST_F(PacketListTest, HideAndUnhideActOnTheGrid)
{
    Add(10);
    m_View->RefreshList();
    Grid().SelectRow(2);
    Grid().SelectRow(5, true);
    bool enabled = false;
    bool checked = false;
    ASSERT_TRUE(m_View->GetCommandState(ID_UNHIDE_ALL, &enabled, &checked));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(m_View->RunCommand(ID_HIDE_SELECTED));
    ASSERT_EQ(Grid().GetNumberRows(), 8);
    EXPECT_EQ(Grid().GetCellValue(2, 0), "4");
    EXPECT_EQ(Grid().GetCellValue(4, 0), "7");
    ASSERT_TRUE(m_View->GetCommandState(ID_UNHIDE_ALL, &enabled, &checked));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(m_View->RunCommand(ID_UNHIDE_ALL));
    EXPECT_EQ(Grid().GetNumberRows(), 10);
    EXPECT_EQ(Grid().GetCellValue(5, 0), "6");
}

TEST_F(PacketListTest, GoToAndHighlightMoveTheCurrentRow)
{
    Add(40);
    m_View->RefreshList();
    EXPECT_TRUE(m_View->GoToPacket(17));
    EXPECT_EQ(Grid().GetGridCursorRow(), 16);
    const wxArrayInt selected = Grid().SelectedRows();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], 16);
    EXPECT_FALSE(m_View->GoToPacket(41));
    EXPECT_EQ(Grid().GetGridCursorRow(), 16);

    EXPECT_TRUE(m_View->RunCommand(ID_TOGGLE_HIGHLIGHT));
    EXPECT_TRUE(Grid().Rows().GetRow(16)->Highlighted);
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_FIRST));
    EXPECT_EQ(Grid().GetGridCursorRow(), 0);
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_NEXT_HIGHLIGHTED));
    EXPECT_EQ(Grid().GetGridCursorRow(), 16);
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_LAST));
    EXPECT_EQ(Grid().GetGridCursorRow(), 39);
    EXPECT_FALSE(m_View->RunCommand(ID_CAPTURE_START));  // not one of the list's
}

TEST_F(PacketListTest, FindGoesToTheNextRowHoldingTheText)
{
    Add(12);
    m_View->RefreshList();
    Grid().SetGridCursor(8, 0);
    EXPECT_TRUE(Grid().FindNext("(1030->", true, true));  // wraps past the end to row 6
    EXPECT_EQ(Grid().GetGridCursorRow(), 6);
    EXPECT_TRUE(Grid().FindNext("udp", false, false));  // any case: the row above
    EXPECT_EQ(Grid().GetGridCursorRow(), 5);
    EXPECT_TRUE(Grid().FindNext("1025->", false, true));
    EXPECT_EQ(Grid().GetGridCursorRow(), 1);
    EXPECT_FALSE(Grid().FindNext("udp", true, true));  // case matters; nothing changes
    EXPECT_EQ(Grid().GetGridCursorRow(), 1);
}

TEST_F(PacketListTest, SavesTheListAsXml)
{
    Add(3);
    m_View->RefreshList();
    const std::string path = Root() + "/list.xml";
    ASSERT_TRUE(Grid().SaveAsXml(path, "Packets"));
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\r\n<Packets>\r\n<Row>\r\n<Sequence>1</Sequence>\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("<AbsoluteTime>"), std::string::npos);
    EXPECT_NE(text.find("<IPID>4660</IPID>"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Prints the list to a PostScript file (pages firstChosen to lastChosen, 0: all); its page count.
int PrintedPages(CPacketView& view, const std::string& path, int firstChosen = 0, int lastChosen = 0)
{
    std::unique_ptr<wxPrintout> printout(view.CreatePrintout("Packets"));
    wxPrintData data;
    data.SetFilename(path);
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetOrientation(wxLANDSCAPE);
    data.SetPaperId(wxPAPER_LETTER);
    wxPrintDialogData dialogData(data);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout->GetPageInfo(&minPage, &maxPage, &from, &to);
    dialogData.SetMinPage(minPage);
    dialogData.SetMaxPage(maxPage);
    dialogData.SetFromPage(firstChosen > 0 ? firstChosen : from);
    dialogData.SetToPage(lastChosen > 0 ? lastChosen : to);
    // Without font metrics files the PostScript context logs every text it measures.
    wxLogNull quiet;
    wxPostScriptPrinter printer(&dialogData);
    if (!printer.Print(nullptr, printout.get(), false))
        return -1;
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int pages = 0;
    for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1))
        ++pages;
    return pages;
}

TEST_F(PacketListTest, PrintsTwentyRowsAPage)
{
    const std::string path = Root() + "/list.ps";
    EXPECT_EQ(PrintedPages(*m_View, path), 1);  // an empty list prints one page
    Add(20);
    m_View->RefreshList();
    EXPECT_EQ(PrintedPages(*m_View, path), 1);
    Add(21);
    m_View->RefreshList();
    EXPECT_EQ(PrintedPages(*m_View, path), 3);
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Page 3 of 3"), std::string::npos);
    EXPECT_NE(text.find("Sequence"), std::string::npos);
}

TEST_F(PacketListTest, APrintedRangeNamesItsPages)
{
    Add(41);  // three pages of twenty rows
    m_View->RefreshList();
    const std::string path = Root() + "/range.ps";
    EXPECT_EQ(PrintedPages(*m_View, path, 2, 3), 2);
    const std::string text = ReadText(path);
    // PostScript strings escape their parentheses.
    EXPECT_NE(text.find("Page 2 \\(2 - 3\\)"), std::string::npos);
    EXPECT_NE(text.find("Page 3 \\(2 - 3\\)"), std::string::npos);
    EXPECT_EQ(text.find("of 3"), std::string::npos);
}

TEST_F(PacketListTest, CopyPutsTheHeadingsAndTheSelectedRowsOnTheClipboard)
{
    Add(8);
    m_View->RefreshList();
    Grid().SelectRow(2);
    Grid().SelectRow(5, true);
    ASSERT_TRUE(m_View->RunCommand(ID_EDIT_COPY));
    // The copy runs on the list's worker; its text reaches the clipboard when the run ends.
    ASSERT_TRUE(PumpUntil([this] { return !m_View->Operations().IsBusy(); }));
    PumpEvents();
    wxString text;
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        text = data.GetText();
    }
    const std::string copied = text.utf8_string();
    EXPECT_EQ(copied.rfind("Sequence\tSource\tDestination\tSummary\tSize\t", 0), 0u) << copied;
    // The heading line and two rows, in the cells' own texts.
    size_t lines = 0;
    for (size_t at = copied.find("\r\n"); at != std::string::npos; at = copied.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 3u);
    EXPECT_NE(copied.find("\r\n3\t"), std::string::npos);
    EXPECT_NE(copied.find("\r\n6\t"), std::string::npos);
    EXPECT_NE(copied.find(Grid().GetCellValue(5, 3).utf8_string()), std::string::npos);
    // The selection goes; the first copied row is current.
    EXPECT_TRUE(Grid().SelectedRows().empty());
    EXPECT_EQ(Grid().GetGridCursorRow(), 2);
}

TEST_F(PacketListTest, CopyWithoutASelectedRowLeavesTheClipboard)
{
    Add(3);
    m_View->RefreshList();
    {
        wxClipboardLocker locker;
        wxTheClipboard->SetData(new wxTextDataObject("before"));
    }
    EXPECT_TRUE(m_View->RunCommand(ID_EDIT_COPY));
    wxClipboardLocker locker;
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText(), "before");
}

// Whether the view shows a command enabled, as the main menu and the context menu show it.
bool Enabled(CPacketView& view, UINT command)
{
    bool enabled = false;
    bool checked = false;
    return view.GetCommandState(command, &enabled, &checked) && enabled;
}

TEST_F(PacketListTest, TheContextMenuHasTheMainMenusStates)
{
    Add(6);
    m_View->RefreshList();
    Grid().SetGridCursor(1, 0);
    CContextMenu menu = m_View->RebuildContextMenu();
    ASSERT_GT(menu.GetItemCount(), 0);
    EXPECT_FALSE(menu.Find(ID_EDIT_COPY)->Enabled);  // copies selected rows only
    EXPECT_TRUE(menu.Find(ID_GO_TO_PACKET)->Enabled);
    EXPECT_TRUE(menu.Find(ID_TOGGLE_HIGHLIGHT)->Enabled);  // inside a submenu
    EXPECT_FALSE(menu.Find(ID_HIDE_SELECTED)->Enabled);    // nothing selected
    EXPECT_FALSE(menu.Find(ID_UNHIDE_ALL)->Enabled);       // nothing hidden
    EXPECT_FALSE(menu.Find(ID_SAVE_SELECTED)->Enabled);
    // The current row's frame can be shown alone and its relatives selected.
    EXPECT_TRUE(menu.Find(ID_SHOW_PACKET_IN_NEW_WINDOW)->Enabled);
    EXPECT_TRUE(menu.Find(ID_SELECT_BY_CONVERSATION)->Enabled);
    EXPECT_EQ(menu.Find(ID_SELECT_BY_CONVERSATION)->Enabled, Enabled(*m_View, ID_SELECT_BY_CONVERSATION));
    // The current row's addresses name the address items.
    EXPECT_EQ(menu.Find(ID_ADD_NETWORK_NAME)->Text, "Add Network Name... " + Grid().GetCellValue(1, 1).utf8_string());
    EXPECT_NE(menu.Find(ID_ADDRESS_LOOKUP), nullptr);

    Grid().SelectRow(3);
    ASSERT_TRUE(m_View->RunCommand(ID_HIDE_SELECTED));
    Grid().SelectRow(0);
    menu = m_View->RebuildContextMenu();
    EXPECT_TRUE(menu.Find(ID_HIDE_SELECTED)->Enabled);
    EXPECT_TRUE(menu.Find(ID_UNHIDE_ALL)->Enabled);
    EXPECT_TRUE(menu.Find(ID_SAVE_SELECTED)->Enabled);
    EXPECT_EQ(menu.Find(ID_UNHIDE_ALL)->Enabled, Enabled(*m_View, ID_UNHIDE_ALL));

    // The popup carries the same states.
    std::unique_ptr<wxMenu> popup(CreatePopupMenu(menu));
    EXPECT_TRUE(popup->IsEnabled(ToWxId(ID_EDIT_COPY)));
    EXPECT_EQ(popup->IsEnabled(ToWxId(ID_FOLLOW_STREAM)), Enabled(*m_View, ID_FOLLOW_STREAM));
    EXPECT_TRUE(popup->IsEnabled(ToWxId(ID_HIDE_SELECTED)));
}

TEST_F(PacketListTest, AnEmptyListGreysTheRowCommands)
{
    CContextMenu menu = m_View->RebuildContextMenu();
    EXPECT_FALSE(menu.Find(ID_EDIT_COPY)->Enabled);
    EXPECT_FALSE(menu.Find(ID_SAVE_VIEW_AS_HTML)->Enabled);
    EXPECT_TRUE(menu.Find(ID_MAXIMIZE_PANE)->Enabled);
    EXPECT_EQ(menu.Find(ID_ADD_NETWORK_NAME), nullptr);
}

TEST_F(PacketListTest, InvertSelectionAndTheSelectedRowMoves)
{
    Add(10);
    m_View->RefreshList();
    Grid().SelectRow(0);
    Grid().SelectRow(1, true);
    Grid().SelectRow(9, true);
    ASSERT_TRUE(m_View->RunCommand(ID_INVERT_SELECTION));
    const wxArrayInt inverted = Grid().SelectedRows();
    ASSERT_EQ(inverted.size(), 7u);
    EXPECT_EQ(inverted.front(), 2);
    EXPECT_EQ(inverted.back(), 8);
    EXPECT_EQ(Grid().GetGridCursorRow(), 2);

    Grid().ClearSelection();
    Grid().SelectRow(3);
    Grid().SelectRow(6, true);
    Grid().GotoRowQuietly(4);
    ASSERT_TRUE(m_View->RunCommand(ID_MOVE_NEXT_SELECTED));
    EXPECT_EQ(Grid().GetGridCursorRow(), 6);
    ASSERT_TRUE(m_View->RunCommand(ID_MOVE_NEXT_SELECTED));  // wraps to the top
    EXPECT_EQ(Grid().GetGridCursorRow(), 3);
    ASSERT_TRUE(m_View->RunCommand(ID_MOVE_PREVIOUS_SELECTED));  // wraps to the bottom
    EXPECT_EQ(Grid().GetGridCursorRow(), 6);
    ASSERT_TRUE(m_View->RunCommand(ID_MOVE_FIRST_SELECTED));
    EXPECT_EQ(Grid().GetGridCursorRow(), 3);
    ASSERT_TRUE(m_View->RunCommand(ID_MOVE_LAST_SELECTED));
    EXPECT_EQ(Grid().GetGridCursorRow(), 6);
    EXPECT_EQ(Grid().SelectedRows().size(), 2u);  // the moves leave the selection alone

    ASSERT_TRUE(m_View->RunCommand(ID_CLEAR_ALL_SELECTIONS));
    EXPECT_TRUE(Grid().SelectedRows().empty());
    EXPECT_EQ(Grid().GetGridCursorRow(), 0);
    ASSERT_TRUE(m_View->RunCommand(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(Grid().SelectedRows().size(), 10u);
}

TEST_F(PacketListTest, ExportsTheListAsTabDelimitedTextAndHtml)
{
    Add(3);
    m_View->RefreshList();
    const std::string tab = Root() + "/list.txt";
    ASSERT_TRUE(Grid().SaveAsTab(tab));
    const std::string text = ReadText(tab);
    EXPECT_EQ(text.rfind("Sequence\tSource\tDestination\tSummary\t", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n3\t"), std::string::npos);
    const std::string html = Root() + "/list.htm";
    ASSERT_TRUE(Grid().SaveAsHtml(html, "a<b>.zcf", "Packets", 199));
    const std::string page = ReadText(html);
    EXPECT_NE(page.find("<TITLE>a&lt;b&gt;.zcf - Packets</TITLE>"), std::string::npos) << page;
    EXPECT_NE(page.find(">" + EscapeHtml(Grid().GetCellValue(1, 3).utf8_string()) + "</TD>"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(html).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PacketListTest, SaveSelectedWritesTheSelectedFramesInTheOwnFormat)
{
    Add(12);
    m_View->RefreshList();
    Grid().SelectRow(4);
    Grid().SelectRow(9, true);
    const std::string path = Root() + "/selected.zcf";
    std::string message;
    ASSERT_TRUE(m_View->ListCommands().SaveSelected(path, &message)) << message;

    // The header and two records of 46 frame bytes at least (the file's loading has its own tests).
    EXPECT_GE(std::filesystem::file_size(path), CAPTURE_HEADER_SIZE + 2 * (PACKET_RECORD_OVERHEAD + 46));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
