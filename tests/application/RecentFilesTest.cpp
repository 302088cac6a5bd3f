#include <gtest/gtest.h>

#include "RecentFiles.h"
#include "support/TempFolder.h"

namespace {

TEST(RecentFiles, ListSurvivesTheStoreNewestFirst)
{
    test_support::TempFolder folder;
    const std::string file = folder.File("zelna.settings");
    {
        CSettingsStore store(file);
        SaveRecentFiles(store, {"/c/new.zcf", "/c/older.pcap", "/c/oldest.zcf"});
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore store(file);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(LoadRecentFiles(store), (std::vector<std::string>{"/c/new.zcf", "/c/older.pcap", "/c/oldest.zcf"}));
    std::string first;
    ASSERT_TRUE(store.QueryString("Recent File List", "File1", &first));
    EXPECT_EQ(first, "/c/new.zcf");
}

TEST(RecentFiles, AShorterListRemovesTheEntriesBehindIt)
{
    CSettingsStore store("/nonexistent/zelna.settings");
    SaveRecentFiles(store, {"/a", "/b", "/c", "/d", "/e"});
    EXPECT_EQ(LoadRecentFiles(store), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    SaveRecentFiles(store, {"/b"});
    EXPECT_EQ(LoadRecentFiles(store), (std::vector<std::string>{"/b"}));
    std::string value;
    EXPECT_FALSE(store.QueryString("Recent File List", "File2", &value));
}

// A hand-edited store may leave gaps and repeats; the menu shows each file once.
TEST(RecentFiles, GapsAndRepeatsOfTheStoreAreSkipped)
{
    CSettingsStore store("/nonexistent/zelna.settings");
    store.SetString("Recent File List", "File1", "/a.zcf");
    store.SetString("Recent File List", "File2", "");
    store.SetString("Recent File List", "File3", "/a.zcf");
    store.SetString("Recent File List", "File4", "/b.zcf");
    store.SetString("Recent File List", "File5", "/c.zcf");
    EXPECT_EQ(LoadRecentFiles(store), (std::vector<std::string>{"/a.zcf", "/b.zcf"}));
}

TEST(RecentFiles, LabelsNumberTheEntriesAndShowAmpersands)
{
    const struct {
        int index;
        const char* path;
        size_t maxLength;
        const char* label;
    } rows[] = {
        {0, "/home/ann/lan.zcf", 60, "&1 /home/ann/lan.zcf"},
        {3, "/home/ann/R&D.zcf", 60, "&4 /home/ann/R&&D.zcf"},
        {1, "/home/ann/captures/monday/morning/lan.zcf", 24, "&2 /home/.../lan.zcf"},
        {2, "/home/ann/a-very-long-capture-file-name.zcf", 20, "&3 a-very-long-capture-file-name.zcf"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(MakeRecentFileLabel(row.index, row.path, row.maxLength), row.label) << row.path;
}

}  // namespace
