#pragma once
// What makes one time chart different from the others: its tab, its options record, its series and
// colours, its axis, its export formats, the group of the minute sample it shows and how a point's
// values come from that group. The time charts are rows of one table; the model and the window are
// the same for all of them.
#include <cstddef>
#include <span>

#include "AppSettings.h"
#include "ChartData.h"
#include "StatisticsRecords.h"

enum class TimeChartKind : int {
    BitsPerSecond,
    PacketsPerSecond,
    NetworkBandwidth,
    SizesOverTime,
    IcmpErrors,
    TcpFlags,
    PhysicalErrors,
    Ethernet802_3Errors,
    CustomChart1,
    CustomChart2,
};

struct TIME_CHART_SERIES {
    const char* Legend;
    CHART_COLOUR Colour;
};

// A point's values from the sample (only the chart's group of it is filled when the point is
// redrawn from the history) and the link speed in bits per second; false for a point without
// values (a percentage of an unknown link speed).
using TIME_CHART_VALUES = bool (*)(const ACTIVITY_STATISTICS& sample, double linkSpeed, double* values);

struct TIME_CHART_DEFINITION {
    TimeChartKind Kind;
    const char* ClassName;
    const char* TabLabel;         // null: no tab of the chart window shows it
    CHART_VIEW Settings;          // its options record
    ChartGallery Gallery;         // how its series are drawn
    int LineWidth;
    std::span<const TIME_CHART_SERIES> Series;
    const char* ValueTitle;
    const char* ValuePicture;
    int ValueDecimals;
    bool SecondaryAxisFormat;     // the second value axis takes the same label format
    const char* TextFormat;       // value format of the tab-delimited export
    const char* XmlFormat;        // value format of the XML export
    bool LocalLabels;             // point labels in local time (else UTC)
    int HelpContext;              // 0: no help topic
    bool FiltersInContextMenu;    // the context menu starts with "Network Statistics Filters..."
    bool LayoutScrollsToEnd;      // a new size of the window scrolls to the newest point
    bool UsesLinkSpeed;
    size_t GroupOffset;           // the group of ACTIVITY_STATISTICS kept as history
    size_t GroupSize;
    TIME_CHART_VALUES Values;     // null for a chart of chosen protocols
    // -1: the series above; else the custom chart selection record (0 to 2) whose protocols are
    // the series, each drawn as its bytes of the minute x 8 / 60.
    int ProtocolSelection = -1;
};

constexpr int TIME_CHART_KIND_COUNT = 10;
constexpr int TIME_CHART_MAX_SERIES = 10;
constexpr const char* TIME_CHART_CATEGORY_TITLE = "Time of Activity (updated every 60 seconds)";

// Every time chart, in the order of TimeChartKind.
std::span<const TIME_CHART_DEFINITION> TimeChartDefinitions();
const TIME_CHART_DEFINITION& GetTimeChartDefinition(TimeChartKind kind);
