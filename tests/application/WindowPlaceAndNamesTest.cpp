// Where the main window first opens on a work area, and the name a capture is first offered under
// in the save dialog.
#include <gtest/gtest.h>

#include <string>

#include "DocumentFileName.h"
#include "MainWindowPlacement.h"

namespace {

struct PLACE_CASE {
    const char* Name;
    WINDOW_PLACE Area;
    WINDOW_PLACE Expected;
};

class MainWindowPlaceTest : public ::testing::TestWithParam<PLACE_CASE> {};

TEST_P(MainWindowPlaceTest, TakesMostOfTheAreaCentredInIt)
{
    const PLACE_CASE& c = GetParam();
    const WINDOW_PLACE place = MainWindowPlace(c.Area);
    EXPECT_EQ(place, c.Expected);
    if (c.Area.Width > 0) {
        EXPECT_GE(place.X, c.Area.X);
        EXPECT_GE(place.Y, c.Area.Y);
        EXPECT_LE(place.X + place.Width, c.Area.X + c.Area.Width);
        EXPECT_LE(place.Y + place.Height, c.Area.Y + c.Area.Height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Areas, MainWindowPlaceTest,
    ::testing::Values(PLACE_CASE{"large_screen", {0, 0, 1600, 1000}, {120, 75, 1360, 850}},
                      PLACE_CASE{"small_screen", {0, 0, 1280, 800}, {96, 60, 1088, 680}},
                      // A panel along the top: the area starts below it.
                      PLACE_CASE{"area_below_a_panel", {0, 30, 1024, 738}, {77, 85, 870, 627}},
                      PLACE_CASE{"second_display", {1920, 0, 1920, 1080}, {2064, 81, 1632, 918}},
                      PLACE_CASE{"no_area", {0, 0, 0, 0}, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<PLACE_CASE>& info) { return std::string(info.param.Name); });

struct NAME_CASE {
    const char* Name;
    const char* Title;
    const char* Expected;
};

class DefaultDocumentFileNameTest : public ::testing::TestWithParam<NAME_CASE> {};

TEST_P(DefaultDocumentFileNameTest, IsTheTitleUpToWhatAFileNameCannotHoldWell)
{
    EXPECT_EQ(DefaultDocumentFileName(GetParam().Title), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Titles, DefaultDocumentFileNameTest,
    ::testing::Values(NAME_CASE{"stopped_capture_with_its_time", "Capture: 12/16/2026 14:23:11", "Capture"},
                      NAME_CASE{"running_capture", "Capture (Running)", "Capture (Running)"},
                      NAME_CASE{"plain_title", "Capture", "Capture"},
                      NAME_CASE{"folder_separator", "a/b", "a"},
                      NAME_CASE{"trailing_dot_and_spaces", " x. : y", "x"},
                      NAME_CASE{"nothing_left", ": 12/16/2026", "Capture"},
                      NAME_CASE{"empty", "", "Capture"}),
    [](const ::testing::TestParamInfo<NAME_CASE>& info) { return std::string(info.param.Name); });

}  // namespace
