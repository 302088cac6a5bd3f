#pragma once
// The node and MAC address records of the hosts a busy IPv4 link's frames run between, for the one
// writer of a table set (CStatisticsTableWriter). A side of an IPv4 frame names its node record by
// its address and its MAC address record by its MAC address, each on the frame's VLAN: the three
// together (a host key, two words) find both records' logical indexes with one hash and one probe,
// where the node and MAC address caches (CRecentKeyCache) took a hash and a probe each, over two
// tables of sets, four times a frame.
//
// An entry holds two halves, each an answer of one table's index (never anything the index would not
// answer), good while both indexes stay as they were: the writer holds both tables while it counts,
// and an entry carries the epoch it was written in, which moves when either index's change stamp
// moves (a removal, a clear, a SetAt) or another index is followed, forgetting both halves of every
// entry at once. Adding keys to an index does not move its stamp: a lookup finds the first node of a
// key, and that stays the same. A host seen with two MAC addresses, or a MAC address before many
// IPv4 addresses (a router's), has an entry for each pair, whose halves name the same records.
//
// Not thread-safe: the writer's thread alone uses it, under the locks of both tables.
#include <cstdint>
#include <cstring>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "HashTable.h"
#include "WinTypes.h"

class CHostKeyCache {
public:
    // A half that answers nothing: no logical index lies this high.
    static constexpr DWORD kNone = 0xFFFFFFFF;
    // 2^kSetBits sets of two ways: room for the global limits' worth of hosts, as the node and MAC
    // address caches have.
    static constexpr int kSetBits = 11;
    static constexpr DWORD kSets = DWORD{1} << kSetBits;

    CHostKeyCache() : m_Sets(std::make_unique<Set[]>(kSets)) {}

    // A side's key: the IPv4 address as it lies in the header (4 bytes), the MAC address and the
    // VLAN, with the top bit set so that no key is all zeros (an empty way).
    static void MakeKey(uint32_t address, const BYTE* mac, int vlan, uint64_t* words)
    {
        uint32_t low = 0;
        uint16_t high = 0;
        std::memcpy(&low, mac, 4);
        std::memcpy(&high, mac + 4, 2);
        words[0] = address | (static_cast<uint64_t>(low) << 32);
        words[1] = high | (static_cast<uint64_t>(static_cast<uint32_t>(vlan)) << 16) | (uint64_t{1} << 63);
    }

    // Puts the cache in front of the node and MAC address indexes as they are now: every entry is
    // forgotten when either is another index or changed since the last call. The caller holds both
    // tables from here until it is done with the cache's answers.
    void Follow(const CBinaryHashTable* nodes, const CBinaryHashTable* macs)
    {
        const ULONGLONG nodeStamp = nodes != nullptr ? nodes->GetChangeStamp() : 0;
        const ULONGLONG macStamp = macs != nullptr ? macs->GetChangeStamp() : 0;
        if (nodes == m_NodeIndex && macs == m_MacIndex && nodeStamp == m_NodeStamp && macStamp == m_MacStamp)
            return;
        m_NodeIndex = nodes;
        m_MacIndex = macs;
        m_NodeStamp = nodeStamp;
        m_MacStamp = macStamp;
        // Entries of an older epoch are dead; only when the epoch wraps are they cleared for real.
        if (++m_Epoch == 0) {
            for (DWORD s = 0; s < kSets; ++s)
                for (Way& way : m_Sets[s].Ways)
                    way.Epoch = 0;
            m_Epoch = 1;
        }
    }

    struct Way {
        uint64_t Key[2];
        DWORD Node;
        DWORD Mac;
        DWORD Epoch;  // Node and Mac hold answers (or kNone) while this is the cache's epoch
        DWORD Reserved;
    };
    // One cache line per set, so that a probe costs at most one miss.
    struct alignas(64) Set {
        Way Ways[2] = {};
    };
    static_assert(sizeof(Set) == 64, "a set fills one cache line");
    using SetLine = Set*;

    SetLine SetLineOf(const uint64_t* words) const
    {
        // One multiply, whose top bits pick the set: a bit of the multiplicand mixes into the bits
        // above it, and what tells hosts apart lies low. The address fills the low half of the first
        // word, and the last two bytes of the MAC address (and the VLAN) are folded in above it; only
        // the top byte of the first word, the MAC address's fourth, mixes into few bits.
        const uint64_t folded = words[0] ^ (words[1] << 29);
        return &m_Sets[static_cast<DWORD>((folded * 0x9E3779B97F4A7C15ull) >> (64 - kSetBits))];
    }
    static void PrefetchSet(SetLine set) { __builtin_prefetch(set, 0, 3); }

    // The way that holds the key, or nullptr.
    static const Way* Find(const uint64_t* words, SetLine set)
    {
        if (Holds(set->Ways[0], words))
            return &set->Ways[0];
        if (Holds(set->Ways[1], words))
            return &set->Ways[1];
        return nullptr;
    }
    // Whether a way's halves are answers in force; each is then the logical index its table's index
    // answered, or kNone.
    bool Current(const Way& way) const { return way.Epoch == m_Epoch; }

    // Remembers the index's answer for a half of the key, as the most recent of its set.
    void RememberNode(const uint64_t* words, SetLine set, DWORD value) { WayFor(words, set).Node = value; }
    void RememberMac(const uint64_t* words, SetLine set, DWORD value) { WayFor(words, set).Mac = value; }

private:
    static bool Holds(const Way& way, const uint64_t* words)
    {
#if defined(__SSE2__)
        const __m128i difference = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(way.Key)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(difference, _mm_setzero_si128())) == 0xFFFF;
#else
        return ((way.Key[0] ^ words[0]) | (way.Key[1] ^ words[1])) == 0;
#endif
    }

    // The way of the key in the current epoch, made the most recent of its set when it was not held;
    // its halves are emptied when it was not held or was of an older epoch.
    Way& WayFor(const uint64_t* words, SetLine set)
    {
        Way* way = nullptr;
        if (Holds(set->Ways[0], words)) {
            way = &set->Ways[0];
        } else if (Holds(set->Ways[1], words)) {
            way = &set->Ways[1];
        } else {
            set->Ways[1] = set->Ways[0];
            way = &set->Ways[0];
            *way = Way{};
            std::memcpy(way->Key, words, sizeof(way->Key));
        }
        if (way->Epoch != m_Epoch) {
            way->Node = kNone;
            way->Mac = kNone;
            way->Epoch = m_Epoch;
        }
        return *way;
    }

    std::unique_ptr<Set[]> m_Sets;
    const CBinaryHashTable* m_NodeIndex = nullptr;
    const CBinaryHashTable* m_MacIndex = nullptr;
    ULONGLONG m_NodeStamp = 0;
    ULONGLONG m_MacStamp = 0;
    // Epoch 0 is never in force, so a zeroed way answers nothing.
    DWORD m_Epoch = 1;
};
