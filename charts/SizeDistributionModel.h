#pragma once
// The size distribution chart without its window: how many frames of the network-wide statistics
// fell into each of seven frame-size classes, one series of seven points drawn as a pie, as vertical
// bars or as horizontal bars. The form is one application setting for every such chart; the three
// form commands write it and redraw at once, keeping the values of the last refresh.
#include <span>

#include "ChartData.h"
#include "StatisticsRecords.h"
#include "WinTypes.h"

struct CHART_SETTINGS;
class CContextMenu;

constexpr int SIZE_CLASS_COUNT = 7;
constexpr int SIZE_CHART_REFRESH_SECONDS = 3;
constexpr const char* SIZE_CHART_EXPORT_FORMAT = "%.0f";

// A point of the chart: its label and the counter slot of the network statistics it shows.
struct SIZE_CLASS_ROW {
    const char* Label;
    NETWORK_SLOT Slot;
};
std::span<const SIZE_CLASS_ROW> SizeClassRows();

// The values of "GlobalChartFormat".
enum SIZE_CHART_FORMAT : DWORD {
    SIZE_CHART_PIE = 0,
    SIZE_CHART_VERTICAL_BARS = 1,
    SIZE_CHART_HORIZONTAL_BARS = 2,
};

// One form: the command that chooses it and what it sets on the chart.
struct SIZE_CHART_FORM {
    DWORD Format;
    UINT Command;
    ChartGallery Gallery;
    const char* CategoryTitle;
    const char* ValueTitle;
};
// The form of a stored value or of a command; null for anything else.
const SIZE_CHART_FORM* SizeChartFormOf(DWORD format);
const SIZE_CHART_FORM* SizeChartFormOfCommand(UINT command);

// The toolbar (0 a separator) and the context menu of the chart (the statistics filters and the
// pause command only in the network-wide window).
std::span<const UINT> SizeChartToolBarButtons();
void BuildSizeChartContextMenu(bool globalSummary, CContextMenu* menu);

class CSizeDistributionModel {
public:
    // format: the application's "GlobalChartFormat".
    CSizeDistributionModel(CChartData& chart, DWORD& format);

    // The stored form (none for an unknown value) and the options record.
    void SetupChart(const CHART_SETTINGS& settings);
    // A form command: stored, then applied to the chart. False for a command that is not one.
    bool ChooseForm(UINT command);
    // One refresh from the statistics block; nothing changes while paused.
    void Refresh(const NETWORK_STATISTICS& statistics, bool paused);
    // "Reset Window Contents": the chart is blank until the next refresh.
    void Reset();

    DWORD GetFormat() const { return m_Format; }
    // The form command shown checked: that of the stored form.
    bool IsFormChecked(UINT command) const;
    // The top of the value axis the last refresh set: the largest class count, 0 when none is.
    double GetAxisMaximum() const { return m_AxisMaximum; }

private:
    void ApplyForm(const SIZE_CHART_FORM& form);

    CChartData& m_Chart;
    DWORD& m_Format;
    double m_AxisMaximum = 0;
};
