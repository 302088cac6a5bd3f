#pragma once
// A window's refresh at its document's clock: every `period` StatisticsRefreshed notices of the
// document, while the window is shown; a window that is hidden when its refresh falls due takes it
// at the first tick, or the showing, that finds it shown again. Declare it after the members the
// refresh reads: it stops following before they go.
#include <functional>

#include <wx/window.h>

#include "DocumentNotice.h"
#include "RefreshClock.h"

class CCaptureDocument;

class CDocumentClock : private IDocumentObserver {
public:
    CDocumentClock(wxWindow* window, int periodTicks, std::function<void()> refresh);
    ~CDocumentClock();
    CDocumentClock(const CDocumentClock&) = delete;
    CDocumentClock& operator=(const CDocumentClock&) = delete;

    // The document whose clock the window follows; null for none.
    void Follow(CCaptureDocument* document);
    CCaptureDocument* Document() const { return m_Document; }
    // A refresh that does more than draw (samples kept, tables aged) runs hidden too.
    void RefreshWhileHidden(bool hidden) { m_WhileHidden = hidden; }
    int Period() const { return m_Clock.Period(); }

private:
    void OnDocumentNotice(const DOCUMENT_NOTICE& notice) override;
    void OnShow(wxShowEvent& event);
    bool Shown() const { return m_WhileHidden || m_Window->IsShownOnScreen(); }

    wxWindow* m_Window;
    std::function<void()> m_Refresh;
    CRefreshClock m_Clock;
    CCaptureDocument* m_Document = nullptr;
    bool m_WhileHidden = false;
};
