#pragma once
// The statistics of a capture-file load: for every frame the loader stored and indexed, the node,
// MAC address, protocol, pair and TCP tables, the counter block and the diagnosis
// (CCaptureEngine::UpdateLoadedFrame), in the order of the records.
//
// With a thread, the counting runs behind the loader: the loader hands over the stored records in
// batches through a ring (no allocation or lock per frame), the thread attaches a packet of its own
// to each (the record's header copied into the ring, its frame bytes where the store holds them)
// and counts it under the document's lock, a batch at a time. The packet store's block never moves
// during a load, so a stored frame stays where the loader handed it over. The loader
// waits when the ring is full, and Finish waits for the last record counted before the document is
// marked loaded. Without a thread, each frame is counted as it is handed over, on the loader's packet.
//
// With two threads, both read the same ring: one counts the network-wide tables (node, MAC address,
// protocol), the address pairs and the counter block, the other the TCP connections and the
// diagnosis (LoadedFrameParts); a slot is free again once both have counted it. Locks, each thread's
// in the order it takes them, none held while it waits on the ring:
//   network thread: the document's lock, then the node, MAC address, protocol and pair tables' locks;
//   conversation thread: the TCP pair and diagnosis tables' locks (without the document's: nobody
//     else writes these tables during a load, and a view that reads one takes its lock), let go
//     before it takes the document's lock alone to copy its diagnosis counts into the counter block,
//     which the views read under that lock (after a run when the lock is free, after the last in
//     any case);
//   one thread counting everything: the document's lock, then all six tables' locks.
// The views take the document's lock, then a table's; the loader holds neither while it hands over.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "DocumentStatistics.h"
#include "Packet.h"
#include "WinTypes.h"

class CCaptureDocument;

class CLoadStatistics {
public:
    // The state is the load's; it is the thread's until Finish or Abandon.
    CLoadStatistics(CCaptureDocument& document, DOCUMENT_LOAD_STATE* state);
    ~CLoadStatistics() { Abandon(); }
    CLoadStatistics(const CLoadStatistics&) = delete;
    CLoadStatistics& operator=(const CLoadStatistics&) = delete;

    // Counting on `threads` threads (1, or 2 that share the work) from here on; FALSE (and counting
    // on the caller's thread) when they cannot start. Before the first Count only.
    BOOL StartThread(int threads = 1);
    // A stored record whose frame `packet` is attached to (the loader's parse of it): its header, and
    // its inline frame bytes where the store holds them (`inlineBytes` of them). The store may hold
    // the record in a short form, so the header travels as a copy.
    void Count(const PACKET_RECORD& header, const BYTE* inlineFrame, DWORD inlineBytes, CPacket& packet)
    {
        if (m_Threads == 0) {
            CountNow(packet);
            return;
        }
        m_Ring[m_Written % kRingRecords] = {header, inlineFrame, inlineBytes};
        if (++m_Written % kBatchRecords == 0)
            Publish();
    }
    // The same for a whole record, `length` bytes of it readable.
    void Count(PACKET_RECORD* record, DWORD length, CPacket& packet)
    {
        Count(*record, record->InlineFrame(), length - PACKET_RECORD_HEADER_SIZE, packet);
    }
    // Whether the next Count hands a batch over to the thread, and may wait for it to make room: a
    // caller that holds locks the views need lets them go first.
    bool HandsOverNext() const { return m_Threads != 0 && (m_Written + 1) % kBatchRecords == 0; }
    // Every record handed over counted; the thread has ended.
    void Finish();
    // Stops the thread without counting what is left (a failed load, whose tables are emptied next).
    void Abandon();

private:
    struct Handed {
        PACKET_RECORD Header;
        const BYTE* InlineFrame;
        DWORD InlineBytes;
    };
    static constexpr size_t kBatchRecords = 256;
    static constexpr size_t kRingRecords = 64 * kBatchRecords;
    // A thread that caught up sleeps until this many records wait for it: woken for every batch, the
    // threads (faster than the loader) slept after each one, and the loader's wake-ups were a tenth
    // of its time.
    static constexpr ULONGLONG kWakeRecords = 16 * kBatchRecords;
    static constexpr int kMaxThreads = 2;

    // One counting thread and what it owns.
    struct Counter {
        int Parts = LOADED_ALL_PARTS;
        DOCUMENT_LOAD_STATE* State = nullptr;
        ULONGLONG Counted = 0;  // under m_Mutex
        // The conversation thread's diagnosis counts not yet copied, since the network thread held
        // the document's lock (for a run of its own) when a run ended. Waiting for the lock after
        // every run kept the thread idle for a third of the records' pass; the last run's counts are
        // copied in any case.
        bool CountsPending = false;
        std::thread Thread;
        CPacket Packets[TABLE_BATCH_FRAMES];
    };

    void CountNow(CPacket& packet);
    // Hands the records written so far to the threads; waits while the ring has no room for a batch.
    void Publish();
    // The ring's records up to here are counted by every thread (under m_Mutex).
    ULONGLONG CountedByAll() const;
    void Run(Counter& counter);
    // Counts the ring's records [next, end) of one run, under the locks its parts need.
    void CountRun(Counter& counter, const DOCUMENT_TABLES& tables, ULONGLONG next, ULONGLONG end);
    // The same under the document's lock where the run needs it: the tables' locks and the counting.
    void CountLocked(Counter& counter, const DOCUMENT_TABLES& tables, ULONGLONG next, ULONGLONG end);
    // The conversation thread's diagnosis counts into the document's counter block, under the
    // document's lock; without `wait`, false (nothing copied) while another thread holds the lock.
    bool CopyDiagnosisCounts(bool wait);
    void Stop(bool abandon);

    CCaptureDocument& m_Document;
    DOCUMENT_LOAD_STATE* m_State;
    std::unique_ptr<Handed[]> m_Ring;
    ULONGLONG m_Written = 0;  // the loader's
    // Under m_Mutex:
    ULONGLONG m_Published = 0;
    ULONGLONG m_Counted = 0;
    bool m_Ending = false;
    bool m_Abandoning = false;
    bool m_LoaderWaiting = false;
    // The published count at which a sleeping thread wants waking; ~0 when none sleeps.
    ULONGLONG m_WakeAt = ~0ULL;
    std::mutex m_Mutex;
    std::condition_variable m_Work;
    std::condition_variable m_Room;
    int m_Threads = 0;
    std::unique_ptr<Counter[]> m_Counters;
    // The conversation thread's diagnosis counts, copied into the document's counter block after a
    // run (with two threads).
    double m_DiagnosisBySeverity[4] = {};
    double m_DiagnosisByGroup[3] = {};
    // The network thread's copy of the state's pointers: the conversation thread writes the state's
    // frame and event counts for every frame, which would take the line from under the other's reads.
    DOCUMENT_LOAD_STATE m_NetworkState;
};
