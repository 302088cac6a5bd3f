#pragma once
// The name record of the names database: the same 320 bytes stand in memory, in NAMES.HST and in
// capture files. Older files hold a 312-byte form whose protocol address has room for 10 bytes only.
#include <cstddef>
#include <cstdint>

#include "WinTypes.h"

// Address kinds, the record's type field.
constexpr uint32_t NAME_TYPE_MAC = 1;
constexpr uint32_t NAME_TYPE_IPV4 = 2;
constexpr uint32_t NAME_TYPE_IPV6 = 3;
constexpr uint32_t NAME_TYPE_IPX = 4;
constexpr uint32_t NAME_TYPE_NETBIOS = 5;
constexpr uint32_t NAME_TYPE_APPLETALK = 6;

// State bits. Bit 0 marks a stored (valid) record.
constexpr uint32_t NAME_STATE_STORED = 1;
constexpr uint32_t NAME_STATE_QUEUED = 2;
constexpr uint32_t NAME_STATE_FROM_FILE = 4;
// The name came from a DNS answer seen in traffic: nobody vouches for it, it is display data only.
constexpr uint32_t NAME_STATE_HARVESTED = 8;

constexpr size_t NETWORK_NAME_LENGTH = 260;  // with the NUL
constexpr size_t NETWORK_NAME_MAX_CHARS = NETWORK_NAME_LENGTH - 1;

#pragma pack(push, 1)
struct NETWORK_NAME_RECORD {
    char Name[NETWORK_NAME_LENGTH];  // empty when the address has no name
    uint32_t State;
    FILETIME LastUpdated;            // local time
    uint32_t Type;
    uint32_t AddressLength;
    BYTE MacAddress[6];              // MAC and NetBIOS: the address; others: the station where seen
    BYTE ProtocolAddress[16];        // network order, the rest zero
    BYTE Zero[2];
    uint32_t Reserved1;              // carried unchanged
    uint32_t ListIndex;              // table index on copies handed out; no meaning when stored
    uint32_t Reserved2;              // carried unchanged
    int32_t UserNamed;               // the user's name: resolution never replaces it, ageing never drops it
};

struct NETWORK_NAME_RECORD_V500 {
    char Name[NETWORK_NAME_LENGTH];
    uint32_t State;
    FILETIME LastUpdated;
    uint32_t Type;
    uint32_t AddressLength;
    BYTE MacAddress[6];
    BYTE ProtocolAddress[10];
    uint32_t Reserved1;
    uint32_t ListIndex;
    uint32_t Reserved2;
    int32_t UserNamed;
};
#pragma pack(pop)

static_assert(sizeof(NETWORK_NAME_RECORD) == 320);
static_assert(offsetof(NETWORK_NAME_RECORD, State) == 260);
static_assert(offsetof(NETWORK_NAME_RECORD, LastUpdated) == 264);
static_assert(offsetof(NETWORK_NAME_RECORD, Type) == 272);
static_assert(offsetof(NETWORK_NAME_RECORD, AddressLength) == 276);
static_assert(offsetof(NETWORK_NAME_RECORD, MacAddress) == 280);
static_assert(offsetof(NETWORK_NAME_RECORD, ProtocolAddress) == 286);
static_assert(offsetof(NETWORK_NAME_RECORD, Zero) == 302);
static_assert(offsetof(NETWORK_NAME_RECORD, Reserved1) == 304);
static_assert(offsetof(NETWORK_NAME_RECORD, ListIndex) == 308);
static_assert(offsetof(NETWORK_NAME_RECORD, Reserved2) == 312);
static_assert(offsetof(NETWORK_NAME_RECORD, UserNamed) == 316);

static_assert(sizeof(NETWORK_NAME_RECORD_V500) == 312);
static_assert(offsetof(NETWORK_NAME_RECORD_V500, ProtocolAddress) == 286);
static_assert(offsetof(NETWORK_NAME_RECORD_V500, Reserved1) == 296);
static_assert(offsetof(NETWORK_NAME_RECORD_V500, ListIndex) == 300);
static_assert(offsetof(NETWORK_NAME_RECORD_V500, Reserved2) == 304);
static_assert(offsetof(NETWORK_NAME_RECORD_V500, UserNamed) == 308);

// The address length that goes with a type: IPv4 4, IPv6 16, IPX 10, AppleTalk 3, every other 6.
uint32_t NameTypeAddressLength(uint32_t type);

// Converts an older record into the current form; false for an IPv6 record, whose address does not fit.
bool ConvertOldNameRecord(const NETWORK_NAME_RECORD_V500& old, NETWORK_NAME_RECORD* out);

// Records come from files and capture files: keep the name terminated whatever the bytes say.
inline void TerminateRecordName(NETWORK_NAME_RECORD* record)
{
    record->Name[NETWORK_NAME_MAX_CHARS] = '\0';
}
