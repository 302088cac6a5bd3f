#pragma once
// The chart views' commands as rules over a small state, the buttons of their toolbar and the
// items of their context menu. Exports of points need a last point with a label; the picture
// commands (bitmap, copy, print) need any point; the rest is always there.
#include <span>

#include "CommandTable.h"
#include "ContextMenu.h"

struct CHART_VIEW_STATE {
    bool HasPoints = false;     // the chart holds a point (blank ones included)
    bool Exportable = false;    // its last point has a label
    bool Paused = false;
    bool DataViewer = false;
    bool Interlaced = false;
    bool FiltersAvailable = false;  // the statistics filters sheet exists in this program
    bool HelpAvailable = false;     // the chart has a help topic and the program a help viewer
    bool ChosenProtocols = false;   // a chart of chosen protocols, which "Custom Chart Settings..." edits
    bool Scrolls = true;            // a chart over time: the scrolling commands are its
};

std::span<const COMMAND_RULE<CHART_VIEW_STATE>> ChartCommandRules();

// The toolbar of every time chart; 0 is a separator.
std::span<const UINT> ChartToolBarButtons();

// The context menu: the reference order, or without the statistics filters and the separator
// after them; a chart of chosen protocols has "Custom Chart Settings..." and a separator first.
void BuildChartContextMenu(bool withFilters, CContextMenu* menu, bool withProtocolSettings = false);
