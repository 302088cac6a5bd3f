// A splitter's pane sizes in the settings store: the names they are written under, what a read of a
// store without them answers, and panes whose values are missing.
#include <gtest/gtest.h>

#include <vector>

#include "SettingsStore.h"
#include "SplitterState.h"

namespace {

TEST(SplitterState, SizesComeBackFromTheStoreUnderTheirNames)
{
    CSettingsStore store("/nonexistent/never-written.settings");
    SaveSplitterState(store, "Packet Viewer", {{180, 40}, {220, 40}}, {{600, 0}});
    DWORD value = 0;
    ASSERT_TRUE(store.QueryDword("Windows\\Splitters\\Packet Viewer", "Row1Cur", &value));
    EXPECT_EQ(value, 220u);
    ASSERT_TRUE(store.QueryDword("Windows\\Splitters\\Packet Viewer", "Column0Cur", &value));
    EXPECT_EQ(value, 600u);
    EXPECT_NE(store.Format().find("[Windows\\Splitters\\Packet Viewer]"), std::string::npos);

    std::vector<SPLITTER_PANE_SIZE> rows;
    std::vector<SPLITTER_PANE_SIZE> columns;
    ASSERT_TRUE(LoadSplitterState(store, "Packet Viewer", 2, 1, &rows, &columns));
    EXPECT_EQ(rows, (std::vector<SPLITTER_PANE_SIZE>{{180, 40}, {220, 40}}));
    EXPECT_EQ(columns, (std::vector<SPLITTER_PANE_SIZE>{{600, 0}}));
}

TEST(SplitterState, AStoreWithoutTheKeyReadsNothing)
{
    CSettingsStore store("/nonexistent/never-written.settings");
    std::vector<SPLITTER_PANE_SIZE> rows{{1, 1}};
    std::vector<SPLITTER_PANE_SIZE> columns;
    EXPECT_FALSE(LoadSplitterState(store, "Other", 2, 1, &rows, &columns));
    EXPECT_EQ(rows.size(), 1u);
}

TEST(SplitterState, MissingValuesReadZeroSoThePaneKeepsItsSize)
{
    CSettingsStore store("/nonexistent/never-written.settings");
    SaveSplitterState(store, "Two", {{150, 30}}, {});
    std::vector<SPLITTER_PANE_SIZE> rows;
    std::vector<SPLITTER_PANE_SIZE> columns;
    ASSERT_TRUE(LoadSplitterState(store, "Two", 3, 1, &rows, &columns));
    EXPECT_EQ(rows, (std::vector<SPLITTER_PANE_SIZE>{{150, 30}, {0, 0}, {0, 0}}));
    EXPECT_EQ(columns, (std::vector<SPLITTER_PANE_SIZE>{{0, 0}}));
}

TEST(SplitterState, OnlyTenPanesAreKept)
{
    CSettingsStore store("/nonexistent/never-written.settings");
    SaveSplitterState(store, "Many", std::vector<SPLITTER_PANE_SIZE>(12, {10, 1}), {});
    DWORD value = 0;
    EXPECT_TRUE(store.QueryDword("Windows\\Splitters\\Many", "Row9Cur", &value));
    EXPECT_FALSE(store.QueryDword("Windows\\Splitters\\Many", "Row10Cur", &value));
}

}  // namespace
