#include "ViewEx.h"

#include <algorithm>
#include <memory>

#include <wx/bookctrl.h>
#include <wx/cshelp.h>
#include <wx/splitter.h>

#include "CommandIdMap.h"
#include "CommandIds.h"
#include "ListGridCtrl.h"
#include "PaneMaximize.h"
#include "ViewKeys.h"
#include "WindowHelp.h"
#include "WindowText.h"

wxDEFINE_EVENT(EVT_DELETE_VIEW, wxCommandEvent);

CViewEx* CViewEx::s_FocusView = nullptr;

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
            menu->AppendSubMenu(submenu, WindowText(item.Text));
            break;
        }
        case CONTEXT_MENU_ITEM::Kind::Command: {
            // GTK shows an item without text as a thin empty line; a blank keeps its height.
            const wxString text = item.Text.empty() ? wxString(" ") : WindowText(item.Text);
            const wxItemKind kind = item.Style == MenuItemStyle::Check   ? wxITEM_CHECK
                                    : item.Style == MenuItemStyle::Radio ? wxITEM_RADIO
                                                                         : wxITEM_NORMAL;
            wxMenuItem* added = menu->Append(ToWxId(item.Command), text, wxEmptyString, kind);
            added->Enable(item.Enabled);
            // A radio item is unchecked by checking another of its group.
            if (kind == wxITEM_CHECK || item.Checked)
                added->Check(item.Checked);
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
            if (wxMenuItem* item = m_Popup->FindItem(event.GetId())) {
                event.Enable(item->IsEnabled());
                if (item->IsCheckable())
                    event.Check(item->IsChecked());
            } else {
                event.Skip();
            }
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

// The innermost view that holds window (or is it).
CViewEx* ViewOf(wxWindow* window)
{
    for (; window != nullptr; window = window->GetParent()) {
        if (auto* view = dynamic_cast<CViewEx*>(window))
            return view;
        if (window->IsTopLevel())
            break;
    }
    return nullptr;
}

}  // namespace

wxMenu* CreatePopupMenu(const CContextMenu& menu)
{
    auto* popup = new wxMenu;
    AppendItems(popup, menu.Items());
    return popup;
}

CViewEx::CViewEx(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxPanel(parent, id, position, size, style),
      m_ContextMenu([this](UINT command) { return IsCommandEnabled(command); },
                    [this](UINT command) { return IsCommandChecked(command); })
{
    Bind(wxEVT_CHAR_HOOK, &CViewEx::OnCharHook, this);
    Bind(wxEVT_CHILD_FOCUS, &CViewEx::OnChildFocus, this);
    Bind(EVT_DELETE_VIEW, &CViewEx::OnDeleteView, this);
    Bind(wxEVT_HELP, &CViewEx::OnHelp, this);
    Bind(EVT_LIST_GRID_CONTEXT_MENU, [this](wxCommandEvent&) { OnGridContextMenu(); });
}

CViewEx::~CViewEx()
{
    if (s_FocusView == this)
        s_FocusView = nullptr;
}

// A view without a command table answers no command; the caller keeps its own defaults.
bool CViewEx::GetCommandState(UINT, bool*, bool*)
{
    return false;
}

bool CViewEx::RunCommand(UINT)
{
    return false;
}

bool CViewEx::IsCommandEnabled(UINT command)
{
    bool enabled = false;
    bool checked = false;
    return GetCommandState(command, &enabled, &checked) && enabled;
}

bool CViewEx::IsCommandChecked(UINT command)
{
    bool enabled = false;
    bool checked = false;
    return GetCommandState(command, &enabled, &checked) && checked;
}

void CViewEx::SetHelpControl(int controlId)
{
    m_bHelpKey = true;
    m_HelpControlId = controlId;
}

void CViewEx::SetHelpContext(DWORD context)
{
    m_HelpContext = context;
    m_bHelpKey = true;
}

bool CViewEx::ShowHelp()
{
    if (!HasHelpContext())
        return false;
    bool enabled = true;
    bool checked = false;
    if (GetCommandState(ID_HELP, &enabled, &checked) && !enabled)
        return false;
    return RequestHelpTopic(GetHelpContext());
}

// A view with a topic answers the request; one without lets the view or window around it answer.
void CViewEx::OnHelp(wxHelpEvent& event)
{
    if (!HasHelpContext()) {
        event.Skip();
        return;
    }
    ShowHelp();
}

void CViewEx::OnCharHook(wxKeyEvent& event)
{
    VIEW_KEY_PRESS press;
    press.Key = event.GetKeyCode() == WXK_F1 ? VK_HELP_KEY : 0;
    press.AutoRepeat = event.IsAutoRepeat();
    press.Shift = event.ShiftDown();
    press.Control = event.RawControlDown() || event.ControlDown();
    press.Alt = event.AltDown();
    if (!m_bHelpKey || !IsHelpKeyPress(press)) {
        event.Skip();
        return;
    }
    SendHelp();
}

void CViewEx::SendHelp()
{
    if (m_HelpControlId >= 0) {
        wxWindow* parent = GetParent();
        wxWindow* control = parent != nullptr ? parent->FindWindow(m_HelpControlId) : nullptr;
        if (control != nullptr) {
            wxCommandEvent help(wxEVT_MENU, ToWxId(ID_HELP));
            help.SetEventObject(control);
            control->HandleWindowEvent(help);
        }
        return;
    }
    wxHelpEvent help(wxEVT_HELP, GetId(), wxGetMousePosition(), wxHelpEvent::Origin_Keyboard);
    help.SetEventObject(this);
    HandleWindowEvent(help);
}

// Every view on the way up from the focused window sees the notice; the innermost one is the view
// with the focus.
void CViewEx::OnChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    CViewEx* focused = ViewOf(dynamic_cast<wxWindow*>(event.GetEventObject()));
    if (focused == nullptr || focused == s_FocusView)
        return;
    if (s_FocusView != nullptr)
        s_FocusView->m_bActive = false;
    s_FocusView = focused;
    focused->m_bActive = true;
}

bool CViewEx::MaximizePane()
{
    wxWindow* pane = nullptr;
    wxSplitterWindow* splitter = FindSplitter(this, &pane);
    if (splitter == nullptr || !splitter->IsSplit() ||
        (pane != splitter->GetWindow1() && pane != splitter->GetWindow2()))
        return false;
    const int extent = Extent(splitter);
    const int size = GetMaximizedPaneExtent(extent, SecondPaneExtent(splitter));
    // The other pane gives up its room: neither the splitter's least pane size nor the pane's own
    // least size holds it open. They stay lowered, so that the pane stays small as the window
    // grows or shrinks; Restore Panes and the user's sash share the room again.
    wxWindow* other = pane == splitter->GetWindow1() ? splitter->GetWindow2() : splitter->GetWindow1();
    const int room = std::max(1, extent - size - splitter->GetSashSize());
    if (splitter->GetMinimumPaneSize() > room)
        splitter->SetMinimumPaneSize(room);
    wxSize least = other->GetMinSize();
    int& along = splitter->GetSplitMode() == wxSPLIT_VERTICAL ? least.x : least.y;
    if (along > room) {
        along = room;
        other->SetMinSize(least);
    }
    splitter->SetSashPosition(pane == splitter->GetWindow1() ? size : extent - size);
    return true;
}

bool CViewEx::RestorePanes()
{
    wxWindow* pane = nullptr;
    wxSplitterWindow* splitter = FindSplitter(this, &pane);
    if (splitter == nullptr || !splitter->IsSplit())
        return false;
    splitter->SetSashPosition(GetRestoredPaneExtent(Extent(splitter), SecondPaneExtent(splitter)));
    return true;
}

void CViewEx::PaneCommand(UINT command)
{
    if (command == ID_MAXIMIZE_PANE)
        MaximizePane();
    else if (command == ID_RESTORE_PANES)
        RestorePanes();
}

void CViewEx::PostDeleteView()
{
    auto* event = new wxCommandEvent(EVT_DELETE_VIEW, GetId());
    event->SetEventObject(this);
    wxQueueEvent(this, event);
}

// The notebook's page goes, and with it the view; a view outside a notebook stays.
void CViewEx::OnDeleteView(wxCommandEvent& event)
{
    if (event.GetEventObject() != this)
        return;
    auto* tabs = dynamic_cast<wxBookCtrlBase*>(GetParent());
    if (tabs == nullptr)
        return;
    const int page = tabs->FindPage(this);
    if (page != wxNOT_FOUND)
        tabs->DeletePage(static_cast<size_t>(page));
}

const CContextMenu& CViewEx::RebuildContextMenu()
{
    m_ContextMenu.Clear();
    BuildContextMenu();
    return m_ContextMenu;
}

void CViewEx::OnGridContextMenu()
{
    ShowContextMenu();
}

void CViewEx::ShowContextMenu(const wxPoint& at)
{
    RebuildContextMenu();
    if (!m_ContextMenu.IsShown())
        return;
    std::unique_ptr<wxMenu> popup(CreatePopupMenu(m_ContextMenu));
    // The chosen command goes to the view's own commands, and on through its windows when the view
    // does not run it (print and preview run in the document manager).
    popup->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (!RunCommand(FromWxId(event.GetId())))
            event.Skip();
    });
    CPopupStates states(popup.get());
    PushEventHandler(&states);
    PopupMenu(popup.get(), at);
    PopEventHandler();
}
