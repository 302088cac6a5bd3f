#pragma once
// How loading and saving a capture file show their progress and ask their question in the windows:
// the main frame's progress bar, repainted as it moves, and a message box.
#include "CaptureFileHost.h"

class CFileProgressHost : public ICaptureFileHost {
public:
    void BeginProgress(ULONGLONG total) override;
    void SetProgress(ULONGLONG done) override;
    void EndProgress() override;
    BOOL AskLoadFirstPart(const std::string& question) override;

private:
    ULONGLONG m_Total = 0;
};
