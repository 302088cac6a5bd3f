// The arithmetic of the window functions: columns for a width, the height a splitter row takes
// and the widening of a control on a wide screen.
#include <gtest/gtest.h>

#include "WindowLayout.h"

namespace {

TEST(WindowLayout, ColumnsForWidth)
{
    const std::pair<int, double> cases[] = {{398, 1}, {399, 3}, {598, 3}, {599, 5}, {799, 7}, {999, 9}, {1199, 11}, {0, 1}};
    // The frame's width counts: the width + 1 + the frame.
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(ColumnsForWidth(width, 0), columns) << width;
    EXPECT_EQ(ColumnsForWidth(390, 9), 3);
}

TEST(WindowLayout, SplitterHeightAndWidening)
{
    EXPECT_EQ(SplitterAvailableHeight(500, 120), 489);
    EXPECT_EQ(SplitterAvailableHeight(110, 40), 40) << "less than 100 left: the second row's height";
    EXPECT_EQ(WidenedControlShift(800, 2), 0);
    EXPECT_EQ(WidenedControlShift(1280, 2), 240);
    EXPECT_EQ(WidenedControlShift(1280, 0), 0);
}

}  // namespace
