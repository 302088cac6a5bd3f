#pragma once
// What the processing thread needs of the capture document of the running capture. The document
// implements it; every call comes from the processing thread under the engine's processing lock.
#include "PacketDriver.h"
#include "PacketRecord.h"
#include "WinTypes.h"

class CQueue;

// The capture document's frame queue: as large as the engine's, for the same bursts.
constexpr ULONGLONG DOCUMENT_FRAME_QUEUE_BYTES = DRIVER_MIN_KERNEL_BUFFER_BYTES;
// The frames the queue holds before the processing thread wakes the document's waiting statistics
// thread; fewer wait until that thread looks by itself (its idle wait, 50 ms). As with the engine's
// own frame queue, a wake-up after every batch cost both threads more than the frames it handed on.
constexpr DWORD DOCUMENT_FRAME_QUEUE_WAKE_RECORDS = 8192;

class ICaptureDocument {
public:
    virtual ~ICaptureDocument() = default;
    // One frame was just stored in the capture buffer: index it (number, time, type, ports, flags),
    // keep the first and last frame times and add the stored length to the byte total. The record stays
    // in the capture buffer; the document keeps no pointer to it.
    virtual void AddPacket(PACKET_RECORD* record, UINT storedLength) = 0;
    // A buffer that stops when filled refused a frame: ask the main window for the Stop command, which
    // then stops the capture on the user-interface thread.
    virtual void PostStopCapture() = 0;
    // The document has its first frame and needs saving.
    virtual void SetModifiedFlag() = 0;
    // The queue the document's statistics thread empties (each record with its own reference to a long
    // frame's copy); nullptr when the document keeps none. Allocated with DOCUMENT_FRAME_QUEUE_BYTES
    // (CQueue::AllocateBytes), so that a kernel ring's worth of stored frames reaches it whole, and
    // woken at DOCUMENT_FRAME_QUEUE_WAKE_RECORDS.
    virtual CQueue* GetFrameQueue() = 0;
};
