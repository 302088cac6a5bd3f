#pragma once
// The node, MAC address and protocol tables: each a CQueueArray of fixed-size records with a
// CBinaryHashTable index from the record's key to its logical index. The operations come in fours
// (init, find, add with a limit, update) for callers that copy a record out and write it back, and
// CountFramesIntoTables counts frames over a whole table set, updating records in place: the one
// way of counting, which the fours and the one-frame entry share.
// Every caller holds the lock that guards its table set; the arrays also take their own locks.
#include <cstdint>

#include "FrameFacts.h"
#include "HashTable.h"
#include "Packet.h"
#include "QueueArray.h"
#include "RecentKeyCache.h"
#include "StatisticsRecords.h"

class CPortDefinitions;
class CStatisticsFilterRules;
class CStatisticsTableWriter;

constexpr UINT NO_TABLE_LIMIT = static_cast<UINT>(-1);

// One table set's node, MAC address and protocol tables with their indexes, borrowed from their
// owner (a CStatisticsTableSet); a table that is NULL, or whose index is, is left out of the counting.
struct STATISTICS_TABLE_SET {
    CBinaryHashTable* NodeIndex = nullptr;
    CQueueArray* NodeTable = nullptr;
    CBinaryHashTable* MacIndex = nullptr;
    CQueueArray* MacTable = nullptr;
    CBinaryHashTable* ProtocolIndex = nullptr;
    CQueueArray* ProtocolTable = nullptr;
};

struct STATISTICS_TABLE_LIMITS {
    UINT Nodes = NO_TABLE_LIMIT;
    UINT MacAddresses = NO_TABLE_LIMIT;
    UINT Protocols = NO_TABLE_LIMIT;
};

// The most frames one staged pass over the tables takes; longer batches are cut into such passes.
constexpr int TABLE_BATCH_FRAMES = 32;

// The limits of the network-wide set that the intake fills.
constexpr STATISTICS_TABLE_LIMITS GLOBAL_TABLE_LIMITS{5000, 5000, 1000};

// Recent index answers of one table set, for a caller that counts every frame into it (the
// intake): room for the global limits' worth of nodes and MAC addresses (2048 sets), and of
// protocols (512 sets), two ways per set.
using NODE_KEY_CACHE = CRecentKeyCache<sizeof(NODE_KEY), 11>;
using MAC_KEY_CACHE = CRecentKeyCache<sizeof(MAC_KEY), 11>;
using PROTOCOL_KEY_CACHE = CRecentKeyCache<sizeof(PROTOCOL_KEY), 9>;

struct STATISTICS_KEY_CACHES {
    NODE_KEY_CACHE Nodes;
    MAC_KEY_CACHE Macs;
    PROTOCOL_KEY_CACHE Protocols;
};

class CStatisticsTables {
public:
    // The port definitions name the BGP and RIP services of protocol records; may be NULL (then no
    // port pair belongs to a service). Not owned.
    explicit CStatisticsTables(const CPortDefinitions* ports = nullptr) : m_Ports(ports) {}
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }

    // ---- Nodes
    static NODE_STATISTICS* InitNodeRecord(int side, CPacket& packet, ULONGLONG time, NODE_STATISTICS* out,
                                           BOOL headersOnly);
    static int FindNodeRecord(CBinaryHashTable* index, CQueueArray* table, NODE_KEY* keyOut, NODE_STATISTICS* record);
    static int AddNodeRecord(CBinaryHashTable* index, CQueueArray* table, UINT limit, const NODE_KEY* key,
                             const NODE_STATISTICS* record);
    static void UpdateNodeRecord(int side, CPacket& packet, NODE_STATISTICS* record, ULONGLONG time);
    static void MakeNodeKey(const NODE_STATISTICS* record, NODE_KEY* key);

    // ---- MAC addresses
    static MAC_ADDRESS_STATISTICS* InitMacRecord(int side, CPacket& packet, ULONGLONG time,
                                                 MAC_ADDRESS_STATISTICS* out);
    static int FindMacRecord(CBinaryHashTable* index, CQueueArray* table, MAC_KEY* keyOut,
                             MAC_ADDRESS_STATISTICS* record);
    static int AddMacRecord(CBinaryHashTable* index, CQueueArray* table, UINT limit, const MAC_KEY* key,
                            const MAC_ADDRESS_STATISTICS* record);
    static void UpdateMacRecord(int side, CPacket& packet, MAC_ADDRESS_STATISTICS* record, ULONGLONG time);
    static void UpdateMacNetBIOSCounter(MAC_ADDRESS_STATISTICS* record, CPacket& packet);
    static void MakeMacKey(const MAC_ADDRESS_STATISTICS* record, MAC_KEY* key);

    // ---- Protocols
    PROTOCOL_STATISTICS* InitProtocolRecord(CPacket& packet, ULONGLONG time, PROTOCOL_STATISTICS* out,
                                            BOOL headersOnly) const;
    static int FindProtocolRecord(CBinaryHashTable* index, CQueueArray* table, PROTOCOL_KEY* keyOut,
                                  PROTOCOL_STATISTICS* record);
    int AddProtocolRecord(CPacket& packet, CBinaryHashTable* index, CQueueArray* table, UINT limit,
                          const PROTOCOL_KEY* key, PROTOCOL_STATISTICS* record, BOOL headersOnly) const;
    static void UpdateProtocolRecord(CPacket& packet, PROTOCOL_STATISTICS* record, ULONGLONG time);
    static void MakeProtocolKey(const PROTOCOL_STATISTICS* record, PROTOCOL_KEY* key);
    // The display name of a record whose identity is filled, from its frame (at most 67 characters).
    BOOL BuildProtocolName(CPacket& packet, PROTOCOL_STATISTICS* record, BOOL headersOnly) const;
    // FRAME_FACTS::ServiceMatches of a frame, as these port definitions answer; -1 for a frame that
    // is not IPv4 or IPv6 TCP or UDP with both ports, or without definitions.
    int FindServiceMatches(const FRAME_FACTS& facts) const;

    // The keys of a frame's records from its facts, as the counting makes them, which are the keys
    // that MakeNodeKey, MakeMacKey and MakeProtocolKey make of the records Init*Record builds; false
    // when the frame has no such key.
    static bool MakeNodeKey(int side, const FRAME_FACTS& facts, NODE_KEY* key);
    static bool MakeMacKey(int side, const FRAME_FACTS& facts, MAC_KEY* key);
    bool MakeProtocolKey(const FRAME_FACTS& facts, BOOL headersOnly, PROTOCOL_KEY* key) const;

    // `count` frames (with their times) into a table set: for each frame the nodes of side 0 and 1
    // (each only when `sides` is NULL or counts that side), the protocol, then the MAC addresses of
    // side 0 and 1. The facts are both halves (the keys read ServicePort). Records are found through
    // the indexes, by way of `caches` when given (they belong to this table set's caller alone), and
    // updated in place under their array's lock; a new key is added while the table holds fewer
    // records than its limit. Each table is locked once per TABLE_BATCH_FRAMES frames, and the work
    // is staged across the frames (keys, then the cache lines of their lookups, then the records'
    // counter lines, then the counting), so that a frame's memory waits overlap its neighbours'.
    // The tables are independent of each other, so the result is that of counting frame by frame.
    void CountFramesIntoTables(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                               const ULONGLONG* times, int count, const STATISTICS_TABLE_LIMITS& limits,
                               BOOL headersOnly, const CStatisticsFilterRules* sides,
                               STATISTICS_KEY_CACHES* caches) const;
    // The same for the one writer of a table set (the intake), which counts into its compact entries
    // (see CStatisticsTableWriter) rather than into the records, and through its own caches; the
    // records read the same once filled. The frames are whole, not headers only.
    void CountFramesIntoEntries(CStatisticsTableWriter& writer, const FRAME_FACTS* const* facts,
                                const ULONGLONG* times, int count, const STATISTICS_TABLE_LIMITS& limits,
                                const CStatisticsFilterRules* sides) const;
    // One frame as a batch of one, without caches.
    void CountFrameIntoTables(const STATISTICS_TABLE_SET& set, CPacket& packet, ULONGLONG time,
                              const STATISTICS_TABLE_LIMITS& limits, BOOL headersOnly,
                              const CStatisticsFilterRules* sides) const;

private:
    // One batch of at most TABLE_BATCH_FRAMES frames.
    void CountBatch(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts, const ULONGLONG* times,
                    int count, const STATISTICS_TABLE_LIMITS& limits, BOOL headersOnly,
                    const CStatisticsFilterRules* sides, STATISTICS_KEY_CACHES* caches) const;
    void CountEntriesBatch(CStatisticsTableWriter& writer, const FRAME_FACTS* const* facts, const ULONGLONG* times,
                           int count, const STATISTICS_TABLE_LIMITS& limits, const CStatisticsFilterRules* sides) const;
    // The name of an IPv4 or IPv6 record, which the port definitions' services add to.
    void NameIpProtocol(CPacket& packet, PROTOCOL_STATISTICS* record, BOOL headersOnly) const;

    const CPortDefinitions* m_Ports = nullptr;
};
