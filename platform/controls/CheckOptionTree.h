#pragma once
// The check-box tree of the filter pages and settings dialogs, without its window. It is built from
// a table of rows {name, level, leaf}: a leaf row becomes a check box item whose id is 1028 + row, a
// heading row a group item. The check operation tells the listeners of every change (item id, old
// and new state) as a click does; loading a flag array sets the checks silently. Each check box row
// stands for the word of the same row in a flag array.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "PopupItem.h"
#include "ProtocolTree.h"  // PROTOCOL_TABLE_ENTRY: the row layout every tree table uses
#include "WinTypes.h"

constexpr int CHECK_TREE_FIRST_ID = 1028;
constexpr UINT ID_CHECK_ALL_SELECTIONS = 32872;
constexpr UINT ID_UNCHECK_ALL_SELECTIONS = 32873;
constexpr COLORREF NO_ITEM_COLOUR = static_cast<COLORREF>(-1);

class CCheckOptionTree {
public:
    using Listener = std::function<void(int id, bool oldState, bool newState)>;

    struct ITEM {
        std::string Text;
        int Row = 0;
        int Id = 0;             // 1028 + row for a check box, 0 for a group
        bool CheckBox = false;
        bool Checked = false;
        bool Expanded = false;
        bool Bold = false;
        COLORREF Colour = NO_ITEM_COLOUR;
        int Parent = -1;        // item index
        std::vector<int> Children;
    };

    // Replaces the items with the tree of the table's rows.
    void Build(std::span<const PROTOCOL_TABLE_ENTRY> rows);
    // Listeners hear of every change in the order they were added (the page's model, then its window).
    void AddListener(Listener listener) { m_Listeners.push_back(std::move(listener)); }

    int GetCount() const { return static_cast<int>(m_Items.size()); }
    const ITEM& GetItem(int index) const { return m_Items[static_cast<size_t>(index)]; }
    const std::vector<int>& GetRoots() const { return m_Roots; }
    // The item of a check box id or of a row; -1 when there is none.
    int FindId(int id) const;
    int FindRow(int row) const;

    bool GetCheck(int id) const;
    // The option tree's check operation: nothing for an item already in that state or for a group
    // item; otherwise the state changes and the listener hears of it. TRUE when it changed.
    BOOL SetCheck(int id, bool checked);
    // "Check all Selections" (32872) / "Uncheck all Selections" (32873): every check box item, depth
    // first, through the check operation.
    void CheckAll(bool checked);
    BOOL OnCommand(UINT command);
    int CountChecked() const;
    // The right-click menu: check or uncheck every check box.
    static std::vector<POPUP_ITEM> PopupItems();

    // Check box row r takes the state of flags[r] (non-zero = checked), without notifications.
    void LoadFlags(const DWORD* flags, int count);
    // flags[r] = 1 or 0 for every check box row r below count; other words are left alone.
    void StoreFlags(DWORD* flags, int count) const;

    void SetItemColor(int index, COLORREF colour);
    COLORREF GetItemColor(int index) const;
    void SetItemBold(int index, BOOL bold);
    BOOL IsItemBold(int index) const;

private:
    int AddTreeItems(int parent, int level, int first, int end, std::span<const PROTOCOL_TABLE_ENTRY> rows);
    int Append(int parent, const PROTOCOL_TABLE_ENTRY& row, int index);
    void CheckBranch(const std::vector<int>& items, bool checked);

    std::vector<ITEM> m_Items;
    std::vector<int> m_Roots;
    std::vector<Listener> m_Listeners;
};
