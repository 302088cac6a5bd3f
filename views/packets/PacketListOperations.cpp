#include "PacketListOperations.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>

#include "CaptureDocument.h"
#include "CommandIds.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "PacketIndexer.h"
#include "ProgressMeter.h"
#include "StoredFrames.h"
#include "WindowHandle.h"
#include "WindowMessages.h"

const char PACKET_LIST_COPY_LIMIT_MESSAGE[] =
    "Your  selection has been limited to %d MB of information due to limitations of the Windows Clipboard.";

std::string FormatCopyLimitMessage()
{
    char text[160];
    std::snprintf(text, sizeof text, PACKET_LIST_COPY_LIMIT_MESSAGE, static_cast<int>(PACKET_LIST_COPY_LIMIT >> 20));
    return text;
}

BOOL RelatedModeOfCommand(UINT command, RelatedMode* mode)
{
    static constexpr struct {
        UINT Command;
        RelatedMode Mode;
    } kModes[] = {
        {ID_SELECT_BY_SOURCE_ADDRESS, RelatedMode::SourceAddress},
        {ID_SELECT_BY_DESTINATION_ADDRESS, RelatedMode::DestinationAddress},
        {ID_SELECT_BY_BOTH_ADDRESSES, RelatedMode::BothAddresses},
        {ID_SELECT_BY_PROTOCOL, RelatedMode::Protocol},
        {ID_SELECT_BY_SOURCE_PORT, RelatedMode::SourcePort},
        {ID_SELECT_BY_DESTINATION_PORT, RelatedMode::DestinationPort},
        {ID_SELECT_BY_CONVERSATION, RelatedMode::Conversation},
        {ID_HIDE_CONVERSATION, RelatedMode::HideConversation},
    };
    for (const auto& entry : kModes)
        if (entry.Command == command) {
            *mode = entry.Mode;
            return TRUE;
        }
    return FALSE;
}

namespace {

bool IsTcpOrUdp(int protocol)
{
    return protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP;
}

// The index records carry each kind's addresses left-aligned and zero-filled, so two addresses of
// one kind are equal when all 16 bytes are.
bool SameAddress(WORD kind, const BYTE* a, WORD referenceKind, const BYTE* b)
{
    return kind != INDEX_ADDRESS_NONE && kind == referenceKind && std::memcmp(a, b, 16) == 0;
}

// The protocol test of mode 3 by EtherType; kinds without one never match.
bool SameProtocol(const PACKET_INDEX_RECORD& frame, const PACKET_INDEX_RECORD& reference)
{
    switch (frame.EtherType) {
    case ETHERTYPE_ARP:
    case ETHERTYPE_RARP:
    case ETHERTYPE_IPX:
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP:
    case ETHERTYPE_XNS:
        // -1: the field was not captured (an XNS payload under 30 bytes, a cut ARP header).
        return frame.Detail != -1 && frame.Detail == reference.Detail;
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6:
        if (frame.Protocol != reference.Protocol || frame.Protocol < 0)
            return false;
        if (!IsTcpOrUdp(reference.Protocol))
            return true;
        if (reference.Detail == -1)
            return frame.SourcePort == reference.SourcePort || frame.DestinationPort == reference.DestinationPort ||
                   frame.DestinationPort == reference.SourcePort || frame.SourcePort == reference.DestinationPort;
        return frame.Detail == reference.Detail;
    case ETHERTYPE_NETBEUI:
        return frame.Protocol == reference.Protocol && frame.Detail != -1 && frame.Detail == reference.Detail;
    case ETHERTYPE_OTHER_LLC:
        return frame.Detail != -1 && frame.Detail == reference.Detail &&
               (frame.Detail != 0xAAAA || frame.Protocol == reference.Protocol);
    default:
        return false;
    }
}

bool SamePort(const PACKET_INDEX_RECORD& frame, const PACKET_INDEX_RECORD& reference, bool source)
{
    switch (frame.EtherType) {
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6:
        if (!IsTcpOrUdp(reference.Protocol) || !IsTcpOrUdp(frame.Protocol))
            return false;
        break;
    case ETHERTYPE_IPX:
        break;
    default:
        return false;
    }
    return source ? frame.SourcePort == reference.SourcePort : frame.DestinationPort == reference.DestinationPort;
}

}  // namespace

PACKET_INDEX_RECORD WithOwnDdpAddresses(const PACKET_INDEX_RECORD& record)
{
    if (record.EtherType != ETHERTYPE_APPLETALK || record.AddressKind != INDEX_ADDRESS_APPLETALK)
        return record;
    PACKET_INDEX_RECORD own = record;
    for (BYTE* key : {own.SourceAddress, own.DestinationAddress}) {
        key[2] = key[3];
        key[3] = 0;
    }
    return own;
}

bool IsRelatedFrame(const PACKET_INDEX_RECORD& frameRecord, const PACKET_INDEX_RECORD& referenceRecord,
                    RelatedMode mode)
{
    const PACKET_INDEX_RECORD frame = WithOwnDdpAddresses(frameRecord);
    const PACKET_INDEX_RECORD reference = WithOwnDdpAddresses(referenceRecord);
    if (frame.EtherType != reference.EtherType || frame.AddressKind == INDEX_ADDRESS_NONE)
        return false;
    const bool source = SameAddress(frame.AddressKind, frame.SourceAddress, reference.AddressKind, reference.SourceAddress);
    const bool destination =
        SameAddress(frame.AddressKind, frame.DestinationAddress, reference.AddressKind, reference.DestinationAddress);
    switch (mode) {
    case RelatedMode::SourceAddress:
        return source;
    case RelatedMode::DestinationAddress:
        return destination;
    case RelatedMode::BothAddresses:
        return source && destination;
    case RelatedMode::Protocol:
        return SameProtocol(frame, reference);
    case RelatedMode::SourcePort:
        return SamePort(frame, reference, true);
    case RelatedMode::DestinationPort:
        return SamePort(frame, reference, false);
    case RelatedMode::Conversation:
    case RelatedMode::HideConversation:
        break;
    }
    const bool crossed =
        SameAddress(frame.AddressKind, frame.SourceAddress, reference.AddressKind, reference.DestinationAddress) &&
        SameAddress(frame.AddressKind, frame.DestinationAddress, reference.AddressKind, reference.SourceAddress);
    switch (frame.EtherType) {
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6:
    case ETHERTYPE_IPX:
        // Ports travel with their addresses: the reply of A:1 -> B:2 is B:2 -> A:1, and another
        // connection between the same hosts has other ports.
        return (source && destination && frame.SourcePort == reference.SourcePort &&
                frame.DestinationPort == reference.DestinationPort) ||
               (crossed && frame.SourcePort == reference.DestinationPort &&
                frame.DestinationPort == reference.SourcePort);
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP:
    case ETHERTYPE_XNS:
    case ETHERTYPE_NETBEUI:
    case ETHERTYPE_OTHER_LLC:
        return ((source && destination) || crossed) && SameProtocol(frame, reference);
    default:
        return (source && destination) || crossed;
    }
}

PACKET_LIST_COPY BuildCopyText(const std::vector<std::string>& headings, const std::vector<bool>& selected,
                               const std::function<BOOL(LONG, std::vector<std::string>*)>& cells,
                               const std::function<void()>& step)
{
    PACKET_LIST_COPY copy;
    LONG first = -1;
    for (size_t row = 0; row < selected.size(); ++row)
        if (selected[row]) {
            first = static_cast<LONG>(row);
            break;
        }
    if (first < 0)
        return copy;
    copy.FirstRow = first;

    auto appendLine = [](std::string& text, const std::vector<std::string>& parts) {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                text += '\t';
            text += parts[i];
        }
        text += "\r\n";
    };
    bool anyHeading = false;
    for (const std::string& heading : headings)
        anyHeading = anyHeading || !heading.empty();
    if (anyHeading)
        appendLine(copy.Text, headings);

    std::vector<std::string> parts;
    std::string line;
    for (size_t row = static_cast<size_t>(first); row < selected.size(); ++row) {
        if (step)
            step();
        if (!selected[row])
            continue;
        parts.clear();
        if (!cells(static_cast<LONG>(row), &parts))
            continue;
        line.clear();
        appendLine(line, parts);
        // The text and its terminating zero stay under the limit; a line that would reach it is
        // left out with every row after it.
        if (copy.Text.size() + line.size() + 1 >= PACKET_LIST_COPY_LIMIT) {
            copy.Limited = true;
            break;
        }
        copy.Text += line;
    }
    return copy;
}

namespace {

// Progress through the handle, posted only when the bar moves, so that a run of a million rows posts
// at most a hundred messages.
class CProgressReport {
public:
    CProgressReport(IWindowHandle* window, DWORD total) : m_Window(window)
    {
        m_Meter.BeginProgress(total);
        PostToWindow(m_Window, QRX_WM_PROGRESS_BEGIN, 0, static_cast<LPARAM>(total));
    }
    ~CProgressReport() { PostToWindow(m_Window, QRX_WM_PROGRESS_END, 0, 0); }
    CProgressReport(const CProgressReport&) = delete;
    CProgressReport& operator=(const CProgressReport&) = delete;

    void Set(DWORD done)
    {
        m_Done = done;
        if (m_Meter.SetProgress(done))
            PostToWindow(m_Window, QRX_WM_PROGRESS_SET, 0, static_cast<LPARAM>(done));
    }
    void Step()
    {
        ++m_Done;
        if (m_Meter.StepProgress())
            PostToWindow(m_Window, QRX_WM_PROGRESS_SET, 0, static_cast<LPARAM>(m_Done));
    }

private:
    IWindowHandle* m_Window;
    CProgressMeter m_Meter;
    DWORD m_Done = 0;
};

bool StopAsked(const PACKET_LIST_REPORTS& reports)
{
    return reports.Stop != nullptr && reports.Stop->load(std::memory_order_relaxed);
}

}  // namespace

PACKET_LIST_OUTCOME SelectRelatedRows(CCaptureDocument& document, const PACKET_INDEX_RECORD& reference,
                                      RelatedMode mode, const PACKET_LIST_REPORTS& reports)
{
    PACKET_LIST_OUTCOME outcome;
    CPacketIndex& index = document.GetPacketIndex();
    const LONG count = static_cast<LONG>(index.GetCount());
    if (count <= 0)
        return outcome;
    outcome.Ran = true;
    outcome.Selected.assign(static_cast<size_t>(count), false);
    CProgressReport progress(reports.Progress, static_cast<DWORD>(count));

    // The frame's own record is built again from its stored bytes, bounded by what was captured,
    // with the worker's own parser.
    CPacketIndexer indexer;
    alignas(8) BYTE frame[PACKET_LIST_FRAME_BYTES];
    for (LONG row = 0; row < count; ++row) {
        PACKET_INDEX_RECORD stored{};
        const StoredFrameRead read = ReadStoredFrame(document, row, indexer, frame, sizeof frame, &stored);
        if (read == StoredFrameRead::NotStored)
            continue;
        if (read != StoredFrameRead::Parsed || stored.EtherType != reference.EtherType) {
            progress.Set(static_cast<DWORD>(row));
        } else {
            if (IsRelatedFrame(stored, reference, mode)) {
                outcome.Selected[static_cast<size_t>(row)] = true;
                if (outcome.FirstMatch < 0) {
                    outcome.FirstMatch = row;
                    PostToWindow(reports.View, QRX_WM_WORKER_UPDATE, WORKER_UPDATE_FIRST_MATCH, row);
                }
            }
            progress.Step();
        }
        if (StopAsked(reports)) {
            outcome.Stopped = row + 1 < count;
            break;
        }
    }
    return outcome;
}

PACKET_LIST_OUTCOME CopySelectedRows(const PACKET_LIST_COPY_CONTEXT& context, const std::vector<bool>& selected,
                                     const PACKET_LIST_REPORTS& reports)
{
    PACKET_LIST_OUTCOME outcome;
    if (context.Rows.Document == nullptr)
        return outcome;
    // Rows and decoders of the worker's own: the grid's belong to the painting thread.
    CPacketListRows rows(context.Rows);
    rows.SetSummaryOptions(context.Options);
    rows.GetSummaryBuilder().SetPortDefinitions(context.Ports);
    rows.GetSummaryBuilder().SetNetworkNames(context.Rows.Names);

    std::vector<std::string> headings;
    for (const PACKET_LIST_COLUMN& column : PACKET_LIST_COLUMNS)
        headings.emplace_back(column.Heading);
    size_t first = 0;
    while (first < selected.size() && !selected[first])
        ++first;
    if (first == selected.size())
        return outcome;
    outcome.Ran = true;
    CProgressReport progress(reports.Progress, static_cast<DWORD>(selected.size() - first));
    bool stopped = false;
    outcome.Copy = BuildCopyText(
        headings, selected,
        [&](LONG row, std::vector<std::string>* cells) -> BOOL {
            if (stopped || StopAsked(reports)) {
                stopped = true;
                return FALSE;
            }
            const PACKET_LIST_ROW* formatted = rows.GetRow(row);
            if (formatted == nullptr)
                return FALSE;
            cells->assign(formatted->Cells.begin(), formatted->Cells.end());
            return TRUE;
        },
        [&] { progress.Step(); });
    if (stopped) {
        // A copy cut short by the user would pass for a whole one: nothing goes to the clipboard.
        outcome.Stopped = true;
        outcome.Copy = PACKET_LIST_COPY{};
    }
    return outcome;
}

// ---- Worker ----------------------------------------------------------------------------------------

CPacketListWorker::CPacketListWorker(CCaptureDocument& document, IWindowHandle* view, IWindowHandle* progress)
    : m_Document(document), m_View(view), m_Progress(progress)
{
}

CPacketListWorker::~CPacketListWorker()
{
    m_Stop.store(true);
    if (m_Thread.joinable())
        m_Thread.join();
}

BOOL CPacketListWorker::Start(const PACKET_LIST_JOB& job)
{
    RelatedMode mode{};
    if (job.Command != ID_EDIT_COPY && !RelatedModeOfCommand(job.Command, &mode))
        return FALSE;
    // Busy from here, not from the thread's first instruction: a second start in between would
    // otherwise run a second thread over the same outcome.
    bool idle = false;
    if (!m_Busy.compare_exchange_strong(idle, true))
        return FALSE;
    if (m_Thread.joinable())
        m_Thread.join();
    m_Stop.store(false);
    m_Outcome = PACKET_LIST_OUTCOME{};
    try {
        m_Thread = std::thread(&CPacketListWorker::Run, this, job);
    } catch (const std::system_error&) {
        m_Busy.store(false);
        return FALSE;
    }
    return TRUE;
}

void CPacketListWorker::Run(PACKET_LIST_JOB job)
{
    pthread_setname_np(pthread_self(), "packet list");
    const PACKET_LIST_REPORTS reports{&m_Stop, m_View, m_Progress};
    PACKET_LIST_OUTCOME outcome;
    RelatedMode mode{};
    if (job.Command == ID_EDIT_COPY)
        outcome = CopySelectedRows(m_CopyContext, job.Selected, reports);
    else if (RelatedModeOfCommand(job.Command, &mode))
        outcome = SelectRelatedRows(m_Document, job.Reference, mode, reports);
    outcome.Command = job.Command;
    m_Outcome = std::move(outcome);
    PostToWindow(m_View, QRX_WM_WORKER_UPDATE, WORKER_UPDATE_FINISHED, static_cast<LPARAM>(job.Command));
}

PACKET_LIST_OUTCOME CPacketListWorker::TakeOutcome()
{
    if (m_Thread.joinable())
        m_Thread.join();
    PACKET_LIST_OUTCOME outcome = std::move(m_Outcome);
    m_Outcome = PACKET_LIST_OUTCOME{};
    m_Busy.store(false);
    return outcome;
}
