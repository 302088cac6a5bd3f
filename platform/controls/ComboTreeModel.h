#pragma once
// The items of a drop-down tree, without its window: items are added and found by path texts, one
// component per level separated by the path separator ("IPv4/TCP/HTTP" is HTTP below TCP below the
// root item IPv4). It keeps the selected item and, in check-box mode, each item's three-state
// check. Items are numbers that stay valid until the item is deleted; NO_ITEM stands for none.
#include <string>
#include <string_view>
#include <vector>

#include "WinTypes.h"

class CComboTreeModel {
public:
    static constexpr int NO_ITEM = -1;
    enum CHECK_STATE { UNCHECKED = 1, CHECKED = 2, PARTLY_CHECKED = 3 };

    char GetPathSeparator() const { return m_Separator; }
    void SetPathSeparator(char separator) { m_Separator = separator; }

    // Adds the item of the path and the missing items of its earlier components, each as the last
    // child of the one before; the new last item, or NO_ITEM when the text is empty or the whole
    // path exists already. Empty components (a doubled or trailing separator) are left out.
    int AddPath(std::string_view path);
    // The item whose path, counted from the siblings of start (the root items for NO_ITEM),
    // matches exactly, case included; NO_ITEM otherwise.
    int FindPath(std::string_view path, int start = NO_ITEM) const;
    // The item's texts from its root down, joined by the separator; empty for no item.
    std::string GetItemPath(int item) const;

    bool IsItem(int item) const;
    const std::string& GetItemText(int item) const;
    DWORD GetItemData(int item) const;
    // 0, or -1 for no item.
    int SetItemData(int item, DWORD data);
    int GetParentItem(int item) const;
    // The item's children in order; the root items for NO_ITEM.
    const std::vector<int>& GetChildren(int item) const;
    // The first child of parent (a root item for NO_ITEM) with that text or that data.
    int FindChildItem(std::string_view text, int parent = NO_ITEM) const;
    int FindItemByData(DWORD data, int parent = NO_ITEM) const;
    // Depth-first order: the last item below an item (the tree's last item for NO_ITEM), and the
    // next and previous item.
    int GetLastItem(int item) const;
    int GetNextItemInOrder(int item) const;
    int GetPrevItemInOrder(int item) const;

    // Deletes the item and everything below it: 0, or -1 for no item. A deleted selection moves to
    // the item's next sibling, else its previous one, else its parent (NO_ITEM when none is left).
    int DeleteItem(int item);
    void DeleteAllItems();
    int GetCount() const { return m_Count; }

    int GetSelectedItem() const { return m_Selected; }
    // Makes the item the selected one (NO_ITEM clears the selection); false for a deleted item.
    bool SelectItem(int item);

    // Check-box mode; the check operations do nothing without it or without an item.
    void SetCheckBoxes(bool on) { m_CheckBoxes = on; }
    bool HasCheckBoxes() const { return m_CheckBoxes; }
    CHECK_STATE GetCheckState(int item) const;
    // True only for a fully checked item.
    bool GetCheck(int item) const { return GetCheckState(item) == CHECKED; }
    // Gives the item and every item below it the state, then recomputes its ancestors from their
    // children. True when a state changed (a click's notification is due).
    bool SetCheck(int item, bool checked);
    // A click on the check box: unchecked becomes checked, checked and partly checked unchecked.
    bool ToggleCheck(int item);
    // The fully checked items in tree order, not entering subtrees that are wholly unchecked.
    int GetFirstCheckedItem() const;
    int GetNextCheckedItem(int item) const;
    int GetPrevCheckedItem(int item) const;

private:
    struct ITEM {
        std::string Text;
        DWORD Data = 0;
        int Parent = NO_ITEM;
        std::vector<int> Children;
        CHECK_STATE Check = UNCHECKED;
        bool Live = true;
    };

    std::vector<int>& ChildrenOf(int item);
    int Insert(int parent, std::string_view text);
    void SetBranch(int item, CHECK_STATE state, bool* changed);
    void RecomputeAncestors(int item, bool* changed);
    int NextCheckedFrom(int item) const;

    std::vector<ITEM> m_Items;
    std::vector<int> m_Roots;
    int m_Count = 0;
    int m_Selected = NO_ITEM;
    char m_Separator = '/';
    bool m_CheckBoxes = false;
};
