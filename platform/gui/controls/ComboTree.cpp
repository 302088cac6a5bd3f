#include "ComboTree.h"

#include <algorithm>

#include <wx/dcclient.h>

wxDEFINE_EVENT(EVT_COMBOTREE_SELENDOK, wxCommandEvent);
wxDEFINE_EVENT(EVT_COMBOTREE_SELENDCANCEL, wxCommandEvent);

namespace {
constexpr wxWindowID kListId = 4319;

// The model's item a tree item stands for.
class ItemNumber : public wxTreeItemData {
public:
    explicit ItemNumber(int item) : Item(item) {}
    int Item;
};
}  // namespace

// The drop-down tree. It mirrors the owner's model: one tree item per model item, under a hidden root.
class CComboTreeList : public wxTreeCtrl, public wxComboPopup {
public:
    explicit CComboTreeList(CComboTree* owner) : m_Owner(owner) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxTreeCtrl::Create(parent, kListId, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE |
                                    wxBORDER_SIMPLE))
            return false;
        m_Root = AddRoot(wxString());
        Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
            if (!m_Quiet)
                m_Owner->OnListSelectionChanged(ItemOf(event.GetItem()));
        });
        Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { m_Owner->AcceptSelection(); });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnKey(event); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { ShowWholeText(event); });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    // The closed control's text is set by the owner as a pick is accepted; closing keeps it.
    wxString GetStringValue() const override { return m_Owner->GetValue(); }
    void SetStringValue(const wxString&) override {}
    bool FindItem(const wxString&, wxString*) override { return true; }
    void OnPopup() override { m_Owner->OnListOpened(); }
    void OnDismiss() override { m_Owner->OnListClosed(); }
    wxSize GetAdjustedSize(int minWidth, int, int maxHeight) override
    {
        return wxSize(std::max(minWidth, m_Owner->GetDroppedWidth()),
                      maxHeight > 0 ? std::min(m_Owner->GetDroppedHeight(), maxHeight) : m_Owner->GetDroppedHeight());
    }

    wxTreeItemId IdOf(int item) const
    {
        return item >= 0 && static_cast<size_t>(item) < m_Ids.size() ? m_Ids[static_cast<size_t>(item)] : wxTreeItemId();
    }
    int ItemOf(const wxTreeItemId& id) const
    {
        auto* number = id.IsOk() ? dynamic_cast<ItemNumber*>(GetItemData(id)) : nullptr;
        return number != nullptr ? number->Item : CComboTree::NO_ITEM;
    }
    // Adds the tree items of the model items that have none yet, parents first.
    void Mirror(const CComboTreeModel& model, int item)
    {
        if (item == CComboTree::NO_ITEM || IdOf(item).IsOk())
            return;
        const int parent = model.GetParentItem(item);
        Mirror(model, parent);
        if (m_Ids.size() <= static_cast<size_t>(item))
            m_Ids.resize(static_cast<size_t>(item) + 1);
        m_Ids[static_cast<size_t>(item)] = AppendItem(parent == CComboTree::NO_ITEM ? m_Root : IdOf(parent),
                                                      wxString::FromUTF8(model.GetItemText(item)), -1, -1,
                                                      new ItemNumber(item));
    }
    // Deletes the tree item of a branch; `branch` lists the model items in it, whose ids go stale.
    void Remove(const std::vector<int>& branch)
    {
        const wxTreeItemId id = branch.empty() ? wxTreeItemId() : IdOf(branch.front());
        if (!id.IsOk())
            return;
        m_Quiet = true;
        Delete(id);
        m_Quiet = false;
        for (const int item : branch)
            m_Ids[static_cast<size_t>(item)] = wxTreeItemId();
    }
    void RemoveAll()
    {
        m_Quiet = true;
        DeleteChildren(m_Root);
        m_Quiet = false;
        m_Ids.clear();
    }
    void SelectQuietly(int item)
    {
        m_Quiet = true;
        const wxTreeItemId id = IdOf(item);
        if (id.IsOk()) {
            SelectItem(id);
            EnsureVisible(id);
        } else {
            UnselectAll();
        }
        m_Quiet = false;
    }
    wxTreeItemId Root() const { return m_Root; }

private:
    void OnKey(wxKeyEvent& event)
    {
        const int key = event.GetKeyCode();
        if (key == WXK_ESCAPE) {
            m_Owner->CancelSelection();
        } else if (key == WXK_F4 || (key == WXK_UP && event.AltDown()) || key == WXK_RETURN ||
                   key == WXK_NUMPAD_ENTER) {
            m_Owner->AcceptSelection();
        } else if (key == WXK_TAB) {
            m_Owner->AcceptSelection();
            m_Owner->Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        } else {
            event.Skip();
        }
    }
    // An item whose text the list cuts off shows it whole as the tip.
    void ShowWholeText(wxMouseEvent& event)
    {
        event.Skip();
        int flags = 0;
        const wxTreeItemId id = HitTest(event.GetPosition(), flags);
        wxRect text;
        if (!id.IsOk() || !GetBoundingRect(id, text, true)) {
            UnsetToolTip();
            return;
        }
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        const int needed = dc.GetTextExtent(GetItemText(id)).x;
        if (text.x + needed >= GetClientSize().x)
            SetToolTip(GetItemText(id));
        else
            UnsetToolTip();
    }

    CComboTree* m_Owner;
    wxTreeItemId m_Root;
    std::vector<wxTreeItemId> m_Ids;
    bool m_Quiet = false;
};

CComboTree::CComboTree(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                       int droppedWidth, int droppedHeight)
    : wxComboCtrl(parent, id, wxString(), position, size, wxCB_READONLY | wxTAB_TRAVERSAL),
      m_DroppedSize(droppedWidth, droppedHeight)
{
    m_List = new CComboTreeList(this);
    SetPopupControl(m_List);
}

wxTreeCtrl* CComboTree::ListWindow() const
{
    return m_List;
}

int CComboTree::AddPath(const std::string& path)
{
    const int item = m_Model.AddPath(path);
    m_List->Mirror(m_Model, item);
    return item;
}

void CComboTree::ExpandAll(int item)
{
    ForBranches(item, [this](const wxTreeItemId& id) { m_List->ExpandAllChildren(id); });
    const wxTreeItemId selected = m_List->IdOf(GetSelectedItem());
    if (selected.IsOk())
        m_List->EnsureVisible(selected);
}

void CComboTree::CollapseAll(int item)
{
    ForBranches(item, [this](const wxTreeItemId& id) { m_List->CollapseAllChildren(id); });
}

void CComboTree::ForBranches(int item, const std::function<void(const wxTreeItemId&)>& action)
{
    // The hidden root is no branch of its own: the whole tree is each root item's branch.
    const std::vector<int> single = {item};
    for (const int branch : item == NO_ITEM ? m_Model.GetChildren(NO_ITEM) : single)
        if (const wxTreeItemId id = m_List->IdOf(branch); id.IsOk())
            action(id);
}

int CComboTree::SelectPath(const std::string& path, int start)
{
    const int item = m_Model.FindPath(path, start);
    if (item == NO_ITEM)
        return NO_ITEM;
    m_Model.SelectItem(item);
    m_List->SelectQuietly(item);
    ShowItemText(item);
    Notify(wxEVT_COMBOBOX, item);
    return item;
}

int CComboTree::DeleteItem(int item)
{
    const int selected = m_Model.GetSelectedItem();
    std::vector<int> branch;
    if (m_Model.IsItem(item))
        branch.push_back(item);
    for (size_t i = 0; i < branch.size(); ++i)
        for (const int child : m_Model.GetChildren(branch[i]))
            branch.push_back(child);
    if (m_Model.DeleteItem(item) != 0)
        return -1;
    m_List->Remove(branch);
    if (m_Model.GetSelectedItem() != selected) {
        m_List->SelectQuietly(m_Model.GetSelectedItem());
        ShowItemText(m_Model.GetSelectedItem());
        if (m_Model.GetSelectedItem() != NO_ITEM)
            Notify(wxEVT_COMBOBOX, m_Model.GetSelectedItem());
    }
    return 0;
}

void CComboTree::DeleteAllItems()
{
    m_List->RemoveAll();
    m_Model.DeleteAllItems();
}

void CComboTree::ShowDropDown(bool show)
{
    if (show && !IsPopupShown())
        Popup();
    else if (!show && IsPopupShown())
        HidePopup(true);
}

void CComboTree::SetDroppedWidth(int width)
{
    m_DroppedSize.x = width;
}

void CComboTree::SetDroppedHeight(int height)
{
    m_DroppedSize.y = height;
}

void CComboTree::OnListSelectionChanged(int item)
{
    m_Model.SelectItem(item);
    Notify(wxEVT_COMBOBOX, item);
}

void CComboTree::AcceptSelection()
{
    if (!IsPopupShown())
        return;
    m_Closing = Closing::Accept;
    if (m_Model.GetSelectedItem() != NO_ITEM) {
        ShowItemText(m_Model.GetSelectedItem());
        Notify(EVT_COMBOTREE_SELENDOK, m_Model.GetSelectedItem());
    }
    HidePopup(true);
}

void CComboTree::CancelSelection()
{
    if (!IsPopupShown())
        return;
    m_Closing = Closing::Cancel;
    HidePopup(true);
}

void CComboTree::OnListOpened()
{
    m_SavedPath = GetSelectedPath();
    m_Closing = Closing::None;
    m_List->SelectQuietly(m_Model.GetSelectedItem());
    m_List->SetFocus();
}

void CComboTree::OnListClosed()
{
    // Anything but an accepted pick (Esc, a click elsewhere, the window losing the focus) cancels.
    if (m_Closing != Closing::Accept) {
        const int item = m_SavedPath.empty() ? NO_ITEM : m_Model.FindPath(m_SavedPath);
        m_Model.SelectItem(item);
        m_List->SelectQuietly(item);
        Notify(EVT_COMBOTREE_SELENDCANCEL, item);
    }
    m_Closing = Closing::None;
}

void CComboTree::OnButtonClick()
{
    if (IsPopupShown())
        AcceptSelection();
    else
        wxComboCtrl::OnButtonClick();
}

void CComboTree::Notify(wxEventType type, int item)
{
    if (GetParent() == nullptr || GetParent()->IsBeingDeleted())
        return;
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(item);
    ProcessWindowEvent(event);
}

void CComboTree::ShowItemText(int item)
{
    SetValue(wxString::FromUTF8(m_Model.GetItemText(item)));
}
