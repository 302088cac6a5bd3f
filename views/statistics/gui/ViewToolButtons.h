#pragma once
// The buttons of the toolbars inside the statistics windows (the lists, the summary panes under them,
// the Properties pane's tabs, the diagnosis and history tabs): one picture and tip per command, added
// in a given order (0 a separator). The buttons belong to the view that owns the toolbar: their
// states and clicks go to its command table.
#include <span>

#include "WinTypes.h"

class CViewEx;
class CViewToolBar;

class wxWindow;

// A toolbar in parent with the buttons, realised, commands routed to owner alone.
CViewToolBar* CreateViewToolButtons(wxWindow* parent, CViewEx* owner, int toolBarId, std::span<const UINT> buttons);
// The same in the view that owns it.
CViewToolBar* CreateViewToolButtons(CViewEx* view, int toolBarId, std::span<const UINT> buttons);
// Routes the toolbar's update and click events of view to its GetCommandState and RunCommand.
void RouteToolbarToView(CViewEx* view);
