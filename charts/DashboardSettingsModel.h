#pragma once
// The "Dashboard Settings" dialog without its window: the ten range choices (five predefined
// gauges, then five custom gauges) and the protocol row of each custom gauge, loaded from the
// dashboard record, reset to the defaults and stored back only when the user confirms.
#include <array>
#include <string>
#include <vector>

#include "DashboardSettings.h"
#include "WinTypes.h"

class CDashboardSettingsModel {
public:
    void Load(const DASHBOARD_SETTINGS& settings);
    // Writes the choices into the record; true when that changed it.
    bool Store(DASHBOARD_SETTINGS* settings) const;
    // "&Reset": every range 100 %, the initial protocols; nothing is stored until Store.
    void Reset();

    // Range choice `range` (0-9, see DASHBOARD_RANGE_CODES) as the index of its list.
    int GetRange(int range) const { return m_Ranges[static_cast<size_t>(range)]; }
    void SetRange(int range, int index);
    DWORD GetProtocol(int gauge) const { return m_Protocols[static_cast<size_t>(gauge)]; }
    // A row outside the protocol tree is refused (false) and the gauge keeps its row.
    bool SetProtocol(int gauge, DWORD row);

    // The ten texts of each range list: "10%" to "100%", index = range code.
    static std::vector<std::string> RangeTexts();
    // "Selected network adapter speed is %lu MB/s" with the link speed in whole millions of bits.
    static std::string SpeedText(ULONGLONG linkSpeed);
    // The path of a protocol row from its top row down, one name per level joined by the separator,
    // to any depth; empty for a row outside the tree.
    static std::string ProtocolPath(int row, char separator);
    // The separator of the protocol pickers' paths: no protocol name holds it ("IGMP/DVMRP" is one
    // name, not two levels).
    static constexpr char PATH_SEPARATOR = '\t';

private:
    std::array<int, DASHBOARD_RANGE_CODES> m_Ranges{};
    std::array<DWORD, DASHBOARD_CUSTOM_GAUGES> m_Protocols{};
};
