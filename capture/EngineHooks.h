#pragma once
// The places where the engine hands work to the components that count, track and capture. Each is a
// small interface, so the engine's threads and lifecycle can run (and be tested) without them.
#include "WinTypes.h"

struct PACKET_RECORD;
class CPacketArray;
class CQueue;

// The intake of the network-wide statistics. OnFrame runs on the receive thread for every frame the
// receive path accepts; the record lives only for the call and is `length` bytes long (header, inline
// frame bytes and the trailing byte). A record whose FrameCopy is not 0 carries one reference to its
// long-frame copy, which the intake takes over: it hands it on (the frame queue's Put takes it over)
// or releases it.
class IFrameIntake {
public:
    virtual ~IFrameIntake() = default;
    virtual void OnFrame(PACKET_RECORD* record, UINT length) = 0;
    // `count` records in order, with the same ownership as that many OnFrame calls. The receive path
    // hands over the frames of one read together, so that the intake takes its locks once for them
    // and overlaps their table work; an intake that gains nothing from that need not override it.
    virtual void OnFrames(PACKET_RECORD* const* records, const UINT* lengths, int count)
    {
        for (int i = 0; i < count; ++i)
            OnFrame(records[i], lengths[i]);
    }
    // The end of one read, after its last frames: an intake that let its consumer sleep on within the
    // read wakes it now.
    virtual void OnReadEnd() {}
    // The queue that the frames the intake keeps go to, for a receive path that builds the records of
    // a batch where they will lie in it (CQueue::Reserve) rather than in an area of its own and has
    // them copied in; nullptr when there is none. OnFrames then puts the records it keeps of such a
    // batch where they lie (CQueue::PutReserved), and ends the reservation in any case.
    virtual CQueue* GetRecordQueue() { return nullptr; }
};

// The per-frame work of the processing thread. Called for every record taken from the frame queue;
// the step takes the processing lock itself. The record carries the queue's reference to its
// long-frame copy, which the step takes over (stores it or releases it).
class IProcessingStep {
public:
    virtual ~IProcessingStep() = default;
    virtual void ProcessQueuedFrame(PACKET_RECORD* record, UINT length) = 0;
    // The frames of one taking from the queue, in order. A step that locks once per batch and hands
    // its results on per batch overrides it; the records are the same as ProcessQueuedFrame's.
    virtual void ProcessQueuedBatch(PACKET_RECORD* const* records, const UINT* lengths, DWORD count)
    {
        for (DWORD i = 0; i < count; ++i)
            ProcessQueuedFrame(records[i], lengths[i]);
    }
};

// The capture control: what the engine's own StartCapture and StopCapture do.
class ICaptureControl {
public:
    virtual ~ICaptureControl() = default;
    virtual BOOL StartCapture(UINT bufferKB, CPacketArray* buffer) = 0;
    virtual CPacketArray* StopCapture() = 0;
};

// The activity log's entry for engine events (adapter opened and closed).
class IEngineEventLog {
public:
    virtual ~IEngineEventLog() = default;
    virtual void LogEvent(const char* text) = 0;
};
