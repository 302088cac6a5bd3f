#pragma once
// The engine's one-second timer: it closes each second of the statistics, keeps the minute items of
// the activity samples, counts the seconds of the current disk file and serves the view timers, the
// refresh messages of every window that shows live data.
#include <atomic>
#include <mutex>
#include <vector>

#include "CriticalSection.h"
#include "EngineClock.h"
#include "Event.h"
#include "WindowHandle.h"
#include "WinTypes.h"
#include "WorkerThread.h"

constexpr int MAX_TIMER_INFO = 45;
constexpr int MINUTE_SAMPLE_ITEMS = 10;
// Bytes of one per-minute item (ACTIVITY_STATISTICS); the statistics records assert the same size.
constexpr DWORD MINUTE_SAMPLE_ITEM_SIZE = 1200;
constexpr LONGLONG MINUTE_LENGTH_TICKS = 600000000;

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

// The statistics side of a tick, steps that work on the counter blocks: the running second's
// utilisation, its history and the adapter's error counters. Called with the statistics lock and the
// timer lock held, before the minute items roll; `currentItem` is the running minute's item.
class ITimerWork {
public:
    virtual ~ITimerWork() = default;
    // At timer start, before the first tick: the adapter counters' base values.
    virtual void OnTimerStart() = 0;
    virtual void CloseSecond(BYTE* currentItem) = 0;
};

class CEngineTimer {
public:
    // The locks are the engine's statistics and timer locks, taken in that order for each tick.
    CEngineTimer(CCriticalSection& statisticsLock, CCriticalSection& timerLock, IEngineClock* clock);
    ~CEngineTimer();
    CEngineTimer(const CEngineTimer&) = delete;
    CEngineTimer& operator=(const CEngineTimer&) = delete;

    void SetWork(ITimerWork* work) { m_Work = work; }
    void SetClock(IEngineClock* clock) { m_Clock = clock != nullptr ? clock : &CSystemClock::Instance(); }
    // Pause after each posted view message, spreading the refreshes over the second; tests set 0.
    void SetPostSpacing(DWORD milliseconds) { m_PostSpacingMs = milliseconds; }

    // Sets up the minute items for the current time and starts the thread that ticks every second.
    // FALSE when the thread runs already or cannot be made.
    BOOL StartTimer();
    // Sets up the minute items for the current time without starting a thread (StartTimer's first step).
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

    // Under the statistics lock: the minute base and the current minute become the current minute,
    // every item is zeroed and the index starts again at 0.
    void ResetMinuteSamples();
    // `items` holds MINUTE_SAMPLE_ITEMS items. Hands out the completed minutes (items 0 to count - 1)
    // and the running one (item count), and keeps only the running one as item 0.
    BOOL TakeMinuteSamples(ULONGLONG* baseTime, int* count, BYTE* items);
    // The running minute's item; the intake writes it under the statistics lock.
    BYTE* CurrentMinuteItem() { return ItemAt(m_MinuteIndex); }

    int GetMinuteIndex() const { return m_MinuteIndex; }
    int GetSecondOfMinute() const { return m_SecondOfMinute; }
    ULONGLONG GetMinuteBaseTime() const { return m_MinuteBaseTime; }
    ULONGLONG GetCurrentMinuteTime() const { return m_CurrentMinuteTime; }

    ULONGLONG GetDiskFileSeconds() const { return m_DiskFileSeconds.load(); }
    void ResetDiskFileSeconds() { m_DiskFileSeconds = 0; }

    // The time with its seconds set to 0; its milliseconds are kept.
    static ULONGLONG MinuteStart(ULONGLONG time);

private:
    BYTE* ItemAt(int index) { return m_Items.data() + static_cast<size_t>(index) * MINUTE_SAMPLE_ITEM_SIZE; }
    void AdvanceSecond();
    void ServeViews();

    CCriticalSection& m_StatisticsLock;
    CCriticalSection& m_TimerLock;
    IEngineClock* m_Clock;
    ITimerWork* m_Work = nullptr;
    std::atomic<DWORD> m_PostSpacingMs{10};

    std::vector<BYTE> m_Items;
    ULONGLONG m_MinuteBaseTime = 0;
    ULONGLONG m_CurrentMinuteTime = 0;
    int m_MinuteIndex = 0;
    int m_SecondOfMinute = 0;
    std::atomic<ULONGLONG> m_DiskFileSeconds{0};

    mutable std::mutex m_SlotMutex;
    TIMER_INFO m_Slots[MAX_TIMER_INFO] = {};
    int m_TotalTimers = 0;

    CWorkerThread m_Thread;
    CEvent m_StopEvent{true, false};
};
