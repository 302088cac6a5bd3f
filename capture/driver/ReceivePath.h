#pragma once
// The receive thread: reads frames from the adapter's source and passes each through the adapter's
// checks to the intake. It takes no engine lock; the intake takes the statistics lock itself.
#include <atomic>

#include "Event.h"
#include "NdisAdapter.h"
#include "WorkerThread.h"

// How long one read waits for frames on a quiet link. Stop breaks the wait (the source's BreakRead),
// and frames end it: the kernel hands a partly filled block over after its own short read timeout,
// so the wait only bounds how long a lost break could go unnoticed, not how fast frames or a stop
// are seen.
constexpr DWORD RECEIVE_READ_TIMEOUT_MS = 10000;
// The pause before a failing source is asked again.
constexpr DWORD RECEIVE_RETRY_PAUSE_MS = 500;

class CReceivePath {
public:
    explicit CReceivePath(CNdisAdapter* adapter) : m_Adapter(adapter) {}
    ~CReceivePath() { Stop(); }
    CReceivePath(const CReceivePath&) = delete;
    CReceivePath& operator=(const CReceivePath&) = delete;

    // Starts the receive thread; FALSE when it runs already or cannot be made.
    BOOL Start(int priority = THREAD_PRIORITY_HIGHEST);
    // Sets the stop flag, wakes a waiting read and waits for the thread. Safe when nothing runs.
    void Stop();
    BOOL IsRunning() const { return m_Thread.WasStarted() && !m_Thread.HasEnded(); }

    // One read of the source with its frames handed on; what the thread repeats. Returns the read's
    // result. A read error is counted and its text kept in the adapter state, never dropped. Drop
    // counts are not asked for here (see CNdisAdapter::RefreshDropCounts).
    int ReadOnce(DWORD timeoutMs);
    // The reads made so far, whatever they brought.
    ULONGLONG GetReads() const { return m_Reads.load(std::memory_order_relaxed); }

private:
    void Run(CWorkerThread& thread);

    CNdisAdapter* m_Adapter;
    CWorkerThread m_Thread;
    CEvent m_Wake{true, false};
    std::atomic<ULONGLONG> m_Reads{0};
};
