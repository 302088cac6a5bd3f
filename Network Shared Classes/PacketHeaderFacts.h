#pragma once
// The header facts of the frame attached to a CPacket, read in place: CPacket::GetHeaderFacts
// answers through these, and the intake, which gathers every frame of a read, calls them inline so
// that its loop keeps the facts just read in registers and pays for no call. Included by the parser
// and by the callers that read a known way of keeping in place.
//
// Nearly every frame on a busy link is Ethernet II with at most one tag, carrying IPv4, IPv6 or a
// type without a network layer of ours (ARP and the like). For those the link layer is read here in
// a few steps instead of through ComputeLayers, the network layer through the same ReadIPv4 and
// ReadIPv6 as the getters, and the transport and payload answers are kept as the getters keep theirs.
// Every other frame (802.3, PPPoE, IPX, stacked tags, a network header cut short) is answered by the
// getters one by one.
#include <algorithm>
#include <cstring>

#include "Packet.h"

namespace packet_bytes {
constexpr UINT kIPv4MinHeader = 20;
constexpr UINT kUDPHeader = 8;
constexpr UINT kTCPHeader = 20;

// Big-endian fields read in one load each.
inline UINT BigEndian16(const BYTE* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap16(v);
}

inline UINT BigEndian32(const BYTE* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_bswap32(v);
}
}  // namespace packet_bytes

// ---- The IPv4 layer ----------------------------------------------------------------------------

// The IPv4 header at offset, captured whole, reached through `via`: the payload rules of UDP differ by
// encapsulation.
inline __attribute__((always_inline)) CPacket::IpAnswers CPacket::ReadIPv4(UINT offset, Carrier via) const
{
    IpAnswers answers;
    const BYTE* const header = m_Base + offset;
    const UINT ihl = IPv4HeaderLength(offset);
    const UINT total = packet_bytes::BigEndian16(header + 2);
    const UINT segment = offset + ihl;
    const UINT captured = Remaining(segment);  // captured bytes from the transport header on
    answers.Protocol = header[9];
    // Ports are read whatever the protocol and the lengths: callers rely on it for fragments and ICMP alike.
    if (captured >= 4) {
        const UINT ports = packet_bytes::BigEndian32(m_Base + segment);
        answers.SourcePort = static_cast<int>(ports >> 16);
        answers.DestinationPort = static_cast<int>(ports & 0xFFFFu);
    } else if (captured >= 2) {
        answers.SourcePort = static_cast<int>(Word(segment));
    }
    // A total length short of the header, or nothing captured after it: no transport layer.
    if (total < ihl || captured == 0)
        return answers;
    UINT field = total - ihl;  // what the total length leaves for the transport layer
    answers.Transport = m_Base + segment;
    answers.TransportLength = std::min(field, captured);
    // The payload follows the TCP or UDP header, or is the whole segment for any other protocol.
    UINT skip = 0;
    if (answers.Protocol == 6) {
        if (captured <= 12)  // the data offset was not captured
            return answers;
        skip = (m_Base[segment + 12] >> 4) * 4u;
        answers.TcpFlags = answers.TransportLength >= packet_bytes::kTCPHeader ? m_Base[segment + 13] : -1;
        if (field <= skip)
            return answers;
    } else if (answers.Protocol == 17) {
        if (via == Carrier::Llc) {
            // This encapsulation takes the datagram's own length field.
            if (captured < 6)
                return answers;
            field = Word(segment + 4);
        }
        // Over Ethernet II an empty datagram still points into the frame's pad bytes.
        if (field < packet_bytes::kUDPHeader || (field == packet_bytes::kUDPHeader && via != Carrier::EthernetII))
            return answers;
        skip = packet_bytes::kUDPHeader;
    }
    if (captured > skip) {
        answers.Payload = m_Base + segment + skip;
        answers.PayloadLength = std::min(field - skip, captured - skip);
    }
    return answers;
}

inline __attribute__((always_inline)) void CPacket::SetNoTransport()
{
    m_TransportHeader = nullptr;
    m_TransportLength = 0;
    m_IPProtocol = -1;
    m_SourcePort = -1;
    m_DestinationPort = -1;
}

inline __attribute__((always_inline)) void CPacket::KeepTransport(const IpAnswers& answers)
{
    m_TransportHeader = answers.Transport;
    m_TransportLength = answers.TransportLength;
    m_IPProtocol = answers.Protocol;
    m_SourcePort = answers.SourcePort;
    m_DestinationPort = answers.DestinationPort;
}

// ---- Header facts -------------------------------------------------------------------------------

// A frame whose link layer is already worked out, or that is too short for an Ethernet header, is
// answered by the getters.
template <HeaderFactsKeep keep>
inline __attribute__((always_inline)) void CPacket::GetHeaderFactsInPlace(PACKET_HEADER_FACTS* facts)
{
    if ((m_Known & kLayersKnown) != 0 || m_Captured < 14)
        return GatherFactsByGetters(facts);
    GatherEthernetFacts<keep>(facts);
}

// The transport and payload answers just gathered are kept. Of an IPv4 or IPv6 frame the link layer
// is kept only when asked for (KeepIPLayers), and nothing when nothing is asked for: the intake reads
// such frames through their facts alone, and the getters find the same from the bytes should one ask.
inline __attribute__((always_inline)) void CPacket::KeepGatheredAnswers()
{
    m_Known |= kTransportKnown | kPayloadKnown;
}

// The link layer of an Ethernet II frame without a network layer of ours, whose last type field,
// ending at p, holds `type`, as ComputeLayers finds it. Kept with the other answers: the protocol
// table asks such a frame its frame format every time it is counted.
inline __attribute__((always_inline)) void CPacket::KeepEthernetLayers(UINT type, UINT p)
{
    m_Layers = Layers{.LinkOk = true, .EthernetII = true, .Type = type, .P = p};
    m_Known |= kLayersKnown;
    KeepGatheredAnswers();
}

// The layers of an Ethernet II frame whose last type field, ending at p, holds `type`, IPv4 or IPv6,
// with the fixed network header whole from p on, as ComputeLayers finds them.
inline __attribute__((always_inline)) void CPacket::KeepIPLayers(UINT type, UINT p)
{
    m_Layers = Layers{.LinkOk = true,
                      .EthernetII = true,
                      .NetOk = true,
                      .Net = type == ETHERTYPE_IPV4 ? Network::IPv4 : Network::IPv6,
                      .Via = Carrier::EthernetII,
                      .Type = type,
                      .P = p,
                      .NetOffset = p};
    m_Known |= kLayersKnown;
}

// The facts the answers of the IPv4 or IPv6 header at p give, and what `keep` asks of them kept.
template <HeaderFactsKeep keep>
inline __attribute__((always_inline)) void CPacket::KeepIPFacts(const IpAnswers& answers, UINT p,
                                                                PACKET_HEADER_FACTS* facts)
{
    if constexpr (keep != HeaderFactsKeep::Nothing) {
        KeepTransport(answers);
        m_Payload = answers.Payload;
        m_PayloadLength = answers.PayloadLength;
        KeepGatheredAnswers();
        if constexpr (keep == HeaderFactsKeep::AnswersAndLayers)
            KeepIPLayers(static_cast<UINT>(facts->EtherType), p);
    }
    facts->IPHeader = m_Base + p;
    facts->IPProtocol = answers.Protocol;
    facts->SourcePort = answers.SourcePort;
    facts->DestinationPort = answers.DestinationPort;
    facts->TcpFlags = answers.TcpFlags;
    facts->Payload = answers.Payload;
    facts->PayloadLength = answers.Payload != nullptr ? answers.PayloadLength : 0;
}

// A frame of at least 14 captured bytes whose link layer is not worked out yet. A frame the getters
// must answer is handed to them with nothing kept.
template <HeaderFactsKeep keep>
inline __attribute__((always_inline)) void CPacket::GatherEthernetFacts(PACKET_HEADER_FACTS* facts)
{
    // Captured bytes mean a record is attached.
    facts->Captured = m_Record->CapturedLength;
    BYTE* const base = m_Base;
    UINT type = Word(12);
    UINT p = 14;
    int vlan = -1;
    if (type == ETHERTYPE_VLAN || type == ETHERTYPE_QINQ_OLD) {
        if (m_Captured < 18)
            return GatherFactsByGetters(facts);
        vlan = static_cast<int>(Word(14) & 0x0FFF);
        type = Word(16);
        p = 18;
        if (type == ETHERTYPE_VLAN || type == ETHERTYPE_QINQ_OLD)
            return GatherFactsByGetters(facts);
    } else if (type <= 1500) {
        return GatherFactsByGetters(facts);
    }
    facts->DestinationMac = base;
    facts->SourceMac = base + 6;
    facts->EtherType = static_cast<int>(type);
    facts->VlanId = vlan;

    if (type == ETHERTYPE_IPV4) {
        if (!Has(p, packet_bytes::kIPv4MinHeader))
            return GatherFactsByGetters(facts);
        KeepIPFacts<keep>(ReadIPv4(p, Carrier::EthernetII), p, facts);
        return;
    }
    if (type == ETHERTYPE_IPV6)
        return GatherIPv6<keep>(p, facts);
    if (type == ETHERTYPE_IPX || type == ETHERTYPE_PPPOE_SESSION)
        return GatherFactsByGetters(facts);
    // No network layer of ours: the payload is all that follows the type.
    BYTE* const payload = Start(p);
    const UINT payloadLength = Remaining(p);
    SetNoTransport();
    m_Payload = payload;
    m_PayloadLength = payloadLength;
    KeepEthernetLayers(type, p);
    facts->IPHeader = nullptr;
    facts->IPProtocol = -1;
    facts->SourcePort = -1;
    facts->DestinationPort = -1;
    facts->TcpFlags = -1;
    facts->Payload = payload;
    facts->PayloadLength = payload != nullptr ? payloadLength : 0;
    return;
}
