// The hex edit control's rules without a window: caret moves, typed digits, Paste bounded by the data
// and the clipboard block, the Copy text, the layout and scrolling, clicks.
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HexEditModel.h"

namespace {

// 8 x 16 pixel characters; a client area of 16 bytes a row and 10 full rows.
constexpr HEX_EDIT_METRICS kMetrics{8, 16, 2 * HEX_EDIT_MARGIN + 8 * 8 + 5 + (3 * 16 - 1) * 8 + 5 + 16 * 8,
                                    2 * HEX_EDIT_MARGIN + 10 * 16};

class HexEditModelTest : public testing::Test {
protected:
    void Load(UINT length)
    {
        m_Bytes.resize(length);
        std::iota(m_Bytes.begin(), m_Bytes.end(), BYTE{0});
        m_Model.SetShowAddress(true);
        m_Model.SetShowAscii(true);
        m_Model.RecalcLayout(kMetrics);
        m_Model.SetData(m_Bytes.data(), length);
    }
    std::vector<BYTE> Data() const
    {
        std::vector<BYTE> out(m_Model.GetLength());
        m_Model.GetData(out.data(), static_cast<UINT>(out.size()));
        return out;
    }
    static std::vector<BYTE> Block(UINT count, size_t bytes, BYTE fill)
    {
        std::vector<BYTE> block(4 + bytes, fill);
        std::memcpy(block.data(), &count, 4);
        return block;
    }
    void ExpectCaret(UINT position, bool high)
    {
        EXPECT_EQ(m_Model.GetCaret(), position);
        EXPECT_EQ(m_Model.IsCaretOnHighNibble(), high);
    }

    std::vector<BYTE> m_Bytes;
    CHexEditModel m_Model;
};

TEST_F(HexEditModelTest, LayoutOfSixteenBytesARow)
{
    Load(400);
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    EXPECT_EQ(l.BytesPerRow, 16u);
    EXPECT_EQ(l.AddressWidth, 8 * 8 + 5);
    EXPECT_EQ(l.HexLeft, l.AddressWidth);
    EXPECT_EQ(l.HexTextWidth, 47 * 8);
    EXPECT_EQ(l.AsciiLeft, l.HexLeft + 47 * 8 + 5);
    EXPECT_EQ(l.FullRows, 10);
    EXPECT_EQ(l.VisibleRows, 10);
    EXPECT_EQ(m_Model.GetMaxTopRow(), 25u - 10u);
    EXPECT_EQ(m_Model.GetMaxScrollX(), 0);
}

TEST_F(HexEditModelTest, APartRowCountsAsVisibleNotFull)
{
    Load(400);
    HEX_EDIT_METRICS metrics = kMetrics;
    metrics.ClientHeight += 7;
    m_Model.RecalcLayout(metrics);
    EXPECT_EQ(m_Model.Layout().FullRows, 10);
    EXPECT_EQ(m_Model.Layout().VisibleRows, 11);
    EXPECT_EQ(m_Model.Layout().LastRowHeight, 7);
}

struct AutoFitCase {
    const char* name;
    int clientWidth;
    bool ascii;
    UINT bytes;
};

class HexEditAutoFitTest : public testing::TestWithParam<AutoFitCase> {};

TEST_P(HexEditAutoFitTest, BytesPerRowFollowTheWidth)
{
    const AutoFitCase& c = GetParam();
    CHexEditModel model;
    model.SetShowAddress(true);
    model.SetShowAscii(c.ascii);
    model.SetBytesPerRow(16, true);
    model.RecalcLayout(HEX_EDIT_METRICS{8, 16, c.clientWidth, 200});
    EXPECT_EQ(model.Layout().BytesPerRow, c.bytes);
}

// Content width = client - 10; address 69 pixels; with the text column 5 more and 32 pixels a byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexEditAutoFitTest,
    testing::Values(AutoFitCase{"NarrowerThanOneByte", 30, true, 1}, AutoFitCase{"NegativeRoom", 5, false, 1},
                    AutoFitCase{"ExactlyFourWithText", 10 + 69 + 5 + 4 * 32, true, 4},
                    AutoFitCase{"ThreeQuartersRoundsUp", 10 + 69 + 5 + 4 * 32 + 24, true, 5},
                    AutoFitCase{"LessThanThreeQuarters", 10 + 69 + 5 + 4 * 32 + 23, true, 4},
                    AutoFitCase{"HexOnlyTwoThirdsRoundsUp", 10 + 69 + 3 * 24 + 16, false, 4}),
    [](const testing::TestParamInfo<AutoFitCase>& info) { return std::string(info.param.name); });

TEST(HexEditSingleLineTest, AllBytesStandOnOneRowWithoutScrolling)
{
    CHexEditModel model;
    model.SetMultiLine(false);
    const BYTE bytes[40] = {};
    model.SetData(bytes, sizeof(bytes));
    model.RecalcLayout(HEX_EDIT_METRICS{8, 16, 200, 16});
    EXPECT_EQ(model.Layout().BytesPerRow, 40u);
    EXPECT_EQ(model.Layout().ContentLeft, 0);
    EXPECT_EQ(model.GetMaxTopRow(), 0u);
}

// ---- Caret -----------------------------------------------------------------------------------

struct KeyCase {
    const char* name;
    UINT length;
    UINT caret;
    bool high;
    HexEditKey key;
    UINT expected;
    bool expectedHigh;
};

class HexEditKeyTest : public HexEditModelTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(HexEditKeyTest, MovesTheCaret)
{
    const KeyCase& c = GetParam();
    Load(c.length);
    m_Model.SetCaret(c.caret, c.high);
    m_Model.KeyDown(c.key, false);
    ExpectCaret(c.expected, c.expectedHigh);
    EXPECT_FALSE(m_Model.HasSelection());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexEditKeyTest,
    testing::Values(KeyCase{"RightAtTheLastLowNibbleStays", 10, 9, false, HexEditKey::Right, 9, false},
                    KeyCase{"EndAtTheLastLowNibbleStays", 10, 9, false, HexEditKey::End, 9, false},
                    KeyCase{"EndGoesToTheLastLowNibble", 10, 2, true, HexEditKey::End, 9, false},
                    KeyCase{"HomeGoesToTheFirstHighNibble", 10, 9, false, HexEditKey::Home, 0, true},
                    KeyCase{"RightFromHighToLowNibble", 10, 3, true, HexEditKey::Right, 3, false},
                    KeyCase{"RightFromLowToNextHigh", 10, 3, false, HexEditKey::Right, 4, true},
                    KeyCase{"LeftFromLowToHigh", 10, 3, false, HexEditKey::Left, 3, true},
                    KeyCase{"LeftFromHighToPreviousLow", 10, 3, true, HexEditKey::Left, 2, false},
                    KeyCase{"LeftAtTheStartStays", 10, 0, true, HexEditKey::Left, 0, true},
                    KeyCase{"DownKeepsTheNibble", 100, 3, false, HexEditKey::Down, 19, false},
                    KeyCase{"UpFromTheFirstRow", 100, 3, false, HexEditKey::Up, 0, true},
                    KeyCase{"PageDownIsOneRowLessThanVisible", 400, 1, true, HexEditKey::PageDown, 1 + 9 * 16, true},
                    KeyCase{"PageUpStopsAtTheStart", 400, 20, true, HexEditKey::PageUp, 0, true}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(HexEditModelTest, DownFromTheLastFullRowScrollsOneRow)
{
    Load(400);
    for (UINT column : {0u, 7u}) {
        m_Model.SetTopRow(0);
        m_Model.SetCaret(9 * 16 + column, true);
        m_Model.KeyDown(HexEditKey::Down, false);
        EXPECT_EQ(m_Model.GetTopRow(), 1u) << column;
    }
}

TEST_F(HexEditModelTest, ShiftExtendsTheSelectionFromTheAnchor)
{
    Load(40);
    m_Model.SetCaret(5, true);
    m_Model.KeyDown(HexEditKey::Right, true);
    m_Model.KeyDown(HexEditKey::Right, true);
    m_Model.KeyDown(HexEditKey::Down, true);
    UINT start = 0, end = 0;
    ASSERT_TRUE(m_Model.GetSelection(&start, &end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 22u);
    m_Model.KeyDown(HexEditKey::Left, false);
    EXPECT_FALSE(m_Model.HasSelection());
}

// ---- Typing -------------------------------------------------------------------------------------

TEST_F(HexEditModelTest, TwoDigitsWriteOneByteAndMoveToTheNext)
{
    Load(4);
    m_Bytes[0] = 0;
    m_Model.SetData(m_Bytes.data(), 4);
    EXPECT_TRUE(m_Model.TypeChar('a', false));
    ExpectCaret(0, false);
    EXPECT_TRUE(m_Model.TypeChar('B', false));
    EXPECT_EQ(Data()[0], 0xAB);
    ExpectCaret(1, true);
}

TEST_F(HexEditModelTest, ANonDigitChangesNothing)
{
    Load(4);
    for (UINT character : {UINT{'g'}, UINT{'x'}, UINT{' '}, UINT{8}, UINT{0x141}})
        EXPECT_FALSE(m_Model.TypeChar(character, false)) << character;
    EXPECT_EQ(Data(), m_Bytes);
    ExpectCaret(0, true);
}

TEST_F(HexEditModelTest, TheLastLowNibbleKeepsTheCaretThere)
{
    Load(2);
    m_Model.SetCaret(1, false);
    EXPECT_TRUE(m_Model.TypeChar('f', false));
    EXPECT_EQ(Data()[1], 0x0F);
    ExpectCaret(1, false);
}

TEST_F(HexEditModelTest, ReadOnlyIgnoresDigitsAndPasteButCopies)
{
    Load(8);
    m_Model.SetReadOnly(true);
    EXPECT_FALSE(m_Model.TypeChar('1', false));
    const std::vector<BYTE> block = Block(2, 2, 0xEE);
    EXPECT_EQ(m_Model.Paste(block.data(), block.size()), 0u);
    EXPECT_EQ(Data(), m_Bytes);
    m_Model.SetSelection(1, 2, false);
    EXPECT_EQ(m_Model.CopyText(), "01 02\r\n");
}

TEST_F(HexEditModelTest, DirectDataIsEditedInTheCallersBuffer)
{
    BYTE buffer[3] = {0, 0, 0};
    m_Model.SetDirectData(buffer, sizeof(buffer));
    m_Model.TypeChar('7', false);
    EXPECT_EQ(buffer[0], 0x70);
}

// ---- Paste --------------------------------------------------------------------------------------

struct PasteCase {
    const char* name;
    UINT count;       // what the block says
    size_t held;      // bytes the block really holds
    UINT selectStart; // HEX_EDIT_NONE: paste at the caret
    UINT caret;
    UINT written;
};

class HexEditPasteTest : public HexEditModelTest, public testing::WithParamInterface<PasteCase> {};

TEST_P(HexEditPasteTest, WritesWithinTheDataAndTheBlock)
{
    const PasteCase& c = GetParam();
    Load(10);
    m_Model.SetCaret(c.caret, true);
    if (c.selectStart != HEX_EDIT_NONE)
        m_Model.SetSelection(c.selectStart, c.selectStart + 1, false);
    const std::vector<BYTE> block = Block(c.count, c.held, 0xEE);
    const UINT target = c.selectStart != HEX_EDIT_NONE ? c.selectStart : c.caret;
    ASSERT_EQ(m_Model.Paste(block.data(), block.size()), c.written);
    std::vector<BYTE> expected = m_Bytes;
    for (UINT i = 0; i < c.written; ++i)
        expected[target + i] = 0xEE;
    EXPECT_EQ(Data(), expected);
    if (c.written > 0) {
        UINT start = 0, end = 0;
        ASSERT_TRUE(m_Model.GetSelection(&start, &end));
        EXPECT_EQ(start, target);
        EXPECT_EQ(end, target + c.written - 1);
        ExpectCaret(end, false);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexEditPasteTest,
    testing::Values(PasteCase{"LongBlockStopsAtTheEnd", 100, 100, 5, 0, 5},
                    PasteCase{"AtTheCaret", 3, 3, HEX_EDIT_NONE, 2, 3},
                    PasteCase{"SelectionStartWinsOverTheCaret", 2, 2, 7, 1, 2},
                    PasteCase{"ExactlyToTheEnd", 4, 4, HEX_EDIT_NONE, 6, 4},
                    // A block that claims more than it holds: only its real bytes are read.
                    PasteCase{"ShortBlockWithLargeCount", 1000000, 3, HEX_EDIT_NONE, 0, 3},
                    PasteCase{"EmptyBlock", 0, 0, HEX_EDIT_NONE, 0, 0}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST_F(HexEditModelTest, ABlockWithoutACountPastesNothing)
{
    Load(10);
    const BYTE block[3] = {1, 0, 0};
    EXPECT_EQ(m_Model.Paste(block, sizeof(block)), 0u);
    EXPECT_EQ(Data(), m_Bytes);
}

// ---- Copy ---------------------------------------------------------------------------------------

struct CopyCase {
    const char* name;
    UINT start;
    UINT end;
    const char* text;
};

class HexEditCopyTest : public HexEditModelTest, public testing::WithParamInterface<CopyCase> {};

TEST_P(HexEditCopyTest, LaysTheBytesOutByRow)
{
    const CopyCase& c = GetParam();
    Load(64);
    m_Model.SetSelection(c.start, c.end, false);
    EXPECT_EQ(m_Model.CopyText(), c.text);
    const std::vector<BYTE> block = m_Model.CopyBlock();
    ASSERT_EQ(block.size(), 4 + c.end - c.start + 1);
    UINT count = 0;
    std::memcpy(&count, block.data(), 4);
    EXPECT_EQ(count, c.end - c.start + 1);
    EXPECT_EQ(block[4], static_cast<BYTE>(c.start));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HexEditCopyTest,
    testing::Values(CopyCase{"TwoBytesNoIndent", 3, 4, "03 04\r\n"},
                    CopyCase{"ManyRowsIndentTheFirst", 3, 40,
                             "         03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
                             "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\n"
                             "20 21 22 23 24 25 26 27 28\r\n"},
                    CopyCase{"OneRowsWorthAcrossARowBreak", 14, 17, "0E 0F\r\n10 11\r\n"},
                    CopyCase{"WholeRow", 16, 31, "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\n"}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(HexEditModelTest, NoSelectionCopiesNothing)
{
    Load(8);
    EXPECT_EQ(m_Model.CopyText(), "");
    EXPECT_TRUE(m_Model.CopyBlock().empty());
}

// ---- Ranges, clicks, scrolling -----------------------------------------------------------------

TEST_F(HexEditModelTest, RangeEndsPastTheDataBecomeItsLastByte)
{
    Load(10);
    m_Model.SetSelection(4, 50, false);
    UINT start = 0, end = 0;
    ASSERT_TRUE(m_Model.GetSelection(&start, &end));
    EXPECT_EQ(end, 9u);
    m_Model.SetSelection(HEX_EDIT_NONE, HEX_EDIT_NONE, false);
    EXPECT_FALSE(m_Model.GetSelection(&start, &end));
    EXPECT_EQ(start, HEX_EDIT_NONE);
}

TEST_F(HexEditModelTest, ClearingTheHighlightNeverScrolls)
{
    Load(400);
    m_Model.SetTopRow(7);
    m_Model.SetHighlight(HEX_EDIT_NONE, HEX_EDIT_NONE, true);
    EXPECT_EQ(m_Model.GetTopRow(), 7u);
    // Below the view: scrolled until the range's last byte stands on the last full row.
    m_Model.SetHighlight(300, 310, true);
    EXPECT_EQ(m_Model.GetTopRow(), 310u / 16 - 9);
}

TEST_F(HexEditModelTest, HitTestFindsByteAndNibble)
{
    Load(400);
    const HEX_EDIT_LAYOUT& l = m_Model.Layout();
    const int hexX = HEX_EDIT_MARGIN + l.HexLeft;
    const int rowY = HEX_EDIT_MARGIN + 2 * l.RowHeight + 3;
    bool high = false;
    EXPECT_EQ(m_Model.HitTest(hexX + 1, rowY, &high), 32u);
    EXPECT_TRUE(high);
    EXPECT_EQ(m_Model.HitTest(hexX + 3 * 8 * 5 + 8 + 1, rowY, &high), 37u);
    EXPECT_FALSE(high);
    // Left of the hex column: the row's first byte; far right: its last.
    EXPECT_EQ(m_Model.HitTest(0, rowY, &high), 32u);
    EXPECT_EQ(m_Model.HitTest(5000, rowY, &high), 47u);
}

TEST_F(HexEditModelTest, HitTestPastTheDataGivesTheLastLowNibble)
{
    Load(20);
    bool high = true;
    EXPECT_EQ(m_Model.HitTest(HEX_EDIT_MARGIN + m_Model.Layout().HexLeft, 150, &high), 19u);
    EXPECT_FALSE(high);
}

TEST_F(HexEditModelTest, DoubleClickSelectsTheHighlightOrOneByte)
{
    Load(64);
    m_Model.SetHighlight(16, 20, false);
    const int x = HEX_EDIT_MARGIN + m_Model.Layout().HexLeft + 3 * 8 * 2;
    m_Model.DoubleClick(x, HEX_EDIT_MARGIN + 16 + 2);  // byte 18
    UINT start = 0, end = 0;
    ASSERT_TRUE(m_Model.GetSelection(&start, &end));
    EXPECT_EQ(start, 16u);
    EXPECT_EQ(end, 20u);
    m_Model.DoubleClick(x, HEX_EDIT_MARGIN + 2);  // byte 2
    ASSERT_TRUE(m_Model.GetSelection(&start, &end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 2u);
}

TEST_F(HexEditModelTest, DragSelectsFromTheAnchor)
{
    Load(64);
    const int left = HEX_EDIT_MARGIN + m_Model.Layout().HexLeft;
    m_Model.MouseDown(left + 3 * 8 * 4, HEX_EDIT_MARGIN + 16 + 2);  // byte 20
    m_Model.MouseDrag(left + 3 * 8 * 1, HEX_EDIT_MARGIN + 2);       // byte 1
    UINT start = 0, end = 0;
    ASSERT_TRUE(m_Model.GetSelection(&start, &end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 20u);
}

TEST_F(HexEditModelTest, ContextClickOutsideTheSelectionMovesTheCaret)
{
    Load(64);
    const int left = HEX_EDIT_MARGIN + m_Model.Layout().HexLeft;
    m_Model.SetSelection(0, 5, false);
    m_Model.ContextClick(left + 3 * 8 * 3, HEX_EDIT_MARGIN + 2);  // byte 3: inside
    EXPECT_TRUE(m_Model.HasSelection());
    m_Model.ContextClick(left + 3 * 8 * 9, HEX_EDIT_MARGIN + 2);  // byte 9
    EXPECT_FALSE(m_Model.HasSelection());
    ExpectCaret(9, true);
}

TEST(HexEditDefaultsTest, NoAddressNorTextColumnUntilAsked)
{
    CHexEditModel model;
    model.RecalcLayout(kMetrics);
    EXPECT_EQ(model.Layout().AddressWidth, 0);
    EXPECT_EQ(model.Layout().HexLeft, 0);
    EXPECT_EQ(model.Layout().BytesPerRow, 16u);
}

TEST_F(HexEditModelTest, WithoutDataNothingMoves)
{
    m_Model.RecalcLayout(kMetrics);
    m_Model.KeyDown(HexEditKey::End, false);
    m_Model.SelectAll();
    EXPECT_EQ(m_Model.GetCaret(), 0u);
    EXPECT_FALSE(m_Model.HasSelection());
    EXPECT_EQ(m_Model.GetData(nullptr, 0), 0u);
}

}  // namespace
