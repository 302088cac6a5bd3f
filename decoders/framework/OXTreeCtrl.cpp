#include "OXTreeCtrl.h"

#include <algorithm>
#include <cstdio>

#include "FieldItemData.h"

namespace {
// Lines and text bytes of a tree with a full-size frame in hex and its headers, with room to spare.
constexpr size_t kReservedItems = 256;
constexpr size_t kReservedText = 32 * 1024;
}  // namespace

COXTreeCtrl::COXTreeCtrl()
{
    m_Items.reserve(kReservedItems);
    m_Text.resize(kReservedText);
}

void COXTreeCtrl::GrowText(size_t more, std::string_view text)
{
    std::vector<char> bigger(std::max(2 * m_Text.size(), m_TextUsed + more));
    std::memcpy(bigger.data(), m_Text.data(), m_TextUsed);
    if (!text.empty())
        std::memcpy(bigger.data() + m_TextUsed, text.data(), text.size());
    m_Text.swap(bigger);
}

inline COXTreeCtrl::Item& COXTreeCtrl::Append(HTREEITEM parent)
{
    const uint16_t depth = parent == TVI_ROOT ? 0 : static_cast<uint16_t>(m_Items[parent - 1].depth + 1);
    Item& item = m_Items.emplace_back();
    item.parent = parent;
    item.depth = depth;
    const auto handle = static_cast<HTREEITEM>(m_Items.size());
    HTREEITEM& first = parent == TVI_ROOT ? m_FirstTop : m_Items[parent - 1].firstChild;
    HTREEITEM& last = parent == TVI_ROOT ? m_LastTop : m_Items[parent - 1].lastChild;
    if (last != 0)
        m_Items[last - 1].nextSibling = handle;
    else
        first = handle;
    last = handle;
    return item;
}

HTREEITEM COXTreeCtrl::InsertItem(std::string_view text, HTREEITEM parent)
{
    if (parent != TVI_ROOT && !IsValid(parent))
        return 0;
    // Stored before the item is made: text may lie in the arena, and Store may grow it.
    const TextRef ref = Store(text);
    Append(parent).text[0] = ref;
    return static_cast<HTREEITEM>(m_Items.size());
}

HTREEITEM COXTreeCtrl::InsertItem(std::string_view text, HTREEITEM parent, int image, COLORREF colour, TreeFont font)
{
    if (parent != TVI_ROOT && !IsValid(parent))
        return 0;
    const TextRef ref = Store(text);
    Item& item = Append(parent);
    item.text[0] = ref;
    item.font[0] = font;
    item.image = image;
    item.selectedImage = image;
    item.colour = colour;
    return static_cast<HTREEITEM>(m_Items.size());
}

HTREEITEM COXTreeCtrl::InsertWrittenLine(HTREEITEM parent, const size_t (&lengths)[TREE_COLUMN_COUNT], int image,
                                         COLORREF colour, TreeFont font, bool bound, DWORD_PTR data)
{
    if (parent != TVI_ROOT && !IsValid(parent))
        return 0;
    Item& item = Append(parent);
    for (int column = 0; column < TREE_COLUMN_COUNT; ++column) {
        item.text[column] = TextRef{static_cast<uint32_t>(m_TextUsed), static_cast<uint32_t>(lengths[column])};
        m_TextUsed += lengths[column];
    }
    item.font[0] = font;
    item.font[2] = font;
    item.image = image;
    item.selectedImage = image;
    item.colour = colour;
    item.data = data;
    item.hasData = bound;
    return static_cast<HTREEITEM>(m_Items.size());
}

void COXTreeCtrl::DeleteAllItems()
{
    m_Items.clear();
    m_TextUsed = 0;
    m_FirstTop = m_LastTop = 0;
}

std::string_view COXTreeCtrl::GetItemText(HTREEITEM item, int column) const
{
    const Item* p = Find(item);
    if (p == nullptr || !IsColumn(column))
        return {};
    return std::string_view(m_Text.data() + p->text[column].offset, p->text[column].length);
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

DWORD_PTR COXTreeCtrl::GetItemData(HTREEITEM item) const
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
            const FIELD_ITEM_DATA data = tree.GetItemData(item);
            char range[32];
            std::snprintf(range, sizeof(range), " @%u+%u", static_cast<unsigned>(FieldItemOffset(data)),
                          static_cast<unsigned>(FieldItemLength(data)));
            out.append(range);
        }
        out.push_back('\n');
    }
    return out;
}
