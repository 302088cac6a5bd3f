// The summary grid's painting: a text that runs on from its cell over the empty cells to its right
// (a time, a state, a buffer size in a column narrower than it) keeps every stroke where it crosses
// a column line, whichever cells the grid paints again: the whole row, the text's cell alone (a
// figure changed), or only the cells it runs over (a partial repaint, a scroll). Printed, a value
// wider than its column is drawn whole in a smaller font, and one that fits keeps the print's font.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "GuiTestSupport.h"
#include "LookColours.h"
#include "SummaryGridPrintout.h"
#include "SummaryGridRows.h"
#include "SummaryGridWnd.h"
#include "support/PrintedPage.h"

namespace {

const SUMMARY_ROW_INFO kRows[] = {
    {"Summary", 0, 1, 1, 1},
    {"Time Started", 0, 0, 1, 0},
    {"Packets Seen", 0, 0, 1, 0},
    {"Bytes Seen", 0, 0, 0, 0},
    {"", 0, 0, 0, 0},
};
constexpr int kTextRow = 1;
constexpr int kCounterRow = 3;  // a counter in each value column

// Full blocks: the text is one solid bar, so a pixel column left unpainted inside it shows as ground.
const wxString kSolidText = wxString::FromUTF8("\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588");

class SummaryGridWndTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "Summary", wxDefaultPosition, wxSize(500, 200));
        m_Grid = new CSummaryGridWnd(m_Frame, wxID_ANY, m_Rows);
        m_Grid->SetColSize(0, 90);
        for (int column = 1; column < m_Grid->GetNumberCols(); ++column)
            m_Grid->SetColSize(column, 30);
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }

    // The grid's cells painted into a bitmap: first every cell as the rows were, then the given cells
    // of the text row after its text was set.
    wxImage PaintAfterTextSet(const wxString& text, const std::vector<int>& columns)
    {
        const wxRect last = m_Grid->CellToRect(m_Grid->GetNumberRows() - 1, m_Grid->GetNumberCols() - 1);
        wxBitmap bitmap(last.GetRight() + 1, last.GetBottom() + 1, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        wxGridCellCoordsArray every;
        for (int row = 0; row < m_Grid->GetNumberRows(); ++row)
            for (int column = 0; column < m_Grid->GetNumberCols(); ++column)
                every.Add(wxGridCellCoords(row, column));
        m_Grid->DrawGridCellArea(dc, every);
        m_Rows.SetCellText(kTextRow, 1, text.utf8_string());
        m_Grid->SyncWithRows();
        wxGridCellCoordsArray cells;
        for (int column : columns)
            cells.Add(wxGridCellCoords(kTextRow, column));
        m_Grid->DrawGridCellArea(dc, cells);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    CSummaryGridRows m_Rows{kRows, {SUMMARY_TRAFFIC_CAPTIONS, SUMMARY_TRAFFIC_CAPTIONS + 4}};
    wxFrame* m_Frame = nullptr;
    CSummaryGridWnd* m_Grid = nullptr;
};

bool IsInk(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
}

TEST_F(SummaryGridWndTest, ARunOnTextKeepsEveryStrokeWhereItCrossesAColumnLine)
{
    const struct {
        const char* Painted;
        std::vector<int> Columns;
    } cases[] = {
        {"the whole row", {0, 1, 2, 3, 4}},
        {"the text's cell and those to its right", {1, 2, 3, 4}},
        {"the text's cell alone", {1}},
        {"the cells it runs over", {2, 3}},
        {"the last cell it reaches", {3}},
    };
    for (const auto& paint : cases) {
        SCOPED_TRACE(paint.Painted);
        m_Rows.SetCellText(kTextRow, 1, "");
        m_Grid->SyncWithRows();
        const wxImage image = PaintAfterTextSet(kSolidText, paint.Columns);
        const wxRect cell = m_Grid->CellToRect(kTextRow, 1);
        const int y = cell.y + cell.height / 2;
        const int width = m_Grid->GetTextExtent(kSolidText).x;
        ASSERT_GT(width, cell.width + m_Grid->GetColSize(2)) << "the text crosses two column lines";
        // The bar from a little inside its left end to a little inside its right end, which lies
        // in the fourth column.
        const int left = cell.x + 4;
        const int right = cell.x + width - 4;
        std::string gaps;
        for (int x = left; x <= right; ++x)
            if (!IsInk(image, x, y))
                gaps += " " + std::to_string(x);
        EXPECT_EQ(gaps, "") << "column lines at " << m_Grid->CellToRect(kTextRow, 2).x << " and " << m_Grid->CellToRect(kTextRow, 3).x;
    }
}

TEST_F(SummaryGridWndTest, AGroupRowIsPaintedInTheInstalledLooksColours)
{
    // The group row's shaded ground left of its first value caption, painted with and without a look.
    const auto groundOfGroup = [this] {
        const wxRect last = m_Grid->CellToRect(0, m_Grid->GetNumberCols() - 1);
        const wxRect cell = m_Grid->CellToRect(0, 1);
        wxBitmap bitmap(last.GetRight() + 1, last.GetBottom() + 1, 24);
        wxMemoryDC dc(bitmap);
        wxGridCellCoordsArray row;
        for (int column = 0; column < m_Grid->GetNumberCols(); ++column)
            row.Add(wxGridCellCoords(0, column));
        m_Grid->DrawGridCellArea(dc, row);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        const int x = cell.x + 2;
        const int y = cell.y + cell.height / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    ASSERT_TRUE(m_Rows.GetRow(0).Group);
    m_Grid->SetColSize(1, 120);
    ASSERT_EQ(m_Rows.GetCell(0, 1)->Background, SUMMARY_GROUP_BACKGROUND);
    const LOOK_PALETTE& look = *FindLookPalette(12);
    InstallLook(&look);
    const wxColour inLook = groundOfGroup();
    InstallLook(nullptr);
    EXPECT_EQ(inLook, ToLookColour(look.GroupFace));
    EXPECT_NE(groundOfGroup(), ToLookColour(look.GroupFace));
}

// Where a band of a printed page has ink.
struct PrintedInk {
    int Left = 0, Right = -1, Top = 0, Bottom = -1;
    int Width() const { return Right - Left + 1; }
    int Height() const { return Bottom - Top + 1; }
};

PrintedInk InkBetween(const wxImage& image, int left, int right, int top, int bottom)
{
    PrintedInk ink{right, left - 1, bottom, top - 1};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (IsInk(image, x, y)) {
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
                ink.Top = std::min(ink.Top, y);
                ink.Bottom = std::max(ink.Bottom, y);
            }
    return ink;
}

TEST_F(SummaryGridWndTest, PrintsAValueWiderThanItsColumnWholeAndOneThatFitsAtTheTablesSize)
{
    // The text row's value runs on over the counter columns: there the long value prints whole at
    // the table's size, the measure of the one in the counter column.
    const std::string wide = "1,234,567,890,123,456,789";
    m_Rows.SetCellText(kTextRow, 1, wide);
    m_Rows.SetCellText(kCounterRow, 1, wide);
    m_Rows.SetCellText(kCounterRow, 2, "12,345");
    m_Grid->SyncWithRows();
    CSummaryGridPrintout printout(*m_Grid, "Summary");
    const wxImage page = test_support::PrintedPage(printout, {8.27, 11.69}, 1).ConvertToImage();

    // The page's layout inside the printed pages' 6 mm margins: half-inch margins, a half-inch band
    // above the table, a line of 1.5 times the 8-point size, the columns in the grid's proportions.
    constexpr int kPPI = 96;
    const int margin = static_cast<int>(std::lround(kPPI * 6 / 25.4));
    const int left = margin + kPPI / 2;
    const int width = page.GetWidth() - 1 - margin - kPPI / 2 - left;
    const int line = kPPI * 8 * 3 / (72 * 2);
    const int top = margin + kPPI;
    int total = 0;
    for (int column = 0; column < m_Grid->GetNumberCols(); ++column)
        total += m_Grid->GetColSize(column);
    const auto columnX = [&](int column) {
        int before = 0;
        for (int c = 0; c < column; ++c)
            before += m_Grid->GetColSize(c);
        return left + width * before / total;
    };
    const auto rowInk = [&](int row, int from, int to) {
        return InkBetween(page, from + 1, to - 1, top + row * line + 2, top + (row + 1) * line - 1);
    };
    const PrintedInk whole = rowInk(kTextRow, columnX(1), left + width);
    const PrintedInk fitted = rowInk(kCounterRow, columnX(1), columnX(2));
    const PrintedInk fits = rowInk(kCounterRow, columnX(2), columnX(3));
    ASSERT_GT(whole.Width(), columnX(2) - columnX(1)) << "the value is wider than a counter column";
    ASSERT_GT(fitted.Width(), 0);
    EXPECT_LT(fitted.Height(), whole.Height());
    // The whole value, only smaller: the same proportions (a clipped one is narrower for its height).
    const double shape = static_cast<double>(whole.Width()) / whole.Height();
    EXPECT_NEAR(static_cast<double>(fitted.Width()) / fitted.Height(), shape, 0.15 * shape);
    EXPECT_EQ(fits.Height(), whole.Height());
}

}  // namespace
