// The summary grid's painting: a text that runs on from its cell over the empty cells to its right
// (a time, a state, a buffer size in a column narrower than it) keeps every stroke where it crosses
// a column line, whichever cells the grid paints again: the whole row, the text's cell alone (a
// figure changed), or only the cells it runs over (a partial repaint, a scroll).
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "GuiTestSupport.h"
#include "SummaryGridRows.h"
#include "SummaryGridWnd.h"

namespace {

const SUMMARY_ROW_INFO kRows[] = {
    {"Summary", 0, 1, 1, 1},
    {"Time Started", 0, 0, 1, 0},
    {"Packets Seen", 0, 0, 1, 0},
    {"", 0, 0, 0, 0},
};
constexpr int kTextRow = 1;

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

}  // namespace
