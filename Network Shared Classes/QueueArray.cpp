#include "QueueArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "Event.h"
#include "FrameCopyTable.h"
#include "PacketRecord.h"

// ---------------------------------------------------------------------------------------------
// CQueue

CQueue::~CQueue()
{
    std::lock_guard<CSpinLock> guard(m_Lock);
    DropAll();
}

namespace {
// Tells the core that this is a spin wait, which frees its resources for the other hyperthread.
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}
}  // namespace

void CQueue::CSpinLock::lock()
{
    for (unsigned attempt = 0;; ++attempt) {
        if (!m_Held.load(std::memory_order_relaxed) && !m_Held.exchange(true, std::memory_order_acquire))
            return;
        if (attempt < 64)
            CpuRelax();
        else
            std::this_thread::yield();
    }
}

BOOL CQueue::AllocateRing(size_t bytes, DWORD maxRecords)
{
    if (bytes > kMaxRingBytes)
        return FALSE;
    std::lock_guard<CSpinLock> guard(m_Lock);
    DropAll();
    m_Heap.Free(m_Ring);
    m_Ring = static_cast<BYTE*>(m_Heap.Alloc(bytes));
    m_Read = m_Write = 0;
    m_Held = 0;
    m_Claimed = 0;
    m_Reserved = kNoRoom;
    Publish();
    m_MaxPayload = MAX_PACKET_RECORD_SIZE;
    if (m_Ring == nullptr) {
        m_Size = 0;
        m_MaxRecords = 0;
        return FALSE;
    }
    m_Size = bytes;
    m_MaxRecords = maxRecords;
    return TRUE;
}

BOOL CQueue::Allocate(LONG entries, LONG maxPayload)
{
    // One entry is always kept free, so fewer than two can hold nothing.
    if (entries < 2 || maxPayload < 0)
        return FALSE;
    const DWORD payload = std::max(static_cast<DWORD>(maxPayload), MAX_PACKET_RECORD_SIZE);
    // entries - 1 records of the longest kind and the unused end of the ring always fit.
    if (!AllocateRing(static_cast<size_t>(entries) * EntryBytes(payload), static_cast<DWORD>(entries - 1)))
        return FALSE;
    m_MaxPayload = payload;
    return TRUE;
}

BOOL CQueue::AllocateBytes(ULONGLONG bytes)
{
    const ULONGLONG longest = EntryBytes(MAX_PACKET_RECORD_SIZE);
    if (bytes < 2 * longest || bytes > SIZE_MAX)
        return FALSE;
    return AllocateRing(static_cast<size_t>(bytes & ~7ULL), UINT32_MAX);
}

size_t CQueue::OldestOffset()
{
    DWORD length = 0;
    if (m_Size - m_Read >= kRecordOffset)
        std::memcpy(&length, m_Ring + m_Read, sizeof(length));
    if (m_Size - m_Read < kRecordOffset || length == kSkipToStart)
        m_Read = 0;
    return m_Read;
}

size_t CQueue::NextOffset(size_t at) const
{
    DWORD header[2];
    std::memcpy(header, m_Ring + at, sizeof(header));
    return header[1] != 0 ? static_cast<size_t>(header[1] - 1) * 8 : at + EntryBytes(header[0]);
}

DWORD CQueue::Advance()
{
    const size_t at = OldestOffset();
    DWORD length = 0;
    std::memcpy(&length, m_Ring + at, sizeof(length));
    m_Read = NextOffset(at);
    if (--m_Held == 0) {
        // An empty ring starts over at its beginning: no unused end to skip. While records are
        // claimed, the next record goes where the writer stands, and is read from there.
        if (m_Claimed == 0)
            m_Read = m_Write = 0;
        else
            m_Read = m_Write;
    }
    return length;
}

void CQueue::DropOldest()
{
    const size_t at = OldestOffset();
    DWORD length = 0;
    std::memcpy(&length, m_Ring + at, sizeof(length));
    CFrameCopyRef::Adopt(FrameCopyOfRecord(m_Ring + at + kRecordOffset, length)).Reset();
    Advance();
    m_Lost.fetch_add(1, std::memory_order_relaxed);
}

void CQueue::DropAll()
{
    while (m_Held != 0) {
        const size_t at = OldestOffset();
        DWORD length = 0;
        std::memcpy(&length, m_Ring + at, sizeof(length));
        CFrameCopyRef::Adopt(FrameCopyOfRecord(m_Ring + at + kRecordOffset, length)).Reset();
        Advance();
    }
}

void CQueue::Clear()
{
    std::lock_guard<CSpinLock> guard(m_Lock);
    if (m_Ring != nullptr) {
        DropAll();
        Publish();
    }
}

size_t CQueue::MakeRoom(DWORD need)
{
    if (m_Held + m_Claimed >= m_MaxRecords) {
        if (m_Held == 0)
            return kNoRoom;
        DropOldest();
    }
    for (;;) {
        if (m_Held == 0 && m_Claimed == 0)
            return 0;  // Advance started the ring over
        // Going on from the write offset round the ring, the unclaimed records lie oldest first, and
        // the claimed ones in one run somewhere between: the write offset's room ends at whichever
        // of the oldest unclaimed record and the claim comes first.
        const size_t oldest = m_Held != 0 ? OldestOffset() : kNoRoom;
        const bool claimAhead = m_Claimed != 0 && (m_Held == 0 || DistanceAhead(m_ClaimStart) < DistanceAhead(oldest));
        const size_t end = claimAhead ? m_ClaimStart : oldest;
        if (end > m_Write) {
            if (end - m_Write >= need)
                return m_Write;
        } else if (end < m_Write) {
            // Free: from the write offset to the end, and from the start to the first record held.
            if (m_Size - m_Write >= need)
                return m_Write;
            if (end >= need) {
                if (m_Size - m_Write >= kRecordOffset) {
                    const DWORD skip = kSkipToStart;
                    std::memcpy(m_Ring + m_Write, &skip, sizeof(skip));
                }
                return 0;
            }
        }
        if (!claimAhead) {
            DropOldest();
            continue;
        }
        if (m_Held == 0)
            return RoomBesideClaim(need);
        // The claim stands in the way: the writer goes on where the oldest unclaimed record lay, and
        // the newest record links to it, so that the records are still read in the order put.
        DropOldest();
        if (m_Held != 0) {
            const auto link = static_cast<DWORD>(oldest / 8 + 1);
            std::memcpy(m_Ring + m_Newest + sizeof(DWORD), &link, sizeof(link));
        } else {
            m_Read = oldest;
        }
        m_Write = oldest;
    }
}

size_t CQueue::RoomBesideClaim(DWORD need)
{
    size_t at = kNoRoom;
    if (m_Size - m_ClaimEnd >= need)
        at = m_ClaimEnd;
    else if (m_ClaimStart >= need)
        at = 0;
    if (at != kNoRoom)
        m_Read = m_Write = at;
    return at;
}

bool CQueue::Append(DWORD length, const void* data)
{
    const DWORD need = EntryBytes(length);
    const size_t at = MakeRoom(need);
    if (at == kNoRoom)
        return false;
    const DWORD header[2] = {length, 0};
    std::memcpy(m_Ring + at, header, sizeof(header));
    std::memcpy(m_Ring + at + kRecordOffset, data, length);
    m_Newest = at;
    m_Write = at + need;
    ++m_Held;
    return true;
}

BOOL CQueue::Put(DWORD length, const void* data)
{
    {
        std::lock_guard<CSpinLock> guard(m_Lock);
        if (m_Ring == nullptr || length > GetMaxPayload() || !Append(length, data)) {
            CFrameCopyRef::Adopt(FrameCopyOfRecord(data, length)).Reset();
            m_Lost.fetch_add(1, std::memory_order_relaxed);
            Publish();
            return FALSE;
        }
        // Sequentially consistent with the waiter's announcement: either the waiter sees the
        // record or this producer sees the waiter.
        Publish();
    }
    if (m_Waiters.load() != 0)
        WakeWaiter();
    return TRUE;
}

void CQueue::PutBatch(const void* const* records, const UINT* lengths, int count)
{
    {
        std::lock_guard<CSpinLock> guard(m_Lock);
        for (int i = 0; i < count; ++i) {
            if (m_Ring == nullptr || lengths[i] > GetMaxPayload() || !Append(lengths[i], records[i])) {
                CFrameCopyRef::Adopt(FrameCopyOfRecord(records[i], lengths[i])).Reset();
                m_Lost.fetch_add(1, std::memory_order_relaxed);
            }
        }
        Publish();
    }
    if (m_Waiters.load() != 0 && m_Count.load(std::memory_order_relaxed) >= m_WakeThreshold)
        WakeWaiter();
}

BYTE* CQueue::Reserve(size_t bytes, DWORD records)
{
    std::lock_guard<CSpinLock> guard(m_Lock);
    if (m_Ring == nullptr || m_Reserved != kNoRoom || static_cast<ULONGLONG>(m_Held) + m_Claimed + records > m_MaxRecords)
        return nullptr;
    size_t room = 0;
    if (m_Held == 0 && m_Claimed == 0) {
        m_Read = m_Write = 0;  // an empty ring starts over at its beginning, as MakeRoom has it
        room = m_Size;
    } else {
        // The room MakeRoom finds at the write offset without dropping anything: up to the oldest
        // unclaimed record or the claim, whichever comes first, and no further than the ring's end.
        const size_t oldest = m_Held != 0 ? OldestOffset() : kNoRoom;
        const bool claimAhead = m_Claimed != 0 && (m_Held == 0 || DistanceAhead(m_ClaimStart) < DistanceAhead(oldest));
        const size_t end = claimAhead ? m_ClaimStart : oldest;
        if (end > m_Write)
            room = end - m_Write;
        else if (end < m_Write)
            room = m_Size - m_Write;
    }
    if (room < bytes)
        return nullptr;
    m_Reserved = m_Write;
    return m_Ring + m_Write;
}

void CQueue::PutReserved(const void* const* records, const UINT* lengths, int count)
{
    {
        std::lock_guard<CSpinLock> guard(m_Lock);
        if (m_Reserved == kNoRoom)
            return;
        // Only the consumer's emptying of the ring moves the write offset meanwhile (it starts the
        // ring over): nothing was put since, so the reservation's room is still free, and the
        // records go on there.
        if (m_Write != m_Reserved && m_Held == 0 && m_Claimed == 0)
            m_Read = m_Write = m_Reserved;
        const bool inPlace = m_Write == m_Reserved;
        m_Reserved = kNoRoom;
        // Room was there for every record built, so each one goes where Append would have put it:
        // right behind the one before. A record left out leaves its room to the ones that follow.
        for (int i = 0; i < count; ++i) {
            const DWORD length = lengths[i];
            if (length > GetMaxPayload()) {
                CFrameCopyRef::Adopt(FrameCopyOfRecord(records[i], length)).Reset();
                m_Lost.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            if (!inPlace) {  // never so, but then the records are put as Put would put them
                if (!Append(length, records[i])) {
                    CFrameCopyRef::Adopt(FrameCopyOfRecord(records[i], length)).Reset();
                    m_Lost.fetch_add(1, std::memory_order_relaxed);
                }
                continue;
            }
            BYTE* entry = m_Ring + m_Write;
            if (records[i] != static_cast<const void*>(entry + kRecordOffset))
                std::memmove(entry + kRecordOffset, records[i], length);
            const DWORD header[2] = {length, 0};
            std::memcpy(entry, header, sizeof(header));
            m_Newest = m_Write;
            m_Write += EntryBytes(length);
            ++m_Held;
        }
        Publish();
    }
    if (m_Waiters.load() != 0 && m_Count.load(std::memory_order_relaxed) >= m_WakeThreshold)
        WakeWaiter();
}

void CQueue::WakeWaiting()
{
    // After the producer's last put: either the waiter sees its records, or this sees the waiter.
    if (m_Waiters.load() != 0 && !IsEmpty())
        WakeWaiter();
}

BOOL CQueue::Get(DWORD* length, void* buffer)
{
    std::lock_guard<CSpinLock> guard(m_Lock);
    if (m_Held == 0)
        return FALSE;
    const size_t at = OldestOffset();
    DWORD stored = 0;
    std::memcpy(&stored, m_Ring + at, sizeof(stored));
    *length = stored;
    std::memcpy(buffer, m_Ring + at + kRecordOffset, stored);
    Advance();
    Publish();
    return TRUE;
}

DWORD CQueue::GetBatch(void* buffer, DWORD bufferBytes, DWORD maxRecords)
{
    auto* out = static_cast<BYTE*>(buffer);
    DWORD offset = 0;
    DWORD taken = 0;
    std::lock_guard<CSpinLock> guard(m_Lock);
    while (m_Held != 0 && taken < maxRecords) {
        const size_t at = OldestOffset();
        DWORD stored = 0;
        std::memcpy(&stored, m_Ring + at, sizeof(stored));
        const DWORD need = EntryBytes(stored);
        if (need > bufferBytes - offset)
            break;
        // The ring keeps each record as the batch buffer does: one copy with its length.
        std::memcpy(out + offset, m_Ring + at, kRecordOffset + stored);
        offset += need;
        ++taken;
        Advance();
    }
    if (taken != 0)
        Publish();
    return taken;
}

DWORD CQueue::Claim(BYTE** records, DWORD* lengths, DWORD maxRecords, size_t maxBytes)
{
    std::lock_guard<CSpinLock> guard(m_Lock);
    if (m_Claimed != 0 || m_Held == 0)
        return 0;
    // The claim is one run of bytes: it ends where the records go on elsewhere (a link, or the
    // unused end of the ring), so that a put knows what it must not write over by two offsets.
    // The records are walked here by their headers alone, and the read offset and count are set
    // once for the run, as taking them one by one (Advance) would have left them: that walk cost
    // about sixty instructions a record.
    const size_t start = OldestOffset();
    const DWORD limit = std::min(maxRecords, m_Held);
    size_t at = start;    // the record looked at; behind the last one claimed once the walk ends
    size_t next = start;  // where the first record not claimed lies
    DWORD taken = 0;
    // Each record's length says where the next one starts: walked line by line from memory that the
    // producer's core wrote, that is one wait for memory per record. The lines ahead are asked for
    // together instead, into the second-level cache, where the processing of the records then finds
    // them (the claimed bytes may be more than the first-level cache holds).
    size_t asked = start;
    while (taken < limit && at - start < maxBytes) {
        for (const size_t ahead = std::min(at + kClaimReadAhead, m_Size); asked < ahead; asked += 64)
            __builtin_prefetch(m_Ring + asked, 0, 2);
        DWORD header[2];
        std::memcpy(header, m_Ring + at, sizeof(header));
        records[taken] = m_Ring + at + kRecordOffset;
        lengths[taken] = header[0];
        ++taken;
        const size_t behind = at + EntryBytes(header[0]);
        next = header[1] != 0 ? static_cast<size_t>(header[1] - 1) * 8 : behind;
        at = behind;
        if (next != behind)
            break;  // linked: the next record lies elsewhere
        if (taken < limit) {
            DWORD length = 0;
            if (m_Size - at >= kRecordOffset)
                std::memcpy(&length, m_Ring + at, sizeof(length));
            if (m_Size - at < kRecordOffset || length == kSkipToStart)
                break;  // the unused end: the next record lies at the ring's start
        }
    }
    m_Held -= taken;
    // With every record claimed, the next record goes where the writer stands and is read from there.
    m_Read = m_Held == 0 ? m_Write : next;
    m_Claimed = taken;
    m_ClaimStart = start;
    m_ClaimEnd = at;
    Publish();
    return taken;
}

void CQueue::ReleaseClaim()
{
    std::lock_guard<CSpinLock> guard(m_Lock);
    m_Claimed = 0;
    if (m_Held == 0)
        m_Read = m_Write = 0;
}

BYTE* CQueue::NextBatchRecord(void* buffer, DWORD* offset, DWORD* length)
{
    BYTE* entry = static_cast<BYTE*>(buffer) + *offset;
    std::memcpy(length, entry, sizeof(*length));
    *offset += EntryBytes(*length);
    return entry + kRecordOffset;
}

BOOL CQueue::WaitForRecords(DWORD milliseconds, DWORD wakeCount)
{
    std::unique_lock<std::mutex> lock(m_WaitMutex);
    m_Waiters.fetch_add(1);
    const auto woken = [&] { return !IsEmpty() || m_WakeCount.load() != wakeCount; };
    if (milliseconds == INFINITE)
        m_RecordsArrived.wait(lock, woken);
    else
        m_RecordsArrived.wait_for(lock, std::chrono::milliseconds(milliseconds), woken);
    m_Waiters.fetch_sub(1);
    return IsEmpty() ? FALSE : TRUE;
}

void CQueue::WakeWaiter()
{
    std::lock_guard<std::mutex> lock(m_WaitMutex);
    m_RecordsArrived.notify_all();
}

void CQueue::Wake()
{
    std::lock_guard<std::mutex> lock(m_WaitMutex);
    m_WakeCount.fetch_add(1);
    m_RecordsArrived.notify_all();
}

// ---------------------------------------------------------------------------------------------
// CQueueArray

CQueueArray::~CQueueArray()
{
    if (m_Filler != nullptr)
        m_Filler->ForgetTable(*this);
    m_Heap.Destroy();
}

void CQueueArray::ReleaseTable()
{
    m_Heap.Free(m_Records);
    m_Heap.Free(m_VisibleIndex);
    m_Heap.Free(m_HiddenFlags);
    m_Records = nullptr;
    m_VisibleIndex = nullptr;
    m_HiddenFlags = nullptr;
    m_VisibleIndexCount = 0;
}

bool CQueueArray::AllocateRecords(DWORD slots)
{
    // A fixed ring is sized for the most records it will ever hold (the network-wide tables for
    // thousands) and fills over a long time, often never: its pages take memory as records land.
    const size_t bytes = static_cast<size_t>(slots) * m_Stride;
    m_Records = static_cast<BYTE*>(m_FixedRing.load(std::memory_order_relaxed) ? m_Heap.AllocSparse(bytes)
                                                                                : m_Heap.Alloc(bytes));
    if (m_Records == nullptr)
        return false;
    return true;
}

BOOL CQueueArray::Allocate(LONG slots, LONG payloadSize, LONG growStep)
{
    return AllocateTable(slots, payloadSize, growStep, sizeof(QUEUE_RECORD_HEADER));
}

BOOL CQueueArray::AllocateFixedLength(LONG slots, LONG payloadSize, LONG growStep)
{
    return AllocateTable(slots, payloadSize, growStep, 0);
}

BOOL CQueueArray::AllocateTable(LONG slots, LONG payloadSize, LONG growStep, DWORD headerBytes)
{
    ReleaseTable();
    m_HiddenCount.store(0, std::memory_order_relaxed);
    m_Allocated.store(0, std::memory_order_relaxed);
    m_SlotCount.store(0, std::memory_order_relaxed);
    m_Head = m_Tail = m_Cursor = 0;
    m_Added.store(0, std::memory_order_relaxed);
    m_Wrapped.store(FALSE, std::memory_order_relaxed);
    m_Purged.store(FALSE, std::memory_order_relaxed);

    const bool growable = slots == QUEUE_ARRAY_GROWABLE;
    if (payloadSize < 0 || (growable ? growStep < 1 : slots < 1))
        return FALSE;
    m_PayloadSize = static_cast<DWORD>(payloadSize);
    m_HeaderBytes = headerBytes;
    m_Stride = m_HeaderBytes + ((m_PayloadSize + 7) & ~7u);
    m_GrowStep = growStep > 0 ? static_cast<DWORD>(growStep) : 0;
    m_FixedRing.store(growable ? FALSE : TRUE, std::memory_order_relaxed);
    const DWORD allocated = growable ? m_GrowStep : static_cast<DWORD>(slots);
    if (!AllocateRecords(allocated))
        return FALSE;
    m_Allocated.store(allocated, std::memory_order_relaxed);
    m_SlotCount.store(growable ? 0 : allocated, std::memory_order_relaxed);
    return TRUE;
}

void CQueueArray::Reset()
{
    CSingleLock guard(*this);
    if (m_Records == nullptr)
        return;
    m_Heap.Free(m_VisibleIndex);
    m_VisibleIndex = nullptr;
    m_VisibleIndexCount = 0;
    m_Heap.Free(m_HiddenFlags);
    m_HiddenFlags = nullptr;
    DWORD allocated = m_Allocated.load(std::memory_order_relaxed);
    if (!m_FixedRing.load(std::memory_order_relaxed)) {
        // Give back what the array grew to; if even shrinking fails, the old buffer serves on.
        if (void* shrunk = m_Heap.ReAlloc(m_Records, static_cast<size_t>(m_GrowStep) * m_Stride)) {
            m_Records = static_cast<BYTE*>(shrunk);
            allocated = m_GrowStep;
        }
        m_SlotCount.store(0, std::memory_order_relaxed);
    }
    m_Heap.Zero(m_Records);
    m_Allocated.store(allocated, std::memory_order_relaxed);
    m_Head = m_Tail = m_Cursor = 0;
    m_Added.store(0, std::memory_order_relaxed);
    m_Wrapped.store(FALSE, std::memory_order_relaxed);
    m_Purged.store(FALSE, std::memory_order_relaxed);
}

bool CQueueArray::Grow()
{
    const DWORD allocated = m_Allocated.load(std::memory_order_relaxed);
    // By half of what it holds once that exceeds the step: a loaded file's index of a million
    // records grew a thousand times by the step, each growth moving the whole array.
    const DWORD step = m_GrowStep > allocated / 2 ? m_GrowStep : allocated / 2;
    if (m_GrowStep == 0 || allocated > UINT32_MAX - step)
        return false;
    const DWORD grown = allocated + step;
    // Add writes a slot whole before anything reads it: the room grown ahead stays untouched (a
    // loaded file's diagnosis events held a megabyte of cleared, never used slots).
    if (!GrowHiddenFlags(grown))
        return false;
    // From a huge page on, the array lives in huge pages (GrowIntoHugeMapping): the network-wide
    // conversation tables (5,000 records of 816 bytes each) are read and written a record here and
    // there for every frame, and with 4 KB pages nearly every record cost a TLB miss, which under
    // virtualisation walks two sets of page tables.
    const size_t bytes = static_cast<size_t>(grown) * m_Stride;
    void* records = bytes >= CPrivateHeap::kHugePageBytes ? m_Heap.GrowIntoHugeMapping(m_Records, bytes)
                                                          : m_Heap.GrowUncleared(m_Records, bytes);
    if (records == nullptr)
        return false;
    m_Records = static_cast<BYTE*>(records);
    m_Allocated.store(grown, std::memory_order_relaxed);
    return true;
}

BOOL CQueueArray::ReserveSlots(DWORD slots)
{
    CSingleLock guard(*this);
    if (m_Records == nullptr || m_FixedRing.load(std::memory_order_relaxed))
        return FALSE;
    if (slots <= m_Allocated.load(std::memory_order_relaxed))
        return TRUE;
    if (!GrowHiddenFlags(slots))
        return FALSE;
    void* records = m_Heap.GrowUncleared(m_Records, static_cast<size_t>(slots) * m_Stride);
    if (records == nullptr)
        return FALSE;
    m_Records = static_cast<BYTE*>(records);
    m_Allocated.store(slots, std::memory_order_relaxed);
    return TRUE;
}

LONG CQueueArray::Add(DWORD length, const void* data)
{
    CSingleLock guard(*this);
    if (m_Records == nullptr || length > m_PayloadSize)
        return -1;
    const bool fixed = m_FixedRing.load(std::memory_order_relaxed);
    if (!fixed && m_Allocated.load(std::memory_order_relaxed) < m_Tail + 1 && !Grow())
        return -1;
    BYTE* slot = Slot(m_Tail);
    if (m_HeaderBytes != 0)
        *HeaderOf(slot) = QUEUE_RECORD_HEADER{length, 0, {}};
    else if (m_HiddenFlags != nullptr)
        m_HiddenFlags[m_Tail] = 0;
    std::memcpy(PayloadOf(slot), data, length);
    if (length < m_PayloadSize)
        std::memset(PayloadOf(slot) + length, 0, m_PayloadSize - length);
    m_Added.fetch_add(1, std::memory_order_relaxed);

    const DWORD slots = m_SlotCount.load(std::memory_order_relaxed);
    const bool wrapped = m_Wrapped.load(std::memory_order_relaxed);
    if (wrapped && m_Tail == m_Head && ++m_Head == slots)
        m_Head = 0;
    ++m_Tail;
    if (!fixed) {
        m_SlotCount.store(slots + 1, std::memory_order_relaxed);
        return static_cast<LONG>(slots);
    }
    if (m_Tail == slots) {
        m_Tail = 0;
        m_Wrapped.store(TRUE, std::memory_order_relaxed);
        return static_cast<LONG>(slots - 1);
    }
    return static_cast<LONG>(wrapped ? slots - 1 : m_Tail - 1);
}

LONG CQueueArray::AddToRing(DWORD length, const void* data)
{
    CSingleLock guard(*this);
    return m_FixedRing.load(std::memory_order_relaxed) ? Add(length, data) : 0;
}

LONG CQueueArray::IndexToSlot(LONG index, BOOL raw) const
{
    if (index < 0 || m_Records == nullptr)
        return -1;
    const DWORD n = static_cast<DWORD>(index);
    const DWORD hidden = m_HiddenCount.load(std::memory_order_relaxed);
    if (n >= (raw ? Held() : GetCount()))
        return -1;
    if (raw || hidden == 0) {
        const DWORD slots = m_SlotCount.load(std::memory_order_relaxed);
        const uint64_t slot = static_cast<uint64_t>(m_Head) + n;
        return static_cast<LONG>(slot >= slots ? slot - slots : slot);
    }
    if (m_VisibleIndex == nullptr || n >= m_VisibleIndexCount)
        return -1;
    return static_cast<LONG>(m_VisibleIndex[n]);
}

BOOL CQueueArray::SetAt(LONG index, DWORD length, const void* data)
{
    CSingleLock guard(*this);
    const LONG slotNumber = IndexToSlot(index, FALSE);
    if (slotNumber < 0 || length > m_PayloadSize)
        return FALSE;
    BYTE* slot = Slot(static_cast<DWORD>(slotNumber));
    if (m_HeaderBytes != 0)
        HeaderOf(slot)->Length = length;
    std::memcpy(PayloadOf(slot), data, length);
    return TRUE;
}

BOOL CQueueArray::GetAt(LONG index, DWORD* length, void* buffer)
{
    CSingleLock guard(*this);
    const LONG slotNumber = IndexToSlot(index, FALSE);
    if (slotNumber < 0)
        return FALSE;
    BYTE* slot = Slot(static_cast<DWORD>(slotNumber));
    const DWORD stored = StoredLength(slot);
    if (length != nullptr)
        *length = stored;
    std::memcpy(buffer, PayloadOf(slot), stored);
    return TRUE;
}

void* CQueueArray::LockedHiddenRecordAt(LONG index)
{
    const LONG slotNumber = IndexToSlot(index, FALSE);
    return slotNumber < 0 ? nullptr : PayloadOf(Slot(static_cast<DWORD>(slotNumber)));
}

BOOL CQueueArray::GetNext(DWORD* length, void* buffer)
{
    CSingleLock guard(*this);
    if (m_Records == nullptr || m_Cursor == m_Tail)
        return FALSE;
    BYTE* slot = Slot(m_Cursor);
    const DWORD stored = StoredLength(slot);
    if (length != nullptr)
        *length = stored;
    std::memcpy(buffer, PayloadOf(slot), stored);
    // A growable array's tail only moves on, so its cursor never wraps.
    if (++m_Cursor == m_SlotCount.load(std::memory_order_relaxed) && m_FixedRing.load(std::memory_order_relaxed))
        m_Cursor = 0;
    return TRUE;
}

void CQueueArray::BeginHide()
{
    Lock();
    m_Heap.Free(m_HideCopy);
    const DWORD visible = GetCount();
    m_HideCopy = static_cast<HIDE_EDIT_ENTRY*>(m_Heap.Alloc(sizeof(HIDE_EDIT_ENTRY) * (visible + 1)));
    m_HideCopyCount = m_HideCopy != nullptr ? visible : 0;
    for (DWORD i = 0; i < m_HideCopyCount; ++i) {
        const auto slot = static_cast<DWORD>(IndexToSlot(static_cast<LONG>(i), FALSE));
        m_HideCopy[i] = HIDE_EDIT_ENTRY{slot, IsHidden(slot)};
    }
}

LONG CQueueArray::MarkHidden(LONG visibleIndex)
{
    if (visibleIndex >= 0 && static_cast<DWORD>(visibleIndex) < m_HideCopyCount)
        m_HideCopy[visibleIndex].Hidden = 1;
    return 0;
}

void CQueueArray::EndHide()
{
    DWORD newlyHidden = 0;
    for (DWORD i = 0; i < m_HideCopyCount; ++i) {
        if (!SetHidden(m_HideCopy[i].Slot, m_HideCopy[i].Hidden))
            break;  // a fixed-length table without room for its flags leaves every record visible
        newlyHidden += m_HideCopy[i].Hidden != 0 ? 1 : 0;
    }
    m_HiddenCount.fetch_add(newlyHidden, std::memory_order_relaxed);

    // The visible records in logical order (oldest first), so that hiding never reorders the rest.
    m_Heap.Free(m_VisibleIndex);
    m_VisibleIndex = static_cast<DWORD*>(m_Heap.Alloc(sizeof(DWORD) * (m_HideCopyCount + 1)));
    m_VisibleIndexCount = 0;
    if (m_VisibleIndex != nullptr) {
        const DWORD held = Held();
        for (DWORD i = 0; i < held && m_VisibleIndexCount < m_HideCopyCount; ++i) {
            const auto slot = static_cast<DWORD>(IndexToSlot(static_cast<LONG>(i), TRUE));
            if (IsHidden(slot) == 0)
                m_VisibleIndex[m_VisibleIndexCount++] = slot;
        }
    }
    m_Heap.Free(m_HideCopy);
    m_HideCopy = nullptr;
    m_HideCopyCount = 0;
    m_Lock.Unlock();
}

void CQueueArray::UnhideAll()
{
    CSingleLock guard(*this);
    const DWORD slots = m_SlotCount.load(std::memory_order_relaxed);
    for (DWORD i = 0; m_Records != nullptr && m_HeaderBytes != 0 && i < slots; ++i)
        HeaderOf(Slot(i))->Hidden = 0;
    m_Heap.Free(m_HiddenFlags);
    m_HiddenFlags = nullptr;
    m_HiddenCount.store(0, std::memory_order_relaxed);
    m_Heap.Free(m_VisibleIndex);
    m_VisibleIndex = nullptr;
    m_VisibleIndexCount = 0;
}

void CQueueArray::SwapSlots(DWORD a, DWORD b, BYTE* temporary)
{
    std::memcpy(temporary, Slot(a), m_Stride);
    std::memcpy(Slot(a), Slot(b), m_Stride);
    std::memcpy(Slot(b), temporary, m_Stride);
    if (m_HiddenFlags != nullptr)
        std::swap(m_HiddenFlags[a], m_HiddenFlags[b]);
}

void CQueueArray::MoveSlot(DWORD to, DWORD from)
{
    std::memcpy(Slot(to), Slot(from), m_Stride);
    if (m_HiddenFlags != nullptr)
        m_HiddenFlags[to] = m_HiddenFlags[from];
}

BYTE CQueueArray::IsHidden(DWORD slot) const
{
    if (m_HeaderBytes != 0)
        return HeaderOf(Slot(slot))->Hidden;
    return m_HiddenFlags != nullptr ? m_HiddenFlags[slot] : 0;
}

bool CQueueArray::SetHidden(DWORD slot, BYTE hidden)
{
    if (m_HeaderBytes != 0) {
        HeaderOf(Slot(slot))->Hidden = hidden;
        return true;
    }
    if (m_HiddenFlags == nullptr) {
        if (hidden == 0)
            return true;
        m_HiddenFlags = static_cast<BYTE*>(m_Heap.Alloc(m_Allocated.load(std::memory_order_relaxed)));
        if (m_HiddenFlags == nullptr)
            return false;
        std::memset(m_HiddenFlags, 0, m_Allocated.load(std::memory_order_relaxed));
    }
    m_HiddenFlags[slot] = hidden;
    return true;
}

bool CQueueArray::GrowHiddenFlags(DWORD slots)
{
    if (m_HiddenFlags == nullptr)
        return true;
    const DWORD allocated = m_Allocated.load(std::memory_order_relaxed);
    auto* flags = static_cast<BYTE*>(m_Heap.GrowUncleared(m_HiddenFlags, slots));
    if (flags == nullptr)
        return false;
    std::memset(flags + allocated, 0, slots - allocated);
    m_HiddenFlags = flags;
    return true;
}

void CQueueArray::QuickSort(QUEUE_COMPARE_FUNCTION compare, void* context, DWORD lo, DWORD hi, BYTE* pivot,
                            BYTE* temporary)
{
    // Recurses into the smaller part and loops over the larger one, so a bad pivot sequence costs
    // time but never the stack. The parts are disjoint, so the order of work changes no result.
    while (lo < hi) {
        if (hi == lo + 1) {
            if (compare(context, PayloadOf(Slot(lo)), PayloadOf(Slot(hi))) > 0)
                SwapSlots(lo, hi, temporary);
            return;
        }
        const DWORD mid = lo + (hi - lo) / 2;
        std::memcpy(pivot, Slot(mid), m_Stride);
        SwapSlots(hi, mid, temporary);
        int64_t i = lo;
        int64_t j = static_cast<int64_t>(hi) - 1;
        const BYTE* pivotRecord = PayloadOf(pivot);
        do {
            while (i <= j && compare(context, PayloadOf(Slot(static_cast<DWORD>(i))), pivotRecord) <= 0)
                ++i;
            while (i <= j && compare(context, PayloadOf(Slot(static_cast<DWORD>(j))), pivotRecord) > 0)
                --j;
            if (i < j) {
                // The exchanged records already sit on their sides; stepping past them changes nothing
                // for a sound comparison and ends the loop for an unsound one.
                SwapSlots(static_cast<DWORD>(i), static_cast<DWORD>(j), temporary);
                ++i;
                --j;
            }
        } while (i <= j);
        const auto split = static_cast<DWORD>(i);
        SwapSlots(split, hi, temporary);
        const DWORD leftSize = split - lo;
        const DWORD rightSize = hi - split;
        if (leftSize < rightSize) {
            if (split > lo)
                QuickSort(compare, context, lo, split - 1, pivot, temporary);
            lo = split + 1;
        } else {
            if (split < hi)
                QuickSort(compare, context, split + 1, hi, pivot, temporary);
            if (split == lo)
                return;
            hi = split - 1;
        }
    }
}

void CQueueArray::Sort(QUEUE_COMPARE_FUNCTION compare, void* context)
{
    CSingleLock guard(*this);
    if (m_Records == nullptr)
        return;
    const DWORD held = Held();
    if (held > 1) {
        auto* buffers = static_cast<BYTE*>(m_Heap.Alloc(static_cast<size_t>(m_Stride) * 2));
        if (buffers == nullptr)
            return;
        QuickSort(compare, context, 0, held - 1, buffers, buffers + m_Stride);
        m_Heap.Free(buffers);
    }
    m_Head = 0;
    if (m_FixedRing.load(std::memory_order_relaxed) && held == m_SlotCount.load(std::memory_order_relaxed)) {
        m_Tail = 0;
        m_Wrapped.store(TRUE, std::memory_order_relaxed);
    }
}

BOOL CQueueArray::Purge(QUEUE_KEEP_FUNCTION keep, void* context)
{
    CSingleLock guard(*this);
    m_Purged.store(FALSE, std::memory_order_relaxed);
    if (m_Records == nullptr)
        return FALSE;
    const bool fixed = m_FixedRing.load(std::memory_order_relaxed);
    const DWORD slots = m_SlotCount.load(std::memory_order_relaxed);
    const DWORD held = Held();
    DWORD kept = 0;
    DWORD j = 0;
    for (DWORD i = 0; i < held; ++i) {
        if (keep(context, PayloadOf(Slot(i))) == 0)
            continue;
        if (i != j)
            MoveSlot(j, i);
        ++kept;
        if (++j == slots && fixed)
            j = 0;  // only when every record was kept
    }
    if (kept == held)
        return FALSE;
    m_Purged.store(TRUE, std::memory_order_relaxed);
    if (!fixed)
        m_SlotCount.store(kept, std::memory_order_relaxed);
    m_Wrapped.store(FALSE, std::memory_order_relaxed);
    m_Head = 0;
    m_Tail = j;
    m_Cursor = 0;
    m_Added.store(kept, std::memory_order_relaxed);
    return TRUE;
}
