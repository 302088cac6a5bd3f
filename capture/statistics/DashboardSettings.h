#pragma once
// The dashboard's settings record as the settings block stores it and the dashboard dialog hands it
// to the engine. The engine reads only the protocol rows of the five custom gauges.
#include <cstddef>
#include <cstring>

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

// The ten range codes of the record: the five predefined gauges (packets, bits, utilisation,
// broadcasts and multicasts per second), then the five custom gauges. A code k (0-9) stands for
// (k + 1) tenths of the full scale.
constexpr int DASHBOARD_RANGE_CODES = 10;
constexpr int DASHBOARD_RANGE_COUNT = DASHBOARD_RANGE_CODES;
constexpr int DASHBOARD_PREDEFINED_GAUGES = 5;
constexpr DWORD DASHBOARD_RANGE_STEPS = 10;
constexpr DWORD DASHBOARD_FULL_RANGE = 9;
// HTTP, SMTP, ICMP, TCP and UDP of the IPv4 branch.
constexpr DWORD DASHBOARD_INITIAL_PROTOCOLS[DASHBOARD_CUSTOM_GAUGES] = {60, 84, 18, 52, 95};

// Where range code `range` lies in the record: the predefined gauges' codes every 8 bytes from 4,
// the custom gauges' every 4 bytes from 60.
constexpr size_t DashboardRangeOffset(int range)
{
    return range < DASHBOARD_PREDEFINED_GAUGES ? 4 + 8 * static_cast<size_t>(range)
                                               : 60 + 4 * static_cast<size_t>(range - DASHBOARD_PREDEFINED_GAUGES);
}
static_assert(DashboardRangeOffset(4) == 36 && DashboardRangeOffset(5) == 60 && DashboardRangeOffset(9) == 76);

// A range outside 0-9 reads 0 and writes nothing.
inline DWORD GetDashboardRange(const DASHBOARD_SETTINGS& settings, int range)
{
    DWORD code = 0;
    if (range < 0 || range >= DASHBOARD_RANGE_CODES)
        return code;
    std::memcpy(&code, settings.GaugeRanges + DashboardRangeOffset(range), sizeof code);
    return code;
}

inline void SetDashboardRange(DASHBOARD_SETTINGS& settings, int range, DWORD code)
{
    if (range < 0 || range >= DASHBOARD_RANGE_CODES)
        return;
    std::memcpy(settings.GaugeRanges + DashboardRangeOffset(range), &code, sizeof code);
}

// Every range at 100 % and the initial protocols; the unused bytes zero.
void SetInitialDashboardSettings(DASHBOARD_SETTINGS* settings);
// Stored values come from a file a person can edit: a range code above 9 becomes 100 % and a
// protocol row outside the protocol tree the gauge's initial row. True when something changed.
bool ClampDashboardSettings(DASHBOARD_SETTINGS* settings);
