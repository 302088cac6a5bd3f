#include "FileProgressHost.h"

#include <wx/msgdlg.h>

#include "AppServices.h"
#include "ApplicationInfo.h"
#include "MainFrame.h"
#include "ZelnaApp.h"

namespace {

// The bar counts in thousandths, so totals of any size fit its 32-bit range.
constexpr unsigned kSteps = 1000;

CFileProgressHost* g_Active = nullptr;

}  // namespace

CFileProgressHost::CFileProgressHost() : m_Outer(g_Active)
{
    g_Active = this;
}

CFileProgressHost::~CFileProgressHost()
{
    StopListening();
    g_Active = m_Outer;
}

CFileProgressHost* CFileProgressHost::Active()
{
    return g_Active;
}

void CFileProgressHost::BeginProgress(ULONGLONG total)
{
    m_Total = total;
    ::BeginProgress(kSteps);
    // The bar's own pumping of the windows delivers the key.
    if (!m_Listening) {
        wxEvtHandler::AddFilter(&m_Filter);
        m_Listening = true;
    }
}

void CFileProgressHost::SetProgress(ULONGLONG done)
{
    const auto step = static_cast<unsigned>(m_Total == 0 ? kSteps : (done >= m_Total ? kSteps : done * kSteps / m_Total));
    if (::SetProgress(step))
        PumpMessages();
    if (wxTheApp != nullptr && theApp().MainFrame() != nullptr)
        theApp().MainFrame()->OnLoadProgress();
}

void CFileProgressHost::EndProgress()
{
    StopListening();
    ::EndProgress();
}

void CFileProgressHost::StopListening()
{
    if (!m_Listening)
        return;
    m_Listening = false;
    wxEvtHandler::RemoveFilter(&m_Filter);
}

BOOL CFileProgressHost::AskLoadFirstPart(const std::string& question)
{
    return wxMessageBox(wxString::FromUTF8(question), APPLICATION_TITLE, wxYES_NO | wxICON_QUESTION,
                        theApp().MainFrame()) == wxYES;
}

BOOL CFileProgressHost::Cancelled()
{
    return m_Cancelled || (wxTheApp != nullptr && theApp().EndRequested()) ? TRUE : FALSE;
}

int CFileProgressHost::CEscapeFilter::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if ((type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN) &&
        static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
        m_Host.m_Cancelled = true;
        return Event_Processed;
    }
    return Event_Skip;
}
