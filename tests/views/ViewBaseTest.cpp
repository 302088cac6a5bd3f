// The view base without a window: the pane extents of "Maximize Pane" and "Restore Panes", F1 as the
// help key, when a context menu is shown, and how a view's command table answers.
#include <gtest/gtest.h>

#include <string>

#include "CommandIds.h"
#include "CommandTable.h"
#include "ContextMenu.h"
#include "PaneMaximize.h"
#include "ViewKeys.h"

namespace {

struct PANE_CASE {
    const char* Name;
    int SplitterExtent;
    int SecondPaneExtent;
    int Maximized;
    int Restored;
};

class PaneExtentTest : public testing::TestWithParam<PANE_CASE> {};

TEST_P(PaneExtentTest, MaximizedAndRestoredExtents)
{
    const PANE_CASE& c = GetParam();
    EXPECT_EQ(GetMaximizedPaneExtent(c.SplitterExtent, c.SecondPaneExtent), c.Maximized);
    EXPECT_EQ(GetRestoredPaneExtent(c.SplitterExtent, c.SecondPaneExtent), c.Restored);
}

INSTANTIATE_TEST_SUITE_P(
    Splitters, PaneExtentTest,
    testing::Values(PANE_CASE{"Wide", 600, 300, 589, 294},
                    // 411 side by side: 400 to share, 200 each.
                    PANE_CASE{"FourHundredEleven", 411, 150, 400, 200},
                    // The smallest splitter that still takes its own extent: 100 left.
                    PANE_CASE{"OneHundredEleven", 111, 40, 100, 50},
                    // 110 pixels or less: the second pane's extent stands in.
                    PANE_CASE{"OneHundredTen", 110, 37, 37, 18}, PANE_CASE{"Tiny", 20, 5, 5, 2},
                    PANE_CASE{"Empty", 0, 0, 0, 0}),
    [](const testing::TestParamInfo<PANE_CASE>& info) { return std::string(info.param.Name); });

struct KEY_CASE {
    const char* Name;
    VIEW_KEY_PRESS Press;
    bool Help;
};

class HelpKeyTest : public testing::TestWithParam<KEY_CASE> {};

TEST_P(HelpKeyTest, OnlyAPlainFirstPressOfF1AsksForHelp)
{
    EXPECT_EQ(IsHelpKeyPress(GetParam().Press), GetParam().Help);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpKeyTest,
    testing::Values(KEY_CASE{"F1", {VK_HELP_KEY}, true},
                    KEY_CASE{"F1HeldDown", {VK_HELP_KEY, true}, false},
                    KEY_CASE{"ShiftF1", {VK_HELP_KEY, false, true}, false},
                    KEY_CASE{"CtrlF1", {VK_HELP_KEY, false, false, true}, false},
                    KEY_CASE{"AltF1", {VK_HELP_KEY, false, false, false, true}, false},
                    KEY_CASE{"F2", {VK_HELP_KEY + 1}, false}),
    [](const testing::TestParamInfo<KEY_CASE>& info) { return std::string(info.param.Name); });

TEST(ViewContextMenu, ShownOnlyWithCountedItems)
{
    CContextMenu menu([](UINT) { return true; });
    EXPECT_FALSE(menu.IsShown());
    menu.BeginSubMenu("Sub");
    menu.AddSubMenuCommand(ID_EDIT_COPY);
    EXPECT_FALSE(menu.IsShown());  // a submenu alone does not make a menu
    menu.AddMenuSeparator();
    EXPECT_TRUE(menu.IsShown());
    menu.Clear();  // the next right click starts from nothing
    EXPECT_FALSE(menu.IsShown());
    EXPECT_EQ(menu.Find(ID_EDIT_COPY), nullptr);
}

struct TOY_STATE {
    int Rows = 0;
    bool Option = false;
};

const COMMAND_RULE<TOY_STATE> kToyRules[] = {
    {ID_EDIT_COPY, [](const TOY_STATE& s) { return s.Rows > 0; }},
    {ID_AUTO_SCROLL, Always<TOY_STATE>, [](const TOY_STATE& s) { return s.Option; }},
};

TEST(CommandTable, AnswersItsRowsAndNothingElse)
{
    TOY_STATE state;
    COMMAND_STATE copy = EvaluateCommand<TOY_STATE>(kToyRules, state, ID_EDIT_COPY);
    EXPECT_TRUE(copy.Known);
    EXPECT_FALSE(copy.Enabled);
    EXPECT_FALSE(copy.Checked);  // no check rule: never checked
    state.Rows = 1;
    state.Option = true;
    EXPECT_TRUE(EvaluateCommand<TOY_STATE>(kToyRules, state, ID_EDIT_COPY).Enabled);
    EXPECT_TRUE(EvaluateCommand<TOY_STATE>(kToyRules, state, ID_AUTO_SCROLL).Checked);
    EXPECT_FALSE(EvaluateCommand<TOY_STATE>(kToyRules, state, ID_EDIT_FIND).Known);
}

}  // namespace
