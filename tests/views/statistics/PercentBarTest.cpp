// The bar cells of the summary grids: the whole percentage of a counter's total and where the bar,
// its frame and its text lie in a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PercentBar.h"
#include "support/TestNames.h"

namespace {

struct ShareCase {
    const char* Name;
    double Value;
    double Total;
    int Percent;
};

class PercentOfTotalTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(PercentOfTotalTest, IsTheTruncatedShareWithinTheCell)
{
    const ShareCase& c = GetParam();
    EXPECT_EQ(PercentOfTotal(c.Value, c.Total), c.Percent);
    CPercentBar bar;
    bar.SetValue(c.Value, c.Total, "x");
    EXPECT_EQ(bar.GetPercent(), c.Percent);
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Shares, PercentOfTotalTest,
                         ::testing::Values(ShareCase{"nothing of 100", 0, 100, 0},
                                           ShareCase{"one third", 1, 3, 33},
                                           ShareCase{"two thirds truncated", 2, 3, 66},
                                           ShareCase{"50 of 200", 50, 200, 25},
                                           ShareCase{"all", 7, 7, 100},
                                           ShareCase{"total 0", 5, 0, 0},
                                           ShareCase{"empty record", 0, 0, 0},
                                           ShareCase{"more than the total", 300, 200, 100},
                                           ShareCase{"negative value", -4, 10, 0},
                                           ShareCase{"value not a number", kNaN, 10, 0},
                                           ShareCase{"total not a number", 1, kNaN, 0},
                                           ShareCase{"infinite total", 1, kInfinity, 0}),
                         test_support::ParamName());

TEST(WholePercent, TruncatesAndClampsAShareInPercent)
{
    EXPECT_EQ(WholePercent(33.999), 33);
    EXPECT_EQ(WholePercent(0.5), 0);
    EXPECT_EQ(WholePercent(100.0), 100);
    EXPECT_EQ(WholePercent(250.0), 100);
    EXPECT_EQ(WholePercent(-3.0), 0);
    EXPECT_EQ(WholePercent(kNaN), 0);
}

TEST(PercentBarLayout, AQuarterBarFillsAQuarterOfTheCellAndTheTextIsRightAligned)
{
    const RECT cell{100, 10, 300, 30};
    const PERCENT_BAR_LAYOUT layout = LayoutPercentBar(cell, PercentOfTotal(50, 200), 40, true);
    EXPECT_EQ(layout.Bar.left, 100);
    EXPECT_EQ(layout.Bar.right, 150);
    EXPECT_EQ(layout.Bar.top, 11);
    EXPECT_EQ(layout.Bar.bottom, 29);
    EXPECT_TRUE(layout.Framed);
    EXPECT_EQ(layout.TextLeft, 300 - 40 - 2);
    EXPECT_EQ(layout.TextTop, 11);
    ASSERT_TRUE(layout.DrawRest);
    EXPECT_EQ(layout.Rest.left, 150);
    EXPECT_EQ(layout.Rest.right, 300);
}

TEST(PercentBarLayout, AnEmptyBarIsOnePixelWideAndAFullOneLeavesNoRest)
{
    const RECT cell{0, 0, 85, 18};
    const PERCENT_BAR_LAYOUT empty = LayoutPercentBar(cell, PercentOfTotal(3, 0), 10, true);
    EXPECT_EQ(empty.Bar.right - empty.Bar.left, 1);
    EXPECT_TRUE(empty.DrawRest);

    const PERCENT_BAR_LAYOUT full = LayoutPercentBar(cell, 100, 10, true);
    EXPECT_EQ(full.Bar.right, 85);
    EXPECT_FALSE(full.DrawRest);

    // A share beyond the cell is drawn to its edge.
    EXPECT_EQ(LayoutPercentBar(cell, 180, 10, true).Bar.right, 85);
}

TEST(PercentBarLayout, ABarWithoutTextHasNoFrame)
{
    const PERCENT_BAR_LAYOUT layout = LayoutPercentBar(RECT{0, 0, 100, 20}, 60, 0, false);
    EXPECT_FALSE(layout.Framed);
    EXPECT_EQ(layout.Bar.right, 60);
}

}  // namespace
