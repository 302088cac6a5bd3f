#pragma once
// A printout that says which way its pages are turned. The print commands set the printer's
// orientation from it before the print dialog or the preview opens, so a wide table comes out on
// landscape pages without the user turning the page first; a plain wxPrintout keeps whatever the
// user chose in Print Setup.
#include <wx/cmndata.h>
#include <wx/print.h>

#include "PaperCorner.h"

// The margins that every printed page keeps off the paper's edges: 6 mm at the top and the sides,
// the quarter inch or so that printers commonly cannot print on, where the page layouts start. wx's
// PostScript printer and its preview give the whole paper as the page, and a layout that began at
// its edge was cut there (a list table's right side and its page numbers, a decoded tree's first
// letters, a title). The bottom keeps none: every page leaves a band of its own above its bottom
// edge (a list table's footer half an inch up), and a list's forty rows fill the rest of a
// landscape A4 page.
inline wxPageSetupDialogData PrintedPageMargins()
{
    wxPageSetupDialogData margins;
    margins.SetMarginTopLeft(wxPoint(6, 6));
    margins.SetMarginBottomRight(wxPoint(6, 0));
    return margins;
}

class COrientedPrintout : public wxPrintout {
public:
    COrientedPrintout(const wxString& title, wxPrintOrientation orientation)
        : wxPrintout(title), m_Orientation(orientation)
    {
    }

    wxPrintOrientation GetOrientation() const { return m_Orientation; }

    // Maps the page so that the device context's own resolution (its GetPPI) measures inches on
    // it, on the preview's small bitmap as on the printer's page, and answers the page's drawing
    // rectangle in those logical units: the paper inside the printed pages' margins, from where
    // the device has the paper's corner (PaperCorner.h). A page that took the printer's pixels for
    // its units but the context's resolution for its inches would shrink into a corner of the
    // previewed paper: the preview's context has the screen's resolution.
    wxRect MapPageToContextInches()
    {
        PlacePaperOnDevice(*this);
        const wxRect paper = GetPaperRectPixels();
        int printerX = 0, printerY = 0;
        GetPPIPrinter(&printerX, &printerY);
        const wxSize ppi = GetDC()->GetPPI();
        if (printerX > 0 && printerY > 0 && ppi.x > 0 && ppi.y > 0)
            FitThisSizeToPaper(wxSize(paper.width * ppi.x / printerX, paper.height * ppi.y / printerY));
        else
            FitThisSizeToPaper(paper.GetSize());
        return GetLogicalPageMarginsRect(PrintedPageMargins());
    }

private:
    wxPrintOrientation m_Orientation;
};
