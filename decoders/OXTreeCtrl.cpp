#include "OXTreeCtrl.h"

#include <cstdio>

namespace {
bool IsColumn(int column)
{
    return column >= 0 && column < TREE_COLUMN_COUNT;
}
}  // namespace

COXTreeCtrl::TextRef COXTreeCtrl::Store(std::string_view text)
{
    // Offsets are 32-bit; a tree is cleared per packet long before its texts reach 4 GiB.
    TextRef ref{static_cast<uint32_t>(m_Text.size()), static_cast<uint32_t>(text.size())};
    m_Text.append(text);
    return ref;
}

HTREEITEM COXTreeCtrl::InsertItem(std::string_view text, HTREEITEM parent)
{
    if (parent != TVI_ROOT && !IsValid(parent))
        return 0;
    Item item;
    item.text[0] = Store(text);
    item.parent = parent;
    item.depth = parent == TVI_ROOT ? 0 : static_cast<uint16_t>(m_Items[parent - 1].depth + 1);
    m_Items.push_back(item);
    const auto handle = static_cast<HTREEITEM>(m_Items.size());
    HTREEITEM& first = parent == TVI_ROOT ? m_FirstTop : m_Items[parent - 1].firstChild;
    HTREEITEM& last = parent == TVI_ROOT ? m_LastTop : m_Items[parent - 1].lastChild;
    if (last != 0)
        m_Items[last - 1].nextSibling = handle;
    else
        first = handle;
    last = handle;
    return handle;
}

void COXTreeCtrl::SetItemText(HTREEITEM item, std::string_view text, int column)
{
    if (Item* p = Find(item); p != nullptr && IsColumn(column))
        p->text[column] = Store(text);
}

void COXTreeCtrl::SetItemFont(HTREEITEM item, TreeFont font, int column)
{
    if (Item* p = Find(item); p != nullptr && IsColumn(column))
        p->font[column] = font;
}

void COXTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (Item* p = Find(item)) {
        p->image = image;
        p->selectedImage = selectedImage;
    }
}

void COXTreeCtrl::SetItemColor(HTREEITEM item, COLORREF colour)
{
    if (Item* p = Find(item))
        p->colour = colour;
}

void COXTreeCtrl::SetItemData(HTREEITEM item, DWORD data)
{
    if (Item* p = Find(item)) {
        p->data = data;
        p->hasData = true;
    }
}

void COXTreeCtrl::Expand(HTREEITEM item, bool expand)
{
    if (Item* p = Find(item))
        p->expanded = expand;
}

void COXTreeCtrl::DeleteAllItems()
{
    m_Items.clear();
    m_Text.clear();
    m_FirstTop = m_LastTop = 0;
}

std::string_view COXTreeCtrl::GetItemText(HTREEITEM item, int column) const
{
    const Item* p = Find(item);
    if (p == nullptr || !IsColumn(column))
        return {};
    return std::string_view(m_Text).substr(p->text[column].offset, p->text[column].length);
}

TreeFont COXTreeCtrl::GetItemFont(HTREEITEM item, int column) const
{
    const Item* p = Find(item);
    return p != nullptr && IsColumn(column) ? p->font[column] : TreeFont::Normal;
}

int COXTreeCtrl::GetItemImage(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->image : -1;
}

int COXTreeCtrl::GetItemSelectedImage(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->selectedImage : -1;
}

COLORREF COXTreeCtrl::GetItemColor(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->colour : 0;
}

DWORD COXTreeCtrl::GetItemData(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->data : 0;
}

bool COXTreeCtrl::HasItemData(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr && p->hasData;
}

bool COXTreeCtrl::IsExpanded(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr && p->expanded;
}

int COXTreeCtrl::GetItemDepth(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->depth : -1;
}

HTREEITEM COXTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->parent : 0;
}

HTREEITEM COXTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (item == TVI_ROOT)
        return m_FirstTop;
    const Item* p = Find(item);
    return p != nullptr ? p->firstChild : 0;
}

HTREEITEM COXTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    const Item* p = Find(item);
    return p != nullptr ? p->nextSibling : 0;
}

HTREEITEM COXTreeCtrl::GetNextItem(HTREEITEM item) const
{
    const Item* p = Find(item);
    if (p == nullptr)
        return 0;
    if (p->firstChild != 0)
        return p->firstChild;
    // Climb until an ancestor has a next sibling; the walk is bounded by the depth.
    for (; p != nullptr; p = Find(p->parent))
        if (p->nextSibling != 0)
            return p->nextSibling;
    return 0;
}

std::string RenderTreeText(const COXTreeCtrl& tree)
{
    std::string out;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        out.append(static_cast<size_t>(tree.GetItemDepth(item)) * 2, ' ');
        out.append(tree.GetItemText(item, 0));
        out.append(" | ");
        out.append(tree.GetItemText(item, 1));
        out.append(" | ");
        out.append(tree.GetItemText(item, 2));
        if (tree.HasItemData(item)) {
            const DWORD data = tree.GetItemData(item);
            char range[32];
            std::snprintf(range, sizeof(range), " @%u+%u", static_cast<unsigned>(data & 0xFFFF),
                          static_cast<unsigned>(data >> 16));
            out.append(range);
        }
        out.push_back('\n');
    }
    return out;
}
