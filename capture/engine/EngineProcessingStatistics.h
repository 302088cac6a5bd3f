#pragma once
// The processing thread's per-frame updates as the engine wires them: the statistics filter, the
// application events of the activity log, the network-wide address pair and TCP connection tables,
// the running capture's counter block and its diagnosis. Every call comes from the processing thread
// under the engine's processing lock; the setters are called under the same lock.
#include "AddressPairs.h"
#include "ApplicationEvents.h"
#include "ConnectionStateMemo.h"
#include "ConversationIndexCache.h"
#include "Diagnosis.h"
#include "FlowCache.h"
#include "HashTable.h"
#include "HeldKeyFilter.h"
#include "PairEntries.h"
#include "PairRecords.h"
#include "ProcessingStatistics.h"
#include "QueueArray.h"
#include "StatisticsFilterRules.h"
#include "StatisticsRecords.h"
#include "TcpConnections.h"
#include <vector>

class CPortDefinitions;
struct CAPTURE_FILTER_PROFILE;

// The conversation tables the processing thread fills: the global pair and TCP tables and the
// running capture's diagnosis table (not owned; any may be NULL).
struct CONVERSATION_TABLES {
    CBinaryHashTable* PairIndex = nullptr;
    CQueueArray* PairTable = nullptr;
    CBinaryHashTable* TcpPairIndex = nullptr;
    CQueueArray* TcpPairTable = nullptr;
    CDiagnosisEvents* DiagnosisTable = nullptr;
};

class CEngineProcessingStatistics : public IProcessingStatistics {
public:
    // The log takes the application events; the profile is the capture's (the diagnosis rows).
    CEngineProcessingStatistics(CActivityLog* log, const CAPTURE_FILTER_PROFILE* profile);

    void SetCaptureProfile(const CAPTURE_FILTER_PROFILE* profile) { m_Profile = profile; }
    void SetPortDefinitions(const CPortDefinitions* ports);
    void SetStatisticsFilter(const NETWORK_STATISTICS_FILTER* filter);
    void SetAdapterAddress(const BYTE address[6]);
    void SetIgnoreToolTraffic(BOOL ignore) { m_Filter.SetIgnoreToolTraffic(ignore); }
    // The pair and TCP tables' records are filled from the entries this step counts into whenever
    // somebody else locks them; a table handed over before is filled and let go.
    void SetTables(const CONVERSATION_TABLES& tables);
    const CONVERSATION_TABLES& GetTables() const { return m_Tables; }

    // The running capture's counters: zeroed with its event counter when a capture starts.
    void ResetCaptureStatistics(ULONGLONG now);
    const NETWORK_STATISTICS& GetCaptureStatistics() const { return m_CaptureStatistics; }
    ULONGLONG GetEventCounter() const { return m_EventCounter; }
    CBinaryHashTable& GetConnectionStore() { return m_ConnectionStore; }

    // The pair table's lock, then the TCP table's, held until EndRun.
    void BeginRun() override;
    void EndRun() override;
    void Prefetch(FRAME_FLOW* located, const FRAME_FLOW* turn) override;
    BOOL StatisticsFilterAccepts(const FRAME_FACTS& facts) override;
    void RecordApplicationEvents(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp) override;
    void UpdatePairTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp) override;
    int UpdateTcpTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames,
                        int captureState) override;
    int UpdateConversationTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames,
                                 int captureState) override;
    void UpdateCaptureStatistics(const FRAME_FACTS& facts) override;
    void DiagnoseFrame(int serviceId, CPacket* packet, ULONGLONG storedFrames, int tcpResult) override;

private:
    // The bodies of the steps, which UpdateConversationTables runs without a call each.
    void RecordEvents(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp);
    void CountPair(const FRAME_FACTS& facts, ULONGLONG timestamp, CFlowCache::Entry** frameFlow);
    int CountTcp(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames,
                 int captureState, CFlowCache::Entry* pairFlow);
    // Their paths for what a flow's entry does not answer, called out of line.
    void CountFlowPair(const FRAME_FACTS& facts, ULONGLONG timestamp, CFlowCache::Entry& flow,
                       const IP_PAIR_WORDS* words, bool fromAddress1);
    int CountOtherConnection(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames,
                             int captureState, CFlowCache::Entry* flow);
    int AnalyseConnection(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames,
                          int captureState, CFlowCache::Entry* flow, TCP_PAIR_STATISTICS* stored, DWORD found);
    void UpdateOtherPair(const FRAME_FACTS& facts, ULONGLONG timestamp);
    // Works out the flow and its home line of a frame whose facts are complete, and asks for the line.
    void LocateFlow(FRAME_FLOW& frame);
    // The flow entry of an IPv4 TCP or UDP frame, made when the cache holds none; nullptr for a frame
    // without a flow (another kind of frame, or one whose key does not fit the flow's).
    CFlowCache::Entry* FlowOf(const FRAME_FACTS& facts);
    CFlowCache::Entry* TurnFlowOf(const FRAME_FACTS& facts);
    void* PairRecordAt(LONG index);
    void* TcpPairRecordAt(LONG index);
    LONG AddPair(const FRAME_FACTS& facts, ULONGLONG timestamp, const PAIR_FRAME* frame = nullptr);
    void CountPairFrame(LONG index, ADDRESS_PAIR_STATISTICS* record, const FRAME_FACTS& facts, ULONGLONG timestamp,
                        bool fromAddress1);

    CActivityLog* m_Log;
    const CAPTURE_FILTER_PROFILE* m_Profile;
    CStatisticsFilterRules m_Filter;
    CAddressPairs m_Pairs;
    CTcpConnections m_Tcp;
    CApplicationEvents m_Events;
    CDiagnosis m_Diagnosis;
    CONVERSATION_TABLES m_Tables;
    // What frames count into the pair and TCP tables' records, by record index (PairEntries.h).
    CAddressPairEntries m_PairEntries;
    CTcpPairEntries m_TcpEntries;
    // Between BeginRun and EndRun: the tables whose locks the run holds (the pair and TCP tables as
    // they were when it began), given back by EndRun whatever SetTables did meanwhile.
    CQueueArray* m_RunPairTable = nullptr;
    CQueueArray* m_RunTcpPairTable = nullptr;
    // The run's views of those tables' records, taken anew after each record the run adds (an add may
    // move them); nobody else changes a table while the run holds it.
    CQueueArray::CLockedView m_RunPairView;
    CQueueArray::CLockedView m_RunTcpPairView;
    // Whether the flow cache followed the run's indexes, tables and connection store (BeginRun) and
    // nothing has changed their stamps since.
    bool m_RunFollowed = false;
    CBinaryHashTable m_ConnectionStore;
    // Where an IPv4 TCP or UDP frame finds its pair record, its TCP pair record and its connection's
    // entry: one line per flow. The flow entry the pair step of a TCP frame claimed, which the TCP
    // step of the same frame (the same facts) takes up; m_TcpFlowFacts is null once taken.
    CFlowCache m_Flows;
    const FRAME_FACTS* m_TcpFlowFacts = nullptr;
    CFlowCache::Entry* m_TcpFlow = nullptr;
    // The flow of the frame whose steps come next (Prefetch), within a run: its key and home line,
    // worked out a few frames before, serve the steps when they hold for its facts.
    const FRAME_FLOW* m_Turn = nullptr;
    // Recent answers of the pair and TCP indexes for frames of every other kind, by the indexes' keys.
    CConversationIndexCache<sizeof(PAIR_KEY)> m_PairCache;
    CConversationIndexCache<sizeof(TCP_PAIR_KEY)> m_TcpPairCache;
    // The pairs (connections) a full pair (TCP) table holds: one it turns away is known as such
    // without a lookup.
    CHeldKeyFilter<PAIR_KEY, ADDRESS_PAIR_STATISTICS, &CAddressPairs::BuildPairKey> m_HeldPairs;
    CHeldKeyFilter<TCP_PAIR_KEY, TCP_PAIR_STATISTICS, &CTcpConnections::BuildTcpPairKey> m_HeldTcpPairs;
    NETWORK_STATISTICS m_CaptureStatistics{};
    ULONGLONG m_EventCounter = 0;
    // The store's entry of each TCP pair record's connection, for connections without a flow entry.
    CConnectionStateMemo m_ConnectionStates;
    // The entries' times while a full store is thinned (CONNECTION_STORE_LIMIT).
    std::vector<ULONGLONG> m_ThinningTimes;
    // The connection's entry the last TCP step analysed, which the diagnosis of the same frame reads
    // (and may latch) where it lies; valid only while that step's result is not 0.
    TCP_CONNECTION_STATE* m_Analysed = nullptr;
    // Where a new connection's entry is built, and the entry itself should the store take no more.
    TCP_CONNECTION_STATE m_FreshState{};
    CONNECTION_KEY m_Key{};
    // The TCP step's arguments to the analysis of a known connection's segment: the store, the fresh
    // entry and the key stay, the rest is the frame's.
    TCP_ENTRY_STEP m_Step;
    // What the diagnosis sees of a frame without an analysed connection. It stays zero: a state that
    // is not analysed ends the diagnosis of a segment before anything is written to it.
    TCP_CONNECTION_STATE m_NoConnection{};
};
