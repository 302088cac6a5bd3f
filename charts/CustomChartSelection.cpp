#include "CustomChartSelection.h"

#include "ProtocolTree.h"

static_assert(PROTOCOL_TREE_ROWS == PROTOCOL_ROW_COUNT);

namespace {

constexpr CHART_COLOUR kColours[CUSTOM_CHART_MAX_PROTOCOLS] = {
    {255, 128, 0}, {0, 128, 255}, {0, 160, 0}, {0, 0, 255},   {128, 0, 0},
    {0, 128, 0},   {128, 0, 255}, {128, 128, 0}, {255, 0, 0}, {128, 128, 255},
};

}  // namespace

CUSTOM_CHART_ROWS ChartedProtocolRows(const CUSTOM_CHART_SETTINGS& selection)
{
    CUSTOM_CHART_ROWS rows;
    const auto table = GetProtocolTable();
    for (int row = 0; row < PROTOCOL_TREE_ROWS && row < static_cast<int>(table.size()); ++row) {
        if (table[static_cast<size_t>(row)].leaf != 1 || selection.Protocols[row] == 0)
            continue;
        rows.Rows[rows.Count++] = row;
        if (rows.Count == CUSTOM_CHART_MAX_PROTOCOLS)
            break;
    }
    return rows;
}

CHART_COLOUR CustomChartColour(int slot)
{
    const int index = slot < 0 ? 0 : slot % CUSTOM_CHART_MAX_PROTOCOLS;
    return kColours[index];
}
