#include "EngineTimer.h"

#include <algorithm>
#include <cstring>

#include "DebugTrace.h"
#include "Timing.h"

double SecondUtilisation(double bytes, ULONGLONG linkSpeed)
{
    if (linkSpeed == 0)
        return bytes > 0 ? 100.0 : 0.0;
    const double utilisation = bytes * 8.0 / static_cast<double>(linkSpeed) * 100.0;
    return utilisation > 100.0 ? 100.0 : utilisation;
}

CEngineTimer::CEngineTimer(CCriticalSection& statisticsLock, CCriticalSection& timerLock, IEngineClock* clock)
    : m_StatisticsLock(statisticsLock),
      m_TimerLock(timerLock),
      m_Clock(clock != nullptr ? clock : &CSystemClock::Instance()),
      m_Items(static_cast<size_t>(MINUTE_SAMPLE_ITEMS) * MINUTE_SAMPLE_ITEM_SIZE, 0)
{
}

CEngineTimer::~CEngineTimer()
{
    StopTimer();
}

ULONGLONG CEngineTimer::MinuteStart(ULONGLONG time)
{
    const ULONGLONG intoMinute = time % FILETIME_TICKS_PER_MINUTE;
    const ULONGLONG milliseconds = (time % FILETIME_TICKS_PER_SECOND) / FILETIME_TICKS_PER_MILLISECOND;
    return time - intoMinute + milliseconds * FILETIME_TICKS_PER_MILLISECOND;
}

void CEngineTimer::StartMinutes()
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock timer(m_TimerLock);
    const ULONGLONG now = m_Clock->NowUtc();
    m_SecondOfMinute = static_cast<int>((now % FILETIME_TICKS_PER_MINUTE) / FILETIME_TICKS_PER_SECOND);
    m_CurrentMinuteTime = MinuteStart(now);
    // The base is the running minute itself, as ResetMinuteSamples sets it, so that the charts place
    // the items at the minutes they belong to.
    m_MinuteBaseTime = m_CurrentMinuteTime;
    if (m_Work != nullptr)
        m_Work->OnTimerStart();
}

BOOL CEngineTimer::StartTimer()
{
    if (IsRunning())
        return FALSE;
    if (m_Thread.WasStarted())
        m_Thread.Join();
    StartMinutes();
    m_StopEvent.Reset();
    return m_Thread.Start(
        [this](CWorkerThread& thread) {
            ULONGLONG next = GetTickCount64() + 1000;
            while (!thread.StopRequested()) {
                const ULONGLONG now = GetTickCount64();
                if (now < next) {
                    if (m_StopEvent.Wait(static_cast<DWORD>(next - now)))
                        break;
                    continue;
                }
                Tick();
                next += 1000;
                // After a long stall the timer does not rush to catch up.
                if (next + 1000 < GetTickCount64())
                    next = GetTickCount64() + 1000;
            }
        },
        THREAD_PRIORITY_HIGHEST);
}

void CEngineTimer::StopTimer()
{
    if (!m_Thread.WasStarted())
        return;
    m_Thread.RequestStop();
    m_StopEvent.Set();
    m_Thread.Join();
}

void CEngineTimer::Tick()
{
    {
        CSingleLock statistics(m_StatisticsLock);
        CSingleLock timer(m_TimerLock);
        if (m_Work != nullptr)
            m_Work->CloseSecond(CurrentMinuteItem());
        AdvanceSecond();
    }
    m_DiskFileSeconds.fetch_add(1);
    ServeViews();
}

void CEngineTimer::AdvanceSecond()
{
    if (++m_SecondOfMinute < 60)
        return;
    m_SecondOfMinute = 0;
    if (m_MinuteIndex == MINUTE_SAMPLE_ITEMS - 1) {
        std::memmove(ItemAt(0), ItemAt(1), static_cast<size_t>(MINUTE_SAMPLE_ITEMS - 1) * MINUTE_SAMPLE_ITEM_SIZE);
        std::memset(ItemAt(MINUTE_SAMPLE_ITEMS - 1), 0, MINUTE_SAMPLE_ITEM_SIZE);
    } else {
        ++m_MinuteIndex;
    }
    m_CurrentMinuteTime += MINUTE_LENGTH_TICKS;
}

void CEngineTimer::ServeViews()
{
    // One slot at a time under the slot lock: a window that unregisters is never posted to after
    // UnregisterTimer returns, and the pause between posts holds no lock.
    for (int i = 0; i < MAX_TIMER_INFO; ++i) {
        bool posted = false;
        {
            std::lock_guard<std::mutex> guard(m_SlotMutex);
            TIMER_INFO& slot = m_Slots[i];
            if (slot.Window == nullptr)
                continue;
            if (++slot.Elapsed >= slot.Period) {
                slot.Elapsed = 0;
                slot.Window->PostMessage(slot.Message, slot.wParam, 0);
                posted = true;
            }
        }
        const DWORD spacing = m_PostSpacingMs.load();
        if (posted && spacing != 0)
            Sleep(spacing);
    }
}

BOOL CEngineTimer::RegisterTimer(IWindowHandle* window, UINT message, WPARAM wParam, int periodSeconds)
{
    if (window == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> guard(m_SlotMutex);
    for (TIMER_INFO& slot : m_Slots) {
        if (slot.Window != nullptr)
            continue;
        // A period below one second would never be reached by the count; it means every tick.
        slot = TIMER_INFO{window, message, wParam, 0, periodSeconds < 1 ? 1 : periodSeconds};
        ++m_TotalTimers;
        DebugTrace("m_TotalTimers= %d\n", m_TotalTimers);
        return TRUE;
    }
    DebugTrace("No more timers available. MAX_TIMER_INFO= %d\n", MAX_TIMER_INFO);
    return FALSE;
}

BOOL CEngineTimer::UnregisterTimer(IWindowHandle* window)
{
    if (window == nullptr)
        return FALSE;
    std::lock_guard<std::mutex> guard(m_SlotMutex);
    for (TIMER_INFO& slot : m_Slots) {
        if (slot.Window == window) {
            slot = TIMER_INFO{};
            --m_TotalTimers;
            return TRUE;
        }
    }
    return FALSE;
}

int CEngineTimer::GetTotalTimers() const
{
    std::lock_guard<std::mutex> guard(m_SlotMutex);
    return m_TotalTimers;
}

TIMER_INFO CEngineTimer::GetTimerSlot(int index) const
{
    std::lock_guard<std::mutex> guard(m_SlotMutex);
    return index >= 0 && index < MAX_TIMER_INFO ? m_Slots[index] : TIMER_INFO{};
}

void CEngineTimer::ResetMinuteSamples()
{
    CSingleLock statistics(m_StatisticsLock);
    const ULONGLONG now = m_Clock->NowUtc();
    m_SecondOfMinute = static_cast<int>((now % FILETIME_TICKS_PER_MINUTE) / FILETIME_TICKS_PER_SECOND);
    m_MinuteBaseTime = MinuteStart(now);
    m_CurrentMinuteTime = m_MinuteBaseTime;
    std::fill(m_Items.begin(), m_Items.end(), 0);
    m_MinuteIndex = 0;
}

BOOL CEngineTimer::TakeMinuteSamples(ULONGLONG* baseTime, int* count, BYTE* items)
{
    if (items == nullptr || baseTime == nullptr || count == nullptr)
        return FALSE;
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock timer(m_TimerLock);
    *baseTime = m_MinuteBaseTime;
    std::memcpy(items, m_Items.data(), m_Items.size());
    *count = m_MinuteIndex;
    if (m_MinuteIndex != 0)
        std::memcpy(ItemAt(0), ItemAt(m_MinuteIndex), MINUTE_SAMPLE_ITEM_SIZE);
    std::memset(ItemAt(1), 0, static_cast<size_t>(MINUTE_SAMPLE_ITEMS - 1) * MINUTE_SAMPLE_ITEM_SIZE);
    m_MinuteBaseTime = m_CurrentMinuteTime;
    m_MinuteIndex = 0;
    return TRUE;
}
