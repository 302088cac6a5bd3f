#include "FittedTextRenderer.h"

#include <wx/dc.h>

#include "CellTextFit.h"

namespace {

// wxGrid keeps this far off the cell's edge on the side a text is aligned to.
constexpr int kGridTextMargin = 1;

CellAlignment AlignmentOf(int horizontal)
{
    if ((horizontal & wxALIGN_RIGHT) != 0)
        return CellAlignment::Right;
    if ((horizontal & wxALIGN_CENTRE_HORIZONTAL) != 0)
        return CellAlignment::Centre;
    return CellAlignment::Left;
}

}  // namespace

wxString FitGridCellText(wxDC& dc, const wxString& text, int width, int horizontal)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::string fitted =
        FitCellText(std::string_view(utf8.data(), utf8.length()), width, AlignmentOf(horizontal),
                    [&dc](std::string_view part) {
                        return dc.GetTextExtent(wxString::FromUTF8(part.data(), part.size())).x;
                    });
    if (fitted.size() == utf8.length())
        return text;
    return wxString::FromUTF8(fitted);
}

void DrawFittedCellText(const wxGrid& grid, wxDC& dc, const wxString& text, const wxRect& rect, int horizontal,
                        int vertical)
{
    const int width = rect.width - ((horizontal & wxALIGN_CENTRE_HORIZONTAL) != 0 ? 0 : kGridTextMargin);
    grid.DrawTextRectangle(dc, FitGridCellText(dc, text, width, horizontal), rect, horizontal, vertical);
}

void CFittedTextRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                               bool isSelected)
{
    // A text that runs on over the empty cells beside it is the grid's own to draw.
    if (attr.GetOverflow()) {
        wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        return;
    }
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int horizontal = wxALIGN_LEFT;
    int vertical = wxALIGN_CENTRE;
    attr.GetAlignment(&horizontal, &vertical);
    wxRect area = rect;
    area.Deflate(1);
    DrawFittedCellText(grid, dc, grid.GetCellValue(row, col), area, horizontal, vertical);
}

void UseFittedCellTexts(wxGrid& grid)
{
    grid.RegisterDataType(wxGRID_VALUE_STRING, new CFittedTextRenderer, new wxGridCellTextEditor);
    grid.SetDefaultCellOverflow(false);
}
