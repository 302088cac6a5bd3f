#pragma once
// The base of the program's views: every pane that shows a document's data (the packet list, the
// decoded and hex panes, the packet window, the tabs of a statistics window) is a CViewEx. It adds
// to a panel
// - the context menu that the view fills on every right click from commands of the main menu (their
//   texts, greyed where the view greys them, checked where it checks them), shown only when it holds
//   counted items;
// - the operations through which the application's commands act on every open view (reset,
//   re-sort, resume after a pause, scroll to start or end) and the pause flag;
// - the view's commands: GetCommandState and RunCommand, which a view answers from its table;
// - "Maximize Pane" and "Restore Panes" for a view in a two-pane splitter;
// - F1 as the help command, the view that last had the keyboard focus, and a view removing itself
//   from the notebook that holds it.
//
// What wx does not offer: a panel has no "active view" of its frame and a wxSplitterWindow no active
// pane, so the view that last took the keyboard focus is the active one; a view in a floating AUI
// pane sits in a frame of its own, so clicking it never activates the document frame's view and
// needs no rule.
#include <cstdint>
#include <string>

#include <wx/menu.h>
#include <wx/panel.h>

#include "ContextMenu.h"
#include "WinTypes.h"

// Posted by a view to itself: remove me from the notebook that holds me.
wxDECLARE_EVENT(EVT_DELETE_VIEW, wxCommandEvent);

// A popup menu with the items of menu, greyed and checked where they are; the caller owns it.
wxMenu* CreatePopupMenu(const CContextMenu& menu);

class CViewEx : public wxPanel {
public:
    CViewEx(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~CViewEx() override;

    // The document's data was cleared: the view shows nothing.
    virtual void ResetView() {}
    // "Sort Now": a sorting list sorts its rows again.
    virtual void ResortView() {}
    // A paused view runs again.
    virtual void ResumeView() { m_bPaused = false; }
    virtual void ScrollToStart() {}
    virtual void ScrollToEnd() {}

    // A paused view skips the work of its refresh; the flag is the view's own.
    void SetPaused(bool paused) { m_bPaused = paused; }
    bool IsPaused() const { return m_bPaused; }

    // The view's commands, as the menus, toolbars and its context menu ask them: false when the
    // command is not the view's. RunCommand answers true also for a command it greys without running
    // it, so that no other window runs it instead.
    virtual bool GetCommandState(UINT command, bool* enabled, bool* checked);
    virtual bool RunCommand(UINT command);
    bool IsCommandEnabled(UINT command);
    bool IsCommandChecked(UINT command);

    // F1 in the view (no modifier, not held down) goes as the help command: to the control of the
    // view's parent with the id given to SetHelpControl, else as a help event to the view itself.
    void EnableHelpKey(bool enable) { m_bHelpKey = enable; }
    void SetHelpControl(int controlId);
    bool IsHelpKeyEnabled() const { return m_bHelpKey; }

    // The view's help topic, by its context number; switches F1 on. A help request (F1, or the help
    // command the view does not grey) shows the topic through the program's help; a view without a
    // topic passes the request on to the window that holds it.
    void SetHelpContext(DWORD context);
    bool HasHelpContext() const { return m_HelpContext >= 0; }
    DWORD GetHelpContext() const { return static_cast<DWORD>(m_HelpContext); }
    // Shows the view's topic through the program's help (WindowHelp.h); false when the view has no
    // topic or greys the help command.
    bool ShowHelp();

    // The view that last took the keyboard focus (null before the first); the user-interface thread
    // only.
    bool IsFocusView() const { return s_FocusView == this; }
    static CViewEx* GetFocusView() { return s_FocusView; }
    // The view with the focus last, as its frame's active view.
    bool IsActive() const { return m_bActive; }

    // The view's pane of its nearest splitter takes the splitter's extent less the bar, the other pane
    // none; false when the view is not in a splitter pane.
    bool MaximizePane();
    // Both panes of the view's nearest splitter share its extent; false without a splitter.
    bool RestorePanes();

    // Removes the view from the notebook that holds it, once the current event is done.
    void PostDeleteView();

    // Empties the context menu and has the view fill it; the menu as it will be shown.
    const CContextMenu& RebuildContextMenu();
    // A grid of the view asked for the context menu (the right button released on it): rebuilt, and
    // shown at the mouse when it has counted items.
    void OnGridContextMenu();
    // The same at `at` in the view's coordinates (a key asked for the menu).
    void ShowContextMenu(const wxPoint& at = wxDefaultPosition);

protected:
    // Fills the context menu through the Add calls below, in the order of its items.
    virtual void BuildContextMenu() {}
    // The command with the main menu's text (empty when the main menu does not hold it), greyed
    // where the view greys it; counted.
    void AddMenuCommand(UINT command) { m_ContextMenu.AddMenuCommand(command); }
    // The command with a text of its own (fixed or made at run time); counted.
    void AddMenuItem(UINT command, const std::string& text) { m_ContextMenu.AddMenuItem(command, text); }
    void AddMenuSeparator() { m_ContextMenu.AddMenuSeparator(); }
    // A submenu that the following AddSubMenuCommand calls fill; neither is counted.
    void BeginSubMenu(const std::string& text) { m_ContextMenu.BeginSubMenu(text); }
    void AddSubMenuCommand(UINT command) { m_ContextMenu.AddSubMenuCommand(command); }
    // The menu itself, for a view whose items come from a model of their own.
    CContextMenu& ContextMenuModel() { return m_ContextMenu; }

    // "Maximize Pane" and "Restore Panes" as a table action.
    void PaneCommand(UINT command);

private:
    void OnCharHook(wxKeyEvent& event);
    void OnChildFocus(wxChildFocusEvent& event);
    void OnDeleteView(wxCommandEvent& event);
    void OnHelp(wxHelpEvent& event);
    void SendHelp();

    CContextMenu m_ContextMenu;
    int m_HelpControlId = -1;
    int64_t m_HelpContext = -1;  // -1: no topic of its own
    bool m_bActive = false;
    bool m_bPaused = false;
    bool m_bHelpKey = false;

    static CViewEx* s_FocusView;
};
