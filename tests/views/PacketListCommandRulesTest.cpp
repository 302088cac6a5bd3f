// The packet list's command rules over its plain state: which commands a list of a given shape
// offers, and which options it shows checked.
#include <gtest/gtest.h>

#include <string>

#include "CommandIds.h"
#include "PacketListCommandRules.h"

namespace {

struct RULE_CASE {
    const char* Name;
    PACKET_LIST_STATE State;
    UINT Command;
    bool Enabled;
    bool Checked = false;
};

class PacketListRuleTest : public testing::TestWithParam<RULE_CASE> {};

TEST_P(PacketListRuleTest, EnabledAndChecked)
{
    const RULE_CASE& c = GetParam();
    const COMMAND_STATE answer = EvaluateCommand(PacketListCommandRules(), c.State, c.Command);
    ASSERT_TRUE(answer.Known);
    EXPECT_EQ(answer.Enabled, c.Enabled);
    EXPECT_EQ(answer.Checked, c.Checked);
}

// Lists of a few shapes: rows, current row, selected rows.
constexpr PACKET_LIST_STATE kEmpty{};
constexpr PACKET_LIST_STATE kOneRow{.Rows = 1, .Current = 0};
constexpr PACKET_LIST_STATE kOneRowSelected{.Rows = 1, .Current = 0, .SelectedRows = 1, .AnySelection = true};
constexpr PACKET_LIST_STATE kFirstOfFive{.Rows = 5, .Current = 0};
constexpr PACKET_LIST_STATE kMiddleOfFive{.Rows = 5, .Current = 2};
constexpr PACKET_LIST_STATE kLastOfFive{.Rows = 5, .Current = 4};
constexpr PACKET_LIST_STATE kFiveSelected{.Rows = 5, .Current = 2, .SelectedRows = 2, .AnySelection = true};
constexpr PACKET_LIST_STATE kFiveSelectedBusy{
    .Rows = 5, .Current = 2, .SelectedRows = 2, .AnySelection = true, .Busy = true};
constexpr PACKET_LIST_STATE kHidden{.Rows = 3, .Current = 0, .HasHiddenRows = true};
constexpr PACKET_LIST_STATE kHiddenBusy{.Rows = 3, .Current = 0, .HasHiddenRows = true, .Busy = true};
constexpr PACKET_LIST_STATE kCapturingSelected{
    .Rows = 5, .Current = 2, .SelectedRows = 2, .AnySelection = true, .Capturing = true};
constexpr PACKET_LIST_STATE kOptionsOn{
    .Rows = 5, .Current = 0, .AutoScroll = true, .ShowTcpDetails = true, .ShowProtocolSummary = false};
constexpr PACKET_LIST_STATE kToolsEmpty{.AddressTools = true};
constexpr PACKET_LIST_STATE kToolsOneRow{.Rows = 1, .Current = 0, .AddressTools = true};

INSTANTIATE_TEST_SUITE_P(
    Rules, PacketListRuleTest,
    testing::Values(
        // The names dialog and the look-up tool, where the program has them.
        RULE_CASE{"NameWithoutTools", kOneRow, ID_ADD_NETWORK_NAME, false},
        RULE_CASE{"NameWithTools", kToolsOneRow, ID_ADD_NETWORK_NAME, true},
        RULE_CASE{"NameWithToolsNoRow", kToolsEmpty, ID_ADD_NETWORK_NAME_SECOND, false},
        RULE_CASE{"LookupWithoutTools", kOneRow, ID_ADDRESS_LOOKUP, false},
        RULE_CASE{"LookupWithToolsNoRow", kToolsEmpty, ID_ADDRESS_LOOKUP, true},
        RULE_CASE{"SecondLookupWithTools", kToolsOneRow, ID_ADDRESS_LOOKUP_SECOND, true},
        // Go To needs a second row to go to.
        RULE_CASE{"GoToOneRow", kOneRow, ID_GO_TO_PACKET, false},
        RULE_CASE{"GoToFiveRows", kFirstOfFive, ID_GO_TO_PACKET, true},
        // Hide All But Selected needs a selection and something else to hide.
        RULE_CASE{"HideAllButOnlyRow", kOneRowSelected, ID_HIDE_ALL_BUT_SELECTED, false},
        RULE_CASE{"HideAllButNothingSelected", kMiddleOfFive, ID_HIDE_ALL_BUT_SELECTED, false},
        RULE_CASE{"HideAllButSelection", kFiveSelected, ID_HIDE_ALL_BUT_SELECTED, true},
        RULE_CASE{"HideAllButWhileBusy", kFiveSelectedBusy, ID_HIDE_ALL_BUT_SELECTED, false},
        RULE_CASE{"HideSelectedOnlyRow", kOneRowSelected, ID_HIDE_SELECTED, true},
        RULE_CASE{"HideSelectedNothingSelected", kMiddleOfFive, ID_HIDE_SELECTED, false},
        RULE_CASE{"HideSelectedWhileBusy", kFiveSelectedBusy, ID_HIDE_SELECTED, false},
        RULE_CASE{"UnhideNothingHidden", kMiddleOfFive, ID_UNHIDE_ALL, false},
        RULE_CASE{"UnhideHidden", kHidden, ID_UNHIDE_ALL, true},
        RULE_CASE{"UnhideWhileBusy", kHiddenBusy, ID_UNHIDE_ALL, false},
        // The moves stop at the ends.
        RULE_CASE{"FirstFromFirst", kFirstOfFive, ID_MOVE_FIRST, false},
        RULE_CASE{"FirstFromMiddle", kMiddleOfFive, ID_MOVE_FIRST, true},
        RULE_CASE{"PreviousFromFirst", kFirstOfFive, ID_MOVE_PREVIOUS, false},
        RULE_CASE{"NextFromMiddle", kMiddleOfFive, ID_MOVE_NEXT, true},
        RULE_CASE{"NextFromLast", kLastOfFive, ID_MOVE_NEXT, false},
        RULE_CASE{"LastFromLast", kLastOfFive, ID_MOVE_LAST, false},
        RULE_CASE{"LastOfEmptyList", kEmpty, ID_MOVE_LAST, false},
        RULE_CASE{"NextHighlightedEmpty", kEmpty, ID_MOVE_NEXT_HIGHLIGHTED, false},
        RULE_CASE{"ToggleHighlightWithRow", kOneRow, ID_TOGGLE_HIGHLIGHT, true},
        // The worker's runs: a current row and no other run.
        RULE_CASE{"ConversationWithRow", kMiddleOfFive, ID_SELECT_BY_CONVERSATION, true},
        RULE_CASE{"ConversationEmpty", kEmpty, ID_SELECT_BY_CONVERSATION, false},
        RULE_CASE{"ConversationWhileBusy", kFiveSelectedBusy, ID_SELECT_BY_CONVERSATION, false},
        RULE_CASE{"HideConversationWithRow", kOneRow, ID_HIDE_CONVERSATION, true},
        RULE_CASE{"FollowStreamWhileBusy", kFiveSelectedBusy, ID_FOLLOW_STREAM, false},
        RULE_CASE{"CopyNothingSelected", kMiddleOfFive, ID_EDIT_COPY, false},
        RULE_CASE{"CopySelection", kFiveSelected, ID_EDIT_COPY, true},
        RULE_CASE{"CopyWhileBusy", kFiveSelectedBusy, ID_EDIT_COPY, false},
        RULE_CASE{"FindOneRow", kOneRow, ID_EDIT_FIND, false},
        RULE_CASE{"FindFiveRows", kFirstOfFive, ID_EDIT_FIND, true},
        RULE_CASE{"PrintEmpty", kEmpty, ID_FILE_PRINT, false},
        RULE_CASE{"PreviewWithRow", kOneRow, ID_FILE_PRINT_PREVIEW, true},
        RULE_CASE{"XmlEmpty", kEmpty, ID_SAVE_VIEW_AS_XML, false},
        // The options are always there, checked as they are set.
        RULE_CASE{"AutoScrollOn", kOptionsOn, ID_AUTO_SCROLL, true, true},
        RULE_CASE{"AutoScrollOff", kEmpty, ID_AUTO_SCROLL, true, false},
        RULE_CASE{"TcpDetailsOn", kOptionsOn, ID_SHOW_TCP_DETAILS, true, true},
        RULE_CASE{"ProtocolSummaryOff", kOptionsOn, ID_SHOW_TCP_PROTOCOL_SUMMARY, true, false},
        // The row commands wait for the capture to stop.
        RULE_CASE{"SaveSelectedIdle", kFiveSelected, ID_SAVE_SELECTED, true},
        RULE_CASE{"SaveSelectedCapturing", kCapturingSelected, ID_SAVE_SELECTED, false},
        RULE_CASE{"SaveSelectedNothingSelected", kMiddleOfFive, ID_SAVE_SELECTED, false},
        RULE_CASE{"ClearSelectionsCapturing", kCapturingSelected, ID_CLEAR_ALL_SELECTIONS, false},
        RULE_CASE{"SelectAllEmpty", kEmpty, ID_EDIT_SELECT_ALL, false},
        RULE_CASE{"HtmlWithRows", kOneRow, ID_SAVE_VIEW_AS_HTML, true},
        RULE_CASE{"InvertOneRow", kOneRow, ID_INVERT_SELECTION, false},
        RULE_CASE{"InvertFiveRows", kFirstOfFive, ID_INVERT_SELECTION, true},
        RULE_CASE{"NextSelectedCapturing", kCapturingSelected, ID_MOVE_NEXT_SELECTED, false},
        RULE_CASE{"MaximizeEmpty", kEmpty, ID_MAXIMIZE_PANE, true},
        RULE_CASE{"RestoreEmpty", kEmpty, ID_RESTORE_PANES, true}),
    [](const testing::TestParamInfo<RULE_CASE>& info) { return std::string(info.param.Name); });

TEST(PacketListRules, CommandsOfOtherWindowsAreNotTheLists)
{
    for (UINT command : {ID_CAPTURE_START, ID_EXPAND_ALL, ID_PACKET_LAYOUT_1})
        EXPECT_FALSE(EvaluateCommand(PacketListCommandRules(), kFiveSelected, command).Known) << command;
}

TEST(PacketListRules, EachCommandHasOneRow)
{
    const auto rules = PacketListCommandRules();
    for (size_t i = 0; i < rules.size(); ++i)
        EXPECT_EQ(FindCommandRule(rules, rules[i].Command), &rules[i]) << rules[i].Command;
}

}  // namespace
