// The list grid base in a window: heading clicks sort ascending, descending, ascending with the
// arrow in the clicked heading; a grid that does not sort ignores them; a right-button release
// asks the parent for its context menu; a figure too wide for its column shows an ellipsis where it
// was cut; a grid laid out before its page shows makes no GTK critical; the panes commands share a
// splitter.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "Compare.h"
#include "GuiTestSupport.h"
#include "ListGridCtrl.h"
#include "ListGridRules.h"
#include "PaneMaximize.h"
#include "ProgramPictures.h"
#include "ViewEx.h"
#include "PictureSetChecks.h"

namespace {

// A list of numbers and names that sorts by either column.
class CNumberGrid : public CListGridCtrl {
public:
    explicit CNumberGrid(wxWindow* parent) : CListGridCtrl(parent, wxID_ANY)
    {
        m_Rows = {{3, "c"}, {1, "a"}, {2, "b"}, {1, "d"}};
        CreateGrid(static_cast<int>(m_Rows.size()), 2, wxGridSelectRows);
        SetColLabelValue(0, "Count");
        SetColLabelValue(1, "Name");
        const LIST_GRID_COLUMN columns[] = {{"Count", true, 80}, {"Name", false, 150}};
        SetupColumns(columns, 2);
        Fill();
    }
    void SortRows(int column, bool ascending) override
    {
        const std::vector<Row> rows = m_Rows;
        const std::vector<int> order = GetSortedRowOrder(
            static_cast<int>(rows.size()),
            [&](int a, int b) {
                const Row& x = rows[static_cast<size_t>(a)];
                const Row& y = rows[static_cast<size_t>(b)];
                return column == 0 ? CompareInt(x.Count, y.Count) : x.Name.compare(y.Name);
            },
            ascending);
        for (size_t i = 0; i < order.size(); ++i)
            m_Rows[i] = rows[static_cast<size_t>(order[i])];
        Fill();
    }
    std::string Column(int column) const
    {
        std::string text;
        for (int row = 0; row < GetNumberRows(); ++row)
            text += GetCellValue(row, column).utf8_string();
        return text;
    }

private:
    struct Row {
        int Count;
        std::string Name;
    };
    void Fill()
    {
        for (size_t i = 0; i < m_Rows.size(); ++i) {
            SetCellValue(static_cast<int>(i), 0, std::to_string(m_Rows[i].Count));
            SetCellValue(static_cast<int>(i), 1, m_Rows[i].Name);
        }
    }
    std::vector<Row> m_Rows;
};

class ListGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Frame = new wxFrame(nullptr, wxID_ANY, "List", wxDefaultPosition, wxSize(500, 300));
        m_Panel = new wxPanel(m_Frame);
        m_Grid = new CNumberGrid(m_Panel);
        m_Grid->SetSize(0, 0, 480, 260);
        m_Panel->Bind(EVT_LIST_GRID_CONTEXT_MENU, [this](wxCommandEvent& event) { m_MenuAsks.push_back(event.GetInt()); });
        m_Frame->Show();
        PumpEvents();
    }
    void TearDown() override
    {
        m_Frame->Destroy();
        PumpEvents();
    }
    // A click on the heading of column, as the native heading reports it.
    void ClickHeading(int column)
    {
        wxHeaderCtrl* header = m_Grid->GetGridColHeader();
        ASSERT_NE(header, nullptr);
        wxHeaderCtrlEvent event(wxEVT_HEADER_CLICK, header->GetId());
        event.SetEventObject(header);
        event.SetColumn(column);
        header->ProcessWindowEvent(event);
    }

    wxFrame* m_Frame = nullptr;
    wxPanel* m_Panel = nullptr;
    CNumberGrid* m_Grid = nullptr;
    std::vector<int> m_MenuAsks;
};

TEST_F(ListGridTest, HeadingClicksSortAscendingDescendingAscendingWithTheArrow)
{
    m_Grid->SetSortIndicator(true, -1, -1, true);
    EXPECT_EQ(m_Grid->GetSortingColumn(), wxNOT_FOUND);
    ClickHeading(1);
    EXPECT_EQ(m_Grid->Column(1), "abcd");
    EXPECT_TRUE(m_Grid->IsSortingBy(1));
    EXPECT_TRUE(m_Grid->IsSortOrderAscending());
    ClickHeading(1);
    EXPECT_EQ(m_Grid->Column(1), "dcba");
    EXPECT_FALSE(m_Grid->IsSortOrderAscending());
    ClickHeading(1);
    EXPECT_EQ(m_Grid->Column(1), "abcd");
    EXPECT_TRUE(m_Grid->IsSortOrderAscending());
    ClickHeading(1);  // descending again, then another column starts ascending
    ClickHeading(0);
    EXPECT_EQ(m_Grid->Column(0), "1123");
    EXPECT_EQ(m_Grid->Column(1), "dabc");  // equal counts keep the order they had
    EXPECT_TRUE(m_Grid->IsSortingBy(0));
    EXPECT_TRUE(m_Grid->IsSortOrderAscending());
    int column = -1;
    bool ascending = false;
    m_Grid->GetSortState(&column, &ascending);
    EXPECT_EQ(column, 0);
    EXPECT_TRUE(ascending);
}

TEST_F(ListGridTest, AGridThatDoesNotSortIgnoresHeadingClicks)
{
    ClickHeading(1);
    EXPECT_EQ(m_Grid->Column(1), "cabd");
    EXPECT_EQ(m_Grid->GetSortingColumn(), wxNOT_FOUND);
}

TEST_F(ListGridTest, TheKeptSortOrderShowsItsArrow)
{
    m_Grid->SetSortIndicator(true, 1, -1, false);
    EXPECT_TRUE(m_Grid->IsSortingBy(1));
    EXPECT_FALSE(m_Grid->IsSortOrderAscending());
    ClickHeading(1);  // the same column turns ascending
    EXPECT_EQ(m_Grid->Column(1), "abcd");
}

TEST_F(ListGridTest, ARightReleaseAsksTheParentForItsMenu)
{
    const wxRect cell = m_Grid->CellToRect(2, 1);
    wxMouseEvent up(wxEVT_RIGHT_UP);
    up.SetPosition(m_Grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(3, 3));
    up.SetEventObject(m_Grid->GetGridWindow());
    m_Grid->GetGridWindow()->ProcessWindowEvent(up);
    wxMouseEvent heading(wxEVT_RIGHT_UP);
    heading.SetPosition(wxPoint(cell.GetLeft() + 3, 3));
    heading.SetEventObject(m_Grid->GetGridColLabelWindow());
    m_Grid->GetGridColLabelWindow()->ProcessWindowEvent(heading);
    PumpEvents();
    ASSERT_EQ(m_MenuAsks.size(), 2u);
    EXPECT_EQ(m_MenuAsks[0], (2 << 16) | 1);
    EXPECT_EQ(static_cast<unsigned>(m_MenuAsks[1]) >> 16, 0xFFFFu);  // a heading row
    EXPECT_EQ(m_MenuAsks[1] & 0xFFFF, 1);
}

TEST_F(ListGridTest, ARightPressOutsideTheSelectionSelectsTheRowInsideItKeepsIt)
{
    m_Grid->SelectRow(0);
    m_Grid->SelectRow(1, true);
    auto press = [this](int row) {
        wxMouseEvent down(wxEVT_RIGHT_DOWN);
        down.SetPosition(m_Grid->CalcScrolledPosition(m_Grid->CellToRect(row, 0).GetPosition()) + wxPoint(3, 3));
        down.SetEventObject(m_Grid->GetGridWindow());
        m_Grid->GetGridWindow()->ProcessWindowEvent(down);
    };
    press(1);
    EXPECT_EQ(m_Grid->SelectedRows().size(), 2u);
    EXPECT_EQ(m_Grid->GetGridCursorRow(), 1);
    press(3);
    ASSERT_EQ(m_Grid->SelectedRows().size(), 1u);
    EXPECT_EQ(m_Grid->SelectedRows()[0], 3);
    EXPECT_EQ(m_Grid->GetGridCursorRow(), 3);
}

TEST_F(ListGridTest, TheCurrentRowIsDrawnInTheSelectionColoursAcrossTheRow)
{
    m_Grid->SetGridCursor(2, 0);
    auto* attr = new wxGridCellAttr;
    m_Grid->ApplyRowLook(attr, 2);
    EXPECT_EQ(attr->GetBackgroundColour(), m_Grid->GetSelectionBackground());
    auto* other = new wxGridCellAttr;
    m_Grid->ApplyRowLook(other, 1);
    EXPECT_FALSE(other->HasBackgroundColour());
    attr->DecRef();
    other->DecRef();
}

// A notebook's page is a few pixels large until the notebook shows, and a grid laid out in it then
// kept that size until the page had its own: the rows that arrived meanwhile called for scroll bars
// that GTK found less than no room for, a critical as the capture window opened. The grid shows its
// scroll bars only while it has their room.
// A figure wider than its right-aligned column keeps its end in view and shows an ellipsis where
// its start was cut: the ink at the left end of the cell is the ellipsis's dots, low on the line,
// not the top of a cut figure.
TEST_F(ListGridTest, ATooNarrowRightAlignedCellShowsAnEllipsisWhereItWasCut)
{
    const int row = 1;  // not the current row: black on white
    m_Grid->SetCellValue(row, 0, "1d 19h 3m 15.403s");
    m_Grid->SetCellAlignment(row, 0, wxALIGN_RIGHT, wxALIGN_CENTRE);
    wxMemoryDC measure;
    measure.SetFont(m_Grid->GetDefaultCellFont());
    m_Grid->SetColSize(0, measure.GetTextExtent("3m 15.403s").x);
    const int ellipsis = measure.GetTextExtent(wxString::FromUTF8("\u2026")).x;

    const wxRect cell = m_Grid->CellToRect(row, 0);
    wxBitmap bitmap(cell.GetRight() + 1, cell.GetBottom() + 1, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    wxGridCellCoordsArray cells;
    cells.Add(wxGridCellCoords(row, 0));
    m_Grid->DrawGridCellArea(dc, cells);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    auto ink = [&image](int x, int y) { return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128; };

    int left = cell.GetRight() + 1;
    int right = -1;
    int top = cell.GetBottom() + 1;
    int bottom = -1;
    for (int y = cell.y; y <= cell.GetBottom(); ++y)
        for (int x = cell.x; x <= cell.GetRight(); ++x)
            if (ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(left, right) << "the cell shows text";
    EXPECT_GE(right, cell.GetRight() - 4) << "the end of the figure stays at the cell's right edge";
    int ellipsisTop = cell.GetBottom() + 1;
    for (int y = cell.y; y <= cell.GetBottom(); ++y)
        for (int x = left; x < left + ellipsis; ++x)
            if (ink(x, y))
                ellipsisTop = std::min(ellipsisTop, y);
    EXPECT_GT(ellipsisTop, (top + bottom) / 2) << "text ink from " << top << " to " << bottom;
}

TEST(ListGridInANotebook, AGridLaidOutBeforeItsPageShowsMakesNoToolkitCritical)
{
    const int criticals = ToolkitCriticals();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "List", wxDefaultPosition, wxSize(500, 400));
    auto* book = new wxNotebook(frame, wxID_ANY);
    book->Hide();
    auto* page = new wxPanel(book);
    auto* grid = new CNumberGrid(page);
    grid->AppendRows(500);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    page->SetSizer(sizer);
    book->AddPage(page, "List");
    page->Layout();
    frame->Show();
    PumpEvents();
    book->Show();
    frame->Layout();
    EXPECT_TRUE(PumpUntil([page] { return page->GetSize().y > 100; }));
    EXPECT_EQ(grid->GetSize(), page->GetClientSize());
    EXPECT_EQ(ToolkitCriticals(), criticals);
    frame->Destroy();
    PumpEvents();
}

TEST(ViewPanes, MaximizeAndRestoreShareTheSplitter)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Panes", wxDefaultPosition, wxSize(600, 300));
    auto* splitter = new wxSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D | wxSP_LIVE_UPDATE);
    auto* first = new CViewEx(splitter);
    auto* second = new wxPanel(splitter);
    auto* view = new CViewEx(second);  // a view inside the second pane's window
    splitter->SplitVertically(first, second, 150);
    frame->Show();
    PumpEvents();
    const int width = splitter->GetClientSize().GetWidth();
    EXPECT_TRUE(view->MaximizePane());
    EXPECT_EQ(splitter->GetSashPosition(), width - GetMaximizedPaneExtent(width, 0));
    EXPECT_TRUE(first->MaximizePane());
    EXPECT_EQ(splitter->GetSashPosition(), width - 11);
    EXPECT_TRUE(view->RestorePanes());
    EXPECT_EQ(splitter->GetSashPosition(), (width - 11) / 2);
    auto* alone = new wxFrame(nullptr, wxID_ANY, "Alone");
    EXPECT_FALSE((new CViewEx(alone))->MaximizePane());  // not in a splitter
    alone->Destroy();
    frame->Destroy();
    PumpEvents();
}

}  // namespace

// The address family pictures are the program's own 16 x 16 drawings on a transparent ground, each
// different from the others; an unknown picture falls back to the adapter's.
TEST(ProgramPictures, EachAddressFamilyHasItsOwnPicture)
{
    ExpectDistinctRowPictures(
        ADDRESS_PICTURE_COUNT,
        [](int picture) -> const wxBitmap& { return AddressPictureBitmap(static_cast<ADDRESS_PICTURE>(picture)); }, 30);
    EXPECT_TRUE(AddressPictureBitmap(static_cast<ADDRESS_PICTURE>(99)).IsSameAs(
        AddressPictureBitmap(ADDRESS_PICTURE::Adapter)));
}

