#pragma once
// The connection store's entry of each TCP pair record, by the record's index in the pair table. A
// record's connection key follows from the record alone (its addresses, ports, ether type and VLAN),
// so a segment of a record seen before finds its connection's state here instead of building the
// 52-byte key, hashing it and walking the store's chain for every segment.
//
// An answer holds while the pair index removed nothing (its change stamp: a record's index moves only
// when the index is rebuilt, purged or cleared) and the store freed no node (its removal stamp); adding
// leaves both alone. Both stamps are unique in the process, so a table made anew where another lay
// cannot pass for it. Not thread-safe: its owner uses it under the lock that guards the tables.
#include <algorithm>
#include <vector>

#include "HashTable.h"
#include "PairRecords.h"
#include "WinTypes.h"

class CConnectionStateMemo {
public:
    // The entry remembered for the pair record at recordIndex, or nullptr.
    TCP_CONNECTION_STATE* Find(const CBinaryHashTable* pairIndex, const CBinaryHashTable* store, DWORD recordIndex)
    {
        Follow(pairIndex, store);
        return recordIndex < m_States.size() ? m_States[recordIndex] : nullptr;
    }

    // The record at recordIndex leads to this entry of the store that Find was last asked about.
    void Remember(DWORD recordIndex, TCP_CONNECTION_STATE* state)
    {
        // Grown a table's worth at a time: the pair table grows by a record now and then, never per frame.
        if (recordIndex >= m_States.size())
            m_States.resize(std::max<size_t>(recordIndex + 1, m_States.size() * 2), nullptr);
        m_States[recordIndex] = state;
    }

private:
    void Follow(const CBinaryHashTable* pairIndex, const CBinaryHashTable* store)
    {
        const ULONGLONG indexStamp = pairIndex->GetChangeStamp();
        const ULONGLONG storeStamp = store->GetRemovalStamp();
        if (pairIndex == m_PairIndex && store == m_Store && indexStamp == m_IndexStamp && storeStamp == m_StoreStamp)
            return;
        m_PairIndex = pairIndex;
        m_Store = store;
        m_IndexStamp = indexStamp;
        m_StoreStamp = storeStamp;
        std::fill(m_States.begin(), m_States.end(), nullptr);
    }

    std::vector<TCP_CONNECTION_STATE*> m_States;
    const CBinaryHashTable* m_PairIndex = nullptr;
    const CBinaryHashTable* m_Store = nullptr;
    ULONGLONG m_IndexStamp = 0;
    ULONGLONG m_StoreStamp = 0;
};
