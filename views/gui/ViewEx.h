#pragma once
// What every view of the program shares beyond its own window: the context menu built from the
// main menu's commands, and "Maximize Pane" / "Restore Panes" for a view in a two-pane splitter.
#include <functional>

#include <wx/menu.h>
#include <wx/window.h>

#include "ContextMenu.h"

// A popup menu with the items of menu, greyed where they are; the caller owns it.
wxMenu* CreatePopupMenu(const CContextMenu& menu);
// Shows menu over owner when it has counted items, at the point `at` of owner (the mouse by
// default); the chosen command goes to run, and on through owner's windows when run does not take
// it (returns false).
void ShowContextMenu(wxWindow* owner, const CContextMenu& menu, const std::function<bool(UINT command)>& run,
                     const wxPoint& at = wxDefaultPosition);

// The view's pane of its nearest splitter takes the splitter's extent less the bar, the other pane
// none; false when the view is not in a splitter pane.
bool MaximizePane(wxWindow* view);
// Both panes of the view's nearest splitter share its extent; false without a splitter.
bool RestorePanes(wxWindow* view);
