#pragma once
// The worker that turns the frames of a live capture into the document's own node, MAC address,
// protocol and address-pair tables, so that the engine's processing thread never waits for them.
// It sleeps on the document's frame queue until frames arrive and takes them in batches.
//
// A batch is taken from the queue and counted with the document's lock held: a reset, which holds the
// engine's locks and then that lock while it clears the queue and the tables, therefore finds the
// thread either before a batch or after it, never with frames of the old capture in hand. Each queued
// record carries its own reference to a long frame's copy, which the thread adopts and gives back when
// the frame is counted. Stop counts what is still queued before the thread ends: the engine has
// stopped storing by then, so every stored frame is counted once and nothing is left for the next
// capture.
#include <atomic>
#include <memory>
#include <thread>

#include "CriticalSection.h"
#include "DocumentStatistics.h"
#include "WinTypes.h"

class CCaptureEngine;
class CQueue;

class CDocumentStatisticsThread {
public:
    // tables: the document's own (the engine's capture set while it is the capture document); lock:
    // the document's lock, which guards those tables.
    CDocumentStatisticsThread(CCaptureEngine& engine, CQueue& queue, const DOCUMENT_TABLES& tables,
                              CCriticalSection& lock);
    ~CDocumentStatisticsThread();
    CDocumentStatisticsThread(const CDocumentStatisticsThread&) = delete;
    CDocumentStatisticsThread& operator=(const CDocumentStatisticsThread&) = delete;

    // Starts the thread with the engine's headers-only switch of the moment. FALSE when it runs already
    // or cannot be started.
    BOOL Start();
    // Counts what is queued, then ends the thread and waits for it. The caller holds none of the
    // engine's locks nor the document's lock.
    void Stop();
    BOOL IsRunning() const { return m_Thread.joinable(); }
    // Frames taken from the queue since construction.
    ULONGLONG GetFramesCounted() const { return m_FramesCounted.load(std::memory_order_relaxed); }

private:
    void Run();
    // Takes one batch and counts it under the document's lock; the number of frames taken.
    DWORD CountBatch();

    CCaptureEngine& m_Engine;
    CQueue& m_Queue;
    DOCUMENT_TABLES m_Tables;
    CCriticalSection& m_Lock;
    BOOL m_HeadersOnly = FALSE;
    std::unique_ptr<BYTE[]> m_Batch;
    DWORD m_BatchBytes = 0;
    // The thread's own: the frames of a batch being counted, and its caches of recent keys of the
    // document's tables (which follow the tables' changes by themselves).
    std::unique_ptr<CPacket[]> m_Packets;
    std::unique_ptr<STATISTICS_KEY_CACHES> m_Caches;
    std::atomic<bool> m_Stop{false};
    std::atomic<ULONGLONG> m_FramesCounted{0};
    std::thread m_Thread;
};
