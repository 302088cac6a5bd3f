#include "GraphView.h"

#include <memory>
#include <string>

#include <wx/sizer.h>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "IPBandwidthGraph.h"
#include "SizeView.h"
#include "TabPlaceholderView.h"
#include "TimeChartView.h"
#include "WindowMessages.h"

namespace {

// The tabs in order: a time chart, or a chart still to come (shown by its name alone).
struct CHART_TAB {
    const char* Label;
    bool TimeChart;
    TimeChartKind Kind;
};

constexpr CHART_TAB kTabs[] = {
    {"Bits per Second", true, TimeChartKind::BitsPerSecond},
    {"Packets per Second", true, TimeChartKind::PacketsPerSecond},
    {"Utilization", true, TimeChartKind::NetworkBandwidth},
    {"Bandwidth by IP", false, TimeChartKind::BitsPerSecond},
    {"Sizes over Time", true, TimeChartKind::SizesOverTime},
    {"ICMP Insight", true, TimeChartKind::IcmpErrors},
    {"TCP Insight", true, TimeChartKind::TcpFlags},
    {"Physical Errors", true, TimeChartKind::PhysicalErrors},
    {"Custom Chart #1", true, TimeChartKind::CustomChart1},
    {"Custom Chart #2", true, TimeChartKind::CustomChart2},
    {"Size Distribution", false, TimeChartKind::BitsPerSecond},
};

// A chart that takes no minute samples, by its tab.
wxWindow* CreateOtherChart(wxWindow* parent, CCaptureDocument* document, const std::string& label)
{
    if (label == "Bandwidth by IP")
        return new CIPBandwidthGraph(parent, document);
    if (label == "Size Distribution")
        return new CSizeView(parent, document);
    return new CTabPlaceholderView(parent, label, {}, document);
}

}  // namespace

// Made at a size that holds the tabs' toolbars: the toolkit complains of windows made smaller.
CGraphView::CGraphView(wxWindow* parent, CCaptureDocument* document)
    : CViewEx(parent, wxID_ANY, wxDefaultPosition, wxSize(640, 480)), m_Document(document)
{
    m_Notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480), wxNB_TOP);
    for (const CHART_TAB& tab : kTabs) {
        if (tab.TimeChart) {
            auto* chart = new CTimeChartView(m_Notebook, document, tab.Kind);
            m_TimeCharts.push_back(chart);
            m_Notebook->AddPage(chart, tab.Label);
        } else {
            m_Notebook->AddPage(CreateOtherChart(m_Notebook, document, tab.Label), tab.Label);
        }
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Notebook, 1, wxEXPAND);
    SetSizer(sizer);

    m_Clock.RefreshWhileHidden(true);
    m_Clock.Follow(m_Document);
}

CViewEx* CGraphView::CurrentView() const
{
    const int page = m_Notebook->GetSelection();
    return page == wxNOT_FOUND ? nullptr : dynamic_cast<CViewEx*>(m_Notebook->GetPage(static_cast<size_t>(page)));
}

void CGraphView::RefreshCharts()
{
    CCaptureEngine* engine = m_Document->GetContext().Engine;
    if (engine == nullptr)
        return;
    auto block = std::make_unique<CHART_SAMPLES>();
    *block = CHART_SAMPLES{};
    int count = 0;
    engine->TakeMinuteSamples(&block->BaseTime, &count, block->Samples);
    block->Count = static_cast<DWORD>(count < 0 ? 0 : count);
    DistributeSamples(*block);
}

// Each chart gets its copy through the event queue, as a posted message would carry it: a chart
// writes its point times into its copy.
void CGraphView::DistributeSamples(const CHART_SAMPLES& block)
{
    for (CTimeChartView* chart : m_TimeCharts) {
        auto copy = std::make_shared<CHART_SAMPLES>(block);
        chart->CallAfter([chart, copy] { chart->OnSamples(*copy); });
    }
}

void CGraphView::ResetView()
{
    for (size_t page = 0; page < m_Notebook->GetPageCount(); ++page)
        if (auto* chart = dynamic_cast<CViewEx*>(m_Notebook->GetPage(page)))
            chart->ResetView();
}

void CGraphView::ResumeView()
{
    CViewEx::ResumeView();
    for (size_t page = 0; page < m_Notebook->GetPageCount(); ++page)
        if (auto* chart = dynamic_cast<CViewEx*>(m_Notebook->GetPage(page)); chart != nullptr && chart->IsPaused())
            chart->ResumeView();
}

bool CGraphView::GetCommandState(UINT command, bool* enabled, bool* checked)
{
    CViewEx* view = CurrentView();
    return view != nullptr && view->GetCommandState(command, enabled, checked);
}

bool CGraphView::RunCommand(UINT command)
{
    CViewEx* view = CurrentView();
    return view != nullptr && view->RunCommand(command);
}
