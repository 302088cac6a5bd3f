#include <gtest/gtest.h>

#include "ProgressMeter.h"

TEST(ProgressMeter, ZeroTotalNeverMoves)
{
    CProgressMeter meter;
    meter.BeginProgress(0);
    EXPECT_FALSE(meter.SetProgress(0));
    EXPECT_FALSE(meter.SetProgress(5));
    EXPECT_FALSE(meter.StepProgress());
    EXPECT_FALSE(meter.SetProgress(0));
    EXPECT_EQ(meter.GetShownPercent(), 0);
}

TEST(ProgressMeter, OnlyAGreaterWholePercentageRepaints)
{
    CProgressMeter meter;
    meter.BeginProgress(200);
    EXPECT_TRUE(meter.SetProgress(1));  // 0.5 % shows as 1
    EXPECT_EQ(meter.GetShownPercent(), 1);
    EXPECT_FALSE(meter.SetProgress(2));  // 1 %: the same whole percentage
    EXPECT_FALSE(meter.SetProgress(1));  // smaller
    EXPECT_FALSE(meter.SetProgress(0));
    EXPECT_EQ(meter.GetShownPercent(), 1);
    EXPECT_TRUE(meter.SetProgress(3));
    EXPECT_EQ(meter.GetShownPercent(), 2);
}

TEST(ProgressMeter, HundredPercentAndBeyondAreNeverDrawn)
{
    CProgressMeter meter;
    meter.BeginProgress(10);
    EXPECT_TRUE(meter.SetProgress(9));
    EXPECT_EQ(meter.GetShownPercent(), 90);
    EXPECT_FALSE(meter.SetProgress(10));
    EXPECT_FALSE(meter.SetProgress(11));
    EXPECT_FALSE(meter.StepProgress());
    EXPECT_EQ(meter.GetShownPercent(), 90);
}

// Rounding up shows a value between 99 and 100 as 100, the one way the bar ever reaches it.
TEST(ProgressMeter, NinetyNinePointSomethingShowsAsHundred)
{
    CProgressMeter meter;
    meter.BeginProgress(1000);
    EXPECT_TRUE(meter.SetProgress(995));
    EXPECT_EQ(meter.GetShownPercent(), 100);
    EXPECT_FALSE(meter.SetProgress(999));
    EXPECT_FALSE(meter.SetProgress(1000));
}

TEST(ProgressMeter, StepsRepaintOncePerWholePercentage)
{
    CProgressMeter meter;
    meter.BeginProgress(10000);
    int repaints = 0;
    for (int i = 0; i < 10000; ++i)
        repaints += meter.StepProgress() ? 1 : 0;
    EXPECT_EQ(repaints, 100);
    EXPECT_EQ(meter.GetShownPercent(), 100);
}

TEST(ProgressMeter, BeginStartsOver)
{
    CProgressMeter meter;
    meter.BeginProgress(4);
    EXPECT_TRUE(meter.SetProgress(3));
    meter.EndProgress();
    EXPECT_FALSE(meter.IsActive());
    meter.BeginProgress(4);
    EXPECT_TRUE(meter.IsActive());
    EXPECT_EQ(meter.GetShownPercent(), 0);
    EXPECT_TRUE(meter.StepProgress());
    EXPECT_EQ(meter.GetShownPercent(), 25);
}
