#pragma once
// For the window tests: a page of a printout as a printer prints it, into a bitmap.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/print.h>

namespace test_support {

// The same page as a printer of the bitmap's own resolution prints it: the printout draws on the
// whole paper at one printer pixel a bitmap pixel, as it draws on a printer's page.
inline wxBitmap PrintedPage(wxPrintout& printout, const wxRealPoint& inches, int page)
{
    wxBitmap bitmap(1, 1, 24);
    wxMemoryDC dc(bitmap);
    const wxSize ppi = dc.GetPPI();
    const wxSize paper(static_cast<int>(inches.x * ppi.x), static_cast<int>(inches.y * ppi.y));
    dc.SelectObject(wxNullBitmap);
    bitmap = wxBitmap(paper, 24);
    dc.SelectObject(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    printout.SetPPIScreen(ppi.x, ppi.y);
    printout.SetPPIPrinter(ppi.x, ppi.y);
    printout.SetPageSizePixels(paper.x, paper.y);
    printout.SetPaperRectPixels(wxRect(paper));
    printout.SetPageSizeMM(static_cast<int>(inches.x * 25.4), static_cast<int>(inches.y * 25.4));
    printout.SetDC(&dc);
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    printout.OnBeginPrinting();
    printout.OnBeginDocument(from, to);
    printout.OnPrintPage(page);
    printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace test_support
