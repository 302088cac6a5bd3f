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

private:
    wxPrintOrientation m_Orientation;
};
