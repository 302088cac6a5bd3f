#pragma once
// The capture control and the per-frame work of the processing thread: for each frame taken from the
// frame queue it updates the network-wide conversation tables, tests the start trigger while the
// capture waits for it, runs the three capture filter stages, and stores an accepted frame in the
// capture's packet store behind the CAPTURE_HEADER, in the capture document and in the disk queue.
//
// The owner (the engine) supplies the processing lock, the statistics components and the clock. The
// processor owns no thread; CProcessingThread runs it over the frame queue.
//
// A buffer that stops when filled ends the capture from the processing thread without waiting for
// anything: the state becomes idle, the header gets its stop time and the document is asked to post
// the Stop command. The owner's StopCapture, called later with no engine lock held, then stops the
// disk thread. No thread ever waits for the disk thread while holding the processing lock.
#include <atomic>
#include <functional>
#include <string>

#include "CaptureDocumentInterface.h"
#include "CaptureFilterProfile.h"
#include "CaptureHeader.h"
#include "CaptureState.h"
#include "CriticalSection.h"
#include "EngineHooks.h"
#include "FrameFacts.h"
#include "Packet.h"
#include "PacketRecord.h"
#include "PortPairFacts.h"
#include "ProcessingStatistics.h"
#include "QueueBatch.h"
#include "StartTrigger.h"
#include "WinTypes.h"

class CFrameCopyRef;
class CMinuteSamples;
class CPacketArray;
class CPortDefinitions;
class CDiskCapture;

class CCaptureProcessor : public IProcessingStep {
public:
    using Clock = std::function<ULONGLONG()>;

    // processingLock: the engine's processing lock, taken around every frame and every state change.
    // statistics and ports may be null (no conversation tables; every frame has service id -1).
    CCaptureProcessor(CCriticalSection& processingLock, IProcessingStatistics* statistics,
                      const CPortDefinitions* ports);
    CCaptureProcessor(const CCaptureProcessor&) = delete;
    CCaptureProcessor& operator=(const CCaptureProcessor&) = delete;

    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    // The owner holds the processing lock.
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }
    void SetAdapterAddress(const BYTE address[6]);
    // Copies the profile; the owner calls it before StartCapture, while the capture is idle.
    void SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile);
    const CAPTURE_FILTER_PROFILE& GetCaptureProfile() const { return m_Profile; }
    void SetDocument(ICaptureDocument* document) { m_Document = document; }
    // The owner holds the processing lock.
    ICaptureDocument* GetDocument() const { return m_Document; }
    // The document's frame queue, nullptr without one; the owner holds the processing lock.
    CQueue* GetDocumentQueue() const { return m_Document != nullptr ? m_Document->GetFrameQueue() : nullptr; }
    void SetDiskCapture(CDiskCapture* disk) { m_Disk = disk; }
    // Where the trigger's statistic condition reads the running minute's totals (null: they read 0),
    // and the link speed it measures utilisation by. Set while the capture is idle.
    void SetMinuteSamples(const CMinuteSamples* minutes) { m_Minutes = minutes; }
    void SetLinkSpeed(ULONGLONG bitsPerSecond);

    // Creates the first capture file when the profile saves to disk; TRUE when there is nothing to
    // create. Called before StartCapture; the message says why a file could not be created.
    BOOL OpenDiskCapture(std::string* errorText);

    // The caller has made sure that the engine runs. FALSE outside the idle state or without a buffer.
    BOOL StartCapture(UINT bufferKB, CPacketArray* buffer);
    // Ends the capture (or completes a buffer-full stop) and returns the buffer; NULL when no capture
    // ran. Waits for the disk thread, so the caller holds no engine lock.
    CPacketArray* StopCapture();
    BOOL PauseCapture();
    BOOL ResumeCapture();
    void SetCapturingState();
    // 0 while a buffer-full stop waits for the owner's StopCapture, else the state.
    int GetCaptureState() const;
    // TRUE when a buffer-full stop waits for the owner's StopCapture.
    BOOL IsStopPending() const { return m_StopPending.load(); }
    BOOL GetCaptureHeader(CAPTURE_HEADER* out);
    // Empties the capture's buffer while the capture goes on in it (a document that starts its view of
    // the capture again): the header's frame and byte counts start from zero and the header is stored
    // anew as the buffer's header record. FALSE without a buffer or when the header is not stored.
    BOOL RestartCaptureBuffer();
    // Any thread, without the processing lock (progress is polled while frames are stored).
    ULONGLONG GetStoredFrames() const { return m_StoredFrames.load(std::memory_order_relaxed); }

    // One frame taken from the frame queue (length: the queue entry's length). Takes over the reference
    // the record holds to a long frame's copy.
    void ProcessFrame(PACKET_RECORD* record, DWORD length) { ProcessBatch(&record, &length, 1); }
    // The frames of one taking from the queue, under one taking of the processing lock; the frames
    // stored go on to the document's and the disk's queues together when the batch ends.
    void ProcessBatch(PACKET_RECORD* const* records, const UINT* lengths, DWORD count);
    void ProcessQueuedFrame(PACKET_RECORD* record, UINT length) override { ProcessFrame(record, length); }
    void ProcessQueuedBatch(PACKET_RECORD* const* records, const UINT* lengths, DWORD count) override
    {
        ProcessBatch(records, lengths, count);
    }

    // The frame's service id: FindService for IPv4 and IPv6 TCP and UDP frames, -1 for every other.
    int GetServiceId(const FRAME_FACTS& facts) const;

private:
    // A frame of the batch from the first stage of its lookahead on, when its record is attached and
    // its header facts are gathered, to its turn, which takes them up: each frame is read once. The
    // second stage completes its facts from its port pair's, when they are known, and has its flow
    // worked out from them.
    struct PendingFrame {
        bool Attached = false;   // the record's length covers its frame (CPacket::Attach)
        bool Completed = false;  // the derived facts are filled
        CPacket Packet;
        FRAME_FACTS Facts;
        CPortPairFacts::Probe Probe;
        FRAME_FLOW Flow;
    };

    // One frame of a batch, as its lookahead left it; the processing lock is held.
    void ProcessOne(PACKET_RECORD* record, PendingFrame& frame);
    // The frames of the batch at each stage of their lookahead and the one whose turn comes next, by
    // place; kNoFrame for none.
    static constexpr DWORD kNoFrame = 0xFFFFFFFF;
    void LookAhead(PACKET_RECORD* const* records, const UINT* lengths, DWORD headersAt, DWORD flowsAt,
                   DWORD turnAt);
    bool PassesCaptureFilter(int serviceId, CPacket* packet);
    // Stores the accepted frame; copy is the record's own reference, detached when the store takes
    // over the record itself. Completes the facts the capture's counters read.
    void StoreFrame(PACKET_RECORD* record, CFrameCopyRef& copy, CPacket* packet, FRAME_FACTS& facts, int tcpResult);
    // Gathers the stored record for the document's queue, with a reference of its own; inPlace: the
    // record as it lies in the store, which keeps it until the run's batches are flushed.
    void QueueForDocument(const PACKET_RECORD* stored, DWORD recordSize, bool inPlace);
    void StopWhenFull();
    void CloseCaptureHeader();
    ULONGLONG Now() const { return m_Clock ? m_Clock() : 0; }

    CCriticalSection& m_ProcessingLock;
    IProcessingStatistics* m_Statistics;
    const CPortDefinitions* m_Ports;
    ICaptureDocument* m_Document = nullptr;
    CDiskCapture* m_Disk = nullptr;
    CPacketArray* m_Buffer = nullptr;
    // Whether a record stored in the buffer stays as it is for the rest of its run of frames, so that
    // the queues' batches may take it from there: always, unless a circular buffer has fewer slots
    // than a run has frames and overwrites records of the same run.
    bool m_StoredRecordsStay = false;
    Clock m_Clock;

    CAPTURE_FILTER_PROFILE m_Profile{};
    CAPTURE_HEADER m_Header{};
    BYTE m_AdapterAddress[6] = {};
    std::atomic<int> m_State{CAPTURE_STATE_IDLE};
    std::atomic<BOOL> m_BufferFull{FALSE};
    std::atomic<BOOL> m_StopPending{FALSE};
    // Written by the processing thread under the processing lock; GetStoredFrames reads it without.
    std::atomic<ULONGLONG> m_StoredFrames{0};

    const CMinuteSamples* m_Minutes = nullptr;
    ULONGLONG m_LinkSpeed = 0;  // under the processing lock

    // The derived facts (service, service port, rows, slots) of recent port pairs, as the intake
    // keeps them: working them out cost the processing of a frame a fifth of its instructions.
    // Under the processing lock.
    CPortPairFacts m_PairFacts;
    // The frames whose chains of lookups are under way (ProcessBatch), by their place in the batch.
    static constexpr DWORD kLookaheadSlots = 16;
    // What the gathering of a frame's header facts keeps in its packet, for the run in progress.
    HeaderFactsKeep m_KeepHeaders = HeaderFactsKeep::AnswersAndLayers;
    PendingFrame m_Pending[kLookaheadSlots];
    alignas(8) BYTE m_StoreBuffer[MAX_PACKET_RECORD_SIZE + 8] = {};
    // The batch in progress (its queue lengths and frames) and the place of the frame whose turn it
    // is: a stored frame asks for the slot of the next frame's stored size (0 after the last) in a
    // circular store.
    const UINT* m_BatchLengths = nullptr;
    DWORD m_BatchCount = 0;
    DWORD m_BatchAt = 0;
    // The stored frames of the batch in progress, bound for the document's and the disk's queues.
    CQueueBatch m_DocumentBatch;
    CQueueBatch m_DiskBatch;
};
