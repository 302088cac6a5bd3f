#pragma once
// The main frame's menu bar and its two toolbars as data: the frame turns these tables into wx
// menus and tool bars, and the views find the texts of their context-menu items here, so a
// command's text, prompt, tooltip and picture are written once.
#include <span>
#include <string>
#include <string_view>

#include "WinTypes.h"

enum class MenuEntryKind : uint8_t { Command, Separator, Submenu };

// Check and radio items carry a check mark that the command's update rule sets; a run of radio
// items is one group.
enum class MenuItemStyle : uint8_t { Normal, Check, Radio };

struct MenuEntry
{
    MenuEntryKind kind = MenuEntryKind::Separator;
    UINT command = 0;
    // With "&" before the mnemonic and the accelerator after a tab; a submenu's title.
    const char* text = "";
    // Shown in status pane 0 while the item is highlighted.
    const char* prompt = "";
    // Empty when the plain label says it (see CommandToolTip).
    const char* toolTip = "";
    MenuItemStyle style = MenuItemStyle::Normal;
    std::span<const MenuEntry> submenu{};
};

// The menus of the bar, left to right; each is a Submenu entry.
std::span<const MenuEntry> MainMenuBar();

// The item of the command anywhere in the menu bar, nullptr when the bar has none.
const MenuEntry* FindMenuCommand(UINT command);

// The lower-case mnemonic letter of a text ("&&" is a literal ampersand), 0 without one.
char MnemonicOf(std::string_view text);

// What follows the tab of an item's text ("Ctrl+M"), empty without one.
std::string_view AcceleratorOf(std::string_view text);

// The text as a button or tooltip shows it: no mnemonic marker, no accelerator, no ellipsis.
std::string PlainLabel(std::string_view text);

// The item's own tooltip, or its plain label; empty for a command the menu bar does not hold.
std::string CommandToolTip(UINT command);

// A freedesktop icon name (which wx's GTK art provider accepts) for the command's button or menu
// image; nullptr for a command drawn without a picture.
const char* CommandIconName(UINT command);

enum class ToolKind : uint8_t { Button, Separator, DropDown };

struct ToolbarButton
{
    ToolKind kind = ToolKind::Separator;
    UINT command = 0;
    // Shown under the picture on a toolbar with text labels; empty for none.
    const char* label = "";
    // Empty: the command's tooltip from the menu bar.
    const char* toolTip = "";
    // A drop-down button opens this menu instead of running a command of its own.
    UINT dropDownMenu = 0;
    std::span<const MenuEntry> dropDown{};
};

struct ToolbarDefinition
{
    UINT windowId = 0;
    UINT resourceId = 0;
    bool textLabels = false;
    std::span<const ToolbarButton> buttons;
};

const ToolbarDefinition& MainToolbar();
const ToolbarDefinition& PacketToolbar();

// The button's own tooltip, or the tooltip of its command.
std::string ButtonToolTip(const ToolbarButton& button);

// What the status bar says while the pointer is on the button: its command's prompt in the menus,
// or its tooltip for a button the menus do not hold.
std::string ButtonPrompt(const ToolbarButton& button);
