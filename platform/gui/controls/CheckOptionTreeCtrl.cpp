#include "CheckOptionTreeCtrl.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "CommandIdMap.h"

wxDEFINE_EVENT(EVT_CHECK_OPTION_CHANGED, wxCommandEvent);

namespace {

enum { STATE_UNCHECKED = 0, STATE_CHECKED = 1 };

wxBitmap CheckBoxBitmap(wxWindow* window, bool checked)
{
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(window);
    const int side = std::max({box.x, box.y, 16});
    wxBitmap bitmap(side, side);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    const wxRect rect((side - box.x) / 2, (side - box.y) / 2, box.x, box.y);
    wxRendererNative::Get().DrawCheckBox(window, dc, rect, checked ? static_cast<int>(wxCONTROL_CHECKED) : 0);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxColour FromColorRef(COLORREF colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

CCheckOptionTreeCtrl::CCheckOptionTreeCtrl(wxWindow* parent, wxWindowID id, CCheckOptionTree& model,
                                           const wxBitmap& groupImage)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(160, 120),
                 wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_THEME),
      m_Model(model)
{
    const wxBitmap unchecked = CheckBoxBitmap(this, false);
    m_StateImages.Create(unchecked.GetWidth(), unchecked.GetHeight(), true, 2);
    m_StateImages.Add(unchecked);
    m_StateImages.Add(CheckBoxBitmap(this, true));
    SetStateImageList(&m_StateImages);
    if (groupImage.IsOk()) {
        m_GroupImages.Create(groupImage.GetWidth(), groupImage.GetHeight(), true, 1);
        m_GroupImages.Add(groupImage);
        SetImageList(&m_GroupImages);
        m_HasGroupImage = true;
    }

    std::weak_ptr<bool> alive = m_Alive;
    m_Model.AddListener([this, alive](int itemId, bool, bool newState) {
        if (!alive.expired())
            OnModelChanged(itemId, newState);
    });

    Bind(wxEVT_TREE_STATE_IMAGE_CLICK, &CCheckOptionTreeCtrl::OnStateClick, this);
    Bind(wxEVT_TREE_KEY_DOWN, &CCheckOptionTreeCtrl::OnKeyDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CCheckOptionTreeCtrl::OnRightDown, this);
    Bind(wxEVT_MENU, &CCheckOptionTreeCtrl::OnMenu, this, ToWxId(ID_CHECK_ALL_SELECTIONS));
    Bind(wxEVT_MENU, &CCheckOptionTreeCtrl::OnMenu, this, ToWxId(ID_UNCHECK_ALL_SELECTIONS));
    Fill();
}

CCheckOptionTreeCtrl::~CCheckOptionTreeCtrl()
{
    m_Alive.reset();
}

void CCheckOptionTreeCtrl::Fill()
{
    Freeze();
    DeleteAllItems();
    m_Items.assign(static_cast<size_t>(m_Model.GetCount()), wxTreeItemId());
    const wxTreeItemId root = AddRoot(wxEmptyString);
    // Items come in row order, each after its parent.
    for (int index = 0; index < m_Model.GetCount(); ++index) {
        const CCheckOptionTree::ITEM& item = m_Model.GetItem(index);
        const wxTreeItemId parent = item.Parent >= 0 ? m_Items[static_cast<size_t>(item.Parent)] : root;
        const int image = !item.CheckBox && m_HasGroupImage ? 0 : -1;
        const wxTreeItemId added = AppendItem(parent, wxString::FromUTF8(item.Text), image, image);
        m_Items[static_cast<size_t>(index)] = added;
        UpdateItem(index);
    }
    for (int index = 0; index < m_Model.GetCount(); ++index)
        if (m_Model.GetItem(index).Expanded)
            Expand(m_Items[static_cast<size_t>(index)]);
    Thaw();
    if (!m_Items.empty())
        ScrollTo(m_Items.front());
}

void CCheckOptionTreeCtrl::SyncFromModel()
{
    for (int index = 0; index < m_Model.GetCount(); ++index)
        UpdateItem(index);
}

void CCheckOptionTreeCtrl::UpdateItem(int index)
{
    const CCheckOptionTree::ITEM& item = m_Model.GetItem(index);
    const wxTreeItemId id = GetItemOf(index);
    if (!id.IsOk())
        return;
    if (item.CheckBox)
        SetItemState(id, item.Checked ? STATE_CHECKED : STATE_UNCHECKED);
    SetItemTextColour(id, item.Colour == NO_ITEM_COLOUR ? wxNullColour : FromColorRef(item.Colour));
    wxTreeCtrl::SetItemBold(id, item.Bold);
}

void CCheckOptionTreeCtrl::SetItemColor(int index, COLORREF colour)
{
    m_Model.SetItemColor(index, colour);
    UpdateItem(index);
}

void CCheckOptionTreeCtrl::SetItemBold(int index, BOOL bold)
{
    m_Model.SetItemBold(index, bold);
    UpdateItem(index);
}

wxTreeItemId CCheckOptionTreeCtrl::GetItemOf(int index) const
{
    return index >= 0 && index < static_cast<int>(m_Items.size()) ? m_Items[static_cast<size_t>(index)]
                                                                    : wxTreeItemId();
}

int CCheckOptionTreeCtrl::IndexOf(const wxTreeItemId& item) const
{
    for (size_t index = 0; index < m_Items.size(); ++index)
        if (m_Items[index] == item)
            return static_cast<int>(index);
    return -1;
}

void CCheckOptionTreeCtrl::ToggleItem(int index)
{
    if (index < 0 || index >= m_Model.GetCount())
        return;
    const CCheckOptionTree::ITEM& item = m_Model.GetItem(index);
    if (item.CheckBox)
        m_Model.SetCheck(item.Id, !item.Checked);
}

void CCheckOptionTreeCtrl::RunCommand(UINT command)
{
    Freeze();
    m_Model.OnCommand(command);
    Thaw();
}

void CCheckOptionTreeCtrl::OnModelChanged(int id, bool newState)
{
    UpdateItem(m_Model.FindId(id));
    wxCommandEvent event(EVT_CHECK_OPTION_CHANGED, GetId());
    event.SetEventObject(this);
    event.SetInt(id);
    event.SetExtraLong(newState ? 1 : 0);
    // Sent, not queued: the parent reacts while the change is current (a page enables its edits).
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

void CCheckOptionTreeCtrl::OnStateClick(wxTreeEvent& event)
{
    ToggleItem(IndexOf(event.GetItem()));
}

void CCheckOptionTreeCtrl::OnKeyDown(wxTreeEvent& event)
{
    if (event.GetKeyCode() == WXK_SPACE) {
        const wxTreeItemId selected = GetSelection();
        if (selected.IsOk()) {
            ToggleItem(IndexOf(selected));
            return;
        }
    }
    event.Skip();
}

std::unique_ptr<wxMenu> CCheckOptionTreeCtrl::MakePopupMenu() const
{
    auto menu = std::make_unique<wxMenu>();
    for (const POPUP_ITEM& item : CCheckOptionTree::PopupItems())
        menu->Append(ToWxId(item.Id), wxString::FromUTF8(item.Text));
    return menu;
}

void CCheckOptionTreeCtrl::OnRightDown(wxMouseEvent& event)
{
    int flags = 0;
    const wxTreeItemId item = HitTest(event.GetPosition(), flags);
    if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                 wxTREE_HITTEST_ONITEMSTATEICON)) != 0)
        SelectItem(item);
    SetFocus();
    std::unique_ptr<wxMenu> menu = MakePopupMenu();
    PopupMenu(menu.get(), event.GetPosition());
}

void CCheckOptionTreeCtrl::OnMenu(wxCommandEvent& event)
{
    RunCommand(FromWxId(event.GetId()));
}
