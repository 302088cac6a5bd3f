#include "SubclassWnd.h"

CSubclassWnd::~CSubclassWnd()
{
    HookWindow(nullptr);
}

bool CSubclassWnd::HookWindow(wxWindow* window)
{
    if (m_Window != nullptr) {
        // Out of the chain wherever it sits in it.
        m_Window->RemoveEventHandler(this);
        m_Window = nullptr;
    }
    if (window != nullptr) {
        window->PushEventHandler(this);
        m_Window = window;
    }
    return true;
}

bool CSubclassWnd::OnWindowEvent(wxEvent&)
{
    return false;
}

bool CSubclassWnd::TryBefore(wxEvent& event)
{
    return OnWindowEvent(event) || wxEvtHandler::TryBefore(event);
}
