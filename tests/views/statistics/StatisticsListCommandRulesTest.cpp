// The statistics lists' command rules and context menus over their plain state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandIds.h"
#include "StatisticsListCommandRules.h"
#include "support/TestNames.h"

namespace {

using Kind = StatisticsListKind;

struct RULE_CASE {
    const char* Name;
    STATISTICS_LIST_STATE State;
    UINT Command;
    bool Enabled;
};

class StatisticsListRule : public testing::TestWithParam<RULE_CASE> {};

TEST_P(StatisticsListRule, Enabled)
{
    const RULE_CASE& c = GetParam();
    const COMMAND_STATE answer = EvaluateCommand(StatisticsListCommandRules(c.State.Kind), c.State, c.Command);
    ASSERT_TRUE(answer.Known);
    EXPECT_EQ(answer.Enabled, c.Enabled);
}

constexpr int kCapturing = 0;
constexpr int kIdle = 1;

// In the program: the filters sheet and the address tools are there.
constexpr STATISTICS_LIST_STATE State(Kind kind, int rows, bool global, bool live, int captureState = kIdle)
{
    return STATISTICS_LIST_STATE{.Kind = kind, .GlobalSummary = global, .LiveCapture = live,
                                 .CaptureState = captureState, .Rows = rows, .Current = rows > 0 ? 0 : -1,
                                 .FiltersAvailable = true, .AddressTools = true};
}

// Without the program's filters sheet and address tools (a list in a test window).
constexpr STATISTICS_LIST_STATE Bare(STATISTICS_LIST_STATE state)
{
    state.FiltersAvailable = false;
    state.AddressTools = false;
    return state;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, StatisticsListRule,
    testing::Values(
        // One row: the bandwidth list prints but neither exports nor copies; the others do all.
        RULE_CASE{"bandwidth one row print", State(Kind::IPBandwidth, 1, true, false), ID_FILE_PRINT, true},
        RULE_CASE{"bandwidth one row export", State(Kind::IPBandwidth, 1, true, false), ID_SAVE_VIEW_AS_XML, false},
        RULE_CASE{"bandwidth one row copy", State(Kind::IPBandwidth, 1, true, false), ID_EDIT_COPY, false},
        RULE_CASE{"nodes one row export", State(Kind::Nodes, 1, false, false), ID_SAVE_VIEW_AS_HTML, true},
        RULE_CASE{"MAC one row copy", State(Kind::MacAddresses, 1, false, false), ID_EDIT_SELECT_ALL, true},
        RULE_CASE{"pairs one row print", State(Kind::AddressPairs, 1, false, false), ID_FILE_PRINT_PREVIEW, true},
        // Find needs two rows everywhere.
        RULE_CASE{"nodes find one row", State(Kind::Nodes, 1, true, false), ID_EDIT_FIND, false},
        RULE_CASE{"nodes find two rows", State(Kind::Nodes, 2, true, false), ID_EDIT_FIND, true},
        RULE_CASE{"empty print", State(Kind::Nodes, 0, true, false), ID_FILE_PRINT, false},
        // A running capture's own lists neither print nor export; the global window's do.
        RULE_CASE{"capturing capture window print", State(Kind::Nodes, 5, false, true, kCapturing), ID_FILE_PRINT,
                  false},
        RULE_CASE{"capturing capture window export", State(Kind::AddressPairs, 5, false, true, kCapturing),
                  ID_SAVE_VIEW_AS_TAB_DELIMITED, false},
        RULE_CASE{"capturing global window print", State(Kind::MacAddresses, 5, true, false, kCapturing),
                  ID_FILE_PRINT, true},
        RULE_CASE{"capturing capture window copy", State(Kind::Nodes, 5, false, true, kCapturing), ID_EDIT_COPY,
                  true},
        // Statistics filters: the global window only, but always in the bandwidth list.
        RULE_CASE{"MAC filters in a capture window", State(Kind::MacAddresses, 5, false, true),
                  ID_STATISTICS_FILTERS, false},
        RULE_CASE{"MAC filters in the global window", State(Kind::MacAddresses, 5, true, false),
                  ID_STATISTICS_FILTERS, true},
        RULE_CASE{"bandwidth filters", State(Kind::IPBandwidth, 0, true, false), ID_STATISTICS_FILTERS, true},
        // A capture from a row starts only while the engine is idle.
        RULE_CASE{"quick capture idle", State(Kind::Nodes, 1, true, false, kIdle), ID_QUICK_CAPTURE, true},
        RULE_CASE{"quick capture capturing", State(Kind::Nodes, 1, true, false, kCapturing), ID_QUICK_CAPTURE,
                  false},
        RULE_CASE{"quick capture paused", State(Kind::MacAddresses, 1, true, false, 3), ID_MAKE_CAPTURE_FILTER,
                  false},
        RULE_CASE{"quick capture no rows", State(Kind::Nodes, 0, true, false, kIdle), ID_QUICK_CAPTURE, false},
        // The filters sheet and the address tools are the program's.
        RULE_CASE{"bandwidth filters without the sheet", Bare(State(Kind::IPBandwidth, 0, true, false)),
                  ID_STATISTICS_FILTERS, false},
        RULE_CASE{"MAC filters in the global window without the sheet", Bare(State(Kind::MacAddresses, 5, true, false)),
                  ID_STATISTICS_FILTERS, false},
        RULE_CASE{"nodes look-up", State(Kind::Nodes, 0, true, false), ID_ADDRESS_LOOKUP, true},
        RULE_CASE{"nodes look-up without the tools", Bare(State(Kind::Nodes, 3, true, false)), ID_ADDRESS_LOOKUP,
                  false},
        RULE_CASE{"pairs name without the tools", Bare(State(Kind::AddressPairs, 3, false, false)),
                  ID_ADD_NETWORK_NAME_SECOND, false},
        RULE_CASE{"port activity ping without the tools", Bare(State(Kind::PortActivity, 3, true, false)), ID_PING,
                  false},
        // Sort Now: two rows, never the port activity list.
        RULE_CASE{"nodes sort now one row", State(Kind::Nodes, 1, true, false), ID_SORT_NOW, false},
        RULE_CASE{"protocols sort now", State(Kind::Protocols, 2, false, false), ID_SORT_NOW, true},
        RULE_CASE{"port activity sort now", State(Kind::PortActivity, 9, true, false), ID_SORT_NOW, false},
        RULE_CASE{"add name no rows", State(Kind::AddressPairs, 0, false, false), ID_ADD_NETWORK_NAME_SECOND,
                  false},
        RULE_CASE{"maximize empty", State(Kind::MacAddresses, 0, false, false), ID_MAXIMIZE_PANE, true},
        // One row in the connections, port activity and protocol lists.
        RULE_CASE{"connections one row copy", State(Kind::Connections, 1, true, false), ID_EDIT_COPY, true},
        RULE_CASE{"connections one row find", State(Kind::Connections, 1, true, false), ID_EDIT_FIND, false},
        RULE_CASE{"connections filters in a capture window", State(Kind::Connections, 3, false, true),
                  ID_STATISTICS_FILTERS, false},
        RULE_CASE{"port activity one row print", State(Kind::PortActivity, 1, true, false), ID_FILE_PRINT, true},
        RULE_CASE{"port activity one row copy", State(Kind::PortActivity, 1, true, false), ID_EDIT_COPY, false},
        RULE_CASE{"port activity one row select all", State(Kind::PortActivity, 1, true, false), ID_EDIT_SELECT_ALL,
                  false},
        RULE_CASE{"port activity one row export", State(Kind::PortActivity, 1, true, false),
                  ID_SAVE_VIEW_AS_TAB_DELIMITED, false},
        RULE_CASE{"port activity one row find", State(Kind::PortActivity, 1, true, false), ID_EDIT_FIND, false},
        RULE_CASE{"port activity two rows export", State(Kind::PortActivity, 2, true, false), ID_SAVE_VIEW_AS_XML,
                  true},
        RULE_CASE{"port activity ping without rows", State(Kind::PortActivity, 0, true, false), ID_PING, false},
        RULE_CASE{"port activity ping with a row", State(Kind::PortActivity, 1, true, false), ID_PING_SECOND, true},
        RULE_CASE{"protocols one row copy", State(Kind::Protocols, 1, false, false), ID_EDIT_COPY, true},
        RULE_CASE{"protocols one row select all", State(Kind::Protocols, 1, false, false), ID_EDIT_SELECT_ALL, true},
        RULE_CASE{"protocols one row find", State(Kind::Protocols, 1, false, false), ID_EDIT_FIND, false},
        RULE_CASE{"protocols capturing capture window print", State(Kind::Protocols, 4, false, true, kCapturing),
                  ID_FILE_PRINT_PREVIEW, false},
        RULE_CASE{"protocols capturing capture window export", State(Kind::Protocols, 4, false, true, kCapturing),
                  ID_SAVE_VIEW_AS_HTML, false},
        RULE_CASE{"protocols capturing global window export", State(Kind::Protocols, 4, true, false, kCapturing),
                  ID_SAVE_VIEW_AS_HTML, true},
        RULE_CASE{"protocols filters in a capture window", State(Kind::Protocols, 4, false, true),
                  ID_STATISTICS_FILTERS, false},
        // Follow Stream: a row of a capture window's conversations or connections, running or not.
        RULE_CASE{"pairs follow stream in a capture window", State(Kind::AddressPairs, 2, false, true, kCapturing),
                  ID_FOLLOW_STREAM, true},
        RULE_CASE{"pairs follow stream in a loaded file", State(Kind::AddressPairs, 1, false, false),
                  ID_FOLLOW_STREAM, true},
        RULE_CASE{"pairs follow stream in the global window", State(Kind::AddressPairs, 5, true, false),
                  ID_FOLLOW_STREAM, false},
        RULE_CASE{"bandwidth pause", State(Kind::IPBandwidth, 0, true, false), ID_PAUSE_ACTIVE_VIEW, true},
        RULE_CASE{"pairs follow stream without rows", State(Kind::AddressPairs, 0, false, true), ID_FOLLOW_STREAM,
                  false}),
    test_support::ParamName());

TEST(StatisticsListRules, EachListHoldsOnlyItsOwnRowCommands)
{
    const auto known = [](Kind kind, UINT command) {
        return FindCommandRule(StatisticsListCommandRules(kind), command) != nullptr;
    };
    EXPECT_FALSE(known(Kind::MacAddresses, ID_ADDRESS_LOOKUP));
    EXPECT_FALSE(known(Kind::MacAddresses, ID_ADD_NETWORK_NAME));
    EXPECT_FALSE(known(Kind::Nodes, ID_FOLLOW_STREAM));
    EXPECT_TRUE(known(Kind::AddressPairs, ID_FOLLOW_STREAM));
    // The connections list is the global window's only, whose frames are not kept: no stream.
    EXPECT_FALSE(known(Kind::Connections, ID_FOLLOW_STREAM));
    EXPECT_FALSE(known(Kind::PortActivity, ID_FOLLOW_STREAM));
    EXPECT_FALSE(known(Kind::Nodes, ID_ADD_NETWORK_NAME_SECOND));
    // Only the bandwidth list's menu offers the pause.
    EXPECT_TRUE(known(Kind::IPBandwidth, ID_PAUSE_ACTIVE_VIEW));
    EXPECT_FALSE(known(Kind::Nodes, ID_PAUSE_ACTIVE_VIEW));
    EXPECT_TRUE(known(Kind::AddressPairs, ID_ADDRESS_LOOKUP_SECOND));
}

std::vector<std::string> MenuTexts(const STATISTICS_LIST_STATE& state, const STATISTICS_ROW_TEXTS& row)
{
    CContextMenu menu([](UINT) { return true; });
    BuildStatisticsListMenu(state, row, &menu);
    std::vector<std::string> texts;
    for (const CONTEXT_MENU_ITEM& item : menu.Items())
        texts.push_back(item.Type == CONTEXT_MENU_ITEM::Kind::Separator ? "-" : std::to_string(item.Command) + " " + item.Text);
    return texts;
}

TEST(StatisticsListMenu, NodeRowOffersItsNameAndLookUpOnlyForIPv4)
{
    STATISTICS_LIST_STATE state = State(Kind::Nodes, 3, true, false);
    state.CurrentIPv4 = true;
    const std::vector<std::string> ipv4 = MenuTexts(state, {"10.0.0.1", ""});
    ASSERT_GE(ipv4.size(), 10u);
    EXPECT_EQ(ipv4[0].substr(0, 6), "32894 ");
    EXPECT_EQ(ipv4[5], "32944 Add Network Name... 10.0.0.1");
    EXPECT_EQ(ipv4[7], "32895 IP Quillet... 10.0.0.1");
    state.CurrentIPv4 = false;
    const std::vector<std::string> other = MenuTexts(state, {"FE80::1", ""});
    EXPECT_EQ(other.size(), ipv4.size() - 2);
    EXPECT_EQ(other.back().substr(0, 5), "32888");
}

TEST(StatisticsListMenu, MacListInACaptureWindowHasNoFiltersItem)
{
    const std::vector<std::string> texts = MenuTexts(State(Kind::MacAddresses, 3, false, true), {"x", ""});
    EXPECT_EQ(texts.front().substr(0, 6), "32902 ");
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("32894"), std::string::npos) << text;
}

TEST(StatisticsListMenu, PairsOfferFollowStreamOutsideTheGlobalWindowAndBothAddresses)
{
    STATISTICS_LIST_STATE state = State(Kind::AddressPairs, 3, false, false);
    state.CurrentIPv4 = false;
    const std::vector<std::string> texts = MenuTexts(state, {"10.0.0.1", "10.0.0.2"});
    EXPECT_EQ(texts.front().substr(0, 6), "33157 ");
    EXPECT_EQ(texts[6], "32945 Add Network Name... 10.0.0.2");
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("Quillet"), std::string::npos) << text;
}

TEST(StatisticsListMenu, ProtocolsOfferTheFiltersInTheGlobalWindowOnlyAndNoRowItems)
{
    const std::vector<std::string> global = MenuTexts(State(Kind::Protocols, 3, true, false), {"IP TCP HTTP", ""});
    EXPECT_EQ(global.front().substr(0, 6), "32894 ");
    const std::vector<std::string> capture = MenuTexts(State(Kind::Protocols, 3, false, true), {"IP TCP HTTP", ""});
    EXPECT_EQ(capture.front().substr(0, 6), "32902 ");
    EXPECT_EQ(capture.size(), global.size() - 2);
    for (const std::string& text : global) {
        EXPECT_EQ(text.find("Add Network Name"), std::string::npos) << text;
        EXPECT_EQ(text.find("Quillet"), std::string::npos) << text;
    }
}

TEST(StatisticsListMenu, ConnectionsAndPortActivityOfferBothNodes)
{
    STATISTICS_LIST_STATE connections = State(Kind::Connections, 3, false, true);
    connections.CurrentIPv4 = true;
    const std::vector<std::string> texts = MenuTexts(connections, {"10.0.0.1", "10.0.0.2"});
    EXPECT_EQ(texts.front().substr(0, 6), "32902 ");
    EXPECT_EQ(texts[3], "32944 Add Network Name... 10.0.0.1");
    EXPECT_EQ(texts[4], "32945 Add Network Name... 10.0.0.2");
    EXPECT_EQ(texts[7], "32897 IP Quillet... 10.0.0.2");

    // Port activity: the filters first in every window; a node without a name leaves the text empty.
    const std::vector<std::string> ports = MenuTexts(State(Kind::PortActivity, 3, true, false), {"", "host"});
    EXPECT_EQ(ports.front().substr(0, 6), "32894 ");
    EXPECT_EQ(ports[5], "32944 Add Network Name... ");
    EXPECT_EQ(ports[6], "32945 Add Network Name... host");
    for (const std::string& text : ports)
        EXPECT_EQ(text.find("32911"), std::string::npos) << text;
}

}  // namespace
