#include "DocumentClock.h"

#include "CaptureDocument.h"

CDocumentClock::CDocumentClock(wxWindow* window, int periodTicks, std::function<void()> refresh)
    : m_Window(window), m_Refresh(std::move(refresh)), m_Clock(periodTicks)
{
    m_Window->Bind(wxEVT_SHOW, &CDocumentClock::OnShow, this);
}

CDocumentClock::~CDocumentClock()
{
    Follow(nullptr);
    m_Window->Unbind(wxEVT_SHOW, &CDocumentClock::OnShow, this);
}

void CDocumentClock::Follow(CCaptureDocument* document)
{
    if (m_Document == document)
        return;
    if (m_Document != nullptr)
        m_Document->RemoveObserver(this);
    m_Document = document;
    m_Clock.Restart();
    if (m_Document != nullptr)
        m_Document->AddObserver(this);
}

void CDocumentClock::OnDocumentNotice(const DOCUMENT_NOTICE& notice)
{
    if (notice.Has(DocumentChange::StatisticsRefreshed) && m_Clock.Tick(Shown()))
        m_Refresh();
}

void CDocumentClock::OnShow(wxShowEvent& event)
{
    event.Skip();
    // The showing comes before the window is on screen: the refresh follows it.
    if (event.IsShown())
        m_Window->CallAfter([this] {
            if (m_Window->IsShownOnScreen() && m_Clock.Show())
                m_Refresh();
        });
}
