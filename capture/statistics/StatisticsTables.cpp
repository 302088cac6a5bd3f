#include "StatisticsTables.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CodeNames.h"
#include "PortDefinitions.h"
#include "PortService.h"
#include "ProtocolTables.h"
#include "StatisticsFilterRules.h"
#include "StatisticsTableWriter.h"

namespace {
const BYTE* SideMac(int side, const FRAME_FACTS& facts)
{
    return side == 0 ? facts.SourceMac : facts.DestinationMac;
}

// The sides of a frame that have a MAC address, bit s for side s.
unsigned SidesWithMac(const FRAME_FACTS& facts)
{
    return (facts.SourceMac != nullptr ? 1u : 0u) | (facts.DestinationMac != nullptr ? 2u : 0u);
}

// ---- What is counted ------------------------------------------------------------------------------
// Every count of a frame into a record, whichever way the record was found, is written here once.

// One frame added to counters: {Packets, Bytes} += {1, length}, as one 16-byte add where the
// machine has one (each lane is the same IEEE double add that CountFrame does).
#if defined(__SSE2__)
using CounterStep = __m128d;
inline CounterStep StepOf(double length)
{
    return _mm_set_pd(length, 1.0);
}
inline void Count(STATISTICS_COUNTER& counter, CounterStep step)
{
    double* pair = &counter.Packets;
    _mm_storeu_pd(pair, _mm_add_pd(_mm_loadu_pd(pair), step));
}
#else
struct CounterStep {
    double Length;
};
inline CounterStep StepOf(double length)
{
    return CounterStep{length};
}
inline void Count(STATISTICS_COUNTER& counter, CounterStep step)
{
    CountFrame(counter, step.Length);
}
#endif

// The SYN, FIN and RST bits of a TCP flags byte (FIN 1, SYN 2, RST 4), 0 for -1 (no flags).
inline int FlagBits(int flags)
{
    return flags > 0 ? flags & 0x07 : 0;
}

// The SYN, FIN and RST counters of a frame's flag bits.
template <typename Record>
inline void CountFlagBits(int bits, CounterStep step, Record* record)
{
    // Most TCP frames carry none of the three flags.
    if (bits == 0)
        return;
    if (bits & 0x02)
        Count(record->Syn, step);
    if (bits & 0x01)
        Count(record->Fin, step);
    if (bits & 0x04)
        Count(record->Rst, step);
}

// What counting a frame into any of its records needs, worked out once for all of them. The counter
// offsets are from the first counter of their kind, so that each record type adds its own constant.
struct StagedFrame {
    CounterStep Step;
    const FRAME_FACTS* Facts;
    ULONGLONG Time;
    size_t ClassAt;  // the destination class counter from Broadcast
    size_t SizeAt;   // the size class counter from Sizes[0]
    size_t SlotAt;   // the MAC address record's protocol slot counter from Protocols[0]
    // The SYN, FIN and RST bits of the frame's TCP flags (0 when none or not TCP). Only IPv4 and
    // IPv6 TCP frames have flags, and their MAC address slots are the TCP ones, which count them:
    // node and MAC address records both take these.
    int Flags;
};

inline void StageFrame(const FRAME_FACTS& facts, ULONGLONG time, StagedFrame* frame)
{
    static_assert(DESTINATION_BROADCAST == 0 && DESTINATION_MULTICAST == 1 && DESTINATION_UNICAST == 2);
    frame->Facts = &facts;
    frame->Time = time;
    frame->Step = StepOf(facts.Length);
    // Any class but broadcast and multicast counts as unicast.
    const auto destination = static_cast<unsigned>(facts.DestinationClass);
    frame->ClassAt = (destination < DESTINATION_UNICAST ? destination : unsigned{DESTINATION_UNICAST}) *
                     sizeof(STATISTICS_COUNTER);
    frame->SizeAt = static_cast<size_t>(facts.SizeClass) * sizeof(STATISTICS_COUNTER);
    frame->SlotAt = static_cast<size_t>(facts.MacSlot) * sizeof(STATISTICS_COUNTER);
    frame->Flags = FlagBits(facts.TcpFlags);
}

template <typename Record>
inline STATISTICS_COUNTER& CounterAt(Record* record, size_t first, size_t at)
{
    return *reinterpret_cast<STATISTICS_COUNTER*>(reinterpret_cast<BYTE*>(record) + first + at);
}

template <typename Record>
inline const STATISTICS_COUNTER& CounterAt(const Record* record, size_t first, size_t at)
{
    return *reinterpret_cast<const STATISTICS_COUNTER*>(reinterpret_cast<const BYTE*>(record) + first + at);
}

// Where the counter of a side's direction lies in a record (side 1 received, else sent).
template <typename Record>
inline size_t DirectionCounterAt(int side)
{
    static_assert(offsetof(Record, Sent) == offsetof(Record, Received) + sizeof(STATISTICS_COUNTER));
    return offsetof(Record, Received) + (side == 1 ? 0 : sizeof(STATISTICS_COUNTER));
}

// The counters node and MAC address records share: the total, the destination's class, the
// direction and the size class, picked by offset, not by branches.
template <typename Record>
inline void CountCommon(Record* record, int side, const StagedFrame& frame)
{
    static_assert(offsetof(Record, Multicast) == offsetof(Record, Broadcast) + sizeof(STATISTICS_COUNTER));
    static_assert(offsetof(Record, Unicast) == offsetof(Record, Broadcast) + 2 * sizeof(STATISTICS_COUNTER));
    record->LastSeen = frame.Time;
    Count(record->Total, frame.Step);
    Count(CounterAt(record, offsetof(Record, Broadcast), frame.ClassAt), frame.Step);
    // The counting loops name each side as a constant, which makes this a fixed displacement.
    Count(side == 1 ? record->Received : record->Sent, frame.Step);
    Count(CounterAt(record, offsetof(Record, Sizes), frame.SizeAt), frame.Step);
}

inline void CountIntoNode(NODE_STATISTICS* record, int side, const StagedFrame& frame)
{
    CountCommon(record, side, frame);
    CountFlagBits(frame.Flags, frame.Step, record);
}

inline void CountIntoMac(MAC_ADDRESS_STATISTICS* record, int side, const StagedFrame& frame)
{
    // The NetBIOS slot counts the captured length, which is what the step adds for every slot.
    CountCommon(record, side, frame);
    Count(CounterAt(record, offsetof(MAC_ADDRESS_STATISTICS, Protocols), frame.SlotAt), frame.Step);
    CountFlagBits(frame.Flags, frame.Step, record);
}

// The TCP flag bits that a protocol record of TCP counts of a frame outside IPv4 and IPv6. The
// record decides, as it always did: a stale index may bring such a frame to a record of TCP, and the
// frame then answers as its parser does.
int OtherFrameTcpFlagBits(CPacket& packet)
{
    const CBoundedReader tcp = packet.GetIPProtocol() == 6 ? packet.GetTransportReader() : CBoundedReader{};
    return tcp.Has(0, 20) ? FlagBits(tcp.U8(13)) : 0;
}

inline void CountIntoProtocol(PROTOCOL_STATISTICS* record, const StagedFrame& frame)
{
    record->LastSeen = frame.Time;
    Count(record->Total, frame.Step);
    Count(CounterAt(record, offsetof(PROTOCOL_STATISTICS, Sizes), frame.SizeAt), frame.Step);
    const auto etherType = static_cast<int>(record->EtherType);
    if ((etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6) && record->SubProtocol == IP_PROTOCOL_TCP)
        CountFlagBits(frame.Facts->IsIP() ? frame.Flags : OtherFrameTcpFlagBits(*frame.Facts->Packet), frame.Step,
                      record);
}

// ---- What a record is -----------------------------------------------------------------------------
// A frame's keys and the identity of the records it makes, from its facts, written once: the
// records a frame makes are built from the same keys the counting looks up.

// The AppleTalk network and node of a DDP header's side, or of an AARP packet's sender or target.
bool AppleTalkAddress(int side, const FRAME_FACTS& facts, BYTE* address)
{
    const CBoundedReader p = facts.PayloadReader();
    if (facts.EtherType == ETHERTYPE_APPLETALK) {
        // A DDP header through the destination and source nodes (bytes 8 and 9) and its type.
        if (!p.Has(0, 13))
            return false;
        p.Copy(side == 0 ? 6 : 4, address, 2);
        address[2] = p.U8(side == 0 ? 9 : 8);
        return true;
    }
    if (!p.Has(0, 8))
        return false;
    if (p.BE16(2) != ETHERTYPE_APPLETALK) {
        std::memcpy(address, SideMac(side, facts), 6);
        return true;
    }
    // Sender hardware and protocol addresses, then the target's: the protocol address is a pad byte,
    // the network and the node.
    const size_t hardware = p.U8(4);
    const size_t protocol = p.U8(5);
    const size_t at = 8 + hardware + (side == 0 ? 0 : hardware + protocol);
    if (protocol < 4 || !p.Has(at, 4))
        return false;
    p.Copy(at + 1, address, 3);
    return true;
}

// The network address of a side of a frame outside IPv4 and IPv6 that has the side's MAC address,
// into the zeroed 16 bytes of `address`; false when the frame does not hold it.
bool OtherNodeAddress(int side, const FRAME_FACTS& facts, BYTE* address)
{
    switch (facts.EtherType) {
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP:
        return AppleTalkAddress(side, facts, address);
    case ETHERTYPE_IPX: {
        // The network and node of the side, whatever the IPX length field claims.
        const CBoundedReader ipx = facts.Packet->GetNetworkReader();
        if (!ipx.Has(0, 30))
            return false;
        ipx.Copy(side == 0 ? 18 : 6, address, 10);
        return true;
    }
    default:
        std::memcpy(address, SideMac(side, facts), 6);
        return true;
    }
}

// SubProtocol, Detail, Extra and the ports of a frame's records: what nodes and protocols are made
// of besides their addresses.
struct Identity {
    int SubProtocol = 0;
    int Detail = 0;
    DWORD Extra = 0;
    DWORD Port1 = 0;
    DWORD Port2 = 0;
};

// The identity of an IPv4 or IPv6 frame's node records: every frame asks it, so it is kept inline.
inline __attribute__((always_inline)) bool IpIdentity(const FRAME_FACTS& facts, BOOL headersOnly, Identity* id)
{
    if (facts.IPHeader == nullptr)
        return false;
    const int protocol = facts.IPProtocol;
    id->SubProtocol = protocol;
    if (protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP) {
        id->Detail = facts.ServicePort;
        id->Port1 = static_cast<DWORD>(facts.SourcePort);
        id->Port2 = static_cast<DWORD>(facts.DestinationPort);
    } else if (!headersOnly && (protocol == IP_PROTOCOL_ICMP || protocol == IP_PROTOCOL_ICMPV6 || protocol == IP_PROTOCOL_OSPF)) {
        // A node keeps the ICMP, ICMPv6 and OSPF types of the payload, not what IGMP and EIGRP give.
        id->Detail = facts.PayloadDetail;
    }
    return true;
}

// The same for the other ether types; false when the frame does not hold what its type needs.
bool OtherIdentity(const FRAME_FACTS& facts, BOOL headersOnly, Identity* id)
{
    CPacket& packet = *facts.Packet;
    switch (facts.EtherType) {
    case ETHERTYPE_ARP:
    case ETHERTYPE_RARP:
        id->Detail = facts.PayloadReader().BE16Or(6, -1);  // the operation
        return true;
    case ETHERTYPE_NETBEUI:
        id->SubProtocol = packet.FindSMBHeader(nullptr) ? 1 : 0;
        id->Detail = packet.GetNetBEUICommand();
        return true;
    case ETHERTYPE_OTHER_LLC: {
        // The SAP pair without the I/G and C/R bits, and a SNAP header's protocol.
        const int saps = packet.GetLLCReader().BE16Or(0, -1);
        if (saps < 0)
            return false;
        id->Detail = saps & 0xFEFE;
        id->SubProtocol = id->Detail == LLC_SAPS_SNAP ? packet.GetSNAPReader().BE16Or(3, -1) : -1;
        return true;
    }
    case ETHERTYPE_XNS: {
        const CBoundedReader idp = facts.PayloadReader();
        id->Detail = idp.Has(0, 30) ? idp.U8(5) : 0;  // the packet type of a whole IDP header
        return true;
    }
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP: {
        // The DDP type, or the AARP operation.
        const CBoundedReader payload = facts.PayloadReader();
        const int detail = facts.EtherType == ETHERTYPE_APPLETALK ? payload.U8Or(12, -1) : payload.BE16Or(6, -1);
        if (detail < 0)
            return false;
        id->Detail = detail;
        return true;
    }
    case ETHERTYPE_IPX: {
        if (packet.GetIPXHeader(nullptr) == nullptr)
            return false;
        id->Detail = packet.GetIPXWellKnownSocket();
        id->Port1 = static_cast<DWORD>(packet.GetIPXSourceSocket());
        id->Port2 = static_cast<DWORD>(packet.GetIPXDestinationSocket());
        id->SubProtocol = headersOnly ? -1 : packet.GetIPXSubProtocol(id->Detail);
        return true;
    }
    default:
        return true;
    }
}

// The identity of a frame's node records, which its protocol record starts from; false when the
// frame does not hold what its type needs.
inline bool CommonIdentity(const FRAME_FACTS& facts, BOOL headersOnly, Identity* id)
{
    return facts.IsIP() ? IpIdentity(facts, headersOnly, id) : OtherIdentity(facts, headersOnly, id);
}

// FRAME_FACTS::ServiceMatches of a frame by the port definitions; -1 for a frame that is not IPv4 or
// IPv6 TCP or UDP with both ports, or without definitions.
int ServiceMatchesOf(const FRAME_FACTS& facts, const CPortDefinitions* ports)
{
    if (!facts.IsTcpOrUdp() || ports == nullptr || facts.SourcePort < 0 || facts.DestinationPort < 0)
        return -1;
    const auto source = static_cast<UINT>(facts.SourcePort);
    const auto destination = static_cast<UINT>(facts.DestinationPort);
    int matches = 0;
    if (ports->MatchService(source, destination, facts.IPProtocol, PORT_SERVICE_BGP))
        matches |= SERVICE_MATCHES_BGP;
    if (ports->MatchService(source, destination, facts.IPProtocol, PORT_SERVICE_RIP))
        matches |= SERVICE_MATCHES_RIP;
    return matches;
}

// The Extra of a TCP or UDP protocol record: the BGP message type or the RIP command.
DWORD ServiceExtra(const FRAME_FACTS& facts, BOOL headersOnly, const CPortDefinitions* ports)
{
    // The intake works the matches out once per port pair; other callers' facts leave them to us.
    int matches = facts.ServiceMatches;
    const CBoundedReader payload = facts.PayloadReader();
    if (headersOnly || ports == nullptr || !payload.Has(0))
        return 0;
    if (matches < 0)
        matches = std::max(ServiceMatchesOf(facts, ports), 0);
    if ((matches & SERVICE_MATCHES_BGP) != 0 && payload.Has(18))
        return payload.U8(18);  // the BGP message type
    if ((matches & SERVICE_MATCHES_RIP) != 0)
        return payload.U8(0);  // the RIP command
    return 0;
}

// The identity of the protocol record of a frame outside IPv4 and IPv6; false when it makes none.
bool OtherProtocolIdentity(const FRAME_FACTS& facts, BOOL headersOnly, Identity* id)
{
    if (!OtherIdentity(facts, headersOnly, id))
        return false;
    switch (facts.EtherType) {
    case ETHERTYPE_NETBEUI: {
        BYTE command = 0;
        if (facts.Packet->FindSMBHeader(&command))
            id->Extra = command;
        return true;
    }
    case ETHERTYPE_ARP: case ETHERTYPE_RARP: case ETHERTYPE_OTHER_LLC: case ETHERTYPE_XNS: case ETHERTYPE_APPLETALK: case ETHERTYPE_AARP: case ETHERTYPE_IPX:
        return true;
    default:
        id->SubProtocol = -1;
        return true;
    }
}

// The same for an IPv4 or IPv6 frame.
inline __attribute__((always_inline)) bool IpProtocolIdentity(const FRAME_FACTS& facts, BOOL headersOnly,
                                                              const CPortDefinitions* ports, Identity* id)
{
    if (!IpIdentity(facts, headersOnly, id))
        return false;
    if (id->SubProtocol != 6 && id->SubProtocol != 17)
        id->Detail = headersOnly ? 0 : facts.PayloadDetail;  // IGMP and EIGRP as well
    else if (facts.ServiceMatches != 0)  // only a frame of the BGP or RIP service has its payload read
        id->Extra = ServiceExtra(facts, headersOnly, ports);
    return true;
}

// The identity of a frame's protocol record; false when the frame makes none. Every frame asks it.
inline __attribute__((always_inline)) bool ProtocolIdentity(const FRAME_FACTS& facts, BOOL headersOnly,
                                                            const CPortDefinitions* ports, Identity* id)
{
    if (!facts.IsIP())
        return OtherProtocolIdentity(facts, headersOnly, id);
    return IpProtocolIdentity(facts, headersOnly, ports, id);
}

// The node keys of the sides in `wanted` (bit s for side s) as probe words (see
// CRecentKeyCache::PrepareWords); answers the sides that have one, which takes the side's MAC
// address and its network address. IPv4 and IPv6, the bulk of the traffic, straight from the header,
// both addresses in one go.
unsigned NodeKeyWords(unsigned wanted, const FRAME_FACTS& facts, uint64_t (*words)[3])
{
    static_assert(sizeof(NODE_KEY) == 24 && offsetof(NODE_KEY, Address) == 4 && offsetof(NODE_KEY, VlanId) == 20);
    wanted &= SidesWithMac(facts);
    if (wanted == 0)
        return 0;
    const CBoundedReader network = facts.IPFixedHeader();
    const uint64_t vlan = static_cast<uint64_t>(static_cast<uint32_t>(facts.VlanId)) << 32;
    if (facts.EtherType == ETHERTYPE_IPV4) {
        const std::optional<CFixedBytes<20>> ip = network.Fixed<20>();
        if (!ip)
            return 0;
        const auto addresses = ip->Raw<12, uint64_t>();  // the source at byte 12, the destination at 16
        words[0][0] = ETHERTYPE_IPV4 | (addresses << 32);
        words[1][0] = ETHERTYPE_IPV4 | (addresses & 0xFFFFFFFF00000000ull);
        words[0][1] = words[1][1] = 0;
        words[0][2] = words[1][2] = vlan;
        return wanted;
    }
    if (facts.EtherType == ETHERTYPE_IPV6) {
        const std::optional<CFixedBytes<40>> ip = network.Fixed<40>();
        if (!ip)
            return 0;
        // The source at byte 8, the destination at 24, each as 4, 8 and 4 bytes.
        auto put = [&](uint64_t* side, uint32_t first, uint64_t middle, uint32_t last) {
            side[0] = ETHERTYPE_IPV6 | (static_cast<uint64_t>(first) << 32);
            side[1] = middle;
            side[2] = last | vlan;
        };
        put(words[0], ip->Raw<8, uint32_t>(), ip->Raw<12, uint64_t>(), ip->Raw<20, uint32_t>());
        put(words[1], ip->Raw<24, uint32_t>(), ip->Raw<28, uint64_t>(), ip->Raw<36, uint32_t>());
        return wanted;
    }
    unsigned found = 0;
    for (int side = 0; side < 2; ++side) {
        NODE_KEY key{};
        if ((wanted & (1u << side)) == 0 || !OtherNodeAddress(side, facts, key.Address))
            continue;
        key.EtherType = static_cast<DWORD>(facts.EtherType);
        key.VlanId = facts.VlanId;
        std::memcpy(words[side], &key, sizeof(key));
        found |= 1u << side;
    }
    return found;
}

// The MAC address key of a side as probe words; false when the side has no MAC address.
bool MacKeyWords(int side, const FRAME_FACTS& facts, uint64_t* words)
{
    static_assert(sizeof(MAC_KEY) == 12 && offsetof(MAC_KEY, VlanId) == 8);
    const BYTE* mac = SideMac(side, facts);
    if (mac == nullptr)
        return false;
    uint32_t low = 0;
    uint16_t high = 0;
    std::memcpy(&low, mac, 4);
    std::memcpy(&high, mac + 4, 2);
    words[0] = low | (static_cast<uint64_t>(high) << 32);  // the two Zero bytes stay zero
    words[1] = static_cast<uint32_t>(facts.VlanId);
    return true;
}

// The same for both sides: bit s when side s has one.
unsigned MacKeyWords(const FRAME_FACTS& facts, uint64_t (*words)[2])
{
    return (MacKeyWords(0, facts, words[0]) ? 1u : 0u) | (MacKeyWords(1, facts, words[1]) ? 2u : 0u);
}

// The host keys (CHostKeyCache) of an IPv4 frame's sides that have a MAC address; bit s when side s
// has one. The frame's IPv4 header is whole (IPHeader), as NodeKeyWords then makes both node keys.
unsigned HostKeyWords(const FRAME_FACTS& facts, uint64_t (*words)[2])
{
    const unsigned sides = SidesWithMac(facts);
    const std::optional<CFixedBytes<20>> ip = facts.IPFixedHeader().Fixed<20>();
    if (!ip)
        return 0;
    const auto addresses = ip->Raw<12, uint64_t>();  // the source at byte 12, the destination at 16
    if ((sides & 1u) != 0)
        CHostKeyCache::MakeKey(static_cast<uint32_t>(addresses), facts.SourceMac, facts.VlanId, words[0]);
    if ((sides & 2u) != 0)
        CHostKeyCache::MakeKey(static_cast<uint32_t>(addresses >> 32), facts.DestinationMac, facts.VlanId, words[1]);
    return sides;
}

// The protocol key of a frame as probe words; false when the frame makes no record.
inline bool ProtocolKeyWords(const FRAME_FACTS& facts, BOOL headersOnly, const CPortDefinitions* ports, uint64_t* words)
{
    static_assert(sizeof(PROTOCOL_KEY) == 20 && offsetof(PROTOCOL_KEY, SubProtocol) == 4 &&
                  offsetof(PROTOCOL_KEY, Detail) == 8 && offsetof(PROTOCOL_KEY, Extra) == 12 &&
                  offsetof(PROTOCOL_KEY, VlanId) == 16);
    const auto put = [&](const Identity& id) {
        const auto subProtocol = static_cast<uint32_t>(id.SubProtocol);
        words[0] = static_cast<DWORD>(facts.EtherType) | (static_cast<uint64_t>(subProtocol) << 32);
        words[1] = static_cast<uint32_t>(id.Detail) | (static_cast<uint64_t>(id.Extra & 0xFF) << 32);
        words[2] = static_cast<uint32_t>(facts.VlanId);
        return true;
    };
    // An identity apiece: the other types' is handed to a call, which would keep the IP frames' one
    // in memory too, written and read back on every frame.
    if (facts.IsIP()) {
        Identity id;
        return IpProtocolIdentity(facts, headersOnly, ports, &id) && put(id);
    }
    Identity id;
    return OtherProtocolIdentity(facts, headersOnly, &id) && put(id);
}

// The protocol key of an IPv4 or IPv6 TCP or UDP frame whose header is whole and whose port pair is
// of neither the BGP nor the RIP service, as one word: its IP version, transport, service port and
// VLAN, which are all its ProtocolKeyWords hold (its Extra is 0). 0 for any other frame.
inline uint64_t ShortProtocolKey(const FRAME_FACTS& facts)
{
    if (!facts.IsTcpOrUdp() || facts.IPHeader == nullptr || facts.ServiceMatches != 0)
        return 0;
    const uint64_t version = facts.EtherType == ETHERTYPE_IPV6 ? 1 : 0;
    return (static_cast<uint64_t>(static_cast<uint32_t>(facts.VlanId)) << 32) | (version << 26) | (uint64_t{1} << 25) |
           ((static_cast<uint64_t>(static_cast<uint32_t>(facts.ServicePort)) & 0x1FFFF) << 8) |
           static_cast<uint64_t>(facts.IPProtocol & 0xFF);
}

// A new node record of a side whose key (as probe words) the frame has; NULL when the frame does not
// hold what the record needs.
NODE_STATISTICS* InitNode(int side, const FRAME_FACTS& facts, const uint64_t* key, ULONGLONG time,
                          NODE_STATISTICS* out, BOOL headersOnly)
{
    std::memset(out, 0, sizeof(*out));
    Identity id;
    if (!CommonIdentity(facts, headersOnly, &id))
        return nullptr;
    NODE_KEY fields;
    std::memcpy(&fields, key, sizeof(fields));
    std::memcpy(out->MacAddress, SideMac(side, facts), 6);
    std::memcpy(out->Address, fields.Address, sizeof(out->Address));
    out->EtherType = fields.EtherType;
    out->VlanId = fields.VlanId;
    out->SubProtocol = id.SubProtocol;
    out->Detail = id.Detail;
    out->Port1 = id.Port1;
    out->Port2 = id.Port2;
    out->FirstSeen = out->LastSeen = time;
    return out;
}

MAC_ADDRESS_STATISTICS* InitMac(int side, const FRAME_FACTS& facts, ULONGLONG time, MAC_ADDRESS_STATISTICS* out)
{
    std::memset(out, 0, sizeof(*out));
    if (const BYTE* mac = SideMac(side, facts))
        std::memcpy(out->MacAddress, mac, 6);
    out->EtherType = static_cast<DWORD>(facts.EtherType);
    out->VlanId = facts.VlanId;
    out->FirstSeen = out->LastSeen = time;
    return out;
}

// A new protocol record without its name; NULL when the frame makes none.
PROTOCOL_STATISTICS* InitProtocol(const FRAME_FACTS& facts, ULONGLONG time, PROTOCOL_STATISTICS* out,
                                  BOOL headersOnly, const CPortDefinitions* ports)
{
    std::memset(out, 0, sizeof(*out));
    Identity id;
    if (!ProtocolIdentity(facts, headersOnly, ports, &id))
        return nullptr;
    out->EtherType = static_cast<DWORD>(facts.EtherType);
    out->FrameFormat = static_cast<DWORD>(facts.Packet->GetFrameFormat());
    out->VlanId = facts.VlanId;
    out->Port1 = id.Port1;
    out->Port2 = id.Port2;
    out->SubProtocol = id.SubProtocol;
    out->Detail = id.Detail;
    out->Extra = id.Extra;
    out->FirstSeen = out->LastSeen = time;
    return out;
}

// A frame of a caller that hands over a packet, gathered and staged as a batch's frames are.
struct PacketFrame {
    FRAME_FACTS Facts;
    StagedFrame Staged;

    PacketFrame(CPacket& packet, ULONGLONG time)
    {
        GatherFrameFacts(packet, -1, &Facts);
        StageFrame(Facts, time, &Staged);
    }
    PacketFrame(const PacketFrame&) = delete;
    PacketFrame& operator=(const PacketFrame&) = delete;
};

// ---- Records in their tables ----------------------------------------------------------------------

template <typename Key, typename Record>
int AddRecord(CBinaryHashTable* index, CQueueArray* table, UINT limit, const Key* key, const Record* record)
{
    table->Lock();
    int added = -1;
    if (limit == NO_TABLE_LIMIT || table->GetCount() < limit) {
        added = table->Add(sizeof(Record), record);
        if (added >= 0 && index->Add(key, static_cast<DWORD>(added)) == nullptr)
            added = -1;  // the record stays unindexed: it is never found, and never counted twice
    }
    table->Unlock();
    return added;
}

template <typename Key, typename Record>
int FindRecord(CBinaryHashTable* index, CQueueArray* table, const Key* key, Record* record)
{
    DWORD found = 0;
    if (!index->Lookup(key, &found) || !table->GetAt(static_cast<LONG>(found), nullptr, record))
        return -1;
    return static_cast<int>(found);
}

// The index's answer for `key`, through the cache of recent answers when there is one.
template <typename Cache>
bool FindIndex(CBinaryHashTable* index, Cache* cache, const void* key, DWORD* found)
{
    if (const DWORD* value = cache != nullptr ? cache->Find(key) : nullptr) {
        *found = *value;
        return true;
    }
    if (!index->Lookup(key, found))
        return false;
    if (cache != nullptr)
        cache->Remember(key, *found);
    return true;
}

// The logical index of the record of `key` (probe words) in a locked table: the one the index
// answers, else that of a new one that init(Record*) builds while the table holds fewer records than
// its limit; -1 when there is neither. A full table is not asked to add: the record is not built for
// nothing on every frame of a key beyond the limit.
template <typename Record, typename Cache, typename Init>
LONG FindOrAddIndex(CQueueArray* table, CBinaryHashTable* index, Cache* cache, UINT limit, const uint64_t* key,
                    Init init)
{
    DWORD found = 0;
    const bool indexed = FindIndex(index, cache, key, &found);
    if (indexed && table->LockedRecordAt(static_cast<LONG>(found)) != nullptr)
        return static_cast<LONG>(found);
    if (limit != NO_TABLE_LIMIT && table->GetCount() >= limit)
        return -1;
    Record fresh;
    if (!init(&fresh))
        return -1;
    const int added = AddRecord(index, table, limit, key, &fresh);
    if (added < 0)
        return -1;
    // A key the index already held (with a stale value) keeps answering that value.
    if (!indexed && cache != nullptr)
        cache->Remember(key, static_cast<DWORD>(added));
    return added;
}

// The record itself.
template <typename Record, typename Cache, typename Init>
Record* FindOrAddRecord(CQueueArray* table, CBinaryHashTable* index, Cache* cache, UINT limit, const uint64_t* key,
                        Init init)
{
    const LONG at = FindOrAddIndex<Record>(table, index, cache, limit, key, init);
    return at >= 0 ? static_cast<Record*>(table->LockedRecordAt(at)) : nullptr;
}

// The SNMP PDU name of a BER message: the tag reached by skipping three elements (a constructed
// element is entered, so this passes the message sequence, the version and the community).
const char* SnmpPduName(const CBoundedReader& payload)
{
    const int limit = static_cast<int>(std::min<size_t>(payload.Length(), 0x7FFFFFFF));
    int position = 0;
    for (int i = 0; i < 3 && position >= 0; ++i)
        position = CPacket::SkipBERElement(payload.Data(), position, limit);
    const int tag = position >= 0 ? payload.U8Or(static_cast<size_t>(position), -1) : -1;
    if (tag < 0)
        return "(malformed)";
    const auto pdu = static_cast<BYTE>(tag);
    return pdu >= 0x80 ? GetSNMPPduName(pdu) : GetSNMPTypeName(pdu);
}

// Names longer than the record holds are cut, as the record's readers expect.
void Format(char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(name, PROTOCOL_NAME_SIZE, format, args);
    va_end(args);
}
}  // namespace

// ---- Nodes ----------------------------------------------------------------------------------------

NODE_STATISTICS* CStatisticsTables::InitNodeRecord(int side, CPacket& packet, ULONGLONG time, NODE_STATISTICS* out,
                                                   BOOL headersOnly)
{
    if (out == nullptr)
        return nullptr;
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    uint64_t keys[2][3];
    if (NodeKeyWords(1u << side, facts, keys) == 0) {
        std::memset(out, 0, sizeof(*out));
        return nullptr;
    }
    return InitNode(side, facts, keys[side], time, out, headersOnly);
}

void CStatisticsTables::MakeNodeKey(const NODE_STATISTICS* record, NODE_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    key->EtherType = record->EtherType;
    std::memcpy(key->Address, record->Address, sizeof(key->Address));
    key->VlanId = record->VlanId;
}

int CStatisticsTables::FindNodeRecord(CBinaryHashTable* index, CQueueArray* table, NODE_KEY* keyOut,
                                      NODE_STATISTICS* record)
{
    MakeNodeKey(record, keyOut);
    return FindRecord(index, table, keyOut, record);
}

int CStatisticsTables::AddNodeRecord(CBinaryHashTable* index, CQueueArray* table, UINT limit, const NODE_KEY* key,
                                     const NODE_STATISTICS* record)
{
    return AddRecord(index, table, limit, key, record);
}

void CStatisticsTables::UpdateNodeRecord(int side, CPacket& packet, NODE_STATISTICS* record, ULONGLONG time)
{
    const PacketFrame frame(packet, time);
    CountIntoNode(record, side, frame.Staged);
}

bool CStatisticsTables::MakeNodeKey(int side, const FRAME_FACTS& facts, NODE_KEY* key)
{
    uint64_t keys[2][3];
    if (NodeKeyWords(1u << side, facts, keys) == 0)
        return false;
    std::memcpy(key, keys[side], sizeof(*key));
    return true;
}

// ---- MAC addresses --------------------------------------------------------------------------------

MAC_ADDRESS_STATISTICS* CStatisticsTables::InitMacRecord(int side, CPacket& packet, ULONGLONG time,
                                                         MAC_ADDRESS_STATISTICS* out)
{
    if (out == nullptr)
        return nullptr;
    FRAME_FACTS facts;
    GatherFrameHeaders(packet, &facts);
    return InitMac(side, facts, time, out);
}

void CStatisticsTables::MakeMacKey(const MAC_ADDRESS_STATISTICS* record, MAC_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    std::memcpy(key->MacAddress, record->MacAddress, 6);
    key->VlanId = record->VlanId;
}

int CStatisticsTables::FindMacRecord(CBinaryHashTable* index, CQueueArray* table, MAC_KEY* keyOut,
                                     MAC_ADDRESS_STATISTICS* record)
{
    MakeMacKey(record, keyOut);
    return FindRecord(index, table, keyOut, record);
}

int CStatisticsTables::AddMacRecord(CBinaryHashTable* index, CQueueArray* table, UINT limit, const MAC_KEY* key,
                                    const MAC_ADDRESS_STATISTICS* record)
{
    return AddRecord(index, table, limit, key, record);
}

void CStatisticsTables::UpdateMacNetBIOSCounter(MAC_ADDRESS_STATISTICS* record, CPacket& packet)
{
    CountFrame(record->Protocols[MAC_NETBIOS], packet.GetCapturedLength());
}

void CStatisticsTables::UpdateMacRecord(int side, CPacket& packet, MAC_ADDRESS_STATISTICS* record, ULONGLONG time)
{
    const PacketFrame frame(packet, time);
    CountIntoMac(record, side, frame.Staged);
}

bool CStatisticsTables::MakeMacKey(int side, const FRAME_FACTS& facts, MAC_KEY* key)
{
    uint64_t words[2];
    if (!MacKeyWords(side, facts, words))
        return false;
    std::memcpy(key, words, sizeof(*key));
    return true;
}

// ---- Protocols ------------------------------------------------------------------------------------

PROTOCOL_STATISTICS* CStatisticsTables::InitProtocolRecord(CPacket& packet, ULONGLONG time, PROTOCOL_STATISTICS* out,
                                                           BOOL headersOnly) const
{
    if (out == nullptr)
        return nullptr;
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    return InitProtocol(facts, time, out, headersOnly, m_Ports);
}

void CStatisticsTables::MakeProtocolKey(const PROTOCOL_STATISTICS* record, PROTOCOL_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    key->EtherType = record->EtherType;
    key->SubProtocol = record->SubProtocol;
    key->Detail = record->Detail;
    key->Extra = record->Extra & 0xFF;
    key->VlanId = record->VlanId;
}

int CStatisticsTables::FindProtocolRecord(CBinaryHashTable* index, CQueueArray* table, PROTOCOL_KEY* keyOut,
                                          PROTOCOL_STATISTICS* record)
{
    MakeProtocolKey(record, keyOut);
    return FindRecord(index, table, keyOut, record);
}

int CStatisticsTables::AddProtocolRecord(CPacket& packet, CBinaryHashTable* index, CQueueArray* table, UINT limit,
                                         const PROTOCOL_KEY* key, PROTOCOL_STATISTICS* record, BOOL headersOnly) const
{
    if (!BuildProtocolName(packet, record, headersOnly))
        return -1;
    return AddRecord(index, table, limit, key, record);
}

void CStatisticsTables::UpdateProtocolRecord(CPacket& packet, PROTOCOL_STATISTICS* record, ULONGLONG time)
{
    const PacketFrame frame(packet, time);
    CountIntoProtocol(record, frame.Staged);
}

int CStatisticsTables::FindServiceMatches(const FRAME_FACTS& facts) const
{
    return ServiceMatchesOf(facts, m_Ports);
}

bool CStatisticsTables::MakeProtocolKey(const FRAME_FACTS& facts, BOOL headersOnly, PROTOCOL_KEY* key) const
{
    uint64_t words[3];
    if (!ProtocolKeyWords(facts, headersOnly, m_Ports, words))
        return false;
    std::memcpy(key, words, sizeof(*key));
    return true;
}

// ---- Protocol names -------------------------------------------------------------------------------

namespace {
void NameIpxProtocol(CPacket& packet, PROTOCOL_STATISTICS* record, BOOL headersOnly)
{
    const int detail = record->Detail;
    const int sub = record->SubProtocol;
    char socketText[PACKET_TEXT_SIZE];
    if (detail == -1) {
        const UINT a = record->Port1;
        const UINT b = record->Port2;
        std::snprintf(socketText, sizeof(socketText), "0x%X<->0x%X", std::min(a, b), std::max(a, b));
    } else {
        CPacket::GetIPXSocketText(detail, socketText);
    }
    char base[PACKET_TEXT_SIZE + 8];
    std::snprintf(base, sizeof(base), "IPX %s", socketText);
    const char* detailName = nullptr;
    if (headersOnly) {
        detailName = "(headers only)";
    } else {
        switch (detail) {
        case 0x9001: detailName = GetNLSPPacketName(static_cast<UINT>(sub)); break;
        case 0x455: detailName = GetNetBEUICommandName(static_cast<UINT>(sub)); break;
        case 0x451: detailName = GetNCPRequestTypeName(static_cast<UINT>(sub)); break;
        case 0x452: detailName = GetSAPQueryName(static_cast<UINT>(sub)); break;
        case 0x453: detailName = GetRequestResponseName(static_cast<UINT>(sub)); break;
        case 0x900F: {
            const CBoundedReader payload = packet.GetPayloadReader();
            // Without a readable PDU the base name stands alone.
            if (payload.Has(0)) {
                const char* pdu = SnmpPduName(payload);
                detailName = std::strcmp(pdu, "(malformed)") != 0 ? pdu : nullptr;
            }
            break;
        }
        default: break;
        }
    }
    if (detailName != nullptr)
        Format(record->Name, "%s %s", base, detailName);
    else
        Format(record->Name, "%s", base);
}

void NameSnapOrLlc(CPacket& packet, PROTOCOL_STATISTICS* record)
{
    const int sub = record->SubProtocol;
    if (record->Detail != 0xAAAA) {
        Format(record->Name, "LLC %s", GetLLCSapName(static_cast<UINT>(record->Detail) >> 8));
        return;
    }
    const char* typeName = GetEtherTypeName(sub);
    const CBoundedReader snap = packet.GetSNAPReader();
    if (std::strcmp(typeName, "unknown") != 0 || !snap.Has(0, 3))
        Format(record->Name, "SNAP %s", typeName);
    else  // the organisation code
        Format(record->Name, "SNAP 0x%X/0x%X", static_cast<UINT>(snap.BigEndian(0, 3)), static_cast<UINT>(sub));
}

// The names of records outside IPv4, IPv6 and IPX.
void NameOtherProtocol(CPacket& packet, PROTOCOL_STATISTICS* record)
{
    char* name = record->Name;
    const auto etherType = static_cast<int>(record->EtherType);
    const int detail = record->Detail;
    switch (etherType) {
    case 0x0806:
    case 0x8035: {
        const char* base = etherType == 0x0806 ? "ARP" : "RARP";
        if (detail == -1)
            Format(name, "%s", base);
        else
            Format(name, "%s %s", base, GetARPOperationName(static_cast<UINT>(detail)));
        return;
    }
    case ETHERTYPE_APPLETALK: Format(name, "AppleTalk DDP %s", GetAppleTalkTypeName(static_cast<UINT>(detail))); return;
    case ETHERTYPE_AARP: Format(name, "AppleTalk AARP %s", GetAARPFunctionName(static_cast<UINT>(detail))); return;
    case 0x0600: Format(name, "XNS %s", GetIPXPacketTypeName(static_cast<UINT>(detail))); return;
    case ETHERTYPE_NETBEUI:
        if (record->SubProtocol == 1)
            Format(name, "NetBIOS SMB %s", GetSMBCommandName(record->Extra));
        else
            Format(name, "NetBIOS %s", GetNetBEUICommandName(static_cast<UINT>(detail)));
        return;
    case ETHERTYPE_OTHER_LLC: NameSnapOrLlc(packet, record); return;
    default: Format(name, "%s", GetEtherTypeName(etherType)); return;
    }
}
}  // namespace

void CStatisticsTables::NameIpProtocol(CPacket& packet, PROTOCOL_STATISTICS* record, BOOL headersOnly) const
{
    char* name = record->Name;
    const int detail = record->Detail;
    const int sub = record->SubProtocol;
    const char* prefix = record->EtherType == ETHERTYPE_IPV4 ? "IP" : "IPv6";
    char protocolText[PACKET_TEXT_SIZE];
    CPacket::GetIPProtocolText(sub, protocolText);
    const CBoundedReader payload = headersOnly ? CBoundedReader{} : packet.GetPayloadReader();
    const int first = payload.U8Or(0, -1);
    const char* typeName = nullptr;
    switch (sub) {
    case 1: typeName = GetICMPTypeName(detail); break;
    case 58: typeName = GetICMPv6TypeName(detail); break;
    case 89: typeName = GetOSPFTypeName(detail); break;
    case 2:
        Format(name, "%s %s", prefix, first >= 0 && (first & 0x0F) == 3 ? "DVMRP" : protocolText);
        return;
    case 88:
        Format(name, "%s %s", prefix, first >= 0 && first < 16 ? "EIGRP" : protocolText);
        return;
    case 6:
    case 17: {
        char pair[PACKET_TEXT_SIZE];
        packet.GetPortPairText(static_cast<int>(record->Port1), static_cast<int>(record->Port2), sub, pair,
                               sizeof(pair));
        const char* detailName = nullptr;
        if (first >= 0 && m_Ports != nullptr) {
            if (m_Ports->MatchService(record->Port1, record->Port2, sub, PORT_SERVICE_BGP))
                detailName = payload.Has(18) ? GetBGPTypeName(payload.U8(18)) : nullptr;
            else if (m_Ports->MatchService(record->Port1, record->Port2, sub, PORT_SERVICE_RIP))
                detailName = GetRIPCommandName(static_cast<UINT>(first));
            else if (m_Ports->MatchService(record->Port1, record->Port2, sub, PORT_SERVICE_SNMP_TRAP))
                detailName = SnmpPduName(payload);
        }
        if (detailName != nullptr)
            Format(name, "%s %s %s %s", prefix, protocolText, pair, detailName);
        else
            Format(name, "%s %s %s", prefix, protocolText, pair);
        return;
    }
    default:
        Format(name, "%s %s", prefix, protocolText);
        return;
    }
    Format(name, "%s %s %s", prefix, protocolText, headersOnly ? "(headers only)" : typeName);
}

BOOL CStatisticsTables::BuildProtocolName(CPacket& packet, PROTOCOL_STATISTICS* record, BOOL headersOnly) const
{
    record->Name[0] = '\0';
    const auto etherType = static_cast<int>(record->EtherType);
    if (etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6)
        NameIpProtocol(packet, record, headersOnly);
    else if (etherType == ETHERTYPE_IPX)
        NameIpxProtocol(packet, record, headersOnly);
    else
        NameOtherProtocol(packet, record);
    return TRUE;
}

// ---- Counting a batch of frames -------------------------------------------------------------------
// A batch's frames are staged once for all tables: each frame's counting needs, and each side's
// node and MAC address keys straight from the facts, hashed, with the cache line of their set asked
// for (stage 1). Then each table in turn, under its lock, looks its keys up in the cache and, in a
// large table, asks for the counter lines of the records found (stage 2), then counts in frame order
// (stage 3); a small table, whose counter lines are not asked for, is looked up and counted frame by
// frame in one pass (CountCached), as stage 3 would count it. Stages 1 and 2 only read: what they
// find is a guess that stage 3 takes only while the table has had no record added since stage 2 (an
// add may move the records or, in a ring, renumber them); otherwise, and for every key the cache did
// not hold, stage 3 asks the index and adds what it does not hold. The cache never gives an answer
// the index would not give, and adds do not change the index's answers, so the guesses are the
// answers the index would give. Without caches there are no guesses: every key goes to the index,
// frame by frame.

namespace {
inline void PrefetchForWrite(const void* at)
{
    __builtin_prefetch(at, 1, 3);
}

// The lines of the counters that CountCommon writes. LastSeen lies 56 bytes before Total, so the
// two share a line but in one placement in eight, and the size counters follow the class ones.
template <typename Record>
inline void PrefetchCommon(const Record* record, int side, const StagedFrame& frame)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    constexpr size_t pair = offsetof(STATISTICS_COUNTER, Packets);
    PrefetchForWrite(&record->LastSeen);
    PrefetchForWrite(&record->Total.Packets);
    PrefetchForWrite(bytes + offsetof(Record, Broadcast) + frame.ClassAt + pair);
    PrefetchForWrite(bytes + DirectionCounterAt<Record>(side) + pair);
    PrefetchForWrite(bytes + offsetof(Record, Sizes) + frame.SizeAt + pair);
}

// The keys of one table for the sides of a staged batch, as probe words (see
// CRecentKeyCache::PrepareWords), with their cache sets when there is a cache.
template <typename Cache>
struct StagedKeys {
    uint64_t Words[TABLE_BATCH_FRAMES][2][Cache::kWords];
    typename Cache::SetLine Sets[TABLE_BATCH_FRAMES][2];
    unsigned Sides[TABLE_BATCH_FRAMES];  // bit s when side s has a key
    unsigned Any = 0;                    // the union of Sides

    // Hashes the keys of frame f's sides and asks for the lines of their sets.
    void Prepare(int f, unsigned sides, const Cache* cache)
    {
        Sides[f] = sides;
        Any |= sides;
        if (cache == nullptr)
            return;
        for (int side = 0; side < 2; ++side) {
            if ((sides & (1u << side)) == 0)
                continue;
            Sets[f][side] = cache->SetLineOfWords(Words[f][side]);
            Cache::PrefetchSet(Sets[f][side]);
        }
    }
};

// The host keys of a staged batch's IPv4 frames (CHostKeyCache) with their cache sets.
struct StagedHosts {
    uint64_t Words[TABLE_BATCH_FRAMES][2][2];
    CHostKeyCache::SetLine Sets[TABLE_BATCH_FRAMES][2];
    unsigned Sides[TABLE_BATCH_FRAMES];      // bit s when side s has a host key
    unsigned NodeSides[TABLE_BATCH_FRAMES];  // those of them whose nodes are counted
    unsigned Any = 0;                        // the union of Sides

    // Frame f's sides with host keys (`with`, keys written) and those whose nodes count (`counted`):
    // the lines of their sets asked for.
    void Prepare(int f, unsigned with, unsigned counted, const CHostKeyCache& cache)
    {
        Sides[f] = with;
        NodeSides[f] = counted & with;
        Any |= with;
        for (int side = 0; side < 2; ++side) {
            if ((with & (1u << side)) == 0)
                continue;
            Sets[f][side] = cache.SetLineOf(Words[f][side]);
            CHostKeyCache::PrefetchSet(Sets[f][side]);
        }
    }
};

// The sides of a frame whose nodes are counted, bit s for side s, as CountsSide answers them.
unsigned CountedSides(const CStatisticsFilterRules* sides, const FRAME_FACTS& facts)
{
    if (sides == nullptr)
        return 3u;
    // The intake's filter decided both sides at once, in this form.
    if (facts.SidesCounted >= 0)
        return static_cast<unsigned>(facts.SidesCounted) & 3u;
    return (sides->CountsSide(0, facts) != 0 ? 1u : 0u) | (sides->CountsSide(1, facts) != 0 ? 2u : 0u);
}

// The size from which stage 2 asks for the counter lines of a table's records. Below it the records
// stay in the core's caches and asking costs more instructions than it saves waiting. On the intake
// bench alone, tables of 500 nodes and MAC addresses (0.3 and 0.6 MB) stayed there too; live they do
// not, as the receive thread's reading of the kernel's ring and its writing into the frame queue
// stream through the same caches: asking for them cut the receive thread's time by 9 % on the live
// benchmark's service traffic (500 hosts).
constexpr size_t PREFETCHED_TABLE_BYTES = size_t{128} << 10;

// Stage 2 for one keyed table: the cache's records for the batch's keys, side s of frame f at
// guesses[2f + s], with their counter lines asked for (a large table's: a small one with a cache
// is counted by CountCached).
template <typename Record, typename Cache, typename Prefetch>
void GuessRecords(CQueueArray* table, CBinaryHashTable* index, Cache* cache, const StagedFrame* frames, int count,
                  const StagedKeys<Cache>& keys, Prefetch prefetch, Record** guesses)
{
    if (cache == nullptr) {
        std::fill(guesses, guesses + 2 * count, nullptr);
        for (int f = 0; f < count; ++f)
            for (int side = 0; side < 2; ++side)
                if ((keys.Sides[f] & (1u << side)) != 0)
                    index->PrefetchBucket(keys.Words[f][side]);
        return;
    }
    cache->Follow(index);
    const CQueueArray::CLockedView view = table->LockedView();
    // Each frame's sides written out, so that each side's counter offsets are constants.
    for (int f = 0; f < count; ++f) {
        const auto guess = [&](int side) -> Record* {
            if ((keys.Sides[f] & (1u << side)) == 0)
                return nullptr;
            const DWORD* value = cache->Find(keys.Words[f][side], keys.Sets[f][side]);
            if (value == nullptr) {
                // Stage 3 looks this key up in the index.
                index->PrefetchBucket(keys.Words[f][side]);
                return nullptr;
            }
            auto* record = static_cast<Record*>(view.At(static_cast<LONG>(*value)));
            if (record != nullptr)
                prefetch(record, side, frames[f]);
            return record;
        };
        guesses[2 * f] = guess(0);
        guesses[2 * f + 1] = guess(1);
    }
}

// Stages 2 and 3 in one pass, for a table small enough that its counter lines are not asked for
// ahead (PREFETCHED_TABLE_BYTES): each key is looked up in the cache and its record counted at
// once, with no guesses kept between the stages. The table is locked.
template <typename Record, typename Cache, typename CountInto, typename Init>
void CountCached(CQueueArray* table, CBinaryHashTable* index, UINT limit, Cache* cache, const StagedFrame* frames,
                 int count, const StagedKeys<Cache>& keys, CountInto countInto, Init init)
{
    cache->Follow(index);
    CQueueArray::CLockedView view = table->LockedView();
    for (int f = 0; f < count; ++f) {
        const StagedFrame& frame = frames[f];
        // Each side written out, so that its counter offsets are constants (forced inline: as a call
        // it cost more than the pass saves).
        const auto countSide = [&](int side) __attribute__((always_inline)) {
            if ((keys.Sides[f] & (1u << side)) == 0)
                return;
            const DWORD* value = cache->Find(keys.Words[f][side], keys.Sets[f][side]);
            auto* record = value != nullptr ? static_cast<Record*>(view.At(static_cast<LONG>(*value))) : nullptr;
            if (record == nullptr) {
                const uint64_t* key = keys.Words[f][side];
                record = FindOrAddRecord<Record>(table, index, cache, limit, key,
                                                 [&, side](Record* out) { return init(side, frame, key, out); });
                view = table->LockedView();  // a record may have been added
                if (record == nullptr)
                    return;
            }
            countInto(record, side, frame);
        };
        countSide(0);
        countSide(1);
    }
}

// Stages 2 and 3 for one keyed table (nodes, MAC addresses): both sides of the batch's frames.
// prefetch(record, side, frame); countInto(record, side, frame); init(side, frame, key, Record* out).
template <typename Record, typename Cache, typename Prefetch, typename CountInto, typename Init>
void CountStaged(CQueueArray* table, CBinaryHashTable* index, UINT limit, Cache* cache, const StagedFrame* frames,
                 int count, const StagedKeys<Cache>& keys, Prefetch prefetch, CountInto countInto, Init init)
{
    if (keys.Any == 0)
        return;
    table->Lock();
    if (cache != nullptr && static_cast<size_t>(table->GetCount()) * sizeof(Record) <= PREFETCHED_TABLE_BYTES) {
        CountCached<Record>(table, index, limit, cache, frames, count, keys, countInto, init);
        table->Unlock();
        return;
    }
    Record* guesses[2 * TABLE_BATCH_FRAMES];
    GuessRecords(table, index, cache, frames, count, keys, prefetch, guesses);
    // Only FindOrAddRecord adds records, so the guesses hold until it has added one; from then on
    // every key takes that path.
    const DWORD added = table->GetAddedCount();
    for (int f = 0; f < count; ++f) {
        const StagedFrame& frame = frames[f];
        const auto countSide = [&](int side) {
            Record* record = guesses[2 * f + side];
            if (record == nullptr) {
                if ((keys.Sides[f] & (1u << side)) == 0)
                    return;
                const uint64_t* key = keys.Words[f][side];
                record = FindOrAddRecord<Record>(table, index, cache, limit, key,
                                                 [&, side](Record* out) { return init(side, frame, key, out); });
                if (table->GetAddedCount() != added)
                    std::fill(guesses + 2 * f + side + 1, guesses + 2 * count, nullptr);
                if (record == nullptr)
                    return;
            }
            countInto(record, side, frame);
        };
        countSide(0);
        countSide(1);
    }
    table->Unlock();
}

// The protocol records a batch has found, by a few bits of their keys: a busy link has few
// protocols, and a batch of frames meets each of them again and again, though seldom in a row. A
// record found once in the batch is taken again from here without hashing its key for the cache or
// turning its index into a record. It holds only what the cache or the index answered during this
// batch, and is emptied whenever a record is added (an add may move the records).
template <size_t kWords, typename Value>
class CBatchProtocolMemo {
public:
    static constexpr unsigned kSlots = 32;

    // The slot of a key: its Detail (the service port of a TCP or UDP record) and sub-protocol.
    static unsigned SlotOf(const uint64_t* words)
    {
        return static_cast<unsigned>(words[1] ^ (words[1] >> 5) ^ (words[0] >> 32)) & (kSlots - 1);
    }
    // What was remembered of the key (the record or its index), or nullptr.
    const Value* Find(const uint64_t* words, unsigned slot) const
    {
        if ((m_Held & (1u << slot)) == 0)
            return nullptr;
        const Entry& entry = m_Entries[slot];
        uint64_t difference = 0;
        for (size_t i = 0; i < kWords; ++i)
            difference |= entry.Words[i] ^ words[i];
        return difference == 0 ? &entry.Record : nullptr;
    }
    void Remember(const uint64_t* words, unsigned slot, Value record)
    {
        Entry& entry = m_Entries[slot];
        std::memcpy(entry.Words, words, sizeof(entry.Words));
        entry.Record = record;
        m_Held |= 1u << slot;
    }
    // Only the slots a batch fills are written: a batch of a few frames (a quiet link wakes the
    // receive thread for one or two) does not clear a kilobyte first.
    void Clear() { m_Held = 0; }

private:
    static_assert(kSlots <= 32, "one bit a slot");
    struct Entry {
        uint64_t Words[kWords];
        Value Record;
    };
    uint32_t m_Held = 0;  // bit s while slot s holds an entry of this batch
    Entry m_Entries[kSlots];
};

// The protocol table's share of a batch: keyOf(facts, words) makes a frame's key, init(frame, out)
// a new record. A busy link has few protocols, whose records stay in the nearer caches: no staging
// here.
template <typename KeyOf, typename Init>
inline __attribute__((always_inline)) void CountProtocols(CQueueArray* table, CBinaryHashTable* index, UINT limit, PROTOCOL_KEY_CACHE* cache,
                    const StagedFrame* frames, int count, KeyOf keyOf, Init init)
{
    constexpr size_t kWords = PROTOCOL_KEY_CACHE::kWords;
    table->Lock();
    if (cache != nullptr)
        cache->Follow(index);
    CQueueArray::CLockedView view = table->LockedView();
    CBatchProtocolMemo<kWords, PROTOCOL_STATISTICS*> memo;
    for (int f = 0; f < count; ++f) {
        const StagedFrame& frame = frames[f];
        uint64_t words[kWords];
        if (!keyOf(*frame.Facts, words))
            continue;
        const unsigned slot = memo.SlotOf(words);
        PROTOCOL_STATISTICS* const* remembered = memo.Find(words, slot);
        PROTOCOL_STATISTICS* record = remembered != nullptr ? *remembered : nullptr;
        if (record == nullptr && cache != nullptr) {
            const DWORD* value = cache->Find(words, cache->SetLineOfWords(words));
            record = value != nullptr ? static_cast<PROTOCOL_STATISTICS*>(view.At(static_cast<LONG>(*value))) : nullptr;
            if (record != nullptr)
                memo.Remember(words, slot, record);
        }
        if (record != nullptr) {
            CountIntoProtocol(record, frame);
            continue;
        }
        record = FindOrAddRecord<PROTOCOL_STATISTICS>(table, index, cache, limit, words,
                                                      [&](PROTOCOL_STATISTICS* out) { return init(frame, out); });
        if (record != nullptr)
            CountIntoProtocol(record, frame);
        view = table->LockedView();  // a record may have been added
        memo.Clear();
    }
    table->Unlock();
}

// ---- Counting into the writer's compact entries ---------------------------------------------------
// The intake's way (CStatisticsTableWriter): the same keys, caches, indexes and adds as above, but a
// frame is counted into the entry of its record's logical index, of which a typical frame writes one
// line, rather than into the record. The records are only read for a new record's identity and for
// the TCP flags of a protocol record; a frame longer than an entry takes is counted into its records
// as above, after their entries were written in.

// What counting a frame into the entries needs, worked out once for all of them.
struct CompactFrame {
    const FRAME_FACTS* Facts;
    ULONGLONG Time;
    uint32_t Length;      // captured bytes
    uint8_t SizeClass;
    uint8_t Destination;  // DESTINATION_BROADCAST, DESTINATION_MULTICAST or DESTINATION_UNICAST
    uint8_t Slot;         // the MAC address record's protocol slot
    uint8_t Flags;        // the SYN, FIN and RST bits (FlagBits)
    // An IPv4 or IPv6 unicast frame without those flags that an entry takes whole: what most frames
    // are, and all that such a frame changes is the hot line (CountPlainEntry).
    bool Plain;
};

inline void StageCompactFrame(const FRAME_FACTS& facts, ULONGLONG time, CompactFrame* frame)
{
    frame->Facts = &facts;
    frame->Time = time;
    frame->Length = facts.Captured;
    frame->SizeClass = static_cast<uint8_t>(facts.SizeClass);
    const auto destination = static_cast<unsigned>(facts.DestinationClass);
    frame->Destination = static_cast<uint8_t>(destination < DESTINATION_UNICAST ? destination : unsigned{DESTINATION_UNICAST});
    frame->Slot = static_cast<uint8_t>(facts.MacSlot);
    frame->Flags = static_cast<uint8_t>(FlagBits(facts.TcpFlags));
    frame->Plain = frame->Destination == DESTINATION_UNICAST && frame->Flags == 0 && facts.IsIP() &&
                   frame->Length <= COMPACT_MAX_LENGTH;
}

inline void CountHot(COMPACT_HOT_LINE& hot, const CompactFrame& frame)
{
    hot.LastSeen = frame.Time;
    ++hot.Counts;
    ++hot.SizePackets[frame.SizeClass];
    hot.SizeBytes[frame.SizeClass] += frame.Length;
}

inline void CountRare(COMPACT_RARE_COUNTS& rare, int counter, uint32_t length)
{
    ++rare.Packets[counter];
    rare.Bytes[counter] += length;
}

inline void CountFlagEntries(COMPACT_RARE_COUNTS& rare, int bits, uint32_t length)
{
    if (bits == 0)
        return;
    if (bits & 0x02)
        CountRare(rare, COMPACT_SYN, length);
    if (bits & 0x01)
        CountRare(rare, COMPACT_FIN, length);
    if (bits & 0x04)
        CountRare(rare, COMPACT_RST, length);
}

// CountCommonEntry's counts of a plain frame (CompactFrame::Plain).
template <typename Entry>
inline __attribute__((always_inline)) void CountPlainEntry(Entry& entry, int side, const CompactFrame& frame)
{
    CountHot(entry.Hot, frame);
    // The counting loops name each side as a constant.
    if (side == 0) {
        ++entry.Hot.SentPackets;
        entry.Hot.SentBytes += frame.Length;
    }
}

// CountIntoNode's counts; CountIntoMac's without the protocol slot.
template <typename Entry>
inline __attribute__((always_inline)) void CountCommonEntry(Entry& entry, int side, const CompactFrame& frame)
{
    CountHot(entry.Hot, frame);
    // The counting loops name each side as a constant.
    if (side == 0) {
        ++entry.Hot.SentPackets;
        entry.Hot.SentBytes += frame.Length;
    }
    if (frame.Destination == DESTINATION_BROADCAST) {
        ++entry.Hot.BroadcastPackets;
        entry.Hot.BroadcastBytes += frame.Length;
    } else if (frame.Destination == DESTINATION_MULTICAST) {
        CountRare(entry.Rare, COMPACT_MULTICAST, frame.Length);
    }
    CountFlagEntries(entry.Rare, frame.Flags, frame.Length);
}

// Before the writer adds a record: a ring that is full would drop its oldest record and renumber
// the others, so the entries are written into their records first.
template <typename Entries>
inline void FillBeforeAdd(CQueueArray* table, Entries& entries)
{
    if (table->GetAddedCount() >= table->GetAllocatedSlots() && entries.HoldsCounts())
        entries.FillAll(*table);
}

// One of the writer's tables while a batch is counted into it, taken with LockForWriter for the
// pass: each frame's record found through the writer's cache, else the index (a new one added), and
// the frame counted into the entry of the record's logical index. A batch holds the three tables
// at once, taken in the order of every caller that holds several (nodes, MAC addresses, protocols).
template <typename Record, typename Entries, typename Cache>
class CEntryPass {
public:
    CEntryPass(CQueueArray* table, CBinaryHashTable* index, UINT limit, Cache* cache, Entries* entries)
        : m_Table(table), m_Index(index), m_Limit(limit), m_Cache(cache), m_Entries(entries)
    {
        m_Table->LockForWriter();
        m_Cache->Follow(m_Index);
        Refresh();
    }
    ~CEntryPass()
    {
        m_Table->MarkUnfilled();
        m_Table->UnlockForWriter();
    }
    CEntryPass(const CEntryPass&) = delete;
    CEntryPass& operator=(const CEntryPass&) = delete;

    // The logical index of the record of key `words` (probe words, of the cache's set `set`) when
    // the cache answers it, else -1 (then FindOrAdd).
    inline __attribute__((always_inline)) LONG FindCached(const uint64_t* words, typename Cache::SetLine set) const
    {
        const DWORD* value = m_Cache->Find(words, set);
        return value != nullptr ? Known(*value) : -1;
    }
    // The logical index of the record of key `words` as the index answers it, or of a new record
    // that init(Record* out) makes; -1 when there is neither. The record has its entry.
    template <typename Init>
    LONG FindOrAdd(const uint64_t* words, Init init)
    {
        const LONG at = FindOrAddIndex<Record>(m_Table, m_Index, m_Cache, m_Limit, words, [&](Record* out) {
            FillBeforeAdd(m_Table, *m_Entries);
            return init(out);
        });
        Refresh();  // a record may have been added, and the table grown
        return at;
    }
    // The two in one.
    template <typename Init>
    inline __attribute__((always_inline)) LONG Find(const uint64_t* words, typename Cache::SetLine set, Init init)
    {
        const LONG at = FindCached(words, set);
        return at >= 0 ? at : FindOrAdd(words, init);
    }

    // A plain frame (CompactFrame::Plain) into the entry of the record of logical index `at`, by
    // countPlain(entry).
    template <typename Counting>
    inline __attribute__((always_inline)) void CountPlain(LONG at, Counting countPlain)
    {
        const auto index = static_cast<DWORD>(at);
        auto& entry = m_Entries->Known(index);
        countPlain(entry);
        m_Entries->Counted(*m_Table, index, entry);
    }
    // Any frame into the entry of the record of logical index `at` by countEntry(entry), or, when it
    // is longer than an entry takes, into the record (countRecord(record, staged frame)) after the
    // entry was written in.
    template <typename CountEntry, typename CountRecord>
    void Count(LONG at, const CompactFrame& frame, CountEntry countEntry, CountRecord countRecord)
    {
        const auto index = static_cast<DWORD>(at);
        if (frame.Length > COMPACT_MAX_LENGTH) [[unlikely]] {
            m_Entries->Fold(*m_Table, index);
            StagedFrame staged;
            StageFrame(*frame.Facts, frame.Time, &staged);
            if (auto* record = static_cast<Record*>(m_Table->LockedRecordAt(at)))
                countRecord(record, staged);
            return;
        }
        auto& entry = m_Entries->Known(index);
        countEntry(entry);
        m_Entries->Counted(*m_Table, index, entry);
    }
    // The logical index `value` (an answer of a cache in front of the index) when it names a record
    // held, as FindCached takes the cache's answer; else -1.
    LONG Known(DWORD value) const { return value < m_Held ? static_cast<LONG>(value) : -1; }
    CQueueArray* Table() const { return m_Table; }

private:
    // Every record of the table, whose logical index is below its slots, has its entry.
    void Refresh()
    {
        m_Entries->MakeRoom(m_Table->GetAllocatedSlots());
        // A cached answer below the records held names one of them; with hidden records, whose
        // logical indexes skip them, every key goes to the index (FindOrAddIndex).
        m_Held = m_Table->GetHiddenCount() == 0 ? m_Table->GetCount() : 0;
    }

    CQueueArray* m_Table;
    CBinaryHashTable* m_Index;
    UINT m_Limit;
    Cache* m_Cache;
    Entries* m_Entries;
    DWORD m_Held = 0;
};

inline bool IsTcpProtocolRecord(const PROTOCOL_STATISTICS* record)
{
    const auto etherType = static_cast<int>(record->EtherType);
    return (etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6) && record->SubProtocol == IP_PROTOCOL_TCP;
}

// CountIntoProtocol's counts. The record decides whether the flags count, as it does there; only a
// frame with flags to count or outside IPv4 and IPv6 reads it.
inline void CountProtocolEntry(CQueueArray* table, LONG at, COMPACT_ENTRY& entry, const CompactFrame& frame)
{
    CountHot(entry.Hot, frame);
    const bool ip = frame.Facts->IsIP();
    if (frame.Flags == 0 && ip)
        return;
    const auto* record = static_cast<const PROTOCOL_STATISTICS*>(table->LockedRecordAt(at));
    if (record != nullptr && IsTcpProtocolRecord(record))
        CountFlagEntries(entry.Rare, ip ? frame.Flags : OtherFrameTcpFlagBits(*frame.Facts->Packet), frame.Length);
}

// One side of a frame that has no host key: its record found through the table's own key cache,
// then by the index (find), then counted (count); a side the frame's keys leave out counts nothing.
template <typename Keys, typename Pass, typename Find, typename Count>
__attribute__((always_inline)) inline void CountKeyedSide(const Keys& keys, int f, int side, Pass& pass, Find& find,
                                                          Count& count)
{
    if ((keys.Sides[f] & (1u << side)) == 0)
        return;
    LONG at = pass.FindCached(keys.Words[f][side], keys.Sets[f][side]);
    if (at < 0) {
        at = find(f, side, keys.Words[f][side]);
        if (at < 0)
            return;
    }
    count(side, at);
}

}  // namespace

void CStatisticsTables::CountFramesIntoTables(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                              const ULONGLONG* times, int count,
                                              const STATISTICS_TABLE_LIMITS& limits, BOOL headersOnly,
                                              const CStatisticsFilterRules* sides,
                                              STATISTICS_KEY_CACHES* caches) const
{
    for (int first = 0; first < count; first += TABLE_BATCH_FRAMES) {
        const int n = std::min(count - first, TABLE_BATCH_FRAMES);
        CountBatch(set, facts + first, times + first, n, limits, headersOnly, sides, caches);
    }
}

void CStatisticsTables::CountFrameIntoTables(const STATISTICS_TABLE_SET& set, CPacket& packet, ULONGLONG time,
                                             const STATISTICS_TABLE_LIMITS& limits, BOOL headersOnly,
                                             const CStatisticsFilterRules* sides) const
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    const FRAME_FACTS* one = &facts;
    CountBatch(set, &one, &time, 1, limits, headersOnly, sides, nullptr);
}

void CStatisticsTables::CountBatch(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                   const ULONGLONG* times, int count, const STATISTICS_TABLE_LIMITS& limits,
                                   BOOL headersOnly, const CStatisticsFilterRules* sides,
                                   STATISTICS_KEY_CACHES* caches) const
{
    const bool nodes = set.NodeIndex != nullptr && set.NodeTable != nullptr;
    const bool macs = set.MacIndex != nullptr && set.MacTable != nullptr;
    NODE_KEY_CACHE* nodeCache = caches != nullptr ? &caches->Nodes : nullptr;
    MAC_KEY_CACHE* macCache = caches != nullptr ? &caches->Macs : nullptr;
    StagedFrame frames[TABLE_BATCH_FRAMES];
    StagedKeys<NODE_KEY_CACHE> nodeKeys;
    StagedKeys<MAC_KEY_CACHE> macKeys;
    for (int f = 0; f < count; ++f) {
        const FRAME_FACTS& frame = *facts[f];
        StageFrame(frame, times[f], &frames[f]);
        nodeKeys.Prepare(f, nodes ? NodeKeyWords(CountedSides(sides, frame), frame, nodeKeys.Words[f]) : 0, nodeCache);
        macKeys.Prepare(f, macs ? MacKeyWords(frame, macKeys.Words[f]) : 0, macCache);
    }

    CountStaged<NODE_STATISTICS>(
        set.NodeTable, set.NodeIndex, limits.Nodes, nodeCache, frames, count, nodeKeys,
        [](const NODE_STATISTICS* record, int side, const StagedFrame& frame) { PrefetchCommon(record, side, frame); },
        [](NODE_STATISTICS* record, int side, const StagedFrame& frame) { CountIntoNode(record, side, frame); },
        [headersOnly](int side, const StagedFrame& frame, const uint64_t* key, NODE_STATISTICS* out) {
            return InitNode(side, *frame.Facts, key, frame.Time, out, headersOnly) != nullptr;
        });
    if (set.ProtocolIndex != nullptr && set.ProtocolTable != nullptr) {
        CountProtocols(
            set.ProtocolTable, set.ProtocolIndex, limits.Protocols, caches != nullptr ? &caches->Protocols : nullptr,
            frames, count,
            [&](const FRAME_FACTS& frame, uint64_t* words) {
                return ProtocolKeyWords(frame, headersOnly, m_Ports, words);
            },
            [&](const StagedFrame& frame, PROTOCOL_STATISTICS* out) {
                return InitProtocol(*frame.Facts, frame.Time, out, headersOnly, m_Ports) != nullptr &&
                       BuildProtocolName(*frame.Facts->Packet, out, headersOnly);
            });
    }
    CountStaged<MAC_ADDRESS_STATISTICS>(
        set.MacTable, set.MacIndex, limits.MacAddresses, macCache, frames, count, macKeys,
        [](const MAC_ADDRESS_STATISTICS* record, int side, const StagedFrame& frame) {
            PrefetchCommon(record, side, frame);
            PrefetchForWrite(&CounterAt(record, offsetof(MAC_ADDRESS_STATISTICS, Protocols), frame.SlotAt).Packets);
        },
        [](MAC_ADDRESS_STATISTICS* record, int side, const StagedFrame& frame) { CountIntoMac(record, side, frame); },
        [](int side, const StagedFrame& frame, const uint64_t*, MAC_ADDRESS_STATISTICS* out) {
            return InitMac(side, *frame.Facts, frame.Time, out) != nullptr;
        });
}

void CStatisticsTables::CountFramesIntoEntries(CStatisticsTableWriter& writer, const FRAME_FACTS* const* facts,
                                               const ULONGLONG* times, int count,
                                               const STATISTICS_TABLE_LIMITS& limits,
                                               const CStatisticsFilterRules* sides) const
{
    for (int first = 0; first < count; first += TABLE_BATCH_FRAMES) {
        const int n = std::min(count - first, TABLE_BATCH_FRAMES);
        CountEntriesBatch(writer, facts + first, times + first, n, limits, sides);
    }
}

void CStatisticsTables::CountEntriesBatch(CStatisticsTableWriter& writer, const FRAME_FACTS* const* facts,
                                          const ULONGLONG* times, int count, const STATISTICS_TABLE_LIMITS& limits,
                                          const CStatisticsFilterRules* sides) const
{
    // The keys of the batch's frames first, with the lines of their cache sets asked for, so that a
    // frame's lookups do not wait for them; then one pass over the frames, each looked up and counted
    // into the three tables in one go: the entries of a busy link's records stay in the nearer
    // caches. A side of an IPv4 frame is looked up by its host key, which finds its node and its MAC
    // address record at once. The other frames' sides are looked up by their node and MAC address keys.
    const STATISTICS_TABLE_SET& set = writer.Tables();
    STATISTICS_KEY_CACHES& caches = writer.Caches();
    CHostKeyCache& hostCache = writer.Hosts();
    const bool withNodes = set.NodeIndex != nullptr && set.NodeTable != nullptr;
    const bool withMacs = set.MacIndex != nullptr && set.MacTable != nullptr;
    const bool withHosts = withNodes && withMacs;
    CompactFrame frames[TABLE_BATCH_FRAMES];
    StagedKeys<NODE_KEY_CACHE> nodeKeys;
    StagedKeys<MAC_KEY_CACHE> macKeys;
    StagedHosts hosts;
    for (int f = 0; f < count; ++f) {
        const FRAME_FACTS& frame = *facts[f];
        StageCompactFrame(frame, times[f], &frames[f]);
        // A frame with host keys is looked up by them alone: the passes read its node and MAC address
        // keys' sides only when it has none.
        if (withHosts && frame.EtherType == ETHERTYPE_IPV4 && frame.IPHeader != nullptr) [[likely]] {
            const unsigned with = HostKeyWords(frame, hosts.Words[f]);
            hosts.Prepare(f, with, CountedSides(sides, frame), hostCache);
            if (with != 0) [[likely]]
                continue;
        } else {
            hosts.Sides[f] = 0;
        }
        nodeKeys.Prepare(f, withNodes ? NodeKeyWords(CountedSides(sides, frame), frame, nodeKeys.Words[f]) : 0,
                         &caches.Nodes);
        macKeys.Prepare(f, withMacs ? MacKeyWords(frame, macKeys.Words[f]) : 0, &caches.Macs);
    }
    // One pass over the batch with the three tables held, taken in the order every caller that holds
    // several of them takes them (nodes, MAC addresses, protocols) and let go in reverse: a frame's
    // host way then answers its node and its MAC address record at once, both halves read against
    // indexes that nobody changes while the pass runs, and each frame is counted into all three
    // tables while its facts are at hand. A table's records are still counted in frame order, which
    // is all that the counting into each table depends on (its adds, its entries' last seen).
    using NodePass = CEntryPass<NODE_STATISTICS, COMPACT_NODE_ENTRIES, NODE_KEY_CACHE>;
    using MacPass = CEntryPass<MAC_ADDRESS_STATISTICS, COMPACT_MAC_ENTRIES, MAC_KEY_CACHE>;
    using ProtocolPass = CEntryPass<PROTOCOL_STATISTICS, COMPACT_PROTOCOL_ENTRIES, PROTOCOL_KEY_CACHE>;
    std::optional<NodePass> nodePass;
    std::optional<MacPass> macPass;
    std::optional<ProtocolPass> protocolPass;
    if (withNodes && (nodeKeys.Any | hosts.Any) != 0)
        nodePass.emplace(set.NodeTable, set.NodeIndex, limits.Nodes, &caches.Nodes, &writer.Nodes());
    if (withMacs && (macKeys.Any | hosts.Any) != 0)
        macPass.emplace(set.MacTable, set.MacIndex, limits.MacAddresses, &caches.Macs, &writer.Macs());
    if (set.ProtocolIndex != nullptr && set.ProtocolTable != nullptr)
        protocolPass.emplace(set.ProtocolTable, set.ProtocolIndex, limits.Protocols, &caches.Protocols,
                             &writer.Protocols());
    // A host key names both tables, so hosts.Any engaged both passes.
    if (hosts.Any != 0) {
        hostCache.Follow(set.NodeIndex, set.MacIndex);
    }
    NodePass* const nodes = nodePass ? &*nodePass : nullptr;
    MacPass* const macs = macPass ? &*macPass : nullptr;
    ProtocolPass* const protocols = protocolPass ? &*protocolPass : nullptr;

    // The ways off the common frame's path, as calls of their own that take the frame and side by
    // value, so that the loop builds nothing for them: a key the caches do not answer, and a frame
    // that is not plain.
    const auto findNode = [&](int f, int side, const uint64_t* key) __attribute__((noinline)) {
        const CompactFrame& frame = frames[f];
        return nodes->FindOrAdd(key, [&](NODE_STATISTICS* out) {
            return InitNode(side, *frame.Facts, key, frame.Time, out, FALSE) != nullptr;
        });
    };
    const auto findHostNode = [&](int f, int side) __attribute__((noinline)) {
        uint64_t keys[2][3] = {};
        NodeKeyWords(1u << side, *frames[f].Facts, keys);
        const NODE_KEY_CACHE::SetLine line = caches.Nodes.SetLineOfWords(keys[side]);
        LONG at = nodes->FindCached(keys[side], line);
        if (at < 0)
            at = findNode(f, side, keys[side]);
        // Only an answer the index gives is remembered, as the node cache remembers.
        const DWORD* answer = at >= 0 ? caches.Nodes.Find(keys[side], line) : nullptr;
        if (answer != nullptr && *answer == static_cast<DWORD>(at))
            hostCache.RememberNode(hosts.Words[f][side], hosts.Sets[f][side], *answer);
        return at;
    };
    const auto countOtherNode = [&](int f, int side, LONG at) __attribute__((noinline)) {
        const CompactFrame& frame = frames[f];
        nodes->Count(
            at, frame, [&](COMPACT_ENTRY& entry) { CountCommonEntry(entry, side, frame); },
            [&](NODE_STATISTICS* record, const StagedFrame& staged) { CountIntoNode(record, side, staged); });
    };
    const auto countSlot = [&](COMPACT_MAC_ENTRY& entry, const CompactFrame& frame) __attribute__((always_inline)) {
        COMPACT_SLOT_COUNT& counted = entry.Slots[frame.Slot];
        ++counted.Packets;
        counted.Bytes += frame.Length;
    };
    const auto findMac = [&](int f, int side, const uint64_t* key) __attribute__((noinline)) {
        const CompactFrame& frame = frames[f];
        return macs->FindOrAdd(key, [&](MAC_ADDRESS_STATISTICS* out) {
            return InitMac(side, *frame.Facts, frame.Time, out) != nullptr;
        });
    };
    const auto findHostMac = [&](int f, int side) __attribute__((noinline)) {
        uint64_t key[2] = {};
        MacKeyWords(side, *frames[f].Facts, key);
        const MAC_KEY_CACHE::SetLine line = caches.Macs.SetLineOfWords(key);
        LONG at = macs->FindCached(key, line);
        if (at < 0)
            at = findMac(f, side, key);
        const DWORD* answer = at >= 0 ? caches.Macs.Find(key, line) : nullptr;
        if (answer != nullptr && *answer == static_cast<DWORD>(at))
            hostCache.RememberMac(hosts.Words[f][side], hosts.Sets[f][side], *answer);
        return at;
    };
    const auto countOtherMac = [&](int f, int side, LONG at) __attribute__((noinline)) {
        const CompactFrame& frame = frames[f];
        macs->Count(
            at, frame,
            [&](COMPACT_MAC_ENTRY& entry) {
                CountCommonEntry(entry, side, frame);
                countSlot(entry, frame);
            },
            [&](MAC_ADDRESS_STATISTICS* record, const StagedFrame& staged) { CountIntoMac(record, side, staged); });
    };

    // A busy link has few protocols, which a batch meets again and again, though seldom in a row: a
    // record found once in the batch is taken again without hashing its key for the cache; before
    // that, the records of short keys (ShortProtocolKey), kept from batch to batch.
    constexpr size_t kWords = PROTOCOL_KEY_CACHE::kWords;
    CBatchProtocolMemo<kWords, LONG> memo;
    SHORT_PROTOCOL_MEMO& shortMemo = writer.ShortProtocols();
    if (protocols != nullptr)
        shortMemo.Follow(set.ProtocolIndex, set.ProtocolTable);
    // A frame's whole key, through the memo, the cache and the index.
    const auto findWhole = [&](int f) __attribute__((noinline)) -> LONG {
        const CompactFrame& frame = frames[f];
        uint64_t words[kWords];
        if (!ProtocolKeyWords(*frame.Facts, FALSE, m_Ports, words))
            return -1;
        const unsigned slot = memo.SlotOf(words);
        if (const LONG* remembered = memo.Find(words, slot))
            return *remembered;
        const DWORD added = protocols->Table()->GetAddedCount();
        const LONG at = protocols->Find(words, caches.Protocols.SetLineOfWords(words), [&](PROTOCOL_STATISTICS* out) {
            return InitProtocol(*frame.Facts, frame.Time, out, FALSE, m_Ports) != nullptr &&
                   BuildProtocolName(*frame.Facts->Packet, out, FALSE);
        });
        // An add may move the records and renumber a ring's.
        if (protocols->Table()->GetAddedCount() != added) {
            memo.Clear();
            shortMemo.Follow(set.ProtocolIndex, set.ProtocolTable);
        }
        if (at >= 0)
            memo.Remember(words, slot, at);
        return at;
    };
    const auto countOtherProtocol = [&](int f, LONG at) __attribute__((noinline)) {
        const CompactFrame& frame = frames[f];
        CQueueArray* table = protocols->Table();
        protocols->Count(
            at, frame, [&](COMPACT_ENTRY& entry) { CountProtocolEntry(table, at, entry, frame); },
            [](PROTOCOL_STATISTICS* record, const StagedFrame& staged) { CountIntoProtocol(record, staged); });
    };

    for (int f = 0; f < count; ++f) {
        const CompactFrame& frame = frames[f];
        // Each side written out, so that it is a constant in the counting.
        const auto countNode = [&](int side, LONG at) __attribute__((always_inline)) {
            if (frame.Plain) [[likely]]
                nodes->CountPlain(at, [&](COMPACT_ENTRY& entry) { CountPlainEntry(entry, side, frame); });
            else
                countOtherNode(f, side, at);
        };
        const auto countMac = [&](int side, LONG at) __attribute__((always_inline)) {
            if (frame.Plain) [[likely]] {
                macs->CountPlain(at, [&](COMPACT_MAC_ENTRY& entry) {
                    CountPlainEntry(entry, side, frame);
                    countSlot(entry, frame);
                });
            } else {
                countOtherMac(f, side, at);
            }
        };
        // A side with a host key: one probe of the host cache for both of its records. Both halves
        // are read before either table is asked, since remembering an answer may move the way.
        const auto hostSide = [&](int side) __attribute__((always_inline)) {
            if ((hosts.Sides[f] & (1u << side)) == 0)
                return;
            const CHostKeyCache::Way* way = CHostKeyCache::Find(hosts.Words[f][side], hosts.Sets[f][side]);
            const bool current = way != nullptr && hostCache.Current(*way);
            const DWORD node = current ? way->Node : CHostKeyCache::kNone;
            const DWORD mac = current ? way->Mac : CHostKeyCache::kNone;
            if ((hosts.NodeSides[f] & (1u << side)) != 0) {
                LONG at = nodes->Known(node);
                if (at < 0) [[unlikely]]
                    at = findHostNode(f, side);
                if (at >= 0) [[likely]]
                    countNode(side, at);
            }
            LONG at = macs->Known(mac);
            if (at < 0) [[unlikely]] {
                at = findHostMac(f, side);
                if (at < 0)
                    return;
            }
            countMac(side, at);
        };
        if (hosts.Sides[f] != 0) [[likely]] {
            hostSide(0);
            hostSide(1);
        } else {
            // The node and MAC address sides of a frame without host keys, through each table's own
            // key cache; a side the frame's keys leave out counts nothing (and a table left out of
            // the set gives no keys).
            const auto nodeSide = [&](int side) __attribute__((always_inline)) {
                CountKeyedSide(nodeKeys, f, side, *nodes, findNode, countNode);
            };
            const auto macSide = [&](int side) __attribute__((always_inline)) {
                CountKeyedSide(macKeys, f, side, *macs, findMac, countMac);
            };
            if (nodeKeys.Sides[f] != 0) {
                nodeSide(0);
                nodeSide(1);
            }
            if (macKeys.Sides[f] != 0) {
                macSide(0);
                macSide(1);
            }
        }

        if (protocols == nullptr)
            continue;
        const uint64_t shortKey = ShortProtocolKey(*frame.Facts);
        const unsigned shortSlot = SHORT_PROTOCOL_MEMO::SlotOf(shortKey);
        LONG at = -1;
        if (shortKey != 0 && (shortMemo.Held & (uint64_t{1} << shortSlot)) != 0 && shortMemo.Keys[shortSlot] == shortKey)
            [[likely]]
            at = protocols->Known(static_cast<DWORD>(shortMemo.Records[shortSlot]));
        if (at < 0) [[unlikely]] {
            at = findWhole(f);
            if (at < 0)
                continue;
            if (shortKey != 0) {
                shortMemo.Keys[shortSlot] = shortKey;
                shortMemo.Records[shortSlot] = at;
                shortMemo.Held |= uint64_t{1} << shortSlot;
            }
        }
        if (frame.Plain) [[likely]]
            protocols->CountPlain(at, [&](COMPACT_ENTRY& entry) { CountHot(entry.Hot, frame); });
        else
            countOtherProtocol(f, at);
    }
}
