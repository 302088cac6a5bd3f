// The command rules of the packet window's panes: the decoded pane, the hex pane and the window's
// layouts and pane modes.
#include <gtest/gtest.h>

#include <string>

#include "CommandIds.h"
#include "PacketLayouts.h"
#include "PacketPaneCommandRules.h"

namespace {

template <class State>
struct PANE_RULE_CASE {
    const char* Name;
    State State_;
    UINT Command;
    bool Enabled;
    bool Checked = false;
};

template <class State>
void ExpectAnswer(std::span<const COMMAND_RULE<State>> rules, const PANE_RULE_CASE<State>& c)
{
    const COMMAND_STATE answer = EvaluateCommand(rules, c.State_, c.Command);
    ASSERT_TRUE(answer.Known);
    EXPECT_EQ(answer.Enabled, c.Enabled);
    EXPECT_EQ(answer.Checked, c.Checked);
}

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return info.param.Name;
}

using DECODED_CASE = PANE_RULE_CASE<DECODED_PANE_STATE>;
class DecodedPaneRuleTest : public testing::TestWithParam<DECODED_CASE> {};

TEST_P(DecodedPaneRuleTest, EnabledAndChecked)
{
    ExpectAnswer(DecodedPaneCommandRules(), GetParam());
}

constexpr PACKET_MOVES kInTheMiddle{.First = true, .Last = true, .Next = true, .Previous = true};
constexpr PACKET_MOVES kAtTheEnd{.First = true, .Last = false, .Next = false, .Previous = true};

INSTANTIATE_TEST_SUITE_P(
    Rules, DecodedPaneRuleTest,
    testing::Values(DECODED_CASE{"CopyWithoutSelection", {}, ID_EDIT_COPY, false},
                    DECODED_CASE{"CopySelection", {.HasSelection = true}, ID_EDIT_COPY, true},
                    DECODED_CASE{"GoToOneHeldFrame", {.HeldPackets = 1}, ID_GO_TO_PACKET, false},
                    DECODED_CASE{"GoToTwoHeldFrames", {.HeldPackets = 2}, ID_GO_TO_PACKET, true},
                    DECODED_CASE{"NextAtTheEnd", {.Moves = kAtTheEnd}, ID_MOVE_NEXT, false},
                    DECODED_CASE{"PreviousAtTheEnd", {.Moves = kAtTheEnd}, ID_MOVE_PREVIOUS, true},
                    DECODED_CASE{"LastInTheMiddle", {.Moves = kInTheMiddle}, ID_MOVE_LAST, true},
                    DECODED_CASE{"ExpandAlways", {}, ID_EXPAND_ALL, true},
                    DECODED_CASE{"CollapseAlways", {}, ID_COLLAPSE_ALL, true},
                    DECODED_CASE{"SelectAllAlways", {}, ID_EDIT_SELECT_ALL, true},
                    DECODED_CASE{"PrintWithoutAPacket", {}, ID_FILE_PRINT, false},
                    DECODED_CASE{"PrintADecodedPacket", {.HasLines = true}, ID_FILE_PRINT, true},
                    DECODED_CASE{"PreviewWithoutAPacket", {}, ID_FILE_PRINT_PREVIEW, false},
                    DECODED_CASE{"MaximizeAlways", {}, ID_MAXIMIZE_PANE, true},
                    DECODED_CASE{"RestoreAlways", {}, ID_RESTORE_PANES, true}),
    CaseName<DECODED_CASE>);

using HEX_CASE = PANE_RULE_CASE<HEX_PANE_STATE>;
class HexPaneRuleTest : public testing::TestWithParam<HEX_CASE> {};

TEST_P(HexPaneRuleTest, EnabledAndChecked)
{
    ExpectAnswer(HexPaneCommandRules(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, HexPaneRuleTest,
    testing::Values(HEX_CASE{"CopyNoBytes", {}, ID_EDIT_COPY, false},
                    HEX_CASE{"CopyBytes", {.HasBytes = true}, ID_EDIT_COPY, true},
                    HEX_CASE{"MaximizeOutsideSplitter", {}, ID_MAXIMIZE_PANE, false},
                    HEX_CASE{"MaximizeInSplitter", {.InSplitter = true}, ID_MAXIMIZE_PANE, true},
                    HEX_CASE{"RestoreInSplitter", {.InSplitter = true}, ID_RESTORE_PANES, true},
                    // A packet viewer's pane has no document to go through.
                    HEX_CASE{"GoToInViewer", {.HasBytes = true}, ID_GO_TO_PACKET, false},
                    HEX_CASE{"GoToInCaptureWindow", {.HasDocument = true}, ID_GO_TO_PACKET, true},
                    HEX_CASE{"FirstAtTheEnd", {.Moves = kAtTheEnd}, ID_MOVE_FIRST, true},
                    HEX_CASE{"LastAtTheEnd", {.Moves = kAtTheEnd}, ID_MOVE_LAST, false}),
    CaseName<HEX_CASE>);

using WINDOW_CASE = PANE_RULE_CASE<PACKET_WINDOW_STATE>;
class PacketWindowRuleTest : public testing::TestWithParam<WINDOW_CASE> {};

TEST_P(PacketWindowRuleTest, EnabledAndChecked)
{
    ExpectAnswer(PacketWindowCommandRules(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PacketWindowRuleTest,
    testing::Values(WINDOW_CASE{"CurrentLayout", {2, PANE_MODE_BOTH}, ID_PACKET_LAYOUT_3, true, true},
                    WINDOW_CASE{"OtherLayout", {2, PANE_MODE_BOTH}, ID_PACKET_LAYOUT_1, true, false},
                    WINDOW_CASE{"LastLayout", {4, PANE_MODE_HEX}, ID_PACKET_LAYOUT_5, true, true},
                    WINDOW_CASE{"CurrentMode", {0, PANE_MODE_HEX}, ID_HEX_PACKET_VIEW, true, true},
                    WINDOW_CASE{"OtherMode", {0, PANE_MODE_HEX}, ID_BOTH_PACKET_VIEWS, true, false},
                    WINDOW_CASE{"DecodedMode", {0, PANE_MODE_DECODED}, ID_DECODED_PACKET_VIEW, true, true}),
    CaseName<WINDOW_CASE>);

TEST(PacketWindowRules, OnlyLayoutsAndModesAreTheWindowsOwn)
{
    // The rest goes on to the pane whose commands run.
    for (UINT command : {ID_EDIT_COPY, ID_MAXIMIZE_PANE})
        EXPECT_FALSE(EvaluateCommand(PacketWindowCommandRules(), PACKET_WINDOW_STATE{}, command).Known) << command;
    // The toolbar buttons that drop the two groups down are offered wherever a packet window is.
    for (UINT command : {ID_PACKET_LAYOUTS, ID_PACKET_VIEWS}) {
        const COMMAND_STATE state = EvaluateCommand(PacketWindowCommandRules(), PACKET_WINDOW_STATE{}, command);
        EXPECT_TRUE(state.Known && state.Enabled) << command;
    }
}

}  // namespace
