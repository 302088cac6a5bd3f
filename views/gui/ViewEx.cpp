#include "ViewEx.h"

#include <memory>

#include <wx/splitter.h>

#include "CommandIdMap.h"
#include "PaneMaximize.h"

namespace {

void AppendItems(wxMenu* menu, const std::vector<CONTEXT_MENU_ITEM>& items)
{

    for (const CONTEXT_MENU_ITEM& item : items) {
        switch (item.Type) {
        case CONTEXT_MENU_ITEM::Kind::Separator:
            menu->AppendSeparator();
            break;
        case CONTEXT_MENU_ITEM::Kind::Submenu: {
            auto* submenu = new wxMenu;
            AppendItems(submenu, item.Items);
            menu->AppendSubMenu(submenu, wxString::FromUTF8(item.Text));
            break;
        }
        case CONTEXT_MENU_ITEM::Kind::Command: {
            // GTK shows an item without text as a thin empty line; a blank keeps its height.
            const wxString text = item.Text.empty() ? wxString(" ") : wxString::FromUTF8(item.Text);
            wxMenuItem* added = menu->Append(ToWxId(item.Command), text);
            added->Enable(item.Enabled);
            break;
        }
        }
    }
}

// Answers the popup's update events (which wx sends through the window the menu pops up from)
// with the states the items were given, before the update rules on the window's way up see them.
class CPopupStates : public wxEvtHandler {
public:
    explicit CPopupStates(wxMenu* popup) : m_Popup(popup)
    {
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
            if (wxMenuItem* item = m_Popup->FindItem(event.GetId()))
                event.Enable(item->IsEnabled());
            else
                event.Skip();
        });
    }

private:
    wxMenu* m_Popup;
};

// The splitter nearest above view and the child of it on the way (the pane's window).
wxSplitterWindow* FindSplitter(wxWindow* view, wxWindow** pane)
{
    wxWindow* child = view;
    for (wxWindow* parent = view != nullptr ? view->GetParent() : nullptr; parent != nullptr;
         child = parent, parent = parent->GetParent()) {
        if (auto* splitter = dynamic_cast<wxSplitterWindow*>(parent)) {
            *pane = child;
            return splitter;
        }
        if (parent->IsTopLevel())
            break;
    }
    return nullptr;
}

int Extent(wxSplitterWindow* splitter)
{
    const wxSize size = splitter->GetClientSize();
    return splitter->GetSplitMode() == wxSPLIT_VERTICAL ? size.GetWidth() : size.GetHeight();
}

int SecondPaneExtent(wxSplitterWindow* splitter)
{
    wxWindow* second = splitter->GetWindow2();
    if (second == nullptr)
        return 0;
    const wxSize size = second->GetSize();
    return splitter->GetSplitMode() == wxSPLIT_VERTICAL ? size.GetWidth() : size.GetHeight();
}

}  // namespace

wxMenu* CreatePopupMenu(const CContextMenu& menu)
{
    auto* popup = new wxMenu;
    AppendItems(popup, menu.Items());
    return popup;
}

void ShowContextMenu(wxWindow* owner, const CContextMenu& menu, const std::function<bool(UINT command)>& run,
                     const wxPoint& at)
{
    if (owner == nullptr || menu.GetItemCount() <= 0)
        return;
    std::unique_ptr<wxMenu> popup(CreatePopupMenu(menu));
    popup->Bind(wxEVT_MENU, [run](wxCommandEvent& event) {
        if (!run(FromWxId(event.GetId())))
            event.Skip();
    });
    CPopupStates states(popup.get());
    owner->PushEventHandler(&states);
    owner->PopupMenu(popup.get(), at);
    owner->PopEventHandler();
}

bool MaximizePane(wxWindow* view)
{
    wxWindow* pane = nullptr;
    wxSplitterWindow* splitter = FindSplitter(view, &pane);
    if (splitter == nullptr || !splitter->IsSplit() ||
        (pane != splitter->GetWindow1() && pane != splitter->GetWindow2()))
        return false;
    const int extent = Extent(splitter);
    const int size = GetMaximizedPaneExtent(extent, SecondPaneExtent(splitter));
    splitter->SetSashPosition(pane == splitter->GetWindow1() ? size : extent - size);
    return true;
}

bool RestorePanes(wxWindow* view)
{
    wxWindow* pane = nullptr;
    wxSplitterWindow* splitter = FindSplitter(view, &pane);
    if (splitter == nullptr || !splitter->IsSplit())
        return false;
    splitter->SetSashPosition(GetRestoredPaneExtent(Extent(splitter), SecondPaneExtent(splitter)));
    return true;
}
