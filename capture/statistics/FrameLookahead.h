#pragma once
// What the processing of a frame still to come will look up, read from its header facts, which the
// processing gathers once, a few frames before the frame's turn, and takes up when the turn comes:
// the port pair of an (untagged or tagged) IPv4 TCP or UDP frame, its addresses and its VLAN. The
// processing asks the memory system for the flow entry these lead to a few frames ahead, so that
// the lookups of a group of frames wait for memory together instead of one after the other.
//
// What a frame is counted under comes from its facts as the counting reads them: the flow a stage
// worked out serves the frame's turn only where it holds the service port its facts end with. A
// stage that guessed wrongly (the service port before the port pair's facts answer) only makes a
// prefetch miss.
#include <cstdint>
#include <cstring>

#include "Packet.h"
#include "WinTypes.h"

struct FRAME_LOOKAHEAD {
    bool Valid = false;
    bool Tcp = false;
    const PACKET_HEADER_FACTS* Facts = nullptr;  // the facts the lookahead was read from
    uint32_t Source = 0;       // the IPv4 addresses as they lie in the header
    uint32_t Destination = 0;
    int SourcePort = 0;
    int DestinationPort = 0;
    int VlanId = -1;
    uint64_t PortKey = 0;      // the frame's key in the port pair facts (CPortPairFacts::KeyOf)
    int ServicePort = -1;      // guessed (CPortPairFacts::GuessServicePort) until the port pair facts answer
    bool ServiceCorrected = false;  // the port pair facts answered another service port than the guess
    uint64_t PortEntry = 0;    // the port pair facts' entry that answered (0: none), for the frame's turn
    // The frame's flow in the processing statistics' flow cache and its home line there, worked out
    // by the first stage for the frame's turn (again when the service port is corrected); FlowSlot
    // is kNoFlow when the frame has no flow there.
    static constexpr DWORD kNoFlow = 0xFFFFFFFF;
    DWORD FlowSlot = kNoFlow;
    uint64_t FlowKey[2] = {};
};

// The lookahead of a frame whose header facts are gathered, of port pair key `portKey`
// (CPortPairFacts::KeyOf); not Valid unless it is an IPv4 TCP or UDP frame with both ports.
inline void FrameLookaheadOf(const PACKET_HEADER_FACTS& facts, uint64_t portKey, FRAME_LOOKAHEAD* out)
{
    out->Facts = &facts;
    out->ServiceCorrected = false;
    out->PortEntry = 0;
    out->FlowSlot = FRAME_LOOKAHEAD::kNoFlow;
    const int protocol = facts.IPProtocol;
    const BYTE* header = facts.IPHeader;
    out->Valid = facts.EtherType == ETHERTYPE_IPV4 && header != nullptr &&
                 (protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP) &&
                 (facts.SourcePort | facts.DestinationPort) >= 0;
    if (!out->Valid)
        return;
    out->Tcp = protocol == IP_PROTOCOL_TCP;
    std::memcpy(&out->Source, header + 12, 4);
    std::memcpy(&out->Destination, header + 16, 4);
    out->SourcePort = facts.SourcePort;
    out->DestinationPort = facts.DestinationPort;
    out->VlanId = facts.VlanId;
    out->PortKey = portKey;
}
