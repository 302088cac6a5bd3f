#pragma once
// The address pair table operations: one record per conversation between two network addresses at
// one protocol, both directions counted into the same record. The caller owns the table and its index
// and holds their lock; these operations only build, find, name, classify and count records.
#include <cstdint>
#include <cstring>

#include "HashTable.h"
#include "Packet.h"
#include "PairRecords.h"
#include "QueueArray.h"
#include "StatisticsFilter.h"

class CPortDefinitions;

// Limits the callers pass to AddPairRecord.
constexpr DWORD PAIR_LIMIT_NETWORK = 5000;
constexpr DWORD PAIR_LIMIT_CAPTURE = 2000;
constexpr DWORD PAIR_LIMIT_NONE = static_cast<DWORD>(-1);
constexpr DWORD PAIR_INDEX_BUCKETS = 1000;

// The source and destination of a frame in the form a pair stores them.
struct FRAME_ADDRESSES {
    BYTE Source[16];
    BYTE Destination[16];
    int Length;      // bytes of each address
    bool Ordered;    // both directions share one record
    bool AppleTalk;  // DDP, or AARP of AppleTalk addresses: the sender is always Address1
};

// What one frame tells of its pair: the key as the pair's index holds it (addresses placed as the
// record stores them), the ports in the same order and which side sent the frame. Read once per
// frame, it finds a known pair without building the whole record.
struct PAIR_FRAME {
    PAIR_KEY Key;
    DWORD Port1;
    DWORD Port2;
    bool FromAddress1;
};

// The pair of an IPv4 TCP or UDP frame in two words, which hold everything its PAIR_KEY holds: the
// two addresses as the key places them; the VLAN, the protocol and the service port (-1 to 65535, kept
// one up in 24 bits). A busy link is mostly such frames; their pair is found by these 16 bytes rather
// than by the 48-byte key, and three of them share a cache line in the cache in front of the index.
struct IP_PAIR_WORDS {
    uint64_t Key[2];
    bool FromAddress1;
};

class CAddressPairs {
public:
    // Neither is owned; both may be NULL (then no pair is classified).
    CAddressPairs(const CPortDefinitions* ports = nullptr, const NETWORK_STATISTICS_FILTER* filter = nullptr);

    void SetPortDefinitions(const CPortDefinitions* ports) { m_Ports = ports; }
    // The engine's copy of the statistics filter, read by ClassifyPairPort.
    void SetStatisticsFilter(const NETWORK_STATISTICS_FILTER* filter) { m_Filter = filter; }

    // 1 when a is greater at the first differing byte, -1 otherwise (equality included); over 4 bytes
    // for IPv4, 10 for IPX, 16 for IPv6 and 6 for every other EtherType.
    static int CompareAddresses(int etherType, const BYTE* a, const BYTE* b);
    // The frame's addresses as pairs store them; false when they were not captured.
    static bool GetFrameAddresses(CPacket* packet, int etherType, FRAME_ADDRESSES* out);

    ADDRESS_PAIR_STATISTICS* InitPairRecord(CPacket* packet, ULONGLONG timestamp, ADDRESS_PAIR_STATISTICS* record,
                                            BOOL headersOnly) const;
    // The frame's pair as InitPairRecord and BuildPairKey would give it; false where InitPairRecord
    // fails.
    static bool ReadPairFrame(CPacket* packet, BOOL headersOnly, PAIR_FRAME* frame);
    // The same from the frame's header facts, which hold what the packet's getters answer, and its
    // service port (GetServicePort of a TCP or UDP frame), so that the getters are not asked again;
    // frames other than IPv4 and IPv6 are read from the packet.
    static bool ReadPairFrame(CPacket* packet, const PACKET_HEADER_FACTS& facts, int servicePort, BOOL headersOnly,
                              PAIR_FRAME* frame);
    // The same for an IPv4 TCP or UDP frame in its short form; false for every other frame and where
    // ReadPairFrame fails. ExpandIpPairKey gives the key that ReadPairFrame gives for the frame.
    static bool ReadIpPairWords(const PACKET_HEADER_FACTS& facts, int servicePort, IP_PAIR_WORDS* words)
    {
        const BYTE* header = facts.IPHeader;
        const int protocol = facts.IPProtocol;
        if (facts.EtherType != ETHERTYPE_IPV4 || header == nullptr || !IsTcpOrUdpProtocol(protocol) ||
            ((header[2] << 8) | header[3]) < 20 ||  // as ReadPairFrame: the total length covers the header
            servicePort < -1 || servicePort > 0xFFFF)  // beyond what the short form holds
            return false;
        uint32_t source, destination;
        std::memcpy(&source, header + 12, 4);
        std::memcpy(&destination, header + 16, 4);
        IpPairWordsOf(source, destination, servicePort, facts.VlanId, protocol, words);
        return true;
    }
    // The short form from its parts: the addresses as they lie in the IP header.
    static void IpPairWordsOf(uint32_t source, uint32_t destination, int servicePort, int vlanId, int protocol,
                              IP_PAIR_WORDS* words)
    {
        const bool swap = __builtin_bswap32(source) > __builtin_bswap32(destination);
        words->Key[0] = swap ? (uint64_t{source} << 32 | destination) : (uint64_t{destination} << 32 | source);
        words->Key[1] = (static_cast<uint32_t>(servicePort + 1) & 0xFFFFFFu) |
                        uint64_t{static_cast<uint32_t>(protocol) & 0xFFu} << 24 |
                        uint64_t{static_cast<uint32_t>(vlanId)} << 32;
        words->FromAddress1 = !swap;
    }
    static void ExpandIpPairKey(const IP_PAIR_WORDS& words, PAIR_KEY* key);
    // The new record of the frame's pair, as InitPairRecord fills it.
    static void InitPairRecord(const PAIR_FRAME& frame, ULONGLONG timestamp, ADDRESS_PAIR_STATISTICS* record);
    static void BuildPairKey(const ADDRESS_PAIR_STATISTICS* record, PAIR_KEY* key);
    LONG FindPairRecord(CBinaryHashTable* index, CQueueArray* table, PAIR_KEY* key,
                        ADDRESS_PAIR_STATISTICS* record) const;
    int ClassifyPairPort(const ADDRESS_PAIR_STATISTICS* record, int32_t* threatLevel) const;
    LONG AddPairRecord(CPacket* packet, CBinaryHashTable* index, CQueueArray* table, DWORD limit, const PAIR_KEY* key,
                       ADDRESS_PAIR_STATISTICS* record) const;
    void UpdatePairRecord(CPacket* packet, ADDRESS_PAIR_STATISTICS* record, ULONGLONG timestamp) const;
    // The same count when the frame's side is known already (PAIR_FRAME::FromAddress1).
    static void UpdatePairRecord(CPacket* packet, ADDRESS_PAIR_STATISTICS* record, ULONGLONG timestamp,
                                 bool fromAddress1);
    // The same count from the frame's header facts (its captured length and TCP flags), for a record
    // of the frame's own pair. Inline: it is the last step of every frame's pair update. The facts
    // hold the flags of an IPv4 or IPv6 TCP frame whose header was captured whole, which is when the
    // packet's way counts them.
    static void UpdatePairRecord(const PACKET_HEADER_FACTS& facts, ADDRESS_PAIR_STATISTICS* record,
                                 ULONGLONG timestamp, bool fromAddress1)
    {
        CountPairFrame(facts.Captured, facts.TcpFlags, record, timestamp, fromAddress1);
    }
    // Both counts: a frame of `length` bytes, with TCP flags `flags` (-1: none to count).
    static void CountPairFrame(UINT length, int flags, ADDRESS_PAIR_STATISTICS* record, ULONGLONG timestamp,
                               bool fromAddress1)
    {
        const FRAME_STEP step = FrameStepOf(length);
        record->LastSeen = timestamp;
        CountFrame(record->Total, step);
        CountFrame(fromAddress1 ? record->FromAddress1 : record->FromAddress2, step);
        CountFrame(record->SizeClass[SizeClassOf(length)], step);
        if (flags < 0)
            return;
        CountPairFlags(step, flags, record);
    }
    // The SYN, FIN and RST counts of a frame of `length` bytes with TCP flags `flags`.
    static void CountPairFlags(UINT length, int flags, ADDRESS_PAIR_STATISTICS* record)
    {
        CountPairFlags(FrameStepOf(length), flags, record);
    }
    static void CountPairFlags(FRAME_STEP step, int flags, ADDRESS_PAIR_STATISTICS* record)
    {
        if (flags & 0x02)
            CountFrame(record->Syn, step);
        if (flags & 0x01)
            CountFrame(record->Fin, step);
        if (flags & 0x04)
            CountFrame(record->Rst, step);
    }

    // The display name of a new pair from the frame that creates it; false when the frame lacks a
    // field the name needs.
    static bool NamePair(CPacket* packet, const ADDRESS_PAIR_STATISTICS* record, char* name, int size);

private:
    const CPortDefinitions* m_Ports;
    const NETWORK_STATISTICS_FILTER* m_Filter;
};
