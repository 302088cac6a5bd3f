#include "DashboardSettings.h"

#include "ProtocolTree.h"

void SetInitialDashboardSettings(DASHBOARD_SETTINGS* settings)
{
    *settings = DASHBOARD_SETTINGS{};
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        SetDashboardRange(*settings, range, DASHBOARD_FULL_RANGE);
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
        settings->GaugeProtocol[gauge] = DASHBOARD_INITIAL_PROTOCOLS[gauge];
}

bool ClampDashboardSettings(DASHBOARD_SETTINGS* settings)
{
    bool changed = false;
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        if (GetDashboardRange(*settings, range) >= DASHBOARD_RANGE_STEPS) {
            SetDashboardRange(*settings, range, DASHBOARD_FULL_RANGE);
            changed = true;
        }
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
        if (settings->GaugeProtocol[gauge] >= static_cast<DWORD>(PROTOCOL_ROW_COUNT)) {
            settings->GaugeProtocol[gauge] = DASHBOARD_INITIAL_PROTOCOLS[gauge];
            changed = true;
        }
    return changed;
}
