#pragma once
// How a window receives the core's messages. The core posts (message, wParam, lParam) through
// IWindowHandle from any thread; CCoreMessageTarget queues one event type that carries the three
// values to its window, and the window's thread calls the handler registered for the message. The
// target is a member of its window and unbinds itself when the window goes, so nothing can be
// delivered to a window that no longer exists.
#include <functional>
#include <unordered_map>

#include <wx/event.h>

#include "WindowHandle.h"

class CCoreMessageEvent : public wxEvent {
public:
    CCoreMessageEvent(UINT message, WPARAM wParam, LPARAM lParam);
    wxEvent* Clone() const override { return new CCoreMessageEvent(*this); }

    UINT GetCoreMessage() const { return m_Message; }
    WPARAM GetWParam() const { return m_WParam; }
    LPARAM GetLParam() const { return m_LParam; }

private:
    UINT m_Message;
    WPARAM m_WParam;
    LPARAM m_LParam;
};

wxDECLARE_EVENT(EVT_CORE_MESSAGE, CCoreMessageEvent);

class CCoreMessageTarget : public IWindowHandle {
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    explicit CCoreMessageTarget(wxEvtHandler* window);
    ~CCoreMessageTarget() override;
    CCoreMessageTarget(const CCoreMessageTarget&) = delete;
    CCoreMessageTarget& operator=(const CCoreMessageTarget&) = delete;

    // Registers what the window does with a message; a message without a handler is dropped.
    void On(UINT message, Handler handler);

    // Any thread: queued for the window's thread, returns at once.
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window's thread only: handled now; the handler's result, 0 when there is none.
    LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void OnEvent(CCoreMessageEvent& event);

    wxEvtHandler* m_Window;
    std::unordered_map<UINT, Handler> m_Handlers;
};
