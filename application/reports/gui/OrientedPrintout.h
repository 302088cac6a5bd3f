#pragma once
// A printout that says which way its pages are turned. The print commands set the printer's
// orientation from it before the print dialog or the preview opens, so a wide table comes out on
// landscape pages without the user turning the page first; a plain wxPrintout keeps whatever the
// user chose in Print Setup.
#include <wx/print.h>

class COrientedPrintout : public wxPrintout {
public:
    COrientedPrintout(const wxString& title, wxPrintOrientation orientation)
        : wxPrintout(title), m_Orientation(orientation)
    {
    }

    wxPrintOrientation GetOrientation() const { return m_Orientation; }

    // Maps the page so that the device context's own resolution (its GetPPI) measures inches on
    // it, on the preview's small bitmap as on the printer's page, and answers the page's drawing
    // rectangle in those logical units. A page that took the printer's pixels for its units but
    // the context's resolution for its inches would shrink into a corner of the previewed paper:
    // the preview's context has the screen's resolution.
    wxRect MapPageToContextInches()
    {
        const wxRect paper = GetPaperRectPixels();
        int printerX = 0, printerY = 0;
        GetPPIPrinter(&printerX, &printerY);
        const wxSize ppi = GetDC()->GetPPI();
        if (printerX > 0 && printerY > 0 && ppi.x > 0 && ppi.y > 0)
            FitThisSizeToPaper(wxSize(paper.width * ppi.x / printerX, paper.height * ppi.y / printerY));
        else
            FitThisSizeToPaper(paper.GetSize());
        return GetLogicalPageRect();
    }

private:
    wxPrintOrientation m_Orientation;
};
