#pragma once
// A capture document's packet index: one record per stored frame, in the store's order, kept compact
// and handed to its readers whole. The table holds PACKET_INDEX_ENTRY records, whose two addresses
// are ids in the index's own address table (a file holds few distinct addresses, and 32 of a full
// record's 72 bytes are addresses); GetAt gives the full PACKET_INDEX_RECORD back, exactly the one
// that was added.
//
// Threads: the engine's processing thread (or the file loader) adds while the user-interface thread
// reads, hides and resets. Everything that touches the address table runs under the index's lock,
// which a reader holds while it expands a record: the ids of a record it reads are always in the
// address table it reads them from.
#include <cstddef>
#include <cstdint>

#include "AddressTable.h"
#include "PacketIndexRecord.h"
#include "QueueArray.h"
#include "WinTypes.h"

// The form PACKET_INDEX_RECORD takes in the index: its fields, the addresses as address table ids.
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
    BOOL ReserveSlots(DWORD slots) { return m_Records.ReserveSlots(slots); }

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
    // The slots' block (PACKET_INDEX_ENTRY records), for a loader that makes its pages resident ahead.
    BYTE* GetSlotBlock() const { return m_Records.GetSlotBlock(); }
    size_t GetSlotBlockBytes() const { return m_Records.GetSlotBlockBytes(); }
    DWORD GetSlotBytes() const { return m_Records.GetSlotBytes(); }

    // The distinct addresses the records name. Read under Lock().
    const CAddressTable& GetAddresses() const { return m_Addresses; }

    // A ring forgets the addresses of the records it overwrote once the table holds this many per
    // slot (and kRingSlack more): its address table stays bounded however long a capture runs.
    static constexpr DWORD kRingAddressesPerSlot = 4;
    static constexpr DWORD kRingSlack = 4096;

private:
    // The entry of a record, its addresses interned; false when the address table is out of memory.
    bool Compact(const PACKET_INDEX_RECORD& record, PACKET_INDEX_ENTRY* out);
    void Expand(const PACKET_INDEX_ENTRY& entry, PACKET_INDEX_RECORD* out) const;
    // A ring's address table rebuilt from the records it holds, lock held; left as it is when memory
    // runs out.
    void ForgetOverwrittenAddresses();

    CQueueArray m_Records;
    CAddressTable m_Addresses;
    DWORD m_RingSlots = 0;  // 0 for a growable index
};
