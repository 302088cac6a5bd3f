#include "StatisticsTableSet.h"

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

void CStatisticsTableSet::Reset()
{
    for (CQueueArray* table : {&m_NodeTable, &m_MacTable, &m_ProtocolTable})
        table->Reset();
    for (CBinaryHashTable* index : {&m_NodeIndex, &m_MacIndex, &m_ProtocolIndex})
        index->Clear();
}
