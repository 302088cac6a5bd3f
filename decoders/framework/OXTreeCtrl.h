#pragma once
// The tree list that decoders write into, as a model without a window: items with three text
// columns, item data, a font per column (normal, bold or fixed), an image, the text colour of
// column 0, an expanded state, and their children in insertion order. The decoded view renders it;
// decoders and tests use it without a display. Items live in one vector and texts in one arena,
// so a tree that is cleared and refilled for every packet stops allocating once it has grown.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "WinTypes.h"

// A handle of a tree item: its index + 1, so that 0 is "no item" (and, as a parent, the top level).
using HTREEITEM = uint32_t;
constexpr HTREEITEM TVI_ROOT = 0;

enum class TreeFont : uint8_t { Normal, Bold, Fixed };

// The faces the view uses for TreeFont::Bold (its default face, bold) and TreeFont::Fixed.
constexpr const char* TREE_FIXED_FONT_FACE = "Courier New";
constexpr int TREE_FIXED_FONT_HEIGHT = 14;

constexpr int TREE_COLUMN_COUNT = 3;

class COXTreeCtrl {
public:
    // Room for a large tree from the start, so that the first packets shown do not grow the arena.
    COXTreeCtrl();

    // Appends an item at the end of parent's children (TVI_ROOT: the top level); 0 for a bad parent.
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent = TVI_ROOT);
    // InsertItem with the image (as both images), the colour and the font of column 0 set at once.
    HTREEITEM InsertItem(std::string_view text, HTREEITEM parent, int image, COLORREF colour,
                         TreeFont font = TreeFont::Normal);
    // Appends a whole line in one go: its three texts, written by the caller end to end into the
    // room that BeginText gave (lengths[c] characters for column c, in column order), its image,
    // the colour of column 0, the font of columns 0 and 2, and its item data when bound. 0 for a
    // bad parent, with nothing added. Field lines and hex dump lines, the bulk of a tree, come
    // this way.
    HTREEITEM InsertWrittenLine(HTREEITEM parent, const size_t (&lengths)[TREE_COLUMN_COUNT], int image,
                                COLORREF colour, TreeFont font, bool bound, DWORD_PTR data);
    // The setters are inline: decoders call several of them for every line of every tree.
    void SetItemText(HTREEITEM item, std::string_view text, int column = 0)
    {
        if (Item* p = Find(item); p != nullptr && IsColumn(column))
            p->text[column] = Store(text);
    }
    void SetItemFont(HTREEITEM item, TreeFont font, int column)
    {
        if (Item* p = Find(item); p != nullptr && IsColumn(column))
            p->font[column] = font;
    }
    void SetItemImage(HTREEITEM item, int image, int selectedImage)
    {
        if (Item* p = Find(item)) {
            p->image = image;
            p->selectedImage = selectedImage;
        }
    }
    void SetItemColor(HTREEITEM item, COLORREF colour)
    {
        if (Item* p = Find(item))
            p->colour = colour;
    }
    void SetItemData(HTREEITEM item, DWORD_PTR data)
    {
        if (Item* p = Find(item)) {
            p->data = data;
            p->hasData = true;
        }
    }
    void Expand(HTREEITEM item, bool expand = true)
    {
        if (Item* p = Find(item))
            p->expanded = expand;
    }
    // Writing a text in place, without a copy: BeginText gives room for capacity characters at the
    // end of the text arena, EndText hands the first length of them to the item's column. Nothing
    // else may be added to the tree in between. The hex dump writes its lines this way.
    char* BeginText(size_t capacity)
    {
        if (capacity > m_Text.size() - m_TextUsed)
            GrowText(capacity, {});
        return m_Text.data() + m_TextUsed;
    }
    void EndText(HTREEITEM item, int column, size_t length)
    {
        const TextRef ref{static_cast<uint32_t>(m_TextUsed), static_cast<uint32_t>(length)};
        m_TextUsed += length;
        if (Item* p = Find(item); p != nullptr && IsColumn(column))
            p->text[column] = ref;
    }
    // TRUE when capacity more characters fit without the arena growing, so that texts it holds stay
    // where they are while a line is written.
    bool HasTextRoom(size_t capacity) const { return capacity <= m_Text.size() - m_TextUsed; }
    // TRUE when text lies in the text arena (and so may move when the arena grows).
    bool OwnsText(const char* text) const
    {
        const auto at = reinterpret_cast<uintptr_t>(text);
        const auto begin = reinterpret_cast<uintptr_t>(m_Text.data());
        return at >= begin && at - begin < m_Text.size();
    }
    void DeleteAllItems();

    size_t GetCount() const { return m_Items.size(); }
    bool IsValid(HTREEITEM item) const { return item != 0 && item <= m_Items.size(); }
    std::string_view GetItemText(HTREEITEM item, int column = 0) const;
    TreeFont GetItemFont(HTREEITEM item, int column) const;
    int GetItemImage(HTREEITEM item) const;
    int GetItemSelectedImage(HTREEITEM item) const;
    COLORREF GetItemColor(HTREEITEM item) const;
    DWORD_PTR GetItemData(HTREEITEM item) const;
    bool HasItemData(HTREEITEM item) const;
    bool IsExpanded(HTREEITEM item) const;
    int GetItemDepth(HTREEITEM item) const;

    HTREEITEM GetRootItem() const { return m_FirstTop; }
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    // The item after item in display order (depth first), 0 after the last.
    HTREEITEM GetNextItem(HTREEITEM item) const;

private:
    struct TextRef {
        uint32_t offset = 0;
        uint32_t length = 0;
    };
    struct Item {
        TextRef text[TREE_COLUMN_COUNT];
        TreeFont font[TREE_COLUMN_COUNT] = {TreeFont::Normal, TreeFont::Normal, TreeFont::Normal};
        bool expanded = false;
        bool hasData = false;
        uint16_t depth = 0;
        int32_t image = 0;
        int32_t selectedImage = 0;
        COLORREF colour = 0;
        DWORD_PTR data = 0;
        HTREEITEM parent = 0;
        HTREEITEM firstChild = 0;
        HTREEITEM lastChild = 0;
        HTREEITEM nextSibling = 0;
    };

    // A new last child of parent (valid or TVI_ROOT), linked in; its texts are empty. Inline into
    // every insertion: it is called for every line of every tree.
    [[gnu::always_inline]] inline Item& Append(HTREEITEM parent);
    static bool IsColumn(int column) { return column >= 0 && column < TREE_COLUMN_COUNT; }
    Item* Find(HTREEITEM item) { return IsValid(item) ? &m_Items[item - 1] : nullptr; }
    const Item* Find(HTREEITEM item) const { return IsValid(item) ? &m_Items[item - 1] : nullptr; }
    TextRef Store(std::string_view text)
    {
        // Offsets are 32-bit; a tree is cleared per packet long before its texts reach 4 GiB.
        const TextRef ref{static_cast<uint32_t>(m_TextUsed), static_cast<uint32_t>(text.size())};
        if (text.size() > m_Text.size() - m_TextUsed)
            GrowText(text.size(), text);
        else if (!text.empty())
            std::memmove(m_Text.data() + m_TextUsed, text.data(), text.size());
        m_TextUsed += text.size();
        return ref;
    }
    // Makes room for more characters and copies text (which may lie in the arena) behind the rest.
    void GrowText(size_t more, std::string_view text);

    std::vector<Item> m_Items;
    // The texts of all items, end to end; m_TextUsed of its characters are in use, the rest is room.
    std::vector<char> m_Text;
    size_t m_TextUsed = 0;
    HTREEITEM m_FirstTop = 0;
    HTREEITEM m_LastTop = 0;
};

// One line per item in display order, indented two blanks per level:
// "<column 0> | <column 1> | <column 2>", followed by " @offset+length" for an item bound to bytes
// (its item data read as FieldItemData.h packs it).
std::string RenderTreeText(const COXTreeCtrl& tree);
