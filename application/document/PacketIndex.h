#pragma once
// A capture document's packet index: one record per stored frame, in the store's order, kept compact
// and handed to its readers whole. Its two addresses are ids in the index's own address table (a file
// holds few distinct addresses, and 32 of a full record's 72 bytes are addresses); GetAt gives the
// full PACKET_INDEX_RECORD back, exactly the one that was added.
//
// Two forms of entry:
//  - a ring (a live capture's buffer) keeps PACKET_INDEX_ENTRY, every field but the addresses as
//    added: its slot count bounds it, and it overwrites records one by one;
//  - a growable index (a loaded file's, a million frames of a few hundred bytes each) keeps
//    PACKET_INDEX_SHORT_ENTRY, half of that, in groups of kGroupRecords slots. A group keeps the time
//    stamp, sequence number and byte total of its first record; a record keeps its time as an offset
//    from the group's, its sequence number is the group's plus its place in the group, its byte total
//    the last known total before it (the group's first, or a record held whole) plus the captured
//    lengths since, and its EtherType, address kind, VLAN id and protocol are one id in a small table
//    of the few combinations a capture has. A record that does not fit (a time jump, sequence numbers
//    out of step, a byte total that is not the running sum, a long frame, a new combination once the
//    table is full) keeps those fields whole in a side table, its entry naming its place there.
//
// Threads: the engine's processing thread (or the file loader) adds while the user-interface thread
// reads, hides and resets. Everything that touches the address table, the groups and the side
// tables runs under the index's lock, which a reader holds while it expands a record: the ids of a
// record it reads are always in the tables it reads them from.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "AddressTable.h"
#include "PacketIndexRecord.h"
#include "QueueArray.h"
#include "WinTypes.h"

// A ring's form of PACKET_INDEX_RECORD: its fields, the addresses as address table ids.
struct alignas(8) PACKET_INDEX_ENTRY {
    ULONGLONG SequenceNumber : 48;
    WORD EtherType;
    ULONGLONG Timestamp;
    double TotalBytes;
    DWORD SourceAddress;  // ids in the index's address table
    DWORD DestinationAddress;
    WORD SourcePort;
    WORD DestinationPort;
    WORD IpIdentification;
    int16_t VlanId : 13;
    WORD AddressKind : 3;
    LONGLONG Protocol : 17;
    LONGLONG Detail : 17;
    DWORD CapturedLength : 29;
    BYTE Flags : 1;
};
static_assert(sizeof(PACKET_INDEX_ENTRY) == 48);

// A growable index's form of PACKET_INDEX_RECORD (see above). Detail keeps its 17 bits as they are
// (its low 16 and its top bit apart), so any value the record holds comes back.
struct alignas(4) PACKET_INDEX_SHORT_ENTRY {
    DWORD SourceAddress;  // ids in the index's address table
    DWORD DestinationAddress;
    // Ticks after the group's first time stamp (signed); for a record held whole, its place in the
    // side table.
    DWORD TimeOffset;
    WORD SourcePort;
    WORD DestinationPort;
    WORD IpIdentification;
    WORD DetailLow;
    DWORD CapturedLength : 18;  // 0 for a record held whole
    DWORD Kind : 11;            // id of its EtherType, address kind, VLAN id and protocol
    DWORD DetailHigh : 1;
    DWORD Flags : 1;
    DWORD Whole : 1;            // its time, sequence, lengths and kind lie in the side table
};
static_assert(sizeof(PACKET_INDEX_SHORT_ENTRY) == 24);

class CPacketIndex {
public:
    CPacketIndex() = default;
    CPacketIndex(const CPacketIndex&) = delete;
    CPacketIndex& operator=(const CPacketIndex&) = delete;

    // An empty index: a ring of `slots` records, or growable with QUEUE_ARRAY_GROWABLE (its first
    // allocation growStep records). FALSE when memory runs out.
    BOOL Allocate(LONG slots, LONG growStep);
    // Forgets every record and address.
    void Reset();
    // See CQueueArray::ReserveSlots.
    BOOL ReserveSlots(DWORD slots);

    // Adds the record: its logical index, or -1 when nothing could be stored (memory ran out).
    LONG Add(const PACKET_INDEX_RECORD& record);
    // The full record of a logical index (visible records only); *length (when given) is its size.
    BOOL GetAt(LONG index, DWORD* length, PACKET_INDEX_RECORD* out);
    // The record's Flags (INDEX_FLAG_*) changed in place; FALSE for a bad index.
    BOOL SetFlags(LONG index, BYTE flags);

    // What a CQueueArray tells of its records, for the index's records.
    void Lock() { m_Records.Lock(); }
    void Unlock() { m_Records.Unlock(); }
    bool TryLock() { return m_Records.TryLock(); }
    DWORD GetCount() const { return m_Records.GetCount(); }
    DWORD GetAddedCount() const { return m_Records.GetAddedCount(); }
    DWORD GetAllocatedSlots() const { return m_Records.GetAllocatedSlots(); }
    DWORD GetHiddenCount() const { return m_Records.GetHiddenCount(); }
    LONG IndexToSlot(LONG index, BOOL raw) const { return m_Records.IndexToSlot(index, raw); }
    void BeginHide() { m_Records.BeginHide(); }
    LONG MarkHidden(LONG visibleIndex) { return m_Records.MarkHidden(visibleIndex); }
    void EndHide() { m_Records.EndHide(); }
    void UnhideAll() { m_Records.UnhideAll(); }
    // The slots' block (PACKET_INDEX_ENTRY records of a ring, PACKET_INDEX_SHORT_ENTRY records of a
    // growable index), for a loader that makes its pages resident ahead.
    BYTE* GetSlotBlock() const { return m_Records.GetSlotBlock(); }
    size_t GetSlotBlockBytes() const { return m_Records.GetSlotBlockBytes(); }
    DWORD GetSlotBytes() const { return m_Records.GetSlotBytes(); }

    // The distinct addresses the records name. Read under Lock().
    const CAddressTable& GetAddresses() const { return m_Addresses; }
    // Bytes held beside the slots: the address table, a growable index's groups and side tables.
    size_t GetTableBytesHeld() const;
    // Records of a growable index held whole in its side table.
    DWORD GetWholeCount() const { return static_cast<DWORD>(m_Whole.size()); }

    // The slots of a growable index's group, and the kinds its table holds at most.
    static constexpr DWORD kGroupRecords = 32;
    static constexpr DWORD kMostKinds = 1u << 11;
    // The longest captured length a short entry holds.
    static constexpr DWORD kShortMaxCaptured = (1u << 18) - 1;

    // A ring forgets the addresses of the records it overwrote (CAddressTable::RingOutgrown).
    static constexpr DWORD kRingAddressesPerSlot = CAddressTable::kRingAddressesPerSlot;
    static constexpr DWORD kRingSlack = CAddressTable::kRingSlack;

private:
    // What a group of a growable index keeps of its first record.
    struct GROUP {
        ULONGLONG Timestamp;
        ULONGLONG SequenceNumber;
        double TotalBytes;
    };
    // The fields of a record a short entry holds only in the side table.
    struct WHOLE {
        ULONGLONG Timestamp;
        ULONGLONG SequenceNumber;
        double TotalBytes;
        ULONGLONG Kind;  // as KindKey packs it
        DWORD CapturedLength;
    };
    // Where the adds of a growable index stand in the last group: the last byte total known whole
    // and the captured lengths added since.
    struct RUNNING {
        double Total = 0.0;
        ULONGLONG Since = 0;
    };

    // The entry of a record, its addresses interned; false when the address table is out of memory.
    bool Compact(const PACKET_INDEX_RECORD& record, PACKET_INDEX_ENTRY* out);
    void Expand(const PACKET_INDEX_ENTRY& entry, PACKET_INDEX_RECORD* out) const;
    LONG AddShort(const PACKET_INDEX_RECORD& record);
    void ExpandShort(DWORD slot, const PACKET_INDEX_SHORT_ENTRY& entry, PACKET_INDEX_RECORD* out);
    // The byte total of the short record in `slot`, not held whole.
    double TotalBytesOf(DWORD slot, const PACKET_INDEX_SHORT_ENTRY& entry);
    // The id of a kind, added when new; kMostKinds when the table is full.
    DWORD KindId(ULONGLONG key);
    // A ring's address table rebuilt from the records it holds, lock held; left as it is when memory
    // runs out.
    void ForgetOverwrittenAddresses();
    void ClearShortTables();

    CQueueArray m_Records;
    CAddressTable m_Addresses;
    DWORD m_RingSlots = 0;  // 0 for a growable index
    // A growable index's groups, records held whole, and kinds.
    std::vector<GROUP> m_Groups;
    std::vector<WHOLE> m_Whole;
    std::vector<ULONGLONG> m_Kinds;
    std::unordered_map<ULONGLONG, DWORD> m_KindIds;
    DWORD m_LastKind = 0;
    RUNNING m_Running;
    // The last byte total a reader was given, for the next record's: readers go through the records
    // in order, and each then adds one length instead of those since the group's start.
    struct LAST_READ {
        DWORD Slot = 0xFFFFFFFFu;
        RUNNING Running;
    } m_LastRead;
};
