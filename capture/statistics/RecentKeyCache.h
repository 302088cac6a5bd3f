#pragma once
// A small two-way set-associative cache of recent lookups in front of one CBinaryHashTable that
// indexes a record table by a fixed-size key. The intake looks up five keys per frame (two nodes,
// two MAC addresses, one protocol); the index's own hash works a byte at a time and its chains are
// scattered over its heap, which at line rate costs more than all the counting together. A busy
// link repeats the same few thousand keys, so answering them from a compact array hashed a word at
// a time removes most of that cost.
//
// The cache never changes an answer: it holds only what the index answered (or what was just added
// to it), and it forgets everything when it is put in front of another index or when the index's
// change stamp moves (a removal, a clear, a SetAt). Adding nodes does not move the stamp, since a
// lookup finds the first node of a key and that stays the same. Keys the index does not hold are
// not remembered, so a key added later by someone else is found through the index.
//
// Not thread-safe: its owner uses it under the lock that guards the index.
#include <cstdint>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "HashTable.h"
#include "WinTypes.h"
#include "ZeroedArray.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "probe words are the key bytes as loaded little-endian");

// SetBits: the cache holds 2^SetBits sets of two entries. A fixed size lets the set of a key be
// picked with a constant shift, five times per frame.
template <size_t KeyBytes, int SetBits>
class CRecentKeyCache {
public:
    // How many 64-bit words a key fills (see PrepareWords).
    static constexpr size_t kWords = (KeyBytes + 7) / 8;
    static constexpr DWORD kSets = DWORD{1} << SetBits;
    static_assert(SetBits >= 1 && SetBits <= 24, "a set index is a DWORD and the sets are allocated at once");

    CRecentKeyCache() : m_Sets(kSets) {}

    // Puts the cache in front of `index` as it is now; forgets all when it is another index or the
    // index changed since the last call.
    void Follow(const CBinaryHashTable* index)
    {
        const ULONGLONG stamp = index != nullptr ? index->GetChangeStamp() : 0;
        if (index == m_Index && stamp == m_Stamp)
            return;
        m_Index = index;
        m_Stamp = stamp;
        Forget();
    }

    // A key made ready for the cache: its words and its set, computed once, so that a batch can
    // touch the set's line ahead of the lookup (Prefetch) and look it up later without hashing again.
    struct Probe {
        uint64_t Words[kWords];
        DWORD Set;
    };

    void Prepare(const void* key, Probe* probe) const
    {
        Load(key, probe->Words);
        probe->Set = SetOf(probe->Words);
    }

    // The same for a caller that wrote the words itself, straight from what the key is made of,
    // without the key ever being stored: word w holds key bytes 8w to 8w + 7 as a little-endian
    // load reads them, and the bytes past the key are zero.
    void PrepareWords(Probe* probe) const { probe->Set = SetOf(probe->Words); }

    // The key bytes of a probe's words, for asking the index.
    static void KeyOf(const Probe& probe, void* key) { std::memcpy(key, probe.Words, KeyBytes); }

    // Asks the memory system for the probe's set, so that its Find later does not wait for it.
    void Prefetch(const Probe& probe) const { PrefetchSet(probe.Set); }

    // The same split for a caller that keeps the words and the set apart (a batch of keys): the set
    // of words written as PrepareWords describes, as where its line lies, its prefetch and its
    // lookup. The sets stay where they are for the cache's life.
    struct Set;
    using SetLine = const Set*;
    SetLine SetLineOfWords(const uint64_t* words) const { return &m_Sets[SetOf(words)]; }
    static void PrefetchSet(SetLine set) { __builtin_prefetch(set, 0, 3); }
    void PrefetchSet(DWORD set) const { PrefetchSet(&m_Sets[set]); }
    const DWORD* Find(const uint64_t* words, SetLine set) const
    {
        if (set->Epoch != m_Epoch)
            return nullptr;
        if (Differs(set->Keys[0], words) == 0)
            return &set->Values[0];
        if (Differs(set->Keys[1], words) == 0)
            return &set->Values[1];
        return nullptr;
    }
    const DWORD* Find(const uint64_t* words, DWORD set) const { return Find(words, &m_Sets[set]); }

    // The value the index gave for `key`, or nullptr when it is not held.
    const DWORD* Find(const void* key) const
    {
        Probe probe;
        Prepare(key, &probe);
        return Find(probe);
    }

    const DWORD* Find(const Probe& probe) const { return Find(probe.Words, probe.Set); }

    // Remembers the index's answer for `key`, as the most recent of its set.
    void Remember(const void* key, DWORD value)
    {
        Probe probe;
        Prepare(key, &probe);
        Remember(probe, value);
    }

    void Remember(const Probe& probe, DWORD value)
    {
        Set& set = m_Sets[probe.Set];
        // A set of an older epoch is dead as a whole: both ways take the new answer (a key held twice
        // answers the same either way), so that a live set holds no dead way.
        const bool live = set.Epoch == m_Epoch;
        if (live) {
            std::memcpy(set.Keys[1], set.Keys[0], sizeof(Words));
            set.Values[1] = set.Values[0];
        }
        std::memcpy(set.Keys[0], probe.Words, sizeof(Words));
        set.Values[0] = value;
        if (!live) {
            std::memcpy(set.Keys[1], probe.Words, sizeof(Words));
            set.Values[1] = value;
            set.Epoch = m_Epoch;
        }
    }

    void Forget()
    {
        // Entries of an older epoch are dead; only when the epoch wraps are they cleared for real.
        if (++m_Epoch == 0) {
            for (DWORD s = 0; s < kSets; ++s)
                m_Sets[s] = Set{};
            m_Epoch = 1;
        }
    }

    // One cache line per set, so that a probe costs at most one miss. The set's ways are live only
    // while its epoch is the cache's.
    struct alignas(64) Set {
        uint64_t Keys[2][kWords] = {};
        DWORD Values[2] = {};
        DWORD Epoch = 0;
    };
    static_assert(sizeof(Set) == 64, "a set fills one cache line");

private:
    using Words = uint64_t[kWords];

    static void Load(const void* key, Words& words)
    {
        // Read in 4-byte pieces: a key is written field by field (4 bytes or less each), and a wider
        // read spanning two of those stores waits for them to retire instead of taking their data.
        // The unused tail of the last word stays zero, so equal keys give equal words.
        const auto* bytes = static_cast<const BYTE*>(key);
        for (size_t w = 0; w < kWords; ++w) {
            uint32_t low = 0;
            uint32_t high = 0;
            const size_t at = w * 8;
            std::memcpy(&low, bytes + at, KeyBytes - at >= 4 ? 4 : KeyBytes - at);
            if (KeyBytes - at > 4)
                std::memcpy(&high, bytes + at + 4, KeyBytes - at >= 8 ? 4 : KeyBytes - at - 4);
            words[w] = low | (static_cast<uint64_t>(high) << 32);
        }
    }

    // Zero only when the entry holds the words: one test instead of one per word.
    static uint64_t Differs(const Words& key, const uint64_t* words)
    {
#if defined(__SSE2__)
        if constexpr (kWords == 2 || kWords == 3) {
            // The first two words in one 16-byte compare.
            __m128i difference = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(key)),
                                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
            if constexpr (kWords == 3) {
                difference = _mm_or_si128(
                    difference, _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(key + 2)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(words + 2))));
            }
            return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) ^ 0xFFFF;
        }
#endif
        uint64_t difference = 0;
        for (size_t i = 0; i < kWords; ++i)
            difference |= key[i] ^ words[i];
        return difference;
    }

    DWORD SetOf(const uint64_t* words) const
    {
        // The words folded into one (rotated apart, so that equal halves of different words do not
        // cancel), then multiplied twice with the high half folded in between, and the top bits pick
        // the set. One multiply alone mixes a key bit only into the bits above it, so keys that
        // differ in their high bytes alone (an IPv4 node key holds the address in its top half) fell
        // into few sets: 500 hosts of 10.1-2.x.7 took 285 of 2048 sets and kept 37 keys out of
        // the cache, one node lookup in eight going to the index.
        uint64_t folded = words[0];
        for (size_t i = 1; i < kWords; ++i)
            folded ^= (words[i] << (23 * i)) | (words[i] >> (64 - 23 * i));
        uint64_t mixed = folded * 0x9E3779B97F4A7C15ull;
        mixed ^= mixed >> 32;
        return static_cast<DWORD>((mixed * 0x9E3779B97F4A7C15ull) >> (64 - SetBits));
    }

    CZeroedArray<Set> m_Sets;  // its pages taken as keys come
    DWORD m_Epoch = 1;
    const CBinaryHashTable* m_Index = nullptr;
    ULONGLONG m_Stamp = 0;
};
