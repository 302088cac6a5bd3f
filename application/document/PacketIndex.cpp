#include "PacketIndex.h"

#include <cstddef>
#include <cstring>
#include <new>

BOOL CPacketIndex::Allocate(LONG slots, LONG growStep)
{
    CSingleLock<CPacketIndex> guard(*this);
    m_Addresses.Reset();
    ClearShortTables();
    const bool growable = slots == QUEUE_ARRAY_GROWABLE;
    m_RingSlots = growable ? 0 : static_cast<DWORD>(slots);
    return m_Records.AllocateFixedLength(slots, growable ? sizeof(PACKET_INDEX_SHORT_ENTRY) : sizeof(PACKET_INDEX_ENTRY),
                                         growable ? growStep : 0);
}

void CPacketIndex::Reset()
{
    CSingleLock<CPacketIndex> guard(*this);
    m_Records.Reset();
    m_Addresses.Reset();
    ClearShortTables();
}

BOOL CPacketIndex::ReserveSlots(DWORD slots)
{
    CSingleLock<CPacketIndex> guard(*this);
    if (!m_Records.ReserveSlots(slots))
        return FALSE;
    try {
        m_Groups.reserve(slots / kGroupRecords + 1);
    } catch (const std::bad_alloc&) {
        // The groups grow as records come then.
    }
    return TRUE;
}

void CPacketIndex::ClearShortTables()
{
    std::vector<GROUP>().swap(m_Groups);
    std::vector<WHOLE>().swap(m_Whole);
    std::vector<ULONGLONG>().swap(m_Kinds);
    std::unordered_map<ULONGLONG, DWORD>().swap(m_KindIds);
    m_LastKind = 0;
    m_Running = RUNNING{};
    m_LastRead = LAST_READ{};
}

size_t CPacketIndex::GetTableBytesHeld() const
{
    return m_Addresses.GetBytesHeld() + m_Groups.capacity() * sizeof(GROUP) + m_Whole.capacity() * sizeof(WHOLE) +
           m_Kinds.capacity() * sizeof(ULONGLONG) + m_KindIds.size() * 4 * sizeof(ULONGLONG);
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
    if (m_RingSlots == 0)
        return AddShort(record);
    if (m_Addresses.RingOutgrown(m_RingSlots))
        ForgetOverwrittenAddresses();
    PACKET_INDEX_ENTRY entry;
    if (!Compact(record, &entry))
        return -1;
    return m_Records.Add(sizeof(entry), &entry);
}

BOOL CPacketIndex::GetAt(LONG index, DWORD* length, PACKET_INDEX_RECORD* out)
{
    CSingleLock<CPacketIndex> guard(*this);
    const void* stored = m_Records.LockedRecordAt(index);
    if (stored == nullptr)
        return FALSE;
    if (m_RingSlots == 0) {
        const auto* entry = static_cast<const PACKET_INDEX_SHORT_ENTRY*>(stored);
        ExpandShort(static_cast<DWORD>(entry - reinterpret_cast<const PACKET_INDEX_SHORT_ENTRY*>(m_Records.GetSlotBlock())),
                    *entry, out);
    } else {
        Expand(*static_cast<const PACKET_INDEX_ENTRY*>(stored), out);
    }
    if (length != nullptr)
        *length = sizeof(*out);
    return TRUE;
}

BOOL CPacketIndex::SetFlags(LONG index, BYTE flags)
{
    CSingleLock<CPacketIndex> guard(*this);
    void* stored = m_Records.LockedRecordAt(index);
    if (stored == nullptr)
        return FALSE;
    if (m_RingSlots == 0)
        static_cast<PACKET_INDEX_SHORT_ENTRY*>(stored)->Flags = flags;
    else
        static_cast<PACKET_INDEX_ENTRY*>(stored)->Flags = flags;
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

// ---- A growable index's short entries ----------------------------------------------------------

namespace {
constexpr ULONGLONG kSequenceMask = (1ULL << 48) - 1;

// A record's EtherType, address kind, VLAN id and protocol in one key, each field's bits as they are.
ULONGLONG KindKey(const PACKET_INDEX_RECORD& record)
{
    return static_cast<ULONGLONG>(record.EtherType) | static_cast<ULONGLONG>(record.AddressKind & 7u) << 16 |
           static_cast<ULONGLONG>(static_cast<WORD>(record.VlanId) & 0x1FFFu) << 19 |
           static_cast<ULONGLONG>(static_cast<ULONGLONG>(record.Protocol) & 0x1FFFFu) << 32;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}
}  // namespace

DWORD CPacketIndex::KindId(ULONGLONG key)
{
    // Frames come in runs of one kind: the last one answers most of them without a lookup.
    if (!m_Kinds.empty() && m_Kinds[m_LastKind] == key)
        return m_LastKind;
    const auto known = m_KindIds.find(key);
    if (known != m_KindIds.end())
        return m_LastKind = known->second;
    if (m_Kinds.size() >= kMostKinds)
        return kMostKinds;
    try {
        m_Kinds.push_back(key);
        m_KindIds.emplace(key, static_cast<DWORD>(m_Kinds.size() - 1));
    } catch (const std::bad_alloc&) {
        m_Kinds.resize(m_KindIds.size());
        return kMostKinds;
    }
    return m_LastKind = static_cast<DWORD>(m_Kinds.size() - 1);
}

LONG CPacketIndex::AddShort(const PACKET_INDEX_RECORD& record)
{
    PACKET_INDEX_SHORT_ENTRY entry{};
    const BYTE addressKind = static_cast<BYTE>(record.AddressKind);
    entry.SourceAddress = m_Addresses.Intern(addressKind, record.SourceAddress);
    entry.DestinationAddress = m_Addresses.Intern(addressKind, record.DestinationAddress);
    if (entry.SourceAddress == ADDRESS_TABLE_NO_ID || entry.DestinationAddress == ADDRESS_TABLE_NO_ID)
        return -1;
    entry.SourcePort = record.SourcePort;
    entry.DestinationPort = record.DestinationPort;
    entry.IpIdentification = record.IpIdentification;
    const auto detail = static_cast<DWORD>(static_cast<ULONGLONG>(record.Detail) & 0x1FFFFu);
    entry.DetailLow = static_cast<WORD>(detail);
    entry.DetailHigh = detail >> 16;
    entry.Flags = record.Flags;

    // A growable array adds in the slot after the last one held, hidden or not.
    const DWORD slot = m_Records.GetCount() + m_Records.GetHiddenCount();
    const DWORD place = slot % kGroupRecords;
    const bool opens = place == 0;
    const GROUP group = opens ? GROUP{record.Timestamp, record.SequenceNumber, record.TotalBytes}
                              : m_Groups[slot / kGroupRecords];
    const DWORD captured = record.CapturedLength;
    const auto offset = static_cast<LONGLONG>(record.Timestamp - group.Timestamp);
    RUNNING running = opens ? RUNNING{record.TotalBytes, 0} : RUNNING{m_Running.Total, m_Running.Since + captured};
    const DWORD kind = KindId(KindKey(record));
    const bool fits = kind < kMostKinds && captured <= kShortMaxCaptured && offset == static_cast<int32_t>(offset) &&
                      record.SequenceNumber == ((group.SequenceNumber + place) & kSequenceMask) &&
                      SameBits(record.TotalBytes, running.Total + static_cast<double>(running.Since));
    if (fits) {
        entry.TimeOffset = static_cast<DWORD>(offset);
        entry.CapturedLength = captured;
        entry.Kind = kind;
    } else {
        entry.Whole = 1;
        entry.TimeOffset = static_cast<DWORD>(m_Whole.size());
        running = RUNNING{record.TotalBytes, 0};
    }
    try {
        if (opens)
            m_Groups.push_back(group);
        if (!fits)
            m_Whole.push_back(
                WHOLE{record.Timestamp, record.SequenceNumber, record.TotalBytes, KindKey(record), captured});
    } catch (const std::bad_alloc&) {
        if (opens && m_Groups.size() > slot / kGroupRecords)
            m_Groups.pop_back();
        return -1;
    }
    const LONG added = m_Records.Add(sizeof(entry), &entry);
    if (added < 0) {
        if (opens)
            m_Groups.pop_back();
        if (!fits)
            m_Whole.pop_back();
        return -1;
    }
    m_Running = running;
    return added;
}

double CPacketIndex::TotalBytesOf(DWORD slot, const PACKET_INDEX_SHORT_ENTRY& entry)
{
    const DWORD first = slot - slot % kGroupRecords;
    RUNNING running;
    if (slot != first && m_LastRead.Slot == slot - 1) {
        running = m_LastRead.Running;
        running.Since += entry.CapturedLength;
    } else {
        // Back to the last total known whole: the group's first record's or a record held whole.
        const auto* entries = reinterpret_cast<const PACKET_INDEX_SHORT_ENTRY*>(m_Records.GetSlotBlock());
        running.Since = 0;
        DWORD at = slot;
        for (;; --at) {
            if (at == first) {
                running.Total = m_Groups[at / kGroupRecords].TotalBytes;
                break;
            }
            if (entries[at].Whole != 0) {
                running.Total = m_Whole[entries[at].TimeOffset].TotalBytes;
                break;
            }
            running.Since += entries[at].CapturedLength;
        }
    }
    m_LastRead = LAST_READ{slot, running};
    return running.Total + static_cast<double>(running.Since);
}

void CPacketIndex::ExpandShort(DWORD slot, const PACKET_INDEX_SHORT_ENTRY& entry, PACKET_INDEX_RECORD* out)
{
    ULONGLONG timestamp = 0, sequence = 0, kind = 0;
    double total = 0.0;
    DWORD captured = 0;
    if (entry.Whole != 0) {
        const WHOLE& whole = m_Whole[entry.TimeOffset];
        timestamp = whole.Timestamp;
        sequence = whole.SequenceNumber;
        total = whole.TotalBytes;
        captured = whole.CapturedLength;
        kind = whole.Kind;
        m_LastRead = LAST_READ{slot, RUNNING{total, 0}};
    } else {
        const GROUP& group = m_Groups[slot / kGroupRecords];
        timestamp = group.Timestamp + static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<int32_t>(entry.TimeOffset)));
        sequence = (group.SequenceNumber + slot % kGroupRecords) & kSequenceMask;
        total = TotalBytesOf(slot, entry);
        captured = entry.CapturedLength;
        kind = m_Kinds[entry.Kind];
    }
    // Every field written in the record's order: the record has no padding, so nothing is left unset.
    out->SequenceNumber = sequence;
    out->EtherType = static_cast<WORD>(kind);
    out->Timestamp = timestamp;
    out->TotalBytes = total;
    m_Addresses.Expand(entry.SourceAddress, out->SourceAddress);
    m_Addresses.Expand(entry.DestinationAddress, out->DestinationAddress);
    out->SourcePort = entry.SourcePort;
    out->DestinationPort = entry.DestinationPort;
    out->IpIdentification = entry.IpIdentification;
    out->VlanId = static_cast<int16_t>(static_cast<int>((kind >> 19 & 0x1FFFu) ^ 0x1000u) - 0x1000);
    out->AddressKind = static_cast<WORD>(kind >> 16 & 7u);
    out->Protocol = static_cast<LONGLONG>((kind >> 32 & 0x1FFFFu) ^ 0x10000u) - 0x10000;
    const DWORD detail = static_cast<DWORD>(entry.DetailHigh) << 16 | entry.DetailLow;
    out->Detail = static_cast<LONGLONG>(detail ^ 0x10000u) - 0x10000;
    out->CapturedLength = captured;
    out->Flags = entry.Flags;
}
