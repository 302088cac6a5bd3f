#pragma once
// Where the paper's top left corner lies in a printer's device pixels. wx takes the page's device
// origin for the paper's corner, and on the toolkit's print path it is not always there: the
// toolkit starts each page at the corner of the printable area of the page as it is turned, and
// wx moves that back by the page's margins as they stand unturned. On A4 and Letter, whose bottom
// margin is wider than the others, a landscape page so came out 22 pt right of its layout (a
// table's right border and the end of its "Page 1 of 76" past the paper's edge) and an upside-down
// portrait page 22 pt too high. The printed pages' mapping asks here where the corner really is.
#include <optional>

#include <wx/affinematrix2d.h>
#include <wx/gdicmn.h>

class wxDC;
class wxPrintout;

// The corner, in device pixels, given the transformation that takes the device's pixels to points
// on the paper, its origin the paper's corner: the point that lands the page's four corners on the
// paper's edges.
wxPoint PaperCornerOnDevice(const wxAffineMatrix2D& devicePixelsToPaper, const wxSize& paperPixels);

// The corner on dc, read from the toolkit printer context's own transformation; nothing for any
// other context (the PostScript printer and the preview have the paper where wx says).
std::optional<wxPoint> PaperCornerOnDevice(wxDC& dc, const wxSize& paperPixels);

// Moves the printout's paper rectangle to where its device context has the paper (for other
// contexts it stays as it is). Call it once a page has begun, before the page is mapped.
void PlacePaperOnDevice(wxPrintout& printout);
