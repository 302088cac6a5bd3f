#include "AddressPictureRenderer.h"

#include <array>

#include "FittedTextRenderer.h"
#include "ProgramPictures.h"

namespace {

// Room for the picture and a gap before the text.
constexpr int kPictureRoom = PROGRAM_PICTURE_SIZE + 4;

}  // namespace

CAddressPictureRenderer* CAddressPictureRenderer::Of(ADDRESS_PICTURE picture)
{
    // Kept for the program's life: the grids hold references of their own.
    static std::array<CAddressPictureRenderer*, ADDRESS_PICTURE_COUNT> renderers{};
    const auto index = static_cast<size_t>(picture) < renderers.size() ? static_cast<size_t>(picture) : 0;
    if (renderers[index] == nullptr)
        renderers[index] = new CAddressPictureRenderer(static_cast<ADDRESS_PICTURE>(index));
    return renderers[index];
}

void CAddressPictureRenderer::Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row,
                                   int col, bool isSelected)
{
    // The background of the whole cell, then the picture, then the text in what is left.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    const wxBitmap& picture = AddressPictureBitmap(m_Picture);
    {
        wxDCClipper clip(dc, rect);
        dc.DrawBitmap(picture, rect.x + 2, rect.y + (rect.height - picture.GetHeight()) / 2, true);
    }
    wxRect text = rect;
    text.x += kPictureRoom;
    text.width -= kPictureRoom;
    if (text.width <= 0)
        return;
    SetTextColoursAndFont(grid, attr, dc, isSelected);
    int horizontal = wxALIGN_LEFT;
    int vertical = wxALIGN_CENTRE;
    attr.GetAlignment(&horizontal, &vertical);
    DrawFittedCellText(grid, dc, grid.GetCellValue(row, col), text, horizontal, vertical);
}

wxSize CAddressPictureRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col)
{
    wxSize size = wxGridCellStringRenderer::GetBestSize(grid, attr, dc, row, col);
    size.x += kPictureRoom;
    size.y = std::max(size.y, PROGRAM_PICTURE_SIZE + 2);
    return size;
}
