#pragma once
// The intake's writing of the network-wide node, MAC address and protocol tables. The records of
// those tables are what the windows, exports and files read: 496 to 1304 bytes each, so that a
// frame counted into them touched about twenty cache lines. The receive thread counts each frame
// into compact entries of its own instead, one per record, where what a typical frame changes (last
// seen, frames and bytes sent, its size class, broadcast) lies in one 64-byte line as whole numbers.
// Whenever anybody else takes one of the tables, the table has this writer add what the entries hold
// into the records first and empty them (IQueueArrayFiller), so every reader sees every frame
// counted so far, with the very figures counting into the records gave: the counters are doubles of
// whole numbers, which add exactly whether a frame at a time or many at once.
//
// An entry belongs to the record of the same logical index. Nothing renumbers the records between a
// count and the next fill: a sort, purge, hide or reset is somebody else's lock, which fills first;
// the writer's own adds append (a ring that would wrap is filled first, see FillBeforeAdd).
//
// The writer's thread alone counts; it takes each table with LockForWriter and writes its entries
// only while holding it. The key caches in front of the tables' indexes are the writer's too, with
// the host cache that finds an IPv4 host's node and MAC address records at once (CHostKeyCache).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "HostKeyCache.h"
#include "QueueArray.h"
#include "StatisticsRecords.h"
#include "StatisticsTables.h"

// The counters that few frames change, apart from the line every frame writes.
enum COMPACT_RARE_COUNTER : int { COMPACT_MULTICAST, COMPACT_SYN, COMPACT_FIN, COMPACT_RST, COMPACT_RARE_COUNTERS };

// An entry holds at most this many counts (a node on both sides of a frame counts twice), and a
// frame it counts at most this many bytes, so that no packet counter of 16 bits and no byte counter
// of 32 overflows: an entry that reaches it is written into its record at once.
constexpr uint32_t COMPACT_MAX_COUNTS = 0xFFFF;
constexpr uint32_t COMPACT_MAX_LENGTH = 0xFFFF;

// What every frame changes in its record. Total is the sum of the size classes, received is total
// less sent, unicast is total less broadcast and multicast.
struct alignas(64) COMPACT_HOT_LINE {
    ULONGLONG LastSeen;
    uint16_t Counts;  // the counts held; 0: the entry holds nothing
    uint16_t SentPackets;
    uint32_t SentBytes;
    uint16_t SizePackets[SIZE_CLASSES];
    uint16_t BroadcastPackets;
    uint32_t SizeBytes[SIZE_CLASSES];
    uint32_t BroadcastBytes;
};
static_assert(sizeof(COMPACT_HOT_LINE) == 64);

struct COMPACT_RARE_COUNTS {
    uint16_t Packets[COMPACT_RARE_COUNTERS];
    uint32_t Bytes[COMPACT_RARE_COUNTERS];
};

// A MAC address record's protocol slot.
struct COMPACT_SLOT_COUNT {
    uint32_t Bytes;
    uint16_t Packets;
    uint16_t Reserved;
};

// A node's or a protocol's entry (a protocol has no direction or destination class).
struct alignas(64) COMPACT_ENTRY {
    COMPACT_HOT_LINE Hot;
    COMPACT_RARE_COUNTS Rare;
};
static_assert(sizeof(COMPACT_ENTRY) == 128);

struct alignas(64) COMPACT_MAC_ENTRY {
    COMPACT_HOT_LINE Hot;
    COMPACT_SLOT_COUNT Slots[MAC_PROTOCOL_SLOTS];
    COMPACT_RARE_COUNTS Rare;
};
static_assert(sizeof(COMPACT_MAC_ENTRY) == 256);

// Adds what an entry holds into its record.
void FillRecord(NODE_STATISTICS* record, const COMPACT_ENTRY& entry);
void FillRecord(MAC_ADDRESS_STATISTICS* record, const COMPACT_MAC_ENTRY& entry);
void FillRecord(PROTOCOL_STATISTICS* record, const COMPACT_ENTRY& entry);

// One table's entries, by the logical index of their records, with the indexes of those that hold
// counts, so that a fill costs what changed rather than the table.
template <typename Record, typename Entry>
class CCompactEntries {
public:
    // Room for the entries of the records of logical indexes below `records` (Known).
    void MakeRoom(size_t records)
    {
        if (records > m_Entries.size()) [[unlikely]]
            m_Entries.resize(records);
    }
    // The entry of the record of logical index `index`, below what MakeRoom was given.
    Entry& Known(DWORD index) { return m_Entries[index]; }
    // After a count into entry `index` of `table`: notes an entry that took its first count, and
    // writes one that cannot take another into its record.
    void Counted(CQueueArray& table, DWORD index, Entry& entry)
    {
        // One test for both: 1 and COMPACT_MAX_COUNTS are the two counts from 0xFFFD on, less 2.
        static_assert(COMPACT_MAX_COUNTS == 0xFFFF);
        if (static_cast<uint16_t>(entry.Hot.Counts - 2) < 0xFFFD) [[likely]]
            return;
        if (entry.Hot.Counts == 1)
            m_Changed.push_back(index);
        else
            Fold(table, index);
    }
    // Writes entry `index` (one that is there) into its record and empties it; the table is locked.
    void Fold(CQueueArray& table, DWORD index)
    {
        Entry& entry = m_Entries[index];
        if (entry.Hot.Counts == 0)
            return;
        if (auto* record = static_cast<Record*>(table.LockedRecordAt(static_cast<LONG>(index))))
            FillRecord(record, entry);
        entry = Entry{};
    }
    // Every entry into its record; the table is locked. An entry listed twice (it was folded and
    // counted again) is written once, as the first writing empties it.
    void FillAll(CQueueArray& table)
    {
        for (const DWORD index : m_Changed) {
            if (index < m_Entries.size())
                Fold(table, index);
        }
        m_Changed.clear();
    }
    bool HoldsCounts() const { return !m_Changed.empty(); }
    // Forgets every entry, keeping room for `records` of them.
    void Reset(size_t records)
    {
        m_Entries.assign(records, Entry{});
        m_Changed.clear();
        m_Changed.reserve(records);
    }

private:
    std::vector<Entry> m_Entries;
    std::vector<DWORD> m_Changed;
};

// The protocol records the writer found by the short keys of IPv4 and IPv6 TCP and UDP frames (one
// word each, see CStatisticsTables::CountFramesIntoEntries), by the top bits of the key's product.
// They are kept from batch to batch while the protocol index and table stay as they were (no move of
// the index's change stamp, no record added), and taken only as the key cache's answers are, below
// the records held.
struct SHORT_PROTOCOL_MEMO {
    static constexpr unsigned kSlots = 64;
    uint64_t Keys[kSlots] = {};
    LONG Records[kSlots] = {};
    uint64_t Held = 0;  // bit s while slot s holds a record
    const CBinaryHashTable* Index = nullptr;
    ULONGLONG Stamp = 0;
    DWORD Added = 0;

    static unsigned SlotOf(uint64_t key) { return static_cast<unsigned>((key * 0x9E3779B97F4A7C15ull) >> 58); }
    static_assert(kSlots == 64, "the top six bits of the product pick the slot");
    // Under the table's lock, before the memo is read: forgets all when the index or the table
    // changed since the last call.
    void Follow(const CBinaryHashTable* index, const CQueueArray* table)
    {
        const ULONGLONG stamp = index->GetChangeStamp();
        const DWORD added = table->GetAddedCount();
        if (index == Index && stamp == Stamp && added == Added)
            return;
        Index = index;
        Stamp = stamp;
        Added = added;
        Held = 0;
    }
};

using COMPACT_NODE_ENTRIES = CCompactEntries<NODE_STATISTICS, COMPACT_ENTRY>;
using COMPACT_MAC_ENTRIES = CCompactEntries<MAC_ADDRESS_STATISTICS, COMPACT_MAC_ENTRY>;
using COMPACT_PROTOCOL_ENTRIES = CCompactEntries<PROTOCOL_STATISTICS, COMPACT_ENTRY>;

class CStatisticsTableWriter final : public IQueueArrayFiller {
public:
    CStatisticsTableWriter() = default;
    // Lets go of its tables, which must still be there (their owner hands them over, or clears them
    // with Attach({}), before they go).
    ~CStatisticsTableWriter() { Attach(STATISTICS_TABLE_SET{}); }
    CStatisticsTableWriter(const CStatisticsTableWriter&) = delete;
    CStatisticsTableWriter& operator=(const CStatisticsTableWriter&) = delete;

    // Becomes the writer of the set's tables: the tables it wrote before have their records filled
    // and are let go. The caller makes sure no reader uses the tables meanwhile (it holds the lock
    // that guards the counting into them).
    void Attach(const STATISTICS_TABLE_SET& set);
    const STATISTICS_TABLE_SET& Tables() const { return m_Set; }
    STATISTICS_KEY_CACHES& Caches() { return m_Caches; }
    CHostKeyCache& Hosts() { return m_Hosts; }
    SHORT_PROTOCOL_MEMO& ShortProtocols() { return m_ShortProtocols; }
    COMPACT_NODE_ENTRIES& Nodes() { return m_Nodes; }
    COMPACT_MAC_ENTRIES& Macs() { return m_Macs; }
    COMPACT_PROTOCOL_ENTRIES& Protocols() { return m_Protocols; }

    void FillRecords(CQueueArray& table) override;

private:
    STATISTICS_TABLE_SET m_Set;
    STATISTICS_KEY_CACHES m_Caches;
    CHostKeyCache m_Hosts;
    SHORT_PROTOCOL_MEMO m_ShortProtocols;
    COMPACT_NODE_ENTRIES m_Nodes;
    COMPACT_MAC_ENTRIES m_Macs;
    COMPACT_PROTOCOL_ENTRIES m_Protocols;
};
