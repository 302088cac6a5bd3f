#include <gtest/gtest.h>

#include <vector>

#include "EngineFakes.h"
#include "EngineTimer.h"
#include "WindowMessages.h"

namespace {

// 2024-03-05 10:20:33.250 UTC as FILETIME ticks.
constexpr ULONGLONG kMinute = 600000000ULL;
constexpr ULONGLONG kSecond = 10000000ULL;
constexpr ULONGLONG kStartMinute = 133540812000000000ULL - 133540812000000000ULL % kMinute;
constexpr ULONGLONG kNow = kStartMinute + 33 * kSecond + 2500000;

class CountingWork : public ITimerWork {
public:
    void OnTimerStart() override { ++Starts; }
    void CloseSecond(BYTE* currentItem) override
    {
        ++Seconds;
        // Marks the running minute's item, as the statistics write it.
        currentItem[0] = static_cast<BYTE>(currentItem[0] + 1);
    }
    int Starts = 0;
    int Seconds = 0;
};

class EngineTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Timer.SetPostSpacing(0);
        m_Timer.SetWork(&m_Work);
        m_Timer.StartMinutes();
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Timer.Tick();
    }

    CCriticalSection m_StatisticsLock;
    CCriticalSection m_TimerLock;
    CManualClock m_Clock{kNow};
    CountingWork m_Work;
    CEngineTimer m_Timer{m_StatisticsLock, m_TimerLock, &m_Clock};
};

TEST_F(EngineTimerTest, MinuteBaseIsTheRunningMinute)
{
    EXPECT_EQ(m_Work.Starts, 1);
    EXPECT_EQ(m_Timer.GetSecondOfMinute(), 33);
    EXPECT_EQ(m_Timer.GetCurrentMinuteTime(), kStartMinute + 2500000);
    EXPECT_EQ(m_Timer.GetMinuteBaseTime(), m_Timer.GetCurrentMinuteTime());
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
    EXPECT_EQ(m_Timer.GetMinuteIndex(), 0);
    m_Timer.Tick();
    EXPECT_EQ(m_Timer.GetMinuteIndex(), 1);
    EXPECT_EQ(m_Timer.GetSecondOfMinute(), 0);
    EXPECT_EQ(m_Timer.GetCurrentMinuteTime(), kStartMinute + 2500000 + kMinute);
    EXPECT_EQ(m_Timer.GetMinuteBaseTime(), kStartMinute + 2500000);
    EXPECT_EQ(m_Timer.GetDiskFileSeconds(), 27u);
    EXPECT_EQ(m_Work.Seconds, 27);
}

TEST_F(EngineTimerTest, AfterTenMinutesTheOldestItemIsDropped)
{
    m_Timer.ResetMinuteSamples();  // at second 33
    Ticks(27 + 60 * 9);
    EXPECT_EQ(m_Timer.GetMinuteIndex(), 9);
    Ticks(60);
    EXPECT_EQ(m_Timer.GetMinuteIndex(), 9);
    std::vector<BYTE> items(MINUTE_SAMPLE_ITEMS * MINUTE_SAMPLE_ITEM_SIZE);
    ULONGLONG base = 0;
    int count = 0;
    ASSERT_TRUE(m_Timer.TakeMinuteSamples(&base, &count, items.data()));
    EXPECT_EQ(count, 9);
    // Item 0 was the second minute (60 ticks), the first one (27 ticks) was dropped.
    EXPECT_EQ(items[0], 60);
    EXPECT_EQ(items[9 * MINUTE_SAMPLE_ITEM_SIZE], 0);
}

TEST_F(EngineTimerTest, TakeMinuteSamplesInTheThirdMinute)
{
    m_Clock.Set(kStartMinute);
    m_Timer.ResetMinuteSamples();
    Ticks(60 + 60 + 30);
    std::vector<BYTE> items(MINUTE_SAMPLE_ITEMS * MINUTE_SAMPLE_ITEM_SIZE, 0xEE);
    ULONGLONG base = 0;
    int count = 0;
    ASSERT_TRUE(m_Timer.TakeMinuteSamples(&base, &count, items.data()));
    EXPECT_EQ(base, kStartMinute);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(items[0], 60);
    EXPECT_EQ(items[MINUTE_SAMPLE_ITEM_SIZE], 60);
    EXPECT_EQ(items[2 * MINUTE_SAMPLE_ITEM_SIZE], 30);
    // The engine keeps only the running minute, now item 0 with base at its start.
    EXPECT_EQ(m_Timer.GetMinuteIndex(), 0);
    EXPECT_EQ(m_Timer.GetMinuteBaseTime(), kStartMinute + 2 * kMinute);
    EXPECT_EQ(m_Timer.CurrentMinuteItem()[0], 30);
    EXPECT_FALSE(m_Timer.TakeMinuteSamples(&base, &count, nullptr));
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
    CEngineTimer timer(statisticsLock, timerLock, nullptr);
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
