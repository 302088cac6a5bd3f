#pragma once
// The statistics a capture document keeps of its own frames: what its statistics thread counts for
// each frame the processing thread stored, and what loading a capture file counts for each frame
// read. Node, MAC address and protocol records, the address pair, and, when a connection store is
// given, the TCP connection and the diagnosis. The caller holds the document's lock; the object
// itself keeps no per-call state, so documents may share it.
#include "AddressPairs.h"
#include "ConnectionStateMemo.h"
#include "ConversationIndexCache.h"
#include "Diagnosis.h"
#include "HashTable.h"
#include "Packet.h"
#include "QueueArray.h"
#include "StatisticsRecords.h"
#include "StatisticsTables.h"
#include "TcpConnections.h"

class CPortDefinitions;
struct CAPTURE_FILTER_PROFILE;

// A document's table set, in the order the engine keeps its global and capture sets.
struct DOCUMENT_TABLES {
    CBinaryHashTable* NodeIndex;
    CQueueArray* NodeTable;
    CBinaryHashTable* MacIndex;
    CQueueArray* MacTable;
    CBinaryHashTable* ProtocolIndex;
    CQueueArray* ProtocolTable;
    CBinaryHashTable* PairIndex;
    CQueueArray* PairTable;
    CBinaryHashTable* TcpPairIndex;
    CQueueArray* TcpPairTable;
    CDiagnosisEvents* DiagnosisTable;
};

struct DOCUMENT_LIMITS {
    UINT Nodes;
    UINT MacAddresses;
    UINT Protocols;
    DWORD Pairs;
};

// The limits of a capture document's statistics thread; a loaded file has none.
constexpr DOCUMENT_LIMITS CAPTURE_DOCUMENT_LIMITS{2000, 2000, 1000, 2000};
constexpr DOCUMENT_LIMITS LOADED_FILE_LIMITS{NO_TABLE_LIMIT, NO_TABLE_LIMIT, NO_TABLE_LIMIT, PAIR_LIMIT_NONE};

// The parts of the loader's step, which two threads may count side by side: they share no table,
// and of the counter block the network part writes everything but the diagnosis counts, which the
// conversation part writes. The address pairs go with the network part, which is the lighter one
// without them.
enum LoadedFrameParts : int {
    LOADED_NETWORK_PARTS = 1,       // node, MAC address, protocol and address pair tables, the counter block
    LOADED_CONVERSATION_PARTS = 2,  // TCP connection, diagnosis
    LOADED_ALL_PARTS = LOADED_NETWORK_PARTS | LOADED_CONVERSATION_PARTS,
};

// What the thread that counts a load's TCP connections remembers from one segment to the next:
// recent answers of the TCP pair index (a file repeats its conversations as a link does), and the
// connection store's entry of each TCP pair record.
struct LOADED_CONNECTION_CACHES {
    // 16 KB: a file's segments come in runs of a few connections at a time, so the corpus load finds
    // its pair records as often as with the live step's 128 KB, whose pages raised the load's peak.
    CConversationIndexCache<sizeof(TCP_PAIR_KEY), 128> TcpPairs;
    CConnectionStateMemo States;
};

// What a capture-file load adds: its own counter block, TCP connections and diagnosis.
struct DOCUMENT_LOAD_STATE {
    NETWORK_STATISTICS* Counters = nullptr;
    CBinaryHashTable* ConnectionStore = nullptr;  // made with CTcpConnections::CreateConnectionStore
    // May be NULL: each segment then looks its TCP pair record and its connection up.
    LOADED_CONNECTION_CACHES* ConnectionCaches = nullptr;
    const CAPTURE_FILTER_PROFILE* Profile = nullptr;
    ULONGLONG FramesCounted = 0;
    ULONGLONG EventCounter = 0;
    // The loader's caches of recent keys of the node, MAC address and protocol tables; may be NULL.
    STATISTICS_KEY_CACHES* Caches = nullptr;
    // Where the diagnosis counts by severity and group: the counter block's DiagnosisBySeverity and
    // DiagnosisByGroup while NULL (a thread that counts the diagnosis beside another's network counts
    // keeps counts of its own).
    DIAGNOSIS_COUNTERS Diagnosis{nullptr, nullptr};
};

class CDocumentStatistics {
public:
    void SetPortDefinitions(const CPortDefinitions* ports);

    // The statistics thread's step (no TCP table, no filter). FALSE when the frame could not be read.
    BOOL UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits, BOOL headersOnly,
                                  CPacket& packet) const;
    // The statistics thread's step for `count` frames at once, with the result of taking them one by
    // one: the node, MAC address and protocol tables are counted for the frames together (their
    // memory waits overlap), through the caller's caches of recent keys, then each frame's address
    // pair. Frames whose time cannot be read are passed over.
    void UpdateDocumentStatistics(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits, BOOL headersOnly,
                                  CPacket* const* packets, int count, STATISTICS_KEY_CACHES* caches) const;
    // The loader's step: the same, then the counter block, the TCP connection and the diagnosis.
    // FALSE when the frame could not be read.
    BOOL UpdateLoadedFrame(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state, CPacket& packet) const;
    // The loader's step for `count` frames, with the result of taking them one by one: each frame's
    // headers are read once, the node, MAC address and protocol tables are counted for the frames
    // together, then each frame's counter block, pair, TCP connection and diagnosis. `parts` says which
    // of these (LoadedFrameParts). Frames whose time cannot be read are passed over.
    void UpdateLoadedFrames(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state, CPacket* const* packets,
                            int count, int parts) const;

private:
    BOOL CountFrame(const DOCUMENT_TABLES& tables, const DOCUMENT_LIMITS& limits, BOOL headersOnly, CPacket& packet,
                    STATISTICS_KEY_CACHES* caches) const;
    // The facts `parts` need of each frame whose time can be read, with the time; how many.
    int GatherLoadedFrames(CPacket* const* packets, int count, int parts, FRAME_FACTS* facts,
                           ULONGLONG* times) const;
    void CountPair(const DOCUMENT_TABLES& tables, DWORD limit, BOOL headersOnly, CPacket& packet,
                   ULONGLONG time) const;
    // The pair read from the frame; the tables are there.
    void CountPairFrame(const DOCUMENT_TABLES& tables, DWORD limit, CPacket& packet, const PAIR_FRAME& frame,
                        ULONGLONG time) const;
    // Gathered frames (at most TABLE_BATCH_FRAMES), the parts `parts` of the loader's step.
    void CountLoadedFrames(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state, const FRAME_FACTS* facts,
                           const ULONGLONG* times, int count, int parts) const;
    void CountLoadedPair(const DOCUMENT_TABLES& tables, const FRAME_FACTS& facts, ULONGLONG time) const;
    void CountLoadedConversation(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state, const FRAME_FACTS& facts,
                                 ULONGLONG time) const;
    // The frame's TCP connection analysed where its entry lies in the store (or in *fresh, should the
    // store take no more), or nullptr when the frame has none that could be analysed.
    TCP_CONNECTION_STATE* AnalyseLoadedConnection(const DOCUMENT_TABLES& tables, DOCUMENT_LOAD_STATE* state,
                                                  const FRAME_FACTS& facts, ULONGLONG time,
                                                  TCP_CONNECTION_STATE* fresh) const;

    const CPortDefinitions* m_Ports = nullptr;
    CStatisticsTables m_Tables;
    CAddressPairs m_Pairs;
    CTcpConnections m_Tcp;
    CDiagnosis m_Diagnosis;
};
