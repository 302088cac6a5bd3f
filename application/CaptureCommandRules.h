#pragma once
// When the capture commands can be chosen. The engine keeps one capture state for the whole
// program; starting a capture, choosing an adapter, opening a file and the capture wizard need it
// idle, stopping, pausing and the settings of the running capture need a capture.
#include "WinTypes.h"

struct COMMAND_STATE {
    bool Known = false;    // a capture command with a rule of its own
    bool Enabled = false;
    bool Checked = false;  // for the commands shown with a check mark
};

COMMAND_STATE GetCaptureCommandState(UINT command, int captureState, BOOL disableLoopback);
