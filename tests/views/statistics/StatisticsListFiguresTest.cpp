// The figures a statistics list works out in its own copies, and when it sorts itself.
#include <gtest/gtest.h>

#include <vector>

#include "StatisticsListModel.h"
#include "StatisticsListRates.h"
#include "support/TestNames.h"

namespace {

constexpr ULONGLONG kSecond = 10000000ULL;

struct SpanCase {
    const char* Name;
    ULONGLONG First;
    ULONGLONG Last;
    double Seconds;
};

class ActiveSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ActiveSpan, CountsWholeMillisecondsAndNeverLessThanOneSecond)
{
    EXPECT_DOUBLE_EQ(ActiveSpanSeconds(GetParam().First, GetParam().Last), GetParam().Seconds);
}

const ULONGLONG kStart = 133000000000000000ULL;

INSTANTIATE_TEST_SUITE_P(Spans, ActiveSpan,
                         ::testing::Values(SpanCase{"same time", kStart, kStart, 1.0},
                                           SpanCase{"backwards", kStart + kSecond, kStart, 1.0},
                                           SpanCase{"under a millisecond", kStart, kStart + 9999, 1.0},
                                           SpanCase{"one and a half", kStart, kStart + 15 * kSecond / 10, 1.5},
                                           SpanCase{"two days three seconds", kStart,
                                                    kStart + 172803ULL * kSecond, 172803.0},
                                           SpanCase{"microseconds cut", kStart, kStart + 2 * kSecond + 12345,
                                                    2.001}),
                         test_support::ParamName());

TEST(ListFigures, UtilisationIsTheAverageOverTheWholeSpanDaysIncluded)
{
    // 21,600,375,000 bytes over 172,803 s on a 10 Mbit/s link: 1,000,000 bit/s, 10 %.
    const double seconds = ActiveSpanSeconds(kStart, kStart + 172803ULL * kSecond);
    EXPECT_NEAR(AverageUtilisation(21600375000.0, seconds, 10000000.0), 10.0, 1e-9);
    // Not limited to 100: a record can average more than the link speed says.
    EXPECT_NEAR(AverageUtilisation(2500000.0, 1.0, 10000000.0), 200.0, 1e-9);
    // An unknown link speed shows 0 instead of an infinity.
    EXPECT_EQ(AverageUtilisation(1000.0, 1.0, 0.0), 0.0);
}

TEST(ListFigures, ShareOfAZeroTotalIsZero)
{
    EXPECT_DOUBLE_EQ(ListShare(25.0, 200.0), 12.5);
    EXPECT_EQ(ListShare(25.0, 0.0), 0.0);
}

// Which of a run of refreshes sort, for one "SortType" per refresh.
std::vector<int> SortingRefreshes(const std::vector<DWORD>& sortTypes, bool staticData)
{
    CAutoSortSchedule schedule;
    std::vector<int> sorted;
    for (size_t i = 0; i < sortTypes.size(); ++i)
        if (schedule.Step(sortTypes[i], staticData))
            sorted.push_back(static_cast<int>(i + 1));
    return sorted;
}

TEST(AutoSortSchedule, ModeOneSortsEveryFifthRefresh)
{
    EXPECT_EQ(SortingRefreshes(std::vector<DWORD>(16, 1), false), (std::vector<int>{5, 10, 15}));
}

TEST(AutoSortSchedule, OffNeverSorts)
{
    EXPECT_TRUE(SortingRefreshes(std::vector<DWORD>(30, 0), false).empty());
}

TEST(AutoSortSchedule, SwitchedBackOnSortsAtOnceThenOnTheInterval)
{
    // Three refreshes on, two off, then on again: the sixth sorts at once, then every fifth.
    const std::vector<DWORD> types = {1, 1, 1, 0, 0, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(SortingRefreshes(types, false), (std::vector<int>{6, 11}));
}

TEST(AutoSortSchedule, StaticListSortsAtEveryFillWhateverTheSetting)
{
    EXPECT_EQ(SortingRefreshes({0, 0}, true), (std::vector<int>{1, 2}));
    EXPECT_EQ(SortingRefreshes({3}, true), (std::vector<int>{1}));
}

TEST(AutoSortSchedule, LongerIntervalTakesEffectAfterAShorterOne)
{
    // From 5 to 10 refreshes: the counter runs on to the new interval.
    std::vector<DWORD> types(3, 1);
    types.insert(types.end(), 12, 2);
    EXPECT_EQ(SortingRefreshes(types, false), (std::vector<int>{10}));
}

TEST(AutoSortSchedule, RefreshIntervalsFollowTheMenuOrder)
{
    const DWORD expected[] = {0, 5, 10, 15, 30, 45, 60, 120, 180, 300, 600, 0};
    for (DWORD type = 0; type < std::size(expected); ++type)
        EXPECT_EQ(AutoSortRefreshInterval(type), expected[type]) << type;
}

}  // namespace
