#pragma once
// A worker thread with a stop flag, and the waits that the user-interface thread uses for it.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "Event.h"
#include "WinTypes.h"

// Thread priority levels with their Windows values; on Linux they map to nice values of the thread.
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

class CWorkerThread {
public:
    using Body = std::function<void(CWorkerThread&)>;

    CWorkerThread() = default;
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Starts the body on a new thread; FALSE when a thread is already running or cannot be made.
    BOOL Start(Body body, int priority = THREAD_PRIORITY_NORMAL);
    // The name the thread carries from its next start on (up to 15 characters show), so that top -H,
    // a debugger and /proc/PID/task/TID/comm tell the program's threads apart.
    void SetName(const char* name) { m_Name = name; }

    void RequestStop() { m_StopRequested.store(true, std::memory_order_release); }
    bool StopRequested() const { return m_StopRequested.load(std::memory_order_acquire); }

    bool WasStarted() const { return m_Started; }
    bool HasEnded() const { return m_Ended.IsSet(); }
    // Waits up to the time for the body to return; true when it has.
    bool WaitForEnd(uint32_t milliseconds) { return m_Ended.Wait(milliseconds); }
    // Waits for the body to return and releases the thread; FALSE when it was never started.
    BOOL Join();

    // Raising a priority above normal needs CAP_SYS_NICE; without it the nice value stays as it was
    // but the level asked for is remembered, as the waits only compare against normal.
    BOOL SetPriority(int priority);
    int GetPriority() const { return m_Priority.load(); }

private:
    void ApplyPriority(int priority);

    std::thread m_Thread;
    std::atomic<bool> m_StopRequested{false};
    std::atomic<int> m_Priority{THREAD_PRIORITY_NORMAL};
    std::atomic<int> m_NativeId{0};
    CEvent m_Ended{true, false};
    CEvent m_IdKnown{true, false};
    bool m_Started = false;
    const char* m_Name = nullptr;
};

// Names the calling thread (up to 15 characters show), for threads not started as a CWorkerThread.
void NameCurrentThread(const char* name);

// The user-interface thread registers how it dispatches its pending events (and idle work);
// without a registered pump the waits below are plain joins.
void SetUserInterfacePump(std::function<void()> pumpEvents, std::function<bool(int)> idle);
bool IsUserInterfaceThread();

// Sets the thread back to normal priority, then waits for it to end; on the user-interface thread it
// keeps dispatching events while it waits. The caller sets the stop flag first.
BOOL WaitForThreadPumping(CWorkerThread& thread);
void PumpMessages();
void PumpMessagesAndIdle();
