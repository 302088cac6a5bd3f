#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "CaptureFilterProfile.h"
#include "CheckOptionTree.h"

namespace {

using Event = std::tuple<int, bool, bool>;

// Two groups whose check boxes lie two levels deep, and a plain heading at level 1.
constexpr PROTOCOL_TABLE_ENTRY kDeepRows[] = {
    {"Top", 0, 0},       // 0
    {"Middle", 1, 0},    // 1
    {"a", 2, 1},         // 2
    {"b", 2, 1},         // 3
    {"Other", 0, 0},     // 4
    {"Inner", 1, 0},     // 5
    {"c", 2, 1},         // 6
};

class CheckOptionTreeFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree.Build(kDeepRows);
        tree.AddListener([this](int id, bool oldState, bool newState) { events.emplace_back(id, oldState, newState); });
    }
    CCheckOptionTree tree;
    std::vector<Event> events;
};

}  // namespace

TEST(CheckOptionTreeBuild, ProtocolTreeRowsBecomeItemsUnderTheirParents)
{
    CCheckOptionTree tree;
    tree.Build(GetProtocolTable());
    ASSERT_EQ(tree.GetCount(), PROTOCOL_TABLE_ROWS);
    int groups = 0;
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        const PROTOCOL_TABLE_ENTRY& entry = GetProtocolTable()[static_cast<size_t>(row)];
        const CCheckOptionTree::ITEM& item = tree.GetItem(tree.FindRow(row));
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(item.Text, entry.name);
        EXPECT_EQ(item.CheckBox, entry.leaf != 0);
        EXPECT_EQ(item.Id, entry.leaf != 0 ? 1028 + row : 0);
        groups += entry.leaf == 0 ? 1 : 0;
        // The parent is the nearest row before it one level up.
        int parent = -1;
        for (int before = row - 1; before >= 0 && parent < 0; --before)
            if (GetProtocolTable()[static_cast<size_t>(before)].level == entry.level - 1)
                parent = before;
        EXPECT_EQ(item.Parent, entry.level == 0 ? -1 : parent);
    }
    EXPECT_EQ(groups, 18);
}

TEST(CheckOptionTreeFlags, OnlyCheckBoxRowsAreLoadedAndStored)
{
    CCheckOptionTree tree;
    tree.Build(GetProtocolTable());
    DWORD flags[PROTOCOL_TABLE_ROWS];
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        flags[row] = row % 3 == 0 ? 1 : 0;
    tree.LoadFlags(flags, PROTOCOL_TABLE_ROWS);

    DWORD stored[PROTOCOL_TABLE_ROWS];
    std::fill(std::begin(stored), std::end(stored), 0xAAu);
    tree.StoreFlags(stored, PROTOCOL_TABLE_ROWS);
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        const bool leaf = GetProtocolTable()[static_cast<size_t>(row)].leaf != 0;
        EXPECT_EQ(stored[row], leaf ? flags[row] : 0xAAu) << "row " << row;
        EXPECT_EQ(tree.GetCheck(1028 + row), leaf && flags[row] != 0) << "row " << row;
    }
}

TEST_F(CheckOptionTreeFixture, LoadingSetsChecksWithoutEvents)
{
    const DWORD flags[] = {1, 1, 1, 0, 1, 1, 1};
    tree.LoadFlags(flags, 7);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(tree.GetCheck(1030));
    EXPECT_FALSE(tree.GetCheck(1031));
    EXPECT_FALSE(tree.GetCheck(1028));  // a group row has no check
}

TEST_F(CheckOptionTreeFixture, CheckAllGivesOneEventPerItemThatChanges)
{
    tree.SetCheck(1031, true);
    events.clear();
    EXPECT_TRUE(tree.OnCommand(ID_CHECK_ALL_SELECTIONS));
    EXPECT_EQ(events, (std::vector<Event>{{1030, false, true}, {1034, false, true}}));
    EXPECT_EQ(tree.CountChecked(), 3);

    events.clear();
    tree.OnCommand(ID_CHECK_ALL_SELECTIONS);
    EXPECT_TRUE(events.empty());

    tree.OnCommand(ID_UNCHECK_ALL_SELECTIONS);
    EXPECT_EQ(events, (std::vector<Event>{{1030, true, false}, {1031, true, false}, {1034, true, false}}));
    EXPECT_EQ(tree.CountChecked(), 0);
    EXPECT_FALSE(tree.OnCommand(1000));
}

TEST_F(CheckOptionTreeFixture, GroupItemsCannotBeChecked)
{
    EXPECT_FALSE(tree.SetCheck(1029, true));  // "Middle"
    EXPECT_FALSE(tree.SetCheck(2000, true));  // no such item
    EXPECT_TRUE(events.empty());
}

TEST_F(CheckOptionTreeFixture, ColoursAndBoldBelongToTheirItem)
{
    EXPECT_EQ(tree.GetItemColor(2), NO_ITEM_COLOUR);
    tree.SetItemColor(2, RGB(0, 128, 0));
    tree.SetItemBold(3, TRUE);
    EXPECT_EQ(tree.GetItemColor(2), RGB(0, 128, 0));
    EXPECT_EQ(tree.GetItemColor(3), NO_ITEM_COLOUR);
    EXPECT_TRUE(tree.IsItemBold(3));
    EXPECT_FALSE(tree.IsItemBold(2));
}
