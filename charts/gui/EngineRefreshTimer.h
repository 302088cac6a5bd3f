#pragma once
// A chart window's refresh on the capture engine's timer: every period the engine posts a refresh,
// and the window's thread runs the window's refresh. The registration ends with the member, before
// the window's other parts go; declare it after the members the refresh reads. Without an engine, or
// when every timer slot is taken, nothing is registered and only Post refreshes the window.
#include <functional>
#include <utility>

#include "CaptureEngine.h"
#include "CoreMessageTarget.h"
#include "WindowMessages.h"

class CEngineRefreshTimer {
public:
    CEngineRefreshTimer(wxEvtHandler* window, std::function<void()> refresh) : m_Messages(window)
    {
        m_Messages.On(QRX_WM_REFRESH, [refresh = std::move(refresh)](WPARAM, LPARAM) -> LRESULT {
            refresh();
            return 0;
        });
    }
    ~CEngineRefreshTimer()
    {
        if (m_Engine != nullptr)
            m_Engine->UnregisterTimer(&m_Messages);
    }
    CEngineRefreshTimer(const CEngineRefreshTimer&) = delete;
    CEngineRefreshTimer& operator=(const CEngineRefreshTimer&) = delete;

    void Start(CCaptureEngine* engine, int periodSeconds)
    {
        if (engine != nullptr && engine->RegisterTimer(&m_Messages, QRX_WM_REFRESH, 0, periodSeconds) != FALSE)
            m_Engine = engine;
    }
    // A refresh now, queued behind what the window's thread has to do.
    void Post() { m_Messages.PostMessage(QRX_WM_REFRESH, 0, 0); }

private:
    CCoreMessageTarget m_Messages;
    CCaptureEngine* m_Engine = nullptr;  // the engine that holds the registration
};
