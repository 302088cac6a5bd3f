#pragma once
// One TCP/UDP protocol definition as it lies in memory and, record after record, in IPPORTS.DEF.
#include <cstddef>

#include "ProtocolStyle.h"
#include "WinTypes.h"

constexpr int32_t PORT_TRANSPORT_TCP = 0;
constexpr int32_t PORT_TRANSPORT_UDP = 1;
constexpr int32_t PORT_NONE = -1;

struct PORT_ENTRY {
    int32_t Port;       // 0-65535, PORT_NONE for an unused entry
    int32_t Transport;  // PORT_TRANSPORT_TCP or PORT_TRANSPORT_UDP
};
static_assert(sizeof(PORT_ENTRY) == 8);

constexpr int PORT_NAME_SIZE = 84;  // at most 83 characters and the terminating zero
constexpr int PORT_ENTRY_COUNT = 4;

struct PORT_DEFINITION {
    char Name[PORT_NAME_SIZE];  // empty: an unused record
    int32_t Category;           // 0-21, see GetCategoryName
    int32_t ThreatLevel;        // 0-3, see GetThreatLevelName
    PORT_ENTRY Entries[PORT_ENTRY_COUNT];
    int32_t Protected;          // nonzero: the editor shows it bold and never deletes it
    PROTOCOL_STYLE Style;
};
static_assert(sizeof(PORT_DEFINITION) == 188);
static_assert(offsetof(PORT_DEFINITION, Category) == 84);
static_assert(offsetof(PORT_DEFINITION, ThreatLevel) == 88);
static_assert(offsetof(PORT_DEFINITION, Entries) == 92);
static_assert(offsetof(PORT_DEFINITION, Protected) == 124);
static_assert(offsetof(PORT_DEFINITION, Style) == 128);
static_assert(offsetof(PORT_DEFINITION, Style) + offsetof(PROTOCOL_STYLE, PointSize) == 176);

constexpr int32_t PORT_CATEGORY_OTHER = 21;
constexpr int PORT_CATEGORY_COUNT = 22;
constexpr int PORT_THREAT_LEVEL_COUNT = 4;

// A record with no name: category Other, threat Normal, no ports, style Arial 8 pt regular.
PORT_DEFINITION MakeClearedPortDefinition();
