#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "MenuDefinition.h"

namespace
{

// Every command of the bar with the path of menus that holds it, for messages that say where.
struct PlacedCommand
{
    UINT command;
    std::string path;
    const MenuEntry* entry;
};

void Collect(std::span<const MenuEntry> entries, const std::string& path, std::vector<PlacedCommand>& out)
{
    for (const MenuEntry& entry : entries)
    {
        if (entry.kind == MenuEntryKind::Command)
            out.push_back({entry.command, path, &entry});
        else if (entry.kind == MenuEntryKind::Submenu)
            Collect(entry.submenu, path + " > " + PlainLabel(entry.text), out);
    }
}

std::vector<PlacedCommand> AllMenuCommands()
{
    std::vector<PlacedCommand> out;
    Collect(MainMenuBar(), "bar", out);
    return out;
}

// Calls the check once for the bar itself and once for every menu and submenu in it.
template <typename Check>
void ForEachMenu(std::span<const MenuEntry> entries, const std::string& path, const Check& check)
{
    check(entries, path);
    for (const MenuEntry& entry : entries)
    {
        if (entry.kind == MenuEntryKind::Submenu)
            ForEachMenu(entry.submenu, path + " > " + PlainLabel(entry.text), check);
    }
}

std::vector<const ToolbarDefinition*> Toolbars()
{
    return {&MainToolbar(), &PacketToolbar()};
}

// The wx id a command number becomes at the boundary, for the numbers that are not the class
// library's (those become stock ids by a table of their own).
int ShiftedWxId(UINT command)
{
    return command >= FIRST_SHIFTED_COMMAND ? static_cast<int>(command - COMMAND_SHIFT) : static_cast<int>(command);
}

bool IsClassLibraryCommand(UINT command)
{
    return command >= FIRST_CLASS_LIBRARY_COMMAND && command <= LAST_CLASS_LIBRARY_COMMAND;
}

}  // namespace

// wx looks a menu item up by id: a second item with the same command would never get its check
// mark or its enabled state.
TEST(MenuDefinitionTest, EveryCommandStandsInTheBarOnce)
{
    std::map<UINT, std::string> seen;
    for (const PlacedCommand& placed : AllMenuCommands())
    {
        const auto [it, inserted] = seen.emplace(placed.command, placed.path);
        EXPECT_TRUE(inserted) << placed.command << " in " << placed.path << " and in " << it->second;
    }
}

TEST(MenuDefinitionTest, NoTwoEntriesOfAMenuShareAMnemonic)
{
    ForEachMenu(MainMenuBar(), "bar", [](std::span<const MenuEntry> entries, const std::string& path) {
        std::map<char, std::string> letters;
        for (const MenuEntry& entry : entries)
        {
            const char mnemonic = MnemonicOf(entry.text);
            if (mnemonic == 0)
                continue;
            const auto [it, inserted] = letters.emplace(mnemonic, entry.text);
            EXPECT_TRUE(inserted) << path << ": '" << mnemonic << "' of \"" << PlainLabel(entry.text)
                                  << "\" already belongs to \"" << PlainLabel(it->second) << "\"";
        }
    });
}

TEST(MenuDefinitionTest, NoTwoCommandsShareAnAccelerator)
{
    std::map<std::string, UINT> keys;
    for (const PlacedCommand& placed : AllMenuCommands())
    {
        const std::string key(AcceleratorOf(placed.entry->text));
        if (key.empty())
            continue;
        const auto [it, inserted] = keys.emplace(key, placed.command);
        EXPECT_TRUE(inserted) << key << " runs both " << it->second << " and " << placed.command;
    }
}

// Separators at an edge or side by side show as stray lines; an empty submenu opens onto nothing.
TEST(MenuDefinitionTest, MenusHoldNoStraySeparatorOrEmptySubmenu)
{
    ForEachMenu(MainMenuBar(), "bar", [](std::span<const MenuEntry> entries, const std::string& path) {
        ASSERT_FALSE(entries.empty()) << path;
        EXPECT_NE(entries.front().kind, MenuEntryKind::Separator) << path;
        EXPECT_NE(entries.back().kind, MenuEntryKind::Separator) << path;
        for (size_t i = 1; i < entries.size(); ++i)
        {
            EXPECT_FALSE(entries[i].kind == MenuEntryKind::Separator &&
                         entries[i - 1].kind == MenuEntryKind::Separator)
                << path << " at " << i;
        }
    });
    for (const MenuEntry& menu : MainMenuBar())
        EXPECT_EQ(menu.kind, MenuEntryKind::Submenu) << menu.text;
}

TEST(MenuDefinitionTest, EveryCommandHasATextAndAPrompt)
{
    for (const PlacedCommand& placed : AllMenuCommands())
    {
        EXPECT_FALSE(PlainLabel(placed.entry->text).empty()) << placed.command;
        EXPECT_STRNE(placed.entry->prompt, "") << placed.command << " in " << placed.path;
    }
}

// wx asserts on ids of 32767 and above and reserves 4999..5999 for its stock ids: every number
// must either pass unchanged below both, fall in the shifted range, or be a class library command;
// and no two numbers may land on the same wx id.
TEST(MenuDefinitionTest, EveryIdCrossesTheWxBoundary)
{
    std::vector<UINT> ids;
    for (const PlacedCommand& placed : AllMenuCommands())
        ids.push_back(placed.command);
    for (const ToolbarDefinition* toolbar : Toolbars())
    {
        for (const ToolbarButton& button : toolbar->buttons)
        {
            if (button.kind != ToolKind::Separator)
                ids.push_back(button.command);
        }
    }
    ids.insert(ids.end(), {IDW_PROPERTIES_PANE, IDW_DASHBOARD_PANE, ID_PROPERTIES_PANE, ID_HIDE_DASHBOARD});

    std::map<int, UINT> wxIds;
    for (UINT id : ids)
    {
        EXPECT_GT(id, 0u);
        if (IsClassLibraryCommand(id))
            continue;
        EXPECT_LE(id, LAST_SHIFTED_COMMAND) << id;
        const int wxId = ShiftedWxId(id);
        EXPECT_FALSE(wxId >= 4999 && wxId <= 5999) << id << " lands among wx's stock ids";
        const auto [it, inserted] = wxIds.emplace(wxId, id);
        EXPECT_TRUE(inserted || it->second == id) << id << " and " << it->second << " both become " << wxId;
    }
}

TEST(MenuDefinitionTest, EveryToolbarCommandIsInTheMenuWithATooltipAndAPicture)
{
    for (const ToolbarDefinition* toolbar : Toolbars())
    {
        for (const ToolbarButton& button : toolbar->buttons)
        {
            if (button.kind == ToolKind::Separator)
                continue;
            EXPECT_FALSE(ButtonToolTip(button).empty()) << button.command;
            EXPECT_NE(CommandIconName(button.command), nullptr) << button.command;
            if (button.kind == ToolKind::Button)
            {
                EXPECT_NE(FindMenuCommand(button.command), nullptr) << button.command << " is on a toolbar only";
            }
        }
    }
}

// A drop-down offers the same choices as the menu, so both carry the same check mark.
TEST(MenuDefinitionTest, DropDownChoicesAreMenuCommands)
{
    int dropDowns = 0;
    for (const ToolbarButton& button : PacketToolbar().buttons)
    {
        if (button.kind != ToolKind::DropDown)
            continue;
        ++dropDowns;
        EXPECT_NE(button.dropDownMenu, 0u);
        ASSERT_FALSE(button.dropDown.empty()) << button.label;
        for (const MenuEntry& entry : button.dropDown)
        {
            EXPECT_EQ(entry.kind, MenuEntryKind::Command) << button.label;
            EXPECT_EQ(FindMenuCommand(entry.command), &entry) << entry.command;
        }
    }
    EXPECT_EQ(dropDowns, 2);
}

// The main frame recognises the Help menu by its first command and removes that entry and the
// separator after it when no tutorial is installed.
TEST(MenuDefinitionTest, HelpMenuBeginsWithTutorialAndSeparator)
{
    const MenuEntry& help = MainMenuBar().back();
    ASSERT_EQ(PlainLabel(help.text), "Help");
    ASSERT_GE(help.submenu.size(), 3u);
    EXPECT_EQ(help.submenu[0].command, ID_HELP_TUTORIAL);
    EXPECT_EQ(help.submenu[1].kind, MenuEntryKind::Separator);
    EXPECT_EQ(help.submenu[2].kind, MenuEntryKind::Command);
    for (const MenuEntry& entry : help.submenu)
        EXPECT_NE(entry.command, ID_FILE_PRINT_PREVIEW) << "the frame deletes Print Preview from this menu";
}

// The views build their context menus from these numbers and take each item's text and greyed
// state from the menu bar: a number missing there gives an item without text.
class ContextMenuCommandTest : public testing::TestWithParam<UINT>
{
};

TEST_P(ContextMenuCommandTest, TakesItsTextFromTheMenuBar)
{
    const MenuEntry* entry = FindMenuCommand(GetParam());
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(PlainLabel(entry->text).empty());
}

INSTANTIATE_TEST_SUITE_P(
    ViewContextMenus, ContextMenuCommandTest,
    testing::Values(ID_GO_TO_PACKET, ID_SHOW_PACKET_IN_NEW_WINDOW, ID_FOLLOW_STREAM, ID_TOGGLE_HIGHLIGHT,
                    ID_HIGHLIGHT_SELECTED_PACKETS, ID_HIGHLIGHT_ALL_PACKETS, ID_RESET_HIGHLIGHTED_PACKETS,
                    ID_SET_RELATIVE_TIME, ID_QUICK_CAPTURE, ID_MAKE_CAPTURE_FILTER, ID_EDIT_COPY, ID_EDIT_FIND,
                    ID_CLEAR_ALL_SELECTIONS, ID_EDIT_SELECT_ALL, ID_SELECT_BY_SOURCE_ADDRESS,
                    ID_SELECT_BY_DESTINATION_ADDRESS, ID_SELECT_BY_BOTH_ADDRESSES, ID_SELECT_BY_PROTOCOL,
                    ID_SELECT_BY_SOURCE_PORT, ID_SELECT_BY_DESTINATION_PORT, ID_SELECT_BY_CONVERSATION,
                    ID_HIDE_SELECTED, ID_HIDE_ALL_BUT_SELECTED, ID_HIDE_CONVERSATION, ID_UNHIDE_ALL,
                    ID_SAVE_SELECTED, ID_SAVE_VIEW_AS_TAB_DELIMITED, ID_SAVE_VIEW_AS_HTML, ID_SAVE_VIEW_AS_XML,
                    ID_SAVE_VIEW_AS_BITMAP, ID_FILE_PRINT, ID_MAXIMIZE_PANE, ID_RESTORE_PANES, ID_MOVE_FIRST,
                    ID_MOVE_PREVIOUS, ID_MOVE_NEXT, ID_MOVE_LAST, ID_PAUSE_ACTIVE_VIEW, ID_STATISTICS_FILTERS,
                    ID_SCROLL_CHART_TO_START, ID_SCROLL_CHART_PAGE_BACK, ID_SCROLL_CHART_PAGE_FORWARD,
                    ID_SCROLL_CHART_TO_END, ID_CHART_DATA_VIEWER, ID_INTERLACED_Y_AXIS, ID_CUSTOM_CHART_SETTINGS,
                    ID_SHOW_EVENT_PACKET, ID_SHOW_RELATED_PACKET, ID_ADDRESS_LOOKUP, ID_AUTO_SCROLL),
    [](const testing::TestParamInfo<UINT>& info) { return "Command" + std::to_string(info.param); });

struct LabelCase
{
    const char* name;
    const char* text;
    char mnemonic;
    const char* accelerator;
    const char* plain;
};

class MenuTextTest : public testing::TestWithParam<LabelCase>
{
};

TEST_P(MenuTextTest, SplitsMnemonicAcceleratorAndLabel)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(MnemonicOf(c.text), c.mnemonic);
    EXPECT_EQ(AcceleratorOf(c.text), c.accelerator);
    EXPECT_EQ(PlainLabel(c.text), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MenuTextTest,
    testing::Values(LabelCase{"Plain", "Start", 0, "", "Start"},
                    LabelCase{"UpperMnemonicIsLowered", "E&xit", 'x', "", "Exit"},
                    LabelCase{"EllipsisAndAccelerator", "&Print...\tCtrl+P", 'p', "Ctrl+P", "Print"},
                    LabelCase{"AcceleratorWithoutMnemonic", "Maximize Pane\tCtrl+M", 0, "Ctrl+M", "Maximize Pane"},
                    LabelCase{"DoubledAmpersandIsText", "Q&&A &Help", 'h', "", "Q&A Help"},
                    LabelCase{"TrailingAmpersand", "Odd&", 0, "", "Odd&"}),
    [](const testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(MenuDefinitionTest, ToolTipsComeFromTheCommandUnlessTheButtonHasItsOwn)
{
    EXPECT_EQ(CommandToolTip(ID_SELECT_ADAPTER), "Select Network Adapter");
    EXPECT_EQ(CommandToolTip(ID_HIDE_SELECTED), "Hide Selected");  // no tooltip of its own
    EXPECT_EQ(CommandToolTip(ID_ADDRESS_LOOKUP_SECOND), "");       // context menus only
    const ToolbarButton& layouts = PacketToolbar().buttons.front();
    EXPECT_EQ(ButtonToolTip(layouts), "Layouts");
}
