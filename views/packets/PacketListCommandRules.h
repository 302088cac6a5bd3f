#pragma once
// When the packet list's commands can be chosen: one row per command over what the list shows now.
// The packet view gathers this state once per question and runs the command's action when its
// rule allows it.
#include <span>

#include "CommandTable.h"

struct PACKET_LIST_STATE {
    int Rows = 0;             // rows the list shows
    int Current = -1;         // the grid's current row, -1 without one
    int SelectedRows = 0;     // whole rows selected
    bool AnySelection = false;  // any cell selected (the row commands count blocks too)
    bool HasHiddenRows = false;
    bool Busy = false;        // a select, hide or copy run is going on
    bool Capturing = false;   // the engine captures: the rows move under the row commands
    bool EngineIdle = false;  // no capture at all, paused or waiting for a trigger included
    bool AutoScroll = false;
    bool ShowTcpDetails = false;
    bool ShowProtocolSummary = false;
    bool AddressTools = false;  // the program has the names dialog and the look-up tool
};

// The list's commands: moves, highlights, hiding, select related, copy, find, the options, printing,
// exports and the selection commands, and the panes commands.
std::span<const COMMAND_RULE<PACKET_LIST_STATE>> PacketListCommandRules();
