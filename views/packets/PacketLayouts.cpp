#include "PacketLayouts.h"

#include "CommandIds.h"

namespace {

// Below this the list pane keeps the size it has.
constexpr int kMinimumListPane = 100;

}  // namespace

const PACKET_LAYOUT& PacketLayoutOf(int layout)
{
    return PACKET_LAYOUTS[layout >= 0 && layout < PACKET_LAYOUT_COUNT ? layout : 0];
}

int ClampPacketLayout(DWORD layout)
{
    return layout < PACKET_LAYOUT_COUNT ? static_cast<int>(layout) : 0;
}

int ClampPaneMode(DWORD mode)
{
    return mode < PACKET_PANE_MODE_COUNT ? static_cast<int>(mode) : PANE_MODE_BOTH;
}

int PacketListPaneSize(int splitterLength)
{
    const int size = splitterLength / 3 * 2;
    return size < kMinimumListPane ? -1 : size;
}

int PacketSashPosition(const PACKET_LAYOUT& layout, int splitterLength, int listPaneSize, int sashSize)
{
    if (layout.ListFirst)
        return listPaneSize;
    const int first = splitterLength - listPaneSize - sashSize;
    return first > 0 ? first : 0;
}

bool LayoutRequestOfCommand(UINT command, int currentLayout, int currentMode, LAYOUT_REQUEST* out)
{
    if (command >= ID_PACKET_LAYOUT_1 && command <= ID_PACKET_LAYOUT_5) {
        *out = {static_cast<int>(command - ID_PACKET_LAYOUT_1), currentMode};
        return true;
    }
    if (command >= ID_DECODED_PACKET_VIEW && command <= ID_BOTH_PACKET_VIEWS) {
        *out = {currentLayout, static_cast<int>(command - ID_DECODED_PACKET_VIEW)};
        return true;
    }
    return false;
}

bool IsLayoutCommandChecked(UINT command, int currentLayout, int currentMode)
{
    if (command >= ID_PACKET_LAYOUT_1 && command <= ID_PACKET_LAYOUT_5)
        return static_cast<int>(command - ID_PACKET_LAYOUT_1) == currentLayout;
    if (command >= ID_DECODED_PACKET_VIEW && command <= ID_BOTH_PACKET_VIEWS)
        return static_cast<int>(command - ID_DECODED_PACKET_VIEW) == currentMode;
    return false;
}
