#pragma once
// The capture document's update notice: what changed since the views last heard, told to every
// registered observer on the user-interface thread. Views redraw from it instead of asking the
// document on a timer; a view registers when it is made and unregisters in its destructor.

// The flags of DOCUMENT_NOTICE::Changes.
namespace DocumentChange {
constexpr unsigned RowsAdded = 0x01;            // the packet index holds other rows (new frames, a ring that moved on)
constexpr unsigned CaptureState = 0x02;         // capturing, paused or stopped
constexpr unsigned Reset = 0x04;                // emptied for a new capture, or filled by a load at once
// A tick of the statistics clock for a capture, a loading file and the global summary (the views'
// only clock: each refreshes every so many of them); a loaded file's tables that changed.
constexpr unsigned StatisticsRefreshed = 0x08;
constexpr unsigned Title = 0x10;                // the window title changed
constexpr unsigned Styles = 0x20;               // the protocol colours changed: rows are drawn anew
}  // namespace DocumentChange

struct DOCUMENT_NOTICE {
    unsigned Changes = 0;
    bool Has(unsigned change) const { return (Changes & change) != 0; }
};

class IDocumentObserver {
public:
    virtual void OnDocumentNotice(const DOCUMENT_NOTICE& notice) = 0;

protected:
    ~IDocumentObserver() = default;
};
