#include "PrintedTextFit.h"

#include <algorithm>

namespace {

// Halvings of the range of sizes between the floor and the full size: the size found is within
// 1/128 of that range above the largest that fits, finer than a pixel at any printed size.
constexpr int kFitSteps = 7;

int WidestLine(wxDC& dc, const std::vector<wxString>& lines)
{
    int widest = 0;
    for (const wxString& line : lines)
        widest = std::max(widest, dc.GetTextExtent(line).GetWidth());
    return widest;
}

wxFont ScaledFont(const wxFont& font, double share)
{
    wxFont scaled(font);
    scaled.SetFractionalPointSize(font.GetFractionalPointSize() * share);
    return scaled;
}

}  // namespace

wxFont FitPrintedText(wxDC& dc, const wxFont& font, double points, const std::vector<wxString>& lines, int width)
{
    dc.SetFont(font);
    if (WidestLine(dc, lines) <= width || points <= PRINT_FIT_FLOOR_POINTS)
        return font;
    // The widths of a text grow with its size, though not strictly in proportion (glyphs snap to
    // pixels): the largest share of the full size that fits is searched for, each candidate measured.
    double fits = PRINT_FIT_FLOOR_POINTS / points;
    double tooWide = 1.0;
    wxFont best = ScaledFont(font, fits);
    dc.SetFont(best);
    if (WidestLine(dc, lines) > width)
        return best;
    for (int step = 0; step < kFitSteps; ++step) {
        const double share = (fits + tooWide) / 2.0;
        const wxFont candidate = ScaledFont(font, share);
        dc.SetFont(candidate);
        if (WidestLine(dc, lines) <= width) {
            fits = share;
            best = candidate;
        } else {
            tooWide = share;
        }
    }
    dc.SetFont(best);
    return best;
}
