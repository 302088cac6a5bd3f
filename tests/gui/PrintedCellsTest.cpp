// Printed tables keep every value whole: a value or a heading wider than its column is drawn in a
// font just small enough to fit between the column's edges (never below the readable floor, where
// it is clipped), with its alignment; a value that fits keeps the table's font. So do the lines of a
// printed decoded tree.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "OXTreeCtrl.h"
#include "PrintPage.h"
#include "PrintedTextFit.h"
#include "TreeListPrinter.h"
#include "support/PrintedPage.h"

namespace {

// ---- The fit itself --------------------------------------------------------------------------------

struct FitCase {
    const char* Name;
    double Room;      // the width offered, as a share of the widest line at full size
    bool Shrinks;     // printed smaller than the full size
    bool AtFloor;     // at the floor: nothing larger fits
};

class PrintedTextFitTest : public testing::TestWithParam<FitCase> {};

TEST_P(PrintedTextFitTest, ChoosesTheLargestFontThatFits)
{
    const FitCase& c = GetParam();
    wxBitmap bitmap(400, 100, 24);
    wxMemoryDC dc(bitmap);
    constexpr double kPoints = 10.0;
    const wxFont font(wxFontInfo(wxSize(0, 13)).Family(wxFONTFAMILY_SWISS));
    // The second line is the wider: it decides.
    const std::vector<wxString> lines = {"21.569s", "1d 25m 21.569s"};
    dc.SetFont(font);
    const int full = dc.GetTextExtent(lines[1]).GetWidth();
    const int room = static_cast<int>(full * c.Room);

    const wxFont fitted = FitPrintedText(dc, font, kPoints, lines, room);

    const double share = fitted.GetFractionalPointSize() / font.GetFractionalPointSize();
    ASSERT_TRUE(dc.GetFont().IsSameAs(fitted)) << "the context holds the font chosen";
    const int widest = std::max(dc.GetTextExtent(lines[0]).GetWidth(), dc.GetTextExtent(lines[1]).GetWidth());
    if (!c.Shrinks) {
        EXPECT_DOUBLE_EQ(share, 1.0);
    } else if (c.AtFloor) {
        EXPECT_NEAR(share, PRINT_FIT_FLOOR_POINTS / kPoints, 1e-9);
        EXPECT_GT(widest, room) << "clipped at the floor";
    } else {
        EXPECT_LT(share, 1.0);
        EXPECT_LE(widest, room);
        // Just small enough: not far below the size at which the width would be in proportion.
        EXPECT_GT(share, c.Room * 0.85);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, PrintedTextFitTest,
                         testing::Values(FitCase{"Roomy", 1.5, false, false}, FitCase{"Exact", 1.0, false, false},
                                         FitCase{"Narrower", 0.75, true, false},
                                         FitCase{"FarTooNarrow", 0.2, true, true}),
                         [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.Name); });

// ---- A printed table -------------------------------------------------------------------------------

// Where a part of an image has ink, in the page's logical units.
struct Ink {
    double Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool Any = false;
    double Width() const { return Right - Left; }
    double Height() const { return Bottom - Top; }
};

// The page is drawn at kScale device pixels a logical unit, as the preview and the printer draw it:
// the text's shapes are then fine enough to measure.
constexpr int kScale = 3;

bool Inked(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 160;
}

// The ink of a rectangle given in logical units, drawn at scale device pixels a unit.
Ink InkIn(const wxImage& image, int left, int top, int right, int bottom, int scale = kScale)
{
    Ink ink;
    int x0 = image.GetWidth(), y0 = image.GetHeight(), x1 = -1, y1 = -1;
    for (int y = top * scale; y < bottom * scale; ++y)
        for (int x = left * scale; x < right * scale; ++x)
            if (Inked(image, x, y)) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return ink;
    ink.Any = true;
    ink.Left = static_cast<double>(x0) / scale;
    ink.Right = static_cast<double>(x1 + 1) / scale;
    ink.Top = static_cast<double>(y0) / scale;
    ink.Bottom = static_cast<double>(y1 + 1) / scale;
    return ink;
}

// A table of a narrow column (a duration's, right-aligned, 0.85 inch), a wide one that holds every
// value whole at the table's size (the reference), and a narrow last one under a long heading.
class PrintedTableTest : public testing::Test {
protected:
    static constexpr int kCells = 10;  // points
    static constexpr int kNarrow = 0, kWide = 1, kLast = 2;
    static constexpr const char* kLongValue = "1d 25m 21.569s";
    static constexpr const char* kShortValue = "21.569s";
    static constexpr const char* kLongHeading = "Maximum Utilization";

    void SetUp() override
    {
        m_Bitmap = wxBitmap(kPage.GetWidth() * kScale, kPage.GetHeight() * kScale, 24);
        m_DC.SelectObject(m_Bitmap);
        m_DC.SetBackground(*wxWHITE_BRUSH);
        m_DC.Clear();
        m_DC.SetUserScale(kScale, kScale);
        m_Page = std::make_unique<CPrintPage>(kPage.GetLeft(), kPage.GetTop(), kPage.GetRight(), kPage.GetBottom(),
                                              &m_DC, 1);
        m_Table.m_InInches = TRUE;
        m_Table.m_EqualWidths = FALSE;
        m_Table.m_PointSize = kCells;
        m_Table.m_RowCount = 2;
        m_Table.m_Border = FALSE;
        m_Table.m_RowLines = FALSE;
        m_Table.m_ColumnLines = FALSE;
        m_Table.m_ColumnCount = 3;
        m_Table.m_Top = 0.25;
        m_Table.m_Left = 0.25;
        m_Table.m_Right = 4.75;
        const double widths[] = {0.85, 2.9, 0.75};
        const char* captions[] = {"Duration", kLongHeading, kLongHeading};
        for (int i = 0; i < 3; ++i) {
            m_Table.m_Column[i].Width = widths[i];
            m_Table.m_Column[i].Caption = captions[i];
        }
        m_Page->PrintTable(&m_Table);
    }

    void PrintRow(int row, const char* value)
    {
        m_Page->PrintTableCell(&m_Table, row, kNarrow, kCells, PT_RIGHT, "%s", value);
        m_Page->PrintTableCell(&m_Table, row, kWide, kCells, PT_RIGHT, "%s", value);
    }

    wxImage Printed()
    {
        m_DC.SelectObject(wxNullBitmap);
        // ZELNA_SHOT_DIR, when set, names a folder that receives the page of each test.
        if (const char* folder = std::getenv("ZELNA_SHOT_DIR")) {
            const char* name = testing::UnitTest::GetInstance()->current_test_info()->name();
            m_Bitmap.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
        }
        return m_Bitmap.ConvertToImage();
    }

    int ColumnLeft(int column) const
    {
        int x = static_cast<int>(m_Table.m_Left);
        for (int i = 0; i < column; ++i)
            x += static_cast<int>(m_Table.m_Column[i].Width);
        return x;
    }
    int ColumnRight(int column) const { return ColumnLeft(column) + static_cast<int>(m_Table.m_Column[column].Width); }
    int RowHeight() const { return m_Table.m_TablePrinter->GetRowHeight(); }
    // The band of a row of values (the heading's is row -1).
    int RowTop(int row) const { return static_cast<int>(m_Table.m_Top) + (row + m_Table.m_HeaderLines) * RowHeight(); }
    // The ink of a value, inside its column's edges and below the headings' frame.
    Ink ValueInk(const wxImage& image, int row, int column) const
    {
        return InkIn(image, ColumnLeft(column), RowTop(row) + 2, ColumnRight(column), RowTop(row) + RowHeight());
    }
    // The ink of a heading, inside its box's frame.
    Ink HeadingInk(const wxImage& image, int column) const
    {
        return InkIn(image, ColumnLeft(column) + 2, RowTop(-1) + 2, ColumnRight(column) - 2, RowTop(0) - 2);
    }

    const wxRect kPage{0, 0, 480, 160};  // 5 x 1.67 inches at the context's 96 per inch
    wxBitmap m_Bitmap;
    wxMemoryDC m_DC;
    std::unique_ptr<CPrintPage> m_Page;
    CPrintTableInfo m_Table;
};

// The same text whole at another size has the same proportions; one whose ends were clipped is
// narrower for its height.
void ExpectSameShape(const Ink& shown, const Ink& whole)
{
    ASSERT_TRUE(shown.Any && whole.Any);
    EXPECT_NEAR(shown.Width() / shown.Height(), whole.Width() / whole.Height(),
                0.12 * whole.Width() / whole.Height());
}

TEST_F(PrintedTableTest, ValueWiderThanItsColumnIsPrintedWholeInASmallerFont)
{
    PrintRow(0, kLongValue);
    const wxImage image = Printed();
    const Ink narrow = ValueInk(image, 0, kNarrow);
    const Ink whole = ValueInk(image, 0, kWide);
    ExpectSameShape(narrow, whole);
    EXPECT_LT(narrow.Height(), whole.Height());
    // Inside the column's insets, still right-aligned.
    EXPECT_GE(narrow.Left, ColumnLeft(kNarrow) + 10 - 1);
    EXPECT_NEAR(ColumnRight(kNarrow) - 10 - narrow.Right, ColumnRight(kWide) - 10 - whole.Right, 1.0);
}

TEST_F(PrintedTableTest, ValueThatFitsKeepsTheTablesFont)
{
    PrintRow(1, kShortValue);
    const wxImage image = Printed();
    const Ink narrow = ValueInk(image, 1, kNarrow);
    const Ink wide = ValueInk(image, 1, kWide);
    ASSERT_TRUE(narrow.Any && wide.Any);
    EXPECT_NEAR(narrow.Width(), wide.Width(), 1e-9);
    EXPECT_NEAR(narrow.Height(), wide.Height(), 1e-9);
    EXPECT_NEAR(ColumnRight(kNarrow) - narrow.Right, ColumnRight(kWide) - wide.Right, 1e-9);
}

TEST_F(PrintedTableTest, HeadingWiderThanItsColumnIsPrintedWhole)
{
    const wxImage image = Printed();
    const Ink narrow = HeadingInk(image, kLast);
    const Ink whole = HeadingInk(image, kWide);
    ExpectSameShape(narrow, whole);
    EXPECT_LT(narrow.Height(), whole.Height());
}

// ---- The printed decoded tree -----------------------------------------------------------------------

TEST(PrintedTreeTest, ValueWiderThanThePageIsPrintedWholeInASmallerFont)
{
    // A monospaced font: the long value, eight times the short one, is eight times as wide.
    const std::string shortValue = "0123456789";
    std::string longValue;
    for (int i = 0; i < 8; ++i)
        longValue += shortValue;
    COXTreeCtrl tree;
    const HTREEITEM root = tree.InsertItem("Frame");
    tree.SetItemText(tree.InsertItem("Short", root), shortValue, 2);
    tree.SetItemText(tree.InsertItem("Long", root), longValue, 2);
    CTreeListPrinter printout(tree, "Tree", "Footer");
    const wxImage page = test_support::PrintedPage(printout, {8.27, 11.69}, 1).ConvertToImage();
    const int width = page.GetWidth();
    const int height = page.GetHeight();
    const auto inkInRow = [&](int y, int left) {
        int count = 0;
        for (int x = left; x < width; ++x)
            count += Inked(page, x, y) ? 1 : 0;
        return count;
    };
    // Down the page: the title, the headings, the rule under them (it crosses most of the page),
    // the lines of the tree, the footer's rule.
    int rule = 0;
    while (rule < height && inkInRow(rule, 0) < width / 2)
        ++rule;
    ASSERT_LT(rule, height);
    // The value column starts where the third heading does: words of a heading are closer together
    // than the headings.
    int valueLeft = -1;
    int headings = 0;
    for (int x = 0, gap = 1000; x < width && valueLeft < 0; ++x) {
        bool any = false;
        for (int y = rule - 20; y < rule; ++y)
            any = any || Inked(page, x, y);
        if (any && gap > 20 && ++headings == 3)
            valueLeft = x;
        gap = any ? 0 : gap + 1;
    }
    ASSERT_GT(valueLeft, 0);
    std::vector<std::pair<int, int>> bands;  // rows [first, end) of the values
    int bandTop = -1;
    for (int y = rule + 1; y < height; ++y) {
        const int count = inkInRow(y, valueLeft);
        if (count > (width - valueLeft) / 2)
            break;  // the footer's rule
        if (count > 0 && bandTop < 0)
            bandTop = y;
        if (count == 0 && bandTop >= 0) {
            bands.emplace_back(bandTop, y);
            bandTop = -1;
        }
    }
    ASSERT_EQ(bands.size(), 2u) << "the two values";
    // A rule runs down before the value column, beside both lines.
    bool ruled = false;
    for (int x = std::max(0, valueLeft - 40); x < valueLeft && !ruled; ++x) {
        bool down = true;
        for (int y = bands[0].first; y < bands[1].second && down; ++y)
            down = Inked(page, x, y);
        ruled = down;
    }
    EXPECT_TRUE(ruled) << "no rule before the value column";
    const Ink shortInk = InkIn(page, valueLeft, bands[0].first, width, bands[0].second, 1);
    const Ink longInk = InkIn(page, valueLeft, bands[1].first, width, bands[1].second, 1);
    EXPECT_LT(longInk.Height(), shortInk.Height());
    const double shortShape = shortInk.Width() / shortInk.Height();
    EXPECT_NEAR(longInk.Width() / longInk.Height(), 8 * shortShape, 0.15 * 8 * shortShape);
}

}  // namespace
