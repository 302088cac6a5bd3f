#pragma once
// A drop-down list whose list is a tree: it looks and works like a read-only combo box, but the
// user picks one item of a tree, and the closed control shows that item's text. Items are added
// and found by path texts (CComboTreeModel holds them); the tree window mirrors the model.
//
// It tells its parent what happens as a combo box does: wxEVT_COMBOBOX when the selection in the
// list changes (GetInt() is the item), wxEVT_COMBOBOX_DROPDOWN / _CLOSEUP as the list opens and
// closes, and EVT_COMBOTREE_SELENDOK / EVT_COMBOTREE_SELENDCANCEL when a pick is accepted (Enter,
// a double click, the button) or cancelled (Esc, a click elsewhere: the list's selection returns to
// what it was when the list opened).
#include <functional>
#include <string>
#include <vector>

#include <wx/combo.h>
#include <wx/treectrl.h>

#include "ComboTreeModel.h"

wxDECLARE_EVENT(EVT_COMBOTREE_SELENDOK, wxCommandEvent);
wxDECLARE_EVENT(EVT_COMBOTREE_SELENDCANCEL, wxCommandEvent);

class CComboTreeList;

class CComboTree : public wxComboCtrl {
public:
    static constexpr int NO_ITEM = CComboTreeModel::NO_ITEM;

    CComboTree(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, int droppedWidth = 200, int droppedHeight = 200);

    const CComboTreeModel& Model() const { return m_Model; }
    char GetPathSeparator() const { return m_Model.GetPathSeparator(); }
    void SetPathSeparator(char separator) { m_Model.SetPathSeparator(separator); }

    int AddPath(const std::string& path);
    int SetItemData(int item, DWORD data) { return m_Model.SetItemData(item, data); }
    DWORD GetItemData(int item) const { return m_Model.GetItemData(item); }
    int GetParentItem(int item) const { return m_Model.GetParentItem(item); }
    int FindPath(const std::string& path, int start = NO_ITEM) const { return m_Model.FindPath(path, start); }
    std::string GetItemPath(int item) const { return m_Model.GetItemPath(item); }
    std::string GetSelectedPath() const { return m_Model.GetItemPath(GetSelectedItem()); }
    int GetSelectedItem() const { return m_Model.GetSelectedItem(); }
    // The text the closed control shows.
    std::string GetText() const { return GetValue().utf8_string(); }

    // Expands the item and everything below it (the whole tree for NO_ITEM), then scrolls the
    // selected item into view.
    void ExpandAll(int item);
    void CollapseAll(int item);
    // Finds the item of the path and selects it: the control shows its text and the parent hears of
    // the new selection. NO_ITEM (and no change) when the path is not found.
    int SelectPath(const std::string& path, int start = NO_ITEM);
    // Deletes the item and its subtree; a deleted selection moves on as the model says and the
    // control shows the new one (or nothing). 0, or -1 for no item.
    int DeleteItem(int item);
    void DeleteAllItems();

    void ShowDropDown(bool show);
    bool GetDroppedState() const { return IsPopupShown(); }
    int GetDroppedWidth() const { return m_DroppedSize.x; }
    int GetDroppedHeight() const { return m_DroppedSize.y; }
    void SetDroppedWidth(int width);
    void SetDroppedHeight(int height);

    // The list window, for a test that drives it.
    wxTreeCtrl* ListWindow() const;

    // The parts the list calls.
    void OnListSelectionChanged(int item);
    void AcceptSelection();
    void CancelSelection();
    void OnListOpened();
    void OnListClosed();

protected:
    void OnButtonClick() override;

private:
    friend class CComboTreeList;
    enum class Closing { None, Accept, Cancel };

    void Notify(wxEventType type, int item);
    void ForBranches(int item, const std::function<void(const wxTreeItemId&)>& action);
    void ShowItemText(int item);

    CComboTreeModel m_Model;
    CComboTreeList* m_List = nullptr;
    wxSize m_DroppedSize;
    std::string m_SavedPath;
    Closing m_Closing = Closing::None;
};
