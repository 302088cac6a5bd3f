#pragma once
// The intake of every received frame: drops repeats of the adapter's own frames and the program's
// tool traffic, hands DNS answers to the names database, and counts the frame into the dashboard
// block and, when the statistics filter accepts it, into the minute samples, the network-wide
// counter block and the node, protocol and MAC address tables. The caller then queues the frames it
// is told to for the processing thread.
//
// OnFrame runs on the receive thread only. It takes the engine's statistics lock for the counting
// itself and releases it before it returns; the names database is called before the lock is taken.
#include <optional>

#include "CriticalSection.h"
#include "DashboardCounters.h"
#include "MinuteSamples.h"
#include "Packet.h"
#include "PacketRecord.h"
#include "PortPairFacts.h"
#include "StatisticsFilterRules.h"
#include "StatisticsRecords.h"
#include "StatisticsTableWriter.h"
#include "StatisticsTables.h"

class CPortDefinitions;
class INetworkNamesService;

enum INTAKE_RESULT : int {
    INTAKE_QUEUE,             // counted (as the filter decided): queue the record for processing
    INTAKE_DROP_OWN_REPEAT,   // a repeat of the adapter's last own frame: count and queue nowhere
    INTAKE_DROP_TOOL_TRAFFIC, // traffic of a running network tool: count and queue nowhere
    INTAKE_DROP_UNREADABLE    // the record does not hold the frame it claims: count and queue nowhere
};

// The most frames the intake counts under one taking of the statistics lock; a longer batch is
// counted in such slices, so that the lock is never held for long.
constexpr int INTAKE_BATCH_FRAMES = TABLE_BATCH_FRAMES;

// What the intake counts into; owned by the engine, which guards them with its statistics lock.
struct INTAKE_TARGETS {
    NETWORK_STATISTICS* Network = nullptr;
    CDashboardCounters* Dashboard = nullptr;
    CMinuteSamples* Minutes = nullptr;
    CStatisticsFilterRules* Filter = nullptr;
    STATISTICS_TABLE_SET Tables;
};

class CNetworkIntake {
public:
    explicit CNetworkIntake(CCriticalSection& statisticsLock) : m_StatisticsLock(statisticsLock) {}

    void SetTargets(const INTAKE_TARGETS& targets)
    {
        m_Targets = targets;
        m_Writer.Attach(targets.Tables);
    }
    // The global table set may be handed over (or cleared) while the engine runs: under the lock.
    // The intake writes its tables (CStatisticsTableWriter) until it is handed another set or none,
    // which the owner of the tables does before they go.
    void SetTables(const STATISTICS_TABLE_SET& tables)
    {
        m_Targets.Tables = tables;
        m_Writer.Attach(tables);
    }
    void SetAdapterAddress(const BYTE address[6]);
    void SetPortDefinitions(const CPortDefinitions* ports);
    void SetNamesService(INetworkNamesService* names) { m_Names = names; }
    // Forget the remembered own frame (a new adapter).
    void ForgetOwnFrame() { m_OwnLength = 0; }

    // The intake of one frame attached to `packet` (its record stays the caller's).
    INTAKE_RESULT OnFrame(CPacket& packet);
    // The same for a record of `length` readable bytes, attached to the intake's own parser.
    INTAKE_RESULT OnFrame(PACKET_RECORD* record, UINT length, int medium = 0);
    // The intake of `count` records in order (record i of lengths[i] readable bytes), counted exactly
    // as that many OnFrame calls would count them, with results[i] the answer for record i. The
    // statistics lock and each table's lock are taken once per INTAKE_BATCH_FRAMES frames rather than
    // once per frame, and the table work of the frames overlaps (see CountFramesIntoTables).
    void OnFrames(PACKET_RECORD* const* records, const UINT* lengths, int count, INTAKE_RESULT* results,
                  int medium = 0);

    // The frame's PORT_SERVICE identifier as the intake finds it (-1 for non-TCP/UDP frames).
    int FindFrameService(CPacket& packet) const;

private:
    // The frame attached to `packet`, of timestamp `time`, into m_Facts[slot]: false (with `result`
    // set) when it is dropped before counting.
    inline __attribute__((always_inline)) bool Gather(CPacket& packet, ULONGLONG time, int slot, INTAKE_RESULT* result);
    // NETWORK_STATISTICS::LastFrameTime: the time of the latest frame attached, dropped ones too. The
    // readers copy the statistics under the statistics lock, so it is written under that lock too:
    // here for a slice that counted nothing, in CountGathered for the others.
    void NoteLastFrameTime(ULONGLONG time);
    // Attaches and gathers records from *next on until the slice is full or the records end: the
    // number of frames gathered into m_Facts, with *next moved past the records taken and *lastTime
    // the time of the last record attached (left alone when none was).
    // Inline in OnFrames, as is Gather: the loop then makes no call for the common frame.
    inline __attribute__((always_inline)) int GatherSlice(PACKET_RECORD* const* records, const UINT* lengths,
                                                          int count, INTAKE_RESULT* results, int medium, int* next,
                                                          std::optional<ULONGLONG>* lastTime);
    // Every entry ends here: the first `gathered` frames of m_Facts (at most INTAKE_BATCH_FRAMES), and
    // the latest frame time with them. A call of its own, once a slice: inlined into OnFrames, its
    // counting loop shared the registers with the records, lengths and results of the loop around
    // it, and read its frame's facts back from the stack a dozen times a frame.
    [[gnu::noinline]] void CountGathered(int gathered, ULONGLONG lastFrameTime);
    int FindFrameService(const FRAME_FACTS& facts) const;
    // Only the adapter's own frames are compared and remembered, so the common case stays inline.
    bool IsOwnRepeat(const FRAME_FACTS& facts)
    {
        return facts.SourceMac != nullptr && IsSameMac(facts.SourceMac, m_AdapterAddress) && IsOwnFrameRepeat(facts);
    }
    bool IsOwnFrameRepeat(const FRAME_FACTS& facts);
    void HandOverDns(const FRAME_FACTS& facts, ULONGLONG timestamp);

    CCriticalSection& m_StatisticsLock;
    INTAKE_TARGETS m_Targets;
    CStatisticsTables m_Tables;
    // The writer of the global table set, with the recent answers of its indexes: the intake is the
    // one caller that counts every frame into that set.
    CStatisticsTableWriter m_Writer;
    // The derived facts of recent port pairs.
    CPortPairFacts m_PairFacts;
    const CPortDefinitions* m_Ports = nullptr;
    INetworkNamesService* m_Names = nullptr;
    BYTE m_AdapterAddress[6] = {};
    // The parsers and gathered facts of one batch; the receive thread alone uses them.
    CPacket m_Packets[INTAKE_BATCH_FRAMES];
    FRAME_FACTS m_Facts[INTAKE_BATCH_FRAMES];
    const FRAME_FACTS* m_Counted[INTAKE_BATCH_FRAMES] = {};
    ULONGLONG m_Times[INTAKE_BATCH_FRAMES] = {};
    CPortPairFacts::Probe m_Probes[INTAKE_BATCH_FRAMES];  // each frame's key in m_PairFacts
    ULONGLONG m_CountedTimes[INTAKE_BATCH_FRAMES] = {};
    // The adapter's last own frame, used by the receive thread alone.
    UINT m_OwnLength = 0;
    BYTE m_OwnFrame[CAPTURE_SNAPSHOT_LENGTH] = {};
};
