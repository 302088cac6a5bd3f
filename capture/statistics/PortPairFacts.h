#pragma once
// What a frame's derived facts come to for its port pair (or, without ports, its protocol). The
// service, the service port, the protocol tree rows, the counter slots and the statistics filter's
// protocol flag of an IPv4 or IPv6 TCP or UDP frame depend on its IP version, transport and two ports
// alone (and on the port definitions), yet working them out costs more than counting the frame. A
// busy link repeats the same port pairs, so the intake remembers the answers per pair in a small
// four-way set-associative table, a set to a cache line.
//
// The answers of many port pairs are the same apart from the service port: an entry says which of
// its pair's two ports is the service port (if either) and names the rest, kept once for every pair
// that shares it, so that an entry is one word and eight fit in a line. Two ways of 32 bytes a line
// left a quarter of the pairs of traffic from random ephemeral ports meeting three or more in a set,
// where each pushed another out; four ways of 16 bytes kept them, but in 512 KB, which is the whole
// second-level cache of a core: the table read at random on every frame pushed the statistics
// records out of it on both capture threads. Eight ways of 8 bytes hold as many pairs in half that.
//
// The table never changes an answer: it holds only what the intake worked out for the key (with
// CompleteFrameFacts and the port definitions' service matches), it forgets everything when the
// port definitions or the parser's port services change, and pairs whose rows depend on the
// payload (the BOOTP services, placed by the DHCP cookie) are never remembered.
//
// Not thread-safe: the receive thread alone uses the intake's table.
#include <bit>
#include <cstdint>
#include <memory>

#include "FrameFacts.h"
#include "ZeroedArray.h"

class CPortDefinitions;
class IPacketServices;

class CPortPairFacts {
public:
    CPortPairFacts();

    // Puts the table in front of `ports` and `services` as they are now; forgets all when either is
    // another object or the definitions changed since the last call.
    void Follow(const CPortDefinitions* ports, const IPacketServices* services);

    // A frame's key (KeyOf) and the set that holds it, worked out once.
    struct Probe {
        uint64_t Key = 0;
        uint32_t SetIndex = 0;
    };

    // The probe of a frame whose header facts are gathered; asks the memory system for its set, so
    // that Complete later does not wait (a frame to come is probed at its lookahead).
    Probe ProbeOf(const FRAME_FACTS& facts) const
    {
        Probe probe;
        probe.Key = KeyOf(facts);
        probe.SetIndex = SetOf(probe.Key);
        __builtin_prefetch(&m_Sets[probe.SetIndex], 0, 3);
        return probe;
    }

    // Fills the derived facts of `facts` from the table when it holds the probe's key; false when
    // it does not, or the frame has no key.
    bool Complete(const Probe& probe, FRAME_FACTS* facts) const
    {
        if (probe.Key == 0)
            return false;
        const Entry* entry = Find(m_Sets[probe.SetIndex], TagOf(probe.Key));
        if (entry == nullptr)
            return false;
        Fill(*entry, probe.Key, facts);
        return true;
    }

    // Remembers the derived facts CompleteFrameFacts worked out for `facts` (of key `key`), where
    // they depend on the key alone.
    void Remember(const Probe& probe, const FRAME_FACTS& facts);

    // The table's key of a frame whose derived facts follow from its header facts alone, else 0:
    // an IPv4 or IPv6 TCP or UDP frame by its ports; another IP protocol by its first two payload
    // bytes (the ICMP type and code place it); a frame of another ether type by that type, except
    // the LLC, XNS and IPX frames, which are placed by fields further in. Every key lies below 2^35.
    static uint64_t KeyOf(const FRAME_FACTS& facts)
    {
        // The header facts read at once: they share a cache line, and the common frames need all four.
        const int etherType = facts.EtherType;
        const int protocol = facts.IPProtocol;
        const int source = facts.SourcePort;
        const int destination = facts.DestinationPort;
        const bool ipv4 = etherType == ETHERTYPE_IPV4;
        if (ipv4 || etherType == ETHERTYPE_IPV6) {
            const uint64_t version = ipv4 ? 0 : 1;
            if (IsTcpOrUdpProtocol(protocol)) {
                if ((source | destination) < 0)  // either port unknown
                    return 0;
                const uint64_t kind = 1 + version * 2 + (protocol == IP_PROTOCOL_UDP ? 1 : 0);
                return (kind << 32) | (static_cast<uint64_t>(source & 0xFFFF) << 16) |
                       static_cast<uint64_t>(destination & 0xFFFF);
            }
            const uint64_t first = facts.PayloadLength > 0 ? facts.Payload[0] : 0x100u;
            const uint64_t second = facts.PayloadLength > 1 ? facts.Payload[1] : 0x100u;
            return ((5 + version) << 32) | (static_cast<uint64_t>((protocol + 1) & 0x1FF) << 18) | (first << 9) |
                   second;
        }
        if (etherType < 0 || etherType == ETHERTYPE_OTHER_LLC || etherType == ETHERTYPE_XNS || etherType == ETHERTYPE_IPX)
            return 0;
        return (uint64_t{7} << 32) | static_cast<uint64_t>(etherType);
    }

private:
    // Eight ways per set, a set per cache line. Four thousand sets hold the port pairs of a full TCP
    // table's connections, both ways, with room to spare: with two thousand sets of two ways,
    // traffic from random ephemeral ports found half of its pairs pushed out and worked their facts
    // out again.
    static constexpr uint32_t kSets = 4096;
    static constexpr int kWays = 8;
    // The distinct blocks of derived facts (without the service port) an epoch keeps; one more
    // starts a new epoch, which forgets every entry.
    static constexpr uint32_t kMaxBlocks = 4096;
    static constexpr uint32_t kBlockSlots = 2 * kMaxBlocks;
    // An entry is one word: the key (the low 35 bits, KeyOf) and the epoch it was written in above it
    // (TagOf), then which port of the key is the service port, then the index in m_Blocks of the
    // entry's derived facts, which are the same for every entry of the epoch that has the same ones.
    // Entries of an older epoch are dead, and a zeroed entry matches no key (epochs start at 1).
    using Entry = uint64_t;
    static constexpr int kEpochShift = 35;
    static constexpr int kEpochBits = 14;
    static constexpr int kServiceShift = kEpochShift + kEpochBits;
    static constexpr int kBlockShift = kServiceShift + 2;
    static constexpr uint64_t kTagMask = (uint64_t{1} << kServiceShift) - 1;
    static constexpr uint32_t kEpochLimit = uint32_t{1} << kEpochBits;
    static_assert(kMaxBlocks <= (uint32_t{1} << (64 - kBlockShift)), "a block index fits its bits");
    // Where the service port lies in the key of a TCP or UDP pair: none (-1), the source port (bits
    // 16 to 31) or the destination port (bits 0 to 15). A pair's service port is always one of its
    // two ports or none, as the parser's port services answer it.
    enum ServiceSide : uint64_t { NO_SERVICE_PORT, SOURCE_IS_SERVICE, DESTINATION_IS_SERVICE };

    struct alignas(64) Set {
        Entry Ways[kWays] = {};
    };
    static_assert(sizeof(Set) == 64, "a set fills one cache line");

    static const Entry* Find(const Set& set, uint64_t tag)
    {
        for (const Entry& entry : set.Ways) {
            if ((entry & kTagMask) == tag)
                return &entry;
        }
        return nullptr;
    }
    static uint32_t EntryBlock(Entry entry) { return static_cast<uint32_t>(entry >> kBlockShift); }
    // The derived facts of an entry of the epoch in force, whose key is `key`. The epoch's blocks
    // only grow: an entry's block stays what it was when the entry was written.
    void Fill(Entry entry, uint64_t key, FRAME_FACTS* facts) const
    {
        auto& derived = static_cast<FRAME_DERIVED_FACTS&>(*facts);
        derived = m_Blocks[EntryBlock(entry)];
        derived.ServicePort = ServicePortOf(entry, key);
    }
    // The parts of a TCP or UDP pair's key (KeyOf): its kind (1 to 4) above bit 32, the source port
    // in bits 16 to 31, the destination port in bits 0 to 15.
    static bool IsPortKey(uint64_t key) { return (key >> 32) >= 1 && (key >> 32) <= 4; }
    static int SourcePortOf(uint64_t key) { return static_cast<int>((key >> 16) & 0xFFFF); }
    static int DestinationPortOf(uint64_t key) { return static_cast<int>(key & 0xFFFF); }
    // Without branches: the side picks the port by a shift, and none gives -1.
    static int ServicePortOf(Entry entry, uint64_t key)
    {
        const uint64_t side = (entry >> kServiceShift) & 3;
        const int port = static_cast<int>((key >> (side == SOURCE_IS_SERVICE ? 16 : 0)) & 0xFFFF);
        return side == NO_SERVICE_PORT ? -1 : port;
    }

    uint64_t TagOf(uint64_t key) const { return key | (uint64_t{m_Epoch} << kEpochShift); }

    static uint32_t SetOf(uint64_t key)
    {
        return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(kSets)));
    }

    // Starts a new epoch: every entry and block is forgotten.
    void NewEpoch();
    // The index in m_Blocks of `derived` (whose service port is -1), added when the epoch has no
    // such block yet; kMaxBlocks when the epoch has no room for another.
    uint32_t BlockOf(const FRAME_DERIVED_FACTS& derived);

    CZeroedArray<Set> m_Sets;  // its pages taken as port pairs come
    std::unique_ptr<FRAME_DERIVED_FACTS[]> m_Blocks;
    uint32_t m_BlockCount = 0;
    // The blocks by a hash of their bytes, open addressing: a block's index + 1, 0 for none.
    std::unique_ptr<uint16_t[]> m_BlockSlots;
    uint32_t m_Epoch = 1;  // from 1 to kEpochLimit - 1
    const CPortDefinitions* m_Ports = nullptr;
    const IPacketServices* m_Services = nullptr;
    uint64_t m_Generation = 0;
};
