#pragma once
// The look the program is drawn in: the main frame installs a look's colours, the toolkit gets the
// look's style sheet, and what the program draws itself (grid headings, summary groups, chart
// frames) asks here for the colours to paint in. Until a look is installed, and once it is taken
// away, there is none and each window paints in the desktop theme's colours.
#include <wx/colour.h>

#include "ApplicationLook.h"

// Installs the look's style sheet on the toolkit and makes its colours the current ones; nullptr
// takes the sheet and the colours away. False when the toolkit refused the sheet (the colours are
// current all the same).
bool InstallLook(const LOOK_PALETTE* palette);
// The installed look's colours, or nullptr.
const LOOK_PALETTE* InstalledLook();

wxColour ToLookColour(COLORREF colour);
