#include "NdisAdapter.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "FrameCopyTable.h"
#include "PrefetchItemAhead.h"

namespace {
// How far ahead of the record it builds in the frame queue the receive path asks for the queue's
// lines: eight records of short frames (128 bytes each).
constexpr size_t kQueueWriteAhead = 1024;
// Copies a frame's bytes into its record. Left to the compiler, a copy of a length it cannot see
// became a string instruction (rep movs), whose start-up cost more than a short frame's bytes, on
// every frame: short frames go sixteen bytes a step instead, the last step ending at the frame's end.
inline void CopyFrameBytes(BYTE* out, const BYTE* in, size_t length)
{
#if defined(__SSE2__)
    constexpr size_t kStep = 16;
    if (length >= kStep && length <= 16 * kStep) {
        for (size_t i = 0; i + kStep < length; i += kStep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
        const size_t last = length - kStep;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + last), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + last)));
        return;
    }
#endif
    std::memcpy(out, in, length);
}
}  // namespace

const DWORD NIC_COUNTER_OIDS[NIC_COUNTER_COUNT] = {
    0x0002020D,  // CRC errors
    0x01020101,  // alignment errors
    0x01020203,  // receive overruns
    0x01020204,  // transmit underruns
    0x00020103,  // transmit errors
    0x00020104,  // receive errors
    0x01020102,  // one collision
    0x01020103,  // more collisions
    0x01020202,  // maximum collisions
    0x01020207,  // late collisions
    0x01020201,  // deferred transmissions
};

void ADAPTER_STATE::MarkClosed()
{
    Open.store(FALSE);
    Medium = NDIS_MEDIUM_UNKNOWN;
    std::memset(ServiceName, 0, sizeof(ServiceName));
    AddressValid = FALSE;
    std::memset(CurrentAddress, 0, sizeof(CurrentAddress));
    std::memset(VendorDescription, 0, sizeof(VendorDescription));
    LinkSpeed = 0;
    CompletedReads = 0;
    ReceivedRecords = 0;
    ReceivedBytes = 0;
    ResetReceiveCounters();
    KernelDropped = 0;
    InterfaceDropped = 0;
    ReadErrors = 0;
    SetLastReadError(std::string());
}

void ADAPTER_STATE::ResetReceiveCounters()
{
    LastSequence = 0;
    SequenceBreaks = 0;
    FramesLost = 0;
    SequenceStepsBack = 0;
    OversizedFrames = 0;
    MalformedFrames = 0;
}

std::string ADAPTER_STATE::GetLastReadError() const
{
    std::lock_guard<std::mutex> guard(m_ErrorMutex);
    return m_LastReadError;
}

void ADAPTER_STATE::SetLastReadError(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_ErrorMutex);
    m_LastReadError = text;
}

CNdisAdapter::CNdisAdapter(ADAPTER_STATE* state, IPacketSource* source, IEngineClock* clock)
    : m_State(state), m_Source(source), m_Clock(clock != nullptr ? clock : &CSystemClock::Instance())
{
    m_RunningTime = m_Clock->NowUtc();
}

BOOL CNdisAdapter::Open()
{
    if (m_Source == nullptr || !m_Source->IsOpen())
        return FALSE;
    QueryVendorDescription();
    if (!QueryMedia() || !QueryCurrentAddress())
        return FALSE;
    return QueryLinkSpeed();
}

void CNdisAdapter::CopyVendorDescription(char* out, const char* source, size_t sourceLength)
{
    size_t used = 0;
    for (size_t i = 0; i < sourceLength && source[i] != '\0' && used < ADAPTER_DESCRIPTION_SIZE - 1; ++i) {
        if (source[i] == ' ' && used > 0 && out[used - 1] == ' ')
            continue;
        out[used++] = source[i];
    }
    out[used] = '\0';
}

BOOL CNdisAdapter::QueryVendorDescription()
{
    std::strcpy(m_State->VendorDescription, "Unknown");
    std::string description;
    if (!m_Source->GetDescription(&description) || description.empty())
        return TRUE;
    CopyVendorDescription(m_State->VendorDescription, description.data(), description.size());
    return TRUE;
}

BOOL CNdisAdapter::QueryMedia()
{
    m_State->Medium = NDIS_MEDIUM_UNKNOWN;
    int medium = NDIS_MEDIUM_UNKNOWN;
    if (!m_Source->GetMedium(&medium))
        return FALSE;
    m_State->Medium = medium;
    return TRUE;
}

BOOL CNdisAdapter::QueryCurrentAddress()
{
    if (m_State->AddressValid)
        return TRUE;
    // Only media with a hardware address of six bytes are asked.
    switch (m_State->Medium) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        if (m_Source->GetAddress(m_State->CurrentAddress))
            m_State->AddressValid = TRUE;
        break;
    default:
        break;
    }
    return m_State->AddressValid;
}

BOOL CNdisAdapter::QueryLinkSpeed()
{
    m_State->LinkSpeed = 0;
    ULONGLONG speed = 0;
    if (!m_Source->GetLinkSpeed(&speed))
        return FALSE;
    m_State->LinkSpeed = speed;
    return TRUE;
}

void CNdisAdapter::RefreshDropCounts()
{
    ULONGLONG dropped = 0;
    ULONGLONG interfaceDropped = 0;
    if (m_Source != nullptr && m_Source->GetDropCounts(&dropped, &interfaceDropped)) {
        m_State->KernelDropped.store(dropped, std::memory_order_relaxed);
        m_State->InterfaceDropped.store(interfaceDropped, std::memory_order_relaxed);
    }
}

BOOL CNdisAdapter::QueryOid(DWORD oid, DWORD* value)
{
    if (value == nullptr || m_Source == nullptr || !m_Source->IsOpen())
        return FALSE;
    if (oid == OID_GEN_MEDIA_IN_USE) {
        int medium = NDIS_MEDIUM_UNKNOWN;
        if (!m_Source->GetMedium(&medium))
            return FALSE;
        *value = static_cast<DWORD>(medium);
        return TRUE;
    }
    if (oid == OID_GEN_LINK_SPEED) {
        ULONGLONG speed = 0;
        if (!m_Source->GetLinkSpeed(&speed))
            return FALSE;
        *value = static_cast<DWORD>(std::min<ULONGLONG>(speed / 100, 0xFFFFFFFFULL));
        return TRUE;
    }
    for (int counter = 0; counter < NIC_COUNTER_COUNT; ++counter) {
        if (NIC_COUNTER_OIDS[counter] == oid)
            return m_Source->ReadErrorCounter(counter, value);
    }
    return FALSE;
}

BOOL CNdisAdapter::SetPacketFilter(DWORD filter)
{
    if (m_Source == nullptr || !m_Source->IsOpen())
        return FALSE;
    // The interface always delivers its directed, broadcast and multicast frames; only promiscuous
    // reception is a switch.
    return m_Source->SetPromiscuous((filter & PACKET_FILTER_PROMISCUOUS) != 0 ? TRUE : FALSE);
}

BOOL CNdisAdapter::EnablePacketFilter()
{
    m_State->ReceivedRecords = 0;
    m_State->ResetReceiveCounters();
    BOOL accepted = FALSE;
    switch (m_State->Medium) {
    case NDIS_MEDIUM_802_3:
    case NDIS_MEDIUM_802_5:
    case NDIS_MEDIUM_DIX:
        accepted = SetPacketFilter(PACKET_FILTER_PROMISCUOUS | PACKET_FILTER_DIRECTED) ||
                   SetPacketFilter(PACKET_FILTER_ALL_LOCAL) || SetPacketFilter(PACKET_FILTER_DIRECTED);
        break;
    case NDIS_MEDIUM_LOCALTALK:
        accepted = SetPacketFilter(PACKET_FILTER_DIRECTED | PACKET_FILTER_BROADCAST);
        break;
    default:
        break;
    }
    StartTimeBase();
    return accepted;
}

BOOL CNdisAdapter::DisablePacketFilter()
{
    return SetPacketFilter(0);
}

BOOL CNdisAdapter::SetAddressFilter()
{
    // An interface always receives the frames addressed to itself; there is nothing to set.
    switch (m_State->Medium) {
    case NDIS_MEDIUM_802_3:
    case NDIS_MEDIUM_DIX:
    case NDIS_MEDIUM_802_5:
        return m_Source != nullptr && m_Source->IsOpen();
    default:
        return FALSE;
    }
}

BYTE* CNdisAdapter::GetAddress(BYTE* out) const
{
    if (out == nullptr || !m_State->AddressValid)
        return nullptr;
    std::memcpy(out, m_State->CurrentAddress, 6);
    return out;
}

void CNdisAdapter::StartTimeBase()
{
    m_RunningTime = m_Clock->NowUtc();
}

BOOL CNdisAdapter::GetTimestamp(ULONGLONG* out)
{
    // The time line never steps back, even when the system clock is set back.
    const ULONGLONG now = m_Clock->NowUtc();
    if (now > m_RunningTime)
        m_RunningTime = now;
    *out = m_RunningTime;
    return TRUE;
}

BOOL CNdisAdapter::CheckSequence(DWORD sequence)
{
    const DWORD last = m_State->LastSequence.load(std::memory_order_relaxed);
    BOOL inOrder = TRUE;
    if (last != 0) {
        const DWORD expected = last + 1;
        if (sequence != expected) {
            inOrder = FALSE;
            AddReceiveCount(m_State->SequenceBreaks, 1);
            const int32_t difference = static_cast<int32_t>(sequence - expected);
            if (difference > 0)
                AddReceiveCount(m_State->FramesLost, static_cast<DWORD>(difference));
            else
                AddReceiveCount(m_State->SequenceStepsBack, expected - sequence);
        }
    }
    m_State->LastSequence.store(sequence, std::memory_order_relaxed);
    return inOrder;
}

void CNdisAdapter::OnSourceFrame(void* adapter, const SOURCE_FRAME& frame)
{
    auto* self = static_cast<CNdisAdapter*>(adapter);
    if (!self->m_ReadGivenUp && !self->ReceiveFrame(frame))
        self->m_ReadGivenUp = true;
}

BOOL CNdisAdapter::ReceiveFrame(const SOURCE_FRAME& frame)
{
    if (!m_State->Open.load(std::memory_order_relaxed))
        return FALSE;
    if (frame.CapturedLength > frame.WireLength) {
        AddReceiveCount(m_State->MalformedFrames, 1);
        return FALSE;
    }
    AddReceiveCount(m_State->ReceivedRecords, 1);
    AddReceiveCount(m_State->ReceivedBytes, frame.WireLength);
    if (frame.CapturedLength == 0 || frame.Data == nullptr)
        return TRUE;

    CheckSequence(static_cast<DWORD>(frame.SequenceNumber));
    if (m_State->Medium != NDIS_MEDIUM_802_3)
        return TRUE;
    if (m_State->DisableLoopback.load(std::memory_order_relaxed) && m_State->AddressValid) {
        const BYTE* own = m_State->CurrentAddress;
        const bool toSelf = frame.CapturedLength >= 6 && std::memcmp(frame.Data, own, 6) == 0;
        const bool fromSelf = frame.CapturedLength >= 12 && std::memcmp(frame.Data + 6, own, 6) == 0;
        if (toSelf || fromSelf)
            return TRUE;
    }
    if (frame.CapturedLength + DRIVER_RECORD_OVERHEAD > MAX_PACKET_STORAGE_SIZE) {
        AddReceiveCount(m_State->OversizedFrames, 1);
        return TRUE;
    }
    BuildPacketRecord(frame);
    return TRUE;
}

void CNdisAdapter::BuildPacketRecord(const SOURCE_FRAME& frame)
{
    if (m_Batching) {
        if (m_BatchCount == 0)
            StartBatch();
        const UINT length = StoredRecordSize(frame.CapturedLength);
        BYTE* at = nullptr;
        if (m_BatchQueue != nullptr) {
            at = CQueue::ReservedRecordAt(m_BatchRoom, &m_BatchBytes, length);
            // The queue's ring was last read by the processing thread, on another core, and is far
            // larger than the caches: every record written there missed, and the intake's first read
            // of it waited for the line. The lines up to a few short records ahead are asked for, to
            // be written, while this one is built; the room is reserved, so they lie in the ring.
            PrefetchItemAhead<1>(at, length, kQueueWriteAhead);
        } else {
            at = m_BatchRoom + m_BatchBytes;
            m_BatchBytes += (length + 7) & ~7u;
        }
        FillPacketRecord(frame, at);
        m_BatchLengths[m_BatchCount] = length;
        m_BatchRecords[m_BatchCount] = reinterpret_cast<PACKET_RECORD*>(at);
        if (++m_BatchCount == RECEIVE_BATCH_FRAMES)
            HandOverBatch();
        return;
    }
    alignas(8) BYTE buffer[MAX_PACKET_STORAGE_SIZE];
    const UINT length = FillPacketRecord(frame, buffer);
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    if (m_Intake != nullptr)
        m_Intake->OnFrame(record, length);
    else
        CFrameCopyRef::Adopt(record->FrameCopy).Reset();
}

void CNdisAdapter::StartBatch()
{
    m_BatchBytes = 0;
    m_BatchQueue = m_Intake != nullptr ? m_Intake->GetRecordQueue() : nullptr;
    m_BatchRoom = m_BatchQueue != nullptr ? m_BatchQueue->Reserve(kQueueRoomBytes, RECEIVE_BATCH_FRAMES) : nullptr;
    if (m_BatchRoom != nullptr)
        return;
    m_BatchQueue = nullptr;
    if (m_BatchArea == nullptr)
        m_BatchArea = std::make_unique<BATCH_AREA>();
    m_BatchRoom = m_BatchArea->Bytes;
}

void CNdisAdapter::EndBatch()
{
    HandOverBatch();
    m_Batching = false;
    if (m_Intake != nullptr)
        m_Intake->OnReadEnd();
}

void CNdisAdapter::HandOverBatch()
{
    if (m_BatchCount == 0)
        return;
    const int count = m_BatchCount;
    m_BatchCount = 0;
    m_BatchBytes = 0;
    if (m_Intake != nullptr) {
        m_Intake->OnFrames(m_BatchRecords, m_BatchLengths, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        CFrameCopyRef::Adopt(m_BatchRecords[i]->FrameCopy).Reset();
    if (m_BatchQueue != nullptr)
        m_BatchQueue->CancelReservation();
}

CNdisAdapter::~CNdisAdapter()
{
    // Records still held carry their long-frame references, which nobody else will release.
    m_Intake = nullptr;
    HandOverBatch();
}

UINT CNdisAdapter::FillPacketRecord(const SOURCE_FRAME& frame, BYTE* buffer)
{
    std::memset(buffer, 0, PACKET_RECORD_OVERHEAD);
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    record->SequenceNumber = frame.SequenceNumber;
    record->CapturedLength = frame.CapturedLength;
    record->WireLength = frame.WireLength;

    const DWORD inlineLength = std::min(frame.CapturedLength, MAX_INLINE_FRAME_LENGTH);
    CopyFrameBytes(record->InlineFrame(), frame.Data, inlineLength);
    record->InlineFrame()[inlineLength] = 0;
    // A failed copy leaves the record with its first 2048 bytes only.
    if (frame.CapturedLength > MAX_INLINE_FRAME_LENGTH)
        record->FrameCopy = CFrameCopyRef::Create(frame.Data, frame.CapturedLength).Detach();

    ULONGLONG timestamp = frame.Timestamp;
    if (timestamp == 0)
        GetTimestamp(&timestamp);
    record->Timestamp = timestamp;

    ++m_FramesDelivered;
    return StoredRecordSize(frame.CapturedLength);
}
