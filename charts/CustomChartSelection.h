#pragma once
// Which protocols a custom chart draws: the leaf rows of the protocol tree whose flag is set in its
// selection record, in row order, at most ten. Group rows of the record are never charted, whatever
// they hold, and rows after the tenth are left out. Each charted protocol gets the colour of its
// place among them.
#include "AppSettings.h"
#include "ChartData.h"

constexpr int CUSTOM_CHART_MAX_PROTOCOLS = 10;

struct CUSTOM_CHART_ROWS {
    int Count = 0;
    int Rows[CUSTOM_CHART_MAX_PROTOCOLS] = {};
};

CUSTOM_CHART_ROWS ChartedProtocolRows(const CUSTOM_CHART_SETTINGS& selection);
// The colour of charted protocol `slot` (0 to 9); slots beyond wrap round.
CHART_COLOUR CustomChartColour(int slot);
