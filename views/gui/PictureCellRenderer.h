#pragma once
// Draws a grid cell's text after a small picture: the picture at the cell's left, centred in its
// height, and the text beside it. One renderer per picture, shared by every cell that shows it (the
// grid takes a reference per cell).
#include <wx/bitmap.h>
#include <wx/grid.h>

class CPictureCellRenderer : public wxGridCellStringRenderer {
public:
    explicit CPictureCellRenderer(const wxBitmap& picture) : m_Picture(picture) {}

    const wxBitmap& Bitmap() const { return m_Picture; }
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new CPictureCellRenderer(m_Picture); }

private:
    wxBitmap m_Picture;
};
