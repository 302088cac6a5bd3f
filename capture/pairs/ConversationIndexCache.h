#pragma once
// A small two-way set-associative cache of recent answers of one CBinaryHashTable that indexes a
// conversation table (address pairs, TCP connections). The index hashes its key a byte at a time and
// walks a chain scattered over its heap; a busy link sends runs of frames of the same few thousand
// conversations, so answering repeats from one or two cache lines each saves most of that work.
//
// The cache's key is the index's key (of 48 or 56 bytes), or a shorter form of it that holds the
// same facts (the 24-byte form of an IPv4 TCP or UDP pair): the caller then hands Lookup a way to
// build the index's key, which only a miss needs.
//
// It never changes an answer: it holds only what the index answered (or a key just added that the
// index did not hold, whose first node is then the new one), and it forgets everything when it is put
// in front of another index or the index's change stamp moved (a removal, a clear, a SetAt). Adding
// nodes leaves the stamp alone, since a lookup finds the first node of a key and that stays the same.
// It also remembers that a key is absent, which only holds while no node at all was added: a full
// table turns every new conversation away, and each such frame looked up its key in vain.
//
// Sets: how many sets (a power of two); WaysPerSet: how many keys a set holds (two to four), two by
// default. A set holds its keys, their answers and a state word, in one cache line for three keys of
// 16 bytes, in two for two keys of 48 or 56. A cache that holds a table's every key takes three ways
// at twice as many sets as keys (or four at as many sets): with two, the keys that met three or more
// in a set (a third of them, at as many sets as keys) kept pushing each other out.
//
// Not thread-safe: its owner uses it under the lock that guards the index.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "HashTable.h"
#include "KeyWords.h"
#include "WinTypes.h"
#include "ZeroedArray.h"

template <size_t KeyBytes, DWORD Sets = 1024, int WaysPerSet = 2>
class CConversationIndexCache {
    static constexpr size_t kWords = (KeyBytes + 7) / 8;
    static constexpr DWORD kSets = Sets;
    static_assert(Sets > 1 && (Sets & (Sets - 1)) == 0, "a power of two sets");
    static constexpr int kSetBits = std::countr_zero(Sets);

public:
    CConversationIndexCache() : m_Sets(kSets) {}

    // The index's answer for key: TRUE with the value, or FALSE when the index holds no such key.
    BOOL Lookup(CBinaryHashTable* index, const void* key, DWORD* value)
    {
        return Lookup(index, key, value, [key] { return key; });
    }

    // The same for a key in the cache's own form; indexKey() gives the index's key for it.
    template <typename IndexKey>
    BOOL Lookup(CBinaryHashTable* index, const void* key, DWORD* value, IndexKey indexKey)
    {
        return Lookup(index, key, value, indexKey, [] { return true; });
    }

    // The same, where mayHold() answers false for a key the index surely does not hold (a full
    // table's filter of the keys it holds): asked only when the cache does not know the key, in place
    // of the index, and remembered as absent like the index's own answer. A full table's frames then
    // find their conversation, held or turned away, in the cache alone.
    template <typename IndexKey, typename MayHold>
    BOOL Lookup(CBinaryHashTable* index, const void* key, DWORD* value, IndexKey indexKey, MayHold mayHold)
    {
        Follow(index);
        Words words;
        Load(key, words);
        Set& set = m_Sets[SetOf(words)];
        int way = Find(set, words);
        if (way >= 0 && (set.State & Absent(way)) == 0) {
            *value = set.Values[way];
            return TRUE;
        }
        const auto adds = static_cast<DWORD>(index->GetAddCount());
        if (way >= 0) {
            if (set.Values[way] == adds)
                return FALSE;
        } else {
            way = MakeRoom(set);
        }
        if (!mayHold() || !index->Lookup(indexKey(), value)) {
            // An absent key keeps the table's count of additions in place of a value.
            Store(set, way, words, adds, true);
            return FALSE;
        }
        Store(set, way, words, *value, false);
        return TRUE;
    }

    // A key the index did not hold was just added with this value: its first node is the new one.
    // The key is in the form Lookup was given.
    void RememberAdded(CBinaryHashTable* index, const void* key, DWORD value)
    {
        Follow(index);
        Words words;
        Load(key, words);
        Set& set = m_Sets[SetOf(words)];
        const int way = Find(set, words);
        Store(set, way >= 0 ? way : MakeRoom(set), words, value, false);
    }

private:
    using Words = uint64_t[kWords];

    // A set's state word: the epoch it was last written in (the cache's epoch, below kEpochLimit), and
    // which ways hold a key and which of those hold an absent one. A set of an older epoch holds nothing.
    static constexpr int kEpochShift = 8;
    static constexpr DWORD kEpochLimit = 1u << (32 - kEpochShift);
    static constexpr DWORD kWayBits = (1u << WaysPerSet) - 1;
    static constexpr DWORD Held(int way) { return 1u << way; }
    static constexpr DWORD Absent(int way) { return 1u << (4 + way); }

    // At least two ways per set: with one, two busy conversations whose keys met in a slot pushed
    // each other out on every frame, and a few hundred conversations already meet that way often.
    static_assert(WaysPerSet >= 2 && WaysPerSet <= 4, "two to four ways");
    // The keys, their answers and one state word side by side: three 16-byte keys fill one cache line,
    // where keys with a value and an epoch each took half a line, four ways two lines.
    struct alignas(64) Set {
        uint64_t Keys[WaysPerSet][kWords] = {};
        DWORD Values[WaysPerSet] = {};  // an absent key's: the low bits of the index's count of additions
        DWORD State = 0;
    };

    bool Current(const Set& set) const { return set.State >> kEpochShift == m_Epoch; }

    // The way of key in set, or -1.
    int Find(const Set& set, const Words& words) const
    {
        if (!Current(set))
            return -1;
        for (int way = 0; way < WaysPerSet; ++way) {
            if ((set.State & Held(way)) != 0 && std::memcmp(set.Keys[way], words, sizeof(words)) == 0)
                return way;
        }
        return -1;
    }

    // The first way for a key the set does not hold; the older keys move a way on and the oldest is
    // forgotten.
    int MakeRoom(Set& set) const
    {
        if (!Current(set))
            set.State = m_Epoch << kEpochShift;
        for (int way = WaysPerSet - 1; way > 0; --way) {
            std::memcpy(set.Keys[way], set.Keys[way - 1], sizeof(Words));
            set.Values[way] = set.Values[way - 1];
        }
        const DWORD held = (set.State << 1) & kWayBits;
        const DWORD absent = (set.State >> 4 << 1) & kWayBits;
        set.State = (set.State & ~0xFFu) | held | absent << 4;
        return 0;
    }

    void Follow(const CBinaryHashTable* index)
    {
        const ULONGLONG stamp = index->GetChangeStamp();
        if (index == m_Index && stamp == m_Stamp)
            return;
        m_Index = index;
        m_Stamp = stamp;
        // Sets of an older epoch are empty; only when the epoch wraps are they cleared for real.
        if (++m_Epoch == kEpochLimit) {
            for (DWORD i = 0; i < kSets; ++i)
                m_Sets[i] = Set{};
            m_Epoch = 1;
        }
    }

    static void Load(const void* key, Words& words) { LoadKeyWords(key, KeyBytes, words); }

    // The set from the hash's top bits, as many as the sets need.
    static DWORD SetOf(const Words& words) { return static_cast<DWORD>(MixKeyWords(words) >> (64 - kSetBits)); }

    // Writes way of a current set (Find or MakeRoom gave it).
    static void Store(Set& set, int way, const Words& words, DWORD value, bool absent)
    {
        std::memcpy(set.Keys[way], words, sizeof(words));
        set.Values[way] = value;
        set.State = (set.State & ~Absent(way)) | Held(way) | (absent ? Absent(way) : 0);
    }

    CZeroedArray<Set> m_Sets;  // its pages taken as conversations come
    const CBinaryHashTable* m_Index = nullptr;
    ULONGLONG m_Stamp = 0;
    DWORD m_Epoch = 1;
};
