#pragma once
// A window that can be posted a message from the core. The GUI implements it by queueing one event
// type that carries the three values, so the message numbers keep their meaning; worker threads and
// decoders never see a toolkit window. A null handle stands for "nobody listens": callers test for
// it and post nothing.
#include "WinTypes.h"

class IWindowHandle {
public:
    virtual ~IWindowHandle() = default;
    // Queues the message for the window's thread and returns at once.
    virtual void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// Posts when there is a window to post to.
inline void PostToWindow(IWindowHandle* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr)
        window->PostMessage(message, wParam, lParam);
}
