#pragma once
// The "Size Distribution" tab of the chart window: the frames of the network-wide statistics by
// size class as a pie, vertical bars or horizontal bars. It refreshes every third tick of the
// document's clock while shown, copying the document's statistics block as the document took it at
// that tick; the form commands store the form for every such chart and redraw at once.
#include <functional>

#include "ChartView.h"
#include "DocumentClock.h"
#include "SizeDistributionModel.h"

class CSizeView : public CChartView {
public:
    CSizeView(wxWindow* parent, CCaptureDocument* document);

    CSizeDistributionModel& Model() { return m_Model; }
    // Where the counts come from (the document's statistics block by default); a replay without
    // the engine names its own.
    void SetStatisticsSource(std::function<void(NETWORK_STATISTICS*)> source) { m_Source = std::move(source); }
    // What the clock does (and every form command after it set the form).
    void OnRefresh();

    void ResetView() override;
    bool GetCommandState(UINT command, bool* enabled, bool* checked) override;
    bool RunCommand(UINT command) override;

private:
    void BuildContextMenu() override;

    // The form setting when the program has no settings block.
    DWORD m_OwnFormat = SIZE_CHART_VERTICAL_BARS;
    CSizeDistributionModel m_Model;
    std::function<void(NETWORK_STATISTICS*)> m_Source;
    CDocumentClock m_Clock{this, SIZE_CHART_REFRESH_SECONDS, [this] { OnRefresh(); }};
};
