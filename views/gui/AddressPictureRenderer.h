#pragma once
// Draws a grid cell's text after the picture of an address family: the picture at the cell's left,
// centred in its height, and the text beside it. One renderer per picture, shared by every cell that
// shows it (the grid takes a reference per cell).
#include <wx/grid.h>

#include "AddressPicture.h"

class CAddressPictureRenderer : public wxGridCellStringRenderer {
public:
    // The one renderer of a picture; the caller takes a reference (IncRef) for each use.
    static CAddressPictureRenderer* Of(ADDRESS_PICTURE picture);

    ADDRESS_PICTURE Picture() const { return m_Picture; }
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override;
    wxGridCellRenderer* Clone() const override { return new CAddressPictureRenderer(m_Picture); }

private:
    explicit CAddressPictureRenderer(ADDRESS_PICTURE picture) : m_Picture(picture) {}

    ADDRESS_PICTURE m_Picture;
};
