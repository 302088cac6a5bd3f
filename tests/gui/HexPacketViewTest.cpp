// The hex pane of a capture window and of a packet viewer: the selected frame's bytes, the range of
// the decoded line the decoder posts, a byte click reported to the decoded pane, the circular store's
// dropped frames, the viewer's own copy of its frame, and the hex edit control's typing and fonts.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/splitter.h>

#include "DecodedPacketView.h"
#include "FieldItemData.h"
#include "GuiTestSupport.h"
#include "HexDumpGrid.h"
#include "HexEditBase.h"
#include "CommandIds.h"
#include "HexPacketView.h"
#include "PacketCopy.h"
#include "PacketDissectorView.h"
#include "PacketListGrid.h"
#include "PacketViewerDialog.h"
#include "RunningProgram.h"
#include "WindowHandle.h"
#include "WindowMessages.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"
#include "support/TemporaryConfigHome.h"

namespace {

// What a decoded pane would have been told.
class RecordingHandle : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override { Posts.push_back({message, wParam, lParam}); }
    struct Post {
        UINT Message;
        WPARAM WParam;
        LPARAM LParam;
    };
    std::vector<Post> Posts;
};

template <class T>
T* FindWindow(wxWindow* root)
{
    if (auto* found = dynamic_cast<T*>(root))
        return found;
    for (wxWindow* child : root->GetChildren())
        if (T* found = FindWindow<T>(child))
            return found;
    return nullptr;
}

std::vector<BYTE> StoredBytes(CZELNADoc* document, ULONGLONG number)
{
    CPacketCopy copy;
    if (!copy.CopyFrom(document->GetPacketStore(), number))
        return {};
    UINT length = 0;
    const BYTE* bytes = copy.GetShownBytes(false, &length);
    return std::vector<BYTE>(bytes, bytes + length);
}

// The first line after `from` (in tree order) bound to at least one byte.
HTREEITEM FindBoundLine(const COXTreeCtrl& tree, HTREEITEM from = 0)
{
    for (HTREEITEM item = from == 0 ? tree.GetRootItem() : tree.GetNextItem(from); item != 0; item = tree.GetNextItem(item))
        if (FieldItemLength(tree.GetItemData(item)) > 0)
            return item;
    return 0;
}

// ---- A capture window on a file ----------------------------------------------------------------

class HexPacketViewFileTest : public test_support::RunningProgramTest {
protected:
    void SetUp() override
    {
        RunningProgramTest::SetUp();
        CancelAdapterDialogs();
        ASSERT_TRUE(theApp().InitInstance());
        theApp().OpenDocumentFile(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
        ASSERT_TRUE(PumpUntil([] {
            const auto documents = theApp().CaptureDocuments();
            return documents.size() == 1 && documents[0]->IsFileDocument() &&
                   documents[0]->GetPacketIndex().GetCount() > 3;
        }));
        m_Document = theApp().CaptureDocuments()[0];
        m_List = FindWindow<CPacketListGrid>(theApp().MainFrame());
        ASSERT_NE(m_List, nullptr);
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Hex", wxDefaultPosition, wxSize(700, 400));
        m_View = new CHexPacketView(m_Frame, m_Document);
        m_Frame->Show();
        m_Document->SetDecodedView(&m_Decoded);
        m_Dissector.SetOutputs(m_View->NotifyHandle(), FALSE);
        PumpEvents();
    }
    void TearDown() override
    {
        if (m_Document != nullptr)
            m_Document->SetDecodedView(nullptr);
        if (m_Frame != nullptr)
            m_Frame->Destroy();
        PumpEvents();
        CloseProgram();
        RunningProgramTest::TearDown();
    }
    std::vector<BYTE> Shown() const { return m_View->Grid()->Rows().GetBytes(); }
    // What the decoded pane does on a selection: decode the frame, the decoders posting each line.
    void Decode(ULONGLONG number)
    {
        ASSERT_TRUE(m_Packet.CopyFrom(m_Document->GetPacketStore(), number));
        m_Dissector.DecodePacket(&m_Packet.Packet());
    }

    CZELNADoc* m_Document = nullptr;
    CPacketListGrid* m_List = nullptr;
    wxFrame* m_Frame = nullptr;
    CHexPacketView* m_View = nullptr;
    RecordingHandle m_Decoded;
    CPacketDissectorView m_Dissector;
    CPacketCopy m_Packet;
};

TEST_F(HexPacketViewFileTest, ALoadedFileShowsItsFirstFrame)
{
    ASSERT_TRUE(PumpUntil([this] { return !Shown().empty(); }));
    EXPECT_EQ(Shown(), StoredBytes(m_Document, 1));
    EXPECT_EQ(m_View->Grid()->GetNumberRows(), static_cast<int>((Shown().size() + 15) / 16));
}

TEST_F(HexPacketViewFileTest, SelectingFramesLoadsTheirBytes)
{
    m_List->SetFocus();
    m_List->SetGridCursor(0, 0);
    for (ULONGLONG number = 2; number <= 4; ++number) {
        m_List->MoveCursorDown(false);
        ASSERT_TRUE(PumpUntil([&] { return m_View->GetPacketNumber() == number; })) << number;
        EXPECT_EQ(Shown(), StoredBytes(m_Document, number)) << number;
    }
}

// The pane's moves walk the stored packets and grey out at either end; the pane shows each frame.
TEST_F(HexPacketViewFileTest, MovesSelectTheNeighbouringPacketsAndStopAtTheEnds)
{
    const ULONGLONG last = m_Document->GetPacketIndex().GetCount();
    m_Document->SetSelectedPacket(1, 0);
    ASSERT_TRUE(PumpUntil([this] { return m_View->GetPacketNumber() == 1; }));
    bool enabled = true;
    bool checked = false;
    ASSERT_TRUE(m_View->GetCommandState(ID_MOVE_PREVIOUS, &enabled, &checked));
    EXPECT_FALSE(enabled);
    ASSERT_TRUE(m_View->GetCommandState(ID_MOVE_FIRST, &enabled, &checked));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_NEXT));
    ASSERT_TRUE(PumpUntil([this] { return m_View->GetPacketNumber() == 2; }));
    EXPECT_EQ(Shown(), StoredBytes(m_Document, 2));
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_LAST));
    ASSERT_TRUE(PumpUntil([&] { return m_View->GetPacketNumber() == last; }));
    ASSERT_TRUE(m_View->GetCommandState(ID_MOVE_NEXT, &enabled, &checked));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_PREVIOUS));
    ASSERT_TRUE(PumpUntil([&] { return m_View->GetPacketNumber() == last - 1; }));
    EXPECT_TRUE(m_View->RunCommand(ID_MOVE_FIRST));
    ASSERT_TRUE(PumpUntil([this] { return m_View->GetPacketNumber() == 1; }));
    ASSERT_TRUE(m_View->GetCommandState(ID_GO_TO_PACKET, &enabled, &checked));
    EXPECT_TRUE(enabled);
}

TEST_F(HexPacketViewFileTest, TheHighlightFollowsTheSelectedLine)
{
    m_Document->SetSelectedPacket(3, 0);
    ASSERT_TRUE(PumpUntil([this] { return m_View->GetPacketNumber() == 3; }));
    Decode(3);
    PumpEvents();
    EXPECT_GT(m_View->Grid()->FieldRanges().GetCount(), 3u);
    const COXTreeCtrl& tree = m_Dissector.GetTree();
    HTREEITEM line = FindBoundLine(tree);
    int checked = 0;
    for (; line != 0 && checked < 6; line = FindBoundLine(tree, line), ++checked) {
        const FIELD_ITEM_DATA range = tree.GetItemData(line);
        if (FieldItemOffset(range) + FieldItemLength(range) > Shown().size())
            continue;
        m_Dissector.NotifyFieldSelected(range);
        PumpEvents();
        EXPECT_EQ(m_View->Grid()->Rows().GetHighlight(), HexSpanOfRange(range)) << tree.GetItemText(line);
    }
    EXPECT_GT(checked, 2);
    // A line the frame does not hold is not highlighted.
    const HEX_CELL_SPAN before = m_View->Grid()->Rows().GetHighlight();
    m_Dissector.NotifyFieldSelected(MakeFieldItemData(static_cast<DWORD>(Shown().size()), 4));
    PumpEvents();
    EXPECT_EQ(m_View->Grid()->Rows().GetHighlight(), before);
}

TEST_F(HexPacketViewFileTest, ClickingAByteSelectsTheFirstLineHoldingIt)
{
    m_Document->SetSelectedPacket(3, 0);
    ASSERT_TRUE(PumpUntil([this] { return m_View->GetPacketNumber() == 3; }));
    Decode(3);
    PumpEvents();
    // Byte 20 lies in the IPv4 header: the first line posted that holds it.
    const HEX_FIELD_RANGE* expected = m_View->Grid()->FieldRanges().FindCell(1, 4);
    ASSERT_NE(expected, nullptr);
    m_Decoded.Posts.clear();  // the selection itself went to the decoded pane too
    m_View->Grid()->ClickByte(1, 4);
    PumpEvents();
    ASSERT_EQ(m_Decoded.Posts.size(), 1u);
    EXPECT_EQ(m_Decoded.Posts[0].Message, QRX_WM_SELECT_DECODE_ITEM);
    EXPECT_EQ(m_Decoded.Posts[0].WParam, expected->Line);
    EXPECT_EQ(m_View->Grid()->Rows().GetHighlight(), expected->Span);
    // A new decode forgets the old lines.
    m_Document->ClearHexHighlight();
    PumpEvents();
    EXPECT_EQ(m_View->Grid()->FieldRanges().GetCount(), 0u);
    m_View->Grid()->ClickByte(1, 4);
    PumpEvents();
    EXPECT_EQ(m_Decoded.Posts.size(), 1u);
}

TEST_F(HexPacketViewFileTest, TheViewersPanesTalkToEachOtherOnly)
{
    CPacketViewerDialog* viewer = CPacketViewerDialog::Open(m_Document, 3);
    ASSERT_NE(viewer, nullptr);
    auto* decoded = dynamic_cast<CDecodedPacketView*>(viewer->DecodedPane());
    ASSERT_NE(decoded, nullptr);
    CHexDumpGrid* grid = viewer->HexPane()->Grid();
    // The decode told the viewer's hex pane every line.
    ASSERT_TRUE(PumpUntil([grid] { return grid->FieldRanges().GetCount() > 3; })) << grid->FieldRanges().GetCount();
    EXPECT_EQ(grid->Rows().GetBytes(), StoredBytes(m_Document, 3));
    const HEX_FIELD_RANGE* expected = grid->FieldRanges().FindCell(1, 4);
    ASSERT_NE(expected, nullptr);
    m_Decoded.Posts.clear();
    grid->ClickByte(1, 4);
    ASSERT_TRUE(PumpUntil([&] { return decoded->Model().GetCaret() == static_cast<HTREEITEM>(expected->Line); }));
    EXPECT_EQ(grid->Rows().GetHighlight(), expected->Span);
    // Nothing reached the capture window's panes.
    EXPECT_TRUE(m_Decoded.Posts.empty());
    viewer->Close();
    EXPECT_TRUE(PumpUntil([] { return CPacketViewerDialog::GetOpenCount() == 0; }));
}

// ---- A circular capture ----------------------------------------------------------------------------

constexpr DWORD kSlot = MAX_PACKET_RECORD_SIZE + 7;

class HexPacketViewStoreTest : public test_support::TemporaryConfigHome {
protected:
    void SetUp() override
    {
        TemporaryConfigHome::SetUp();
        m_Document = new CZELNADoc;
        CAPTURE_DOCUMENT_CONTEXT context;
        context.Formatter = &theApp().Formatter();
        m_Document->SetContext(context);
        ASSERT_TRUE(m_Document->InitCaptureDocument());
        // Four slots: the fifth frame overwrites the first.
        ASSERT_TRUE(m_Document->GetPacketStore().Recreate((4 * kSlot + 1023) / 1024, TRUE, kSlot));
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Hex", wxDefaultPosition, wxSize(700, 400));
        m_View = new CHexPacketView(m_Frame, m_Document);
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        CPacketViewerDialog::CloseAll();
        m_Frame->Destroy();
        PumpEvents();
        delete m_Document;
        TemporaryConfigHome::TearDown();
    }
    // Frame n: 60 + n bytes, each n; a long frame of 3000 keeps its bytes out of line.
    void Add(ULONGLONG number, DWORD captured = 0)
    {
        if (captured == 0)
            captured = static_cast<DWORD>(60 + number);
        const std::vector<BYTE> frame(captured, static_cast<BYTE>(number));
        std::vector<BYTE> record(StoredRecordSize(captured));
        PACKET_RECORD header{};
        header.SequenceNumber = number;
        header.CapturedLength = captured;
        header.WireLength = captured;
        if (captured > MAX_INLINE_FRAME_LENGTH)
            header.FrameCopy = CFrameCopyRef::Create(frame.data(), captured).Detach();
        std::memcpy(record.data(), &header, sizeof(header));
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), record.size() - PACKET_RECORD_OVERHEAD);
        ASSERT_GT(m_Document->GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
    }
    std::vector<BYTE> Shown() const { return m_View->Grid()->Rows().GetBytes(); }

    CZELNADoc* m_Document = nullptr;
    wxFrame* m_Frame = nullptr;
    CHexPacketView* m_View = nullptr;
};

TEST_F(HexPacketViewStoreTest, ADroppedFrameLeavesThePreviousBytes)
{
    for (ULONGLONG n = 1; n <= 6; ++n)
        Add(n);
    m_Document->SetSelectedPacket(6, 0);
    ASSERT_TRUE(PumpUntil([this] { return Shown().size() == 66; }));
    EXPECT_EQ(Shown().front(), 6);
    m_Document->SetSelectedPacket(2, 0);
    PumpEvents();
    EXPECT_EQ(Shown().size(), 66u);
    EXPECT_EQ(m_View->GetPacketNumber(), 2u);
}

TEST_F(HexPacketViewStoreTest, TheViewerKeepsItsFrameWhenTheStoreOverwritesIt)
{
    Add(1, 3000);
    Add(2);
    CPacketViewerDialog* first = CPacketViewerDialog::Open(m_Document, 1);
    CPacketViewerDialog* second = CPacketViewerDialog::Open(m_Document, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CPacketViewerDialog::GetOpenCount(), 2u);
    EXPECT_EQ(first->GetTitle().Left(9), "Packet #1");
    for (ULONGLONG n = 3; n <= 9; ++n)
        Add(n);
    PumpEvents();
    const std::vector<BYTE>& bytes = first->HexPane()->Grid()->Rows().GetBytes();
    ASSERT_EQ(bytes.size(), 3000u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), BYTE{1}), 3000);
    EXPECT_EQ(first->HexPane()->Grid()->Rows().CellText(187, 7), "01");
    EXPECT_EQ(CPacketViewerDialog::Open(m_Document, 2), nullptr);
    CPacketViewerDialog::CloseAll();
    EXPECT_TRUE(PumpUntil([] { return CPacketViewerDialog::GetOpenCount() == 0; }));
}

TEST_F(HexPacketViewStoreTest, AViewersByteClickGoesToItsOwnDecodedPane)
{
    Add(1);
    RecordingHandle decoded[2];
    int made = 0;
    CPacketViewerDialog::SetDecodedPaneFactory([&](wxWindow* parent, const VIEWER_PANE_CONTEXT& context) {
        EXPECT_NE(context.Packet, nullptr);
        EXPECT_NE(context.HexPane, nullptr);
        return VIEWER_DECODED_PANE{new wxPanel(parent), &decoded[made++]};
    });
    CPacketViewerDialog* viewers[2] = {CPacketViewerDialog::Open(m_Document, 1), CPacketViewerDialog::Open(m_Document, 1)};
    CPacketViewerDialog::SetDecodedPaneFactory(nullptr);
    ASSERT_NE(viewers[0], nullptr);
    ASSERT_NE(viewers[1], nullptr);
    for (CPacketViewerDialog* viewer : viewers) {
        IWindowHandle* hex = viewer->HexPane()->NotifyHandle();
        hex->PostMessage(QRX_WM_DECODE_RESET, 0, 0);
        hex->PostMessage(QRX_WM_DECODE_FIELD, 77, static_cast<LPARAM>(MakeFieldItemData(0, 14)));
    }
    PumpEvents();
    viewers[1]->HexPane()->Grid()->ClickByte(0, 3);
    PumpEvents();
    EXPECT_TRUE(decoded[0].Posts.empty());
    ASSERT_EQ(decoded[1].Posts.size(), 1u);
    EXPECT_EQ(decoded[1].Posts[0].Message, QRX_WM_SELECT_DECODE_ITEM);
    EXPECT_EQ(decoded[1].Posts[0].WParam, 77u);
    EXPECT_TRUE(viewers[0]->HexPane()->Grid()->Rows().GetHighlight().IsEmpty());
    // The decoded pane's selection comes back as a range within the bytes shown.
    viewers[0]->HexPane()->NotifyHandle()->PostMessage(QRX_WM_DECODE_SELECT, 0, static_cast<LPARAM>(MakeFieldItemData(6, 6)));
    viewers[0]->HexPane()->NotifyHandle()->PostMessage(QRX_WM_DECODE_SELECT, 0, static_cast<LPARAM>(MakeFieldItemData(60, 2)));
    PumpEvents();
    EXPECT_EQ(viewers[0]->HexPane()->Grid()->Rows().GetHighlight(), (HEX_CELL_SPAN{0, 6, 0, 11}));
}

TEST_F(HexPacketViewStoreTest, ClosingTheMainWindowClosesEveryViewer)
{
    Add(1);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(CPacketViewerDialog::Open(m_Document, 1), nullptr);
    EXPECT_EQ(CPacketViewerDialog::GetOpenCount(), 3u);
    CPacketViewerDialog::CloseAll();
    EXPECT_TRUE(PumpUntil([] { return CPacketViewerDialog::GetOpenCount() == 0; }));
}

// ---- The hex edit control ----------------------------------------------------------------------

class HexEditControlTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Hex edit", wxDefaultPosition, wxSize(600, 300));
        m_Edit = new CHexEditBase(m_Frame, 1001, {ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL});
        m_Edit->SetShowAddress(true);
        m_Edit->SetShowAscii(true);
        m_Frame->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { ++m_Changes; });
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }
    void Type(wxChar character)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = character;
        event.m_uniChar = character;
        event.SetEventObject(m_Edit);
        m_Edit->ProcessWindowEvent(event);
    }

    wxFrame* m_Frame = nullptr;
    CHexEditBase* m_Edit = nullptr;
    int m_Changes = 0;
};

TEST_F(HexEditControlTest, TypedDigitsChangeTheBytesAndTellTheParent)
{
    const BYTE bytes[4] = {0, 0, 0, 0};
    m_Edit->SetData(bytes, sizeof(bytes));
    Type('a');
    Type('b');
    Type('x');
    BYTE out[4] = {};
    EXPECT_EQ(m_Edit->GetData(out, sizeof(out)), 4u);
    EXPECT_EQ(out[0], 0xAB);
    EXPECT_EQ(m_Changes, 2);
    m_Edit->SetReadOnly(true);
    Type('1');
    EXPECT_EQ(m_Changes, 2);
}

TEST_F(HexEditControlTest, OnlyAFixedPitchFontIsTaken)
{
    const wxFont fixed(wxFontInfo(12).Family(wxFONTFAMILY_TELETYPE));
    const wxFont variable(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).FaceName("DejaVu Sans"));
    ASSERT_TRUE(fixed.IsFixedWidth());
    EXPECT_TRUE(m_Edit->SetFont(fixed));
    if (!variable.IsFixedWidth()) {
        EXPECT_FALSE(m_Edit->SetFont(variable));
        EXPECT_TRUE(m_Edit->GetFont().IsFixedWidth());
    }
}

TEST_F(HexEditControlTest, ANarrowControlStillShowsOneByteARow)
{
    const BYTE bytes[8] = {};
    m_Edit->SetBytesPerRow(16, true);
    m_Edit->SetData(bytes, sizeof(bytes));
    m_Edit->SetSize(20, 200);
    PumpEvents();
    EXPECT_EQ(m_Edit->Model().Layout().BytesPerRow, 1u);
}

}  // namespace
