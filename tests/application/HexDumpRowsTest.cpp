// The hex pane's rows, the byte click rule over the decoded lines' ranges, the highlight, and where a
// packet number lies in the store.
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HexDumpRows.h"
#include "PacketStoreIndex.h"

namespace {

std::vector<BYTE> Counting(size_t length, BYTE first = 0)
{
    std::vector<BYTE> bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// ---- Store index ------------------------------------------------------------------------------

struct StoreIndexCase {
    const char* name;
    ULONGLONG number;
    ULONGLONG capacity;
    ULONGLONG counted;
    LONG index;  // -1: not stored
};

class StoreIndexTest : public testing::TestWithParam<StoreIndexCase> {};

TEST_P(StoreIndexTest, MapsThePacketNumber)
{
    const StoreIndexCase& c = GetParam();
    const DWORD capacity = static_cast<DWORD>(c.capacity);
    const DWORD index = PacketStoreIndex(capacity, static_cast<double>(c.counted), c.number);
    EXPECT_EQ(IsPacketStored(capacity, index) ? static_cast<LONG>(index) : -1, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreIndexTest,
    testing::Values(StoreIndexCase{"WrappedNewest", 1500, 1000, 1500, 999},
                    StoreIndexCase{"WrappedOldestHeld", 501, 1000, 1500, 0},
                    StoreIndexCase{"WrappedDropped", 500, 1000, 1500, -1},
                    StoreIndexCase{"WrappedNumberAboveCount", 1501, 1000, 1500, -1},
                    StoreIndexCase{"NotWrappedFirst", 1, 1000, 10, 0},
                    StoreIndexCase{"NotWrappedLast", 10, 1000, 10, 9},
                    // A number the store never reached is no record, not the header record.
                    StoreIndexCase{"NotWrappedPastCapacity", 1001, 1000, 1000, -1},
                    StoreIndexCase{"NumberZero", 0, 1000, 10, -1},
                    StoreIndexCase{"EmptyStore", 1, 0, 0, -1}),
    [](const testing::TestParamInfo<StoreIndexCase>& info) { return std::string(info.param.name); });

// ---- Rows ---------------------------------------------------------------------------------------

TEST(HexDumpRowsTest, SixtyBytesMakeFourRowsTheLastCutShort)
{
    CHexDumpRows rows;
    const std::vector<BYTE> bytes = Counting(60, 0x30);  // '0' onwards: printable
    rows.Load(bytes.data(), bytes.size());
    ASSERT_EQ(rows.GetRowCount(), 4);
    EXPECT_EQ(rows.CellText(3, 0), "60");     // byte 48
    EXPECT_EQ(rows.CellText(3, 11), "6B");    // byte 59
    for (int column = 12; column < 16; ++column)
        EXPECT_EQ(rows.CellText(3, column), "") << column;
    EXPECT_EQ(rows.CellText(3, HEX_TEXT_COLUMN), "`abcdefghijk    ");
    EXPECT_EQ(rows.CellText(4, HEX_TEXT_COLUMN), "");
    EXPECT_EQ(CHexDumpRows::RowHeading(3), "0030");
    EXPECT_EQ(CHexDumpRows::RowHeading(0x1000), "10000");
}

TEST(HexDumpRowsTest, TextColumnShowsDotsForWhatDoesNotPrint)
{
    CHexDumpRows rows;
    const BYTE bytes[] = {'A', 0x00, 0x7F, ' ', 0x80, 0xFF, '~'};
    rows.Load(bytes, sizeof(bytes));
    EXPECT_EQ(rows.CellText(0, HEX_TEXT_COLUMN), "A.. ..~         ");
}

TEST(HexDumpRowsTest, CopyWritesHeadingAndEveryColumnPerRow)
{
    CHexDumpRows rows;
    const std::vector<BYTE> bytes = Counting(18, 0x41);
    rows.Load(bytes.data(), bytes.size());
    const std::string first = "0000  41  42  43  44  45  46  47  48  49  4A  4B  4C  4D  4E  4F  50  ABCDEFGHIJKLMNOP\r\n";
    const std::string second = "0010  51  52" + std::string(14 * 4, ' ') + "  QR              \r\n";
    EXPECT_EQ(rows.CopyText(), first + second);
}

TEST(HexDumpRowsTest, LoadForgetsTheHighlight)
{
    CHexDumpRows rows;
    const std::vector<BYTE> bytes = Counting(60);
    rows.Load(bytes.data(), bytes.size());
    ASSERT_TRUE(rows.Highlight(MakeFieldItemData(14, 20)));
    rows.Load(bytes.data(), bytes.size());
    EXPECT_TRUE(rows.GetHighlight().IsEmpty());
}

// ---- Highlight ----------------------------------------------------------------------------------

struct HighlightCase {
    const char* name;
    DWORD offset;
    DWORD length;
    bool accepted;
    HEX_CELL_SPAN span;
};

class HexHighlightTest : public testing::TestWithParam<HighlightCase> {};

TEST_P(HexHighlightTest, CellsOfTheRange)
{
    const HighlightCase& c = GetParam();
    CHexDumpRows rows;
    const std::vector<BYTE> bytes = Counting(60);
    rows.Load(bytes.data(), bytes.size());
    ASSERT_TRUE(rows.Highlight(MakeFieldItemData(0, 1)));
    const HEX_CELL_SPAN before = rows.GetHighlight();
    EXPECT_EQ(rows.Highlight(MakeFieldItemData(c.offset, c.length)), c.accepted);
    EXPECT_EQ(rows.GetHighlight(), c.accepted ? c.span : before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexHighlightTest,
    testing::Values(HighlightCase{"WithinOneRow", 2, 3, true, {0, 2, 0, 4}},
                    HighlightCase{"AcrossRows", 14, 20, true, {0, 14, 2, 1}},
                    HighlightCase{"EndsOnRowEnd", 16, 16, true, {1, 0, 1, 15}},
                    HighlightCase{"LastByte", 59, 1, true, {3, 11, 3, 11}},
                    HighlightCase{"ZeroLength", 10, 0, false, {}},
                    // The stored record is longer than the bytes shown: only those count.
                    HighlightCase{"PastTheShownBytes", 50, 11, false, {}},
                    HighlightCase{"OffsetPastTheEnd", 61, 1, false, {}},
                    HighlightCase{"LengthWraps", 8, 0xFFFFFFFF, false, {}}),
    [](const testing::TestParamInfo<HighlightCase>& info) { return std::string(info.param.name); });

TEST(HexHighlightTest, OnlyByteCellsAreHighlighted)
{
    CHexDumpRows rows;
    const std::vector<BYTE> bytes = Counting(60);
    rows.Load(bytes.data(), bytes.size());
    ASSERT_TRUE(rows.Highlight(MakeFieldItemData(0, 32)));
    EXPECT_TRUE(rows.IsHighlighted(1, 15));
    EXPECT_FALSE(rows.IsHighlighted(1, HEX_TEXT_COLUMN));
    EXPECT_FALSE(rows.IsHighlighted(2, 0));
}

// ---- Byte click ---------------------------------------------------------------------------------

TEST(HexFieldRangesTest, TheFirstLineToArriveWinsOverLinesNestedInIt)
{
    CHexFieldRanges ranges;
    ranges.Add(1, MakeFieldItemData(14, 20));  // outer
    ranges.Add(2, MakeFieldItemData(26, 4));   // inner, posted later
    const HEX_FIELD_RANGE* found = ranges.FindCell(27 / 16, 27 % 16);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Line, 1u);
}

TEST(HexFieldRangesTest, AnInnerLinePostedFirstWins)
{
    CHexFieldRanges ranges;
    ranges.Add(2, MakeFieldItemData(26, 4));
    ranges.Add(1, MakeFieldItemData(14, 20));
    EXPECT_EQ(ranges.FindCell(1, 11)->Line, 2u);
    EXPECT_EQ(ranges.FindCell(1, 9)->Line, 1u);  // byte 25: only the outer line
}

struct ClickCase {
    const char* name;
    LONG row;
    LONG column;
    WPARAM line;  // 0: no line
};

class HexByteClickTest : public testing::TestWithParam<ClickCase> {};

TEST_P(HexByteClickTest, FindsTheLine)
{
    CHexFieldRanges ranges;
    ranges.Add(7, MakeFieldItemData(12, 0));   // length 0: never found
    ranges.Add(3, MakeFieldItemData(14, 20));  // bytes 14..33
    ranges.Add(4, MakeFieldItemData(40, 2));   // bytes 40..41
    const ClickCase& c = GetParam();
    const HEX_FIELD_RANGE* found = ranges.FindCell(c.row, c.column);
    EXPECT_EQ(found != nullptr ? found->Line : 0, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexByteClickTest,
    testing::Values(ClickCase{"FirstByteOfRange", 0, 14, 3}, ClickCase{"LastByteOfRange", 2, 1, 3},
                    ClickCase{"ByteAfterRange", 2, 2, 0}, ClickCase{"ByteBeforeRange", 0, 13, 0},
                    ClickCase{"MiddleRowWholly", 1, 0, 3}, ClickCase{"SecondRange", 2, 9, 4},
                    ClickCase{"ZeroLengthRangeNeverFound", 0, 12, 0},
                    ClickCase{"TextColumnIsNoByte", 1, HEX_TEXT_COLUMN, 0},
                    ClickCase{"HeadingIsNoByte", -1, 0, 0}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST(HexFieldRangesTest, ClearForgetsEveryLine)
{
    CHexFieldRanges ranges;
    ranges.Add(1, MakeFieldItemData(0, 60));
    ranges.Clear();
    EXPECT_EQ(ranges.FindCell(0, 0), nullptr);
}

}  // namespace

#include "PacketViewerLayout.h"

TEST(PacketViewerLayoutTest, TheDecodedPaneTakesTwoThirdsLessForty)
{
    EXPECT_EQ(ViewerDecodedPaneHeight(600, 100), 360);
    EXPECT_EQ(ViewerDecodedPaneHeight(211, 55), 100);  // a third is 70
}

TEST(PacketViewerLayoutTest, ALowWindowKeepsTheInitialHeight)
{
    EXPECT_EQ(ViewerDecodedPaneHeight(180, 100), 100);
    EXPECT_EQ(ViewerDecodedPaneHeight(209, 100), 100);
}
