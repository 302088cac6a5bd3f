#pragma once
// When the menus' and toolbars' enabled and checked states are asked for again. wx asks every window
// on every idle pass, that is after every event the program wakes for; a program at rest then spends
// its wake-ups asking the same questions. Here they are asked on the next idle pass after something
// that can change an answer (a click, a key, a focus change, a command, a capture state message, a
// call queued by the program), and otherwise at most once an interval, so that what the clock
// brings (rows added, a capture that ended on a full buffer) shows within it.
#include <chrono>

#include <wx/event.h>

#include "WinTypes.h"

class CCommandStateThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{1000};

    // Whether an event can change what a command's state rule answers. Timers, paints, mouse moves,
    // idle and update events, and the clock's refresh message (core message `coreMessage`) cannot.
    static bool ChangesState(wxEventType type, UINT coreMessage);

    // Every event the program handles passes here.
    void Note(const wxEvent& event);
    // Whether the idle pass about to run asks the states; when it does, the throttle starts over.
    bool TakeDue(Clock::time_point now);

private:
    bool m_Changed = true;
    Clock::time_point m_Last{};
};
