#pragma once
// Where the processing thread finds what an IPv4 TCP or UDP frame updates: per flow (the two
// addresses, a TCP frame's two ports, the VLAN, TCP or UDP and the service port, which is all that
// picks the frame's address pair and, for TCP, its connection) one entry of one cache line that
// holds the places of its address pair record and its TCP pair record and its connection's entry
// in the connection store. A frame of a known flow finds all three with one probe, where a cache in front of
// each index and a memo of connection entries took a line each.
//
// An entry holds only what the indexes and the store answered, each answer with the epoch of its
// part, and the cache follows each part: a part's answers go stale together when its index or table
// is another one or the index's change stamp moved (a removal, a clear, a SetAt: records moved), and
// a connection entry when the TCP index changed or the store freed a node (its removal stamp: entries
// stay where they are while it holds). Adding leaves the stamps alone. An index's answer that a key is
// absent holds only while the index added nothing (its count of additions is kept in its place).
//
// The entries lie in open addressing: a flow's entry is one of a few lines from its home line on,
// mostly the home line itself, which the lookahead of a frame asks for a few frames before its turn.
//
// Not thread-safe: its owner uses it under the locks of the tables it answers for.
#include <bit>
#include <cstdint>
#include <memory>

#include "HashTable.h"
#include "KeyWords.h"
#include "PairRecords.h"
#include "WinTypes.h"
#include "ZeroedArray.h"

// A flow in two words: the addresses as the pair keys place them (the higher one, as bytes, in the
// upper half), then the ports in the same order (a TCP flow's; a UDP flow is its address pair and
// holds none), the VLAN, TCP or UDP and the service port, with the top bit set so that no key is zero.
struct FLOW_KEY {
    uint64_t Words[2] = {};
    bool operator==(const FLOW_KEY&) const = default;
};

class CFlowCache {
public:
    // The indexes an entry answers for.
    enum IndexPart { kPairPart = 0, kTcpPart = 1 };

    // 32,768 lines (2 MiB), of which a frame touches one: a full pair table's 5,000 flows and as many
    // again that it turns away, or a TCP table's 5,000 connections and their UDP pairs, leave most
    // flows on their home line.
    static constexpr DWORD kSlots = 32768;
    // How many lines from the home line on a flow's entry may lie in.
    static constexpr DWORD kWindow = 4;

    struct alignas(64) Entry {
        FLOW_KEY Key;
        TCP_CONNECTION_STATE* State = nullptr;
        DWORD StateEpoch = 0;
        DWORD Absent = 0;  // by part, the answers that say the index does not hold the key
        // By part: the record's place in its table (or the index's count of additions, for an absent
        // key) and the part's epoch when it was answered, 0 for none.
        DWORD Values[2] = {};
        DWORD Epochs[2] = {};
    };
    static_assert(sizeof(Entry) == 64, "one cache line an entry");

    CFlowCache() : m_Entries(kSlots) {}

    // The flow of an IPv4 TCP or UDP frame from its parts, the addresses as they lie in the IP header
    // (a UDP frame's ports are not read); false when a part lies beyond what the key holds (a TCP
    // port outside 0..65535, a service port outside -1..65535, a VLAN outside -1..4095).
    static bool KeyOf(uint32_t source, uint32_t destination, int sourcePort, int destinationPort, int vlanId,
                      bool tcp, int servicePort, FLOW_KEY* key)
    {
        if ((tcp && ((sourcePort | destinationPort) & ~0xFFFF) != 0) || static_cast<unsigned>(vlanId + 1) > 0x1000 ||
            static_cast<unsigned>(servicePort + 1) > 0x10000)
            return false;
        const bool swap = __builtin_bswap32(source) > __builtin_bswap32(destination);
        uint64_t ports = 0;
        if (tcp) {
            const auto lowerPort = static_cast<uint32_t>(swap ? destinationPort : sourcePort);
            const auto otherPort = static_cast<uint32_t>(swap ? sourcePort : destinationPort);
            ports = lowerPort | otherPort << 16 | uint64_t{1} << 45;
        }
        key->Words[0] = swap ? (uint64_t{source} << 32 | destination) : (uint64_t{destination} << 32 | source);
        key->Words[1] = ports | uint64_t{static_cast<uint32_t>(vlanId + 1)} << 32 |
                        uint64_t{static_cast<uint32_t>(servicePort + 1)} << 46 | uint64_t{1} << 63;
        return true;
    }

    // The service port a flow's key holds.
    static int ServicePortOf(const FLOW_KEY& key) { return static_cast<int>(key.Words[1] >> 46 & 0x1FFFF) - 1; }

    // The home line of a flow.
    static DWORD SlotOf(const FLOW_KEY& key)
    {
        return static_cast<DWORD>(MixKeyWords(key.Words) >> (64 - std::countr_zero(kSlots)));
    }

    // Asks the memory system for a flow's home line (SlotOf), whose frame is to come.
    void PrefetchSlot(DWORD slot) const { __builtin_prefetch(&m_Entries[slot & (kSlots - 1)], 0, 3); }

    // The entry of the flow, made over a line of the window whose answers are all stale when the cache
    // holds none. The entry stays where it is until the next Claim of another flow.
    Entry& Claim(const FLOW_KEY& key) { return Claim(key, SlotOf(key)); }
    // The same for a key whose home line (SlotOf) is worked out.
    Entry& Claim(const FLOW_KEY& key, DWORD slot)
    {
        Entry* victim = nullptr;
        for (DWORD i = 0; i < kWindow; ++i) {
            Entry& entry = m_Entries[(slot + i) & (kSlots - 1)];
            if (entry.Key == key)
                return entry;
            if (victim == nullptr && IsStale(entry))
                victim = &entry;
            if (entry.Key.Words[1] == 0)
                break;  // an unused line: no entry lies beyond it
        }
        // A window without a stale line gives up one of its lines in turn.
        if (victim == nullptr)
            victim = &m_Entries[(slot + m_NextVictim++ % kWindow) & (kSlots - 1)];
        *victim = Entry{};
        victim->Key = key;
        return *victim;
    }

    // The answer of the part's index for the flow: TRUE with the record's place, FALSE when the index
    // holds no such key. indexKey() gives the index's key, which only an entry without a current
    // answer asks for; mayHold() answers false for a key the index surely does not hold (a full
    // table's filter of the keys it holds), asked in place of the index and remembered like its
    // answer. table: the table whose records the index places.
    template <typename IndexKey, typename MayHold>
    [[gnu::always_inline]] BOOL Lookup(Entry& entry, IndexPart part, CBinaryHashTable* index, const void* table,
                                       DWORD* value, IndexKey indexKey, MayHold mayHold)
    {
        const DWORD epoch = Follow(m_Parts[part], index, table, index->GetChangeStamp(), 0);
        const auto adds = static_cast<DWORD>(index->GetAddCount());
        const DWORD absent = 1u << part;
        if (entry.Epochs[part] == epoch) {
            if ((entry.Absent & absent) == 0) {
                *value = entry.Values[part];
                return TRUE;
            }
            if (entry.Values[part] == adds)
                return FALSE;
        }
        const bool found = mayHold() && index->Lookup(indexKey(), value);
        entry.Values[part] = found ? *value : adds;
        entry.Epochs[part] = epoch;
        entry.Absent = found ? entry.Absent & ~absent : entry.Absent | absent;
        return found ? TRUE : FALSE;
    }

    // Follows both parts' indexes and tables and the connection store at once, as Lookup and FindState
    // follow each: the ...Followed questions below then take the epochs in force without reading the
    // stamps again. The caller asks them only while nothing has changed the stamps since (adding keys
    // and entries moves none), and follows anew after anything that may.
    void FollowAll(const CBinaryHashTable* pairIndex, const void* pairTable, const CBinaryHashTable* tcpIndex,
                   const void* tcpTable, const CBinaryHashTable* store)
    {
        Follow(m_Parts[kPairPart], pairIndex, pairTable, pairIndex->GetChangeStamp(), 0);
        Follow(m_Parts[kTcpPart], tcpIndex, tcpTable, tcpIndex->GetChangeStamp(), 0);
        FollowState(tcpIndex, store);
    }
    // KnownPresent, KnownAbsent and FindState of the indexes, tables and store FollowAll followed.
    BOOL KnownPresentFollowed(const Entry& entry, IndexPart part, DWORD* value) const
    {
        if (entry.Epochs[part] != m_Parts[part].Epoch || (entry.Absent & (1u << part)) != 0)
            return FALSE;
        *value = entry.Values[part];
        return TRUE;
    }
    bool KnownAbsentFollowed(const Entry& entry, IndexPart part, const CBinaryHashTable* index) const
    {
        return entry.Epochs[part] == m_Parts[part].Epoch && (entry.Absent & (1u << part)) != 0 &&
               entry.Values[part] == static_cast<DWORD>(index->GetAddCount());
    }
    TCP_CONNECTION_STATE* FindStateFollowed(const Entry& entry) const
    {
        return entry.StateEpoch == m_State.Epoch ? entry.State : nullptr;
    }

    // The record's place when the entry holds a current answer that the part's index holds the flow's
    // key (*value, TRUE), as Lookup would answer it without asking the index; FALSE otherwise, which
    // says nothing of the index.
    BOOL KnownPresent(const Entry& entry, IndexPart part, const CBinaryHashTable* index, const void* table,
                      DWORD* value)
    {
        const DWORD epoch = Follow(m_Parts[part], index, table, index->GetChangeStamp(), 0);
        if (entry.Epochs[part] != epoch || (entry.Absent & (1u << part)) != 0)
            return FALSE;
        *value = entry.Values[part];
        return TRUE;
    }

    // Whether the part's index is known not to hold the flow's key, as Lookup would answer: the
    // entry's absent answer still holds. Asks nothing of the index but its stamps.
    bool KnownAbsent(const Entry& entry, IndexPart part, const CBinaryHashTable* index, const void* table)
    {
        const DWORD epoch = Follow(m_Parts[part], index, table, index->GetChangeStamp(), 0);
        return entry.Epochs[part] == epoch && (entry.Absent & (1u << part)) != 0 &&
               entry.Values[part] == static_cast<DWORD>(index->GetAddCount());
    }

    // The flow's key was just added to the part's index, which did not hold it, with this value (its
    // first node is the new one).
    void RememberAdded(Entry& entry, IndexPart part, const CBinaryHashTable* index, const void* table, DWORD value)
    {
        entry.Values[part] = value;
        entry.Epochs[part] = Follow(m_Parts[part], index, table, index->GetChangeStamp(), 0);
        entry.Absent &= ~(1u << part);
    }

    // The connection store's entry of the flow's connection, or nullptr when the cache holds none
    // that is current. tcpIndex: the TCP pair index the flow's record was found in.
    TCP_CONNECTION_STATE* FindState(const Entry& entry, const CBinaryHashTable* tcpIndex,
                                    const CBinaryHashTable* store)
    {
        return entry.StateEpoch == FollowState(tcpIndex, store) ? entry.State : nullptr;
    }
    // The flow's connection has this entry in the store FindState was last asked about.
    void RememberState(Entry& entry, TCP_CONNECTION_STATE* state)
    {
        entry.State = state;
        entry.StateEpoch = m_State.Epoch;
    }

private:
    // What a part's answers hold under: the tables and stamps they were given under, and their epoch.
    struct Followed {
        const void* First = nullptr;
        const void* Second = nullptr;
        ULONGLONG FirstStamp = 0;
        ULONGLONG SecondStamp = 0;
        DWORD Epoch = 0;
    };

    DWORD Follow(Followed& part, const void* first, const void* second, ULONGLONG firstStamp, ULONGLONG secondStamp)
    {
        if (part.Epoch != 0 && part.First == first && part.Second == second && part.FirstStamp == firstStamp &&
            part.SecondStamp == secondStamp)
            return part.Epoch;
        part.First = first;
        part.Second = second;
        part.FirstStamp = firstStamp;
        part.SecondStamp = secondStamp;
        // Every part draws its epochs from one count, so an answer never passes for another part's
        // or an earlier one; should the count ever run out, the entries start afresh.
        if (++m_Epoch == 0) {
            for (DWORD i = 0; i < kSlots; ++i)
                m_Entries[i] = Entry{};
            m_Parts[0] = m_Parts[1] = m_State = Followed{};
            m_Epoch = 1;
            return Follow(part, first, second, firstStamp, secondStamp);
        }
        part.Epoch = m_Epoch;
        return part.Epoch;
    }

    DWORD FollowState(const CBinaryHashTable* tcpIndex, const CBinaryHashTable* store)
    {
        return Follow(m_State, tcpIndex, store, tcpIndex->GetChangeStamp(), store->GetRemovalStamp());
    }

    static bool Current(DWORD epoch, const Followed& part) { return epoch != 0 && epoch == part.Epoch; }
    // Whether an entry is unused or none of its answers holds any more: its line may go to another flow.
    bool IsStale(const Entry& entry) const
    {
        return entry.Key.Words[1] == 0 || (!Current(entry.Epochs[0], m_Parts[0]) &&
                                           !Current(entry.Epochs[1], m_Parts[1]) &&
                                           !Current(entry.StateEpoch, m_State));
    }

    CZeroedArray<Entry> m_Entries;  // its pages taken as flows come
    Followed m_Parts[2];
    Followed m_State;
    DWORD m_Epoch = 0;
    DWORD m_NextVictim = 0;
};
