#pragma once
// The per-frame updates the processing thread makes through the other engine components: the
// statistics filter, application events, the network-wide pair and TCP tables, the running capture's
// counters and its diagnosis. The engine wires the real components in; every call comes from the
// processing thread under the processing lock, in the order the methods are declared.
#include <cstdint>

#include "FrameFacts.h"
#include "WinTypes.h"

class CPacket;

// Where a frame to come finds what its steps update, worked out a few frames before its turn from its
// facts once they are complete (its service port known) and kept for the turn: its flow's key and
// home line in an implementation's flow cache. Slot is kNoFlow for a frame without a flow there, or
// whose facts were not complete in time.
struct FRAME_FLOW {
    static constexpr DWORD kNoFlow = 0xFFFFFFFF;
    const FRAME_FACTS* Facts = nullptr;  // the facts the flow was worked out from
    DWORD Slot = kNoFlow;
    uint64_t Key[2] = {};
};

class IProcessingStatistics {
public:
    virtual ~IProcessingStatistics() = default;
    // A run of frames begins and ends: an implementation may hold the locks of the tables it fills
    // from BeginRun to EndRun instead of taking them for every frame. The processing thread calls
    // both under the processing lock and keeps a run short, so a view waits at most for one run.
    virtual void BeginRun() {}
    virtual void EndRun() {}
    // Frames a few places ahead of their turn, called within a run once for every frame processed:
    // an implementation may ask the memory system for what its steps will read, never changing what
    // they count. `located` (null for none) is a frame some six places ahead whose facts are complete,
    // whose flow the implementation may work out and ask for; `turn` is the frame whose steps come
    // next, as its own call left it (its Facts are the facts the steps are given). One call for both,
    // rather than one each: the calls cost as much as the work.
    virtual void Prefetch(FRAME_FLOW* /*located*/, const FRAME_FLOW* /*turn*/) {}
    // Each step does nothing unless an implementation counts it.
    // Whether the network-wide conversation tables count the frame. The facts are gathered once per
    // frame, with its service, and serve this step and UpdateCaptureStatistics alike.
    virtual BOOL StatisticsFilterAccepts(const FRAME_FACTS&) { return TRUE; }
    // This step and the pair and TCP steps read the frame's header facts (and its packet, facts.Packet)
    // rather than asking the packet's getters again.
    virtual void RecordApplicationEvents(int /*serviceId*/, const FRAME_FACTS&, ULONGLONG /*timestamp*/) {}
    virtual void UpdatePairTables(int /*serviceId*/, const FRAME_FACTS&, ULONGLONG /*timestamp*/) {}
    // A TCP frame's step comes right after the pair step of the same frame (the same facts), if that
    // runs, which may leave it what it found. Returns the TCP result that the diagnosis reads. The
    // connection state the step leaves for the frame stays with the implementation, which hands it
    // to the diagnosis of the same frame: copying it out and back cost more than the rest of the
    // hand-over.
    virtual int UpdateTcpTables(int /*serviceId*/, const FRAME_FACTS&, ULONGLONG /*timestamp*/,
                                ULONGLONG /*storedFrames*/, int /*captureState*/)
    {
        return 0;
    }
    // The three steps above in their order, for a frame the statistics filter accepts: the
    // application events, the pair tables and, for an IPv4 or IPv6 TCP frame, the TCP tables, whose
    // result it returns (0 for any other frame). One call for the three: an implementation may hand
    // what one step found to the next without keeping it between calls, and the calls cost as much
    // as the steps of a known conversation.
    virtual int UpdateConversationTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp,
                                         ULONGLONG storedFrames, int captureState)
    {
        RecordApplicationEvents(serviceId, facts, timestamp);
        UpdatePairTables(serviceId, facts, timestamp);
        if (!facts.IsIP() || facts.IPProtocol != IP_PROTOCOL_TCP)
            return 0;
        return UpdateTcpTables(serviceId, facts, timestamp, storedFrames, captureState);
    }
    // A frame was stored in the running capture: count it into the capture's statistics block.
    virtual void UpdateCaptureStatistics(const FRAME_FACTS&) {}
    // tcpResult 0: the frame's TCP step did not analyse it (or there was none), so the diagnosis sees
    // no connection.
    virtual void DiagnoseFrame(int /*serviceId*/, CPacket*, ULONGLONG /*storedFrames*/, int /*tcpResult*/) {}
};
