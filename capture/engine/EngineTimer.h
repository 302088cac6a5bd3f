#pragma once
// The engine's one-second timer: it has the engine close each second of the statistics (utilisation,
// adapter error counters, minute samples, disk file seconds) and serves the view timers, the refresh
// messages of every window that shows live data.
#include <atomic>
#include <mutex>

#include "CriticalSection.h"
#include "Event.h"
#include "WindowHandle.h"
#include "WinTypes.h"
#include "WorkerThread.h"

constexpr int MAX_TIMER_INFO = 45;

// One view timer slot. A window that goes away unregisters first, so the timer never posts to it.
struct TIMER_INFO {
    IWindowHandle* Window;  // nullptr: free slot
    UINT Message;
    WPARAM wParam;
    int32_t Elapsed;
    int32_t Period;
};

// Utilisation of one second in percent of the link: bytes x 8 / link speed x 100, at most 100. With an
// unknown link speed (0) a second with traffic counts as 100 and an idle one as 0.
double SecondUtilisation(double bytes, ULONGLONG linkSpeed);

// The statistics side of a tick: the running second's utilisation and history, the adapter's error
// counters and the minute samples. Both calls come with the statistics lock and the timer lock held.
class ITimerWork {
public:
    virtual ~ITimerWork() = default;
    // Each tick, before the second is closed and with no engine lock held: what asks the kernel
    // (the capture's drop counts) must not hold up the receive thread, which takes the statistics lock.
    virtual void ReadDropCounts() {}
    // At timer start, before the first tick: the adapter counters' base values and the minute.
    virtual void OnTimerStart() = 0;
    virtual void CloseSecond() = 0;
    // Each tick, once the second is closed and before the views are served, with no engine lock held.
    virtual void AfterSecond() {}
};

class CEngineTimer {
public:
    // The locks are the engine's statistics and timer locks, taken in that order for each tick.
    CEngineTimer(CCriticalSection& statisticsLock, CCriticalSection& timerLock);
    ~CEngineTimer();
    CEngineTimer(const CEngineTimer&) = delete;
    CEngineTimer& operator=(const CEngineTimer&) = delete;

    void SetWork(ITimerWork* work) { m_Work = work; }
    // Pause after each posted view message, spreading the refreshes over the second; tests set 0.
    void SetPostSpacing(DWORD milliseconds) { m_PostSpacingMs = milliseconds; }

    // Lets the work set up its start values and starts the thread that ticks every second.
    // FALSE when the thread runs already or cannot be made.
    BOOL StartTimer();
    // The work's start values without starting a thread (StartTimer's first step).
    void StartMinutes();
    // Ends the ticking thread; safe when it does not run.
    void StopTimer();
    BOOL IsRunning() const { return m_Thread.WasStarted() && !m_Thread.HasEnded(); }

    // One tick, as the thread does it every second.
    void Tick();

    BOOL RegisterTimer(IWindowHandle* window, UINT message, WPARAM wParam, int periodSeconds);
    BOOL UnregisterTimer(IWindowHandle* window);
    int GetTotalTimers() const;
    TIMER_INFO GetTimerSlot(int index) const;

private:
    void ServeViews();

    CCriticalSection& m_StatisticsLock;
    CCriticalSection& m_TimerLock;
    ITimerWork* m_Work = nullptr;
    std::atomic<DWORD> m_PostSpacingMs{10};

    mutable std::mutex m_SlotMutex;
    TIMER_INFO m_Slots[MAX_TIMER_INFO] = {};
    int m_TotalTimers = 0;

    CWorkerThread m_Thread;
    CEvent m_StopEvent{true, false};
};
