#pragma once
// A hook that sees the events of an existing window before the window does, without deriving from
// its class; several hooks can sit on one window, the newest first. A hook passes on what it does
// not consume (event.Skip(), or returning false from OnWindowEvent).
#include <wx/event.h>
#include <wx/window.h>

class CSubclassWnd : public wxEvtHandler {
public:
    CSubclassWnd() = default;
    ~CSubclassWnd() override;
    CSubclassWnd(const CSubclassWnd&) = delete;
    CSubclassWnd& operator=(const CSubclassWnd&) = delete;

    // Puts the hook on the window, or takes it off its window with null. Always true.
    bool HookWindow(wxWindow* window);
    wxWindow* HookedWindow() const { return m_Window; }

protected:
    // A derived hook's handling; true when it consumed the event.
    virtual bool OnWindowEvent(wxEvent& event);

private:
    bool TryBefore(wxEvent& event) override;
    wxWindow* m_Window = nullptr;
};
