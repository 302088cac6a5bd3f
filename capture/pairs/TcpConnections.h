#pragma once
// TCP connection tracking: the table of TCP_PAIR_STATISTICS records (one per connection, both
// directions) and the analysis of every segment against the connection's TCP_CONNECTION_STATE in a
// store keyed by the connection. The caller owns table, index and store and holds their lock.
#include "CaptureState.h"
#include "HashTable.h"
#include "Packet.h"
#include "PairRecords.h"
#include "QueueArray.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CPortDefinitions;
struct TCP_PAIR_ENTRY;

// The connection of an IPv4 TCP frame in two words, which hold everything its TCP_PAIR_KEY holds:
// the two addresses and their 16-bit ports in the key's order, and the VLAN. Most frames of a busy
// link are such; their connection is found by these 16 bytes rather than by the 56-byte key, and three
// of them share a cache line in the cache in front of the index.
struct TCP_PAIR_WORDS {
    uint64_t Key[2];
};

constexpr DWORD TCP_PAIR_LIMIT_NETWORK = 5000;
constexpr DWORD CONNECTION_STORE_BUCKETS = 2000;
// The most entries the engine's connection store keeps: the connections of a full TCP table and as
// many again whose records ageing has dropped (it keeps established connections' entries). A store
// that reaches it drops its oldest entries (by their latest segment) down to fifteen sixteenths of it.
constexpr size_t CONNECTION_STORE_LIMIT = 2 * TCP_PAIR_LIMIT_NETWORK;

// What CTcpConnections::AnalyseInEntry analyses a segment with, besides the frame: the arguments
// of AnalyseInStore, with the record's compact entry.
struct TCP_ENTRY_STEP {
    ULONGLONG FrameBase = 0;
    ULONGLONG Timestamp = 0;
    int Service = 0;
    int CaptureState = 0;
    TCP_PAIR_STATISTICS* Record = nullptr;
    TCP_PAIR_ENTRY* Entry = nullptr;
    TCP_CONNECTION_STATE* Known = nullptr;
    CBinaryHashTable* Store = nullptr;
    TCP_CONNECTION_STATE* Fresh = nullptr;
    CONNECTION_KEY* Key = nullptr;
};

class CTcpConnections {
public:
    // The port definitions answer which ports belong to a frame's service; not owned, may be NULL
    // (then no segment is a request).
    explicit CTcpConnections(const CPortDefinitions* ports = nullptr) : m_Ports(ports) {}
    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }

    // A store of connection states as the engine and a file load create it.
    static BOOL CreateConnectionStore(CBinaryHashTable* store);
    // Removes the entries of the connections seen longest ago (LastTime) until the store holds at
    // most `keep`; of entries seen at the same time, as many as needed go. times: room the caller
    // keeps for the entries' times, so that a thinning allocates nothing once it has been made.
    static void ThinConnectionStore(CBinaryHashTable* store, size_t keep, std::vector<ULONGLONG>* times);

    TCP_PAIR_STATISTICS* InitTcpPairRecord(CPacket* packet, ULONGLONG timestamp, TCP_PAIR_STATISTICS* record) const;
    // The same from the frame's header facts and its service port, which hold what the packet's
    // getters answer: a connection that a full table turns away is analysed on a record built anew
    // for every one of its frames.
    TCP_PAIR_STATISTICS* InitTcpPairRecord(CPacket* packet, const PACKET_HEADER_FACTS& facts, int servicePort,
                                           ULONGLONG timestamp, TCP_PAIR_STATISTICS* record) const;
    static void BuildTcpPairKey(const TCP_PAIR_STATISTICS* record, TCP_PAIR_KEY* key);
    // The key InitTcpPairRecord and BuildTcpPairKey would give the frame, without the 808-byte record
    // that a known connection does not need; false where InitTcpPairRecord fails.
    static bool ReadTcpPairKey(CPacket* packet, TCP_PAIR_KEY* key);
    // The same from the frame's header facts (EtherType, IPProtocol, the ports, VlanId), which hold
    // what the packet's getters answer.
    static bool ReadTcpPairKey(CPacket* packet, const PACKET_HEADER_FACTS& facts, TCP_PAIR_KEY* key);
    // The same for an IPv4 TCP frame in its short form; false for every other frame (and where
    // ReadTcpPairKey fails). ExpandTcpPairKey gives the key that ReadTcpPairKey gives for the frame.
    static bool ReadTcpPairWords(const PACKET_HEADER_FACTS& facts, TCP_PAIR_WORDS* words)
    {
        const BYTE* header = facts.IPHeader;
        const int source = facts.SourcePort;
        const int destination = facts.DestinationPort;
        if (facts.EtherType != ETHERTYPE_IPV4 || header == nullptr || facts.IPProtocol != IP_PROTOCOL_TCP ||
            (source | destination) < 0 || (source | destination) > 0xFFFF)
            return false;
        uint32_t from, to;
        std::memcpy(&from, header + 12, 4);
        std::memcpy(&to, header + 16, 4);
        TcpPairWordsOf(from, to, source, destination, facts.VlanId, words);
        return true;
    }
    // The short form from its parts: the addresses as they lie in the IP header.
    static void TcpPairWordsOf(uint32_t from, uint32_t to, int sourcePort, int destinationPort, int vlanId,
                               TCP_PAIR_WORDS* words)
    {
        const bool swap = __builtin_bswap32(from) > __builtin_bswap32(to);
        const auto lowerPort = static_cast<uint32_t>(swap ? destinationPort : sourcePort);
        const auto otherPort = static_cast<uint32_t>(swap ? sourcePort : destinationPort);
        words->Key[0] = swap ? (uint64_t{from} << 32 | to) : (uint64_t{to} << 32 | from);
        words->Key[1] = (lowerPort & 0xFFFFu) | (otherPort & 0xFFFFu) << 16 |
                        uint64_t{static_cast<uint32_t>(vlanId)} << 32;
    }
    static void ExpandTcpPairKey(const TCP_PAIR_WORDS& words, TCP_PAIR_KEY* key);
    LONG FindTcpPairRecord(CBinaryHashTable* index, CQueueArray* table, TCP_PAIR_KEY* key,
                           TCP_PAIR_STATISTICS* record) const;
    LONG AddTcpPairRecord(CPacket* packet, CBinaryHashTable* index, CQueueArray* table, DWORD limit,
                          const TCP_PAIR_KEY* key, TCP_PAIR_STATISTICS* record) const;
    // Afterwards state holds the connection's entry as stored, written whole (Analysed 255), and key
    // the connection's key; when the segment could not be read both are left as they were, so a caller
    // that reuses them clears Analysed first.
    void UpdateTcpPairRecord(ULONGLONG frameBase, int service, CPacket* packet, TCP_PAIR_STATISTICS* record,
                             ULONGLONG timestamp, CONNECTION_KEY* key, TCP_CONNECTION_STATE* state,
                             CBinaryHashTable* store, int captureState) const;
    // The same without a copy of the connection's entry, for a frame whose header facts are gathered
    // (CPacket::GetHeaderFacts): the entry itself as analysed, where it lies in the store, or nullptr
    // when the segment could not be read. known: the entry of the record's connection when the caller
    // has it already (an earlier answer for the same pair record, the store's removal stamp
    // unchanged), which spares building the key and looking it up; key is then left alone. A new
    // connection's entry is built in *fresh and inserted; *fresh itself is answered should the store
    // take no more.
    TCP_CONNECTION_STATE* AnalyseInStore(ULONGLONG frameBase, int service, CPacket* packet,
                                         const PACKET_HEADER_FACTS& facts, TCP_PAIR_STATISTICS* record,
                                         ULONGLONG timestamp, CBinaryHashTable* store, int captureState,
                                         TCP_CONNECTION_STATE* known, TCP_CONNECTION_STATE* fresh,
                                         CONNECTION_KEY* key) const;

    // AnalyseInStore for a record of the engine's table: what the segment counts into the record
    // goes to the record's compact entry instead (TCP_PAIR_ENTRY, see PairEntries.h), and the record
    // is read only for what the entry does not know yet. The step holds the segment's record, entry
    // and known connection entry, and the engine's store, fresh entry and key, which it keeps in one
    // place for every segment.
    TCP_CONNECTION_STATE* AnalyseInEntry(const TCP_ENTRY_STEP& step, CPacket* packet,
                                         const PACKET_HEADER_FACTS& facts) const;

private:
    bool IsServicePort(UINT port, int service) const;
    // The analysis of both, counting into the record (CRecordCounts) or its entry (CEntryCounts).
    template <typename Counts>
    TCP_CONNECTION_STATE* Analyse(ULONGLONG frameBase, int service, CPacket* packet, const PACKET_HEADER_FACTS& facts,
                                  Counts& counts, ULONGLONG timestamp, CBinaryHashTable* store, int captureState,
                                  TCP_CONNECTION_STATE* known, TCP_CONNECTION_STATE* fresh, CONNECTION_KEY* key) const;

    const CPortDefinitions* m_Ports;
};

// Signed difference of two frame times, 0 when time ran backwards.
inline ULONGLONG ElapsedTicks(ULONGLONG later, ULONGLONG earlier)
{
    return later > earlier ? later - earlier : 0;
}
