#pragma once
// A capture's diagnosis events, kept compact and handed to their readers whole. The table holds
// DIAGNOSIS_EVENT_ENTRY records: the two addresses as ids in the table's own address table (a
// capture's events name few distinct addresses, and 32 of an event's 120 bytes are addresses), the
// ports, EtherType and IP protocol in their real widths, and neither the fields only the event grid's
// copies use (RelativeTime, Severity) nor the reserved bytes. GetAt gives the full DIAGNOSIS_EVENT
// back, exactly the one that was added, those fields zero.
//
// A live capture's table is a fixed ring the engine's processing thread adds to while the window
// reads it; a loaded file's grows with the file. Everything that touches the address table runs under
// the table's lock, which a reader holds while it expands an event: the ids of an event it reads are
// always in the address table it reads them from.
#include <cstddef>
#include <cstdint>

#include "AddressTable.h"
#include "PairRecords.h"
#include "QueueArray.h"
#include "WinTypes.h"

// The form DIAGNOSIS_EVENT takes in the table. Packet numbers keep 48 bits (as the packet index's
// sequence numbers), a port, an EtherType or a VLAN id 16, an IP protocol 8.
struct alignas(8) DIAGNOSIS_EVENT_ENTRY {
    ULONGLONG Sequence;
    ULONGLONG Packet : 48;
    ULONGLONG EtherType : 16;
    ULONGLONG RelatedPacket : 48;
    ULONGLONG SourcePort : 16;
    ULONGLONG Time;
    double Value;
    DWORD SourceAddress;  // ids in the table's address table
    DWORD DestinationAddress;
    WORD Kind;
    WORD DestinationPort;
    int16_t VlanId;
    BYTE Group;
    BYTE IPProtocol;
};
static_assert(sizeof(DIAGNOSIS_EVENT_ENTRY) == 56);

class CDiagnosisEvents {
public:
    CDiagnosisEvents() = default;
    CDiagnosisEvents(const CDiagnosisEvents&) = delete;
    CDiagnosisEvents& operator=(const CDiagnosisEvents&) = delete;

    // An empty table: a ring of `slots` events, or growable with QUEUE_ARRAY_GROWABLE (its first
    // allocation growStep events). FALSE when memory runs out.
    BOOL Allocate(LONG slots, LONG growStep);
    // Forgets every event and address, keeping the table's size.
    void Reset();

    // Adds the event (a ring overwrites its oldest): its logical index, or -1 when nothing could be
    // stored (memory ran out).
    LONG Add(const DIAGNOSIS_EVENT& event);
    // The event of a logical index replaced.
    BOOL SetAt(LONG index, const DIAGNOSIS_EVENT& event);
    // The full event of a logical index; *length (when given) is its size.
    BOOL GetAt(LONG index, DWORD* length, DIAGNOSIS_EVENT* out);
    // GetAt for a caller that holds Lock() while it reads many events. Without `addresses`, the
    // event's two addresses are left zero (a sort by another field reads each event many times).
    BOOL LockedGetAt(LONG index, DIAGNOSIS_EVENT* out, bool addresses = true);

    // What a CQueueArray tells of its records, for the table's events.
    void Lock() { m_Records.Lock(); }
    void Unlock() { m_Records.Unlock(); }
    bool TryLock() { return m_Records.TryLock(); }
    DWORD GetCount() const { return m_Records.GetCount(); }
    DWORD GetAddedCount() const { return m_Records.GetAddedCount(); }
    DWORD GetAllocatedSlots() const { return m_Records.GetAllocatedSlots(); }
    // The slots' block (DIAGNOSIS_EVENT_ENTRY records), to name its memory.
    BYTE* GetSlotBlock() const { return m_Records.GetSlotBlock(); }
    size_t GetSlotBlockBytes() const { return m_Records.GetSlotBlockBytes(); }
    DWORD GetSlotBytes() const { return m_Records.GetSlotBytes(); }

    // The distinct addresses the events name. Read under Lock().
    const CAddressTable& GetAddresses() const { return m_Addresses; }

    // A ring forgets the addresses of the events it overwrote (CAddressTable::RingOutgrown).
    static constexpr DWORD kRingAddressesPerSlot = CAddressTable::kRingAddressesPerSlot;
    static constexpr DWORD kRingSlack = CAddressTable::kRingSlack;

private:
    // The entry of an event, its addresses interned; false when the address table is out of memory.
    bool Compact(const DIAGNOSIS_EVENT& event, DIAGNOSIS_EVENT_ENTRY* out);
    void Expand(const DIAGNOSIS_EVENT_ENTRY& entry, DIAGNOSIS_EVENT* out, bool addresses) const;
    // A ring's address table rebuilt from the events it holds, lock held; left as it is when memory
    // runs out.
    void ForgetOverwrittenAddresses();

    CQueueArray m_Records;
    CAddressTable m_Addresses;
    DWORD m_RingSlots = 0;  // 0 for a growable table
};
