#pragma once
// The commands of the statistics lists (nodes, MAC addresses, bandwidth by IP, conversations,
// connections, port activity, protocols): when
// each may be chosen, one table per list over what the list and the engine show now, and the
// context menu each list builds from them.
#include <span>
#include <string>

#include "CommandTable.h"
#include "ContextMenu.h"

enum class StatisticsListKind { Nodes, MacAddresses, IPBandwidth, AddressPairs, Connections, PortActivity, Protocols };

struct STATISTICS_LIST_STATE {
    StatisticsListKind Kind = StatisticsListKind::Nodes;
    bool GlobalSummary = false;  // the list shows the network-wide tables
    bool LiveCapture = false;    // the list shows a capture window's own tables (not a loaded file)
    int CaptureState = 1;        // the engine's: 0 capturing, 1 idle, 2 waiting for trigger, 3 paused
    int Rows = 0;
    int Current = -1;            // the current row, -1 without one
    bool CurrentIPv4 = false;    // the current row's record is an IPv4 node or pair
    bool Paused = false;         // the list skips its refreshes
    bool FiltersAvailable = false;  // the program has the statistics filters sheet
    bool AddressTools = false;      // the program has the names dialog, the look-up and ping tools
};

std::span<const COMMAND_RULE<STATISTICS_LIST_STATE>> StatisticsListCommandRules(StatisticsListKind kind);

// What the context menu shows of the current row: the display texts of its one or two addresses.
struct STATISTICS_ROW_TEXTS {
    std::string Address1;
    std::string Address2;
};

// The list's context menu in its order: the statistics filters (global window) or follow stream,
// the capture commands, the row's name and look-up items, copy, find, select all, the exports,
// print and the pane commands.
void BuildStatisticsListMenu(const STATISTICS_LIST_STATE& state, const STATISTICS_ROW_TEXTS& row, CContextMenu* menu);
