#pragma once
// What the counting of one frame asks of it, gathered once. The intake counts a frame into the
// dashboard block, the minute samples, the network-wide counters, the statistics filter and three
// tables; each used to ask the parser the same questions again (ether type, IP protocol, header
// pointers, length), and at line rate those repeated calls cost as much as the counting. Every
// counting function of the intake has a variant that reads these facts; the CPacket variants gather
// them and call it, so there is one way of counting.
//
// The facts come in two halves. The header facts are exactly what the named CPacket getters answer
// and depend on the frame's bytes alone. The derived facts depend on the port definitions as well
// (the service, the protocol rows); the intake may fill them from what it remembers of a port pair.
// The packet stays reachable for the rare questions (payload bytes of IPX, LLC, NetBIOS ...).
#include <cstddef>
#include <cstring>

#include "Packet.h"
#include "ProtocolTree.h"
#include "StatisticsProtocols.h"
#include "StatisticsRecords.h"

class CPortDefinitions;

constexpr int IP_SLOTS = 3;
constexpr int SERVICE_MATCHES_BGP = 1;
constexpr int SERVICE_MATCHES_RIP = 2;

// The derived facts (CompleteFrameFacts), in one block that the intake's port-pair table copies whole.
struct FRAME_DERIVED_FACTS {
    int32_t ServicePort = -1;      // GetServicePort() of an IPv4 or IPv6 TCP or UDP frame, else -1
    int16_t Service = -1;          // the PORT_SERVICE identifier the caller found, or -1
    int16_t RowLeaf = NO_PROTOCOL_ROW;        // PlaceProtocolRows(facts): the protocol tree rows
    int16_t RowGroup = NO_PROTOCOL_ROW;
    int16_t MinuteRowLeaf = NO_PROTOCOL_ROW;  // PlaceProtocolRows(facts, true).Leaf, as the minute samples place it
    int8_t ProtocolFlag = STATISTICS_OTHER_ETHERNET;  // CStatisticsFilterRules::ProtocolFlagOf(facts)
    // Of an IPv4 or IPv6 TCP or UDP frame, which of the services whose protocol records read the
    // payload its ports belong to (SERVICE_MATCHES_BGP, SERVICE_MATCHES_RIP), as the port definitions
    // of the intake's tables answer; -1 while not worked out (the tables then ask them). 0 for every
    // other frame: only TCP and UDP protocol records read a service's payload.
    int8_t ServiceMatches = -1;
    // The network-wide counter slots of an IPv4 or IPv6 frame beyond totals, destination and size
    // (PlaceIpSlots), -1 where none.
    int16_t IpSlots[IP_SLOTS] = {-1, -1, -1};
    // The MAC address record's protocol counter (MacProtocolSlot of the ether type and IP protocol).
    int16_t MacSlot = MAC_OTHER_ETHERTYPES;
    // The protocol key's Detail of an IPv4 or IPv6 frame that is neither TCP nor UDP, as its payload
    // gives it when the payload is read (IpPayloadDetail); 0 for other frames.
    int16_t PayloadDetail = 0;
};
// The port-pair table keeps each distinct block once and finds it by its bytes; no padding, so that
// equal facts are equal bytes.
static_assert(sizeof(FRAME_DERIVED_FACTS) == 24 && offsetof(FRAME_DERIVED_FACTS, PayloadDetail) == 22);

// The header facts the packet answers itself (Captured, SourceMac, DestinationMac, EtherType, VlanId,
// IPHeader, IPProtocol, SourcePort, DestinationPort, TcpFlags, Payload, PayloadLength) are the
// PACKET_HEADER_FACTS base, which CPacket::GetHeaderFacts fills in place.
struct FRAME_FACTS : PACKET_HEADER_FACTS, FRAME_DERIVED_FACTS {
    CPacket* Packet = nullptr;
    // ---- Header facts (GatherFrameHeaders), besides the base's
    double Length = 0;             // the same as the counters add it
    int SizeClass = 0;             // SizeClassOf(Captured)
    int DestinationClass = 0;      // DestinationClassOf(DestinationMac)
    // What the statistics filter decided of the frame's node sides (CStatisticsFilterRules::Decide):
    // bit 0 counts side 0, bit 1 side 1; -1 while not decided.
    int SidesCounted = -1;

    bool IsIP() const { return IsIPEtherType(EtherType); }
    // An IPv4 or IPv6 TCP or UDP frame: the ones with a service port.
    bool IsTcpOrUdp() const { return IsIP() && IsTcpOrUdpProtocol(IPProtocol); }
};

// Whether two 6-byte MAC addresses are equal, read as two words rather than byte by byte.
inline bool IsSameMac(const BYTE* a, const BYTE* b)
{
    uint32_t a4, b4;
    uint16_t a2, b2;
    std::memcpy(&a4, a, 4);
    std::memcpy(&b4, b, 4);
    std::memcpy(&a2, a + 4, 2);
    std::memcpy(&b2, b + 4, 2);
    return ((a4 ^ b4) | static_cast<uint32_t>(a2 ^ b2)) == 0;
}

// The header facts that follow from the packet's own (its length as the counters add it, its size
// and destination classes), which only the counters read.
inline __attribute__((always_inline)) void GatherCounterFacts(FRAME_FACTS* facts)
{
    facts->Length = facts->Captured;
    facts->SizeClass = SizeClassOf(facts->Captured);
    facts->DestinationClass = DestinationClassOf(facts->DestinationMac);
}
// The header facts of the frame attached to `packet`. Inline, so that the intake's loop over a batch
// keeps the facts it has just read in registers rather than reading them back after a call.
inline __attribute__((always_inline)) void GatherFrameHeaders(CPacket& packet, FRAME_FACTS* facts,
                                                               HeaderFactsKeep keep = HeaderFactsKeep::Answers)
{
    facts->Packet = &packet;
    packet.GetHeaderFacts(facts, keep);
    GatherCounterFacts(facts);
}
// The counter of a MAC address record that counts a frame of this ether type and IP protocol.
int MacProtocolSlot(int etherType, int ipProtocol);
// The protocol key's Detail of an IPv4 or IPv6 frame of IP protocol `protocol` other than TCP and UDP,
// from its payload (empty when the payload is not read or the frame has none).
int IpPayloadDetail(int protocol, const CBoundedReader& payload);

// The frame's PORT_SERVICE identifier by the port definitions (FindService of its ports) for an
// IPv4 or IPv6 TCP or UDP frame with both ports, else -1 (also without definitions).
int FindFactsService(const CPortDefinitions* ports, const FRAME_FACTS& facts);
// The derived facts of gathered header facts, for the frame's PORT_SERVICE identifier `service`.
void CompleteFrameFacts(int service, FRAME_FACTS* facts);
// Both halves.
void GatherFrameFacts(CPacket& packet, int service, FRAME_FACTS* facts);
