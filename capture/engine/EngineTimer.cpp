#include "EngineTimer.h"

#include <algorithm>
#include <cstring>

#include "Timing.h"

double SecondUtilisation(double bytes, ULONGLONG linkSpeed)
{
    if (linkSpeed == 0)
        return bytes > 0 ? 100.0 : 0.0;
    const double utilisation = bytes * 8.0 / static_cast<double>(linkSpeed) * 100.0;
    return utilisation > 100.0 ? 100.0 : utilisation;
}

CEngineTimer::CEngineTimer(CCriticalSection& statisticsLock, CCriticalSection& timerLock)
    : m_StatisticsLock(statisticsLock), m_TimerLock(timerLock)
{
}

CEngineTimer::~CEngineTimer()
{
    StopTimer();
}

void CEngineTimer::StartMinutes()
{
    CSingleLock statistics(m_StatisticsLock);
    CSingleLock timer(m_TimerLock);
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
    m_Thread.SetName("engine timer");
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
    if (m_Work != nullptr)
        m_Work->ReadDropCounts();
    {
        CSingleLock statistics(m_StatisticsLock);
        CSingleLock timer(m_TimerLock);
        if (m_Work != nullptr)
            m_Work->CloseSecond();
    }
    if (m_Work != nullptr)
        m_Work->AfterSecond();
    ServeViews();
}

void CEngineTimer::ServeViews()
{
    // One slot at a time under the slot lock: a window that unregisters is never posted to after
    // UnregisterTimer returns, and the pause between posts holds no lock. The pause comes before a
    // post that follows another, never after the last one: a sleep with nothing to space out was a
    // wake-up of its own each second.
    bool posted = false;
    for (int i = 0; i < MAX_TIMER_INFO; ++i) {
        {
            std::lock_guard<std::mutex> guard(m_SlotMutex);
            TIMER_INFO& slot = m_Slots[i];
            if (slot.Window == nullptr || slot.Elapsed + 1 < slot.Period) {
                if (slot.Window != nullptr)
                    ++slot.Elapsed;
                continue;
            }
        }
        const DWORD spacing = m_PostSpacingMs.load();
        if (posted && spacing != 0)
            Sleep(spacing);
        std::lock_guard<std::mutex> guard(m_SlotMutex);
        TIMER_INFO& slot = m_Slots[i];
        // The slot may have been given up, or taken by another window, during the pause.
        if (slot.Window == nullptr)
            continue;
        if (++slot.Elapsed >= slot.Period) {
            slot.Elapsed = 0;
            slot.Window->PostMessage(slot.Message, slot.wParam, 0);
            posted = true;
        }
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
        return TRUE;
    }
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
