#pragma once
#include <string>

#include "WinTypes.h"

// What loading, saving and exporting a capture file tell while they work and ask of the user: the
// program's windows, or a test. Everything is called on the caller's thread.
class ICaptureFileHost {
public:
    virtual ~ICaptureFileHost() = default;
    virtual void BeginProgress(ULONGLONG /*total*/) {}
    // `done` of the total: the host moves its bar and, when it moved, lets its windows repaint.
    virtual void SetProgress(ULONGLONG /*done*/) {}
    virtual void EndProgress() {}
    // TRUE once the user asked the work to stop; asked whenever progress is told.
    virtual BOOL Cancelled() { return FALSE; }
    // The file is larger than the memory allows (question: LOAD_FILE_TOO_LARGE_TEXT filled in):
    // TRUE loads the part that fits.
    virtual BOOL AskLoadFirstPart(const std::string& /*question*/) { return FALSE; }
};

// Progress told to a host at most once per thousandth of the total (and at its end).
class CFileProgress {
public:
    CFileProgress(ICaptureFileHost* host, ULONGLONG total) : m_Host(host), m_Total(total), m_Step(total / 1000 + 1)
    {
        if (m_Host != nullptr)
            m_Host->BeginProgress(total);
    }
    ~CFileProgress()
    {
        if (m_Host != nullptr)
            m_Host->EndProgress();
    }
    CFileProgress(const CFileProgress&) = delete;
    CFileProgress& operator=(const CFileProgress&) = delete;
    // Whether the host was asked to stop; a load asks as often as it tells its progress.
    bool Cancelled() const { return m_Host != nullptr && m_Host->Cancelled(); }
    void Set(ULONGLONG done)
    {
        if (m_Host != nullptr && (done >= m_Told + m_Step || done >= m_Total) && done != m_Told) {
            m_Told = done;
            m_Host->SetProgress(done);
        }
    }

private:
    ICaptureFileHost* m_Host;
    ULONGLONG m_Total;
    ULONGLONG m_Step;
    ULONGLONG m_Told = 0;
};
