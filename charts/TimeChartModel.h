#pragma once
// The state of one time chart: one point a minute, newest at the right, over the last 720 minutes.
// Samples arrive in batches (CHART_SAMPLES); the first batch fixes the time axis so that the
// chart's first point falls on a minute whose number leaves 1 when divided by 5 (blank "lead-in"
// points fill the minutes before the first sample). Every completed minute is kept in the chart's
// own history of 720 entries, also while the chart is paused; resuming redraws the chart from it,
// and a reset blanks the chart once while the history and the running time go on.
//
// The running time only moves forward. When a batch starts later than the running time (the
// computer slept, the adapter was reopened, the engine's samples were reset), the minutes between
// become blank points, so the labels stay the true minutes; a batch that starts earlier (a clock
// set back) does not move the labels back.
#include <vector>

#include "ChartSamples.h"
#include "CustomChartSelection.h"
#include "TimeChartDefinition.h"

class CChartData;

constexpr int TIME_CHART_HISTORY = 720;

// "%2.2d:%2.2d:%2.2d" of the hour, minute and second of FILETIME ticks (taken as they are).
void FormatTimeLabel(ULONGLONG ticks, char (&label)[16]);

class CTimeChartModel {
public:
    CTimeChartModel(const TIME_CHART_DEFINITION& definition, CChartData& chart);

    const TIME_CHART_DEFINITION& Definition() const { return m_Definition; }

    // The chart's series, titles, formats and capacity, and the options of the record. A chart of
    // chosen protocols takes its series from the selection (none without one).
    void SetupChart(const CHART_SETTINGS& settings, const CUSTOM_CHART_SETTINGS* selection = nullptr);
    int GetSeriesCount() const;
    // The protocol tree rows a chart of chosen protocols draws, as the last set-up found them.
    const CUSTOM_CHART_ROWS& GetProtocolRows() const { return m_Rows; }
    // One batch: the minutes become points (unless paused) and history entries. linkSpeed in bits
    // per second, 0 when unknown. The block is the chart's own copy: the point times are written
    // into it.
    void OnSamples(CHART_SAMPLES& block, double linkSpeed);
    // The chart again from the history (or blank once, after a reset).
    void RefillChart();

    // The view's operations on the chart: reset blanks it at the next refill; resume redraws it.
    void Reset();
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }

    int GetHistoryCount() const { return m_HistoryCount; }
    // Local (or UTC, for a UTC chart) FILETIME ticks of history entry `index`'s point.
    ULONGLONG GetHistoryTime(int index) const;
    ULONGLONG GetNextPointTime() const { return m_NextPointTime; }
    int GetPadPoints() const { return m_PadPoints; }

private:
    // The point time of a batch's first sample as the chart's labels show it.
    ULONGLONG LabelBase(ULONGLONG utcBase) const;
    // Blank points (and history entries) for the minutes from the running time up to `until`.
    void FillGap(ULONGLONG until);
    void AppendSample(ACTIVITY_STATISTICS& sample, double linkSpeed);
    void AppendBlank();
    void AppendPoint(ULONGLONG time, const BYTE* group, double linkSpeed, bool blank);
    void KeepHistory(const BYTE* group, double linkSpeed, bool blank);
    void ProtocolValues(const BYTE* group, double* values) const;

    const TIME_CHART_DEFINITION& m_Definition;
    CChartData& m_Chart;
    // Up to TIME_CHART_HISTORY entries of the chart's group (its first 8 bytes the point time), oldest
    // first, as many as were kept, with the link speed each was drawn with and whether it is a blank
    // minute.
    std::vector<BYTE> m_History;
    std::vector<double> m_HistoryLinkSpeed;
    std::vector<bool> m_HistoryBlank;
    int m_HistoryCount = 0;
    ULONGLONG m_NextPointTime = 0;
    int m_PadPoints = 0;
    bool m_bRefillEmpty = false;
    bool m_bPaused = false;
    CUSTOM_CHART_ROWS m_Rows;
};
