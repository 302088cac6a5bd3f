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
#include "FrameLookahead.h"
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
    CQueueArray* DiagnosisTable = nullptr;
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
    void Prefetch(FRAME_LOOKAHEAD* caches, FRAME_LOOKAHEAD* records, FRAME_LOOKAHEAD* entries) override;
    BOOL StatisticsFilterAccepts(const FRAME_FACTS& facts) override;
    void RecordApplicationEvents(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp) override;
    void UpdatePairTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp) override;
    int UpdateTcpTables(int serviceId, const FRAME_FACTS& facts, ULONGLONG timestamp, ULONGLONG storedFrames,
                        int captureState) override;
    void UpdateCaptureStatistics(const FRAME_FACTS& facts) override;
    void DiagnoseFrame(int serviceId, CPacket* packet, ULONGLONG storedFrames, int tcpResult) override;

private:
    void UpdateOtherPair(const FRAME_FACTS& facts, ULONGLONG timestamp);
    // The stages of Prefetch; pairs and tcp: whether the frame has tables to look up.
    void PrefetchCaches(FRAME_LOOKAHEAD& frame, bool pairs, bool tcp);
    void PrefetchRecords(FRAME_LOOKAHEAD& frame, bool pairs, bool tcp);
    void PrefetchEntries(const FRAME_LOOKAHEAD& frame, bool pairs);
    // Works out the pair's short key and its set from the frame's service port, and asks for the set.
    void LocatePair(FRAME_LOOKAHEAD& frame);
    void PrefetchPairRecord(DWORD index, UINT frameLength);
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
    CBinaryHashTable m_ConnectionStore;
    // Recent answers of the pair and TCP indexes: most frames belong to a conversation seen just before.
    // IPv4 TCP and UDP pairs are cached by their short form, three to a set of one cache line, at twice
    // as many ways as pairs: room for a full table's 5,000 pairs and as many again that it turns away
    // (which the cache remembers as absent), where two ways a set left a third of them meeting three
    // or more in a set and pushing each other out every round.
    CConversationIndexCache<sizeof(IP_PAIR_WORDS::Key), 16384, 3> m_IpPairCache;
    CConversationIndexCache<sizeof(PAIR_KEY)> m_PairCache;
    CConversationIndexCache<sizeof(TCP_PAIR_KEY)> m_TcpPairCache;
    // IPv4 TCP connections by their short form, three to a set of one cache line, with room for a full
    // table's 5,000: a thousand sets of two 56-byte keys held fewer than half of them, and most
    // segments walked the index.
    CConversationIndexCache<sizeof(TCP_PAIR_WORDS::Key), 8192, 3> m_IpTcpPairCache;
    // The pairs (connections) a full pair (TCP) table holds: one it turns away is known as such
    // without a lookup.
    CHeldKeyFilter<PAIR_KEY, ADDRESS_PAIR_STATISTICS, &CAddressPairs::BuildPairKey> m_HeldPairs;
    CHeldKeyFilter<TCP_PAIR_KEY, TCP_PAIR_STATISTICS, &CTcpConnections::BuildTcpPairKey> m_HeldTcpPairs;
    NETWORK_STATISTICS m_CaptureStatistics{};
    ULONGLONG m_EventCounter = 0;
    // The store's entry of each TCP pair record's connection.
    CConnectionStateMemo m_ConnectionStates;
    // The entries' times while a full store is thinned (CONNECTION_STORE_LIMIT).
    std::vector<ULONGLONG> m_ThinningTimes;
    // The connection's entry the last TCP step analysed, which the diagnosis of the same frame reads
    // (and may latch) where it lies; valid only while that step's result is not 0.
    TCP_CONNECTION_STATE* m_Analysed = nullptr;
    // Where a new connection's entry is built, and the entry itself should the store take no more.
    TCP_CONNECTION_STATE m_FreshState{};
    CONNECTION_KEY m_Key{};
    // What the diagnosis sees of a frame without an analysed connection. It stays zero: a state that
    // is not analysed ends the diagnosis of a segment before anything is written to it.
    TCP_CONNECTION_STATE m_NoConnection{};
};
