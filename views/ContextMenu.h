#pragma once
// A view's context menu as data: the view fills it on every right click from commands of the main
// menu, so its items carry the main menu's texts, are greyed where the main menu greys them and
// show the check mark the main menu shows; the window turns it into a popup menu. A menu without
// counted items is not shown.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MenuDefinition.h"
#include "WinTypes.h"

struct CONTEXT_MENU_ITEM {
    enum class Kind { Command, Separator, Submenu };
    Kind Type = Kind::Command;
    UINT Command = 0;
    std::string Text;  // with "&" before the mnemonic, as the main menu writes it
    bool Enabled = true;
    // A check or radio item of the main menu is one here too, checked where the main menu checks it.
    MenuItemStyle Style = MenuItemStyle::Normal;
    bool Checked = false;
    std::vector<CONTEXT_MENU_ITEM> Items;  // a submenu's items
};

class CContextMenu {
public:
    // Whether the main menu shows a command enabled right now.
    using EnabledQuery = std::function<bool(UINT command)>;
    // Whether the main menu shows a command with its check mark right now.
    using CheckedQuery = std::function<bool(UINT command)>;
    explicit CContextMenu(EnabledQuery enabled, CheckedQuery checked = {})
        : m_Enabled(std::move(enabled)), m_Checked(std::move(checked))
    {
    }

    // Empties the menu, submenus included.
    void Clear();
    // The command with its main-menu text (at most 79 characters, no accelerator) and state; a
    // command the main menu does not hold gets an empty text.
    void AddMenuCommand(UINT command);
    // The command with a text made at run time.
    void AddMenuItem(UINT command, const std::string& text);
    void AddMenuSeparator();
    // A submenu that the following AddSubMenuCommand calls fill; not counted.
    void BeginSubMenu(const std::string& text);
    void AddSubMenuCommand(UINT command);

    // The counted items: commands, texts and separators of the top level.
    int GetItemCount() const { return m_Count; }
    // A menu is shown only with counted items: submenus alone do not make it appear.
    bool IsShown() const { return m_Count > 0; }
    const std::vector<CONTEXT_MENU_ITEM>& Items() const { return m_Items; }
    // The item of a command anywhere in the menu, or null.
    const CONTEXT_MENU_ITEM* Find(UINT command) const;

private:
    CONTEXT_MENU_ITEM MakeCommand(UINT command) const;

    EnabledQuery m_Enabled;
    CheckedQuery m_Checked;
    std::vector<CONTEXT_MENU_ITEM> m_Items;
    int m_CurrentSubMenu = -1;
    int m_Count = 0;
};

// A text shown literally in a menu item: every "&" doubled.
std::string EscapeMenuText(const std::string& text);
