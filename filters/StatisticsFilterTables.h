#pragma once
// The rows of the statistics filter pages' check-box trees: the 32 statistics protocols (the index
// is the protocol flag of the statistics section), the 22 application kinds of the history section
// and the port table categories of the port activity section.
#include <span>

#include "ProtocolTree.h"

std::span<const PROTOCOL_TABLE_ENTRY> GetStatisticsProtocolTable();
// One top-level check box per application kind, in flag order.
std::span<const PROTOCOL_TABLE_ENTRY> GetHistoryApplicationTable();

// The port activity tree shows every category but "ICMP" (8), whose flag the page never touches.
constexpr int PORT_ACTIVITY_HIDDEN_CATEGORY = 8;
constexpr int PORT_ACTIVITY_TREE_ITEMS = 21;
std::span<const PROTOCOL_TABLE_ENTRY> GetPortActivityCategoryTable();
// The category of tree row position (0..20), and the row of a category; -1 for the hidden category
// or a value outside the table.
int PortActivityCategoryOfRow(int row);
int PortActivityRowOfCategory(int category);
