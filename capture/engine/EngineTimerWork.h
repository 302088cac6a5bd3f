#pragma once
// What the engine's one-second timer does to the statistics each second, in this order: the
// second's link utilisation, the last second and the 20-second history for the dashboard, the
// adapter's error counters (their changes go into the minute's samples as well), the minute samples'
// second and the seconds of the current disk file.
// Called by the timer with the statistics lock and then the timer lock held.
#include <functional>

#include "DashboardCounters.h"
#include "EngineTimer.h"
#include "MinuteSamples.h"
#include "QueueArray.h"
#include "StatisticsRecords.h"

class CDiskCapture;
class IEngineClock;

constexpr LONG SECOND_HISTORY_RECORDS = 20;
// Seconds between two ageing passes over the network-wide tables.
constexpr int TABLE_AGEING_SECONDS = 60;

// Reads one adapter error counter (NicCounters order); FALSE when the adapter does not keep it.
using NicCounterReader = std::function<BOOL(int counter, DWORD* value)>;

struct TIMER_WORK_TARGETS {
    NETWORK_STATISTICS* Network = nullptr;
    CDashboardCounters* Dashboard = nullptr;
    CMinuteSamples* Minutes = nullptr;
    CDiskCapture* Disk = nullptr;
    IEngineClock* Clock = nullptr;
};

class CEngineTimerWork : public ITimerWork {
public:
    CEngineTimerWork();

    void SetTargets(const TIMER_WORK_TARGETS& targets) { m_Targets = targets; }
    void SetClock(IEngineClock* clock) { m_Targets.Clock = clock; }
    void SetCounterReader(NicCounterReader reader) { m_ReadCounter = std::move(reader); }
    void SetDropCountReader(std::function<void()> reader) { m_ReadDrops = std::move(reader); }
    // The ageing of the network-wide tables, run every TABLE_AGEING_SECONDS ticks on the timer's
    // thread with no engine lock held (it takes the engine's locks itself), whatever windows are open.
    void SetTableAgeing(std::function<void()> ageing) { m_AgeTables = std::move(ageing); }
    // Runs each tick once the second is closed, with no engine lock held.
    void SetSecondClosed(std::function<void()> closed) { m_SecondClosed = std::move(closed); }
    // Bits per second of the open adapter, 0 when unknown.
    void SetLinkSpeed(ULONGLONG bitsPerSecond) { m_LinkSpeed = bitsPerSecond; }

    // With the drop counts, the minute's table ageing: both run before the second is closed and
    // with no engine lock held.
    void ReadDropCounts() override
    {
        if (m_ReadDrops)
            m_ReadDrops();
        if (m_AgeTables && ++m_AgeingTicks >= TABLE_AGEING_SECONDS) {
            m_AgeingTicks = 0;
            m_AgeTables();
        }
    }
    void OnTimerStart() override;
    void CloseSecond() override;
    void AfterSecond() override
    {
        if (m_SecondClosed)
            m_SecondClosed();
    }

    // Copies under the caller's statistics lock.
    const DASHBOARD_STATISTICS& GetLastSecond() const { return m_LastSecond; }
    CQueueArray& GetSecondHistory() { return m_SecondHistory; }

private:
    void ReadNicCounters();

    TIMER_WORK_TARGETS m_Targets;
    NicCounterReader m_ReadCounter;
    std::function<void()> m_ReadDrops;
    std::function<void()> m_AgeTables;
    std::function<void()> m_SecondClosed;
    int m_AgeingTicks = 0;
    ULONGLONG m_LinkSpeed = 0;
    DASHBOARD_STATISTICS m_LastSecond{};
    CQueueArray m_SecondHistory;
};
