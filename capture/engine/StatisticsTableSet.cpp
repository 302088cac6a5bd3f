#include "StatisticsTableSet.h"

#include "PairRecords.h"
#include "StatisticsRecords.h"

namespace {
bool IsPrime(DWORD n)
{
    if (n < 2)
        return false;
    for (DWORD d = 2; d <= n / d; ++d) {
        if (n % d == 0)
            return false;
    }
    return true;
}

// The records of each of a document's fixed rings.
struct DOCUMENT_TABLE_SLOTS {
    LONG Nodes, MacAddresses, Protocols, Pairs, TcpPairs, Hosts, DiagnosisEvents;
};
constexpr DOCUMENT_TABLE_SLOTS GLOBAL_TABLE_SLOTS{5000, 5000, 1000, 5000, 5000, 500, 1};
constexpr DOCUMENT_TABLE_SLOTS CAPTURE_TABLE_SLOTS{2000, 2000, 1000, 2000, 2000, 1, 3000};
// A ring smaller than the limit the counting keeps to would wrap over its first records.
static_assert(GLOBAL_TABLE_SLOTS.Nodes >= static_cast<LONG>(GLOBAL_TABLE_LIMITS.Nodes) &&
              GLOBAL_TABLE_SLOTS.MacAddresses >= static_cast<LONG>(GLOBAL_TABLE_LIMITS.MacAddresses) &&
              GLOBAL_TABLE_SLOTS.Protocols >= static_cast<LONG>(GLOBAL_TABLE_LIMITS.Protocols));
static_assert(CAPTURE_TABLE_SLOTS.Nodes >= static_cast<LONG>(CAPTURE_DOCUMENT_LIMITS.Nodes) &&
              CAPTURE_TABLE_SLOTS.MacAddresses >= static_cast<LONG>(CAPTURE_DOCUMENT_LIMITS.MacAddresses) &&
              CAPTURE_TABLE_SLOTS.Protocols >= static_cast<LONG>(CAPTURE_DOCUMENT_LIMITS.Protocols) &&
              CAPTURE_TABLE_SLOTS.Pairs >= static_cast<LONG>(CAPTURE_DOCUMENT_LIMITS.Pairs));
constexpr STATISTICS_TABLE_LIMITS CAPTURE_TABLE_LIMITS{CAPTURE_DOCUMENT_LIMITS.Nodes,
                                                       CAPTURE_DOCUMENT_LIMITS.MacAddresses,
                                                       CAPTURE_DOCUMENT_LIMITS.Protocols};
// The buckets of a live document's indexes.
constexpr DWORD DOCUMENT_INDEX_BUCKETS = 1000;
constexpr int INDEX_VALUE_BYTES = sizeof(DWORD);

// A loaded file's tables grow with the file instead of ageing out old records.
constexpr LONG LOADED_TABLE_STEP = 1024;
// Its indexes start with a bucket for each record of a table's first step and grow with the file: an
// index doubles its chains whenever its records outnumber them, so a file of a busy network with
// hundreds of thousands of conversations still finds each in a chain of about one. Sized ahead for
// such a file (65,521 buckets each), the five indexes took 2.5 MB of memory for the few hundred
// records of most files.
constexpr DWORD LOADED_INDEX_BUCKETS = 1031;  // the first prime from LOADED_TABLE_STEP

// Every ring in the order nodes, MAC addresses, protocols, pairs, TCP pairs, hosts, diagnosis
// events, up to the first that cannot be had.
bool AllocateRings(const DOCUMENT_TABLE_SLOTS& slots, CQueueArray& nodes, CQueueArray& macs, CQueueArray& protocols,
                   CQueueArray& pairs, CQueueArray& tcpPairs, CQueueArray& hosts, CDiagnosisEvents& events)
{
    return nodes.Allocate(slots.Nodes, sizeof(NODE_STATISTICS), 0) &&
           macs.Allocate(slots.MacAddresses, sizeof(MAC_ADDRESS_STATISTICS), 0) &&
           protocols.Allocate(slots.Protocols, sizeof(PROTOCOL_STATISTICS), 0) &&
           pairs.Allocate(slots.Pairs, sizeof(ADDRESS_PAIR_STATISTICS), 0) &&
           tcpPairs.Allocate(slots.TcpPairs, sizeof(TCP_PAIR_STATISTICS), 0) &&
           hosts.Allocate(slots.Hosts, HOST_RECORD_BYTES, 0) &&
           events.Allocate(slots.DiagnosisEvents, 0);
}
}  // namespace

DWORD CStatisticsTableSet::IndexBuckets(UINT limit, UINT growable)
{
    DWORD buckets = limit == NO_TABLE_LIMIT ? growable : limit;
    while (!IsPrime(buckets))
        ++buckets;
    return buckets;
}

bool CStatisticsTableSet::Create(CQueueArray* table, CBinaryHashTable* index, UINT limit, UINT growable,
                                 size_t recordBytes, size_t keyBytes)
{
    const LONG slots = limit == NO_TABLE_LIMIT ? QUEUE_ARRAY_GROWABLE : static_cast<LONG>(limit);
    return table->Allocate(slots, static_cast<LONG>(recordBytes), TABLE_GROW_RECORDS) &&
           index->Create(IndexBuckets(limit, growable), static_cast<int>(keyBytes), sizeof(DWORD));
}

CStatisticsTableSet::CStatisticsTableSet(const STATISTICS_TABLE_LIMITS& limits) : m_Limits(limits)
{
    const STATISTICS_TABLE_LIMITS& growable = GROWABLE_INDEX_RECORDS;
    const bool nodes = Create(&m_NodeTable, &m_NodeIndex, limits.Nodes, growable.Nodes, sizeof(NODE_STATISTICS),
                              sizeof(NODE_KEY));
    const bool macs = Create(&m_MacTable, &m_MacIndex, limits.MacAddresses, growable.MacAddresses,
                             sizeof(MAC_ADDRESS_STATISTICS), sizeof(MAC_KEY));
    const bool protocols = Create(&m_ProtocolTable, &m_ProtocolIndex, limits.Protocols, growable.Protocols,
                                  sizeof(PROTOCOL_STATISTICS), sizeof(PROTOCOL_KEY));
    if (nodes) {
        m_View.NodeIndex = &m_NodeIndex;
        m_View.NodeTable = &m_NodeTable;
    }
    if (macs) {
        m_View.MacIndex = &m_MacIndex;
        m_View.MacTable = &m_MacTable;
    }
    if (protocols) {
        m_View.ProtocolIndex = &m_ProtocolIndex;
        m_View.ProtocolTable = &m_ProtocolTable;
    }
    m_Allocated = nodes && macs && protocols;
}

CStatisticsTableSet::CStatisticsTableSet(UNSIZED_TABLE_SET) {}

bool CStatisticsTableSet::CreateDocumentIndexes()
{
    if (m_DocumentIndexesCreated)
        return true;
    if (!m_NodeIndex.Create(DOCUMENT_INDEX_BUCKETS, sizeof(NODE_KEY), INDEX_VALUE_BYTES) ||
        !m_MacIndex.Create(DOCUMENT_INDEX_BUCKETS, sizeof(MAC_KEY), INDEX_VALUE_BYTES) ||
        !m_ProtocolIndex.Create(DOCUMENT_INDEX_BUCKETS, sizeof(PROTOCOL_KEY), INDEX_VALUE_BYTES) ||
        !m_PairIndex.Create(DOCUMENT_INDEX_BUCKETS, sizeof(PAIR_KEY), INDEX_VALUE_BYTES) ||
        !m_TcpPairIndex.Create(DOCUMENT_INDEX_BUCKETS, sizeof(TCP_PAIR_KEY), INDEX_VALUE_BYTES) ||
        !m_HostIndex.Create(DOCUMENT_INDEX_BUCKETS, DOCUMENT_HOST_KEY_BYTES, INDEX_VALUE_BYTES))
        return false;
    m_DocumentIndexesCreated = true;
    return true;
}

bool CStatisticsTableSet::Sized(const STATISTICS_TABLE_LIMITS& limits, bool created)
{
    m_Limits = limits;
    m_Allocated = created;
    m_View = created ? STATISTICS_TABLE_SET{&m_NodeIndex, &m_NodeTable, &m_MacIndex, &m_MacTable, &m_ProtocolIndex,
                                            &m_ProtocolTable}
                     : STATISTICS_TABLE_SET{};
    return created;
}

bool CStatisticsTableSet::CreateGlobalTables()
{
    return Sized(GLOBAL_TABLE_LIMITS,
                 CreateDocumentIndexes() && AllocateRings(GLOBAL_TABLE_SLOTS, m_NodeTable, m_MacTable, m_ProtocolTable,
                                                          m_PairTable, m_TcpPairTable, m_HostTable, m_DiagnosisTable));
}

bool CStatisticsTableSet::CreateCaptureTables()
{
    return Sized(CAPTURE_TABLE_LIMITS,
                 CreateDocumentIndexes() && AllocateRings(CAPTURE_TABLE_SLOTS, m_NodeTable, m_MacTable, m_ProtocolTable,
                                                          m_PairTable, m_TcpPairTable, m_HostTable, m_DiagnosisTable));
}

bool CStatisticsTableSet::CreateLoadTables()
{
    const bool created =
        m_NodeIndex.Create(LOADED_INDEX_BUCKETS, sizeof(NODE_KEY), INDEX_VALUE_BYTES) &&
        m_MacIndex.Create(LOADED_INDEX_BUCKETS, sizeof(MAC_KEY), INDEX_VALUE_BYTES) &&
        m_ProtocolIndex.Create(LOADED_INDEX_BUCKETS, sizeof(PROTOCOL_KEY), INDEX_VALUE_BYTES) &&
        m_PairIndex.Create(LOADED_INDEX_BUCKETS, sizeof(PAIR_KEY), INDEX_VALUE_BYTES) &&
        m_TcpPairIndex.Create(LOADED_INDEX_BUCKETS, sizeof(TCP_PAIR_KEY), INDEX_VALUE_BYTES) &&
        m_NodeTable.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(NODE_STATISTICS), LOADED_TABLE_STEP) &&
        m_MacTable.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(MAC_ADDRESS_STATISTICS), LOADED_TABLE_STEP) &&
        m_ProtocolTable.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(PROTOCOL_STATISTICS), LOADED_TABLE_STEP) &&
        m_PairTable.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), LOADED_TABLE_STEP) &&
        m_TcpPairTable.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), LOADED_TABLE_STEP) &&
        m_DiagnosisTable.Allocate(QUEUE_ARRAY_GROWABLE, LOADED_TABLE_STEP);
    return Sized(UNLIMITED_TABLES, created);
}

DOCUMENT_TABLES CStatisticsTableSet::DocumentTables()
{
    return DOCUMENT_TABLES{&m_NodeIndex,     &m_NodeTable,     &m_MacIndex,  &m_MacTable,
                           &m_ProtocolIndex, &m_ProtocolTable, &m_PairIndex, &m_PairTable,
                           &m_TcpPairIndex,  &m_TcpPairTable,  &m_DiagnosisTable};
}

void CStatisticsTableSet::Reset()
{
    for (CQueueArray* table : {&m_NodeTable, &m_MacTable, &m_ProtocolTable, &m_PairTable, &m_TcpPairTable, &m_HostTable})
        table->Reset();
    m_DiagnosisTable.Reset();
    for (CBinaryHashTable* index : {&m_NodeIndex, &m_MacIndex, &m_ProtocolIndex, &m_PairIndex, &m_TcpPairIndex,
                                    &m_HostIndex})
        index->Clear();
}
