#include <gtest/gtest.h>

#include "PaneSplit.h"

TEST(PaneSplitTest, SideBySideGivesTheRightColumnTwoThirds)
{
    const PANE_SIZES sizes = SplitPaneSizes(true, 301, 77);
    EXPECT_EQ(sizes.First, 100);
    EXPECT_EQ(sizes.Second, 200);
}

TEST(PaneSplitTest, StackedHalvesTheHeight)
{
    const PANE_SIZES sizes = SplitPaneSizes(false, 77, 301);
    EXPECT_EQ(sizes.First, 150);
    EXPECT_EQ(sizes.Second, 150);
}

TEST(PaneSplitTest, AnEmptyClientAreaGivesEmptyPanes)
{
    EXPECT_EQ(SplitPaneSizes(true, 0, 0).First, 0);
    EXPECT_EQ(SplitPaneSizes(false, 0, 0).Second, 0);
}
