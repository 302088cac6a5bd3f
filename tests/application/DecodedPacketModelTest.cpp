// The decoded pane over a capture document, without a window: which record a packet number reads,
// the messages the hex pane receives and their order (RESET, one FIELD per bound line, then SELECT),
// the top line and the caret kept across frames, copy, select all, the hex pane's line requests and
// the packet moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureHeader.h"
#include "CommandIds.h"
#include "DecodedPacketModel.h"
#include "FieldItemData.h"
#include "LocaleFormatter.h"
#include "WindowMessages.h"
#include "decoding/TransportTestSupport.h"
#include "document/DocumentTestSupport.h"
#include "packet/PacketFrames.h"

namespace {

using document_test::POSTED_MESSAGE;
using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

constexpr ULONGLONG kTime = 0x01D0000000000000ULL;

Bytes UdpFrame(unsigned sourcePort)
{
    FrameBuilder b;
    // A payload of 60 bytes: four hex dump lines under the UDP lines.
    b.Ethernet(0x0800).IPv4(17, 8 + 60).Udp(sourcePort, 40000, 60).Fill(60, 0x41);
    return b.Get();
}

class DecodedPacketModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Document.InitCaptureDocument());
        ASSERT_TRUE(m_Document.AllocatePacketIndex(QUEUE_ARRAY_GROWABLE));
        m_Document.SetTimeReference(kTime);
        m_Document.SetHexView(&m_Hex);
    }

    // A store of `sizeKB` (circular with slots of 512 bytes when asked) with a header record.
    void MakeStore(DWORD sizeKB, bool circular)
    {
        ASSERT_TRUE(m_Document.GetPacketStore().Recreate(sizeKB, circular, circular ? 512 : 0));
        CAPTURE_HEADER header{};
        ASSERT_GT(m_Document.GetPacketStore().Add(&header, sizeof header, PACKET_STORE_HEADER), 0);
    }

    void Add(unsigned count)
    {
        for (unsigned i = 0; i < count; ++i) {
            RecordBuffer buffer(UdpFrame(1024 + m_Added));
            buffer.Record()->SequenceNumber = ++m_Added;
            buffer.Record()->Timestamp = kTime + m_Added * 10000;
            Bytes record(buffer.Record()->CapturedLength + PACKET_RECORD_OVERHEAD, 0);
            std::memcpy(record.data(), buffer.Record(), static_cast<size_t>(buffer.Length()));
            ASSERT_GT(m_Document.GetPacketStore().Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
        }
        CAPTURE_HEADER header{};
        ASSERT_GT(m_Document.GetPacketStore().Get(PACKET_STORE_HEADER, &header, sizeof header), 0);
        header.FramesStored = m_Added;
        ASSERT_GT(m_Document.GetPacketStore().Replace(PACKET_STORE_HEADER, &header, sizeof header), 0);
    }

    // The first shown line bound to bytes at or after row `from`.
    HTREEITEM BoundLine(size_t from = 0) const
    {
        const auto& rows = m_Model.ShownRows();
        for (size_t row = from; row < rows.size(); ++row)
            if (m_Model.GetTree().HasItemData(rows[row]))
                return rows[row];
        return 0;
    }

    transport_test::InstalledServices m_Services;
    CCaptureEngine m_Engine;
    CLocaleFormatter m_Formatter{"C"};
    document_test::MessageLog m_Main;
    document_test::MessageLog m_Hex;
    CCaptureDocument m_Document{CAPTURE_DOCUMENT_CONTEXT{&m_Engine, nullptr, &m_Formatter, &m_Main}};
    CDecodedPacketModel m_Model{&m_Document};
    unsigned m_Added = 0;
};

TEST_F(DecodedPacketModelTest, TheHexPaneHearsResetThenEveryBoundLineThenTheSelectedLine)
{
    MakeStore(64, false);
    Add(3);
    ASSERT_EQ(m_Model.OnPacketSelected(2), PacketDecodeResult::Decoded);
    EXPECT_EQ(m_Model.GetPacketNumber(), 2u);
    const COXTreeCtrl& tree = m_Model.GetTree();
    size_t bound = 0;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
        bound += tree.HasItemData(item) ? 1 : 0;
    ASSERT_GT(bound, 10u);

    const HTREEITEM line = BoundLine(3);
    ASSERT_NE(line, 0u);
    m_Model.SelectOnly(line);
    const std::vector<POSTED_MESSAGE> messages = m_Hex.Messages();
    ASSERT_EQ(messages.size(), bound + 2);
    EXPECT_EQ(messages.front(), (POSTED_MESSAGE{QRX_WM_DECODE_RESET, 0, 0}));
    for (size_t i = 1; i + 1 < messages.size(); ++i) {
        ASSERT_EQ(messages[i].Message, QRX_WM_DECODE_FIELD) << i;
        const auto item = static_cast<HTREEITEM>(messages[i].WParam);
        EXPECT_EQ(static_cast<FIELD_ITEM_DATA>(messages[i].LParam), tree.GetItemData(item)) << i;
    }
    EXPECT_EQ(messages.back(),
              (POSTED_MESSAGE{QRX_WM_DECODE_SELECT, 0, static_cast<LPARAM>(tree.GetItemData(line))}));
}

TEST_F(DecodedPacketModelTest, AFrameTheStoreNoLongerHoldsChangesNothing)
{
    MakeStore(64, false);
    Add(3);
    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    const std::string shown = RenderTreeText(m_Model.GetTree());
    EXPECT_EQ(m_Model.OnPacketSelected(0), PacketDecodeResult::NotStored);
    EXPECT_EQ(m_Model.OnPacketSelected(4), PacketDecodeResult::NotStored);
    EXPECT_EQ(RenderTreeText(m_Model.GetTree()), shown);
    EXPECT_EQ(m_Model.GetPacketNumber(), 1u);
}

// A file being loaded: its header counts every frame of the file while the store holds the first few.
TEST_F(DecodedPacketModelTest, AFileStillLoadingShowsTheFramesItHoldsAlready)
{
    MakeStore(64, false);
    Add(3);
    CAPTURE_HEADER header{};
    ASSERT_GT(m_Document.GetPacketStore().Get(PACKET_STORE_HEADER, &header, sizeof header), 0);
    header.FramesStored = 1000000;
    ASSERT_GT(m_Document.GetPacketStore().Replace(PACKET_STORE_HEADER, &header, sizeof header), 0);
    m_Document.SetLoadState(DOCUMENT_LOADING);

    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    EXPECT_EQ(m_Model.GetShownIndex(), 0u);
    ASSERT_EQ(m_Model.OnPacketSelected(3), PacketDecodeResult::Decoded);
    EXPECT_EQ(m_Model.GetShownIndex(), 2u);
    EXPECT_EQ(m_Model.OnPacketSelected(4), PacketDecodeResult::NotStored);
}

TEST_F(DecodedPacketModelTest, AStoreWithoutAHeaderRecordIsIgnored)
{
    ASSERT_TRUE(m_Document.GetPacketStore().Recreate(64, FALSE, 0));
    EXPECT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::NoHeader);
    EXPECT_TRUE(m_Hex.Messages().empty());
}

TEST_F(DecodedPacketModelTest, AWrappedCircularStoreReadsTheFrameOfTheNumber)
{
    MakeStore(4, true);  // 8 slots
    Add(12);
    ASSERT_EQ(m_Document.GetPacketStore().GetCapacity(), 8u);
    ASSERT_EQ(m_Model.OnPacketSelected(12), PacketDecodeResult::Decoded);
    EXPECT_EQ(m_Model.GetPacketNumber(), 12u);
    EXPECT_EQ(m_Model.GetShownIndex(), 7u);
    ASSERT_EQ(m_Model.OnPacketSelected(5), PacketDecodeResult::Decoded);
    EXPECT_EQ(m_Model.GetPacketNumber(), 5u);
    EXPECT_EQ(m_Model.GetShownIndex(), 0u);
    EXPECT_EQ(m_Model.OnPacketSelected(4), PacketDecodeResult::NotStored);
}

TEST_F(DecodedPacketModelTest, TheFirstStoredPacketHasNoDeltaTime)
{
    MakeStore(64, false);
    Add(2);
    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    EXPECT_NE(RenderTreeText(m_Model.GetTree()).find("Delta time |  | 0.000000"), std::string::npos)
        << RenderTreeText(m_Model.GetTree());
    ASSERT_EQ(m_Model.OnPacketSelected(2), PacketDecodeResult::Decoded);
    EXPECT_NE(RenderTreeText(m_Model.GetTree()).find("Delta time |  | 0.001000"), std::string::npos)
        << RenderTreeText(m_Model.GetTree());
}

TEST_F(DecodedPacketModelTest, TheTopLineAndTheCaretKeepTheirPlaceAcrossFrames)
{
    MakeStore(64, false);
    Add(2);
    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    ASSERT_GT(m_Model.ShownRows().size(), 20u);
    m_Model.SetFirstVisibleItem(m_Model.ShownRows()[10]);
    m_Model.SelectOnly(m_Model.ShownRows()[14]);
    ASSERT_EQ(m_Model.OnPacketSelected(2), PacketDecodeResult::Decoded);
    EXPECT_EQ(m_Model.RowOf(m_Model.GetFirstVisibleItem()), 10);
    EXPECT_EQ(m_Model.RowOf(m_Model.GetCaret()), 14);
    EXPECT_TRUE(m_Model.IsItemSelected(m_Model.GetCaret()));
}

TEST_F(DecodedPacketModelTest, CopyTakesTheSelectedLinesThatAreShown)
{
    MakeStore(64, false);
    Add(1);
    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    const auto& rows = m_Model.ShownRows();
    m_Model.SelectOnly(rows[1]);
    m_Model.ToggleSelection(rows[2]);
    m_Model.ToggleSelection(rows[3]);
    const std::string three = m_Model.CopySelectedText();
    EXPECT_EQ(std::count(three.begin(), three.end(), '\n'), 3);
    EXPECT_EQ(std::count(three.begin(), three.end(), '\t'), 6);
    EXPECT_EQ(three.substr(three.size() - 2), "\r\n");

    // Select All reaches lines inside collapsed nodes; Copy takes only the lines shown.
    m_Model.ExpandAll(false);
    m_Model.SelectAll();
    size_t topLevel = 0;
    for (HTREEITEM item = m_Model.GetTree().GetRootItem(); item != 0; item = m_Model.GetTree().GetNextSiblingItem(item))
        ++topLevel;
    EXPECT_EQ(m_Model.ShownRows().size(), topLevel);
    EXPECT_TRUE(m_Model.IsItemSelected(m_Model.GetTree().GetChildItem(m_Model.GetTree().GetRootItem())));
    const std::string shown = m_Model.CopySelectedText();
    EXPECT_EQ(static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')), topLevel);

    m_Model.CollapseSelectionToFirst();
    const std::string first = m_Model.CopySelectedText();
    EXPECT_EQ(first.find("Packet Summary"), 0u);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1);
}

TEST_F(DecodedPacketModelTest, ExpandAllOpensEveryNodeCollapseAllClosesThemAll)
{
    MakeStore(64, false);
    Add(1);
    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    const COXTreeCtrl& tree = m_Model.GetTree();
    m_Model.ExpandAll(true);
    EXPECT_EQ(m_Model.ShownRows().size(), tree.GetCount());
    m_Model.ExpandAll(false);
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (tree.GetChildItem(item) != 0) {
            EXPECT_FALSE(tree.IsExpanded(item)) << tree.GetItemText(item);
        }
    }
    // The caret climbed to its top-level line.
    EXPECT_EQ(tree.GetItemDepth(m_Model.GetCaret()), 0);
}

TEST_F(DecodedPacketModelTest, TheHexPanesLineOpensItsBranchWithoutAnAnswer)
{
    MakeStore(64, false);
    Add(1);
    ASSERT_EQ(m_Model.OnPacketSelected(1), PacketDecodeResult::Decoded);
    const HTREEITEM last = m_Model.ShownRows().back();
    m_Model.ExpandAll(false);
    ASSERT_LT(m_Model.RowOf(last), 0);
    m_Hex.Clear();
    ASSERT_TRUE(m_Model.SelectDecodeItem(last));
    EXPECT_GE(m_Model.RowOf(last), 0);
    EXPECT_EQ(m_Model.GetCaret(), last);
    EXPECT_TRUE(m_Hex.Messages().empty());
    EXPECT_FALSE(m_Model.SelectDecodeItem(100000));
}

TEST_F(DecodedPacketModelTest, MovesStopAtTheFirstAndTheLastStoredPacket)
{
    MakeStore(64, false);
    Add(3);
    m_Document.SetSelectedPacket(1, 0);
    EXPECT_FALSE(m_Model.MoveState(ID_MOVE_FIRST).Enabled);
    EXPECT_FALSE(m_Model.MoveState(ID_MOVE_PREVIOUS).Enabled);
    EXPECT_TRUE(m_Model.MoveState(ID_MOVE_NEXT).Enabled);
    EXPECT_EQ(m_Model.MoveState(ID_MOVE_NEXT).Target, 2u);
    EXPECT_EQ(m_Model.MoveState(ID_MOVE_LAST).Target, 3u);
    m_Document.SetSelectedPacket(3, 0);
    EXPECT_FALSE(m_Model.MoveState(ID_MOVE_NEXT).Enabled);
    EXPECT_FALSE(m_Model.MoveState(ID_MOVE_LAST).Enabled);
    EXPECT_TRUE(m_Model.MoveState(ID_MOVE_PREVIOUS).Enabled);
    EXPECT_EQ(m_Model.MoveState(ID_MOVE_FIRST).Target, 1u);
}

}  // namespace
