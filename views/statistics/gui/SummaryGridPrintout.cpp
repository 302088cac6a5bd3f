#include "SummaryGridPrintout.h"

#include <algorithm>

#include <wx/dc.h>

#include "ApplicationInfo.h"
#include "ListGridRules.h"
#include "PrintedTextFit.h"
#include "SummaryGridRows.h"
#include "SummaryGridWnd.h"
#include "WindowText.h"

namespace {

constexpr double kMargin = 0.5;        // inches around the table
constexpr double kBand = 0.5;          // inches of the header and of the footer band
constexpr int kPointSize = 8;
constexpr int kBandPointSize = 10;

wxFont PrintFont(const wxDC& dc, int points, bool bold)
{
    const int pixels = std::max(1, dc.GetPPI().y * points / 72);
    wxFontInfo info(wxSize(0, pixels));
    info.Family(wxFONTFAMILY_SWISS);
    if (bold)
        info.Bold();
    return wxFont(info);
}

}  // namespace

CSummaryGridPrintout::CSummaryGridPrintout(const CSummaryGridWnd& grid, const wxString& title)
    : COrientedPrintout(title, wxPORTRAIT), m_Started(wxDateTime::Now())
{
    const CSummaryGridRows& rows = grid.Rows();
    const int columns = rows.GetColumnCount();
    for (int shown = 0; shown < grid.GetShownCount(); ++shown) {
        const int row = grid.RowOfShown(shown);
        if (row < 0)
            continue;
        LINE line;
        line.Group = rows.GetRow(row).Group;
        line.Text = rows.GetRow(row).TextRow;
        for (int column = 0; column < columns; ++column) {
            const SUMMARY_CELL* cell = rows.GetCell(row, column);
            line.Cells.push_back(cell != nullptr ? (cell->IsBar ? cell->Bar.GetText() : cell->Text) : std::string());
            line.Right.push_back(cell != nullptr && (cell->RightAligned || cell->IsBar));
        }
        m_Lines.push_back(std::move(line));
    }
    int total = 0;
    for (int column = 0; column < columns; ++column)
        total += std::max(1, grid.GetColSize(column));
    for (int column = 0; column < columns; ++column)
        m_Shares.push_back(static_cast<double>(std::max(1, grid.GetColSize(column))) / std::max(1, total));
}

void CSummaryGridPrintout::Measure(const wxRect& page)
{
    const wxDC* dc = GetDC();
    const int ppi = dc != nullptr && dc->GetPPI().y > 0 ? dc->GetPPI().y : 96;
    m_LineHeight = std::max(1, ppi * kPointSize * 3 / (72 * 2));
    const int table = page.height - static_cast<int>(2 * (kMargin + kBand) * ppi);
    m_LinesPerPage = std::max(1, table / m_LineHeight);
    const int lines = static_cast<int>(m_Lines.size());
    m_Pages = std::max(1, (lines + m_LinesPerPage - 1) / m_LinesPerPage);
}

void CSummaryGridPrintout::OnPreparePrinting()
{
    if (GetDC() != nullptr)
        Measure(MapPageToContextInches());
}

void CSummaryGridPrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo)
{
    *minPage = 1;
    *maxPage = m_Pages;
    *pageFrom = 1;
    *pageTo = m_Pages;
}

bool CSummaryGridPrintout::OnBeginDocument(int startPage, int endPage)
{
    m_FirstChosen = startPage;
    m_LastChosen = endPage;
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool CSummaryGridPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (dc == nullptr)
        return false;
    const wxRect rect = MapPageToContextInches();
    Measure(rect);
    const int ppi = dc->GetPPI().x > 0 ? dc->GetPPI().x : 96;
    const int left = rect.x + static_cast<int>(kMargin * ppi);
    const int right = rect.GetRight() - static_cast<int>(kMargin * ppi);
    const int width = std::max(1, right - left);
    const int bandTop = rect.y + static_cast<int>(kMargin * ppi / 2);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetTextForeground(*wxBLACK);

    // Header band: the program's title over the printout's title; footer: the time and the page.
    dc->SetFont(PrintFont(*dc, kBandPointSize, false));
    const int band = dc->GetCharHeight();
    for (const wxString& text : {wxString(APPLICATION_TITLE), GetTitle()}) {
        const int at = text == GetTitle() ? bandTop + band : bandTop;
        dc->DrawText(text, left + (width - dc->GetTextExtent(text).x) / 2, at);
    }
    const int footer = rect.GetBottom() - static_cast<int>(kMargin * ppi) - band;
    dc->DrawText(m_Started.Format("%c"), left, footer);
    const wxString pageLine = wxString::FromUTF8(FormatPrintPageLine(page, m_Pages, m_FirstChosen, m_LastChosen));
    dc->DrawText(pageLine, right - dc->GetTextExtent(pageLine).x, footer);

    // The table: one line per row, framed; the group rows shaded.
    const int top = rect.y + static_cast<int>((kMargin + kBand) * ppi);
    const int first = (page - 1) * m_LinesPerPage;
    const int end = std::min(static_cast<int>(m_Lines.size()), first + m_LinesPerPage);
    const int inset = std::max(1, ppi / 24);
    int y = top;
    for (int index = first; index < end; ++index) {
        const LINE& line = m_Lines[static_cast<size_t>(index)];
        dc->SetPen(wxPen(wxColour(160, 160, 160)));
        dc->SetBrush(line.Group ? wxBrush(wxColour(225, 225, 225)) : *wxTRANSPARENT_BRUSH);
        dc->DrawRectangle(left, y, width, m_LineHeight + 1);
        const wxFont font = PrintFont(*dc, kPointSize, line.Group);
        dc->SetFont(font);
        double x = left;
        for (size_t column = 0; column < line.Cells.size(); ++column) {
            const int cellLeft = static_cast<int>(x);
            // A text row's value (an address, a time) runs on over the counter columns.
            const bool spans = line.Text && column == 1;
            const int cellWidth = spans ? left + width - cellLeft : static_cast<int>(width * m_Shares[column]);
            x += width * m_Shares[column];
            const wxString text = WindowText(line.Cells[column]);
            if (text.empty())
                continue;
            wxSize extent = dc->GetTextExtent(text);
            // A text is whole while it stays off the cell's far edge; one that does not is printed
            // smaller, to fit between both insets.
            const bool fitted = extent.x > cellWidth - inset;
            if (fitted) {
                FitPrintedText(*dc, font, kPointSize, {text}, cellWidth - 2 * inset);
                extent = dc->GetTextExtent(text);
            }
            const bool right = line.Right[column] && !spans;
            const int textLeft = right ? cellLeft + cellWidth - inset - extent.x : cellLeft + inset;
            wxDCClipper clip(*dc, wxRect(cellLeft, y, cellWidth, m_LineHeight));
            dc->DrawText(text, textLeft, y + (m_LineHeight - extent.y) / 2);
            if (fitted)
                dc->SetFont(font);
        }
        y += m_LineHeight;
    }
    return true;
}
