#pragma once
// The connection store's entries of recent connections that a full TCP pair table turned away, by
// their pair key. Such a connection has no record in the table to remember its entry by
// (CConnectionStateMemo), so each of its segments built the 52-byte connection key and looked it up in
// the store; the connection key follows from the pair key alone (the same two addresses in the same
// order, the ports, the ether type and the VLAN), so the pair key, which the segment has already
// built, leads to the entry as well.
//
// One slot per set of pair keys, each key in one cache line; an answer holds while the store freed
// no node (its removal stamp, unique in the process). Not thread-safe: its owner uses it under the
// lock that guards the store.
#include <cstdint>
#include <cstring>
#include <memory>

#include "HashTable.h"
#include "KeyWords.h"
#include "PairRecords.h"
#include "WinTypes.h"

class CTurnedAwayConnections {
    static constexpr size_t kWords = (sizeof(TCP_PAIR_KEY) + 7) / 8;
    static constexpr DWORD kSlots = 512;

public:
    CTurnedAwayConnections() : m_Slots(std::make_unique<Slot[]>(kSlots)) {}

    // The entry remembered for the connection of key, or nullptr.
    TCP_CONNECTION_STATE* Find(const CBinaryHashTable* store, const TCP_PAIR_KEY& key)
    {
        Follow(store);
        Words words;
        Load(key, words);
        const Slot& slot = m_Slots[SlotOf(words)];
        return slot.State != nullptr && std::memcmp(slot.Key, words, sizeof(words)) == 0 ? slot.State : nullptr;
    }

    // The connection of key leads to this entry of the store that Find was last asked about.
    void Remember(const TCP_PAIR_KEY& key, TCP_CONNECTION_STATE* state)
    {
        Words words;
        Load(key, words);
        Slot& slot = m_Slots[SlotOf(words)];
        std::memcpy(slot.Key, words, sizeof(words));
        slot.State = state;
    }

private:
    using Words = uint64_t[kWords];

    struct alignas(64) Slot {
        uint64_t Key[kWords] = {};
        TCP_CONNECTION_STATE* State = nullptr;
    };
    static_assert(sizeof(Slot) == 64, "a slot fills one cache line");

    void Follow(const CBinaryHashTable* store)
    {
        const ULONGLONG stamp = store->GetRemovalStamp();
        if (store == m_Store && stamp == m_Stamp)
            return;
        m_Store = store;
        m_Stamp = stamp;
        for (DWORD i = 0; i < kSlots; ++i)
            m_Slots[i].State = nullptr;
    }

    static void Load(const TCP_PAIR_KEY& key, Words& words) { LoadKeyWords(&key, sizeof(key), words); }

    static DWORD SlotOf(const Words& words) { return static_cast<DWORD>(MixKeyWords(words) >> 55) & (kSlots - 1); }

    std::unique_ptr<Slot[]> m_Slots;
    const CBinaryHashTable* m_Store = nullptr;
    ULONGLONG m_Stamp = 0;
};
