#include "GraphView.h"

#include <memory>

#include <wx/sizer.h>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "IPBandwidthGraph.h"
#include "SizeView.h"
#include "TimeChartView.h"
#include "WindowMessages.h"

namespace {

// The tabs in order: a time chart, or one of the two charts that take no minute samples.
enum class ChartClass { Time, IPBandwidth, SizeDistribution };

struct CHART_TAB {
    const char* Label;
    ChartClass Class;
    TimeChartKind Kind;
};

constexpr CHART_TAB kTabs[] = {
    {"Bits per Second", ChartClass::Time, TimeChartKind::BitsPerSecond},
    {"Packets per Second", ChartClass::Time, TimeChartKind::PacketsPerSecond},
    {"Utilization", ChartClass::Time, TimeChartKind::NetworkBandwidth},
    {"Bandwidth by IP", ChartClass::IPBandwidth, TimeChartKind::BitsPerSecond},
    {"Sizes over Time", ChartClass::Time, TimeChartKind::SizesOverTime},
    {"ICMP Insight", ChartClass::Time, TimeChartKind::IcmpErrors},
    {"TCP Insight", ChartClass::Time, TimeChartKind::TcpFlags},
    {"Custom Chart #1", ChartClass::Time, TimeChartKind::CustomChart1},
    {"Custom Chart #2", ChartClass::Time, TimeChartKind::CustomChart2},
    {"Size Distribution", ChartClass::SizeDistribution, TimeChartKind::BitsPerSecond},
};

}  // namespace

// Made at a size that holds the tabs' toolbars: the toolkit complains of windows made smaller.
CGraphView::CGraphView(wxWindow* parent, CCaptureDocument* document)
    : CViewEx(parent, wxID_ANY, wxDefaultPosition, wxSize(640, 480)), m_Document(document)
{
    m_Notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(640, 480), wxNB_TOP);
    for (const CHART_TAB& tab : kTabs) {
        switch (tab.Class) {
        case ChartClass::Time: {
            auto* chart = new CTimeChartView(m_Notebook, document, tab.Kind);
            m_TimeCharts.push_back(chart);
            m_Notebook->AddPage(chart, tab.Label);
            break;
        }
        case ChartClass::IPBandwidth:
            m_Notebook->AddPage(new CIPBandwidthGraph(m_Notebook, document), tab.Label);
            break;
        case ChartClass::SizeDistribution:
            m_Notebook->AddPage(new CSizeView(m_Notebook, document), tab.Label);
            break;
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
    // The window never waits for the receive thread: samples it holds at the moment are taken at the
    // next tick.
    if (!engine->TryTakeMinuteSamples(&block->BaseTime, &count, block->Samples))
        return;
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
