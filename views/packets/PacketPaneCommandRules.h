#pragma once
// When the commands of the packet window's panes can be chosen: the decoded pane, the hex pane and
// the packet window itself (layouts and pane modes), each a table over a small state its window
// gathers once per question.
#include <span>

#include "CommandTable.h"

// Which packet moves lead somewhere from the selected packet.
struct PACKET_MOVES {
    bool First = false;
    bool Last = false;
    bool Next = false;
    bool Previous = false;
};

struct DECODED_PANE_STATE {
    bool HasSelection = false;  // lines of the tree are selected
    bool HasLines = false;      // a packet is decoded: there is something to print
    int HeldPackets = 0;        // frames the document's store holds
    PACKET_MOVES Moves{};
};

struct HEX_PANE_STATE {
    bool HasBytes = false;     // a frame is shown
    bool InSplitter = false;   // the pane is a splitter's pane
    bool HasDocument = false;  // a capture window's pane, not a packet viewer's
    PACKET_MOVES Moves{};
};

struct PACKET_WINDOW_STATE {
    int Layout = 0;  // 0 to 4
    int Mode = 0;    // PANE_MODE_*
};

std::span<const COMMAND_RULE<DECODED_PANE_STATE>> DecodedPaneCommandRules();
std::span<const COMMAND_RULE<HEX_PANE_STATE>> HexPaneCommandRules();
// The five layouts and the three pane modes, the current ones checked.
std::span<const COMMAND_RULE<PACKET_WINDOW_STATE>> PacketWindowCommandRules();
