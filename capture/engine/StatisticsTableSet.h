#pragma once
// One statistics table set, owned: the node, MAC address and protocol tables, the address pair and
// TCP pair tables with their indexes, the host table with its index, and the diagnosis events. The
// engine's network-wide set, a capture document's and a loaded file's are each one of these; the
// counting borrows the tables through the STATISTICS_TABLE_SET and DOCUMENT_TABLES views.
//
// A set is sized one of two ways. Made from limits (the intake's way), it has the node, MAC address
// and protocol tables only: a table with a limit is a fixed ring of that many records, which the
// counting never lets wrap, since it adds no record to a table at its limit; a table without one
// grows TABLE_GROW_RECORDS records at a time; an index has about one bucket per record its table is
// sized for. A document's set starts without memory and is sized for what the document holds:
// CreateGlobalTables (the network-wide tables), CreateCaptureTables (a capture's) or CreateLoadTables
// (a loaded file's).
//
// The set has no lock of its own: its owner guards it as it guards the counting into it.
#include "DiagnosisEvents.h"
#include "DocumentStatistics.h"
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

// A host record: HOST_RECORD_BYTES, keyed by its first DOCUMENT_HOST_KEY_BYTES bytes.
constexpr LONG HOST_RECORD_BYTES = 880;
constexpr int DOCUMENT_HOST_KEY_BYTES = 40;

// A set without memory until a document sizes it.
struct UNSIZED_TABLE_SET {};
constexpr UNSIZED_TABLE_SET UNSIZED_TABLES{};

class CStatisticsTableSet {
public:
    explicit CStatisticsTableSet(const STATISTICS_TABLE_LIMITS& limits = UNLIMITED_TABLES);
    explicit CStatisticsTableSet(UNSIZED_TABLE_SET);
    CStatisticsTableSet(const CStatisticsTableSet&) = delete;
    CStatisticsTableSet& operator=(const CStatisticsTableSet&) = delete;

    // ---- A document's sizes. Each is false when memory runs out; what was made before stays.
    // The network-wide tables: the indexes (made once for the set's life), then fixed rings of the
    // global limits for nodes, MAC addresses and protocols, 5000 pairs and TCP pairs, 500 hosts and
    // one diagnosis event.
    bool CreateGlobalTables();
    // A capture's: the indexes (made once), then fixed rings of the capture document's limits, one
    // host and 3000 diagnosis events. A reused capture document makes its rings anew.
    bool CreateCaptureTables();
    // A loaded file's: indexes made anew with room for a whole file's records, then growable tables;
    // the host table and its index stay as they are.
    bool CreateLoadTables();

    // False when memory for a table or an index could not be had; the set then counts nothing
    // into the tables that lack it.
    bool IsAllocated() const { return m_Allocated; }
    const STATISTICS_TABLE_LIMITS& Limits() const { return m_Limits; }
    // The node, MAC address and protocol tables for the counting, which borrows them; tables without
    // memory are left out.
    const STATISTICS_TABLE_SET& Tables() const { return m_View; }
    // Every table of the set with its index, as a document counts into them and the engine keeps them.
    DOCUMENT_TABLES DocumentTables();

    // Empties every table and index, keeping their sizes. Readers' caches of index answers see the
    // index change and forget.
    void Reset();

    CQueueArray& NodeTable() { return m_NodeTable; }
    CQueueArray& MacTable() { return m_MacTable; }
    CQueueArray& ProtocolTable() { return m_ProtocolTable; }
    CQueueArray& PairTable() { return m_PairTable; }
    CQueueArray& TcpPairTable() { return m_TcpPairTable; }
    CQueueArray& HostTable() { return m_HostTable; }
    CDiagnosisEvents& DiagnosisTable() { return m_DiagnosisTable; }
    const CQueueArray& NodeTable() const { return m_NodeTable; }
    const CQueueArray& MacTable() const { return m_MacTable; }
    const CQueueArray& ProtocolTable() const { return m_ProtocolTable; }
    CBinaryHashTable& NodeIndex() { return m_NodeIndex; }
    CBinaryHashTable& MacIndex() { return m_MacIndex; }
    CBinaryHashTable& ProtocolIndex() { return m_ProtocolIndex; }
    CBinaryHashTable& PairIndex() { return m_PairIndex; }
    CBinaryHashTable& TcpPairIndex() { return m_TcpPairIndex; }
    CBinaryHashTable& HostIndex() { return m_HostIndex; }

    // The bucket count of an index for a table of `limit` records (NO_TABLE_LIMIT: a growable one,
    // sized for `growable` records): the first prime from there, so that keys spread over all.
    static DWORD IndexBuckets(UINT limit, UINT growable);

private:
    // One table and its index for records of `recordBytes` keyed by `keyBytes`.
    static bool Create(CQueueArray* table, CBinaryHashTable* index, UINT limit, UINT growable, size_t recordBytes,
                       size_t keyBytes);
    // A document's indexes, the first time only.
    bool CreateDocumentIndexes();
    // The set is now sized for `limits`; `created` says whether all of it was.
    bool Sized(const STATISTICS_TABLE_LIMITS& limits, bool created);

    STATISTICS_TABLE_LIMITS m_Limits;
    CQueueArray m_NodeTable;
    CQueueArray m_MacTable;
    CQueueArray m_ProtocolTable;
    CQueueArray m_PairTable;
    CQueueArray m_TcpPairTable;
    CQueueArray m_HostTable;
    CDiagnosisEvents m_DiagnosisTable;
    CBinaryHashTable m_NodeIndex;
    CBinaryHashTable m_MacIndex;
    CBinaryHashTable m_ProtocolIndex;
    CBinaryHashTable m_PairIndex;
    CBinaryHashTable m_TcpPairIndex;
    CBinaryHashTable m_HostIndex;
    STATISTICS_TABLE_SET m_View;
    bool m_Allocated = false;
    bool m_DocumentIndexesCreated = false;
};
