// A view's share of the document's clock: a refresh every period of ticks while shown; one that falls
// due while hidden waits for the first tick or showing that finds the view shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RefreshClock.h"

namespace {

TEST(RefreshClock, RefreshesEveryPeriodWhileShown)
{
    CRefreshClock clock(2);
    std::vector<bool> refreshed;
    for (int tick = 0; tick < 6; ++tick)
        refreshed.push_back(clock.Tick(true));
    EXPECT_EQ(refreshed, (std::vector<bool>{false, true, false, true, false, true}));
}

TEST(RefreshClock, ARefreshDueWhileHiddenWaitsForTheShowing)
{
    CRefreshClock clock(3);
    EXPECT_FALSE(clock.Tick(false));
    EXPECT_FALSE(clock.Tick(false));
    EXPECT_FALSE(clock.Tick(false));  // due, but hidden
    EXPECT_FALSE(clock.Tick(false));
    EXPECT_TRUE(clock.Show());
    EXPECT_FALSE(clock.Show());  // taken once
    // Hidden again when the next falls due: the first tick that finds it shown takes it.
    EXPECT_FALSE(clock.Tick(false));
    EXPECT_FALSE(clock.Tick(false));
    EXPECT_TRUE(clock.Tick(true));
}

TEST(RefreshClock, AShowingWithNothingDueDoesNotRefresh)
{
    CRefreshClock clock(1);
    EXPECT_FALSE(clock.Show());
    EXPECT_TRUE(clock.Tick(true));
    EXPECT_FALSE(clock.Show());
    clock.Tick(false);
    clock.Restart();
    EXPECT_FALSE(clock.Show());
    EXPECT_EQ(CRefreshClock(0).Period(), 1);
}

}  // namespace
