#include "PacketIndex.h"

#include <cstddef>
#include <cstring>

BOOL CPacketIndex::Allocate(LONG slots, LONG growStep)
{
    CSingleLock<CPacketIndex> guard(*this);
    m_Addresses.Reset();
    m_RingSlots = slots == QUEUE_ARRAY_GROWABLE ? 0 : static_cast<DWORD>(slots);
    return m_Records.AllocateFixedLength(slots, sizeof(PACKET_INDEX_ENTRY),
                                         slots == QUEUE_ARRAY_GROWABLE ? growStep : 0);
}

void CPacketIndex::Reset()
{
    CSingleLock<CPacketIndex> guard(*this);
    m_Records.Reset();
    m_Addresses.Reset();
}

// The entry declares the record's fields in the record's order with the addresses' 32 bytes replaced
// by the two ids: the fields before the addresses and those after them lie alike in both.
namespace {
constexpr size_t kHeadBytes = offsetof(PACKET_INDEX_RECORD, SourceAddress);
constexpr size_t kTailBytes = sizeof(PACKET_INDEX_RECORD) - offsetof(PACKET_INDEX_RECORD, SourcePort);
static_assert(offsetof(PACKET_INDEX_ENTRY, SourceAddress) == kHeadBytes);
static_assert(offsetof(PACKET_INDEX_ENTRY, SourcePort) == kHeadBytes + 2 * sizeof(DWORD));
static_assert(sizeof(PACKET_INDEX_ENTRY) - offsetof(PACKET_INDEX_ENTRY, SourcePort) == kTailBytes);
}  // namespace

bool CPacketIndex::Compact(const PACKET_INDEX_RECORD& record, PACKET_INDEX_ENTRY* out)
{
    const BYTE kind = static_cast<BYTE>(record.AddressKind);
    const DWORD source = m_Addresses.Intern(kind, record.SourceAddress);
    const DWORD destination = m_Addresses.Intern(kind, record.DestinationAddress);
    if (source == ADDRESS_TABLE_NO_ID || destination == ADDRESS_TABLE_NO_ID)
        return false;
    std::memcpy(out, &record, kHeadBytes);
    out->SourceAddress = source;
    out->DestinationAddress = destination;
    std::memcpy(&out->SourcePort, &record.SourcePort, kTailBytes);
    return true;
}

void CPacketIndex::Expand(const PACKET_INDEX_ENTRY& entry, PACKET_INDEX_RECORD* out) const
{
    std::memcpy(out, &entry, kHeadBytes);
    m_Addresses.Expand(entry.SourceAddress, out->SourceAddress);
    m_Addresses.Expand(entry.DestinationAddress, out->DestinationAddress);
    std::memcpy(&out->SourcePort, &entry.SourcePort, kTailBytes);
}

LONG CPacketIndex::Add(const PACKET_INDEX_RECORD& record)
{
    CSingleLock<CPacketIndex> guard(*this);
    if (m_RingSlots != 0 &&
        m_Addresses.GetCount() >= static_cast<ULONGLONG>(m_RingSlots) * kRingAddressesPerSlot + kRingSlack)
        ForgetOverwrittenAddresses();
    PACKET_INDEX_ENTRY entry;
    if (!Compact(record, &entry))
        return -1;
    return m_Records.Add(sizeof(entry), &entry);
}

BOOL CPacketIndex::GetAt(LONG index, DWORD* length, PACKET_INDEX_RECORD* out)
{
    CSingleLock<CPacketIndex> guard(*this);
    const auto* entry = static_cast<const PACKET_INDEX_ENTRY*>(m_Records.LockedRecordAt(index));
    if (entry == nullptr)
        return FALSE;
    Expand(*entry, out);
    if (length != nullptr)
        *length = sizeof(*out);
    return TRUE;
}

BOOL CPacketIndex::SetFlags(LONG index, BYTE flags)
{
    CSingleLock<CPacketIndex> guard(*this);
    auto* entry = static_cast<PACKET_INDEX_ENTRY*>(m_Records.LockedRecordAt(index));
    if (entry == nullptr)
        return FALSE;
    entry->Flags = flags;
    return TRUE;
}

void CPacketIndex::ForgetOverwrittenAddresses()
{
    const LONG held = static_cast<LONG>(m_Records.GetCount() + m_Records.GetHiddenCount());
    m_Addresses.KeepOnly([this, held](auto&& visit) {
        for (LONG i = 0; i < held; ++i) {
            auto* entry = static_cast<PACKET_INDEX_ENTRY*>(m_Records.LockedSlotRecord(m_Records.IndexToSlot(i, TRUE)));
            if (entry == nullptr)
                continue;
            visit(entry->SourceAddress);
            visit(entry->DestinationAddress);
        }
    });
}
