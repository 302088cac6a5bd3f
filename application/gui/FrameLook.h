#pragma once
// The look's colours in what the docking kit draws for the main frame: the panes' captions, borders,
// sashes and ground, the window tabs, and the toolbars' ground and buttons under the pointer.
#include "ApplicationLook.h"

class wxAuiManager;
class wxAuiNotebook;
class wxWindow;

void ApplyLookToDocking(const LOOK_PALETTE& palette, wxAuiManager& manager, wxAuiNotebook* tabs);

// Paints the window and every window inside it again, at once.
void RedrawWindowTree(wxWindow* window);
