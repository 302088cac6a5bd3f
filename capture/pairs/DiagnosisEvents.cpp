#include "DiagnosisEvents.h"

#include "CriticalSection.h"

namespace {
// The events' addresses are told apart by their bytes alone: the EtherType says how many are used.
constexpr BYTE kEventAddress = 0;
}  // namespace

BOOL CDiagnosisEvents::Allocate(LONG slots, LONG growStep)
{
    CSingleLock<CDiagnosisEvents> guard(*this);
    m_Addresses.Reset();
    m_RingSlots = slots == QUEUE_ARRAY_GROWABLE ? 0 : static_cast<DWORD>(slots);
    return m_Records.AllocateFixedLength(slots, sizeof(DIAGNOSIS_EVENT_ENTRY),
                                         slots == QUEUE_ARRAY_GROWABLE ? growStep : 0);
}

void CDiagnosisEvents::Reset()
{
    CSingleLock<CDiagnosisEvents> guard(*this);
    m_Records.Reset();
    m_Addresses.Reset();
}

bool CDiagnosisEvents::Compact(const DIAGNOSIS_EVENT& event, DIAGNOSIS_EVENT_ENTRY* out)
{
    const DWORD source = m_Addresses.Intern(kEventAddress, event.SourceAddress);
    const DWORD destination = m_Addresses.Intern(kEventAddress, event.DestinationAddress);
    if (source == ADDRESS_TABLE_NO_ID || destination == ADDRESS_TABLE_NO_ID)
        return false;
    out->Sequence = event.Sequence;
    out->Packet = event.Packet;
    out->EtherType = event.EtherType;
    out->RelatedPacket = event.RelatedPacket;
    out->SourcePort = event.SourcePort;
    out->Time = event.Time;
    out->Value = event.Value;
    out->SourceAddress = source;
    out->DestinationAddress = destination;
    out->Kind = event.Kind;
    out->DestinationPort = static_cast<WORD>(event.DestinationPort);
    out->VlanId = static_cast<int16_t>(event.VlanId);
    out->Group = event.Group;
    out->IPProtocol = static_cast<BYTE>(event.IPProtocol);
    return true;
}

void CDiagnosisEvents::Expand(const DIAGNOSIS_EVENT_ENTRY& entry, DIAGNOSIS_EVENT* out, bool addresses) const
{
    *out = DIAGNOSIS_EVENT{};
    out->Sequence = entry.Sequence;
    out->Packet = entry.Packet;
    out->RelatedPacket = entry.RelatedPacket;
    out->Time = entry.Time;
    out->Kind = entry.Kind;
    out->Group = entry.Group;
    out->Value = entry.Value;
    out->SourcePort = static_cast<DWORD>(entry.SourcePort);
    out->DestinationPort = entry.DestinationPort;
    out->EtherType = static_cast<DWORD>(entry.EtherType);
    out->IPProtocol = entry.IPProtocol;
    out->VlanId = entry.VlanId;
    if (addresses) {
        m_Addresses.Expand(entry.SourceAddress, out->SourceAddress);
        m_Addresses.Expand(entry.DestinationAddress, out->DestinationAddress);
    }
}

LONG CDiagnosisEvents::Add(const DIAGNOSIS_EVENT& event)
{
    CSingleLock<CDiagnosisEvents> guard(*this);
    if (m_RingSlots != 0 && m_Addresses.RingOutgrown(m_RingSlots))
        ForgetOverwrittenAddresses();
    DIAGNOSIS_EVENT_ENTRY entry;
    if (!Compact(event, &entry))
        return -1;
    return m_Records.Add(sizeof(entry), &entry);
}

BOOL CDiagnosisEvents::SetAt(LONG index, const DIAGNOSIS_EVENT& event)
{
    CSingleLock<CDiagnosisEvents> guard(*this);
    auto* entry = static_cast<DIAGNOSIS_EVENT_ENTRY*>(m_Records.LockedRecordAt(index));
    return entry != nullptr && Compact(event, entry);
}

BOOL CDiagnosisEvents::GetAt(LONG index, DWORD* length, DIAGNOSIS_EVENT* out)
{
    CSingleLock<CDiagnosisEvents> guard(*this);
    if (!LockedGetAt(index, out))
        return FALSE;
    if (length != nullptr)
        *length = sizeof(*out);
    return TRUE;
}

BOOL CDiagnosisEvents::LockedGetAt(LONG index, DIAGNOSIS_EVENT* out, bool addresses)
{
    const auto* entry = static_cast<const DIAGNOSIS_EVENT_ENTRY*>(m_Records.LockedRecordAt(index));
    if (entry == nullptr)
        return FALSE;
    Expand(*entry, out, addresses);
    return TRUE;
}

void CDiagnosisEvents::ForgetOverwrittenAddresses()
{
    const LONG held = static_cast<LONG>(m_Records.GetCount());
    m_Addresses.KeepOnly([this, held](auto&& visit) {
        for (LONG i = 0; i < held; ++i) {
            auto* entry = static_cast<DIAGNOSIS_EVENT_ENTRY*>(m_Records.LockedRecordAt(i));
            visit(entry->SourceAddress);
            visit(entry->DestinationAddress);
        }
    });
}
