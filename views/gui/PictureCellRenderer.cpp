#include "PictureCellRenderer.h"

#include <algorithm>

#include "FittedTextRenderer.h"

namespace {

// Room for the picture and a gap before the text.
constexpr int kGap = 4;

}  // namespace

void CPictureCellRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
                                bool isSelected)
{
    // The background of the whole cell, then the picture, then the text in what is left.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    {
        wxDCClipper clip(dc, rect);
        dc.DrawBitmap(m_Picture, rect.x + 2, rect.y + (rect.height - m_Picture.GetHeight()) / 2, true);
    }
    const int room = m_Picture.GetWidth() + kGap;
    wxRect text = rect;
    text.x += room;
    text.width -= room;
    if (text.width <= 0)
        return;
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int horizontal = wxALIGN_LEFT;
    int vertical = wxALIGN_CENTRE;
    attr.GetAlignment(&horizontal, &vertical);
    DrawFittedCellText(grid, dc, grid.GetCellValue(row, col), text, horizontal, vertical);
}

wxSize CPictureCellRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    wxSize size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    size.x += m_Picture.GetWidth() + kGap;
    size.y = std::max(size.y, m_Picture.GetHeight() + 2);
    return size;
}
