#pragma once
// The node and MAC address records of the hosts a busy IPv4 link's frames run between, for the one
// writer of a table set (CStatisticsTableWriter). A side of an IPv4 frame names its node record by
// its address and its MAC address record by its MAC address, each on the frame's VLAN: the three
// together (a host key, two words) find both records' logical indexes with one hash and one probe,
// where the node and MAC address caches (CRecentKeyCache) took a hash and a probe each, over two
// tables of sets, four times a frame.
//
// An entry holds two halves, each an answer of one table's index (never anything the index would not
// answer) that is good while that index stays as it was: each half carries the epoch of its table,
// which moves when that index's change stamp moves (a removal, a clear, a SetAt) or another index is
// followed. Each half follows its own index; the writer follows both while it holds both tables.
// Adding keys to an index does not move its stamp: a lookup finds the first node of a key, and that
// stays the same. A host seen with two MAC addresses, or a MAC address before many IPv4 addresses (a
// router's), has an entry for each pair, whose halves name the same records.
//
// Not thread-safe: the writer's thread alone uses it, a half under its table's lock.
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

    // Puts the node half (the MAC address half) in front of `index` as it is now: every entry's half
    // is forgotten when it is another index or the index changed since the last call.
    void FollowNodes(const CBinaryHashTable* index) { m_Nodes.Follow(index, m_Sets.get(), &Way::NodeEpoch); }
    void FollowMacs(const CBinaryHashTable* index) { m_Macs.Follow(index, m_Sets.get(), &Way::MacEpoch); }

    struct Way {
        uint64_t Key[2];
        DWORD Node;
        DWORD NodeEpoch;  // Node holds an answer while this is the node half's epoch
        DWORD Mac;
        DWORD MacEpoch;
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
    // A way's halves: the logical index the index answered, or kNone.
    DWORD NodeOf(const Way& way) const { return way.NodeEpoch == m_Nodes.Epoch ? way.Node : kNone; }
    DWORD MacOf(const Way& way) const { return way.MacEpoch == m_Macs.Epoch ? way.Mac : kNone; }

    // Remembers the index's answer for a half of the key, as the most recent of its set.
    void RememberNode(const uint64_t* words, SetLine set, DWORD value)
    {
        Way& way = WayFor(words, set);
        way.Node = value;
        way.NodeEpoch = m_Nodes.Epoch;
    }
    void RememberMac(const uint64_t* words, SetLine set, DWORD value)
    {
        Way& way = WayFor(words, set);
        way.Mac = value;
        way.MacEpoch = m_Macs.Epoch;
    }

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

    // The way of the key, made the most recent of its set with both halves empty when it was not held.
    static Way& WayFor(const uint64_t* words, SetLine set)
    {
        if (Holds(set->Ways[0], words))
            return set->Ways[0];
        if (Holds(set->Ways[1], words))
            return set->Ways[1];
        set->Ways[1] = set->Ways[0];
        Way& way = set->Ways[0];
        way = Way{};
        std::memcpy(way.Key, words, sizeof(way.Key));
        return way;
    }

    // One half's index and epoch. Epoch 0 is never in force, so a zeroed half answers nothing.
    struct Half {
        const CBinaryHashTable* Index = nullptr;
        ULONGLONG Stamp = 0;
        DWORD Epoch = 1;

        void Follow(const CBinaryHashTable* index, Set* sets, DWORD Way::*epochOf)
        {
            const ULONGLONG stamp = index != nullptr ? index->GetChangeStamp() : 0;
            if (index == Index && stamp == Stamp)
                return;
            Index = index;
            Stamp = stamp;
            // Halves of an older epoch are dead; only when the epoch wraps are they cleared for real.
            if (++Epoch == 0) {
                for (DWORD s = 0; s < kSets; ++s)
                    for (Way& way : sets[s].Ways)
                        way.*epochOf = 0;
                Epoch = 1;
            }
        }
    };

    std::unique_ptr<Set[]> m_Sets;
    Half m_Nodes;
    Half m_Macs;
};
