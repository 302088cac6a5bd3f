#pragma once
// Two thread-safe containers, each with a private heap and a re-entrant lock of its own:
//  - CQueue: a first-in, first-out ring of length-prefixed packet records carrying frames between
//    threads, each record taking its own length; a full queue drops (and counts as lost) its
//    oldest record, one that its consumer has not claimed (Claim), or else the new one;
//  - CQueueArray: a table of fixed-size records addressed by logical index (0 = oldest), either a
//    fixed ring that overwrites its oldest record or a growable array; it hides, sorts and purges
//    records and tells readers how many were ever added.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CriticalSection.h"
#include "PrivateHeap.h"
#include "WinTypes.h"

// The frame queue. Its entries are PACKET_RECORDs, and a record's long-frame copy (FrameCopy, see
// CFrameCopyTable) travels with it: Put takes over the reference the record carries, Get hands it to
// the caller, and an entry the queue drops (full queue, record too long) or still holds when it is
// destroyed has its reference released. A producer that puts a copy of a record it keeps (the packet
// store's record) takes a reference for the queue first (CFrameCopyRef::ShareOf, detached into the
// queued record); a consumer adopts the reference of a record it got (CFrameCopyRef::Adopt).
class CQueue {
public:
    CQueue() = default;
    virtual ~CQueue();
    CQueue(const CQueue&) = delete;
    CQueue& operator=(const CQueue&) = delete;

    // entries slots, holding at most entries - 1 records. Every entry holds at least
    // MAX_PACKET_RECORD_SIZE bytes, so that any packet record fits whatever payload size the owner
    // names. Called once, before the queue is shared. FALSE when the heap cannot supply the buffer.
    BOOL Allocate(LONG entries, LONG maxPayload);
    // A queue measured in bytes: records take their own length (and 8 bytes of length and padding),
    // so a queue of a kernel ring's size holds about as many frames as that ring, short frames and
    // long ones alike. Every record up to MAX_PACKET_RECORD_SIZE fits. FALSE when the bytes do not
    // hold two longest records or cannot be had.
    BOOL AllocateBytes(ULONGLONG bytes);
    // Appends a record, dropping the oldest when the queue is full. FALSE (and the record counted as
    // lost) only when it is longer than GetMaxPayload(), the queue was never allocated, or the
    // records claimed leave no room for it (Claim).
    BOOL Put(DWORD length, const void* data);
    // Put for several records with one locking of the queue, the waiting consumer woken once.
    void PutBatch(const void* const* records, const UINT* lengths, int count);

    // Building records where they will lie, instead of building them elsewhere and copying them in
    // (the one producer of the queue only; no Put or PutBatch while a reservation is held):
    // Reserve gives room for at most `records` records of `bytes` bytes of entries in all
    // (ReservedEntryBytes each) right at the write offset, where the records would go one after the
    // other. It drops nothing: nullptr when the queue has no such room without dropping records,
    // or a reservation is held; the producer then puts its records as usual, and the queue behaves
    // exactly as it would have. The records are built at ReservedRecordAt, in order, without the
    // lock; PutReserved then puts those of them that are kept (the others are left out and the
    // rest moved up), as PutBatch would have put them, and ends the reservation. The consumer
    // goes on taking records meanwhile.
    BYTE* Reserve(size_t bytes, DWORD records);
    // The entry room a record of `length` bytes takes in a reservation.
    static constexpr size_t ReservedEntryBytes(DWORD length) { return EntryBytes(length); }
    // Where the next record of `length` bytes of a reservation is built: *used bytes of the room
    // are taken by the records before it, and then the record's too.
    static BYTE* ReservedRecordAt(BYTE* room, size_t* used, DWORD length)
    {
        BYTE* record = room + *used + kRecordOffset;
        *used += EntryBytes(length);
        return record;
    }
    BOOL IsReserving() const { return m_Reserved != kNoRoom; }
    // Puts records[i] (lengths[i] bytes), records built in the reservation, given in the order they
    // were built, and ends it. Each one's long-frame reference passes to the queue as with Put.
    void PutReserved(const void* const* records, const UINT* lengths, int count);
    // Ends a reservation without putting any of its records.
    void CancelReservation() { PutReserved(nullptr, nullptr, 0); }
    // FALSE when empty, leaving length and buffer untouched. The buffer holds GetMaxPayload() bytes.
    BOOL Get(DWORD* length, void* buffer);
    // Takes up to maxRecords of the oldest records at once, as many as fit the buffer, with one
    // locking of the queue: a consumer that keeps up with a busy producer takes the lock once per
    // batch instead of once per record. Each record is copied behind a DWORD of its length, starting
    // 8-aligned; walk them with NextBatchRecord. The number of records taken (0 when empty).
    DWORD GetBatch(void* buffer, DWORD bufferBytes, DWORD maxRecords);
    // The record at *offset of a GetBatch buffer and its length; moves the offset to the next one.
    static BYTE* NextBatchRecord(void* buffer, DWORD* offset, DWORD* length);
    // Taking records without copying them: claims up to maxRecords of the oldest records where they
    // lie in the queue, as many as begin within maxBytes of the first one (at least one). records[i] points at the i-th record (8-aligned), lengths[i] is its length;
    // the number claimed (0 when empty or when a claim is still held). The records stay the
    // caller's, untouched, until ReleaseClaim; they no longer count as held (IsEmpty, GetCount), and
    // each one's long-frame reference passes to the caller as with Get. A put that finds the queue
    // full meanwhile drops the oldest unclaimed records, or the new one when every record held is
    // claimed; each record dropped is counted lost once. One claim at a time.
    DWORD Claim(BYTE** records, DWORD* lengths, DWORD maxRecords, size_t maxBytes = SIZE_MAX);
    // Gives the claimed records' room back to the queue.
    void ReleaseClaim();
    // Bytes a GetBatch buffer needs for one record of the longest kind.
    DWORD GetBatchEntryBytes() const { return EntryBytes(GetMaxPayload()); }

    // Waiting for records without polling. A consumer reads the wake count, checks its own reasons
    // to stop, then waits: Wake, called after the stop is asked for, then never goes unnoticed.
    BOOL IsEmpty() const { return m_Count.load() == 0; }
    DWORD GetCount() const { return m_Count.load(std::memory_order_relaxed); }
    DWORD GetWakeCount() const { return m_WakeCount.load(); }
    // Returns when the queue holds a record, Wake was called since wakeCount was read, or the time
    // is up (never with INFINITE); TRUE when the queue holds a record.
    BOOL WaitForRecords(DWORD milliseconds, DWORD wakeCount);
    // Ends every wait in progress.
    void Wake();
    // PutBatch wakes a waiting consumer only once the queue holds `records` records (1 unless set: at
    // once). A producer that puts many small batches in a burst (the receive thread, within one read)
    // wakes the consumer a few times per burst instead of for every batch, and calls WakeWaiting when
    // the burst ends. Put always wakes. Set before the queue is shared.
    void SetWakeThreshold(DWORD records) { m_WakeThreshold = records > 0 ? records : 1; }
    // Wakes a waiting consumer when the queue holds a record.
    void WakeWaiting();
    // Drops every record held, giving back the long-frame references they carry. Records dropped
    // this way are not counted as lost: the owner threw them away, the queue did not overflow.
    void Clear();

    DWORD GetMaxPayload() const { return m_MaxPayload; }
    // Bytes the records may take, their lengths and padding included.
    ULONGLONG GetCapacityBytes() const { return m_Size; }
    // Records dropped because the queue was full or the record did not fit.
    ULONGLONG GetLostCount() const { return m_Lost.load(std::memory_order_relaxed); }

private:
    // The queue's lock is held only for copying records in or a batch out, so a waiter spins a
    // little before it gives up its time slice; a sleeping lock would put the producer to sleep
    // every time it meets the consumer.
    class CSpinLock {
    public:
        void lock();
        void unlock() { m_Held.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> m_Held{false};
    };

    // A record in the ring and in a GetBatch buffer alike: its length, its link, the record, padding
    // to 8. A length of kSkipToStart marks the unused end of the ring. The link is 0 when the next
    // record lies right behind (or past the unused end); a put that had to go on elsewhere because
    // claimed records stood in its way sets it to the next record's offset / 8 + 1.
    static constexpr DWORD kRecordOffset = 8;
    static constexpr DWORD kSkipToStart = 0xFFFFFFFFu;
    static constexpr size_t kNoRoom = SIZE_MAX;
    // How far ahead of the record it reads a claim asks for the ring's lines.
    static constexpr size_t kClaimReadAhead = 2048;
    // The largest ring a link addresses.
    static constexpr size_t kMaxRingBytes = (static_cast<size_t>(UINT32_MAX) - 1) * 8;
    static constexpr DWORD EntryBytes(DWORD length) { return (kRecordOffset + length + 7) & ~7u; }
    BOOL AllocateRing(size_t bytes, DWORD maxRecords);
    // Where the record of `need` bytes goes, the oldest unclaimed records dropped to make room;
    // kNoRoom when the claimed records leave none. Lock held.
    size_t MakeRoom(DWORD need);
    // MakeRoom once only claimed records are held: room before or behind them, or kNoRoom.
    size_t RoomBesideClaim(DWORD need);
    // Bytes from the write offset to `offset`, going on round the ring.
    size_t DistanceAhead(size_t offset) const { return offset >= m_Write ? offset - m_Write : offset + m_Size - m_Write; }
    // The offset of the entry that follows the record at `at`, before any unused end is skipped.
    size_t NextOffset(size_t at) const;
    // Copies one record in; lock held, length checked. FALSE when there is no room for it (nothing
    // changed then but the records dropped). The count readers see is published once the whole put
    // is in (Publish).
    bool Append(DWORD length, const void* data);
    // Makes the records held visible to IsEmpty and GetCount; lock held, at the end of every change.
    void Publish() { m_Count.store(m_Held); }
    // The offset of the oldest record, past the ring's unused end. Lock held, queue not empty.
    size_t OldestOffset();
    // Takes the oldest record off; lock held, queue not empty. Its length.
    DWORD Advance();
    void DropOldest();
    void DropAll();
    void WakeWaiter();

    CSpinLock m_Lock;
    CPrivateHeap m_Heap;
    BYTE* m_Ring = nullptr;
    size_t m_Size = 0;
    size_t m_Read = 0;
    size_t m_Write = 0;
    DWORD m_MaxRecords = 0;
    DWORD m_MaxPayload = 0;
    // The newest record, whose link a put sets when it goes on elsewhere. Valid while m_Held != 0.
    size_t m_Newest = 0;
    // The write offset a reservation begins at; kNoRoom when none is held. The producer's alone.
    size_t m_Reserved = kNoRoom;
    // The claimed records: m_Claimed of them, lying in [m_ClaimStart, m_ClaimEnd) without a gap.
    size_t m_ClaimStart = 0;
    size_t m_ClaimEnd = 0;
    DWORD m_Claimed = 0;
    // The records held, under the lock; m_Count is its copy for readers without the lock, written once
    // per put or get rather than once per record: a locked add per record on a line the other thread
    // reads cost more than the record's copy. On a line of its own for the same reason.
    DWORD m_Held = 0;
    alignas(64) std::atomic<DWORD> m_Count{0};
    std::atomic<ULONGLONG> m_Lost{0};

    // A waiting consumer announces itself, so that a producer signals only when someone waits.
    std::atomic<DWORD> m_Waiters{0};
    std::atomic<DWORD> m_WakeCount{0};
    DWORD m_WakeThreshold = 1;
    std::mutex m_WaitMutex;
    std::condition_variable m_RecordsArrived;
};

// The header in front of every record of a CQueueArray. Eight bytes, so that the payload behind it
// stays 8-aligned: a loaded file's packet index holds one for each of its frames.
struct QUEUE_RECORD_HEADER {
    DWORD Length;  // payload length of the record
    BYTE Hidden;   // 1 hidden, 0 visible
    BYTE Reserved[3];
};
static_assert(sizeof(QUEUE_RECORD_HEADER) == 8);

class CQueueArray;

// A writer that keeps what frames change apart from a table's records (compact entries the counting
// threads write, a cache line each) and writes it into the records when somebody else reads them.
class IQueueArrayFiller {
public:
    // Writes every change held apart into the table's records and forgets it; the table's lock is
    // held, and its writer is not in the middle of an update.
    virtual void FillRecords(CQueueArray& table) = 0;
    // The table is going away with the filler still set: the filler forgets it, so that neither
    // outlives the other with a pointer to it.
    virtual void ForgetTable(CQueueArray& table) { (void)table; }

protected:
    ~IQueueArrayFiller() = default;
};

// A sort comparison: greater than 0 when record a sorts after record b. Records are the payloads,
// 8-byte aligned, so a callback may read them through the record's own type.
using QUEUE_COMPARE_FUNCTION = int (*)(void* context, const void* a, const void* b);
// A purge test: nonzero keeps the record.
using QUEUE_KEEP_FUNCTION = int (*)(void* context, const void* record);

constexpr LONG QUEUE_ARRAY_GROWABLE = -1;

class CQueueArray {
public:
    CQueueArray() = default;
    virtual ~CQueueArray();
    CQueueArray(const CQueueArray&) = delete;
    CQueueArray& operator=(const CQueueArray&) = delete;

    // slots QUEUE_ARRAY_GROWABLE (-1): a growable array whose first allocation is growStep slots,
    // growing by the step or by half its slots, whichever is more;
    // otherwise a fixed ring of that many slots. Releases any table held. FALSE when the buffer
    // cannot be obtained or the sizes make no table.
    BOOL Allocate(LONG slots, LONG payloadSize, LONG growStep);
    // Allocate for a table whose records all have the payload size (a shorter record added is padded
    // with zeros and read back whole): its slots carry no header, and the hidden flags lie in an array
    // of one byte per slot beside them, made by the first hide edit. A loaded file's packet index
    // saves the header's eight bytes on each of its frames.
    BOOL AllocateFixedLength(LONG slots, LONG payloadSize, LONG growStep);
    void Reset();
    // Room for `slots` records at once in a growable array whose record count is known ahead (a
    // loaded file's index): it then never moves while they are added. Reset still goes back to the
    // first allocation. FALSE when memory runs out (the array grows step by step then) or the table
    // is a fixed ring.
    BOOL ReserveSlots(DWORD slots);
    // Where the slots lie, for a writer that has their pages made resident ahead of its adds: slot n
    // starts n * GetSlotBytes() bytes into the block. The block moves when a growable array grows.
    BYTE* GetSlotBlock() const { return m_Records; }
    size_t GetSlotBlockBytes() const
    {
        return static_cast<size_t>(m_Allocated.load(std::memory_order_relaxed)) * m_Stride;
    }
    DWORD GetSlotBytes() const { return m_Stride; }

    // Logical index of the new record; -1 when the record is longer than the payload size or a
    // growable array cannot grow (nothing is stored).
    LONG Add(DWORD length, const void* data);
    // Add for fixed rings; a growable array stores nothing and answers 0.
    LONG AddToRing(DWORD length, const void* data);
    BOOL SetAt(LONG index, DWORD length, const void* data);
    BOOL GetAt(LONG index, DWORD* length, void* buffer);
    // The payload of a logical index, to update a record in place instead of copying it out and
    // back: the caller holds Lock() for as long as it uses the pointer. nullptr for a bad index.
    // Counting frames asks for several records per frame: a table without hidden records is
    // answered here, without a call (the compiler kept a call of its own for it, one in every
    // frame's few hundred instructions).
    [[gnu::always_inline]] void* LockedRecordAt(LONG index)
    {
        if (m_HiddenCount.load(std::memory_order_relaxed) == 0)
            return LockedView().At(index);
        return LockedHiddenRecordAt(index);
    }

    // The records by logical index as they stand, for a caller that holds Lock() and reads many of
    // them while nothing changes the table (no add, sort, purge, hide or reset): At(index) answers
    // what LockedRecordAt(index) would. A table with hidden records gives a view that holds nothing
    // (At answers nullptr), so such a caller takes LockedRecordAt for them.
    class CLockedView {
    public:
        void* At(LONG index) const
        {
            // The records lie in two runs of slots, from the head to the end and then from slot 0
            // on; the first run holds all of them until a ring wraps, so it is asked first.
            const auto n = static_cast<DWORD>(index);  // a negative index is never below the count
            if (n < m_FirstRun)
                return m_First + static_cast<size_t>(n) * m_Stride;
            if (n >= m_Count)
                return nullptr;
            return m_Payloads + static_cast<size_t>(n - m_FirstRun) * m_Stride;
        }

    private:
        friend class CQueueArray;
        BYTE* m_Payloads = nullptr;  // the first slot's record
        BYTE* m_First = nullptr;     // the head slot's record
        size_t m_Stride = 0;
        DWORD m_FirstRun = 0;        // the records from the head slot to the last slot
        DWORD m_Count = 0;
    };
    [[gnu::always_inline]] CLockedView LockedView() const
    {
        CLockedView view;
        if (m_Records == nullptr || m_HiddenCount.load(std::memory_order_relaxed) != 0)
            return view;
        const DWORD slots = m_SlotCount.load(std::memory_order_relaxed);
        view.m_Payloads = m_Records + m_HeaderBytes;
        view.m_First = view.m_Payloads + static_cast<size_t>(m_Head) * m_Stride;
        view.m_Stride = m_Stride;
        view.m_Count = Held();
        view.m_FirstRun = std::min(view.m_Count, slots - m_Head);
        return view;
    }
    // The next record since the last GetNext, in the order added; FALSE when there is nothing new.
    BOOL GetNext(DWORD* length, void* buffer);

    // Counters read without the lock; hold Lock for a count consistent with the records.
    // Counting frames asks for the count of a full table on every frame: no call.
    [[gnu::always_inline]] DWORD GetCount() const
    {
        const DWORD held = Held();
        const DWORD hidden = m_HiddenCount.load(std::memory_order_relaxed);
        return held > hidden ? held - hidden : 0;
    }
    DWORD GetAddedCount() const { return m_Added.load(std::memory_order_relaxed); }
    DWORD GetAllocatedSlots() const { return m_Allocated.load(std::memory_order_relaxed); }
    DWORD GetHiddenCount() const { return m_HiddenCount.load(std::memory_order_relaxed); }
    BOOL WasPurged() const { return m_Purged.load(std::memory_order_relaxed); }
    void ClearPurged() { m_Purged.store(FALSE, std::memory_order_relaxed); }

    // Every lock but the filler's writer's first has the records filled (SetFiller), so whatever is
    // read under it (a record in place, a copy, a sort, a purge) holds every change made so far.
    void Lock()
    {
        m_Lock.Lock();
        FillIfDue();
    }
    void Unlock() { m_Lock.Unlock(); }
    // Lock without waiting: false when another thread holds the table.
    bool TryLock()
    {
        if (!m_Lock.TryLock())
            return false;
        FillIfDue();
        return true;
    }

    // The table's writer may keep what it changes apart from the records (IQueueArrayFiller). It
    // locks with LockForWriter, which fills nothing, also when it adds records meanwhile; it calls
    // MarkUnfilled while it holds the lock when its entries hold changes the records lack, and the
    // next lock of anybody else has the filler write them in first. The filler is set, and cleared
    // before it goes away, by the writer's owner while nobody else uses the table.
    void SetFiller(IQueueArrayFiller* filler)
    {
        CSingleLock<CCriticalSection> guard(m_Lock);
        m_Filler = filler;
        m_Unfilled = false;
    }
    void LockForWriter()
    {
        m_Lock.Lock();
        ++m_WriterDepth;
    }
    void UnlockForWriter()
    {
        --m_WriterDepth;
        m_Lock.Unlock();
    }
    void MarkUnfilled() { m_Unfilled = true; }

    // The slot of a logical index (raw: counting hidden records too), or -1. Callers hold the lock.
    LONG IndexToSlot(LONG index, BOOL raw) const;
    // The payload of a slot IndexToSlot gave, hidden or not, for a caller that holds Lock() and
    // rewrites records in place; nullptr for a slot beyond the table.
    void* LockedSlotRecord(LONG slot)
    {
        if (slot < 0 || m_Records == nullptr || static_cast<DWORD>(slot) >= m_SlotCount.load(std::memory_order_relaxed))
            return nullptr;
        return PayloadOf(Slot(static_cast<DWORD>(slot)));
    }

    // The hide edit: BeginHide takes the lock and keeps it until EndHide, on the same thread.
    void BeginHide();
    LONG MarkHidden(LONG visibleIndex);
    void EndHide();
    void UnhideAll();

    // Sorts the held records and makes the first in sort order logical index 0.
    void Sort(QUEUE_COMPARE_FUNCTION compare, void* context);
    // Keeps the records the test keeps, in slot order; TRUE when records were removed.
    BOOL Purge(QUEUE_KEEP_FUNCTION keep, void* context);

private:
    void FillIfDue()
    {
        // Only the lock's holder reads or writes these; the fill itself locks again (its reads),
        // which then finds nothing due.
        if (m_Unfilled && m_WriterDepth == 0 && m_Filler != nullptr) {
            m_Unfilled = false;
            m_Filler->FillRecords(*this);
        }
    }
    [[gnu::always_inline]] DWORD Held() const
    {
        const DWORD slots = m_SlotCount.load(std::memory_order_relaxed);
        if (!m_FixedRing.load(std::memory_order_relaxed) || m_Wrapped.load(std::memory_order_relaxed))
            return slots;
        const DWORD added = m_Added.load(std::memory_order_relaxed);
        return added < slots ? added : slots;
    }
    void* LockedHiddenRecordAt(LONG index);
    BYTE* Slot(DWORD slot) const { return m_Records + static_cast<size_t>(slot) * m_Stride; }
    static QUEUE_RECORD_HEADER* HeaderOf(BYTE* slot) { return reinterpret_cast<QUEUE_RECORD_HEADER*>(slot); }
    BYTE* PayloadOf(BYTE* slot) const { return slot + m_HeaderBytes; }
    DWORD StoredLength(BYTE* slot) const { return m_HeaderBytes != 0 ? HeaderOf(slot)->Length : m_PayloadSize; }
    BYTE IsHidden(DWORD slot) const;
    // FALSE when a fixed-length table's hidden flags cannot be had (nothing changed then).
    bool SetHidden(DWORD slot, BYTE hidden);
    // Copies a slot's record and hidden flag over another slot.
    void MoveSlot(DWORD to, DWORD from);
    BOOL AllocateTable(LONG slots, LONG payloadSize, LONG growStep, DWORD headerBytes);
    // A fixed-length table's hidden flags follow its slots when it grows; false when they cannot.
    bool GrowHiddenFlags(DWORD slots);
    void ReleaseTable();
    bool AllocateRecords(DWORD slots);
    bool Grow();
    void SwapSlots(DWORD a, DWORD b, BYTE* temporary);
    void QuickSort(QUEUE_COMPARE_FUNCTION compare, void* context, DWORD lo, DWORD hi, BYTE* pivot,
                   BYTE* temporary);

    // The payload starts 8-aligned right behind the header (none in a fixed-length table), so records
    // can be read in place.
    DWORD m_HeaderBytes = sizeof(QUEUE_RECORD_HEADER);
    // A fixed-length table's hidden flags, one byte per allocated slot; nullptr while none was hidden.
    BYTE* m_HiddenFlags = nullptr;

    // A record's hidden flag while a hide edit runs, with the slot it goes back to.
    struct HIDE_EDIT_ENTRY {
        DWORD Slot;
        BYTE Hidden;
    };
    HIDE_EDIT_ENTRY* m_HideCopy = nullptr;
    DWORD m_HideCopyCount = 0;
    CCriticalSection m_Lock;
    IQueueArrayFiller* m_Filler = nullptr;
    bool m_Unfilled = false;
    int m_WriterDepth = 0;  // the writer's LockForWriter calls held
    CPrivateHeap m_Heap;
    BYTE* m_Records = nullptr;
    DWORD* m_VisibleIndex = nullptr;
    DWORD m_VisibleIndexCount = 0;
    std::atomic<DWORD> m_SlotCount{0};
    DWORD m_Stride = 0;
    DWORD m_PayloadSize = 0;
    DWORD m_Head = 0;
    DWORD m_Tail = 0;
    DWORD m_Cursor = 0;
    DWORD m_GrowStep = 0;
    std::atomic<DWORD> m_Allocated{0};
    std::atomic<DWORD> m_Added{0};
    std::atomic<DWORD> m_HiddenCount{0};
    std::atomic<BOOL> m_FixedRing{TRUE};
    std::atomic<BOOL> m_Wrapped{FALSE};
    std::atomic<BOOL> m_Purged{FALSE};
};
