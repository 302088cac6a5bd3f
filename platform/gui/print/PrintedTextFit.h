#pragma once
// A printed value that is wider than its cell is drawn in a smaller font, just small enough for the
// whole of it to fit, so that a duration, a name or an address never loses its ends on paper. The
// font never goes below a size that still reads; a value too wide even there is clipped by its cell.
// Every printed table (the list tables, the summary grids) fits its cells through this one function.
#include <vector>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

// The smallest size, in points on the printed page, that a value is shrunk to.
constexpr double PRINT_FIT_FLOOR_POINTS = 5.0;

// The font in which the widest of the lines is at most width wide on dc: font itself when it already
// is, otherwise font made as little smaller as that takes, though not below PRINT_FIT_FLOOR_POINTS
// (points is font's size on the printed page), and at that floor when nothing larger fits. The dc
// holds the answer on return.
wxFont FitPrintedText(wxDC& dc, const wxFont& font, double points, const std::vector<wxString>& lines, int width);
