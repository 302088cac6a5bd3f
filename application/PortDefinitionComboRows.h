#pragma once
// The rows of the multi-column combo boxes that offer the TCP/UDP protocol definitions (the port
// filter and capture wizard pages): the name, then each of the four ports with its transport.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PortDefinition.h"

constexpr int PORT_COMBO_COLUMN_COUNT = 9;
constexpr int PORT_COMBO_NAME_COLUMN_WIDTH = 130;  // dialog units
constexpr const char* PORT_COMBO_MANUAL_TEXT = "(manual)";
// The item data of the "(manual)" row, apart from every definition's index.
constexpr intptr_t PORT_COMBO_MANUAL_ITEM = -1;

struct PORT_COMBO_ROW {
    // The name; then "%d" and "TCP" or "UDP" for each used port, two empty texts for an unused one.
    std::array<std::string, PORT_COMBO_COLUMN_COUNT> Columns;
    intptr_t ItemData;  // the definition's index in the caller's records
};

// One row per record of the caller's array, after a "(manual)" row when asked. The combo selects
// the first row.
std::vector<PORT_COMBO_ROW> GetPortDefinitionComboRows(std::span<const PORT_DEFINITION> records, bool addManual);
