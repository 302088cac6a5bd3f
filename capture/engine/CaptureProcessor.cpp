#include "CaptureProcessor.h"

#include <algorithm>
#include <cstring>

#include "CaptureFilter.h"
#include "DiskCapture.h"
#include "FrameCopyTable.h"
#include "FrameFacts.h"
#include "MinuteSamples.h"
#include "PacketArray.h"
#include "PacketServices.h"
#include "PortDefinitions.h"
#include "QueueArray.h"
#include "Timing.h"

namespace {
// Frames processed while the conversation tables stay locked: at a few hundred nanoseconds a frame,
// a view reading a table waits some tens of microseconds at most.
constexpr DWORD kTableRunFrames = 64;
}  // namespace

CCaptureProcessor::CCaptureProcessor(CCriticalSection& processingLock, IProcessingStatistics* statistics,
                                     const CPortDefinitions* ports)
    : m_ProcessingLock(processingLock), m_Statistics(statistics), m_Ports(ports), m_Clock(GetSystemTimeAsUInt64)
{
}

void CCaptureProcessor::SetAdapterAddress(const BYTE address[6])
{
    CSingleLock guard(m_ProcessingLock);
    std::memcpy(m_AdapterAddress, address, 6);
}

void CCaptureProcessor::SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile)
{
    if (profile == nullptr)
        return;
    CSingleLock guard(m_ProcessingLock);
    m_Profile = *profile;
}

void CCaptureProcessor::SetLinkSpeed(ULONGLONG bitsPerSecond)
{
    CSingleLock guard(m_ProcessingLock);
    m_LinkSpeed = bitsPerSecond;
}

BOOL CCaptureProcessor::OpenDiskCapture(std::string* errorText)
{
    if (m_Profile.CaptureFile.Enabled == 0)
        return TRUE;
    if (m_Disk == nullptr) {
        if (errorText != nullptr)
            *errorText = "Capture to disk is not available.";
        return FALSE;
    }
    return m_Disk->Open(m_Profile, errorText);
}

BOOL CCaptureProcessor::StartCapture(UINT bufferKB, CPacketArray* buffer)
{
    CSingleLock guard(m_ProcessingLock);
    if (m_State.load() != CAPTURE_STATE_IDLE || m_StopPending.load() || buffer == nullptr)
        return FALSE;
    m_Buffer = buffer;
    m_StoredRecordsStay = !buffer->IsFixedSize() || buffer->GetCapacity() >= kTableRunFrames;
    m_Header = CAPTURE_HEADER{};
    m_StoredFrames.store(0, std::memory_order_relaxed);
    m_BufferFull = FALSE;

    InitCaptureHeader(&m_Header);
    m_Header.BufferKB = bufferKB;
    m_Header.BufferBytes = bufferKB * 1024u;
    m_Header.BufferMode = m_Profile.Buffer.Mode;
    m_Header.HeadersOnly = m_Profile.Buffer.Mode == 1 ? m_Profile.Buffer.HeadersOnly : 0;
    std::memcpy(m_Header.AdapterAddress, m_AdapterAddress, 6);
    m_Header.StartTime = Now();
    m_Header.StopTime = m_Header.StartTime;
    m_Buffer->Add(&m_Header, sizeof(m_Header), PACKET_STORE_HEADER);

    m_State = m_Profile.TriggerGroupCount > 0 ? CAPTURE_STATE_WAITING_FOR_TRIGGER : CAPTURE_STATE_CAPTURING;
    if (m_Disk != nullptr && m_Disk->IsOpen())
        m_Disk->Start(m_Header, m_AdapterAddress);
    return TRUE;
}

void CCaptureProcessor::CloseCaptureHeader()
{
    CloseHeaderTimes(&m_Header, Now());
    if (m_Buffer != nullptr)
        m_Buffer->Replace(PACKET_STORE_HEADER, &m_Header, sizeof(m_Header));
}

CPacketArray* CCaptureProcessor::StopCapture()
{
    CPacketArray* buffer = nullptr;
    CAPTURE_HEADER finalHeader;
    {
        CSingleLock guard(m_ProcessingLock);
        m_BufferFull = FALSE;
        if (m_State.load() == CAPTURE_STATE_IDLE && !m_StopPending.load())
            return nullptr;
        if (m_State.load() != CAPTURE_STATE_IDLE) {
            m_State = CAPTURE_STATE_IDLE;
            CloseCaptureHeader();
        }
        m_StopPending = FALSE;
        buffer = m_Buffer;
        // The store belongs to the capture's document, which may go as soon as the capture ended:
        // the processing thread must not reach it any more.
        m_Buffer = nullptr;
        finalHeader = m_Header;
    }
    // The disk thread is waited for with no engine lock held.
    if (m_Disk != nullptr)
        m_Disk->Stop(&finalHeader);
    return buffer;
}

// Called on the processing thread under the processing lock: the capture ends at once, but the disk
// thread is left to the owner's StopCapture, which the document's Stop command brings about.
void CCaptureProcessor::StopWhenFull()
{
    m_State = CAPTURE_STATE_IDLE;
    CloseCaptureHeader();
    m_BufferFull = TRUE;
    m_StopPending = TRUE;
    if (m_Document != nullptr)
        m_Document->PostStopCapture();
}

BOOL CCaptureProcessor::PauseCapture()
{
    CSingleLock guard(m_ProcessingLock);
    if (m_State.load() == CAPTURE_STATE_IDLE)
        return FALSE;
    m_State = CAPTURE_STATE_PAUSED;
    return TRUE;
}

BOOL CCaptureProcessor::ResumeCapture()
{
    CSingleLock guard(m_ProcessingLock);
    // An idle capture is not resumed: that would store frames without a started capture.
    if (m_State.load() == CAPTURE_STATE_CAPTURING || m_State.load() == CAPTURE_STATE_IDLE)
        return FALSE;
    m_State = CAPTURE_STATE_CAPTURING;
    return TRUE;
}

void CCaptureProcessor::SetCapturingState()
{
    m_State = CAPTURE_STATE_CAPTURING;
}

int CCaptureProcessor::GetCaptureState() const
{
    return m_BufferFull.load() ? CAPTURE_STATE_CAPTURING : m_State.load();
}

BOOL CCaptureProcessor::GetCaptureHeader(CAPTURE_HEADER* out)
{
    if (out == nullptr)
        return FALSE;
    CSingleLock guard(m_ProcessingLock);
    *out = m_Header;
    return TRUE;
}

BOOL CCaptureProcessor::RestartCaptureBuffer()
{
    CSingleLock guard(m_ProcessingLock);
    if (m_Buffer == nullptr)
        return FALSE;
    m_Buffer->Reset();
    m_Header.FramesStored = 0.0;
    m_Header.BytesStored = 0.0;
    m_Header.FramesCounted = 0.0;
    m_Header.BytesCounted = 0.0;
    m_StoredFrames.store(0, std::memory_order_relaxed);
    return m_Buffer->Add(&m_Header, sizeof(m_Header), PACKET_STORE_HEADER) > 0 ? TRUE : FALSE;
}

int CCaptureProcessor::GetServiceId(const FRAME_FACTS& facts) const
{
    return FindFactsService(m_Ports, facts);
}

bool CCaptureProcessor::PassesCaptureFilter(int serviceId, CPacket* packet)
{
    return CCaptureFilter::FilterAddresses(m_Profile, m_AdapterAddress, packet) &&
           CCaptureFilter::FilterFrame(&m_Profile, serviceId, packet) &&
           CCaptureFilter::FilterDataPatterns(m_Profile, packet);
}

// How many frames ahead of its turn each link of a frame's chain of lookups is asked for: its port
// pair's facts, then its flow's entry in front of the conversation tables, worked out from them (the
// records and the connection entry that entry names are asked for at the turn). Each link comes in
// while the frames between are processed. The
// queued records themselves are not asked for here: the queue's claim of the batch has asked for
// every line of them (CQueue::Claim reads ahead), and a capture's filter, checksum and copy into the
// store find a long frame's rest in the second-level cache. Asking for it again two frames ahead,
// into the first, did not pay: the corpus stored into a fixed store (ProcessingBench) was slower, the
// size mix stored live a little faster.
namespace {
constexpr DWORD kAheadHeaders = 11;
constexpr DWORD kAheadFlows = 6;
}  // namespace

void CCaptureProcessor::ProcessBatch(PACKET_RECORD* const* records, const UINT* lengths, DWORD count)
{
    CSingleLock guard(m_ProcessingLock);
    m_PairFacts.Follow(m_Ports, GetPacketServices());
    m_BatchLengths = lengths;
    m_BatchCount = count;
    for (DWORD start = 0; start < count; start += kTableRunFrames) {
        const DWORD end = std::min(count, start + kTableRunFrames);
        // The conversation tables and the packet store stay locked for a run of frames instead of
        // one locking each per frame; a view that reads them waits for one run at most. The order
        // is the one CCaptureEngine's locks describe: pair table, TCP table, packet store.
        if (m_Statistics != nullptr)
            m_Statistics->BeginRun();
        // An idle processor stores nothing and leaves the store alone: it may be gone with its document.
        const int state = m_State.load();
        CPacketArray* const store = state != CAPTURE_STATE_IDLE ? m_Buffer : nullptr;
        // The frames' layers serve the trigger, the capture filter, the store and the diagnosis; the
        // statistics steps read the facts. A frame whose layers are not kept has them worked out
        // when a getter asks, should the state change within the run.
        m_KeepHeaders = state == CAPTURE_STATE_CAPTURING || state == CAPTURE_STATE_WAITING_FOR_TRIGGER
                            ? HeaderFactsKeep::AnswersAndLayers
                            : HeaderFactsKeep::Nothing;
        if (store != nullptr)
            store->Lock();
        // The first frames of the batch start their chains here, a stage at a time: the later stages
        // wait for the links just asked for, but the first frames' chains then come in together
        // rather than one link after the other as each frame's turn comes.
        if (start == 0) {
            for (DWORD j = 0; j < count && j < kAheadHeaders; ++j)
                LookAhead(records, lengths, j, kNoFrame, kNoFrame);
            for (DWORD j = 0; j < count && j < kAheadFlows; ++j)
                LookAhead(records, lengths, kNoFrame, j, kNoFrame);
        }
        for (DWORD i = start; i < end; ++i) {
            const auto ahead = [i, count](DWORD frames) { return i + frames < count ? i + frames : kNoFrame; };
            LookAhead(records, lengths, ahead(kAheadHeaders), ahead(kAheadFlows), i);
            m_BatchAt = i;
            ProcessOne(records[i], m_Pending[i % kLookaheadSlots]);
        }
        // Handed on while the store is still locked, for the queues copy records gathered in place
        // from the store; and before the processing lock is given back, so that a StopCapture that
        // follows finds every stored frame in the disk queue before it stops the disk thread.
        m_DocumentBatch.Flush();
        m_DiskBatch.Flush();
        if (store != nullptr)
            store->Unlock();
        if (m_Statistics != nullptr)
            m_Statistics->EndRun();
    }
}

// The stages of the chains of lookups of two frames of the batch, by their places (kNoFrame: none at
// that stage), and the frame whose turn comes next. The first stage attaches the frame's record and
// gathers its header facts, which its turn takes up, and asks for its port pair's facts; the next one
// completes the facts from them, and the flow the frame's key names is worked out from its service
// port and asked for. Inlined into the batch's loop: as a call of its own, saving and restoring its
// registers cost a sixth of its instructions.
inline __attribute__((always_inline)) void CCaptureProcessor::LookAhead(PACKET_RECORD* const* records,
                                                                        const UINT* lengths, DWORD headersAt,
                                                                        DWORD flowsAt, DWORD turnAt)
{
    static_assert(kAheadHeaders < kLookaheadSlots, "the ring holds every frame whose chain is under way");
    if (headersAt != kNoFrame) {
        PendingFrame& frame = m_Pending[headersAt % kLookaheadSlots];
        frame.Attached = frame.Packet.Attach(0, records[headersAt], static_cast<int>(lengths[headersAt]), 0) != 0;
        frame.Completed = false;
        frame.Flow.Facts = &frame.Facts;
        frame.Flow.Slot = FRAME_FLOW::kNoFlow;
        if (frame.Attached) {
            // The headers are read once, for the service, the statistics filter and the capture's
            // counters. The layers are kept while a capture may store the frame: its filter and
            // diagnosis go on to ask getters that need them. The facts are gathered over the slot's
            // last frame's, as the intake gathers its own: every header fact is written here and
            // every derived fact at the second stage or the frame's turn, and the statistics filter's
            // decision is the one left to undo.
            // The length, size class and destination class, which only the counters of a stored
            // frame read, are worked out when the frame is stored (StoreFrame).
            frame.Facts.Packet = &frame.Packet;
            frame.Packet.GetHeaderFacts(&frame.Facts, m_KeepHeaders);
            frame.Facts.SidesCounted = -1;
            frame.Probe = m_PairFacts.ProbeOf(frame.Facts);
        }
    }
    FRAME_FLOW* located = nullptr;
    if (flowsAt != kNoFrame) {
        PendingFrame& frame = m_Pending[flowsAt % kLookaheadSlots];
        if (frame.Attached && m_PairFacts.Complete(frame.Probe, &frame.Facts)) {
            frame.Completed = true;
            located = &frame.Flow;
        }
    }
    const FRAME_FLOW* turn = turnAt != kNoFrame ? &m_Pending[turnAt % kLookaheadSlots].Flow : nullptr;
    if (m_Statistics != nullptr)
        m_Statistics->Prefetch(located, turn);
}

void CCaptureProcessor::ProcessOne(PACKET_RECORD* record, PendingFrame& frame)
{
    // The queue's reference, given back on return unless the store takes the record itself over.
    CFrameCopyRef copy = CFrameCopyRef::Adopt(record->FrameCopy);
    if (!frame.Attached)
        return;
    CPacket* packet = &frame.Packet;
    const ULONGLONG timestamp = record->Timestamp;
    FRAME_FACTS& facts = frame.Facts;
    if (!frame.Completed && !m_PairFacts.Complete(frame.Probe, &facts)) {
        CompleteFrameFacts(GetServiceId(facts), &facts);
        m_PairFacts.Remember(frame.Probe, facts);
    }
    const int serviceId = facts.Service;

    int tcpResult = 0;
    if (m_Statistics != nullptr && m_Statistics->StatisticsFilterAccepts(facts))
        tcpResult = m_Statistics->UpdateConversationTables(serviceId, facts, timestamp, GetStoredFrames(), m_State.load());

    if (m_State.load() == CAPTURE_STATE_WAITING_FOR_TRIGGER) {
        // The minute's totals as the intake has counted them so far, read without its lock.
        TRIGGER_STATISTICS statistics;
        if (m_Minutes != nullptr) {
            statistics.Packets = m_Minutes->GetCurrentPackets();
            statistics.Bytes = m_Minutes->GetCurrentBytes();
        }
        statistics.LinkSpeed = m_LinkSpeed;
        if (CStartTrigger::Test(m_Profile, serviceId, packet, statistics))
            SetCapturingState();
    }

    if (!m_BufferFull.load() && m_State.load() == CAPTURE_STATE_CAPTURING && m_Buffer != nullptr &&
        PassesCaptureFilter(serviceId, packet))
        StoreFrame(record, copy, packet, facts, tcpResult);
}

void CCaptureProcessor::QueueForDocument(const PACKET_RECORD* stored, DWORD recordSize, bool inPlace)
{
    CQueue* queue = m_Document->GetFrameQueue();
    if (queue == nullptr)
        return;
    CFrameCopyRef queued = CFrameCopyRef::ShareOf(stored->FrameCopy);
    if (stored->FrameCopy != 0 && !queued)
        return;
    if (inPlace)
        m_DocumentBatch.AddInPlace(queue, stored, recordSize);
    else
        m_DocumentBatch.Add(queue, stored, recordSize);
    queued.Detach();  // the batch's record holds it now
}

void CCaptureProcessor::StoreFrame(PACKET_RECORD* record, CFrameCopyRef& copy, CPacket* packet, FRAME_FACTS& facts,
                                   int tcpResult)
{
    // The header facts the capture's counters read besides those the lookahead gathered.
    GatherCounterFacts(&facts);
    const int serviceId = facts.Service;
    PACKET_RECORD* stored = record;
    UINT storedLength = record->CapturedLength;
    // The reference that the stored record carries: the frame's own, or a second one for a shortened copy.
    CFrameCopyRef* storedCopy = &copy;
    CFrameCopyRef shortenedCopy;

    if (m_Header.HeadersOnly != 0) {
        // Only the protocol headers are kept: a shortened copy of the record, which drops the long
        // frame's copy unless the headers themselves reach beyond the inline bytes.
        UINT offset = 0;
        packet->GetPayloadOffset(&offset);
        storedLength = std::min<UINT>(offset, record->CapturedLength);
        stored = reinterpret_cast<PACKET_RECORD*>(m_StoreBuffer);
        const UINT inlineBytes = std::min<UINT>(storedLength, MAX_INLINE_FRAME_LENGTH);
        UINT frameLength = 0;
        const BYTE* frame = packet->GetFrame(&frameLength);
        std::memcpy(stored, record, PACKET_RECORD_HEADER_SIZE);
        std::memcpy(stored->InlineFrame(), frame, std::min(inlineBytes, frameLength));
        stored->InlineFrame()[inlineBytes] = 0;
        stored->CapturedLength = storedLength;
        if (storedLength > MAX_INLINE_FRAME_LENGTH)
            shortenedCopy = copy.Share();
        storedCopy = &shortenedCopy;
        stored->FrameCopy = shortenedCopy.Handle();
        if (storedLength > MAX_INLINE_FRAME_LENGTH && !shortenedCopy)
            stored->CapturedLength = storedLength = MAX_INLINE_FRAME_LENGTH;
    }
    const ULONGLONG storedBefore = GetStoredFrames();
    stored->SequenceNumber = storedBefore + 1;
    const DWORD recordSize = StoredRecordSize(storedLength);

    // The run holds the store's lock (ProcessBatch).
    const DWORD nextLength = m_BatchAt + 1 < m_BatchCount ? m_BatchLengths[m_BatchAt + 1] : 0;
    const BYTE* place = m_Buffer->LockedAppendAhead(stored, recordSize, nextLength);
    if (place == nullptr) {
        // A circular store refuses only a record longer than its slots; it never fills up.
        if (!m_Buffer->IsFixedSize())
            StopWhenFull();
        return;
    }
    // The store now holds `stored`'s reference; every other holder takes its own. The queues take
    // the record from the store, where it stays until the run ends and they are handed it, rather
    // than from copies of their batches.
    storedCopy->Detach();
    const auto* inStore = reinterpret_cast<const PACKET_RECORD*>(place);
    const bool inPlace = m_StoredRecordsStay;
    if (m_Document != nullptr)
        m_Document->AddPacket(stored, storedLength);
    UpdateHeaderCounters(&m_Header, m_AdapterAddress, facts);
    if (m_Disk != nullptr)
        m_Disk->Queue(inStore, recordSize, m_DiskBatch, inPlace);
    if (m_Header.FramesStored == 1.0 && m_Document != nullptr)
        m_Document->SetModifiedFlag();
    if (m_Document != nullptr)
        QueueForDocument(inStore, recordSize, inPlace);
    if (m_Statistics != nullptr) {
        m_Statistics->UpdateCaptureStatistics(facts);
        m_Statistics->DiagnoseFrame(serviceId, packet, storedBefore, tcpResult);
    }
    // The processing thread is the only writer: no read-modify-write needed.
    m_StoredFrames.store(storedBefore + 1, std::memory_order_relaxed);
    m_Header.FramesCounted += 1.0;
    m_Header.BytesCounted += stored->CapturedLength;
}
