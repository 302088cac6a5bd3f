#include "PaperCorner.h"

#include <dlfcn.h>

#include <algorithm>
#include <limits>

#include <wx/dc.h>
#include <wx/dcprint.h>
#include <wx/print.h>

namespace {

// The toolkit's printer context draws through cairo, whose matrix wx does not show; the library is
// loaded with the toolkit, so its function is looked up rather than linked.
bool ReadCairoMatrix(void* cairo, wxAffineMatrix2D* matrix)
{
    using GetMatrix = void (*)(void*, double*);
    static const auto getMatrix = reinterpret_cast<GetMatrix>(dlsym(RTLD_DEFAULT, "cairo_get_matrix"));
    if (cairo == nullptr || getMatrix == nullptr)
        return false;
    double m[6] = {};  // xx, yx, xy, yy, x0, y0
    getMatrix(cairo, m);
    matrix->Set(wxMatrix2D(m[0], m[1], m[2], m[3]), wxPoint2DDouble(m[4], m[5]));
    return true;
}

}  // namespace

wxPoint PaperCornerOnDevice(const wxAffineMatrix2D& devicePixelsToPaper, const wxSize& paperPixels)
{
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    for (const int x : {0, paperPixels.x}) {
        for (const int y : {0, paperPixels.y}) {
            const wxPoint2DDouble onPaper = devicePixelsToPaper.TransformPoint(wxPoint2DDouble(x, y));
            left = std::min(left, onPaper.m_x);
            top = std::min(top, onPaper.m_y);
        }
    }
    wxAffineMatrix2D back = devicePixelsToPaper;
    if (!back.Invert())
        return {0, 0};
    const wxPoint2DDouble corner = back.TransformDistance(wxPoint2DDouble(-left, -top));
    return {wxRound(corner.m_x), wxRound(corner.m_y)};
}

std::optional<wxPoint> PaperCornerOnDevice(wxDC& dc, const wxSize& paperPixels)
{
    wxAffineMatrix2D toPaper;
    if (dynamic_cast<wxPrinterDC*>(&dc) == nullptr || !ReadCairoMatrix(dc.GetHandle(), &toPaper))
        return std::nullopt;
    return PaperCornerOnDevice(toPaper, paperPixels);
}

void PlacePaperOnDevice(wxPrintout& printout)
{
    wxDC* dc = printout.GetDC();
    if (dc == nullptr)
        return;
    const wxSize paper = printout.GetPaperRectPixels().GetSize();
    if (const std::optional<wxPoint> corner = PaperCornerOnDevice(*dc, paper))
        printout.SetPaperRectPixels(wxRect(*corner, paper));
}
