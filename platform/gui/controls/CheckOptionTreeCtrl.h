#pragma once
// The check-box tree of the filter pages and settings dialogs: a tree control over a CCheckOptionTree
// model. Check box items show a check box as their state image; a click on it (or the space bar on
// the selected item) runs the model's check operation. Every change of a check, whoever made it,
// redraws the box and sends EVT_CHECK_OPTION_CHANGED to the parent, as the option tree notifies its
// parent. A right click selects the item under the cursor, if any, and offers "&Check all
// Selections" and "&Uncheck all Selections". Items keep the text colour and bold state the model
// gives them; the selected item of a focused tree is drawn in the system highlight.
#include <memory>
#include <vector>

#include <wx/treectrl.h>

#include "CheckOptionTree.h"

// The int is the item id, the extra long the new state (1 checked); the old state is its opposite.
wxDECLARE_EVENT(EVT_CHECK_OPTION_CHANGED, wxCommandEvent);

class CCheckOptionTreeCtrl : public wxTreeCtrl {
public:
    // groupImage: the image of group items (the check box items have none); may be null.
    CCheckOptionTreeCtrl(wxWindow* parent, wxWindowID id, CCheckOptionTree& model,
                         const wxBitmap& groupImage = wxNullBitmap);
    ~CCheckOptionTreeCtrl() override;

    CCheckOptionTree& Model() { return m_Model; }

    // The items again from the model, expanded as the model says, the first one scrolled into view.
    void Fill();
    // The check boxes, colours and bold states from the model (after it loaded a record).
    void SyncFromModel();

    // Colour and bold state of the item of model index; -1 is no colour of its own.
    void SetItemColor(int index, COLORREF colour);
    COLORREF GetItemColor(int index) const { return m_Model.GetItemColor(index); }
    void SetItemBold(int index, BOOL bold);
    BOOL IsItemBold(int index) const { return m_Model.IsItemBold(index); }

    // The wx item of a model index, and the model index of a wx item (-1 when it is none of ours).
    wxTreeItemId GetItemOf(int index) const;
    int IndexOf(const wxTreeItemId& item) const;

    // A click on the check box of model index: the model's check operation with the other state.
    void ToggleItem(int index);
    // "&Check all Selections" (32872) / "&Uncheck all Selections" (32873).
    void RunCommand(UINT command);
    // The popup menu a right click shows.
    std::unique_ptr<wxMenu> MakePopupMenu() const;

private:
    void OnModelChanged(int id, bool newState);
    void UpdateItem(int index);
    void OnStateClick(wxTreeEvent& event);
    void OnKeyDown(wxTreeEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);

    CCheckOptionTree& m_Model;
    std::vector<wxTreeItemId> m_Items;  // by model index
    wxImageList m_StateImages;
    wxImageList m_GroupImages;
    bool m_HasGroupImage = false;
    // The model outlives no listener of a window that is gone: the listener asks this first.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};
