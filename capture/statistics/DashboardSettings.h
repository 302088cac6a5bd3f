#pragma once
// The dashboard's settings record as the settings block stores it and the dashboard dialog hands it
// to the engine. The engine reads only the protocol rows of the five custom gauges.
#include <cstddef>

#include "WinTypes.h"

constexpr int DASHBOARD_CUSTOM_GAUGES = 5;

#pragma pack(push, 4)
struct DASHBOARD_SETTINGS {
    // Gauge type and range codes of the angular and custom gauges; the dashboard's own business.
    BYTE GaugeRanges[84];
    // Row of the protocol tree assigned to each custom gauge.
    DWORD GaugeProtocol[DASHBOARD_CUSTOM_GAUGES];
};
#pragma pack(pop)
static_assert(sizeof(DASHBOARD_SETTINGS) == 104);
static_assert(offsetof(DASHBOARD_SETTINGS, GaugeProtocol) == 84);
