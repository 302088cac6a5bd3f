#include "PacketArray.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "FrameCopyTable.h"
#include "PacketRecord.h"

CPacketArray::CPacketArray(DWORD sizeKB, BOOL circular, DWORD slotSize)
{
    Create(sizeKB, circular, slotSize);
}

CPacketArray::~CPacketArray()
{
    Release();
    m_Heap.Destroy();
}

CPacketArray::PLACE CPacketArray::PlaceOf(DWORD n) const
{
    if (m_Circular.load(std::memory_order_relaxed))
        return {PACKET_STORE_HEADER_AREA + static_cast<size_t>(n) * m_SlotSize, m_Descriptors[n].Length(), 0};
    const size_t offset = GrowingOffsetOf(n);
    const size_t end = n + 1 < m_Held.load(std::memory_order_relaxed) ? GrowingOffsetOf(n + 1) : m_WriteOffset;
    return {offset, static_cast<DWORD>(end - offset), m_Descriptors[n].Form()};
}

void CPacketArray::ReleaseFrameCopy(const PLACE& place)
{
    if (place.Form != 0)
        return;  // a short record names no copy
    CFrameCopyRef::Adopt(FrameCopyOfRecord(m_Block + place.Offset, place.Length)).Reset();
}

void CPacketArray::ReleaseFrameCopies()
{
    const DWORD held = m_Held.load(std::memory_order_relaxed);
    for (DWORD i = 0; i < held; ++i)
        ReleaseFrameCopy(PlaceOf(i));
}

void CPacketArray::Release()
{
    if (m_Block != nullptr)
        ReleaseFrameCopies();
    m_Heap.Free(m_Block);
    m_Heap.Free(m_Descriptors);
    m_Block = nullptr;
    m_Descriptors = nullptr;
    m_DescriptorCapacity = 0;
    m_GroupStarts.clear();
    m_GroupStarts.shrink_to_fit();
    m_HeaderLength = 0;
    m_Held.store(0, std::memory_order_relaxed);
    m_Added = 0;
    m_Head = 0;
    m_BlockSize = 0;
    m_WriteOffset = PACKET_STORE_HEADER_AREA;
    m_SlotSize = 0;
    m_SlotCount = 0;
    m_Circular.store(FALSE, std::memory_order_relaxed);
    m_Wrapped.store(FALSE, std::memory_order_relaxed);
    m_ShortRecords = false;
}

namespace {

// The short form of a packet record (SetShortRecords): its time stamp, its wire length and, where it
// is not the record's index + 1, its sequence number; then its frame bytes, without the trailing byte.
// The descriptor's form says which.
constexpr DWORD kShortForm = 1;
constexpr DWORD kSequenceHeld = 2;
constexpr DWORD kShortHeader = 12;
constexpr DWORD kShortHeaderWithSequence = 20;

constexpr DWORD ShortHeaderBytes(DWORD form)
{
    return (form & kSequenceHeld) != 0 ? kShortHeaderWithSequence : kShortHeader;
}

// The form the record of `length` bytes stored at index n can be held in: 0 when only the whole
// record keeps every byte of it (a long frame's handle, a frame held in part, anything in the
// reserved bytes or the trailing byte, or bytes that are no packet record).
DWORD ShortFormOf(const BYTE* record, DWORD length, ULONGLONG n)
{
    if (length < PACKET_RECORD_OVERHEAD || length > MAX_PACKET_RECORD_SIZE)
        return 0;
    PACKET_RECORD header;
    std::memcpy(&header, record, sizeof(header));
    if (header.CapturedLength != length - PACKET_RECORD_OVERHEAD || record[length - 1] != 0)
        return 0;
    // Reserved0, FrameCopy and Reserved1 are the first 28 bytes.
    ULONGLONG lead[3];
    DWORD rest = 0;
    std::memcpy(lead, record, sizeof(lead));
    std::memcpy(&rest, record + sizeof(lead), sizeof(rest));
    static_assert(sizeof(lead) + sizeof(rest) == offsetof(PACKET_RECORD, SequenceNumber));
    if ((lead[0] | lead[1] | lead[2] | rest | header.Reserved2) != 0)
        return 0;
    return header.SequenceNumber == n + 1 ? kShortForm : kShortForm | kSequenceHeld;
}

void WriteShortHeader(BYTE* to, const PACKET_RECORD& header, DWORD form)
{
    const ULONGLONG timestamp = header.Timestamp;
    const DWORD wire = header.WireLength;
    const ULONGLONG sequence = header.SequenceNumber;
    std::memcpy(to, &timestamp, 8);
    std::memcpy(to + 8, &wire, 4);
    if ((form & kSequenceHeld) != 0)
        std::memcpy(to + 12, &sequence, 8);
}

// The whole header a short record stands for; n is its index.
PACKET_RECORD ReadShortHeader(const BYTE* from, DWORD form, ULONGLONG n, DWORD frameBytes)
{
    PACKET_RECORD header{};
    ULONGLONG timestamp = 0;
    DWORD wire = 0;
    ULONGLONG sequence = n + 1;
    std::memcpy(&timestamp, from, 8);
    std::memcpy(&wire, from + 8, 4);
    if ((form & kSequenceHeld) != 0)
        std::memcpy(&sequence, from + 12, 8);
    header.Timestamp = timestamp;
    header.WireLength = wire;
    header.SequenceNumber = sequence;
    header.CapturedLength = frameBytes;
    return header;
}

// A record copied sixteen bytes a step: the compiler turns a memcpy of a length it cannot see into a
// string instruction (rep movs), whose start-up cost as much as a short frame's bytes.
inline void CopyRecordBytes(BYTE* to, const BYTE* from, DWORD length)
{
#if defined(__SSE2__)
    if (length >= 16) {
        auto copy16 = [&](DWORD at) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at)));
        };
        DWORD i = 0;
        for (; i + 64 <= length; i += 64) {
            copy16(i);
            copy16(i + 16);
            copy16(i + 32);
            copy16(i + 48);
        }
        for (; i + 16 <= length; i += 16)
            copy16(i);
        copy16(length - 16);  // the tail, overlapping bytes already copied
        return;
    }
#endif
    std::memcpy(to, from, length);
}

// A store is written slot after slot across its whole block, a circular one 2 KB apart for every
// frame however short: with 4 KB pages nearly every frame costs a TLB miss (and, the first time
// round, a page fault). Huge pages, where the system grants them, take both away.
void AdviseHugePages(BYTE* block, size_t bytes)
{
    constexpr size_t kHugePage = 2 * 1024 * 1024;
    if (bytes < 2 * kHugePage)
        return;
    const auto start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace

BOOL CPacketArray::Create(DWORD sizeKB, BOOL circular, DWORD slotSize)
{
    Release();
    const size_t blockSize = BlockBytes(sizeKB);
    const bool isCircular = circular != FALSE && slotSize != 0;
    const size_t slotCount = isCircular ? (blockSize - PACKET_STORE_HEADER_AREA) / slotSize : 0;
    if (isCircular && (slotCount == 0 || slotSize > PACKET_STORE_MAX_RECORD))
        return FALSE;  // no room for a single slot, or slots longer than a descriptor describes
    const DWORD capacity = isCircular ? static_cast<DWORD>(slotCount) : PACKET_STORE_DESCRIPTOR_STEP;

    m_Block = static_cast<BYTE*>(m_Heap.Alloc(blockSize));
    m_Descriptors =
        static_cast<ARRAY_ELEMENT_DESCRIPTOR*>(m_Heap.Alloc(sizeof(ARRAY_ELEMENT_DESCRIPTOR) * capacity));
    if (m_Block == nullptr || m_Descriptors == nullptr || (!isCircular && !GrowGroupStarts(capacity))) {
        Release();
        return FALSE;
    }
    AdviseHugePages(m_Block, blockSize);
    m_BlockSize = blockSize;
    m_DescriptorCapacity = capacity;
    m_SlotSize = isCircular ? slotSize : 0;
    m_SlotCount = isCircular ? capacity : 0;
    m_Circular.store(isCircular ? TRUE : FALSE, std::memory_order_relaxed);
    return TRUE;
}

BOOL CPacketArray::Recreate(DWORD sizeKB, BOOL circular, DWORD slotSize)
{
    return Create(sizeKB, circular, slotSize);
}

void CPacketArray::Reset()
{
    CSingleLock guard(m_Lock);
    if (m_Block == nullptr)
        return;
    // The descriptors are left as they are: none is read before an append writes it again.
    ReleaseFrameCopies();
    m_HeaderLength = 0;
    m_WriteOffset = PACKET_STORE_HEADER_AREA;
    m_Held.store(0, std::memory_order_relaxed);
    m_Added = 0;
    m_Head = 0;
    m_Wrapped.store(FALSE, std::memory_order_relaxed);
}

const BYTE* CPacketArray::LockedAppendAhead(const void* data, DWORD length, DWORD nextLength)
{
    if (m_Block == nullptr)
        return nullptr;
    const auto* bytes = static_cast<const BYTE*>(data);
    if (!m_Circular.load(std::memory_order_relaxed))
        return AppendGrowing(bytes, length);
    const BYTE* stored = AppendCircular(bytes, length);
    if (stored == nullptr)
        return nullptr;
    // PrefetchNextSlot asked for the first two lines already.
    const size_t next = m_WriteOffset + m_SlotSize <= m_BlockSize ? m_WriteOffset : PACKET_STORE_HEADER_AREA;
    const size_t end = next + std::min(nextLength, m_SlotSize);
    for (size_t line = next + 128; line < end; line += 64)
        __builtin_prefetch(m_Block + line, 1, 3);
    return stored;
}

LONG CPacketArray::Add(const void* data, DWORD length, LONG where)
{
    CSingleLock guard(m_Lock);
    if (m_Block == nullptr)
        return where == PACKET_STORE_HEADER ? -1 : 0;
    const auto* bytes = static_cast<const BYTE*>(data);
    if (where == PACKET_STORE_HEADER) {
        if (length > PACKET_STORE_HEADER_AREA)
            return -1;
        std::memset(m_Block, 0, PACKET_STORE_HEADER_AREA);
        std::memcpy(m_Block, bytes, length);
        m_HeaderLength = length;
        return static_cast<LONG>(length);
    }
    const BYTE* stored = m_Circular.load(std::memory_order_relaxed) ? AppendCircular(bytes, length)
                                                                    : AppendGrowing(bytes, length);
    return stored != nullptr ? static_cast<LONG>(length) : 0;
}

BYTE* CPacketArray::AppendCircular(const BYTE* data, DWORD length)
{
    if (length > m_SlotSize) {
        return nullptr;
    }
    if (m_WriteOffset + m_SlotSize > m_BlockSize) {
        m_Wrapped.store(TRUE, std::memory_order_relaxed);
        m_WriteOffset = PACKET_STORE_HEADER_AREA;
    }
    // The slot written is the descriptor's: slots and descriptors are taken in the same order.
    ARRAY_ELEMENT_DESCRIPTOR* descriptor;
    BYTE* stored = m_Block + m_WriteOffset;
    const bool wrapped = m_Wrapped.load(std::memory_order_relaxed);
    if (wrapped) {
        descriptor = &m_Descriptors[m_Head];
        OnRemove(stored, descriptor->Length());
        ReleaseFrameCopy({m_WriteOffset, descriptor->Length(), 0});
        if (++m_Head == m_Held.load(std::memory_order_relaxed))
            m_Head = 0;
    } else {
        descriptor = &m_Descriptors[m_Held.load(std::memory_order_relaxed)];
    }
    // The rest of the slot is left as it is: a record is only ever read up to its own length, and
    // clearing a 2 KiB slot behind every short frame cost more than storing it.
    CopyRecordBytes(stored, data, length);
    *descriptor = ARRAY_ELEMENT_DESCRIPTOR::Circular(length);
    m_WriteOffset += m_SlotSize;
    // Only the writer, under the lock, changes the count: a plain store, not a locked add per record.
    if (!wrapped)
        m_Held.store(m_Held.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ++m_Added;
    PrefetchNextSlot();
    return stored;
}

void CPacketArray::PrefetchNextSlot() const
{
    // The next record goes into the slot after this one, whose start (with the long-frame handle of
    // the record it overwrites, read before the slot is written) left the cache a whole store ago:
    // asked for now, it arrives while the frame in between is processed.
    const size_t next = m_WriteOffset + m_SlotSize <= m_BlockSize ? m_WriteOffset : PACKET_STORE_HEADER_AREA;
    __builtin_prefetch(m_Block + next, 1, 3);
    __builtin_prefetch(m_Block + next + 64, 1, 3);
    const DWORD held = m_Held.load(std::memory_order_relaxed);
    if (m_Wrapped.load(std::memory_order_relaxed) && held != 0)
        __builtin_prefetch(&m_Descriptors[m_Head], 1, 3);
}

bool CPacketArray::GrowDescriptors(size_t capacity)
{
    if (capacity > UINT32_MAX)
        return false;
    // Every descriptor is written by the append that stores its record before anything reads it, so
    // the room grown is left uncleared, in a mapping of its own in whole huge pages: a clearing
    // would fault its pages in 4 KB at a time ahead of the records, and a move of a mapping shifts
    // page tables, not bytes.
    if (!GrowGroupStarts(capacity))
        return false;
    void* grown = m_Heap.GrowIntoHugeMapping(m_Descriptors, capacity * sizeof(ARRAY_ELEMENT_DESCRIPTOR));
    if (grown == nullptr)
        return false;
    m_Descriptors = static_cast<ARRAY_ELEMENT_DESCRIPTOR*>(grown);
    m_DescriptorCapacity = static_cast<DWORD>(capacity);
    return true;
}

bool CPacketArray::GrowGroupStarts(size_t capacity)
{
    const size_t groups = (capacity + PACKET_STORE_GROUP_RECORDS - 1) / PACKET_STORE_GROUP_RECORDS;
    if (groups <= m_GroupStarts.size())
        return true;
    try {
        m_GroupStarts.resize(groups);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

size_t CPacketArray::NextDescriptorCapacity() const
{
    // Doubling, from a huge page's worth on: a capture of millions of frames grows a few times
    // instead of once per 4096 records, each growth a remapping that every processor of the program
    // has to hear of, and its descriptors take huge pages from the first. No more than the rest of
    // the block can hold records of a frame's least size, or at least a step: a store that fills
    // never reserves much beyond its records.
    static const size_t kHugePageDescriptors = CPrivateHeap::BytesInHugePages(1) / sizeof(ARRAY_ELEMENT_DESCRIPTOR);
    const size_t capacity = m_DescriptorCapacity;
    const size_t fit = m_Held.load(std::memory_order_relaxed) + (m_BlockSize - m_WriteOffset) / PACKET_RECORD_OVERHEAD;
    return std::max(capacity + PACKET_STORE_DESCRIPTOR_STEP, std::min(std::max(2 * capacity, kHugePageDescriptors), fit));
}

BYTE* CPacketArray::AppendGrowing(const BYTE* data, DWORD length)
{
    if (m_WriteOffset + length > m_BlockSize || length > PACKET_STORE_MAX_RECORD) {
        return nullptr;
    }
    const DWORD held = m_Held.load(std::memory_order_relaxed);
    if (held == m_DescriptorCapacity && !GrowDescriptors(NextDescriptorCapacity()))
        return nullptr;
    // A record written in place (ReserveAppend) is already where it belongs.
    BYTE* stored = m_Block + m_WriteOffset;
    if (data != stored)
        std::memcpy(stored, data, length);
    const DWORD group = held / PACKET_STORE_GROUP_RECORDS;
    if (held % PACKET_STORE_GROUP_RECORDS == 0)
        m_GroupStarts[group] = m_WriteOffset;
    m_Descriptors[held] = ARRAY_ELEMENT_DESCRIPTOR::Growing(static_cast<DWORD>(m_WriteOffset - m_GroupStarts[group]), 0);
    m_WriteOffset += length;
    m_Held.store(held + 1, std::memory_order_relaxed);
    ++m_Added;
    return stored;
}

void CPacketArray::SetShortRecords(BOOL on)
{
    CSingleLock guard(m_Lock);
    m_ShortRecords = on != FALSE && !m_Circular.load(std::memory_order_relaxed);
}

ULONGLONG CPacketArray::ShortRecordBytes(double frames, double frameBytes)
{
    const double bytes = PACKET_STORE_HEADER_AREA + frames * kShortHeader + frameBytes;
    return bytes > 0 ? static_cast<ULONGLONG>(bytes) : PACKET_STORE_HEADER_AREA;
}

DWORD CPacketArray::WholeLength(const PLACE& place)
{
    if (place.Form == 0)
        return place.Length;
    return place.Length - ShortHeaderBytes(place.Form) + PACKET_RECORD_OVERHEAD;
}

const BYTE* CPacketArray::Shorten(DWORD n)
{
    const PLACE place = PlaceOf(n);
    BYTE* record = m_Block + place.Offset;
    const DWORD form = ShortFormOf(record, place.Length, n);
    if (form == 0)
        return record + PACKET_RECORD_HEADER_SIZE;
    PACKET_RECORD header;
    std::memcpy(&header, record, sizeof(header));
    const DWORD frameBytes = place.Length - PACKET_RECORD_OVERHEAD;
    const DWORD headerBytes = ShortHeaderBytes(form);
    // The frame moves down over the header's unused bytes; the short header goes in front of it.
    std::memmove(record + headerBytes, record + PACKET_RECORD_HEADER_SIZE, frameBytes);
    WriteShortHeader(record, header, form);
    m_Descriptors[n] = ARRAY_ELEMENT_DESCRIPTOR::Growing(m_Descriptors[n].OffsetInGroup(), form);
    m_WriteOffset = place.Offset + headerBytes + frameBytes;
    return record + headerBytes;
}

DWORD CPacketArray::CopyOut(DWORD n, const PLACE& place, BYTE* buffer, DWORD size) const
{
    const BYTE* stored = m_Block + place.Offset;
    const DWORD form = place.Form;
    if (form == 0) {
        const DWORD copied = std::min(place.Length, size);
        std::memcpy(buffer, stored, copied);
        return copied;
    }
    const DWORD headerBytes = ShortHeaderBytes(form);
    const DWORD frameBytes = place.Length - headerBytes;
    const DWORD whole = frameBytes + PACKET_RECORD_OVERHEAD;
    const DWORD copied = std::min(whole, size);
    const PACKET_RECORD header = ReadShortHeader(stored, form, n, frameBytes);
    std::memcpy(buffer, &header, std::min<DWORD>(copied, PACKET_RECORD_HEADER_SIZE));
    if (copied > PACKET_RECORD_HEADER_SIZE)
        std::memcpy(buffer + PACKET_RECORD_HEADER_SIZE, stored + headerBytes,
                    std::min(copied - PACKET_RECORD_HEADER_SIZE, frameBytes));
    if (copied == whole)
        buffer[whole - 1] = 0;
    return copied;
}

BYTE* CPacketArray::ReserveAppend(DWORD room)
{
    CSingleLock guard(m_Lock);
    if (m_Block == nullptr || m_Circular.load(std::memory_order_relaxed) || m_WriteOffset + room > m_BlockSize)
        return nullptr;
    return m_Block + m_WriteOffset;
}

LONG CPacketArray::CommitAppend(DWORD length, const BYTE** frame)
{
    CSingleLock guard(m_Lock);
    if (m_Block == nullptr || m_Circular.load(std::memory_order_relaxed))
        return 0;
    const DWORD n = m_Held.load(std::memory_order_relaxed);
    BYTE* stored = AppendGrowing(m_Block + m_WriteOffset, length);
    if (stored == nullptr)
        return 0;
    const BYTE* frameBytes = m_ShortRecords ? Shorten(n) : stored + PACKET_RECORD_HEADER_SIZE;
    if (frame != nullptr)
        *frame = frameBytes;
    return static_cast<LONG>(length);
}

BOOL CPacketArray::ReserveRecords(DWORD records)
{
    CSingleLock guard(m_Lock);
    if (m_Block == nullptr || m_Circular.load(std::memory_order_relaxed))
        return FALSE;
    if (records <= m_DescriptorCapacity)
        return TRUE;
    // Exactly the records asked for, not whole huge pages: a load's memory is measured to the page.
    if (!GrowGroupStarts(records))
        return FALSE;
    void* grown = m_Heap.GrowIntoMapping(m_Descriptors, static_cast<size_t>(records) * sizeof(ARRAY_ELEMENT_DESCRIPTOR));
    if (grown == nullptr)
        return FALSE;
    m_Descriptors = static_cast<ARRAY_ELEMENT_DESCRIPTOR*>(grown);
    m_DescriptorCapacity = records;
    return TRUE;
}

bool CPacketArray::NumberOf(LONG index, DWORD* n) const
{
    const DWORD held = m_Held.load(std::memory_order_relaxed);
    if (index < 0 || static_cast<DWORD>(index) >= held || m_Descriptors == nullptr)
        return false;
    *n = static_cast<DWORD>(index);
    if (m_Circular.load(std::memory_order_relaxed)) {
        *n += m_Head;
        if (*n >= held)
            *n -= held;
    }
    return true;
}

LONG CPacketArray::Get(LONG index, void* buffer, DWORD bufferSize)
{
    CSingleLock guard(m_Lock);
    if (index == PACKET_STORE_HEADER) {
        if (m_HeaderLength == 0 || bufferSize < m_HeaderLength)
            return -1;
        std::memcpy(buffer, m_Block, m_HeaderLength);
        return static_cast<LONG>(m_HeaderLength);
    }
    DWORD n = 0;
    if (!NumberOf(index, &n))
        return -1;
    return static_cast<LONG>(CopyOut(n, PlaceOf(n), static_cast<BYTE*>(buffer), bufferSize));
}

LONG CPacketArray::GetLength(LONG index)
{
    CSingleLock guard(m_Lock);
    if (index == PACKET_STORE_HEADER)
        return m_HeaderLength != 0 ? static_cast<LONG>(m_HeaderLength) : -1;
    DWORD n = 0;
    return NumberOf(index, &n) ? static_cast<LONG>(WholeLength(PlaceOf(n))) : -1;
}

LONG CPacketArray::Replace(LONG index, const void* data, DWORD length)
{
    CSingleLock guard(m_Lock);
    if (index == PACKET_STORE_HEADER) {
        if (m_HeaderLength == 0 || length > PACKET_STORE_HEADER_AREA)
            return -1;
        std::memcpy(m_Block, data, length);
        return static_cast<LONG>(length);
    }
    DWORD n = 0;
    if (!NumberOf(index, &n))
        return -1;
    const PLACE place = PlaceOf(n);
    if (place.Form != 0) {
        // Bytes of the same short form take the record's place; others would not fit in it.
        const auto* bytes = static_cast<const BYTE*>(data);
        if (length != WholeLength(place) || ShortFormOf(bytes, length, n) != place.Form)
            return -1;
        PACKET_RECORD header;
        std::memcpy(&header, bytes, sizeof(header));
        BYTE* record = m_Block + place.Offset;
        const DWORD headerBytes = ShortHeaderBytes(place.Form);
        WriteShortHeader(record, header, place.Form);
        std::memcpy(record + headerBytes, bytes + PACKET_RECORD_HEADER_SIZE, length - PACKET_RECORD_OVERHEAD);
        return static_cast<LONG>(length);
    }
    const bool circular = m_Circular.load(std::memory_order_relaxed);
    if (circular ? length > place.Length : length != place.Length)
        return -1;
    BYTE* record = m_Block + place.Offset;
    CFrameCopyRef oldCopy = CFrameCopyRef::Adopt(FrameCopyOfRecord(record, place.Length));
    std::memcpy(record, data, length);
    if (circular)
        std::memset(record + length, 0, m_SlotSize - length);
    // The store now holds the reference of whatever copy the new bytes name; the old one's is given
    // back unless the new bytes name the same copy.
    if (oldCopy.Handle() == FrameCopyOfRecord(record, place.Length))
        oldCopy.Detach();
    return static_cast<LONG>(length);
}

ULONGLONG CPacketArray::GetCount()
{
    CSingleLock guard(m_Lock);
    return m_Circular.load(std::memory_order_relaxed) ? m_Added : m_Held.load(std::memory_order_relaxed);
}

LONG CPacketArray::GetInfo(DWORD* records)
{
    CSingleLock guard(m_Lock);
    *records = m_Held.load(std::memory_order_relaxed);
    return 0;
}

DWORD CPacketArray::GetCapacity() const
{
    return m_Circular.load(std::memory_order_relaxed) ? m_SlotCount : m_Held.load(std::memory_order_relaxed);
}
