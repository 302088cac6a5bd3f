#include "CommandStateThrottle.h"

#include "CoreMessageTarget.h"
#include "WindowMessages.h"

bool CCommandStateThrottle::ChangesState(wxEventType type, UINT coreMessage)
{
    static const wxEventType kQuiet[] = {
        wxEVT_IDLE,   wxEVT_UPDATE_UI,    wxEVT_TIMER,        wxEVT_PAINT,      wxEVT_ERASE_BACKGROUND, wxEVT_NC_PAINT,
        wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_SET_CURSOR, wxEVT_MOUSEWHEEL,
    };
    for (wxEventType quiet : kQuiet)
        if (type == quiet)
            return false;
    if (type == EVT_CORE_MESSAGE)
        return coreMessage != QRX_WM_REFRESH;
    return true;
}

void CCommandStateThrottle::Note(const wxEvent& event)
{
    if (m_Changed)
        return;
    const wxEventType type = event.GetEventType();
    const UINT coreMessage =
        type == EVT_CORE_MESSAGE ? static_cast<const CCoreMessageEvent&>(event).GetCoreMessage() : 0;
    if (ChangesState(type, coreMessage))
        m_Changed = true;
}

bool CCommandStateThrottle::TakeDue(Clock::time_point now)
{
    if (!m_Changed && now - m_Last < kInterval)
        return false;
    m_Changed = false;
    m_Last = now;
    return true;
}
