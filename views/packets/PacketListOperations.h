#pragma once
// The packet list's long operations without a window: selecting the rows related to a reference
// frame, the conversation a hide removes, and the text a copy puts on the clipboard. CPacketListWorker
// runs one of them at a time on a thread of its own, so the list stays responsive over a capture of
// many thousands of frames.
//
// The worker never touches the grid: it reads the packet index and the store through their own
// locks, formats rows with its own decoders, and hands its answer (which rows, which text) to the
// view through IWindowHandle; the view applies it on the user-interface thread.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "PacketIndexRecord.h"
#include "PacketListRows.h"
#include "PacketSummaryLine.h"
#include "WinTypes.h"

class CCaptureDocument;
class CPortDefinitions;
class IWindowHandle;

// What a select-related run compares; the numbers are the modes of the list's select commands.
enum class RelatedMode : int {
    SourceAddress = 0,
    DestinationAddress = 1,
    BothAddresses = 2,
    Protocol = 3,
    SourcePort = 4,
    DestinationPort = 5,
    Conversation = 6,
    HideConversation = 7,  // a conversation run whose selection is then hidden
};

// The mode of a select-related command (ID_SELECT_BY_* or ID_HIDE_CONVERSATION); FALSE for others.
BOOL RelatedModeOfCommand(UINT command, RelatedMode* mode);

// The record with the addresses a conversation is matched by. A DDP record's keys hold the source as
// header bytes 6, 7, 8, 9 and the destination as 4, 5, 6, 8, so each key mixes in the other side's
// bytes and a reply's keys never equal the request's swapped; the answer holds each side's own
// network and node (bytes 0, 1 and 3 of its key) instead. Other records come back unchanged.
PACKET_INDEX_RECORD WithOwnDdpAddresses(const PACKET_INDEX_RECORD& record);

// Whether a frame, given as the index record its stored bytes give, is related to the reference in
// that mode. A frame whose addresses could not be read (a cut or damaged frame) matches nothing.
bool IsRelatedFrame(const PACKET_INDEX_RECORD& frame, const PACKET_INDEX_RECORD& reference, RelatedMode mode);

// A copy never grows beyond this (the text and its terminating zero), and is cut at a row boundary.
constexpr size_t PACKET_LIST_COPY_LIMIT = 4194304;
// What the user is told when a copy was cut; FormatCopyLimitMessage fills in the megabytes.
extern const char PACKET_LIST_COPY_LIMIT_MESSAGE[];
std::string FormatCopyLimitMessage();

struct PACKET_LIST_COPY {
    std::string Text;     // heading line and selected rows, tab-separated, lines ended by CR LF
    bool Limited = false; // rows were left out to stay under PACKET_LIST_COPY_LIMIT
    LONG FirstRow = -1;   // the first selected row; -1: nothing was selected, nothing to copy
};

// Builds the copy text once, heading first (unless every heading is empty), then every selected row
// from the first on; cells(row, out) gives the row's cell texts (FALSE: the row is gone, skipped).
// step is told once per row passed, and may be empty.
PACKET_LIST_COPY BuildCopyText(const std::vector<std::string>& headings, const std::vector<bool>& selected,
                               const std::function<BOOL(LONG, std::vector<std::string>*)>& cells,
                               const std::function<void()>& step = {});

// wParam of QRX_WM_WORKER_UPDATE: the first match of a run (lParam the row, to become current
// without changing the selection), or the run's end (lParam the command; the outcome waits in
// the worker).
constexpr WPARAM WORKER_UPDATE_FIRST_MATCH = 0;
constexpr WPARAM WORKER_UPDATE_FINISHED = 1;

struct PACKET_LIST_JOB {
    UINT Command = 0;                 // ID_SELECT_BY_*, ID_HIDE_CONVERSATION or ID_EDIT_COPY
    PACKET_INDEX_RECORD Reference{};  // select related and hide: the frame the others are compared with
    std::vector<bool> Selected;       // copy: the selection flag of every row
};

struct PACKET_LIST_OUTCOME {
    UINT Command = 0;
    bool Ran = false;            // false: nothing to do (no rows, no selection)
    bool Stopped = false;        // stopped before the last row
    std::vector<bool> Selected;  // select related: the flag of every row compared
    LONG FirstMatch = -1;
    PACKET_LIST_COPY Copy;
};

// Where a run reports. Null handles receive nothing.
struct PACKET_LIST_REPORTS {
    const std::atomic<bool>* Stop = nullptr;
    IWindowHandle* View = nullptr;      // QRX_WM_WORKER_UPDATE
    IWindowHandle* Progress = nullptr;  // QRX_WM_PROGRESS_BEGIN / SET / END, only when the bar moves
};

// What a copy formats rows with: the list's context and options; the worker builds its own rows
// and decoders from them.
struct PACKET_LIST_COPY_CONTEXT {
    PACKET_LIST_CONTEXT Rows;
    PACKET_SUMMARY_OPTIONS Options;
    const CPortDefinitions* Ports = nullptr;
};

// The operations, run on the caller's thread.
PACKET_LIST_OUTCOME SelectRelatedRows(CCaptureDocument& document, const PACKET_INDEX_RECORD& reference,
                                      RelatedMode mode, const PACKET_LIST_REPORTS& reports);
PACKET_LIST_OUTCOME CopySelectedRows(const PACKET_LIST_COPY_CONTEXT& context, const std::vector<bool>& selected,
                                     const PACKET_LIST_REPORTS& reports);

class CPacketListWorker {
public:
    // view receives QRX_WM_WORKER_UPDATE, progress the progress messages (the main frame).
    CPacketListWorker(CCaptureDocument& document, IWindowHandle* view, IWindowHandle* progress);
    ~CPacketListWorker();
    CPacketListWorker(const CPacketListWorker&) = delete;
    CPacketListWorker& operator=(const CPacketListWorker&) = delete;

    void SetCopyContext(const PACKET_LIST_COPY_CONTEXT& context) { m_CopyContext = context; }

    // Starts the job on the worker's thread. FALSE, with nothing started, while an earlier run is
    // busy (until its outcome was taken) or for a command that is not one of the list's operations.
    BOOL Start(const PACKET_LIST_JOB& job);
    bool IsBusy() const { return m_Busy.load(); }
    // Asks the run to end at its next row; the outcome still follows.
    void RequestStop() { m_Stop.store(true); }
    // Waits for the run's end, then gives its outcome and makes the worker idle.
    PACKET_LIST_OUTCOME TakeOutcome();

private:
    void Run(PACKET_LIST_JOB job);

    CCaptureDocument& m_Document;
    IWindowHandle* m_View;
    IWindowHandle* m_Progress;
    PACKET_LIST_COPY_CONTEXT m_CopyContext;
    std::atomic<bool> m_Busy{false};
    std::atomic<bool> m_Stop{false};
    PACKET_LIST_OUTCOME m_Outcome;  // written by the thread, read after the join
    std::thread m_Thread;
};
