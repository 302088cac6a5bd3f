#include "CoreMessageTarget.h"

wxDEFINE_EVENT(EVT_CORE_MESSAGE, CCoreMessageEvent);

CCoreMessageEvent::CCoreMessageEvent(UINT message, WPARAM wParam, LPARAM lParam)
    : wxEvent(0, EVT_CORE_MESSAGE), m_Message(message), m_WParam(wParam), m_LParam(lParam)
{
}

CCoreMessageTarget::CCoreMessageTarget(wxEvtHandler* window) : m_Window(window)
{
    m_Window->Bind(EVT_CORE_MESSAGE, &CCoreMessageTarget::OnEvent, this);
}

CCoreMessageTarget::~CCoreMessageTarget()
{
    m_Window->Unbind(EVT_CORE_MESSAGE, &CCoreMessageTarget::OnEvent, this);
}

void CCoreMessageTarget::On(UINT message, Handler handler)
{
    m_Handlers[message] = std::move(handler);
}

void CCoreMessageTarget::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    wxQueueEvent(m_Window, new CCoreMessageEvent(message, wParam, lParam));
}

LRESULT CCoreMessageTarget::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto found = m_Handlers.find(message);
    return found != m_Handlers.end() ? found->second(wParam, lParam) : 0;
}

void CCoreMessageTarget::OnEvent(CCoreMessageEvent& event)
{
    SendMessage(event.GetCoreMessage(), event.GetWParam(), event.GetLParam());
}
