#pragma once
// Ageing of full statistics tables: a table that holds 1000 records or more drops the records idle
// for two minutes or more and its index is rebuilt from the kept records, so that new keys can be
// counted again. The caller holds the locks that guard the table set, in the engine's order.
#include "HashTable.h"
#include "QueueArray.h"
#include "WinTypes.h"

// Tables below this many records are never aged.
constexpr DWORD AGEING_MIN_RECORDS = 1000;
// Records idle this long (100-nanosecond ticks: two minutes) are removed.
constexpr ULONGLONG AGEING_IDLE_LIMIT = 1200000000ULL;

// Builds a record's index key into `key`, exactly as the table's find operation builds it.
using TABLE_KEY_MAKER = void (*)(const void* record, void* key);

struct AGEING_TABLE {
    CQueueArray* Table = nullptr;
    CBinaryHashTable* Index = nullptr;
    size_t LastSeenOffset = 0;  // offset of the record's 64-bit LastSeen
    size_t KeySize = 0;         // at most MAX_BINARY_HASH_KEY
    TABLE_KEY_MAKER MakeKey = nullptr;
};

// The run's time kept to whole milliseconds, as the keep-tests compare it.
inline ULONGLONG AgeingRunTime(ULONGLONG now)
{
    return now - now % 10000ULL;
}

// Nonzero when a record last seen at `lastSeen` stays at a run at `runTime`: seen less than two
// minutes before it, or later than it.
inline int KeepRecordSeenAt(ULONGLONG lastSeen, ULONGLONG runTime)
{
    return lastSeen > runTime || runTime - lastSeen < AGEING_IDLE_LIMIT ? 1 : 0;
}

// Ages one table at `runTime`; TRUE when it held enough records to be aged (its index is then
// rebuilt, whether or not records were removed).
BOOL AgeTable(const AGEING_TABLE& table, ULONGLONG runTime);

// The node, protocol and MAC address tables of a set, described for AgeTable.
AGEING_TABLE NodeAgeingTable(CQueueArray* table, CBinaryHashTable* index);
AGEING_TABLE ProtocolAgeingTable(CQueueArray* table, CBinaryHashTable* index);
AGEING_TABLE MacAgeingTable(CQueueArray* table, CBinaryHashTable* index);
