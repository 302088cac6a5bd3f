#include "ComboTreeModel.h"

#include <algorithm>

namespace {
// The first non-empty component of a path and the rest after its separator.
std::string_view NextComponent(std::string_view* path, char separator)
{
    while (!path->empty()) {
        const size_t end = path->find(separator);
        const std::string_view component = path->substr(0, end);
        path->remove_prefix(end == std::string_view::npos ? path->size() : end + 1);
        if (!component.empty())
            return component;
    }
    return {};
}
}  // namespace

bool CComboTreeModel::IsItem(int item) const
{
    return item >= 0 && static_cast<size_t>(item) < m_Items.size() && m_Items[static_cast<size_t>(item)].Live;
}

std::vector<int>& CComboTreeModel::ChildrenOf(int item)
{
    return item == NO_ITEM ? m_Roots : m_Items[static_cast<size_t>(item)].Children;
}

const std::vector<int>& CComboTreeModel::GetChildren(int item) const
{
    static const std::vector<int> none;
    if (item == NO_ITEM)
        return m_Roots;
    return IsItem(item) ? m_Items[static_cast<size_t>(item)].Children : none;
}

int CComboTreeModel::Insert(int parent, std::string_view text)
{
    ITEM added;
    added.Text = std::string(text);
    added.Parent = parent;
    m_Items.push_back(std::move(added));
    const int item = static_cast<int>(m_Items.size()) - 1;
    ChildrenOf(parent).push_back(item);
    ++m_Count;
    if (m_CheckBoxes && parent != NO_ITEM) {
        // A new unchecked child makes a checked parent partly checked.
        bool changed = false;
        RecomputeAncestors(item, &changed);
    }
    return item;
}

int CComboTreeModel::AddPath(std::string_view path)
{
    int parent = NO_ITEM;
    bool added = false;
    for (std::string_view component = NextComponent(&path, m_Separator); !component.empty();
         component = NextComponent(&path, m_Separator)) {
        int item = added ? NO_ITEM : FindChildItem(component, parent);
        if (item == NO_ITEM) {
            item = Insert(parent, component);
            added = true;
        }
        parent = item;
    }
    return added ? parent : NO_ITEM;
}

int CComboTreeModel::FindPath(std::string_view path, int start) const
{
    if (start != NO_ITEM && !IsItem(start))
        return NO_ITEM;
    int parent = start == NO_ITEM ? NO_ITEM : m_Items[static_cast<size_t>(start)].Parent;
    int item = NO_ITEM;
    for (std::string_view component = NextComponent(&path, m_Separator); !component.empty();
         component = NextComponent(&path, m_Separator)) {
        item = FindChildItem(component, parent);
        if (item == NO_ITEM)
            return NO_ITEM;
        parent = item;
    }
    return item;
}

std::string CComboTreeModel::GetItemPath(int item) const
{
    std::string path;
    for (; IsItem(item); item = m_Items[static_cast<size_t>(item)].Parent)
        path = path.empty() ? m_Items[static_cast<size_t>(item)].Text
                            : m_Items[static_cast<size_t>(item)].Text + m_Separator + path;
    return path;
}

const std::string& CComboTreeModel::GetItemText(int item) const
{
    static const std::string none;
    return IsItem(item) ? m_Items[static_cast<size_t>(item)].Text : none;
}

DWORD CComboTreeModel::GetItemData(int item) const
{
    return IsItem(item) ? m_Items[static_cast<size_t>(item)].Data : 0;
}

int CComboTreeModel::SetItemData(int item, DWORD data)
{
    if (!IsItem(item))
        return -1;
    m_Items[static_cast<size_t>(item)].Data = data;
    return 0;
}

int CComboTreeModel::GetParentItem(int item) const
{
    return IsItem(item) ? m_Items[static_cast<size_t>(item)].Parent : NO_ITEM;
}

int CComboTreeModel::FindChildItem(std::string_view text, int parent) const
{
    for (const int child : GetChildren(parent))
        if (m_Items[static_cast<size_t>(child)].Text == text)
            return child;
    return NO_ITEM;
}

int CComboTreeModel::FindItemByData(DWORD data, int parent) const
{
    for (const int child : GetChildren(parent))
        if (m_Items[static_cast<size_t>(child)].Data == data)
            return child;
    return NO_ITEM;
}

int CComboTreeModel::GetLastItem(int item) const
{
    if (item != NO_ITEM && !IsItem(item))
        return NO_ITEM;
    const std::vector<int>* children = &GetChildren(item);
    while (!children->empty()) {
        item = children->back();
        children = &m_Items[static_cast<size_t>(item)].Children;
    }
    return item;
}

int CComboTreeModel::GetNextItemInOrder(int item) const
{
    if (!IsItem(item))
        return NO_ITEM;
    if (!m_Items[static_cast<size_t>(item)].Children.empty())
        return m_Items[static_cast<size_t>(item)].Children.front();
    for (; item != NO_ITEM; item = m_Items[static_cast<size_t>(item)].Parent) {
        const std::vector<int>& siblings = GetChildren(m_Items[static_cast<size_t>(item)].Parent);
        const auto at = std::find(siblings.begin(), siblings.end(), item);
        if (at + 1 != siblings.end())
            return *(at + 1);
    }
    return NO_ITEM;
}

int CComboTreeModel::GetPrevItemInOrder(int item) const
{
    if (!IsItem(item))
        return NO_ITEM;
    const int parent = m_Items[static_cast<size_t>(item)].Parent;
    const std::vector<int>& siblings = GetChildren(parent);
    const auto at = std::find(siblings.begin(), siblings.end(), item);
    return at == siblings.begin() ? parent : GetLastItem(*(at - 1));
}

int CComboTreeModel::DeleteItem(int item)
{
    if (!IsItem(item))
        return -1;
    const int parent = m_Items[static_cast<size_t>(item)].Parent;
    std::vector<int>& siblings = ChildrenOf(parent);
    const auto at = std::find(siblings.begin(), siblings.end(), item);
    bool selectedInside = false;
    for (int walk = m_Selected; walk != NO_ITEM; walk = m_Items[static_cast<size_t>(walk)].Parent)
        selectedInside = selectedInside || walk == item;
    if (selectedInside)
        m_Selected = at + 1 != siblings.end() ? *(at + 1) : at != siblings.begin() ? *(at - 1) : parent;
    siblings.erase(at);

    std::vector<int> doomed = {item};
    while (!doomed.empty()) {
        ITEM& gone = m_Items[static_cast<size_t>(doomed.back())];
        doomed.pop_back();
        gone.Live = false;
        --m_Count;
        doomed.insert(doomed.end(), gone.Children.begin(), gone.Children.end());
        gone.Children.clear();
    }
    if (m_CheckBoxes && !siblings.empty()) {
        bool changed = false;
        RecomputeAncestors(siblings.front(), &changed);
    }
    return 0;
}

void CComboTreeModel::DeleteAllItems()
{
    m_Items.clear();
    m_Roots.clear();
    m_Count = 0;
    m_Selected = NO_ITEM;
}

bool CComboTreeModel::SelectItem(int item)
{
    if (item != NO_ITEM && !IsItem(item))
        return false;
    m_Selected = item;
    return true;
}

CComboTreeModel::CHECK_STATE CComboTreeModel::GetCheckState(int item) const
{
    return m_CheckBoxes && IsItem(item) ? m_Items[static_cast<size_t>(item)].Check : UNCHECKED;
}

void CComboTreeModel::SetBranch(int item, CHECK_STATE state, bool* changed)
{
    ITEM& entry = m_Items[static_cast<size_t>(item)];
    *changed = *changed || entry.Check != state;
    entry.Check = state;
    for (const int child : entry.Children)
        SetBranch(child, state, changed);
}

void CComboTreeModel::RecomputeAncestors(int item, bool* changed)
{
    for (int parent = m_Items[static_cast<size_t>(item)].Parent; parent != NO_ITEM;
         parent = m_Items[static_cast<size_t>(parent)].Parent) {
        ITEM& entry = m_Items[static_cast<size_t>(parent)];
        bool all = true;
        bool some = false;
        for (const int child : entry.Children) {
            const CHECK_STATE state = m_Items[static_cast<size_t>(child)].Check;
            all = all && state == CHECKED;
            some = some || state != UNCHECKED;
        }
        const CHECK_STATE state = all ? CHECKED : some ? PARTLY_CHECKED : UNCHECKED;
        *changed = *changed || entry.Check != state;
        entry.Check = state;
    }
}

bool CComboTreeModel::SetCheck(int item, bool checked)
{
    if (!m_CheckBoxes || !IsItem(item))
        return false;
    bool changed = false;
    SetBranch(item, checked ? CHECKED : UNCHECKED, &changed);
    RecomputeAncestors(item, &changed);
    return changed;
}

bool CComboTreeModel::ToggleCheck(int item)
{
    return SetCheck(item, GetCheckState(item) == UNCHECKED);
}

int CComboTreeModel::NextCheckedFrom(int item) const
{
    while (item != NO_ITEM) {
        const ITEM& entry = m_Items[static_cast<size_t>(item)];
        if (entry.Check == CHECKED)
            return item;
        if (entry.Check == UNCHECKED) {
            // Nothing below an unchecked item is checked: go on after its subtree.
            const int last = GetLastItem(item);
            item = GetNextItemInOrder(last);
        } else {
            item = GetNextItemInOrder(item);
        }
    }
    return NO_ITEM;
}

int CComboTreeModel::GetFirstCheckedItem() const
{
    return m_CheckBoxes && !m_Roots.empty() ? NextCheckedFrom(m_Roots.front()) : NO_ITEM;
}

int CComboTreeModel::GetNextCheckedItem(int item) const
{
    if (!m_CheckBoxes || !IsItem(item))
        return NO_ITEM;
    // The items below a checked item are checked too: the walk goes on inside it.
    return NextCheckedFrom(GetNextItemInOrder(item));
}

int CComboTreeModel::GetPrevCheckedItem(int item) const
{
    if (!m_CheckBoxes || !IsItem(item))
        return NO_ITEM;
    for (item = GetPrevItemInOrder(item); item != NO_ITEM; item = GetPrevItemInOrder(item))
        if (m_Items[static_cast<size_t>(item)].Check == CHECKED)
            return item;
    return NO_ITEM;
}
