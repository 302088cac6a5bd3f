#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AddressFiltersPageModel.h"
#include "AddressRuleEditor.h"
#include "PageRoundTrip.h"
#include "StandalonePage.h"

namespace {

ADDRESS_FILTER_RULE Ipv4Rule(BYTE last, DWORD direction = 0)
{
    ADDRESS_FILTER_RULE rule{};
    rule.Nodes.Kind = ADDRESS_KIND_IPV4;
    const BYTE a[4] = {10, 0, 0, last};
    std::memcpy(rule.Nodes.Address1, a, 4);
    rule.AnyAddress = 1;
    rule.Nodes.Direction = direction;
    return rule;
}

std::vector<std::string> Node1Column(const CAddressRuleList& list)
{
    std::vector<std::string> column;
    for (int row = 0; row < list.Rows(); ++row)
        column.push_back(list.CellText(row, 2));
    return column;
}

using AddressFiltersPage = PageRoundTripTest;

}  // namespace

TEST_F(AddressFiltersPage, EditedRulesRoundTripByteExactThroughTheFile)
{
    CAddressFiltersPageModel page{Store()};
    page.Load();
    page.Store();
    EXPECT_TRUE(SameBytes(page.GetCopy(), Working()));  // nothing edited, nothing changed

    CAddressRuleEditor dialog;
    dialog.SetNodeText(0, "192.168.1.255");
    dialog.SetNodeText(1, "10.0.0.1");
    dialog.SetDirection(1);
    dialog.SetExclude(true);
    PAGE_MESSAGE message;
    ASSERT_TRUE(dialog.Accept(&message)) << message.Text;
    page.Add(-1, dialog.GetRule());
    page.Add(-1, Ipv4Rule(7));
    page.Store();

    const CAPTURE_FILTER_PROFILE back = ThroughTheFile(page.GetCopy());
    EXPECT_TRUE(SameBytes(back, Named(page.GetCopy())));
    EXPECT_EQ(back.AddressRuleCount, 2u);
    const BYTE expected[4] = {192, 168, 1, 255};
    EXPECT_EQ(std::memcmp(back.AddressRules[0].Nodes.Address1, expected, 4), 0);
    EXPECT_EQ(back.AddressRules[0].Nodes.Direction, FILTER_DIRECTION_1_TO_2 | FILTER_RULE_EXCLUDE);
}

TEST_F(AddressFiltersPage, ResetStoresNoRulesAndLeavesTheRestOfTheCopy)
{
    CAPTURE_FILTER_PROFILE working = Working();
    working.AddressRules[0] = Ipv4Rule(1);
    working.AddressRules[1] = Ipv4Rule(2);
    working.AddressRuleCount = 2;
    Store().SetWorking(working);
    CAddressFiltersPageModel page{Store()};
    page.Load();
    page.Reset();
    page.Store();
    EXPECT_EQ(page.GetCopy().AddressRuleCount, 0u);
    // Places beyond the count are left as they were.
    EXPECT_EQ(std::memcmp(&page.GetCopy().AddressRules[0], &working.AddressRules[0], sizeof(ADDRESS_FILTER_RULE)), 0);
}

TEST(AddressRuleGrid, InsertAppendAndRemoveMoveTheRows)
{
    CAPTURE_FILTER_PROFILE profile{};
    for (BYTE i = 0; i < 3; ++i)
        profile.AddressRules[i] = Ipv4Rule(i);
    profile.AddressRuleCount = 3;
    StandalonePage<CAddressFiltersPageModel> page(profile);

    EXPECT_EQ(page.Add(1, Ipv4Rule(9)), 1);  // right click on row 1: in before it
    EXPECT_EQ(page.Add(-1, Ipv4Rule(8)), 4);  // below the rows: appended
    EXPECT_EQ(Node1Column(page.Rules()),
              (std::vector<std::string>{"10.0.0.0", "10.0.0.9", "10.0.0.1", "10.0.0.2", "10.0.0.8"}));

    EXPECT_TRUE(page.Remove(0));
    EXPECT_EQ(Node1Column(page.Rules()), (std::vector<std::string>{"10.0.0.9", "10.0.0.1", "10.0.0.2", "10.0.0.8"}));
    EXPECT_TRUE(page.Edit(3, Ipv4Rule(5)));
    EXPECT_EQ(page.Rules().CellText(3, 2), "10.0.0.5");
    EXPECT_FALSE(page.Remove(4));
    EXPECT_FALSE(page.Edit(-1, Ipv4Rule(5)));
    EXPECT_EQ(page.Rules().Rows(), 4);
    // The place freed by Remove is cleared.
    const ADDRESS_FILTER_RULE zero{};
    EXPECT_EQ(std::memcmp(&page.Rules().Rule(19), &zero, sizeof(zero)), 0);
}

TEST(AddressRuleGrid, TheTwentyFirstRuleIsRefusedWith5011)
{
    StandalonePage<CAddressFiltersPageModel> page(CAPTURE_FILTER_PROFILE{});
    EXPECT_EQ(page.PopupItems().size(), 1u);  // no Edit or Remove without rows
    PAGE_MESSAGE message;
    for (int i = 0; i < MAX_FILTER_RULES; ++i) {
        ASSERT_TRUE(page.CanAdd(&message));
        ASSERT_EQ(page.Add(0, Ipv4Rule(static_cast<BYTE>(i))), 0);
    }
    EXPECT_FALSE(page.CanAdd(&message));
    EXPECT_EQ(page.PopupItems().front(), (POPUP_ITEM{ID_ADD_FILTER_RULE, "&Add Address Filter"}));  // still offered
    EXPECT_EQ(message.Id, 5011u);
    EXPECT_EQ(message.Text, "You have reached the maximum of 20 filters. You can delete unused filters. ");
    EXPECT_EQ(page.Add(-1, Ipv4Rule(99)), -1);
    EXPECT_EQ(page.Rules().Rows(), 20);
    EXPECT_EQ(page.Rules().CellText(19, 2), "10.0.0.0");  // the first rule added, now last
}

TEST(AddressRuleGrid, CellTexts)
{
    ADDRESS_FILTER_RULE rule = Ipv4Rule(1, FILTER_DIRECTION_2_TO_1 | FILTER_RULE_EXCLUDE);
    rule.MyAddress = 1;
    std::strcpy(rule.Nodes.Node2Text, "server");
    rule.AnyAddress = 0;
    CAPTURE_FILTER_PROFILE profile{};
    profile.AddressRules[0] = rule;
    profile.AddressRules[1] = Ipv4Rule(2);
    profile.AddressRules[1].Nodes.Kind = ADDRESS_KIND_APPLETALK;
    profile.AddressRuleCount = 2;
    CAddressRuleList list;
    list.LoadRules(profile);
    const std::vector<std::string> row0 = {list.CellText(0, 0), list.CellText(0, 1), list.CellText(0, 2),
                                           list.CellText(0, 3), list.CellText(0, 4)};
    EXPECT_EQ(row0, (std::vector<std::string>{"Exclude", "IPv4", "(my address)", "1 <- 2", "server"}));
    EXPECT_EQ(list.CellText(1, 0), "Include");
    EXPECT_EQ(list.CellText(1, 1), "AppleTalk");
    EXPECT_EQ(list.CellText(1, 3), "1 <-> 2");
    EXPECT_EQ(list.CellText(1, 4), "(any address)");
}

struct NumericCase {
    const char* name;
    DWORD kind;
    std::vector<BYTE> bytes;
    const char* text;
};

class AddressNumericForms : public ::testing::TestWithParam<NumericCase> {};

TEST_P(AddressNumericForms, ARuleWithoutTextShowsItsAddress)
{
    const NumericCase& c = GetParam();
    BYTE address[16] = {};
    std::copy(c.bytes.begin(), c.bytes.end(), address);
    EXPECT_EQ(CAddressRuleList::NodeText("", c.kind, address), c.text);
    EXPECT_EQ(CAddressRuleList::NodeText("typed", c.kind, address), "typed");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AddressNumericForms,
    ::testing::Values(NumericCase{"IPv4", ADDRESS_KIND_IPV4, {10, 255, 0, 7}, "10.255.0.7"},
                      NumericCase{"IPX", ADDRESS_KIND_IPX, {0, 0, 0x12, 0xAB, 0, 0x60, 0x8C, 1, 2, 0xFE},
                                  "00-00-12-AB:00-60-8C-01-02-FE"},
                      NumericCase{"MAC", ADDRESS_KIND_MAC, {0, 0x0C, 0x29, 0xAB, 0xCD, 0xEF}, "00:0C:29:AB:CD:EF"},
                      NumericCase{"IPv6", ADDRESS_KIND_IPV6, {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                  "fe80::0001"},
                      NumericCase{"AppleTalk", ADDRESS_KIND_APPLETALK, {0x01, 0x02, 0x03}, "258.3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AddressRuleDialog, ANewRuleIsIPv4AndParsesTypedAddresses)
{
    CAddressRuleEditor dialog;
    EXPECT_EQ(dialog.GetKind(), static_cast<DWORD>(ADDRESS_KIND_IPV4));
    dialog.SetNodeText(0, "10.1.2.3");
    dialog.SetAnyAddress(true);
    PAGE_MESSAGE message;
    ASSERT_TRUE(dialog.Accept(&message));
    const ADDRESS_FILTER_RULE& rule = dialog.GetRule();
    EXPECT_STREQ(rule.Nodes.Node1Text, "10.1.2.3");
    const BYTE expected[4] = {10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(rule.Nodes.Address1, expected, 4), 0);
    EXPECT_EQ(rule.AnyAddress, 1u);
    EXPECT_TRUE(IsAllZero(rule.Nodes.Address2, 16));
}

TEST(AddressRuleDialog, AnInvalidNodeKeepsTheDialogOpenWithItsMessage)
{
    CAddressRuleEditor dialog;
    dialog.SetNodeText(0, "10.1.2.3");
    dialog.SetNodeText(1, "10.1.2");
    PAGE_MESSAGE message;
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Id, IDS_BAD_IPV4_ADDRESS);
    EXPECT_EQ(message.Control, IDC_ADDRESS_NODE2);
    EXPECT_FALSE(message.Text.empty());
    // Nothing of the refused OK reached the rule.
    EXPECT_TRUE(IsAllZero(dialog.GetRule().Nodes.Address1, 16));
    EXPECT_STREQ(dialog.GetRule().Nodes.Node1Text, "");
}

TEST(AddressRuleDialog, MyAddressAndAnyAddressSkipTheirNode)
{
    CAddressRuleEditor dialog;
    dialog.SetMyAddress(true);
    dialog.SetAnyAddress(true);
    EXPECT_FALSE(dialog.IsNodeEnabled(0));
    EXPECT_FALSE(dialog.IsPickerEnabled(1));
    PAGE_MESSAGE message;
    ASSERT_TRUE(dialog.Accept(&message));
    EXPECT_EQ(dialog.GetRule().MyAddress, 1u);
    EXPECT_EQ(dialog.GetRule().AnyAddress, 1u);
    dialog.SetMyAddress(false);
    EXPECT_TRUE(dialog.IsPickerEnabled(0));  // unchecking enables the picker whatever names exist
}

TEST(AddressRuleDialog, PickedBytesStayOnlyWithTheirText)
{
    CAddressRuleEditor dialog;
    dialog.SetAnyAddress(true);
    const BYTE picked[16] = {192, 168, 7, 7};
    dialog.Pick(0, "printer", picked);
    PAGE_MESSAGE message;
    ASSERT_TRUE(dialog.Accept(&message));  // "printer" is not validated again
    EXPECT_STREQ(dialog.GetRule().Nodes.Node1Text, "printer");
    EXPECT_EQ(std::memcmp(dialog.GetRule().Nodes.Address1, picked, 16), 0);

    // Typing another address drops the picked bytes: the rule filters what it shows.
    CAddressRuleEditor edit;
    edit.Begin(dialog.GetRule());
    edit.SetNodeText(0, "10.9.9.9");
    ASSERT_TRUE(edit.Accept(&message));
    const BYTE typed[4] = {10, 9, 9, 9};
    EXPECT_EQ(std::memcmp(edit.GetRule().Nodes.Address1, typed, 4), 0);

    // An empty picked name shows the address and no translation.
    dialog.Pick(0, "", picked);
    EXPECT_EQ(dialog.GetNodeText(0), "192.168.7.7");
    EXPECT_EQ(dialog.GetTranslation(0), "(no translation available)");
}

TEST(AddressRuleDialog, AKindChangeEmptiesTextsAndBytes)
{
    CAddressRuleEditor dialog;
    dialog.SetNamesOfType([](int type) { return type == NAMES_TYPE_MAC; });
    const BYTE picked[16] = {10, 0, 0, 1};
    dialog.Pick(0, "host", picked);
    dialog.SetKind(ADDRESS_KIND_MAC);
    EXPECT_EQ(dialog.GetNodeText(0), "");
    EXPECT_TRUE(dialog.IsPickerEnabled(0));
    dialog.SetAnyAddress(true);
    PAGE_MESSAGE message;
    EXPECT_FALSE(dialog.Accept(&message));  // the empty node is no MAC address
    EXPECT_EQ(message.Id, IDS_BAD_MAC_ADDRESS);
    dialog.SetNodeText(0, "00:0c:29:00:00:01");
    ASSERT_TRUE(dialog.Accept(&message));
    const BYTE mac[6] = {0, 0x0C, 0x29, 0, 0, 1};
    EXPECT_EQ(std::memcmp(dialog.GetRule().Nodes.Address1, mac, 6), 0);
    EXPECT_EQ(dialog.GetRule().Nodes.Kind, static_cast<DWORD>(ADDRESS_KIND_MAC));

    dialog.SetKind(ADDRESS_KIND_IPV6);
    EXPECT_FALSE(dialog.IsPickerEnabled(0));
    EXPECT_FALSE(dialog.IsPickerEnabled(1));
}

TEST(AddressRuleDialog, NodeTextIsCutToEightyCharacters)
{
    CAddressRuleEditor dialog;
    dialog.SetAnyAddress(true);
    const BYTE picked[16] = {10, 0, 0, 1};
    const std::string longName(100, 'n');
    dialog.Pick(0, longName, picked);
    PAGE_MESSAGE message;
    ASSERT_TRUE(dialog.Accept(&message));
    EXPECT_EQ(std::string(dialog.GetRule().Nodes.Node1Text), std::string(80, 'n'));
}
