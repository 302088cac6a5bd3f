#include "CaptureDocumentChoice.h"

int ChooseCaptureDocument(bool reuse, std::span<const CAPTURE_DOCUMENT_CANDIDATE> candidates)
{
    if (!reuse)
        return -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].IsRemembered)
            return static_cast<int>(i);
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!candidates[i].IsFile && !candidates[i].IsGlobalSummary)
            return static_cast<int>(i);
    }
    return -1;
}
