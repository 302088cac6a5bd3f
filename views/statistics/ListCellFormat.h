#pragma once
// The cell texts the statistics lists share: counts and percentages through the locale formatter,
// bar cells, spans and first-seen times, and an address with its protocol and VLAN marks.
#include <string>

#include "StatisticsListModel.h"
#include "WinTypes.h"

class CNetworkNames;

// NUMBER_STYLE_WHOLE or NUMBER_STYLE_3_DECIMALS of the formatter (plain printf forms without one).
std::string FormatListNumber(const CLocaleFormatter* formatter, double value, int style);
// A bar cell: its text is the percentage as "%3.3f", its bar the whole percentage within 0..100,
// its label the given text.
STATISTICS_LIST_CELL MakeBarCell(double percent, std::string label);
// A bar of count's share of total, labelled with the count (millions as "%.3fM").
STATISTICS_LIST_CELL CountShareCell(const CLocaleFormatter* formatter, double count, double total);
// A bar of a percentage (a share or a utilisation), labelled with it to three decimals.
STATISTICS_LIST_CELL PercentCell(const CLocaleFormatter* formatter, double percent);
// Whether address columns sort by the names shown in place of the addresses.
bool ListSortsByName(CNetworkNames* names);
// The span from first to last as the lists show durations.
std::string FormatListElapsed(const CLocaleFormatter* formatter, ULONGLONG firstSeen, ULONGLONG lastSeen);
// A first-seen time: the document's form of its times, else the formatter's.
std::string FormatListTimestamp(const STATISTICS_LIST_SERVICES& services, ULONGLONG time);
// The names database to format addresses with: the given one, or a database that knows no names.
CNetworkNames& ListNames(CNetworkNames* names);
// " [VLAN: n]" for a tagged record, else empty.
std::string VlanSuffix(int32_t vlanId);
// What follows a node's address wherever it shows: " (ARP)" or " (RARP)", and the VLAN.
std::string NodeAddressMarks(DWORD etherType, int32_t vlanId);
