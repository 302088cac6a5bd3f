#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FieldValidators.h"
#include "PageRoundTrip.h"
#include "StandalonePage.h"
#include "PortRuleEditor.h"
#include "ProtocolFiltersPageModel.h"

namespace {

PORT_FILTER_RULE PortRule(const char* name, std::vector<LONG> ports, bool exclude = false)
{
    PORT_FILTER_RULE rule = CPortRuleList::EmptyRule();
    std::strcpy(rule.ProtocolName, name);
    for (size_t i = 0; i < ports.size(); ++i)
        rule.Ports[i] = {ports[i], PORT_TRANSPORT_TCP};
    rule.Flags = exclude ? FILTER_RULE_EXCLUDE : 0;
    return rule;
}

PORT_DEFINITION Definition(const char* name, std::vector<PORT_ENTRY> entries)
{
    PORT_DEFINITION definition = MakeClearedPortDefinition();
    std::strcpy(definition.Name, name);
    for (size_t i = 0; i < entries.size(); ++i)
        definition.Entries[i] = entries[i];
    return definition;
}

bool IsEmptyRule(const PORT_FILTER_RULE& rule)
{
    const PORT_FILTER_RULE empty = CPortRuleList::EmptyRule();
    return std::memcmp(&rule, &empty, sizeof(rule)) == 0;
}

using ProtocolFiltersPage = PageRoundTripTest;

}  // namespace

TEST_F(ProtocolFiltersPage, EditedFlagsAndRulesRoundTripByteExact)
{
    CProtocolFiltersPageModel page{Store()};
    page.Load();
    page.Store();
    EXPECT_TRUE(SameBytes(page.GetCopy(), Working()));

    page.Tree().SetCheck(1028 + ROW_TCP_HTTP, false);
    page.Ports().Insert(-1, PortRule("HTTP", {80, 8080}));
    page.Store();
    EXPECT_EQ(page.GetCopy().ProtocolFlags[ROW_TCP_HTTP], 0u);
    const CAPTURE_FILTER_PROFILE back = ThroughTheFile(page.GetCopy());
    EXPECT_TRUE(SameBytes(back, Named(page.GetCopy())));
    EXPECT_EQ(back.PortRuleCount, 1u);
}

TEST(ProtocolFiltersPageFlags, GroupRowWordsAreNeitherLoadedNorStored)
{
    CAPTURE_FILTER_PROFILE profile{};
    CCaptureFilterProfiles::SetDefaults(&profile);
    profile.ProtocolFlags[ROW_IPV4] = 7;  // a group row
    StandalonePage<CProtocolFiltersPageModel> page(profile);
    EXPECT_EQ(page.Tree().CountChecked(), 232 - 18);  // every check box row of the defaults
    page.SetAllProtocols(false);
    page.Store();
    EXPECT_EQ(page.GetCopy().ProtocolFlags[ROW_IPV4], 7u);
    EXPECT_EQ(page.GetCopy().ProtocolFlags[ROW_TCP_HTTP], 0u);
}

TEST(PortRuleGrid, StoringThreeRulesLeavesEmptyRulesBehindThem)
{
    CAPTURE_FILTER_PROFILE profile{};
    CPortRuleList list;
    for (int i = 0; i < 3; ++i)
        list.Insert(-1, PortRule("x", {100 + i}));
    profile.PortRules[5].Ports[0].Port = 4444;  // stale
    list.StoreRules(&profile);
    EXPECT_EQ(profile.PortRuleCount, 3u);
    EXPECT_EQ(profile.PortRules[2].Ports[0].Port, 102);
    for (int i = 3; i < MAX_FILTER_RULES; ++i)
        EXPECT_TRUE(IsEmptyRule(profile.PortRules[i])) << i;

    // With no rows only the count is written.
    CPortRuleList none;
    none.StoreRules(&profile);
    EXPECT_EQ(profile.PortRuleCount, 0u);
    EXPECT_EQ(profile.PortRules[2].Ports[0].Port, 102);
}

TEST(PortRuleGrid, CellTextsShowOnlyUsedPorts)
{
    CPortRuleList list;
    PORT_FILTER_RULE rule = PortRule("DNS", {53, 5353}, true);
    rule.Ports[1].Transport = PORT_TRANSPORT_UDP;
    list.Insert(-1, rule);
    std::vector<std::string> row;
    for (int column = 0; column < CPortRuleList::COLUMNS; ++column)
        row.push_back(list.CellText(0, column));
    EXPECT_EQ(row, (std::vector<std::string>{"Exclude", "DNS", "53", "TCP", "5353", "UDP", "", "", "", ""}));
}

struct LeaveCase {
    const char* name;
    bool anyProtocol;
    std::vector<bool> ruleExcludes;
    UINT messageId;  // 0: the page may be left
    int focus;
};

class ProtocolFiltersPageLeave : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(ProtocolFiltersPageLeave, NeedsAProtocolOrAnIncludedPort)
{
    const LeaveCase& c = GetParam();
    CAPTURE_FILTER_PROFILE profile{};
    CCaptureFilterProfiles::SetDefaults(&profile);
    StandalonePage<CProtocolFiltersPageModel> page(profile);
    page.SetAllProtocols(false);
    if (c.anyProtocol)
        page.Tree().SetCheck(1028 + ROW_ARP, true);
    for (bool exclude : c.ruleExcludes)
        page.Ports().Insert(-1, PortRule("x", {80}, exclude));
    PAGE_MESSAGE message;
    EXPECT_EQ(page.Leave(&message), c.messageId == 0);
    EXPECT_EQ(message.Id, c.messageId);
    EXPECT_EQ(message.Control, c.focus);
    if (c.messageId == MSG_NO_PROTOCOLS_OR_PORTS) {
        EXPECT_EQ(message.Text, "No protocols or port numbers were specified. You must specify at least one "
                                "protocol or port number.");
    }
    if (c.messageId == MSG_ONLY_EXCLUDED_PORTS) {
        EXPECT_EQ(message.Text,
                  "Only excluded ports were specified. You must include at least one protocol or port number.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProtocolFiltersPageLeave,
    ::testing::Values(LeaveCase{"NothingAtAll", false, {}, MSG_NO_PROTOCOLS_OR_PORTS, IDC_PROTOCOL_TREE},
                      LeaveCase{"OnlyExcludedPorts", false, {true, true}, MSG_ONLY_EXCLUDED_PORTS, IDC_PORT_GRID},
                      LeaveCase{"OneIncludedPort", false, {true, false}, 0, 0},
                      LeaveCase{"OneProtocol", true, {}, 0, 0},
                      LeaveCase{"ProtocolAndExcludedPort", true, {true}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortRuleDialog, DefinitionsAreSortedAfterManualAndFillThePorts)
{
    CPortRuleEditor dialog;
    dialog.SetDefinitions({Definition("SMTP", {{25, 0}}), Definition("dns", {{53, 1}, {53, 0}}),
                           Definition("", {{1, 0}})});
    ASSERT_EQ(dialog.GetProtocolRows(), 3);
    EXPECT_EQ(dialog.GetProtocolText(0), "(manual)");
    EXPECT_EQ(dialog.GetProtocolText(1), "dns");
    EXPECT_EQ(dialog.GetProtocolText(2), "SMTP");
    EXPECT_EQ(dialog.GetSelectedProtocol(), 0);

    dialog.SelectProtocol(1);  // the first definition of the sorted list
    EXPECT_EQ(dialog.GetNumberText(0), "53");
    EXPECT_EQ(dialog.GetTransport(0), PORT_TRANSPORT_UDP);
    EXPECT_EQ(dialog.GetNumberText(1), "53");
    EXPECT_EQ(dialog.GetNumberText(2), "");
    PAGE_MESSAGE message;
    ASSERT_TRUE(dialog.Accept(&message));
    EXPECT_STREQ(dialog.GetRule().ProtocolName, "dns");
    EXPECT_EQ(dialog.GetRule().Ports[1].Port, 53);
    EXPECT_EQ(dialog.GetRule().Ports[2].Port, -1);

    dialog.SelectProtocol(0);
    EXPECT_EQ(dialog.GetNumberText(0), "");
    EXPECT_EQ(dialog.GetTransport(0), PORT_TRANSPORT_TCP);
}

TEST(PortRuleDialog, ARuleOpensOnItsDefinitionInAnyLetterCaseElseManual)
{
    CPortRuleEditor dialog;
    dialog.SetDefinitions({Definition("HTTP", {{80, 0}})});
    dialog.Begin(PortRule("http", {80}));
    EXPECT_EQ(dialog.GetSelectedProtocol(), 1);
    dialog.Begin(PortRule("Gone", {7000, 7001}));
    EXPECT_EQ(dialog.GetSelectedProtocol(), 0);
    EXPECT_EQ(dialog.GetNumberText(0), "7000");
    EXPECT_EQ(dialog.GetNumberText(1), "7001");
    EXPECT_EQ(dialog.GetNumberText(2), "");
}

struct PortWalkCase {
    const char* name;
    std::vector<std::string> numbers;
    std::vector<LONG> ports;  // stored on OK; empty when refused
    UINT messageId;
    int focus;
};

class PortRuleDialogWalk : public ::testing::TestWithParam<PortWalkCase> {};

TEST_P(PortRuleDialogWalk, TheFirstEmptyNumberEndsThePorts)
{
    const PortWalkCase& c = GetParam();
    CPortRuleEditor dialog;
    dialog.Begin(PortRule("(manual)", {80, 443, 8080}));
    for (int port = 0; port < 4; ++port)
        dialog.SetNumberText(port, c.numbers[static_cast<size_t>(port)]);
    PAGE_MESSAGE message;
    const BOOL accepted = dialog.Accept(&message);
    EXPECT_EQ(accepted, c.messageId == 0);
    EXPECT_EQ(message.Id, c.messageId);
    EXPECT_EQ(message.Control, c.focus);
    if (accepted) {
        for (int port = 0; port < 4; ++port)
            EXPECT_EQ(dialog.GetRule().Ports[port].Port, c.ports[static_cast<size_t>(port)]) << port;
    } else {
        EXPECT_EQ(dialog.GetRule().Ports[0].Port, 80);  // the rule is untouched
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PortRuleDialogWalk,
    ::testing::Values(PortWalkCase{"AllFour", {"1", "2", "3", "65535"}, {1, 2, 3, 65535}, 0, 0},
                      PortWalkCase{"EmptiedPortTwo", {"80", "", "8080", ""}, {80, -1, -1, -1}, 0, 0},
                      PortWalkCase{"MissingPortOne", {"", "443", "", ""}, {}, IDS_VALUE_REQUIRED, 1024},
                      PortWalkCase{"BlankPortOne", {"  ", "", "", ""}, {}, IDS_VALUE_REQUIRED, 1024},
                      PortWalkCase{"PortZero", {"0", "", "", ""}, {}, IDS_INT_RANGE, 1024},
                      PortWalkCase{"PortThreeTooHigh", {"1", "2", "65536", ""}, {}, IDS_INT_RANGE, 1032},
                      PortWalkCase{"AfterTheEndNothingCounts", {"1", "", "99999", ""}, {1, -1, -1, -1}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortRuleDialog, RangeMessageNamesTheBoundsAndExcludeKeepsOtherFlagBits)
{
    CPortRuleEditor dialog;
    PORT_FILTER_RULE rule = PortRule("(manual)", {80});
    rule.Flags = 0x5;
    dialog.Begin(rule);
    dialog.SetNumberText(0, "70000");
    PAGE_MESSAGE message;
    EXPECT_FALSE(dialog.Accept(&message));
    EXPECT_EQ(message.Text, "The value specified must be between 1 and 65535.");
    dialog.SetNumberText(0, "a8b0");  // the mask takes digits only
    EXPECT_EQ(dialog.GetNumberText(0), "80");
    dialog.SetExclude(true);
    ASSERT_TRUE(dialog.Accept(&message));
    EXPECT_EQ(dialog.GetRule().Flags, 0x105u);
}

TEST(PortRuleDialog, ANewRuleHasNoPortsAndTCP)
{
    CPortRuleEditor dialog;
    for (int port = 0; port < 4; ++port) {
        EXPECT_EQ(dialog.GetRule().Ports[port].Port, -1);
        EXPECT_EQ(dialog.GetTransport(port), PORT_TRANSPORT_TCP);
        EXPECT_EQ(dialog.GetNumberText(port), "");
    }
    EXPECT_FALSE(dialog.IsExclude());
}
