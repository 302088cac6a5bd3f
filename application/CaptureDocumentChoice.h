#pragma once
// Which capture window a Start (as opposed to New Capture) runs in: the one the last capture ran in
// while it is still open, else the first window that is neither a loaded file nor the global summary.
#include <span>

// One open document of the capture window template, in the document manager's order.
struct CAPTURE_DOCUMENT_CANDIDATE {
    bool IsRemembered = false;    // the application's current capture document (so still open)
    bool IsFile = false;          // holds a loaded capture file
    bool IsGlobalSummary = false;
};

// The index of the candidate to reuse, or -1 for a new window. reuse false (New Capture) is always -1.
int ChooseCaptureDocument(bool reuse, std::span<const CAPTURE_DOCUMENT_CANDIDATE> candidates);
