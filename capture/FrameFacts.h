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
#include <cstring>

#include "Packet.h"
#include "StatisticsRecords.h"

constexpr int IP_SLOTS = 3;
constexpr int SERVICE_MATCHES_BGP = 1;
constexpr int SERVICE_MATCHES_RIP = 2;

// The derived facts (CompleteFrameFacts), in one block that the intake's port-pair table copies whole.
struct FRAME_DERIVED_FACTS {
    int32_t ServicePort = -1;      // GetServicePort() of an IPv4 or IPv6 TCP or UDP frame, else -1
    int16_t Service = -1;          // the PORT_SERVICE identifier the caller found, or -1
    int16_t RowLeaf = -1;          // PlaceProtocolRows(facts): the protocol tree rows
    int16_t RowGroup = -1;
    int16_t MinuteRowLeaf = -1;    // PlaceProtocolRows(facts, true).Leaf, as the minute samples place it
    int8_t ProtocolFlag = 31;      // CStatisticsFilterRules::ProtocolFlagOf(facts)
    // Of an IPv4 or IPv6 TCP or UDP frame, which of the services whose protocol records read the
    // payload its ports belong to (SERVICE_MATCHES_BGP, SERVICE_MATCHES_RIP), as the port definitions
    // of the intake's tables answer; -1 while not worked out (the tables then ask them).
    int8_t ServiceMatches = -1;
    // The network-wide counter slots of an IPv4 or IPv6 frame beyond totals, destination and size
    // (PlaceIpSlots), -1 where none.
    int16_t IpSlots[IP_SLOTS] = {-1, -1, -1};
};
static_assert(sizeof(FRAME_DERIVED_FACTS) == 20);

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

    bool IsIP() const { return EtherType == 0x0800 || EtherType == 0x86DD; }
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

// The header facts of the frame attached to `packet`. Inline, so that the intake's loop over a batch
// keeps the facts it has just read in registers rather than reading them back after a call.
inline __attribute__((always_inline)) void GatherFrameHeaders(CPacket& packet, FRAME_FACTS* facts)
{
    facts->Packet = &packet;
    packet.GetHeaderFacts(facts);
    facts->Length = facts->Captured;
    facts->SizeClass = SizeClassOf(facts->Captured);
    facts->DestinationClass = DestinationClassOf(facts->DestinationMac);
}
// The derived facts of gathered header facts, for the frame's PORT_SERVICE identifier `service`.
void CompleteFrameFacts(int service, FRAME_FACTS* facts);
// Both halves.
void GatherFrameFacts(CPacket& packet, int service, FRAME_FACTS* facts);
