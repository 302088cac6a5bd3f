#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "EngineFakes.h"
#include "EngineTimer.h"
#include "EngineTimerWork.h"
#include "Packet.h"
#include "WindowMessages.h"

namespace {

// 2024-03-05 10:20:33.250 UTC as FILETIME ticks.
constexpr ULONGLONG kMinute = 600000000ULL;
constexpr ULONGLONG kSecond = 10000000ULL;
constexpr ULONGLONG kStartMinute = 133540812000000000ULL - 133540812000000000ULL % kMinute;
constexpr ULONGLONG kNow = kStartMinute + 33 * kSecond + 2500000;

// The engine's own timer work over its counter blocks; the CRC error counter of the fake adapter
// rises by one every second, so each minute item's CRC count is the seconds it ran.
class EngineTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Timer.SetPostSpacing(0);
        TIMER_WORK_TARGETS targets;
        targets.Network = &m_Network;
        targets.Dashboard = &m_Dashboard;
        targets.Minutes = &m_Minutes;
        targets.Clock = &m_Clock;
        m_Work.SetTargets(targets);
        m_Work.SetLinkSpeed(100000000ULL);
        m_Work.SetCounterReader([this](int counter, DWORD* value) {
            if (counter != NIC_CRC_ERRORS)
                return FALSE;
            *value = ++m_CrcErrors;
            return TRUE;
        });
        m_Timer.SetWork(&m_Work);
        m_Timer.StartMinutes();
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Timer.Tick();
    }
    // The engine's TakeMinuteSamples: under the statistics lock and the timer lock.
    BOOL Take(ULONGLONG* base, int* count, std::vector<ACTIVITY_STATISTICS>& items)
    {
        CSingleLock statistics(m_StatisticsLock);
        CSingleLock timer(m_TimerLock);
        return m_Minutes.Take(base, count, items.data());
    }

    CCriticalSection m_StatisticsLock;
    CCriticalSection m_TimerLock;
    CManualClock m_Clock{kNow};
    NETWORK_STATISTICS m_Network{};
    CDashboardCounters m_Dashboard;
    CMinuteSamples m_Minutes;
    DWORD m_CrcErrors = 100;
    CEngineTimerWork m_Work;
    CEngineTimer m_Timer{m_StatisticsLock, m_TimerLock};
};

TEST_F(EngineTimerTest, MinuteBaseIsTheRunningMinute)
{
    EXPECT_EQ(m_Minutes.GetSecondOfMinute(), 33);
    EXPECT_EQ(m_Minutes.GetCurrentMinuteTime(), kStartMinute);
    EXPECT_EQ(m_Minutes.GetBaseTime(), m_Minutes.GetCurrentMinuteTime());
    // The counters' base values were read at the start; a counter the adapter does not keep is never polled.
    EXPECT_EQ(m_Network.NicCounters[NIC_CRC_ERRORS].Base, 101u);
    EXPECT_EQ(m_Network.NicCounters[NIC_CRC_ERRORS].QueryStatus, 0u);
    EXPECT_EQ(m_Network.NicCounters[NIC_LATE_COLLISIONS].QueryStatus, 1u);
}

TEST_F(EngineTimerTest, ASecondClosesWithUtilisationAndCounterDeltas)
{
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE] = {};
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    record->CapturedLength = 1000;
    CPacket packet(0, record, StoredRecordSize(1000), 0);
    for (int i = 0; i < 1250; ++i)
        m_Dashboard.Update(packet, -1);
    m_Timer.Tick();
    EXPECT_DOUBLE_EQ(m_Work.GetLastSecond().Utilisation, 10.0);  // 1,250,000 bytes on 100 Mbit/s
    EXPECT_EQ(m_Work.GetLastSecond().Packets, 1250u);
    EXPECT_EQ(m_Dashboard.Current().Packets, 0u);
    EXPECT_EQ(m_Network.NicCounters[NIC_CRC_ERRORS].Delta, 1u);
    EXPECT_EQ(m_Network.NicCounters[NIC_CRC_ERRORS].Value, 102u);
    EXPECT_EQ(m_Work.GetSecondHistory().GetCount(), 1u);
}

TEST_F(EngineTimerTest, ViewWithPeriodThreeIsServedEveryThirdTick)
{
    CRecordingWindow window;
    ASSERT_TRUE(m_Timer.RegisterTimer(&window, QRX_WM_REFRESH, 7, 3));
    std::vector<int> servedAt;
    for (int tick = 1; tick <= 10; ++tick) {
        const int before = window.Posts;
        m_Timer.Tick();
        if (window.Posts != before)
            servedAt.push_back(tick);
    }
    EXPECT_EQ(servedAt, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(window.LastMessage, QRX_WM_REFRESH);
    EXPECT_EQ(window.LastWParam, 7u);
}

TEST_F(EngineTimerTest, PostsArePacedBetweenViewsButNotAfterTheLast)
{
    constexpr DWORD kSpacingMs = 300;
    m_Timer.SetPostSpacing(kSpacingMs);
    CRecordingWindow first;
    CRecordingWindow second;
    CRecordingWindow later;  // not due on the first tick
    ASSERT_TRUE(m_Timer.RegisterTimer(&first, QRX_WM_REFRESH, 0, 1));
    ASSERT_TRUE(m_Timer.RegisterTimer(&second, QRX_WM_REFRESH, 0, 1));
    ASSERT_TRUE(m_Timer.RegisterTimer(&later, QRX_WM_REFRESH, 0, 3));
    const auto before = std::chrono::steady_clock::now();
    m_Timer.Tick();
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
    EXPECT_EQ(first.Posts, 1);
    EXPECT_EQ(second.Posts, 1);
    EXPECT_EQ(later.Posts, 0);
    // One pause between the two posts; none after the second, which would wake the thread again.
    EXPECT_GE(took, static_cast<long long>(kSpacingMs) - 5);
    EXPECT_LT(took, 2 * static_cast<long long>(kSpacingMs));
    m_Timer.SetPostSpacing(0);
    Ticks(2);
    EXPECT_EQ(later.Posts, 1);
}

TEST_F(EngineTimerTest, UnregisteredViewGetsNothingMore)
{
    CRecordingWindow window;
    ASSERT_TRUE(m_Timer.RegisterTimer(&window, QRX_WM_REFRESH, 0, 1));
    Ticks(2);
    EXPECT_TRUE(m_Timer.UnregisterTimer(&window));
    EXPECT_FALSE(m_Timer.UnregisterTimer(&window));
    Ticks(3);
    EXPECT_EQ(window.Posts, 2);
    EXPECT_EQ(m_Timer.GetTotalTimers(), 0);
}

TEST_F(EngineTimerTest, SlotTableHoldsFortyFiveViews)
{
    std::vector<CRecordingWindow> windows(MAX_TIMER_INFO + 2);
    for (int i = 0; i < MAX_TIMER_INFO; ++i)
        ASSERT_TRUE(m_Timer.RegisterTimer(&windows[i], QRX_WM_REFRESH, 0, 2));
    EXPECT_FALSE(m_Timer.RegisterTimer(&windows[MAX_TIMER_INFO], QRX_WM_REFRESH, 0, 2));
    EXPECT_EQ(m_Timer.GetTotalTimers(), MAX_TIMER_INFO);
    ASSERT_TRUE(m_Timer.UnregisterTimer(&windows[10]));
    ASSERT_TRUE(m_Timer.RegisterTimer(&windows[MAX_TIMER_INFO + 1], WM_USER, 0, 2));
    EXPECT_EQ(m_Timer.GetTimerSlot(10).Window, &windows[MAX_TIMER_INFO + 1]);
    EXPECT_FALSE(m_Timer.RegisterTimer(nullptr, QRX_WM_REFRESH, 0, 2));
}

TEST_F(EngineTimerTest, MinuteRollsOverAtTheSixtiethSecond)
{
    Ticks(26);  // 33 + 26 = 59
    EXPECT_EQ(m_Minutes.GetIndex(), 0);
    m_Timer.Tick();
    EXPECT_EQ(m_Minutes.GetIndex(), 1);
    EXPECT_EQ(m_Minutes.GetSecondOfMinute(), 0);
    EXPECT_EQ(m_Minutes.GetCurrentMinuteTime(), kStartMinute + kMinute);
    EXPECT_EQ(m_Minutes.GetBaseTime(), kStartMinute);
    EXPECT_EQ(m_Minutes.Item(0).NicErrors[NIC_CRC_ERRORS], 27u);
}

TEST_F(EngineTimerTest, AfterTenMinutesTheOldestItemIsDropped)
{
    m_Minutes.Reset(m_Clock.NowUtc());  // at second 33
    Ticks(27 + 60 * 9);
    EXPECT_EQ(m_Minutes.GetIndex(), 9);
    Ticks(60);
    EXPECT_EQ(m_Minutes.GetIndex(), 9);
    std::vector<ACTIVITY_STATISTICS> items(MINUTE_SAMPLE_COUNT);
    ULONGLONG base = 0;
    int count = 0;
    ASSERT_TRUE(Take(&base, &count, items));
    EXPECT_EQ(count, 9);
    // Item 0 was the second minute (60 ticks), the first one (27 ticks) was dropped.
    EXPECT_EQ(items[0].NicErrors[NIC_CRC_ERRORS], 60u);
    EXPECT_EQ(items[9].NicErrors[NIC_CRC_ERRORS], 0u);
}

TEST_F(EngineTimerTest, TakeMinuteSamplesInTheThirdMinute)
{
    m_Clock.Set(kStartMinute);
    m_Minutes.Reset(m_Clock.NowUtc());
    Ticks(60 + 60 + 30);
    std::vector<ACTIVITY_STATISTICS> items(MINUTE_SAMPLE_COUNT);
    ULONGLONG base = 0;
    int count = 0;
    ASSERT_TRUE(Take(&base, &count, items));
    EXPECT_EQ(base, kStartMinute);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(items[0].NicErrors[NIC_CRC_ERRORS], 60u);
    EXPECT_EQ(items[1].NicErrors[NIC_CRC_ERRORS], 60u);
    EXPECT_EQ(items[2].NicErrors[NIC_CRC_ERRORS], 30u);
    // Only the running minute stays, now item 0 with the base at its start.
    EXPECT_EQ(m_Minutes.GetIndex(), 0);
    EXPECT_EQ(m_Minutes.GetBaseTime(), kStartMinute + 2 * kMinute);
    EXPECT_EQ(m_Minutes.Item(0).NicErrors[NIC_CRC_ERRORS], 30u);
    EXPECT_FALSE(m_Minutes.Take(&base, &count, nullptr));
}

TEST(SecondUtilisationTest, GuardsTheLinkSpeed)
{
    struct {
        double Bytes;
        ULONGLONG Speed;
        double Expected;
    } cases[] = {
        {12500000, 100000000, 100},   // bytes x 8 equal the link speed
        {1250000, 100000000, 10},     // a tenth of it
        {99000000, 100000000, 100},   // more than the link carries
        {0, 100000000, 0},
        {1, 0, 100},                  // unknown speed with traffic
        {0, 0, 0},                    // unknown speed, idle
        {1250000000, 10000000000ULL, 100},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(SecondUtilisation(c.Bytes, c.Speed), c.Expected) << c.Bytes << " " << c.Speed;
}

TEST(EngineTimerThreadTest, StartsAndStops)
{
    CCriticalSection statisticsLock;
    CCriticalSection timerLock;
    CEngineTimer timer(statisticsLock, timerLock);
    ASSERT_TRUE(timer.StartTimer());
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_FALSE(timer.StartTimer());
    timer.StopTimer();
    EXPECT_FALSE(timer.IsRunning());
    ASSERT_TRUE(timer.StartTimer());
    timer.StopTimer();
    timer.StopTimer();
}

}  // namespace
