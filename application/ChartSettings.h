#pragma once
// The display options of one chart view, kept in the settings block and stored whole as a 16-byte
// binary value named after the view. The chart views read and flip the two flags; the rest is
// carried along unread.
#include <cstddef>

#include "WinTypes.h"

struct CHART_SETTINGS {
    DWORD DataViewer;
    DWORD InterlacedValueAxis;
    BYTE Reserved[8];
};
static_assert(sizeof(CHART_SETTINGS) == 16);
static_assert(offsetof(CHART_SETTINGS, Reserved) == 8);
