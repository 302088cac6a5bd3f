#pragma once
// The program's protocol vocabulary: the protocol tree, whose row index is the protocol identifier of
// statistics, colours, styles, custom charts and the dashboard, and the EtherType, IP protocol and
// IPX socket names. Built-in constant data; the lookups allocate nothing and may run on any thread.
#include <cstdint>
#include <span>

#include "WinTypes.h"

// One row of the protocol tree. A row's parent is the nearest row before it whose level is one less.
struct PROTOCOL_TABLE_ENTRY {
    const char* name;
    int32_t level;  // depth, 0 to 3
    int32_t leaf;   // 1: no children; 0: a group, followed by its children
};

struct ETHER_TYPE_ENTRY {
    uint32_t value;
    const char* name;
};

// Row n names protocol number n; unassigned numbers have a null name.
struct IP_PROTOCOL_ENTRY {
    uint32_t number;
    const char* name;
};

struct IPX_SOCKET_ENTRY {
    const char* name;
    uint32_t socket;
};

constexpr int PROTOCOL_COUNT = 232;
constexpr int ETHER_TYPE_COUNT = 304;
constexpr int IP_PROTOCOL_COUNT = 104;
constexpr int IPX_SOCKET_COUNT = 70;

// Protocol tree. The index must lie in 0..231; outside it the row is null and the name "unknown".
const PROTOCOL_TABLE_ENTRY* GetProtocolEntry(int index);
const char* GetProtocolName(int index);
int GetProtocolCount();

// Name lookups for display: never null, "unknown" (or "Dynamically Assigned") when no row names it.
const char* GetEtherTypeName(int type);
const char* GetSnapTypeName(int type);
const char* GetIPProtocolName(UINT protocol);
const char* GetIPXSocketName(UINT socket);

// The same tables as the packet parser reads them: null (or FALSE) when no row names the value,
// so that the caller formats the number itself.
const char* FindEtherTypeName(UINT type);
const char* FindIPProtocolName(UINT protocol);
BOOL HasIPXSocketName(UINT socket);

// The rows themselves, in table order, for callers that walk them (colours page, dashboard paths).
std::span<const PROTOCOL_TABLE_ENTRY> GetProtocolTable();
std::span<const ETHER_TYPE_ENTRY> GetEtherTypeTable();
std::span<const IP_PROTOCOL_ENTRY> GetIPProtocolTable();
std::span<const IPX_SOCKET_ENTRY> GetIPXSocketTable();
