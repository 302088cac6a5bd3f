#include "ContextMenu.h"

namespace {

// The longest item text the main menu gives a context menu.
constexpr size_t kMaxItemText = 79;

const CONTEXT_MENU_ITEM* FindIn(const std::vector<CONTEXT_MENU_ITEM>& items, UINT command)
{
    for (const CONTEXT_MENU_ITEM& item : items) {
        if (item.Type == CONTEXT_MENU_ITEM::Kind::Command && item.Command == command)
            return &item;
        if (const CONTEXT_MENU_ITEM* inner = FindIn(item.Items, command))
            return inner;
    }
    return nullptr;
}

}  // namespace

void CContextMenu::Clear()
{
    m_Items.clear();
    m_CurrentSubMenu = -1;
    m_Count = 0;
}

CONTEXT_MENU_ITEM CContextMenu::MakeCommand(UINT command) const
{
    CONTEXT_MENU_ITEM item;
    item.Command = command;
    if (const MenuEntry* entry = FindMenuCommand(command)) {
        const std::string_view text = entry->text;
        item.Text = std::string(text.substr(0, text.find('\t')).substr(0, kMaxItemText));
        item.Style = entry->style;
    }
    item.Enabled = m_Enabled ? m_Enabled(command) : true;
    item.Checked = item.Style != MenuItemStyle::Normal && m_Checked && m_Checked(command);
    return item;
}

void CContextMenu::AddMenuCommand(UINT command)
{
    m_Items.push_back(MakeCommand(command));
    ++m_Count;
}

void CContextMenu::AddMenuItem(UINT command, const std::string& text)
{
    CONTEXT_MENU_ITEM item = MakeCommand(command);
    item.Text = text;
    m_Items.push_back(std::move(item));
    ++m_Count;
}

void CContextMenu::AddMenuSeparator()
{
    CONTEXT_MENU_ITEM item;
    item.Type = CONTEXT_MENU_ITEM::Kind::Separator;
    m_Items.push_back(item);
    ++m_Count;
}

void CContextMenu::BeginSubMenu(const std::string& text)
{
    CONTEXT_MENU_ITEM item;
    item.Type = CONTEXT_MENU_ITEM::Kind::Submenu;
    item.Text = text;
    m_Items.push_back(std::move(item));
    m_CurrentSubMenu = static_cast<int>(m_Items.size()) - 1;
}

void CContextMenu::AddSubMenuCommand(UINT command)
{
    if (m_CurrentSubMenu < 0)
        return;
    m_Items[static_cast<size_t>(m_CurrentSubMenu)].Items.push_back(MakeCommand(command));
}

const CONTEXT_MENU_ITEM* CContextMenu::Find(UINT command) const
{
    return FindIn(m_Items, command);
}

std::string EscapeMenuText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&')
            out += '&';
    }
    return out;
}
