#pragma once
// One statistics table set, owned: the node, MAC address and protocol tables with their indexes,
// sized from the set's limits. The engine's network-wide set, a capture document's and a loaded
// file's are each one of these; the counting borrows them through the STATISTICS_TABLE_SET view.
//
// A table with a limit is a fixed ring of that many records, which the counting never lets wrap,
// since it adds no record to a table at its limit; a table without one grows TABLE_GROW_RECORDS
// records at a time. An index has about one bucket per record its table is sized for.
//
// The set has no lock of its own: its owner guards it as it guards the counting into it.
#include "HashTable.h"
#include "QueueArray.h"
#include "StatisticsTables.h"

// How many records a growable table starts with and grows by.
constexpr LONG TABLE_GROW_RECORDS = 1024;
// The records the index of a growable table is sized for: a busy file's nodes and MAC addresses,
// and a protocol table's worth of protocols.
constexpr STATISTICS_TABLE_LIMITS GROWABLE_INDEX_RECORDS{4096, 4096, 1024};
// A set whose tables grow without limit, as a loaded file's.
constexpr STATISTICS_TABLE_LIMITS UNLIMITED_TABLES{};

class CStatisticsTableSet {
public:
    explicit CStatisticsTableSet(const STATISTICS_TABLE_LIMITS& limits = UNLIMITED_TABLES);
    CStatisticsTableSet(const CStatisticsTableSet&) = delete;
    CStatisticsTableSet& operator=(const CStatisticsTableSet&) = delete;

    // False when memory for a table or an index could not be had; the set then counts nothing
    // into the tables that lack it.
    bool IsAllocated() const { return m_Allocated; }
    const STATISTICS_TABLE_LIMITS& Limits() const { return m_Limits; }
    // The tables for the counting, which borrows them; tables without memory are left out.
    const STATISTICS_TABLE_SET& Tables() const { return m_View; }

    // Empties every table and index, keeping their sizes. Readers' caches of index answers see the
    // index change and forget.
    void Reset();

    CQueueArray& NodeTable() { return m_NodeTable; }
    CQueueArray& MacTable() { return m_MacTable; }
    CQueueArray& ProtocolTable() { return m_ProtocolTable; }
    const CQueueArray& NodeTable() const { return m_NodeTable; }
    const CQueueArray& MacTable() const { return m_MacTable; }
    const CQueueArray& ProtocolTable() const { return m_ProtocolTable; }
    CBinaryHashTable& NodeIndex() { return m_NodeIndex; }
    CBinaryHashTable& MacIndex() { return m_MacIndex; }
    CBinaryHashTable& ProtocolIndex() { return m_ProtocolIndex; }

    // The bucket count of an index for a table of `limit` records (NO_TABLE_LIMIT: a growable one,
    // sized for `growable` records): the first prime from there, so that keys spread over all.
    static DWORD IndexBuckets(UINT limit, UINT growable);

private:
    // One table and its index for records of `recordBytes` keyed by `keyBytes`.
    static bool Create(CQueueArray* table, CBinaryHashTable* index, UINT limit, UINT growable, size_t recordBytes,
                       size_t keyBytes);

    STATISTICS_TABLE_LIMITS m_Limits;
    CQueueArray m_NodeTable;
    CQueueArray m_MacTable;
    CQueueArray m_ProtocolTable;
    CBinaryHashTable m_NodeIndex;
    CBinaryHashTable m_MacIndex;
    CBinaryHashTable m_ProtocolIndex;
    STATISTICS_TABLE_SET m_View;
    bool m_Allocated = false;
};
