#pragma once
// The packet list's context menu, without a window.
#include <string>

#include "ContextMenu.h"

// What the menu depends on besides the commands' states.
struct PACKET_LIST_MENU_FACTS {
    // There are rows and a current row; the address items name its source and destination.
    bool HasCurrentRecord = false;
    bool CurrentIsIPv4 = false;
    std::string SourceText;       // the addresses as the list shows them
    std::string DestinationText;
};

// Fills menu (emptied first) with the packet list's items in their order.
void BuildPacketListContextMenu(CContextMenu& menu, const PACKET_LIST_MENU_FACTS& facts);
