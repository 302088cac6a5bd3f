#pragma once
// The packet store of one capture: one block on a private heap whose first 4096 bytes hold the
// capture's header record and whose rest holds packet records, each found through a descriptor.
//
// Two modes:
//  - circular: the record area is cut into fixed slots; once every slot is used, each new record
//    overwrites the oldest one (OnRemove sees it first);
//  - growing: records of any length are packed one after another until the block is full; a loaded
//    file's store holds most of them in a short form (SetShortRecords) that readers never see.
// Logical index 0 is the oldest record held; -1 names the header record.
//
// Long-frame copies. The records are PACKET_RECORDs; a record whose FrameCopy is not 0 names an
// out-of-line copy in CFrameCopyTable, and the store owns one reference to it:
//  - a successful Add takes over the reference the record carries (an Add that stores nothing leaves
//    it with the caller);
//  - the store releases the reference when it overwrites the record (circular wrap), when Replace
//    writes a record naming another copy (or none), on Reset, Create, Recreate and destruction;
//  - a record copied out with Get carries the handle but no reference: whoever keeps the copy beyond
//    the store's lock (a queue, a writer thread) takes its own with CFrameCopyRef::ShareOf first.
// Callers never release a stored record's copy themselves.
//
// Sizes and offsets are 64-bit, so a store of more than 4 GB addresses every byte of its block.
#include <atomic>
#include <cstddef>
#include <vector>

#include "CriticalSection.h"
#include "PrivateHeap.h"
#include "WinTypes.h"

// Where a record lies in the block, in four bytes: a loaded file holds one for each of its frames.
// Only the store reads it, and what it holds is only what the store cannot tell otherwise:
//  - circular: the record's length; its slot is its place (the header area, then a slot per
//    descriptor in order);
//  - growing: the form the record is held in (two bits; 0 for the whole record, see
//    CPacketArray::SetShortRecords) and its offset from the first record of its group of
//    PACKET_STORE_GROUP_RECORDS, whose 64-bit offset the store keeps once per group. Records lie one
//    after another, so a record's length is where the next one starts (or the end of those held).
struct ARRAY_ELEMENT_DESCRIPTOR {
    static ARRAY_ELEMENT_DESCRIPTOR Growing(DWORD offsetInGroup, DWORD form) { return {offsetInGroup << 2 | form}; }
    static ARRAY_ELEMENT_DESCRIPTOR Circular(DWORD length) { return {length}; }
    DWORD OffsetInGroup() const { return Bits >> 2; }
    DWORD Form() const { return Bits & 3; }
    DWORD Length() const { return Bits; }  // of a circular store's record
    DWORD Bits = 0;
};
static_assert(sizeof(ARRAY_ELEMENT_DESCRIPTOR) == 4);
// The longest record a store holds (and the largest slot of a circular one).
constexpr DWORD PACKET_STORE_MAX_RECORD = (1u << 24) - 1;
// The records of a growing store whose offsets are kept from one 64-bit start: the last of a group
// lies at most 63 of the longest records after it, which 30 bits hold.
constexpr DWORD PACKET_STORE_GROUP_RECORDS = 64;
static_assert(static_cast<ULONGLONG>(PACKET_STORE_GROUP_RECORDS - 1) * PACKET_STORE_MAX_RECORD < (1ULL << 30));

constexpr DWORD PACKET_STORE_HEADER_AREA = 4096;
// The descriptors a growing store starts with, and the fewest a growth adds.
constexpr DWORD PACKET_STORE_DESCRIPTOR_STEP = 4096;
// Where value of Add: the header record, or an appended packet record.
constexpr LONG PACKET_STORE_HEADER = -1;
constexpr LONG PACKET_STORE_APPEND = 0;

class CPacketArray {
public:
    // Creates the store with Create; a failed Create leaves an empty store that refuses every record.
    CPacketArray(DWORD sizeKB, BOOL circular, DWORD slotSize);
    virtual ~CPacketArray();
    CPacketArray(const CPacketArray&) = delete;
    CPacketArray& operator=(const CPacketArray&) = delete;

    // A block of (sizeKB AND 0xFFFFFF) KB + 4096 bytes. Circular only when both circular and slotSize
    // are nonzero. FALSE when the block cannot be allocated or a circular store has no whole slot.
    // Called while no other thread uses the store.
    BOOL Create(DWORD sizeKB, BOOL circular, DWORD slotSize);
    BOOL Recreate(DWORD sizeKB, BOOL circular, DWORD slotSize);
    void Reset();

    // where PACKET_STORE_HEADER: the header record (at most 4096 bytes), length or -1.
    // where PACKET_STORE_APPEND: a packet record, length or 0 when it does not fit.
    LONG Add(const void* data, DWORD length, LONG where);
    // Add(data, length, PACKET_STORE_APPEND) for a writer that holds Lock() across many records,
    // after which a circular store asks for the cache lines that a next record of nextLength bytes
    // will be written to: a writer that knows its next record has them arrive while it works on the
    // frame in between, instead of waiting for each line as the copy reaches it. Returns where the
    // record now lies, or nullptr when the store did not take it (Add's 0). The record stays as it
    // is there while the writer holds the lock, unless the writer itself changes it (Replace) or
    // appends as many records as a circular store has slots after it.
    const BYTE* LockedAppendAhead(const void* data, DWORD length, DWORD nextLength);
    // Writing a packet record in place, for a reader that would otherwise build it in a buffer of its
    // own only to have Add copy it: the room for a record of up to `room` bytes at the end of a
    // growing store, or nullptr (a circular store, or fewer bytes left; Add may still take a shorter
    // record then). The room is the store's until CommitAppend stores the record written there, as
    // Add(place, length, PACKET_STORE_APPEND) would store it; what Add or Reset does first drops it.
    // With short records on, a committed packet record whose header holds nothing but its sequence
    // number, time stamp and lengths is kept in the short form; *frame (when asked) is where the
    // record's frame bytes lie once stored, behind whichever header it kept.
    BYTE* ReserveAppend(DWORD room);
    LONG CommitAppend(DWORD length, const BYTE** frame = nullptr);
    // Short records, for a growing store of a loaded file, whose million small frames would otherwise
    // carry 57 bytes of record each: a record committed in place (CommitAppend) whose reserved bytes,
    // long-frame handle and trailing byte are 0 and whose frame is held whole is kept as its time
    // stamp, wire length and (unless it is its index + 1) sequence number, then its frame bytes: 12
    // or 20 bytes of header instead of 57. Every reader still sees the whole PACKET_RECORD: Get and
    // GetLength expand the short form, Replace takes whole records. Records stored by Add or
    // LockedAppendAhead (a live capture hands out the place of a stored record) are always whole.
    // Off again after Create and Recreate.
    void SetShortRecords(BOOL on);
    // Bytes of the block in use: the header area and the records held (of a growing store).
    size_t GetUsedBytes() const { return m_WriteOffset; }
    // The bytes of the block `frames` records of `frameBytes` in all take in the short form of a
    // loaded file's records (sequence numbers from 1), the header area included.
    static ULONGLONG ShortRecordBytes(double frames, double frameBytes);
    // Descriptors for exactly `records` records at once: a growing store whose record count is known
    // ahead (a loaded file's) grows them once instead of doubling them as it fills. As every growth
    // of the descriptors does, they move to a mapping of their own with huge pages and are not
    // cleared ahead (a descriptor is written before it is read), so a million records' 4 MB, filled
    // front to back, take a few faults instead of one per 4 KB page. FALSE when memory runs out.
    BOOL ReserveRecords(DWORD records);
    // Bytes copied (min(bufferSize, record length)), or -1 for an index that is not a record held
    // (the header record is copied only whole). A record held in the short form is copied as the
    // whole record it stands for.
    LONG Get(LONG index, void* buffer, DWORD bufferSize);
    LONG GetLength(LONG index);
    // Writes over a record in place; the stored length never changes. Length or -1. A record held in
    // the short form takes only bytes that have the same short form (-1 otherwise, nothing changed).
    LONG Replace(LONG index, const void* data, DWORD length);
    // Circular: records added since the last reset (more than the slot count once wrapped).
    // Growing: records held.
    ULONGLONG GetCount();
    // Stores the number of records held; returns 0.
    LONG GetInfo(DWORD* records);
    DWORD GetCapacity() const;
    BOOL IsFixedSize() const { return m_Circular.load(std::memory_order_relaxed); }
    BOOL IsWrapped() const { return m_Wrapped.load(std::memory_order_relaxed); }

    // Keeps the store unchanged across several calls; re-entrant.
    BOOL Lock()
    {
        m_Lock.Lock();
        return TRUE;
    }
    void Unlock() { m_Lock.Unlock(); }
    // Lock without waiting: FALSE when another thread holds the store.
    BOOL TryLock() { return m_Lock.TryLock() ? TRUE : FALSE; }

    size_t GetBlockSize() const { return m_BlockSize; }
    // The block itself, for a loader that has its pages made resident ahead of its writes: a growing
    // store never moves it between Create and Release.
    BYTE* GetBlock() const { return m_Block; }
    // The block a store of sizeKB has: (sizeKB AND 0xFFFFFF) KB + 4096 bytes, computed in 64 bits.
    static size_t BlockBytes(DWORD sizeKB)
    {
        return static_cast<size_t>(sizeKB & 0xFFFFFF) * 1024 + PACKET_STORE_HEADER_AREA;
    }
    DWORD GetSlotSize() const { return m_SlotSize; }
    // The records' descriptors, one per record in the order added, for the same loader: they move
    // only when a record beyond the capacity reserved (ReserveRecords) is added.
    BYTE* GetDescriptorBlock() const { return reinterpret_cast<BYTE*>(m_Descriptors); }
    DWORD GetDescriptorCapacity() const { return m_DescriptorCapacity; }

protected:
    // Sees the oldest record just before a wrapped circular store overwrites it; called under the lock.
    // The store itself releases the record's long-frame copy afterwards.
    virtual void OnRemove(const void* /*data*/, DWORD /*length*/) {}

private:
    // Where record n (its descriptor's number) lies: its offset in the block, the bytes held there,
    // and the form they are held in.
    struct PLACE {
        size_t Offset;
        DWORD Length;
        DWORD Form;
    };
    PLACE PlaceOf(DWORD n) const;
    size_t GrowingOffsetOf(DWORD n) const
    {
        return m_GroupStarts[n / PACKET_STORE_GROUP_RECORDS] + m_Descriptors[n].OffsetInGroup();
    }
    void Release();
    void ReleaseFrameCopies();
    void ReleaseFrameCopy(const PLACE& place);
    // The record `n` of a growing store (the last one appended) put in the short form where it can be.
    // Where its frame bytes lie now.
    const BYTE* Shorten(DWORD n);
    // Record n as the whole record, up to size bytes; the bytes copied.
    DWORD CopyOut(DWORD n, const PLACE& place, BYTE* buffer, DWORD size) const;
    // The length of the whole record a place holds.
    static DWORD WholeLength(const PLACE& place);
    // The descriptor number of logical index n; false when n names no record held.
    bool NumberOf(LONG index, DWORD* n) const;
    // Room for the group starts of `capacity` descriptors; false when memory runs out.
    bool GrowGroupStarts(size_t capacity);
    // The record's place in the block, or nullptr when it is refused.
    BYTE* AppendCircular(const BYTE* data, DWORD length);
    // Asks for the cache lines the next circular append reads and writes first.
    void PrefetchNextSlot() const;
    BYTE* AppendGrowing(const BYTE* data, DWORD length);
    bool GrowDescriptors(size_t capacity);
    // The capacity an append that finds every descriptor used grows them to.
    size_t NextDescriptorCapacity() const;

    CPrivateHeap m_Heap;
    CCriticalSection m_Lock;
    BYTE* m_Block = nullptr;
    DWORD m_HeaderLength = 0;
    ARRAY_ELEMENT_DESCRIPTOR* m_Descriptors = nullptr;
    // A growing store's: the offset of the first record of each group of descriptors.
    std::vector<ULONGLONG> m_GroupStarts;
    DWORD m_DescriptorCapacity = 0;
    std::atomic<DWORD> m_Held{0};
    ULONGLONG m_Added = 0;
    DWORD m_Head = 0;
    size_t m_BlockSize = 0;
    size_t m_WriteOffset = PACKET_STORE_HEADER_AREA;
    DWORD m_SlotSize = 0;
    DWORD m_SlotCount = 0;
    std::atomic<BOOL> m_Circular{FALSE};
    std::atomic<BOOL> m_Wrapped{FALSE};
    bool m_ShortRecords = false;
};
