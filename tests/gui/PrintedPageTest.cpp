// Printed pages land on the paper where the layout put them, whichever way the printer turns the
// page, and a report page draws check boxes and pictures.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "OrientedPrintout.h"
#include "PaperCorner.h"
#include "PrintPage.h"

namespace {

// ---- Where the paper is on the printer's page -----------------------------------------------------

// The transformation from the printer context's pixels to points on A4 paper, as the toolkit's print
// path (printing to a PDF file at 300 pixels an inch) set it for each way of turning the page: the
// page starts at the printable area of the page as turned, which wx moves back by the margins of
// the page unturned (A4's bottom margin is 0.56 inch, the others 0.25).
struct TurnCase {
    const char* Name;
    wxPrintOrientation Orientation;
    double Scale;          // 0.24 points a pixel; negative for a page turned upside down
    double X0, Y0;         // where the context's pixel (0, 0) lands, in points
    wxPoint Corner;        // the paper's corner in the context's pixels at 300 an inch
    bool RunsOff;          // a list's page placed where wx alone puts the paper runs off the paper
};

constexpr double kA4Width = 595.276, kA4Height = 841.89;  // points

const TurnCase kTurns[] = {
    {"Portrait", wxPORTRAIT, 0.24, 0.0, 0.0, {0, 0}, false},
    {"Landscape", wxLANDSCAPE, 0.24, 22.32, 0.0, {-93, 0}, true},
    // 22 points too high, but a page keeps a band of half an inch above its bottom edge.
    {"UpsideDownPortrait", wxPORTRAIT, -0.24, kA4Width, 819.57, {0, -93}, false},
    {"UpsideDownLandscape", wxLANDSCAPE, -0.24, kA4Height, kA4Width, {0, 0}, false},
};

wxAffineMatrix2D ToPaper(const TurnCase& turn, double scale)
{
    wxAffineMatrix2D matrix;
    matrix.Set(wxMatrix2D(scale, 0, 0, scale), wxPoint2DDouble(turn.X0, turn.Y0));
    return matrix;
}

wxSize PaperPoints(wxPrintOrientation orientation)
{
    return orientation == wxLANDSCAPE ? wxSize(wxRound(kA4Height), wxRound(kA4Width))
                                      : wxSize(wxRound(kA4Width), wxRound(kA4Height));
}

class PaperCornerTest : public testing::TestWithParam<TurnCase> {};

TEST_P(PaperCornerTest, IsWhereTheDeviceHasThePapersCorner)
{
    const TurnCase& turn = GetParam();
    // A4 at 300 pixels an inch.
    const wxSize pixels = turn.Orientation == wxLANDSCAPE ? wxSize(3508, 2480) : wxSize(2480, 3508);
    EXPECT_EQ(PaperCornerOnDevice(ToPaper(turn, turn.Scale), pixels), turn.Corner);
}

INSTANTIATE_TEST_SUITE_P(Turns, PaperCornerTest, testing::ValuesIn(kTurns),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.Name); });

// A list's page as the lists print theirs: a table from half an inch in to a quarter inch before the
// right margin, and the page number right-aligned in the footer.
class CTablePrintout : public COrientedPrintout {
public:
    using COrientedPrintout::COrientedPrintout;

    bool OnPrintPage(int) override
    {
        const wxRect rect = MapPageToContextInches();
        CPrintPage page(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetBottom(), GetDC(), 1);
        const double width = page.ToInches(page.GetPageWidth(), true);
        const double height = page.ToInches(page.GetPageHeight(), false);
        CPrintRegion* footer = page.CreateRegion(page.ToDevice(height - 0.5, false), page.ToDevice(0.5, true),
                                                 page.ToDevice(height, false), page.ToDevice(width - 0.25, true), 0);
        page.PrintInRegion(footer, 0, 0, PT_RIGHT | PT_SINGLELINE, 8, "Page %d of %d", 1, 76);
        CPrintTableInfo table;
        table.m_InInches = TRUE;
        table.m_ColumnCount = 3;
        table.m_RowCount = 5;
        table.m_Top = 0.5;
        table.m_Left = 0.5;
        table.m_Right = width - 0.25;
        for (int column = 0; column < 3; ++column)
            table.m_Column[column].Caption = "Heading";
        page.PrintTable(&table);
        return true;
    }
};

// The page of the printout drawn on a context of the paper's size whose pixels reach the paper as
// the turn's transformation takes them, with the paper's corner where the printer path would place
// it (or, for wrongCorner, where wx alone puts it); answers the drawn extents on the paper, in points.
wxRect2DDouble PrintedExtentsOnPaper(const TurnCase& turn, bool wrongCorner)
{
    const wxSize paper = PaperPoints(turn.Orientation);
    // A printer's context is as large as the paper in its pixels.
    wxMemoryDC dc;
    const int ppi = dc.GetPPI().x;
    const double scale = (turn.Scale > 0 ? 72.0 : -72.0) / ppi;
    const wxSize pixels(wxRound(paper.x * ppi / 72.0), wxRound(paper.y * ppi / 72.0));
    wxBitmap bitmap(pixels.x, pixels.y);
    dc.SelectObject(bitmap);
    const wxAffineMatrix2D toPaper = ToPaper(turn, scale);

    CTablePrintout printout("Table", turn.Orientation);
    printout.SetDC(&dc);
    printout.SetPPIScreen(ppi, ppi);
    printout.SetPPIPrinter(ppi, ppi);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPageSizeMM(wxRound(paper.x * 25.4 / 72), wxRound(paper.y * 25.4 / 72));
    const wxPoint corner = wrongCorner ? wxPoint(0, 0) : PaperCornerOnDevice(toPaper, pixels);
    printout.SetPaperRectPixels(wxRect(corner, pixels));
    dc.ResetBoundingBox();
    printout.OnPrintPage(1);

    const wxPoint2DDouble a = toPaper.TransformPoint(
        wxPoint2DDouble(dc.LogicalToDeviceX(dc.MinX()), dc.LogicalToDeviceY(dc.MinY())));
    const wxPoint2DDouble b = toPaper.TransformPoint(
        wxPoint2DDouble(dc.LogicalToDeviceX(dc.MaxX()), dc.LogicalToDeviceY(dc.MaxY())));
    return wxRect2DDouble(std::min(a.m_x, b.m_x), std::min(a.m_y, b.m_y), std::abs(a.m_x - b.m_x),
                          std::abs(a.m_y - b.m_y));
}

class PrintedTableOnPaperTest : public testing::TestWithParam<TurnCase> {};

TEST_P(PrintedTableOnPaperTest, LiesInsideThePaper)
{
    const TurnCase& turn = GetParam();
    const wxSize paper = PaperPoints(turn.Orientation);
    const wxRect2DDouble printed = PrintedExtentsOnPaper(turn, false);
    // The 6 mm margins (17 points) stand on both sides of the page; the page keeps to the paper's
    // top and bottom.
    EXPECT_GE(printed.m_x, 16.0);
    EXPECT_LE(printed.GetRight(), paper.x - 16.0);
    EXPECT_GE(printed.m_y, 0.0);
    EXPECT_LE(printed.GetBottom(), paper.y);
    if (turn.RunsOff) {
        // Where wx alone places the paper, the page runs 22 points off it.
        const wxRect2DDouble shifted = PrintedExtentsOnPaper(turn, true);
        EXPECT_TRUE(shifted.GetRight() > paper.x || shifted.GetBottom() > paper.y || shifted.m_y < 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, PrintedTableOnPaperTest, testing::ValuesIn(kTurns),
                         [](const testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.Name); });

// ---- Check boxes and pictures ----------------------------------------------------------------------

bool Inked(const wxImage& image, int x, int y)
{
    return image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 160;
}

int InkCount(const wxImage& image, const wxRect& rect)
{
    int count = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            count += Inked(image, x, y) ? 1 : 0;
    return count;
}

// A page of 4 x 2 inches at the context's resolution, white.
class ReportPageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Bitmap = wxBitmap(400, 200, 24);
        m_DC.SelectObject(m_Bitmap);
        m_DC.SetBackground(*wxWHITE_BRUSH);
        m_DC.Clear();
        m_Page = std::make_unique<CPrintPage>(0, 0, 400, 200, &m_DC, 1);
        m_Box = m_Page->ToDevice(12 / 72.0, true);
    }
    wxImage Printed()
    {
        m_DC.SelectObject(wxNullBitmap);
        if (const char* folder = std::getenv("ZELNA_SHOT_DIR")) {
            const char* name = testing::UnitTest::GetInstance()->current_test_info()->name();
            m_Bitmap.SaveFile(wxString(folder) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
        }
        return m_Bitmap.ConvertToImage();
    }
    // The inside of a box at (row, column), its frame left out.
    wxRect Inside(int row, int column) const { return wxRect(column + 3, row + 3, m_Box - 5, m_Box - 5); }

    wxBitmap m_Bitmap;
    wxMemoryDC m_DC;
    std::unique_ptr<CPrintPage> m_Page;
    int m_Box = 0;
};

TEST_F(ReportPageTest, CheckBoxesShowTheirStateBesideTheirCaptions)
{
    m_Page->DrawCheckBox("Empty", FALSE, 10, 10, 12, 0, 1, 0, PT_SINGLELINE);
    m_Page->DrawCheckBox("Crossed", TRUE, 40, 10, 12, 0, 1, 0, PT_SINGLELINE);
    m_Page->DrawCheckBox("Filled", TRUE, 70, 10, 12, 0, 1, PF_BLACK, PT_SINGLELINE);
    // The caption first, the box after it; a "%s" in a caption is printed as it stands.
    m_Page->DrawCheckBox("100%s", TRUE, 100, 10, 12, 1, 1, 0, PT_SINGLELINE);
    const int boxAfterCaption = static_cast<int>(m_Page->GetNextColumn(false, true));
    const wxImage page = Printed();

    // Its frame: ink on the box's edges; inside, nothing, a cross, or the fill.
    EXPECT_GT(InkCount(page, wxRect(10, 10, m_Box, 1)), m_Box / 2);
    EXPECT_EQ(InkCount(page, Inside(10, 10)), 0);
    const int crossed = InkCount(page, Inside(40, 10));
    EXPECT_GT(crossed, 0);
    EXPECT_LT(crossed, Inside(40, 10).GetWidth() * Inside(40, 10).GetHeight() / 2);
    EXPECT_EQ(InkCount(page, Inside(70, 10)), Inside(70, 10).GetWidth() * Inside(70, 10).GetHeight());
    // The caption two box widths right of the box, at the box's row.
    EXPECT_EQ(InkCount(page, wxRect(10 + m_Box + 1, 10, m_Box - 2, m_Box)), 0);
    EXPECT_GT(InkCount(page, wxRect(10 + 2 * m_Box, 10, 3 * m_Box, m_Box)), 0);
    // Caption first: the text from the column, the box beyond the text's end, crossed.
    EXPECT_GT(InkCount(page, wxRect(10, 100, m_Box, m_Box)), 0);
    EXPECT_GT(boxAfterCaption, 10 + 2 * m_Box);
    EXPECT_GT(InkCount(page, Inside(100, boxAfterCaption)), 0);
    EXPECT_EQ(InkCount(page, wxRect(boxAfterCaption + m_Box + 2, 100, 20, m_Box)), 0);
}

TEST_F(ReportPageTest, PictureFillsItsRectangle)
{
    // A 2 x 1 picture without its file header: red, then blue (rows of blue, green, red bytes).
    std::vector<unsigned char> file = {40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
    file.resize(40, 0);
    file.insert(file.end(), {0, 0, 255, 255, 0, 0, 0, 0});
    const std::string path =
        (std::filesystem::temp_directory_path() / ("page-picture-" + std::to_string(getpid()) + ".bmp")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    m_Page->DrawPicture(20, 100, 60, 300, path.c_str());
    m_Page->DrawPicture(1.0, 0.5, 1.5, 1.0, path.c_str());
    m_Page->DrawPicture(120, 250, 180, 390, (path + ".gone").c_str());
    const int inch = m_Page->ToDevice(1.0, true);
    const wxImage page = Printed();
    std::filesystem::remove(path);

    EXPECT_GT(page.GetRed(110, 40), 200);
    EXPECT_LT(page.GetBlue(110, 40), 60);
    EXPECT_GT(page.GetBlue(290, 40), 200);
    EXPECT_LT(page.GetRed(290, 40), 60);
    EXPECT_EQ(InkCount(page, wxRect(100, 10, 200, 8)), 0);  // nothing above the rectangle
    // In inches: from half an inch to an inch across, an inch to an inch and a half down.
    EXPECT_GT(page.GetRed(inch / 2 + 2, inch + 2), 200);
    EXPECT_GT(page.GetBlue(inch - 3, inch * 3 / 2 - 3), 200);
    // A file that cannot be read draws nothing.
    EXPECT_EQ(InkCount(page, wxRect(250, 120, 140, 60)), 0);
}

}  // namespace
