#include "StatisticsTabView.h"

#include <wx/sizer.h>

#include "CommandIdMap.h"
#include "HistoryView.h"
#include "GraphView.h"
#include "PacketSplitterView.h"
#include "StatisticsSplitterView.h"
#include "ViewEx.h"
#include "ZELNADoc.h"

CZELNADoc* CStatisticsTabView::Document() const
{
    return static_cast<CZELNADoc*>(GetDocument());
}

bool CStatisticsTabView::OnCreate(wxDocument* document, long flags)
{
    if (!wxView::OnCreate(document, flags))
        return false;
    wxFrame* frame = CreateFrame(document);
    SetFrame(frame);
    m_Notebook = new wxNotebook(frame, wxID_ANY);
    // The view on the current tab answers the menus and toolbars from its command table: it says
    // whether a command is enabled and runs it; what it does not hold goes on to the main frame.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        CViewEx* view = CurrentView();
        if (view == nullptr || !view->RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        CViewEx* view = CurrentView();
        bool enabled = false;
        bool checked = false;
        if (view == nullptr || !view->GetCommandState(FromWxId(event.GetId()), &enabled, &checked)) {
            event.Skip();
            return;
        }
        event.Enable(enabled);
        if (event.IsCheckable())
            event.Check(checked);
    });
    for (const WINDOW_TAB& tab : Tabs()) {
        if (wxWindow* view = CreateTabView(tab))
            m_Notebook->AddPage(view, wxString::FromUTF8(tab.Label));
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Notebook, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    return true;
}

// The view of a tab, sharing the window's document.
wxWindow* CStatisticsTabView::CreateTabView(const WINDOW_TAB& tab)
{
    const bool global = Tabs().data() == GlobalSummaryTabs().data();
    switch (tab.Content) {
    case TabContent::Packets:
        return new CPacketSplitterView(m_Notebook, Document());
    case TabContent::Nodes:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::Nodes);
    case TabContent::MacAddresses:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::MacAddresses);
    case TabContent::Conversations:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::AddressPairs);
    case TabContent::BandwidthByIp:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::IPBandwidth);
    case TabContent::Connections:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::Connections, global);
    case TabContent::PortActivity:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::PortActivity, global);
    case TabContent::Protocols:
        return new CStatisticsSplitterView(m_Notebook, Document(), StatisticsListKind::Protocols, global);
    case TabContent::History:
        return new CHistoryView(m_Notebook, Document());
    case TabContent::Charts:
        return new CGraphView(m_Notebook, Document());
    }
    return nullptr;  // no such content: the switch names every one
}

void CStatisticsTabView::ResetView()
{
    for (size_t page = 0; page < m_Notebook->GetPageCount(); ++page) {
        if (auto* view = dynamic_cast<CViewEx*>(m_Notebook->GetPage(page)))
            view->ResetView();
    }
}

// The tabs' views read the document, which is deleted right after its last view, while the frame
// only goes at the next idle time: messages already queued for a tab would then reach a deleted
// document. The tabs go now, with their queued messages.
CStatisticsTabView::~CStatisticsTabView()
{
    if (m_Notebook != nullptr)
        m_Notebook->Destroy();
}

wxPrintout* CStatisticsTabView::OnCreatePrintout()
{
    const int page = m_Notebook->GetSelection();
    if (page == wxNOT_FOUND)
        return nullptr;
    if (auto* packets = dynamic_cast<CPacketSplitterView*>(m_Notebook->GetPage(static_cast<size_t>(page))))
        return packets->CreatePrintout(m_Notebook->GetPageText(static_cast<size_t>(page)));
    if (auto* statistics = dynamic_cast<CStatisticsSplitterView*>(m_Notebook->GetPage(static_cast<size_t>(page))))
        return statistics->CreatePrintout();
    return nullptr;
}

CViewEx* CStatisticsTabView::CurrentView() const
{
    const int page = m_Notebook != nullptr ? m_Notebook->GetSelection() : wxNOT_FOUND;
    return page == wxNOT_FOUND ? nullptr : dynamic_cast<CViewEx*>(m_Notebook->GetPage(static_cast<size_t>(page)));
}
