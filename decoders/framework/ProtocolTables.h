#pragma once
// The program's protocol vocabulary for display: the protocol tree (its rows are named in
// ProtocolTree.h) and the EtherType, IP protocol and IPX socket names. Built-in constant data; the
// lookups allocate nothing and may run on any thread.
#include <cstdint>
#include <span>

#include "ProtocolTree.h"
#include "WinTypes.h"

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

// Rows of the name tables.
constexpr int ETHER_TYPE_NAME_COUNT = 304;
constexpr int IP_PROTOCOL_NAME_COUNT = 104;
constexpr int IPX_SOCKET_NAME_COUNT = 70;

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

// The rows themselves, in table order, for callers that walk them.
std::span<const ETHER_TYPE_ENTRY> GetEtherTypeTable();
std::span<const IP_PROTOCOL_ENTRY> GetIPProtocolTable();
std::span<const IPX_SOCKET_ENTRY> GetIPXSocketTable();
