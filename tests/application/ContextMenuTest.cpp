// Context menus as data: items carry the main menu's texts, greyed states and check marks, and the packet
// list's menu lists its commands in order, with the address items of the current row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "ContextMenu.h"
#include "PacketListMenu.h"

namespace {

using Kind = CONTEXT_MENU_ITEM::Kind;

// The menu as one line: commands by number, "|" for separators, submenus in braces.
std::string Outline(const std::vector<CONTEXT_MENU_ITEM>& items)
{
    std::string line;
    for (const CONTEXT_MENU_ITEM& item : items) {
        if (!line.empty())
            line += ' ';
        if (item.Type == Kind::Separator)
            line += '|';
        else if (item.Type == Kind::Submenu)
            line += "{" + Outline(item.Items) + "}";
        else
            line += std::to_string(item.Command);
    }
    return line;
}

TEST(ContextMenu, ItemsTakeTheMainMenusTextWithoutItsAccelerator)
{
    CContextMenu menu([](UINT) { return true; });
    menu.AddMenuCommand(ID_EDIT_COPY);
    menu.AddMenuCommand(ID_MAXIMIZE_PANE);
    menu.AddMenuCommand(40000);  // no such command in the main menu
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_EQ(menu.Items()[0].Text, "&Copy");
    EXPECT_EQ(menu.Items()[1].Text, "Maximize Pane");
    EXPECT_EQ(menu.Items()[2].Text, "");
    EXPECT_EQ(menu.GetItemCount(), 3);
}

TEST(ContextMenu, GreyedInTheMainMenuIsGreyedHereAlsoInASubmenu)
{
    const std::set<UINT> greyed = {ID_EDIT_FIND, ID_HIDE_SELECTED};
    CContextMenu menu([&](UINT command) { return greyed.count(command) == 0; });
    menu.AddMenuCommand(ID_EDIT_COPY);
    menu.AddMenuCommand(ID_EDIT_FIND);
    menu.BeginSubMenu("&Hide Packets");
    menu.AddSubMenuCommand(ID_HIDE_SELECTED);
    menu.AddSubMenuCommand(ID_HIDE_ALL_BUT_SELECTED);
    EXPECT_TRUE(menu.Find(ID_EDIT_COPY)->Enabled);
    EXPECT_FALSE(menu.Find(ID_EDIT_FIND)->Enabled);
    EXPECT_FALSE(menu.Find(ID_HIDE_SELECTED)->Enabled);
    EXPECT_TRUE(menu.Find(ID_HIDE_ALL_BUT_SELECTED)->Enabled);
    EXPECT_EQ(menu.GetItemCount(), 2);  // submenus are not counted
}

TEST(ContextMenu, CheckAndRadioItemsShowTheMainMenusCheckMark)
{
    const std::set<UINT> checked = {ID_PAUSE_ACTIVE_VIEW, ID_CHART_PIE, ID_EDIT_COPY};
    CContextMenu menu([](UINT) { return true; }, [&](UINT command) { return checked.count(command) != 0; });
    menu.AddMenuCommand(ID_PAUSE_ACTIVE_VIEW);
    menu.AddMenuCommand(ID_AUTO_SCROLL);
    menu.AddMenuCommand(ID_EDIT_COPY);  // a plain item carries no mark, whatever the view says
    menu.BeginSubMenu("Form");
    menu.AddSubMenuCommand(ID_CHART_PIE);
    menu.AddSubMenuCommand(ID_CHART_VERTICAL_BARS);
    EXPECT_EQ(menu.Find(ID_PAUSE_ACTIVE_VIEW)->Style, MenuItemStyle::Check);
    EXPECT_TRUE(menu.Find(ID_PAUSE_ACTIVE_VIEW)->Checked);
    EXPECT_EQ(menu.Find(ID_AUTO_SCROLL)->Style, MenuItemStyle::Check);
    EXPECT_FALSE(menu.Find(ID_AUTO_SCROLL)->Checked);
    EXPECT_EQ(menu.Find(ID_EDIT_COPY)->Style, MenuItemStyle::Normal);
    EXPECT_FALSE(menu.Find(ID_EDIT_COPY)->Checked);
    EXPECT_EQ(menu.Find(ID_CHART_PIE)->Style, MenuItemStyle::Radio);
    EXPECT_TRUE(menu.Find(ID_CHART_PIE)->Checked);
    EXPECT_FALSE(menu.Find(ID_CHART_VERTICAL_BARS)->Checked);
}

TEST(ContextMenu, AMenuOfSubmenusOnlyHasNoCountedItemsAndARebuildStartsEmpty)
{
    CContextMenu menu([](UINT) { return true; });
    menu.BeginSubMenu("Sub");
    menu.AddSubMenuCommand(ID_EDIT_COPY);
    EXPECT_EQ(menu.GetItemCount(), 0);
    menu.Clear();
    EXPECT_TRUE(menu.Items().empty());
    menu.AddSubMenuCommand(ID_EDIT_COPY);  // no submenu begun: nothing
    EXPECT_TRUE(menu.Items().empty());
}

TEST(ContextMenu, TextsShownLiterallyDoubleTheirAmpersands)
{
    EXPECT_EQ(EscapeMenuText("R&D server"), "R&&D server");
}

constexpr const char* kCommonTail = "57634 | 57636 | 57633 57642 | {32916 32917 32918 32919 32922 32923 32921} | "
                                    "{32818 32819 33158} 32820 | 32821 | 32864 32863 32892 | 57607 | 32887 32888";

TEST(PacketListMenu, WithoutACurrentRowNoAddressItems)
{
    CContextMenu menu([](UINT) { return true; });
    BuildPacketListContextMenu(menu, PACKET_LIST_MENU_FACTS{});
    EXPECT_EQ(Outline(menu.Items()),
              std::string("33169 | 33163 | 33157 | {33146 33212 33167 33168} | 33142 | 32902 32901 | ") + kCommonTail);
}

TEST(PacketListMenu, ACurrentIPv4RowNamesItsSourceAndDestination)
{
    CContextMenu menu([](UINT) { return true; });
    PACKET_LIST_MENU_FACTS facts;
    facts.HasCurrentRecord = true;
    facts.CurrentIsIPv4 = true;
    facts.SourceText = "10.0.0.1";
    facts.DestinationText = "R&D (10.0.0.2)";
    BuildPacketListContextMenu(menu, facts);
    EXPECT_EQ(Outline(menu.Items()), std::string("33169 | 33163 | 33157 | {33146 33212 33167 33168} | 33142 | 32902 "
                                                 "32901 | 32944 32945 | 32895 32897 | ") +
                                         kCommonTail);
    EXPECT_EQ(menu.Find(ID_ADD_NETWORK_NAME)->Text, "Add Network Name... 10.0.0.1");
    EXPECT_EQ(menu.Find(ID_ADD_NETWORK_NAME_SECOND)->Text, "Add Network Name... R&&D (10.0.0.2)");
    EXPECT_EQ(menu.Find(ID_ADDRESS_LOOKUP)->Text, "IP Quillet... 10.0.0.1");
    EXPECT_EQ(menu.Find(ID_ADDRESS_LOOKUP_SECOND)->Text, "IP Quillet... R&&D (10.0.0.2)");
    const CONTEXT_MENU_ITEM& highlight = menu.Items()[6];
    EXPECT_EQ(highlight.Text, "Highlight &Packet");
}

TEST(PacketListMenu, ANonIPv4RowHasNoAddressLookUp)
{
    CContextMenu menu([](UINT) { return true; });
    PACKET_LIST_MENU_FACTS facts;
    facts.HasCurrentRecord = true;
    BuildPacketListContextMenu(menu, facts);
    EXPECT_NE(menu.Find(ID_ADD_NETWORK_NAME), nullptr);
    EXPECT_EQ(menu.Find(ID_ADDRESS_LOOKUP), nullptr);
}

}  // namespace
