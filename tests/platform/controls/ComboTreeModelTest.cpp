#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComboTreeModel.h"

namespace {
constexpr int NONE = CComboTreeModel::NO_ITEM;

struct AddStep {
    const char* Path;
    const char* Added;  // the path of the returned item; nullptr when none is returned
    int Count;          // items in the tree afterwards
};

// Each step runs on the tree the steps before it built.
TEST(ComboTreeModelTest, AddPathCreatesTheMissingItemsAndReturnsTheLastOnly)
{
    const AddStep steps[] = {
        {"IP/TCP/HTTP", "IP/TCP/HTTP", 3},
        {"IP/TCP", nullptr, 3},
        {"IP/TCP/HTTP", nullptr, 3},
        {"IP/UDP", "IP/UDP", 4},
        {"", nullptr, 4},
        {"/", nullptr, 4},
        {"ip/tcp", "ip/tcp", 6},             // the case is part of the text
        {"IP/TCP/HTTP/GET/Head", "IP/TCP/HTTP/GET/Head", 8},
        {"ARP", "ARP", 9},
        {"IP//UDP/DNS/", "IP/UDP/DNS", 10},  // empty components are no level
    };
    CComboTreeModel tree;
    for (const AddStep& step : steps) {
        const int item = tree.AddPath(step.Path);
        if (step.Added == nullptr)
            EXPECT_EQ(item, NONE) << step.Path;
        else
            EXPECT_EQ(tree.GetItemPath(item), step.Added) << step.Path;
        EXPECT_EQ(tree.GetCount(), step.Count) << step.Path;
    }
    // New children go last under their parent; new root items last among the roots.
    const int ip = tree.FindPath("IP");
    ASSERT_EQ(tree.GetChildren(ip).size(), 2u);
    EXPECT_EQ(tree.GetItemText(tree.GetChildren(ip)[1]), "UDP");
    EXPECT_EQ(tree.GetItemText(tree.GetChildren(NONE).back()), "ARP");
}

TEST(ComboTreeModelTest, FindPathMatchesEveryDepthExactlyFromTheStartItemsSiblings)
{
    CComboTreeModel tree;
    tree.AddPath("IPv4/TCP/NetBIOS/NetBIOS Name");
    tree.AddPath("IPv4/UDP/NetBIOS/NetBIOS Name");
    tree.AddPath("IPv6/TCP");
    struct Case {
        const char* Path;
        const char* Found;  // the path of the item found, nullptr for none
    };
    const Case cases[] = {
        {"IPv4", "IPv4"},
        {"IPv4/TCP", "IPv4/TCP"},
        {"IPv4/UDP/NetBIOS", "IPv4/UDP/NetBIOS"},
        {"IPv4/UDP/NetBIOS/NetBIOS Name", "IPv4/UDP/NetBIOS/NetBIOS Name"},
        {"IPv6/TCP", "IPv6/TCP"},
        {"ipv4/tcp", nullptr},
        {"IPv4/TCP/NetBIOS/NetBIOS", nullptr},
        {"TCP", nullptr},
        {"IPv4/ICMP", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const int item = tree.FindPath(c.Path);
        if (c.Found == nullptr)
            EXPECT_EQ(item, NONE) << c.Path;
        else
            EXPECT_EQ(tree.GetItemPath(item), c.Found) << c.Path;
    }
    // From a start item the path is looked for among that item's siblings and below.
    const int udp = tree.FindPath("IPv4/UDP");
    EXPECT_EQ(tree.FindPath("TCP/NetBIOS", udp), tree.FindPath("IPv4/TCP/NetBIOS"));
    EXPECT_EQ(tree.FindPath("IPv4", udp), NONE);
}

TEST(ComboTreeModelTest, TheSeparatorDecidesWhatALevelIs)
{
    CComboTreeModel tree;
    tree.SetPathSeparator('\t');
    const int item = tree.AddPath("IPv4\tIGMP/DVMRP");
    EXPECT_EQ(tree.GetItemText(item), "IGMP/DVMRP");
    EXPECT_EQ(tree.GetItemPath(item), "IPv4\tIGMP/DVMRP");
    EXPECT_EQ(tree.GetCount(), 2);
    EXPECT_EQ(tree.FindPath("IPv4/IGMP/DVMRP"), NONE);
}

TEST(ComboTreeModelTest, DataParentsAndChildrenAreFoundPerLevel)
{
    CComboTreeModel tree;
    const int http = tree.AddPath("IP/TCP/HTTP");
    const int udp = tree.AddPath("IP/UDP");
    const int tcp = tree.GetParentItem(http);
    EXPECT_EQ(tree.SetItemData(http, 60), 0);
    EXPECT_EQ(tree.SetItemData(udp, 95), 0);
    EXPECT_EQ(tree.SetItemData(NONE, 1), -1);
    EXPECT_EQ(tree.GetItemData(http), 60u);
    EXPECT_EQ(tree.FindItemByData(95, tree.FindPath("IP")), udp);
    EXPECT_EQ(tree.FindItemByData(60, tree.FindPath("IP")), NONE) << "only the parent's own children";
    EXPECT_EQ(tree.FindChildItem("TCP", tree.FindPath("IP")), tcp);
    EXPECT_EQ(tree.GetParentItem(tree.FindPath("IP")), NONE);
}

TEST(ComboTreeModelTest, DepthFirstOrderWalksBothWays)
{
    CComboTreeModel tree;
    for (const char* path : {"A/B/C", "A/D", "E"})
        tree.AddPath(path);
    std::vector<std::string> forward;
    for (int item = tree.GetChildren(NONE).front(); item != NONE; item = tree.GetNextItemInOrder(item))
        forward.push_back(tree.GetItemPath(item));
    EXPECT_EQ(forward, (std::vector<std::string>{"A", "A/B", "A/B/C", "A/D", "E"}));
    std::vector<std::string> backward;
    for (int item = tree.GetLastItem(NONE); item != NONE; item = tree.GetPrevItemInOrder(item))
        backward.push_back(tree.GetItemPath(item));
    EXPECT_EQ(backward, (std::vector<std::string>{"E", "A/D", "A/B/C", "A/B", "A"}));
    EXPECT_EQ(tree.GetItemPath(tree.GetLastItem(tree.FindPath("A"))), "A/D");
}

TEST(ComboTreeModelTest, DeletingTheSelectedBranchMovesTheSelectionOn)
{
    struct Case {
        const char* Selected;
        const char* Deleted;
        const char* SelectedAfter;  // nullptr: nothing selected
    };
    const Case cases[] = {
        {"A/B/C", "A/B", "A/D"},  // the deleted item's next sibling
        {"A/D", "A/D", "A/B"},    // its previous sibling
        {"A/B/C", "A/B/C", "A/B"},  // its parent
        {"E", "A", "E"},          // elsewhere: unchanged
        {"E", "E", "A"},
    };
    for (const Case& c : cases) {
        CComboTreeModel tree;
        for (const char* path : {"A/B/C", "A/D", "E"})
            tree.AddPath(path);
        ASSERT_TRUE(tree.SelectItem(tree.FindPath(c.Selected)));
        EXPECT_EQ(tree.DeleteItem(tree.FindPath(c.Deleted)), 0);
        EXPECT_EQ(tree.FindPath(c.Deleted), NONE);
        EXPECT_EQ(tree.GetItemPath(tree.GetSelectedItem()), c.SelectedAfter ? c.SelectedAfter : "")
            << c.Selected << " less " << c.Deleted;
    }
    CComboTreeModel tree;
    const int only = tree.AddPath("X");
    tree.SelectItem(only);
    EXPECT_EQ(tree.DeleteItem(only), 0);
    EXPECT_EQ(tree.GetSelectedItem(), NONE);
    EXPECT_EQ(tree.DeleteItem(only), -1) << "a deleted item is no item";
    EXPECT_FALSE(tree.SelectItem(only));
    EXPECT_EQ(tree.GetCount(), 0);
    // The path can be added again.
    EXPECT_NE(tree.AddPath("X"), NONE);
}

TEST(ComboTreeModelTest, ChecksReachDownAndUpInCheckBoxModeOnly)
{
    CComboTreeModel tree;
    for (const char* path : {"A/B/C", "A/B/D", "A/E"})
        tree.AddPath(path);
    EXPECT_FALSE(tree.SetCheck(tree.FindPath("A"), true)) << "no check boxes: nothing happens";
    EXPECT_FALSE(tree.GetCheck(tree.FindPath("A")));

    tree.SetCheckBoxes(true);
    const auto state = [&tree](const char* path) { return tree.GetCheckState(tree.FindPath(path)); };
    EXPECT_TRUE(tree.SetCheck(tree.FindPath("A/B/C"), true));
    EXPECT_EQ(state("A/B"), CComboTreeModel::PARTLY_CHECKED);
    EXPECT_EQ(state("A"), CComboTreeModel::PARTLY_CHECKED);
    EXPECT_FALSE(tree.SetCheck(tree.FindPath("A/B/C"), true)) << "the same state again changes nothing";

    EXPECT_TRUE(tree.SetCheck(tree.FindPath("A/B/D"), true));
    EXPECT_EQ(state("A/B"), CComboTreeModel::CHECKED);
    EXPECT_EQ(state("A"), CComboTreeModel::PARTLY_CHECKED);
    std::vector<std::string> checked;
    for (int item = tree.GetFirstCheckedItem(); item != NONE; item = tree.GetNextCheckedItem(item))
        checked.push_back(tree.GetItemPath(item));
    EXPECT_EQ(checked, (std::vector<std::string>{"A/B", "A/B/C", "A/B/D"}));
    EXPECT_EQ(tree.GetItemPath(tree.GetPrevCheckedItem(tree.FindPath("A/E"))), "A/B/D");

    // A partly checked item toggles to unchecked, with everything below it.
    EXPECT_TRUE(tree.ToggleCheck(tree.FindPath("A")));
    EXPECT_EQ(state("A/B/D"), CComboTreeModel::UNCHECKED);
    EXPECT_EQ(tree.GetFirstCheckedItem(), NONE);
    EXPECT_TRUE(tree.ToggleCheck(tree.FindPath("A")));
    EXPECT_EQ(state("A/E"), CComboTreeModel::CHECKED);
    // A new unchecked child makes its checked parent partly checked.
    tree.AddPath("A/F");
    EXPECT_EQ(state("A"), CComboTreeModel::PARTLY_CHECKED);
}
}  // namespace
