#include "StatisticsSplitterView.h"

#include <wx/sizer.h>

#include "CommandIds.h"
#include "ListPaneHeight.h"
#include "StatisticsListKinds.h"
#include "StatisticsListView.h"
#include "StatisticsSummaryView.h"
#include "ViewToolBar.h"
#include "ViewToolButtons.h"

namespace {

// The toolbar of the lists in the statistics windows, and the bandwidth list's, which starts with
// its filters; 0 is a separator.
constexpr UINT kListButtons[] = {
    ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML, ID_FILE_PRINT, 0, ID_EDIT_COPY,
    ID_EDIT_FIND, 0, ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER, 0, ID_MAXIMIZE_PANE, ID_RESTORE_PANES,
};
constexpr UINT kFilteredListButtons[] = {
    ID_STATISTICS_FILTERS, 0, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML,
    ID_FILE_PRINT, 0, ID_EDIT_COPY, ID_EDIT_FIND, 0, ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER, 0,
    ID_MAXIMIZE_PANE, ID_RESTORE_PANES,
};

// The lists whose toolbar starts with the statistics filters: those of the network-wide tables, and
// the connections and protocols of the global summary window.
bool HasFiltersButton(StatisticsListKind kind, bool globalWindow)
{
    switch (kind) {
    case StatisticsListKind::IPBandwidth:
    case StatisticsListKind::PortActivity:
        return true;
    case StatisticsListKind::Connections:
    case StatisticsListKind::Protocols:
        return globalWindow;
    default:
        return false;
    }
}

}  // namespace

CStatisticsSplitterView::CStatisticsSplitterView(wxWindow* parent, CCaptureDocument* document,
                                                 StatisticsListKind kind, bool globalWindow)
    : CViewEx(parent)
{
    m_Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxSize(400, 400),
                                      wxSP_3D | wxSP_LIVE_UPDATE);
    m_Splitter->SetMinimumPaneSize(20);
    m_List = new CStatisticsListView(m_Splitter, document, kind);
    m_Summary = new CStatisticsSummaryView(m_Splitter, document, StatisticsListKindInfo(kind).Summary);
    // The totals under a list are part of it: F1 there shows the list's topic.
    m_Summary->SetHelpContext(m_List->GetHelpContext());
    m_Splitter->SplitHorizontally(m_List, m_Summary);
    m_Splitter->SetSashGravity(0.6);

    // The toolbar's buttons are the list's: their states and clicks go to the list view only.
    const bool filtered = HasFiltersButton(kind, globalWindow);
    const std::span<const UINT> buttons =
        filtered ? std::span<const UINT>(kFilteredListButtons) : std::span<const UINT>(kListButtons);
    m_ToolBar = CreateViewToolButtons(this, m_List, filtered ? 348 : 351, buttons);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_ToolBar, 0, wxEXPAND);
    sizer->Add(m_Splitter, 1, wxEXPAND);
    SetSizer(sizer);

    m_List->SetSelectionHandler([this](const SUMMARY_SELECTION& selection) { m_Summary->ShowSelection(selection); });
    m_List->SetRefreshHandler([this] { m_Summary->ListRefreshed(); });
    SUMMARY_SELECTION selection;
    if (m_List->GetCurrentSelection(&selection))
        m_Summary->ShowSelection(selection);
    // The list gets two thirds of the tab once the tab has its size.
    CallAfter([this] {
        Layout();
        m_Splitter->SetSashPosition(InitialListPaneHeight(GetSize().y, m_List->GetSize().y));
        m_Summary->SetTabLabel(m_List->TabLabel().utf8_string());
    });
}

CViewEx* CStatisticsSplitterView::ActivePane() const
{
    if (m_Summary->IsActive() || m_Summary->IsFocusView())
        return m_Summary;
    return m_List;
}

bool CStatisticsSplitterView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    return ActivePane()->GetCommandState(command, enabled, checked);
}

bool CStatisticsSplitterView::RunCommand(UINT command)
{
    return ActivePane()->RunCommand(command);
}

void CStatisticsSplitterView::ResetView()
{
    m_Summary->ResetView();
    m_List->ResetView();
}

void CStatisticsSplitterView::ResortView()
{
    m_List->ResortView();
}

wxPrintout* CStatisticsSplitterView::CreatePrintout()
{
    return m_List->CreatePrintout();
}
