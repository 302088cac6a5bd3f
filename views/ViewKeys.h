#pragma once
// The keys a view answers itself, without a window: F1 asks for the view's help when the view has
// switched its help key on.
#include "WinTypes.h"

inline constexpr UINT VK_HELP_KEY = 0x70;  // F1

struct VIEW_KEY_PRESS {
    UINT Key = 0;             // the virtual key
    bool AutoRepeat = false;  // the key is held down and repeats
    bool Shift = false;
    bool Control = false;
    bool Alt = false;
};

// F1 pressed once, with none of Shift, Ctrl and Alt: one help request however long it is held.
constexpr bool IsHelpKeyPress(const VIEW_KEY_PRESS& press)
{
    return press.Key == VK_HELP_KEY && !press.AutoRepeat && !press.Shift && !press.Control && !press.Alt;
}
