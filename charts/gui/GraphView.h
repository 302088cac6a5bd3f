#pragma once
// The "Charts" tab of the network-wide statistics window: a row of chart tabs, and the one place
// that takes the engine's completed minute samples. Every tenth tick of the document's clock, shown
// or not (the engine keeps only ten minutes), it takes them and hands each time chart a copy of its own, so that every completed minute
// reaches every time chart once. Commands of the menus and toolbars go to the chart on the current
// tab.
#include <vector>

#include <wx/notebook.h>

#include "ChartSamples.h"
#include "DocumentClock.h"
#include "ViewEx.h"

class CCaptureDocument;
class CTimeChartView;

// The period of the chart window's refresh, in ticks of the document's clock (seconds).
constexpr int CHART_REFRESH_SECONDS = 10;

class CGraphView : public CViewEx {
public:
    CGraphView(wxWindow* parent, CCaptureDocument* document);

    wxNotebook* Notebook() const { return m_Notebook; }
    // The time charts, in tab order.
    const std::vector<CTimeChartView*>& TimeCharts() const { return m_TimeCharts; }
    // The chart view on the current tab; null on a tab without one.
    CViewEx* CurrentView() const;

    // What the clock does: take the engine's completed minutes and hand them on.
    void RefreshCharts();
    // Hands each time chart its own copy of the batch, queued for it as a message would be.
    void DistributeSamples(const CHART_SAMPLES& block);

    void ResetView() override;
    void ResumeView() override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    bool RunCommand(UINT command) override;

private:
    CCaptureDocument* m_Document;
    wxNotebook* m_Notebook = nullptr;
    std::vector<CTimeChartView*> m_TimeCharts;
    CDocumentClock m_Clock{this, CHART_REFRESH_SECONDS, [this] { RefreshCharts(); }};
};
