#pragma once
// The text of a grid cell, drawn as wxGrid draws it but cut to the cell with an ellipsis on the side
// it loses (see CellTextFit.h), so that no cell shows part of a text as if it were the whole. Every
// list and grid of the program draws its cells' texts through these: the renderer is their default,
// and the renderers that draw more than a text (bars, pictures) fit their text with the functions.
#include <wx/grid.h>

// The text as a cell width wide shows it in dc's font; horizontal is wxALIGN_LEFT, wxALIGN_CENTRE or
// wxALIGN_RIGHT.
wxString FitGridCellText(wxDC& dc, const wxString& text, int width, int horizontal);
// Draws text into rect (the cell less its one-pixel border) as wxGrid::DrawTextRectangle does, each
// line fitted to the rect's width less the grid's text margins.
void DrawFittedCellText(const wxGrid& grid, wxDC& dc, const wxString& text, const wxRect& rect, int horizontal,
                        int vertical);

// The grid's text cells are drawn by CFittedTextRenderer and, unless a cell's attribute says
// otherwise, stay inside their own column.
void UseFittedCellTexts(wxGrid& grid);

class CFittedTextRenderer : public wxGridCellStringRenderer {
public:
    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new CFittedTextRenderer; }
};
