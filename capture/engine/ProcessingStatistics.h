#pragma once
// The per-frame updates the processing thread makes through the other engine components: the
// statistics filter, application events, the network-wide pair and TCP tables, the running capture's
// counters and its diagnosis. The engine wires the real components in; every call comes from the
// processing thread under the processing lock, in the order the methods are declared.
#include "WinTypes.h"

class CPacket;
struct FRAME_FACTS;

// The 328-byte connection state that the TCP step fills and the diagnosis reads.
constexpr DWORD CONNECTION_STATE_BUFFER_SIZE = 328;

class IProcessingStatistics {
public:
    virtual ~IProcessingStatistics() = default;
    // Each step does nothing unless an implementation counts it.
    // Whether the network-wide conversation tables count the frame. The facts are gathered once per
    // frame, with its service, and serve this step and UpdateCaptureStatistics alike.
    virtual BOOL StatisticsFilterAccepts(const FRAME_FACTS&) { return TRUE; }
    virtual void RecordApplicationEvents(int /*serviceId*/, CPacket*, ULONGLONG /*timestamp*/) {}
    virtual void UpdatePairTables(int /*serviceId*/, CPacket*, ULONGLONG /*timestamp*/) {}
    // Returns the TCP result that the diagnosis reads; fills the connection state buffer.
    virtual int UpdateTcpTables(int /*serviceId*/, CPacket*, ULONGLONG /*timestamp*/, ULONGLONG /*storedFrames*/,
                                int /*captureState*/, BYTE* /*connectionState*/)
    {
        return 0;
    }
    // A frame was stored in the running capture: count it into the capture's statistics block.
    virtual void UpdateCaptureStatistics(const FRAME_FACTS&) {}
    virtual void DiagnoseFrame(int /*serviceId*/, CPacket*, ULONGLONG /*storedFrames*/, int /*tcpResult*/,
                               const BYTE* /*connectionState*/)
    {
    }
};
