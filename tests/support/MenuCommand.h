#pragma once
// For the window tests of the whole program: a command sent to the main frame as its menu item sends
// it, after which the windows handle what it queued.
#include <wx/event.h>

#include "CommandIdMap.h"
#include "GuiTestSupport.h"
#include "MainFrame.h"
#include "ZelnaApp.h"

namespace test_support {

// False when no window took the command.
inline bool Command(UINT command)
{
    wxCommandEvent event(wxEVT_MENU, ToWxId(command));
    const bool taken = theApp().MainFrame()->ProcessWindowEvent(event);
    PumpEvents();
    return taken;
}

}  // namespace test_support
