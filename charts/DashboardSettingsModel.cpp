#include "DashboardSettingsModel.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ProtocolTree.h"

void CDashboardSettingsModel::Load(const DASHBOARD_SETTINGS& settings)
{
    DASHBOARD_SETTINGS checked = settings;
    ClampDashboardSettings(&checked);
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        m_Ranges[static_cast<size_t>(range)] = static_cast<int>(GetDashboardRange(checked, range));
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
        m_Protocols[static_cast<size_t>(gauge)] = checked.GaugeProtocol[gauge];
}

bool CDashboardSettingsModel::Store(DASHBOARD_SETTINGS* settings) const
{
    const DASHBOARD_SETTINGS before = *settings;
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        SetDashboardRange(*settings, range, static_cast<DWORD>(m_Ranges[static_cast<size_t>(range)]));
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
        settings->GaugeProtocol[gauge] = m_Protocols[static_cast<size_t>(gauge)];
    return std::memcmp(&before, settings, sizeof before) != 0;
}

void CDashboardSettingsModel::Reset()
{
    DASHBOARD_SETTINGS initial;
    SetInitialDashboardSettings(&initial);
    Load(initial);
}

void CDashboardSettingsModel::SetRange(int range, int index)
{
    // A list without a selection (-1) or beyond its items keeps the full scale.
    m_Ranges[static_cast<size_t>(range)] =
        index >= 0 && index < static_cast<int>(DASHBOARD_RANGE_STEPS) ? index : static_cast<int>(DASHBOARD_FULL_RANGE);
}

bool CDashboardSettingsModel::SetProtocol(int gauge, DWORD row)
{
    if (row >= static_cast<DWORD>(GetProtocolCount()))
        return false;
    m_Protocols[static_cast<size_t>(gauge)] = row;
    return true;
}

std::vector<std::string> CDashboardSettingsModel::RangeTexts()
{
    std::vector<std::string> texts;
    for (DWORD step = 1; step <= DASHBOARD_RANGE_STEPS; ++step)
        texts.push_back(std::to_string(step * 10) + "%");
    return texts;
}

std::string CDashboardSettingsModel::SpeedText(ULONGLONG linkSpeed)
{
    char text[80];
    std::snprintf(text, sizeof text, "Selected network adapter speed is %" PRIu64 " MB/s",
                  static_cast<uint64_t>(linkSpeed / 1000000));
    return text;
}

std::string CDashboardSettingsModel::ProtocolPath(int row, char separator)
{
    const PROTOCOL_TABLE_ENTRY* entry = GetProtocolEntry(row);
    if (entry == nullptr || row < 0 || row >= GetProtocolCount())
        return {};
    // Walk up: the parent of a row is the nearest row above it one level higher.
    std::string path = entry->name;
    int level = entry->level;
    for (int above = row - 1; above >= 0 && level > 0; --above) {
        const PROTOCOL_TABLE_ENTRY* parent = GetProtocolEntry(above);
        if (parent->level == level - 1) {
            path = std::string(parent->name) + separator + path;
            level = parent->level;
        }
    }
    return path;
}
