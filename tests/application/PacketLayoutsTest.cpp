// The packet window's arrangement rules: the five layouts, the pane modes their commands ask for,
// the list pane's two thirds, when a request rebuilds, where a packet number lies in the store, and
// how a printed tree is cut into pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandIds.h"
#include "PacketArray.h"
#include "PacketRecord.h"
#include "PacketLayouts.h"
#include "PacketStoreIndex.h"
#include "TreeListPages.h"

namespace {

struct LayoutCase {
    const char* Name;
    int Layout;
    bool SideBySide;
    bool ListFirst;
    bool DecodeSideBySide;
};

class PacketLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PacketLayoutTable, PlacesTheListAndTheDecodePanes)
{
    const LayoutCase& c = GetParam();
    const PACKET_LAYOUT& layout = PacketLayoutOf(c.Layout);
    EXPECT_EQ(layout.SideBySide, c.SideBySide);
    EXPECT_EQ(layout.ListFirst, c.ListFirst);
    EXPECT_EQ(layout.DecodeSideBySide, c.DecodeSideBySide);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PacketLayoutTable,
                         ::testing::Values(LayoutCase{"Layout1_ListAboveTreeOverHex", 0, false, true, false},
                                           LayoutCase{"Layout2_ListLeft", 1, true, true, false},
                                           LayoutCase{"Layout3_ListRight", 2, true, false, false},
                                           LayoutCase{"Layout4_ListAboveTreeBesideHex", 3, false, true, true},
                                           LayoutCase{"Layout5_PanesAboveTheList", 4, false, false, true},
                                           LayoutCase{"OutOfRange_IsLayout1", 9, false, true, false}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.Name); });

TEST(PacketLayouts, SettingsOutOfRangeFallBackToTheDefaults)
{
    EXPECT_EQ(ClampPacketLayout(4), 4);
    EXPECT_EQ(ClampPacketLayout(5), 0);
    EXPECT_EQ(ClampPaneMode(1), PANE_MODE_HEX);
    EXPECT_EQ(ClampPaneMode(3), PANE_MODE_BOTH);
}

TEST(PacketLayouts, TheListPaneGetsTwoThirdsUnlessThatIsBelow100Pixels)
{
    EXPECT_EQ(PacketListPaneSize(600), 400);
    EXPECT_EQ(PacketListPaneSize(601), 400);  // 601 / 3 * 2 with integer division
    EXPECT_EQ(PacketListPaneSize(150), 100);
    EXPECT_EQ(PacketListPaneSize(149), -1);   // 98: the pane keeps its size
    EXPECT_EQ(PacketListPaneSize(0), -1);
}

TEST(PacketLayouts, AListInTheSecondPaneLeavesTheFirstPaneTheRest)
{
    EXPECT_EQ(PacketSashPosition(PacketLayoutOf(0), 600, 400, 5), 400);
    EXPECT_EQ(PacketSashPosition(PacketLayoutOf(4), 600, 400, 5), 195);
    EXPECT_EQ(PacketSashPosition(PacketLayoutOf(2), 900, 600, 5), 295);
    EXPECT_EQ(DecodeSplitterFirstPane(301), 151);
}

TEST(PacketLayouts, ARequestRebuildsOnlyWhenItDiffersFromTheWindowsOwnArrangement)
{
    EXPECT_TRUE(LayoutRequestRebuilds(true, 0, 2, 0, 2));
    EXPECT_FALSE(LayoutRequestRebuilds(false, 0, 2, 0, 2));
    EXPECT_TRUE(LayoutRequestRebuilds(false, 3, 2, 0, 2));
    EXPECT_TRUE(LayoutRequestRebuilds(false, 0, 1, 0, 2));
}

struct CommandCase {
    const char* Name;
    UINT Command;
    int Layout;
    int Mode;
};

class LayoutCommandTable : public ::testing::TestWithParam<CommandCase> {};

// The window is in layout 2 (index 1) showing the hex pane only.
TEST_P(LayoutCommandTable, AsksForItsLayoutOrModeAndKeepsTheOther)
{
    const CommandCase& c = GetParam();
    LAYOUT_REQUEST request{-1, -1};
    ASSERT_TRUE(LayoutRequestOfCommand(c.Command, 1, PANE_MODE_HEX, &request));
    EXPECT_EQ(request.Layout, c.Layout);
    EXPECT_EQ(request.Mode, c.Mode);
    EXPECT_EQ(IsLayoutCommandChecked(c.Command, 1, PANE_MODE_HEX), c.Layout == 1 && c.Mode == PANE_MODE_HEX);
}

INSTANTIATE_TEST_SUITE_P(Commands, LayoutCommandTable,
                         ::testing::Values(CommandCase{"Layout1", ID_PACKET_LAYOUT_1, 0, 1},
                                           CommandCase{"Layout2", ID_PACKET_LAYOUT_2, 1, 1},
                                           CommandCase{"Layout3", ID_PACKET_LAYOUT_3, 2, 1},
                                           CommandCase{"Layout4", ID_PACKET_LAYOUT_4, 3, 1},
                                           CommandCase{"Layout5", ID_PACKET_LAYOUT_5, 4, 1},
                                           CommandCase{"DecodedOnly", ID_DECODED_PACKET_VIEW, 1, 0},
                                           CommandCase{"HexOnly", ID_HEX_PACKET_VIEW, 1, 1},
                                           CommandCase{"Both", ID_BOTH_PACKET_VIEWS, 1, 2}),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.Name); });

TEST(PacketLayouts, OtherCommandsAreNotLayoutCommands)
{
    LAYOUT_REQUEST request{7, 7};
    EXPECT_FALSE(LayoutRequestOfCommand(ID_PACKET_LAYOUTS, 0, 2, &request));
    EXPECT_FALSE(LayoutRequestOfCommand(ID_EDIT_COPY, 0, 2, &request));
    EXPECT_EQ(request.Layout, 7);
    EXPECT_FALSE(IsLayoutCommandChecked(ID_EDIT_COPY, 0, 2));
}

TEST(PacketStoreIndex, AWrappedCircularStoreHoldsTheLastFramesByNumber)
{
    EXPECT_EQ(PacketStoreIndex(1000, 1500.0, 1500), 999u);
    EXPECT_EQ(PacketStoreIndex(1000, 1500.0, 501), 0u);
    EXPECT_FALSE(IsPacketStored(1000, PacketStoreIndex(1000, 1500.0, 500)));
    EXPECT_FALSE(IsPacketStored(1000, PacketStoreIndex(1000, 1500.0, 1501)));
}

TEST(PacketStoreIndex, AnyOtherStoreHoldsPacketNAtNMinusOne)
{
    EXPECT_EQ(PacketStoreIndex(1000, 700.0, 1), 0u);
    EXPECT_EQ(PacketStoreIndex(1000, 1000.0, 1000), 999u);
    // Packet 0 maps to 4294967295, which no store holds.
    EXPECT_EQ(PacketStoreIndex(1000, 700.0, 0), 4294967295u);
    EXPECT_FALSE(IsPacketStored(1000, PacketStoreIndex(1000, 700.0, 0)));
    EXPECT_FALSE(IsPacketStored(1000, PacketStoreIndex(1000, 700.0, 1001)));
}

namespace {
// A store holding records of the given numbers, in order.
void FillStore(CPacketArray& store, const std::vector<ULONGLONG>& numbers)
{
    for (ULONGLONG number : numbers) {
        alignas(8) BYTE record[PACKET_RECORD_OVERHEAD + 60] = {};
        auto* header = reinterpret_cast<PACKET_RECORD*>(record);
        header->SequenceNumber = number;
        header->CapturedLength = 60;
        header->WireLength = 60;
        ASSERT_GT(store.Add(record, sizeof record, PACKET_STORE_APPEND), 0);
    }
}
}  // namespace

// Records numbered from elsewhere than 1 (a file of a series) or with gaps (frames a file missed)
// are found by their numbers; a number the store does not hold is not found.
TEST(PacketStoreIndex, RecordsAreFoundByTheirNumbersWhereverTheNumbersBegin)
{
    CPacketArray store(64, FALSE, 0);
    FillStore(store, {511, 512, 513, 520, 521});
    const struct {
        ULONGLONG number;
        DWORD index;
    } cases[] = {{511, 0}, {513, 2}, {520, 3}, {521, 4}, {1, PACKET_NOT_STORED}, {514, PACKET_NOT_STORED},
                 {522, PACKET_NOT_STORED}, {0, PACKET_NOT_STORED}};
    for (const auto& c : cases)
        EXPECT_EQ(FindStoredPacket(store, 5.0, c.number), c.index) << c.number;

    // A live capture's wrapped ring: the last four of ten, by the rule, and the overwritten not at all.
    CPacketArray ring(64, TRUE, 2048);
    ASSERT_GE(ring.GetCapacity(), 4u);
    const DWORD slots = ring.GetCapacity();
    std::vector<ULONGLONG> numbers;
    for (ULONGLONG n = 1; n <= slots + 6; ++n)
        numbers.push_back(n);
    FillStore(ring, numbers);
    ASSERT_TRUE(ring.IsWrapped());
    const double frames = static_cast<double>(numbers.size());
    EXPECT_EQ(FindStoredPacket(ring, frames, 7), 0u);
    EXPECT_EQ(FindStoredPacket(ring, frames, slots + 6), slots - 1);
    EXPECT_EQ(FindStoredPacket(ring, frames, 6), PACKET_NOT_STORED);
}

TEST(TreeListPages, PagesHoldTheLinesLeftAfterTitleHeadingsAndFooter)
{
    EXPECT_EQ(TreeLinesPerPage(46), 40);
    EXPECT_EQ(TreeLinesPerPage(3), 1);
    EXPECT_EQ(TreePageCount(100, 40), 3);
    EXPECT_EQ(TreePageCount(80, 40), 2);
    EXPECT_EQ(TreePageCount(0, 40), 0);
    EXPECT_EQ(TreePageFirstItem(3, 40), 80);
    EXPECT_EQ(TreePageEndItem(3, 40, 100), 100);
    EXPECT_EQ(TreePageEndItem(2, 40, 100), 80);
    EXPECT_EQ(3 * TREE_PRINT_INDENT, 45);
}

}  // namespace
