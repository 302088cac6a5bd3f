#include "ChartPrintout.h"

#include <algorithm>

#include <wx/dc.h>

#include "OrientedPrintout.h"
#include "PaperCorner.h"

CChartPrintout::CChartPrintout(const wxString& title, const wxBitmap& chart) : wxPrintout(title), m_Chart(chart) {}

void CChartPrintout::GetPageInfo(int* minPage, int* maxPage, int* selectionFrom, int* selectionTo)
{
    *minPage = 1;
    *maxPage = 1;
    *selectionFrom = 1;
    *selectionTo = 1;
}

bool CChartPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (dc == nullptr || !m_Chart.IsOk())
        return false;
    PlacePaperOnDevice(*this);
    const wxRect page = GetLogicalPageMarginsRect(PrintedPageMargins());
    const double scale = std::min(static_cast<double>(page.GetWidth()) / m_Chart.GetWidth(),
                                  static_cast<double>(page.GetHeight()) / m_Chart.GetHeight());
    const wxImage image = m_Chart.ConvertToImage().Scale(std::max(1, static_cast<int>(m_Chart.GetWidth() * scale)),
                                                         std::max(1, static_cast<int>(m_Chart.GetHeight() * scale)),
                                                         wxIMAGE_QUALITY_HIGH);
    dc->DrawBitmap(wxBitmap(image), page.GetLeft(), page.GetTop());
    return true;
}
