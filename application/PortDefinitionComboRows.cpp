#include "PortDefinitionComboRows.h"

#include <cstring>

std::vector<PORT_COMBO_ROW> GetPortDefinitionComboRows(std::span<const PORT_DEFINITION> records, bool addManual)
{
    std::vector<PORT_COMBO_ROW> rows;
    rows.reserve(records.size() + (addManual ? 1 : 0));
    if (addManual) {
        PORT_COMBO_ROW manual{};
        manual.Columns[0] = PORT_COMBO_MANUAL_TEXT;
        manual.ItemData = PORT_COMBO_MANUAL_ITEM;
        rows.push_back(std::move(manual));
    }
    // The caller's array sets the count: it may hold fewer records than the store.
    for (size_t i = 0; i < records.size(); ++i) {
        const PORT_DEFINITION& record = records[i];
        PORT_COMBO_ROW row{};
        row.Columns[0].assign(record.Name, strnlen(record.Name, sizeof(record.Name)));
        for (int entry = 0; entry < PORT_ENTRY_COUNT; ++entry) {
            const PORT_ENTRY& port = record.Entries[entry];
            if (port.Port == PORT_NONE)
                continue;
            row.Columns[1 + 2 * entry] = std::to_string(port.Port);
            row.Columns[2 + 2 * entry] = port.Transport < 1 ? "TCP" : "UDP";
        }
        row.ItemData = static_cast<intptr_t>(i);
        rows.push_back(std::move(row));
    }
    return rows;
}
