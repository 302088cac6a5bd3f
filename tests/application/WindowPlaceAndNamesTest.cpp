// Where the main window opens on a work area (the first time, and where it was left), and the name
// a capture is first offered under in the save dialog.
#include <gtest/gtest.h>

#include <string>

#include "DocumentFileName.h"
#include "MainWindowPlacement.h"
#include "SettingsStore.h"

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

struct KEPT_PLACE_CASE {
    const char* Name;
    WINDOW_PLACE Kept;
    WINDOW_PLACE Area;
    WINDOW_PLACE Expected;
};

class StartingMainWindowPlaceTest : public ::testing::TestWithParam<KEPT_PLACE_CASE> {};

TEST_P(StartingMainWindowPlaceTest, IsWhereTheWindowWasLeftMadeToFitTheArea)
{
    const KEPT_PLACE_CASE& c = GetParam();
    const MAIN_WINDOW_STATE kept{c.Kept, false};
    EXPECT_EQ(StartingMainWindowPlace(&kept, c.Area), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    KeptPlaces, StartingMainWindowPlaceTest,
    ::testing::Values(
        KEPT_PLACE_CASE{"on_the_screen", {50, 40, 1000, 700}, {0, 0, 1600, 1000}, {50, 40, 1000, 700}},
        KEPT_PLACE_CASE{"partly_right_of_the_screen", {1200, 500, 1000, 700}, {0, 0, 1600, 1000}, {600, 300, 1000, 700}},
        KEPT_PLACE_CASE{"left_of_and_above_the_screen", {-300, -20, 1000, 700}, {0, 30, 1600, 970}, {0, 30, 1000, 700}},
        // Kept on a second screen that is gone, or on a larger screen than this one.
        KEPT_PLACE_CASE{"on_a_screen_now_gone", {2000, 100, 1200, 800}, {0, 0, 1600, 1000}, {400, 100, 1200, 800}},
        KEPT_PLACE_CASE{"larger_than_the_screen", {0, 0, 1920, 1200}, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        // Too small to be of use: the first place instead.
        KEPT_PLACE_CASE{"too_narrow", {10, 10, 120, 700}, {0, 0, 1600, 1000}, {120, 75, 1360, 850}},
        KEPT_PLACE_CASE{"too_low", {10, 10, 1000, 40}, {0, 0, 1600, 1000}, {120, 75, 1360, 850}},
        KEPT_PLACE_CASE{"empty", {0, 0, 0, 0}, {0, 0, 1600, 1000}, {120, 75, 1360, 850}}),
    [](const ::testing::TestParamInfo<KEPT_PLACE_CASE>& info) { return std::string(info.param.Name); });

TEST(StartingMainWindowPlace, WithoutAKeptPlaceIsTheFirstPlace)
{
    EXPECT_EQ(StartingMainWindowPlace(nullptr, {0, 0, 1600, 1000}), MainWindowPlace({0, 0, 1600, 1000}));
}

TEST(MainWindowState, IsKeptInTheStoreAndReadBack)
{
    CSettingsStore store("/nonexistent/zelna.settings");
    MAIN_WINDOW_STATE state;
    EXPECT_FALSE(LoadMainWindowState(store, &state));
    const MAIN_WINDOW_STATE kept{{-8, -30, 1024, 700}, true};
    SaveMainWindowState(store, kept);
    ASSERT_TRUE(LoadMainWindowState(store, &state));
    EXPECT_EQ(state, kept);
    EXPECT_NE(store.Format().find("[Windows\\MainFrame]"), std::string::npos) << store.Format();
    // A place without its size is no place.
    store.DeleteValue(MAIN_WINDOW_KEY, "Height");
    MAIN_WINDOW_STATE untouched{{1, 2, 3, 4}, false};
    EXPECT_FALSE(LoadMainWindowState(store, &untouched));
    EXPECT_EQ(untouched, (MAIN_WINDOW_STATE{{1, 2, 3, 4}, false}));
}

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
