#pragma once
// A time chart: one point per completed minute over the last 720 minutes, fed by the chart tab
// window with a copy of each batch of the engine's minute samples. The chart's kind (series,
// formulas, axis, formats) is its row of the time charts' table; the state lives in its model.
#include "ChartSamples.h"
#include "ChartView.h"
#include "TimeChartModel.h"

class CTimeChartView : public CChartView {
public:
    CTimeChartView(wxWindow* parent, CCaptureDocument* document, TimeChartKind kind);

    const TIME_CHART_DEFINITION& Definition() const { return m_Model.Definition(); }
    CTimeChartModel& Model() { return m_Model; }

    // One batch, the view's own copy: points (unless paused) and history, then the newest shown.
    void OnSamples(CHART_SAMPLES& block);

    void ResetView() override;
    void ResumeView() override;

protected:
    // "Custom Chart Settings...": the dialog on this chart's selection; a confirmed one redraws
    // every minute held with the new protocols at once, paused or not.
    void EditProtocolSelection() override;

private:
    // The selection record of a chart of chosen protocols; null for the others or without settings.
    CUSTOM_CHART_SETTINGS* ProtocolSelection() const;
    // The adapter's link speed now, in bits per second (0 unknown).
    double LinkSpeed() const;
    void SetupAndRefill();

    CTimeChartModel m_Model;
};
