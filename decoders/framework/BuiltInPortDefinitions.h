#pragma once
// The definitions compiled into the program: used when IPPORTS.DEF is missing or unusable, and
// restored by the editor's Reset.
#include <span>

#include "PortDefinition.h"

// In the second to fourth entry a port of 0 also means no entry; in the first, 0 is port 0.
struct BUILTIN_PORT_ROW {
    const char* Name;
    int32_t Category;
    int32_t ThreatLevel;
    PORT_ENTRY Entries[PORT_ENTRY_COUNT];
    int32_t Protected;
};

constexpr int BUILTIN_APPLICATION_ROWS = 349;  // named products, games, tools and trojans
constexpr int BUILTIN_SERVICE_ROWS = 313;      // well-known services in port order
constexpr int BUILTIN_PORT_ROWS = BUILTIN_APPLICATION_ROWS + BUILTIN_SERVICE_ROWS;

// Both tables, the applications first; the order decides which row names a port claimed twice.
std::span<const BUILTIN_PORT_ROW> GetBuiltInPortRows();

PORT_DEFINITION MakePortDefinition(const BUILTIN_PORT_ROW& row);
