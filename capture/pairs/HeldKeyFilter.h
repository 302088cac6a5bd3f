#pragma once
// Which keys the records of a full conversation table may have: one bit per slot of the key's hash,
// set for the key of every record the table held when the filter was read from it. A clear bit means
// that no record has the key, so a frame of a conversation the full table turns away learns that
// from one bit instead of a lookup in the index (hashing its 48-byte key a byte at a time and walking
// a chain scattered over the heap). Traffic between many hosts meets a full table with a new pair on
// most frames, far more pairs than a memo of the turned-away ones could hold; the held ones are at
// most the table's limit.
//
// The filter is read from the table again whenever the index took a key since (its count of
// additions moved: a record added, or the index rebuilt by ageing), or the table is another one.
// Removals only leave bits set for keys no longer held, which costs a lookup, never an answer. A set
// bit says nothing: the caller then looks the key up as before.
//
// Not thread-safe: its owner uses it under the lock of the table, which it reads in place.
#include <cstdint>
#include <cstring>
#include <memory>

#include "HashTable.h"
#include "KeyWords.h"
#include "QueueArray.h"
#include "WinTypes.h"

template <typename Key, typename Record, void (*KeyOf)(const Record*, Key*)>
class CHeldKeyFilter {
    static constexpr size_t kWords = (sizeof(Key) + 7) / 8;
    // 128 Ki bits (16 KiB): a table of 5,000 records sets under 4 % of them.
    static constexpr int kSlotBits = 17;
    static constexpr size_t kMapWords = (size_t{1} << kSlotBits) / 64;

public:
    CHeldKeyFilter() : m_Map(std::make_unique<uint64_t[]>(kMapWords)) {}

    // FALSE when no record of the table has key; TRUE when one may. The caller holds the table's lock.
    bool MayHold(const CBinaryHashTable* index, CQueueArray* table, const Key& key)
    {
        if (table->GetHiddenCount() != 0)
            return true;  // hidden records are not read by logical index: no answer
        if (index != m_Index || table != m_Table || index->GetAddCount() != m_Adds)
            Read(index, table);
        const uint64_t slot = SlotOf(key);
        return (m_Map[slot / 64] >> (slot % 64) & 1) != 0;
    }

private:
    static uint64_t SlotOf(const Key& key)
    {
        uint64_t words[kWords];
        LoadKeyWords(&key, sizeof(key), words);
        return MixKeyWords(words) >> (64 - kSlotBits);
    }

    void Read(const CBinaryHashTable* index, CQueueArray* table)
    {
        std::memset(m_Map.get(), 0, kMapWords * sizeof(uint64_t));
        const DWORD count = table->GetCount();
        for (DWORD i = 0; i < count; ++i) {
            const auto* record = static_cast<const Record*>(table->LockedRecordAt(static_cast<LONG>(i)));
            if (record == nullptr)
                continue;
            Key key;
            KeyOf(record, &key);
            const uint64_t slot = SlotOf(key);
            m_Map[slot / 64] |= uint64_t{1} << (slot % 64);
        }
        m_Index = index;
        m_Table = table;
        m_Adds = index->GetAddCount();
    }

    std::unique_ptr<uint64_t[]> m_Map;
    const CBinaryHashTable* m_Index = nullptr;
    const CQueueArray* m_Table = nullptr;
    ULONGLONG m_Adds = 0;
};
