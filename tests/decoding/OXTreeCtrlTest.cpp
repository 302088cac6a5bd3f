#include <gtest/gtest.h>

#include "FieldItemData.h"
#include "OXTreeCtrl.h"

namespace {

TEST(TreeModel, KeepsChildrenInInsertionOrder)
{
    COXTreeCtrl tree;
    const HTREEITEM a = tree.InsertItem("A");
    const HTREEITEM b = tree.InsertItem("B");
    const HTREEITEM a1 = tree.InsertItem("A1", a);
    const HTREEITEM a2 = tree.InsertItem("A2", a);
    const HTREEITEM a1x = tree.InsertItem("A1x", a1);
    const HTREEITEM b1 = tree.InsertItem("B1", b);
    EXPECT_EQ(tree.GetCount(), 6u);
    EXPECT_EQ(tree.GetRootItem(), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    EXPECT_EQ(tree.GetChildItem(a), a1);
    EXPECT_EQ(tree.GetNextSiblingItem(a1), a2);
    EXPECT_EQ(tree.GetNextSiblingItem(a2), 0u);
    EXPECT_EQ(tree.GetParentItem(a1x), a1);
    EXPECT_EQ(tree.GetParentItem(a), TVI_ROOT);
    EXPECT_EQ(tree.GetItemDepth(a1x), 2);
    // Display order is depth first.
    const HTREEITEM order[] = {a, a1, a1x, a2, b, b1};
    HTREEITEM item = tree.GetRootItem();
    for (HTREEITEM expected : order) {
        EXPECT_EQ(item, expected);
        item = tree.GetNextItem(item);
    }
    EXPECT_EQ(item, 0u);
}

TEST(TreeModel, StoresItemProperties)
{
    COXTreeCtrl tree;
    const HTREEITEM item = tree.InsertItem("label");
    EXPECT_FALSE(tree.HasItemData(item));
    tree.SetItemText(item, "[14]  ", 1);
    tree.SetItemText(item, "value", 2);
    tree.SetItemText(item, "relabelled", 0);
    tree.SetItemFont(item, TreeFont::Bold, 0);
    tree.SetItemFont(item, TreeFont::Fixed, 2);
    tree.SetItemImage(item, 6, 6);
    tree.SetItemColor(item, RGB(255, 0, 0));
    tree.SetItemData(item, 0x0010000E);
    tree.Expand(item);
    EXPECT_EQ(tree.GetItemText(item, 0), "relabelled");
    EXPECT_EQ(tree.GetItemText(item, 1), "[14]  ");
    EXPECT_EQ(tree.GetItemText(item, 2), "value");
    EXPECT_EQ(tree.GetItemFont(item, 0), TreeFont::Bold);
    EXPECT_EQ(tree.GetItemFont(item, 1), TreeFont::Normal);
    EXPECT_EQ(tree.GetItemFont(item, 2), TreeFont::Fixed);
    EXPECT_EQ(tree.GetItemImage(item), 6);
    EXPECT_EQ(tree.GetItemSelectedImage(item), 6);
    EXPECT_EQ(tree.GetItemColor(item), 0x0000FFu);
    EXPECT_EQ(tree.GetItemData(item), 0x0010000Eu);
    EXPECT_TRUE(tree.HasItemData(item));
    // Item data is pointer-sized: both halves of a value survive.
    tree.SetItemData(item, 0xFFFFFFFF00011166ull);
    EXPECT_EQ(tree.GetItemData(item), 0xFFFFFFFF00011166ull);
    EXPECT_TRUE(tree.IsExpanded(item));
    tree.Expand(item, false);
    EXPECT_FALSE(tree.IsExpanded(item));
}

TEST(TreeModel, BadHandlesAreHarmless)
{
    COXTreeCtrl tree;
    EXPECT_EQ(tree.InsertItem("orphan", 7), 0u);
    tree.SetItemText(0, "x", 0);
    tree.SetItemText(5, "x", 0);
    const HTREEITEM item = tree.InsertItem("ok");
    tree.SetItemText(item, "x", 3);
    tree.SetItemFont(item, TreeFont::Bold, -1);
    EXPECT_EQ(tree.GetItemText(item, 3), "");
    EXPECT_EQ(tree.GetItemText(99, 0), "");
    EXPECT_EQ(tree.GetChildItem(99), 0u);
    EXPECT_EQ(tree.GetNextItem(0), 0u);
    EXPECT_EQ(tree.GetCount(), 1u);
}

TEST(TreeModel, ClearsAndRefills)
{
    COXTreeCtrl tree;
    for (int round = 0; round < 3; ++round) {
        tree.DeleteAllItems();
        EXPECT_EQ(tree.GetCount(), 0u);
        EXPECT_EQ(tree.GetRootItem(), 0u);
        const HTREEITEM node = tree.InsertItem("node");
        tree.InsertItem("child", node);
        EXPECT_EQ(node, 1u);
        EXPECT_EQ(RenderTreeText(tree), "node |  | \n  child |  | \n");
    }
}

TEST(TreeModel, RendersColumnsDepthAndRanges)
{
    COXTreeCtrl tree;
    const HTREEITEM node = tree.InsertItem("IP");
    const HTREEITEM field = tree.InsertItem("Version:", node);
    tree.SetItemText(field, "[14]  ", 1);
    tree.SetItemText(field, "4", 2);
    tree.SetItemData(field, MakeFieldItemData(14, 1));
    EXPECT_EQ(RenderTreeText(tree), "IP |  | \n  Version: | [14]   | 4 @14+1\n");
    // Ranges past 65,535 bytes render whole.
    const HTREEITEM tail = tree.InsertItem("Tail:", node);
    tree.SetItemData(tail, MakeFieldItemData(69990, 65536));
    EXPECT_EQ(RenderTreeText(tree), "IP |  | \n  Version: | [14]   | 4 @14+1\n  Tail: |  |  @69990+65536\n");
}

}  // namespace
