#include <gtest/gtest.h>

#include "ListPaneHeight.h"

namespace {

struct PANE_HEIGHT_CASE {
    const char* Name;
    int WindowHeight;
    int CurrentHeight;
    int Expected;
};

class ListPaneHeightTest : public ::testing::TestWithParam<PANE_HEIGHT_CASE> {};

TEST_P(ListPaneHeightTest, TwoThirdsOfTheTabWithAFloorOf100)
{
    EXPECT_EQ(InitialListPaneHeight(GetParam().WindowHeight, GetParam().CurrentHeight), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, ListPaneHeightTest,
    ::testing::Values(PANE_HEIGHT_CASE{"SixHundredGivesFourHundred", 600, 100, 400},
                      // Whole thirds first: 601 and 602 give 400 too, not 400.67 rounded.
                      PANE_HEIGHT_CASE{"ThirdsAreWhole", 602, 100, 400},
                      PANE_HEIGHT_CASE{"ExactlyTheFloor", 150, 30, 100},
                      PANE_HEIGHT_CASE{"JustBelowTheFloorKeepsThePane", 149, 30, 30},
                      PANE_HEIGHT_CASE{"LowTabKeepsThePane", 120, 55, 55},
                      PANE_HEIGHT_CASE{"NoHeightYet", 0, 100, 100}),
    [](const ::testing::TestParamInfo<PANE_HEIGHT_CASE>& info) { return std::string(info.param.Name); });

}  // namespace
