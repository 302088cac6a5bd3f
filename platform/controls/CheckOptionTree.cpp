#include "CheckOptionTree.h"

void CCheckOptionTree::Build(std::span<const PROTOCOL_TABLE_ENTRY> rows)
{
    m_Items.clear();
    m_Roots.clear();
    const int end = static_cast<int>(rows.size());
    int row = 0;
    // A table whose first row is not at level 0 still yields every row.
    while (row < end)
        row = AddTreeItems(-1, rows[static_cast<size_t>(row)].level, row, end, rows);
}

int CCheckOptionTree::Append(int parent, const PROTOCOL_TABLE_ENTRY& row, int index)
{
    ITEM item;
    item.Text = row.name != nullptr ? row.name : "";
    item.Row = index;
    item.CheckBox = row.leaf != 0;
    item.Id = item.CheckBox ? CHECK_TREE_FIRST_ID + index : 0;
    item.Parent = parent;
    m_Items.push_back(std::move(item));
    const int added = static_cast<int>(m_Items.size()) - 1;
    if (parent < 0)
        m_Roots.push_back(added);
    else
        m_Items[static_cast<size_t>(parent)].Children.push_back(added);
    return added;
}

// Rows at this level become items under the parent; a deeper row starts the children of the item
// before it; a shallower row ends the level. Returns the next row.
int CCheckOptionTree::AddTreeItems(int parent, int level, int first, int end,
                                   std::span<const PROTOCOL_TABLE_ENTRY> rows)
{
    int last = -1;
    int row = first;
    while (row < end) {
        const PROTOCOL_TABLE_ENTRY& entry = rows[static_cast<size_t>(row)];
        if (entry.level > level) {
            const int next = AddTreeItems(last, entry.level, row, end, rows);
            if (last >= 0)
                m_Items[static_cast<size_t>(last)].Expanded = true;
            row = next;
        } else if (entry.level == level) {
            last = Append(parent, entry, row);
            ++row;
        } else {
            break;
        }
    }
    return row;
}

int CCheckOptionTree::FindId(int id) const
{
    return id >= CHECK_TREE_FIRST_ID ? FindRow(id - CHECK_TREE_FIRST_ID) : -1;
}

int CCheckOptionTree::FindRow(int row) const
{
    // Items are appended in row order, so the item of row r is item r.
    if (row < 0 || row >= GetCount())
        return -1;
    return m_Items[static_cast<size_t>(row)].Row == row ? row : -1;
}

bool CCheckOptionTree::GetCheck(int id) const
{
    const int index = FindId(id);
    return index >= 0 && m_Items[static_cast<size_t>(index)].CheckBox && m_Items[static_cast<size_t>(index)].Checked;
}

BOOL CCheckOptionTree::SetCheck(int id, bool checked)
{
    const int index = FindId(id);
    if (index < 0)
        return FALSE;
    ITEM& item = m_Items[static_cast<size_t>(index)];
    if (!item.CheckBox || item.Checked == checked)
        return FALSE;
    item.Checked = checked;
    for (const Listener& listener : m_Listeners)
        listener(id, !checked, checked);
    return TRUE;
}

void CCheckOptionTree::CheckBranch(const std::vector<int>& items, bool checked)
{
    for (int index : items) {
        const ITEM& item = m_Items[static_cast<size_t>(index)];
        if (item.CheckBox)
            SetCheck(item.Id, checked);
        CheckBranch(m_Items[static_cast<size_t>(index)].Children, checked);
    }
}

void CCheckOptionTree::CheckAll(bool checked)
{
    CheckBranch(m_Roots, checked);
}

BOOL CCheckOptionTree::OnCommand(UINT command)
{
    if (command != ID_CHECK_ALL_SELECTIONS && command != ID_UNCHECK_ALL_SELECTIONS)
        return FALSE;
    CheckAll(command == ID_CHECK_ALL_SELECTIONS);
    return TRUE;
}

std::vector<POPUP_ITEM> CCheckOptionTree::PopupItems()
{
    return {{ID_CHECK_ALL_SELECTIONS, "&Check all Selections"}, {ID_UNCHECK_ALL_SELECTIONS, "&Uncheck all Selections"}};
}

int CCheckOptionTree::CountChecked() const
{
    int count = 0;
    for (const ITEM& item : m_Items)
        count += item.CheckBox && item.Checked ? 1 : 0;
    return count;
}

void CCheckOptionTree::LoadFlags(const DWORD* flags, int count)
{
    for (ITEM& item : m_Items)
        if (item.CheckBox && item.Row < count)
            item.Checked = flags[item.Row] != 0;
}

void CCheckOptionTree::StoreFlags(DWORD* flags, int count) const
{
    for (const ITEM& item : m_Items)
        if (item.CheckBox && item.Row < count)
            flags[item.Row] = item.Checked ? 1 : 0;
}

void CCheckOptionTree::SetItemColor(int index, COLORREF colour)
{
    if (index >= 0 && index < GetCount())
        m_Items[static_cast<size_t>(index)].Colour = colour;
}

COLORREF CCheckOptionTree::GetItemColor(int index) const
{
    return index >= 0 && index < GetCount() ? m_Items[static_cast<size_t>(index)].Colour : NO_ITEM_COLOUR;
}

void CCheckOptionTree::SetItemBold(int index, BOOL bold)
{
    if (index >= 0 && index < GetCount())
        m_Items[static_cast<size_t>(index)].Bold = bold != 0;
}

BOOL CCheckOptionTree::IsItemBold(int index) const
{
    return index >= 0 && index < GetCount() && m_Items[static_cast<size_t>(index)].Bold;
}
