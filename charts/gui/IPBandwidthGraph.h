#pragma once
// The "Bandwidth by IP" tab of the chart window: the nodes that took the largest shares of the link
// as horizontal bars, refreshed on a 5-second timer of its own (the chart window sends it no minute
// samples). The selection and ranking live in its model; the view reads the document's node table
// through it and shows "n node(s)" in the status bar.
#include <functional>

#include "ChartView.h"
#include "DocumentClock.h"
#include "IPBandwidthChartModel.h"

class CIPBandwidthGraph : public CChartView {
public:
    CIPBandwidthGraph(wxWindow* parent, CCaptureDocument* document);

    CIPBandwidthChartModel& Model() { return m_Model; }
    // Where the link speed comes from (the engine's adapter by default); a program without an
    // adapter, such as a replay, names its own.
    void SetLinkSpeedSource(std::function<double()> source) { m_LinkSpeed = std::move(source); }
    // What the timer does.
    void OnRefresh();

    void ResetView() override;

protected:
    void ShowFocusStatus() override;

private:
    void BuildContextMenu() override;
    void ShowNodeCount();

    CIPBandwidthChartModel m_Model;
    std::function<double()> m_LinkSpeed;
    CDocumentClock m_Clock{this, IP_BANDWIDTH_REFRESH_SECONDS, [this] { OnRefresh(); }};
};
