#pragma once
// The processing thread: claims the frames of the frame queue in batches and hands each batch, where
// it lies in the queue, to the processing step (the engine's capture processor), which locks once per
// batch. A batch costs two short lockings of the queue (its claim and its release), so the receive
// thread meets the lock free almost every time. When the queue runs dry the thread sleeps
// on the queue's event until frames arrive: the receive thread hands them over a read at a time,
// so a wake-up brings a batch, and spinning would only take the CPU the receive thread needs.

#include <atomic>

#include "EngineHooks.h"
#include "PacketRecord.h"
#include "WinTypes.h"
#include "WorkerThread.h"

class CQueue;

class CProcessingThread {
public:
    CProcessingThread(CQueue& frameQueue, IProcessingStep& step);
    ~CProcessingThread() { Stop(); }
    CProcessingThread(const CProcessingThread&) = delete;
    CProcessingThread& operator=(const CProcessingThread&) = delete;

    // FALSE when it already runs.
    BOOL Start(int priority = THREAD_PRIORITY_ABOVE_NORMAL);
    // Sets the stop flag and waits for the thread (dispatching events on the user-interface thread).
    void Stop();
    BOOL IsRunning() const { return m_Thread.WasStarted() && !m_Thread.HasEnded(); }
    // Processes what the queue holds now, on the calling thread; the number of frames taken.
    ULONGLONG Drain();
    // How often the thread has come back from a wait for frames.
    ULONGLONG GetWakeUps() const { return m_WakeUps.load(std::memory_order_relaxed); }

private:
    void Run(CWorkerThread& thread);
    // Claims one batch, processes it and gives it back; the number of frames.
    DWORD ProcessBatch();
    // Sleeps until frames arrive; FALSE when the thread is to stop.
    bool AwaitFrames(CWorkerThread& thread);

    CQueue& m_Queue;
    IProcessingStep& m_Step;
    CWorkerThread m_Thread;
    // The thread's own: frames were taken since its last wait began.
    bool m_FramesSinceWait = true;
    std::atomic<ULONGLONG> m_WakeUps{0};
};
