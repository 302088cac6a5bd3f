#pragma once
// What the two grids of name records show and how they order their rows: the editable list of the
// Network Names dialog and the pick list of the Select Network Name dialog. Headless, so that the
// orders and texts are tested without a window.
#include <string>
#include <vector>

#include "NetworkNameRecord.h"

class CLocaleFormatter;

enum class NameListKind {
    Names,   // columns Name, Type, Protocol Address, Last Updated
    Select,  // columns Name, Address, Type, Last Updated
};

constexpr int NAME_LIST_COLUMNS = 4;
const char* NameListHeading(NameListKind kind, int column);

// "MAC", "IPv4", "IPv6", "IPX", "NetBIOS", "AppleTalk", else "Type N/A".
const char* GetNetworkNameTypeText(uint32_t type);

// The address as the lists and the Edit dialog show it. The Names list writes IPv6 compressed and
// AppleTalk as "AT-n.n"; the Select list writes every type but IPv4 and IPX as the MAC field. The
// Edit dialog writes IPv6 as eight uncompressed groups.
std::string NameListAddressText(NameListKind kind, const NETWORK_NAME_RECORD& record);
std::string EditDialogAddressText(const NETWORK_NAME_RECORD& record);

// The Name column: "(name not specified)" for an empty name, "*" after a user's name in the Names list.
std::string NameListNameText(NameListKind kind, const NETWORK_NAME_RECORD& record);

// One cell's text; Last Updated with milliseconds (Names) or microseconds too (Select).
std::string NameListCellText(NameListKind kind, const NETWORK_NAME_RECORD& record, int column,
                             const CLocaleFormatter& formatter);

// -1, 0 or 1: the order of two rows by a column, ascending.
int CompareNameRows(NameListKind kind, const NETWORK_NAME_RECORD& a, const NETWORK_NAME_RECORD& b, int column);
// Sorts rows by a column and direction (a stable sort: equal rows keep their order).
void SortNameRows(NameListKind kind, std::vector<NETWORK_NAME_RECORD>* rows, int column, bool ascending);

// The Select list's current row on opening: the first row with a non-empty name equal to name
// (ignoring case) and, for IPv4, IPX and MAC, the same address bytes; -1 when none.
int FindNameRow(const std::vector<NETWORK_NAME_RECORD>& rows, const char* name, uint32_t type, const BYTE* address);

// The Network Names dialog's delete: the rows that are not selected, in their order.
std::vector<NETWORK_NAME_RECORD> WithoutRows(const std::vector<NETWORK_NAME_RECORD>& rows,
                                             const std::vector<int>& selected);

// The records OK stores: the dialog's rows, then every current record the dialog neither showed when
// it opened nor holds now (learnt meanwhile). Deleted rows stay deleted; an address held twice by the
// rows keeps its first row.
std::vector<NETWORK_NAME_RECORD> MergeNameRows(const std::vector<NETWORK_NAME_RECORD>& rows,
                                               const std::vector<NETWORK_NAME_RECORD>& opened,
                                               const std::vector<NETWORK_NAME_RECORD>& current);

// The rows with records added: a record for an address the rows hold replaces that row, the others
// are appended while there is room for them (limit rows in all).
std::vector<NETWORK_NAME_RECORD> WithRecords(const std::vector<NETWORK_NAME_RECORD>& rows,
                                             const std::vector<NETWORK_NAME_RECORD>& records, size_t limit);
