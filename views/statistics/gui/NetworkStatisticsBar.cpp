#include "NetworkStatisticsBar.h"

#include <algorithm>

#include <wx/sizer.h>

#include "CaptureStatisticsView.h"
#include "NetworkStatisticsView.h"

CNetworkStatisticsBar::CNetworkStatisticsBar(wxWindow* parent, wxWindowID id, const PROPERTIES_CONTEXT& context)
    : wxPanel(parent, id, wxDefaultPosition, parent->FromDIP(wxSize(470, 300)))
{
    // Made at the pane's size: a hidden pane would otherwise leave its grids' scroll bars without room.
    m_Tabs = new wxNotebook(this, wxID_ANY, wxDefaultPosition, GetClientSize(), wxNB_BOTTOM);
    m_Network = new CNetworkStatisticsView(m_Tabs, context);
    m_Capture = new CCaptureStatisticsView(m_Tabs, context);
    m_Tabs->AddPage(m_Network, "Network");
    m_Tabs->AddPage(m_Capture, "Capture");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Tabs, 1, wxEXPAND);
    SetSizer(sizer);
}

int CNetworkStatisticsBar::WantedWidth() const
{
    // The notebook's frame around its pages.
    const int frame = GetSize().x - m_Tabs->GetPage(0)->GetSize().x;
    return std::max(m_Network->WantedWidth(), m_Capture->WantedWidth()) + std::max(frame, FromDIP(4));
}

void CNetworkStatisticsBar::ResetCaptureTab()
{
    m_Capture->ResetView();
}

void CNetworkStatisticsBar::ShowCaptureStatistics(CCaptureDocument* document)
{
    m_Capture->SetDocument(document);
    SetActiveTab(PROPERTIES_TAB_CAPTURE);
}

void CNetworkStatisticsBar::DetachCaptureStatistics(CCaptureDocument* document)
{
    if (document != nullptr && m_Capture->GetDocument() == document)
        m_Capture->ClearStatistics();
}

void CNetworkStatisticsBar::SetActiveTab(int tab)
{
    if (tab >= 0 && static_cast<size_t>(tab) < m_Tabs->GetPageCount() && m_Tabs->GetSelection() != tab)
        m_Tabs->SetSelection(static_cast<size_t>(tab));
}
