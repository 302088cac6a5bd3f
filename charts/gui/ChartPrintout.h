#pragma once
// The chart on one printed page: drawn as the window shows it, at a size that suits the page, and
// scaled to the page's printable area with its proportions kept.
#include <wx/bitmap.h>
#include <wx/print.h>

class CChartPrintout : public wxPrintout {
public:
    CChartPrintout(const wxString& title, const wxBitmap& chart);

    bool OnPrintPage(int page) override;
    bool HasPage(int page) override { return page == 1; }
    void GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo) override;

private:
    wxBitmap m_Chart;
};
