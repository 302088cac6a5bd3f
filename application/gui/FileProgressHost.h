#pragma once
// How loading and saving a capture file show their progress and ask their question in the windows:
// the main frame's progress bar, repainted as it moves, and a message box. While the bar shows, Esc
// in the main window (or the program being asked to end) stops the work.
#include <wx/eventfilter.h>

#include "CaptureFileHost.h"

class CFileProgressHost : public ICaptureFileHost {
public:
    CFileProgressHost();
    ~CFileProgressHost() override;
    CFileProgressHost(const CFileProgressHost&) = delete;
    CFileProgressHost& operator=(const CFileProgressHost&) = delete;

    void BeginProgress(ULONGLONG total) override;
    void SetProgress(ULONGLONG done) override;
    void EndProgress() override;
    BOOL AskLoadFirstPart(const std::string& question) override;
    BOOL Cancelled() override;

    void Cancel() { m_Cancelled = true; }
    // The host whose work runs now (the innermost), null when none does.
    static CFileProgressHost* Active();

private:
    // Sees every event while the work runs; Esc (to whichever window it goes) stops the work. An
    // event filter, so that no window's handler table changes while the work's pumping dispatches.
    class CEscapeFilter : public wxEventFilter {
    public:
        explicit CEscapeFilter(CFileProgressHost& host) : m_Host(host) {}
        int FilterEvent(wxEvent& event) override;

    private:
        CFileProgressHost& m_Host;
    };

    void StopListening();

    ULONGLONG m_Total = 0;
    bool m_Cancelled = false;
    bool m_Listening = false;
    CEscapeFilter m_Filter{*this};
    CFileProgressHost* m_Outer = nullptr;
};
