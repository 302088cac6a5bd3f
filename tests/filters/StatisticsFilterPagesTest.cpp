// The three pages of the statistics filters sheet without windows: what each loads from and stores
// into the working filter, the subnet rules and their dialog, and the refusals of the leave step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HistoryFiltersPageModel.h"
#include "PortActivityFiltersPageModel.h"
#include "StatisticsFilterTables.h"
#include "StatisticsFiltersPageModel.h"
#include "SubnetRuleEditor.h"

namespace {

using Filter = NETWORK_STATISTICS_FILTER;

SUBNET_FILTER_RULE Subnet(const char* text, BYTE a, BYTE b, BYTE c, BYTE d)
{
    SUBNET_FILTER_RULE rule{};
    std::strncpy(rule.Text, text, sizeof(rule.Text) - 1);
    rule.Address[0] = a;
    rule.Address[1] = b;
    rule.Address[2] = c;
    rule.Address[3] = d;
    rule.Kind = 1;
    return rule;
}

// A page model over a store of its own whose working filter is the given one, loaded as the sheet
// loads its pages.
template <class PAGE>
struct LoadedPage {
    explicit LoadedPage(const Filter& working)
    {
        store.SetWorking(working);
        page.Load();
    }
    CStatisticsFilterProfiles store;
    PAGE page{store};
};

Filter StoredCopy(CProfilePageModel<CStatisticsFilterProfiles>& page)
{
    EXPECT_TRUE(page.Store());
    return page.GetCopy();
}

Filter Defaults()
{
    Filter filter{};
    CStatisticsFilterProfiles::SetDefaults(&filter);
    return filter;
}

// ---- Network statistics page --------------------------------------------------------------------

TEST(StatisticsFiltersPage, SetAndResetLeaveTheHeadingRowsFlagsAlone)
{
    Filter working = Defaults();
    working.ProtocolFlags[STATISTICS_IP] = 7;
    working.ProtocolFlags[STATISTICS_IPV6] = 0;
    LoadedPage<CStatisticsFiltersPageModel> loaded(working);
    for (const bool checked : {true, false}) {
        loaded.page.SetAllProtocols(checked);
        const Filter stored = StoredCopy(loaded.page);
        EXPECT_EQ(stored.ProtocolFlags[STATISTICS_IP], 7u);
        EXPECT_EQ(stored.ProtocolFlags[STATISTICS_IPV6], 0u);
        EXPECT_EQ(stored.ProtocolFlags[STATISTICS_ARP], checked ? 1u : 0u);
        EXPECT_EQ(stored.ProtocolFlags[STATISTICS_OTHER_ETHERNET], checked ? 1u : 0u);
    }
    const CCheckOptionTree& tree = loaded.page.Tree();
    EXPECT_FALSE(tree.GetItem(tree.FindRow(STATISTICS_IP)).CheckBox) << "a heading has no check box";
    EXPECT_FALSE(tree.GetItem(tree.FindRow(STATISTICS_IPV6)).CheckBox);
}

TEST(StatisticsFiltersPage, CannotBeLeftWithoutAProtocol)
{
    LoadedPage<CStatisticsFiltersPageModel> loaded(Defaults());
    loaded.page.SetAllProtocols(false);
    PAGE_MESSAGE message;
    EXPECT_FALSE(loaded.page.Leave(&message));
    EXPECT_EQ(message.Id, MSG_NO_STATISTICS_PROTOCOLS);
    EXPECT_EQ(message.Text, "No protocols were specified. You must specify at least one protocol.");
    EXPECT_EQ(message.Control, IDC_STATISTICS_PROTOCOL_TREE);
    loaded.page.Tree().SetCheck(CHECK_TREE_FIRST_ID + STATISTICS_XNS, true);
    EXPECT_TRUE(loaded.page.Leave(&message));
}

TEST(StatisticsFiltersPage, LocalMacAndSubnetsRoundTrip)
{
    Filter working = Defaults();
    working.LocalMac = 0;
    working.Subnets[0] = Subnet("10.0.0.0", 10, 0, 0, 0);
    working.SubnetCount = 1;
    LoadedPage<CStatisticsFiltersPageModel> loaded(working);
    EXPECT_FALSE(loaded.page.GetLocalMac());
    loaded.page.SetLocalMac(true);
    loaded.page.Subnets().Append(Subnet("", 192, 168, 255, 255));
    const Filter stored = StoredCopy(loaded.page);
    EXPECT_EQ(stored.LocalMac, 1u);
    ASSERT_EQ(stored.SubnetCount, 2u);
    EXPECT_STREQ(stored.Subnets[0].Text, "10.0.0.0");
    EXPECT_EQ(loaded.page.Subnets().CellText(1, 1), "192.168.255.255") << "no text: the address";
}

TEST(SubnetRuleList, NewSubnetGoesAfterTheLastRowAndTheTwentyFirstIsRefused)
{
    CSubnetRuleList list;
    for (int i = 0; i < 3; ++i)
        list.Append(Subnet(std::to_string(i).c_str(), 1, 1, 1, static_cast<BYTE>(i)));
    EXPECT_EQ(list.Append(Subnet("new", 2, 2, 2, 2)), 3);
    EXPECT_EQ(list.CellText(3, 1), "new");
    EXPECT_EQ(list.CellText(0, 1), "0");
    while (!list.IsFull())
        list.Append(Subnet("x", 1, 1, 1, 1));
    EXPECT_EQ(list.Append(Subnet("21st", 3, 3, 3, 3)), -1);
    EXPECT_EQ(list.Rows(), 20);
    EXPECT_EQ(CSubnetRuleList::FullMessage().Id, 5011u);
    EXPECT_EQ(CSubnetRuleList::FullMessage().Text,
              "You have reached the maximum of 20 filters. You can delete unused filters. ");
}

TEST(SubnetRuleList, StoringNoRulesKeepsWhatLiesBeyondTheCount)
{
    Filter filter{};
    filter.Subnets[0] = Subnet("old", 1, 2, 3, 4);
    filter.Subnets[5] = Subnet("older", 5, 6, 7, 8);
    filter.SubnetCount = 0;
    CSubnetRuleList list;
    list.LoadStatisticsFilter(filter);
    EXPECT_EQ(list.Rows(), 0);
    list.StoreStatisticsFilter(&filter);
    EXPECT_EQ(filter.SubnetCount, 0u);
    EXPECT_STREQ(filter.Subnets[0].Text, "old");
    EXPECT_STREQ(filter.Subnets[5].Text, "older");
}

TEST(SubnetRuleList, PopupOffersEditAndRemoveOnlyWithRows)
{
    CSubnetRuleList list;
    EXPECT_EQ(list.PopupItems(), (std::vector<POPUP_ITEM>{{ID_ADD_IP_SUBNET, "&Add IP Subnet"}}));
    list.Append(Subnet("a", 1, 1, 1, 1));
    EXPECT_EQ(list.PopupItems(), (std::vector<POPUP_ITEM>{{ID_ADD_IP_SUBNET, "&Add IP Subnet"},
                                                         {ID_EDIT_IP_SUBNET, "&Edit IP Subnet"},
                                                         {ID_REMOVE_IP_SUBNET, "&Remove IP Subnet"}}));
    EXPECT_EQ(list.CellText(0, 0), "Include");
    SUBNET_FILTER_RULE excluded = Subnet("b", 1, 1, 1, 1);
    excluded.Kind |= SUBNET_RULE_EXCLUDE;
    list.Append(excluded);
    EXPECT_EQ(list.CellText(1, 0), "Exclude");
}

// ---- Subnet dialog ------------------------------------------------------------------------------

struct SubnetCase {
    const char* Name;
    const char* Typed;
    bool Exclude;
    bool Accepted;
    BYTE Address[4];
    DWORD Kind;
};

class SubnetDialogTest : public ::testing::TestWithParam<SubnetCase> {};

TEST_P(SubnetDialogTest, TypedSubnetIsCheckedAndParsed)
{
    const SubnetCase& c = GetParam();
    CSubnetRuleEditor editor;
    editor.SetText(c.Typed);
    editor.SetExclude(c.Exclude);
    PAGE_MESSAGE message;
    ASSERT_EQ(editor.Accept(&message) != FALSE, c.Accepted);
    if (!c.Accepted) {
        EXPECT_EQ(message.Id, 1181u);
        EXPECT_EQ(message.Control, IDC_SUBNET_TEXT);
        EXPECT_EQ(editor.GetRule().Kind, 0u) << "a refused OK leaves the rule as it was";
        return;
    }
    EXPECT_STREQ(editor.GetRule().Text, c.Typed);
    EXPECT_EQ(std::memcmp(editor.GetRule().Address, c.Address, 4), 0);
    EXPECT_EQ(editor.GetRule().Kind, c.Kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubnetDialogTest,
    ::testing::Values(SubnetCase{"AnyHostOfASubnet", "192.168.255.255", false, true, {192, 168, 255, 255}, 1},
                      SubnetCase{"Excluded", "10.1.2.3", true, true, {10, 1, 2, 3}, 0x101},
                      SubnetCase{"NotAnAddress", "10.1.2", false, false, {}, 0},
                      SubnetCase{"Empty", "", false, false, {}, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SubnetDialog, EditingThePickedTextDropsThePickedAddress)
{
    CSubnetRuleEditor editor([] { return true; });
    EXPECT_TRUE(editor.IsPickerEnabled());
    const BYTE picked[16] = {172, 16, 0, 9};
    editor.Pick("printer", picked);
    EXPECT_EQ(editor.Entry().GetText(), "printer");
    EXPECT_EQ(editor.Entry().GetTranslation(), "172.16.0.9");

    // A picked name is taken with its bytes, whatever the resolver would say of it.
    CSubnetRuleEditor kept = editor;
    PAGE_MESSAGE message;
    ASSERT_TRUE(kept.Accept(&message));
    EXPECT_EQ(kept.GetRule().Address[0], 172);
    EXPECT_STREQ(kept.GetRule().Text, "printer");

    // Typed afterwards: the bytes go and OK checks the new text.
    editor.SetText("printer 2");
    EXPECT_FALSE(editor.Entry().HasAddress());
    EXPECT_EQ(editor.Entry().GetTranslation(), "");
    EXPECT_FALSE(editor.Accept(&message));
    editor.SetText("172.16.0.255");
    ASSERT_TRUE(editor.Accept(&message));
    EXPECT_EQ(editor.GetRule().Address[3], 255);
}

TEST(SubnetDialog, EditingAnExistingRuleShowsItAndKeepsItsLastWord)
{
    SUBNET_FILTER_RULE rule = Subnet("", 10, 9, 8, 7);
    rule.Kind |= SUBNET_RULE_EXCLUDE;
    rule.FilterOn = 0xABCD;
    CSubnetRuleEditor editor;
    editor.Begin(rule);
    EXPECT_TRUE(editor.IsExclude());
    EXPECT_FALSE(editor.IsPickerEnabled()) << "no names database";
    EXPECT_EQ(editor.Entry().GetText(), "10.9.8.7");
    EXPECT_EQ(editor.Entry().GetTranslation(), "(no translation available)");
    PAGE_MESSAGE message;
    ASSERT_TRUE(editor.Accept(&message));
    EXPECT_EQ(editor.GetRule().FilterOn, 0xABCDu);
    EXPECT_EQ(editor.GetRule().Kind, 0x101u);
}

// ---- History and port activity pages ------------------------------------------------------------

TEST(HistoryFiltersPage, TypedSubnetIsStoredAsBytesAlone)
{
    LoadedPage<CHistoryFiltersPageModel> loaded(Defaults());
    CHistoryFiltersPageModel& page = loaded.page;
    page.SetFilterOn(true);
    page.SetAddressText("10.1.255.255");
    PAGE_MESSAGE message;
    ASSERT_TRUE(page.Leave(&message));
    const Filter stored = StoredCopy(page);
    EXPECT_EQ(stored.HistoryAddress.FilterOn, 1u);
    EXPECT_EQ(stored.HistoryAddress.Kind, 1u);
    EXPECT_EQ(stored.HistoryAddress.Text[0], '\0');
    const BYTE expected[4] = {10, 1, 255, 255};
    EXPECT_EQ(std::memcmp(stored.HistoryAddress.Address, expected, 4), 0);

    // Opened again: the numeric text with no translation.
    LoadedPage<CHistoryFiltersPageModel> reopened(stored);
    EXPECT_TRUE(reopened.page.IsFilterOn());
    EXPECT_EQ(reopened.page.Entry().GetText(), "10.1.255.255");
    EXPECT_EQ(reopened.page.Entry().GetTranslation(), "(no translation available)");
}

TEST(HistoryFiltersPage, BadAddressIsRefusedOnlyWhileTheFilterIsOn)
{
    Filter working = Defaults();
    working.HistoryApplications[3] = 1;
    LoadedPage<CHistoryFiltersPageModel> loaded(working);
    CHistoryFiltersPageModel& page = loaded.page;
    page.SetAddressText("not an address");
    page.SetAll(false);
    PAGE_MESSAGE message;
    EXPECT_TRUE(page.Leave(&message)) << "no application checked is allowed; the filter is off";
    Filter stored = StoredCopy(page);
    EXPECT_EQ(stored.HistoryAddress.FilterOn, 0u);
    EXPECT_EQ(stored.HistoryApplications[3], 0u);

    page.SetAll(true);
    page.SetFilterOn(true);
    EXPECT_FALSE(page.Leave(&message));
    EXPECT_EQ(message.Id, 1181u);
    EXPECT_EQ(message.Control, IDC_ACTIVITY_ADDRESS);
    // Taken by the sheet regardless (Save As): the section stays as the page last stored it.
    stored = StoredCopy(page);
    EXPECT_EQ(stored.HistoryAddress.FilterOn, 0u);
    EXPECT_EQ(stored.HistoryApplications[3], 0u);
}

TEST(HistoryFiltersPage, PickedNameKeepsTheFilterOnAndIsStoredWithItsAddress)
{
    LoadedPage<CHistoryFiltersPageModel> loaded(Defaults());
    CHistoryFiltersPageModel& page = loaded.page;
    page.SetFilterOn(true);
    const BYTE address[16] = {192, 168, 1, 20};
    page.PickAddress("server", address);
    EXPECT_TRUE(page.IsFilterOn());
    PAGE_MESSAGE message;
    ASSERT_TRUE(page.Leave(&message));
    const Filter stored = StoredCopy(page);
    EXPECT_EQ(stored.HistoryAddress.FilterOn, 1u);
    EXPECT_EQ(stored.HistoryAddress.Kind, 1u);
    EXPECT_STREQ(stored.HistoryAddress.Text, "server");
    EXPECT_EQ(stored.HistoryAddress.Address[3], 20);
    const Filter defaults = Defaults();
    EXPECT_EQ(std::memcmp(&stored.PortActivityAddress, &defaults.PortActivityAddress, sizeof(SUBNET_FILTER_RULE)), 0)
        << "the other page's block is not touched";
}

TEST(PortActivityFiltersPage, IcmpCategoryIsNeitherShownNorStored)
{
    Filter working = Defaults();
    working.PortActivityCategories[PORT_ACTIVITY_HIDDEN_CATEGORY] = 5;
    working.PortActivityCategories[9] = 0;
    LoadedPage<CPortActivityFiltersPageModel> loaded(working);
    CPortActivityFiltersPageModel& page = loaded.page;
    EXPECT_EQ(page.Tree().GetCount(), 21);
    EXPECT_EQ(page.Tree().GetItem(8).Text, "Mail (Received)") << "category 9 follows category 7";
    EXPECT_EQ(page.CategoryItemId(PORT_ACTIVITY_HIDDEN_CATEGORY), 0);
    EXPECT_FALSE(page.Tree().GetCheck(page.CategoryItemId(9)));
    for (const bool checked : {true, false}) {
        page.SetAll(checked);
        const Filter stored = StoredCopy(page);
        EXPECT_EQ(stored.PortActivityCategories[PORT_ACTIVITY_HIDDEN_CATEGORY], 5u);
        EXPECT_EQ(stored.PortActivityCategories[9], checked ? 1u : 0u);
        EXPECT_EQ(stored.PortActivityCategories[21], checked ? 1u : 0u);
    }
}

TEST(PortActivityFiltersPage, CannotBeLeftWithoutACategory)
{
    LoadedPage<CPortActivityFiltersPageModel> loaded(Defaults());
    loaded.page.SetAll(false);
    loaded.page.SetFilterOn(true);  // the category is asked first
    PAGE_MESSAGE message;
    EXPECT_FALSE(loaded.page.Leave(&message));
    EXPECT_EQ(message.Id, MSG_NO_CATEGORY_SELECTED);
    EXPECT_EQ(message.Text, "Please select at least one category to be displayed.");
    EXPECT_EQ(message.Control, IDC_ACTIVITY_TREE);
}

TEST(StatisticsFilterTables, RowsAsTheFilterIndexesThem)
{
    EXPECT_STREQ(GetStatisticsProtocolTable()[STATISTICS_IPV6_OTHER].name, "Other IPv6");
    EXPECT_EQ(GetStatisticsProtocolTable()[STATISTICS_IPV6].leaf, 0);
    EXPECT_STREQ(GetHistoryApplicationTable()[21].name, "Yahoo Messenger connections");
    for (int category = 0; category < 22; ++category) {
        const int row = PortActivityRowOfCategory(category);
        if (category == PORT_ACTIVITY_HIDDEN_CATEGORY)
            EXPECT_EQ(row, -1);
        else
            EXPECT_EQ(PortActivityCategoryOfRow(row), category);
    }
}

}  // namespace
