#include "Packet.h"

#include <algorithm>
#include <cstring>

#include "FrameCopyTable.h"
#include "PacketHeaderFacts.h"
#include "PacketServices.h"

namespace {
using packet_bytes::BigEndian16;
using packet_bytes::BigEndian32;
using packet_bytes::kIPv4MinHeader;
using packet_bytes::kTCPHeader;
using packet_bytes::kUDPHeader;
constexpr UINT kIPv6Header = 40;
constexpr UINT kIPXHeader = 30;
constexpr UINT kSPXHeader = 12;
constexpr UINT kSNAPHeader = 5;
constexpr UINT kPPPoEAndPPP = 8;

// The IPv6 extension headers (and No Next Header) are the only values that are not an upper layer.
bool IsIPv6UpperLayerHeader(UINT nextHeader)
{
    switch (nextHeader) {
    case 0: case 43: case 44: case 51: case 59: case 60: case 135:
        return false;
    default:
        return true;
    }
}

bool IsRecognisedSnapProtocol(UINT protocol)
{
    switch (protocol) {
    case ETHERTYPE_APPLETALK: case ETHERTYPE_IPV4: case ETHERTYPE_ARP: case ETHERTYPE_RARP: case ETHERTYPE_AARP: case ETHERTYPE_IPX: case ETHERTYPE_IPV6:
        return true;
    default:
        return false;
    }
}

const BYTE kAppleTalkSnap[5] = {0x08, 0x00, 0x07, 0x80, 0x9B};
const BYTE kAarpSnap[5] = {0x00, 0x00, 0x00, 0x80, 0xF3};

bool SnapIs(const BYTE* snap, const BYTE (&header)[5])
{
    return std::equal(header, header + 5, snap);
}
}  // namespace

CPacket::CPacket(int copyTime, PACKET_RECORD* record, int length, int medium)
{
    if (record != nullptr)
        Attach(copyTime, record, length, medium);
}

// The timestamp and sequence number are always read from the record, which stays attached: whether
// the caller asks for them to be copied changes no answer, so nothing is copied.
int CPacket::Attach(int /*copyTime*/, PACKET_RECORD* record, int length, int medium)
{
    if (record == nullptr || length < static_cast<int>(PACKET_RECORD_HEADER_SIZE))
        return 0;
    const UINT inlineBytes = static_cast<UINT>(length) - PACKET_RECORD_HEADER_SIZE;
    if (record->FrameCopy != 0)
        return AttachFrameCopy(record, record->InlineFrame(), inlineBytes, medium);
    return AttachInline(record, record->InlineFrame(), inlineBytes, medium);
}

int CPacket::AttachParts(PACKET_RECORD* header, BYTE* inlineFrame, UINT inlineBytes, int medium)
{
    if (header == nullptr)
        return 0;
    if (header->FrameCopy != 0)
        return AttachFrameCopy(header, inlineFrame, inlineBytes, medium);
    return AttachInline(header, inlineFrame, inlineBytes, medium);
}

// The inline bytes hold at most the first 2048 of the frame.
inline __attribute__((always_inline)) int CPacket::AttachInline(PACKET_RECORD* record, BYTE* inlineFrame,
                                                                UINT inlineBytes, int medium)
{
    // Read by value: a record in a packet store need not be aligned, and std::min binds a reference.
    const UINT captured = record->CapturedLength;
    const UINT frameLength = std::min<UINT>(captured, MAX_INLINE_FRAME_LENGTH);
    if (inlineBytes < frameLength)
        return 0;
    SetFrame(record, medium, inlineFrame, frameLength);
    return 1;
}

// A long frame is read from its out-of-line copy; a stale or unknown handle falls back to the
// inline bytes. Kept out of Attach: the lookup is rare, and inline it would make every attachment
// pay for the registers the call needs.
__attribute__((noinline)) int CPacket::AttachFrameCopy(PACKET_RECORD* record, BYTE* inlineFrame, UINT inlineBytes,
                                                       int medium)
{
    DWORD copyLength = 0;
    BYTE* frame = const_cast<BYTE*>(CFrameCopyTable::Instance().Data(record->FrameCopy, &copyLength));
    if (frame == nullptr)
        return AttachInline(record, inlineFrame, inlineBytes, medium);
    const UINT captured = record->CapturedLength;
    SetFrame(record, medium, frame, std::min<UINT>(captured, copyLength));
    return 1;
}

inline __attribute__((always_inline)) void CPacket::SetFrame(PACKET_RECORD* record, int medium, BYTE* frame,
                                                             UINT frameLength)
{
    m_Record = record;
    m_FrameOffset = medium == 1 ? 2 : 0;
    m_Frame = frame;
    m_FrameLength = frameLength;
    m_Base = frame + std::min<UINT>(frameLength, static_cast<UINT>(m_FrameOffset));
    m_Captured = frameLength > static_cast<UINT>(m_FrameOffset) ? frameLength - m_FrameOffset : 0;
    m_Known = 0;
}

BYTE* CPacket::GetFrame(UINT* length) const
{
    if (length != nullptr)
        *length = m_FrameLength;
    return m_Frame;
}

ULONGLONG* CPacket::GetTimestamp(ULONGLONG* out) const
{
    *out = m_Record != nullptr ? m_Record->Timestamp : 0;
    return out;
}

ULONGLONG* CPacket::GetSequenceNumber(ULONGLONG* out) const
{
    *out = m_Record != nullptr ? m_Record->SequenceNumber : 0;
    return out;
}

// ---- Link layer --------------------------------------------------------------------------------

void CPacket::ComputeLayers()
{
    Layers layers;
    m_Known |= kLayersKnown;
    if (Has(12, 2)) {
        layers.LinkOk = true;
        UINT type = Word(12);
        UINT next = 14;
        if (type > 1500) {
            layers.EthernetII = true;
            // A tag whose inner type was not captured leaves the frame typed by the tag.
            while ((type == ETHERTYPE_VLAN || type == ETHERTYPE_QINQ_OLD) && Has(next + 2, 2)) {
                type = Word(next + 2);
                next += 4;
            }
            layers.PppIPv4 = type == ETHERTYPE_PPPOE_SESSION && Has(next + 6, 2) && Word(next + 6) == PPP_PROTOCOL_IPV4;
        }
        layers.Type = type;
        layers.P = next;
        if (!layers.EthernetII)
            ComputeLlc(layers);
        LocateNetwork(layers);
    }
    m_Layers = layers;
}

void CPacket::ComputeLlc(Layers& layers) const
{
    const UINT p = layers.P;
    if (!Has(p, 2))
        return;
    const UINT w = Word(p);
    if (w == 0xFFFF) {
        layers.Raw = true;
        return;
    }
    if (!Has(p + 2, 1))
        return;
    layers.LlcOk = true;
    layers.M = w & 0xFEFE;
    layers.L = (m_Base[p + 2] & 0x03) == 0x03 ? 3 : 4;
    if (layers.M == LLC_SAPS_SNAP && Has(p + layers.L, kSNAPHeader)) {
        layers.SnapOk = true;
        layers.SnapProtocol = Word(p + layers.L + 3);
    }
}

void CPacket::LocateNetwork(Layers& layers) const
{
    auto place = [&layers](Network net, Carrier via, UINT offset) {
        layers.Net = net;
        layers.Via = via;
        layers.NetOffset = offset;
    };
    const UINT p = layers.P;
    if (layers.EthernetII) {
        if (layers.Type == ETHERTYPE_IPV4)
            place(Network::IPv4, Carrier::EthernetII, p);
        else if (layers.Type == ETHERTYPE_IPV6)
            place(Network::IPv6, Carrier::EthernetII, p);
        else if (layers.Type == ETHERTYPE_IPX)
            place(Network::IPX, Carrier::EthernetII, p);
        else if (layers.PppIPv4)
            place(Network::IPv4, Carrier::PPPoE, p + kPPPoEAndPPP);
    } else if (layers.Raw) {
        place(Network::IPX, Carrier::Raw, p);
    } else if (layers.LlcOk) {
        const UINT data = p + layers.L;
        if (layers.M == LLC_SAPS_IPV4)
            place(Network::IPv4, Carrier::Llc, data);
        else if (layers.M == LLC_SAPS_IPX)
            place(Network::IPX, Carrier::Llc, data);
        else if (layers.SnapOk && layers.SnapProtocol == ETHERTYPE_IPV4)
            place(Network::IPv4, Carrier::Snap, data + kSNAPHeader);
        else if (layers.SnapOk && layers.SnapProtocol == ETHERTYPE_IPV6)
            place(Network::IPv6, Carrier::Snap, data + kSNAPHeader);
        else if (layers.SnapOk && layers.SnapProtocol == ETHERTYPE_IPX)
            place(Network::IPX, Carrier::Snap, data + kSNAPHeader);
    }
    // Readers take addresses and sockets straight from the header: it must be whole.
    const UINT need = layers.Net == Network::IPv4 ? kIPv4MinHeader
                      : layers.Net == Network::IPv6 ? kIPv6Header
                                                    : kIPXHeader;
    layers.NetOk = layers.Net != Network::None && Has(layers.NetOffset, need);
}

UINT CPacket::GetRawEtherType()
{
    return GetLayers().Type;
}

UINT CPacket::Get8023Length()
{
    const Layers& layers = GetLayers();
    return layers.LinkOk && !layers.EthernetII ? layers.Type : 0;
}

BOOL CPacket::HasVLANTag() const
{
    if (!Has(12, 2))
        return FALSE;
    const UINT type = Word(12);
    return type == ETHERTYPE_VLAN || type == ETHERTYPE_QINQ_OLD;
}

BOOL CPacket::HasServiceVLANTag() const
{
    if (!Has(12, 2))
        return FALSE;
    const UINT type = Word(12);
    return type == ETHERTYPE_QINQ_OLD || type == ETHERTYPE_QINQ;
}

int CPacket::GetVLANID() const
{
    if (!HasVLANTag() || !Has(14, 2))
        return -1;
    return static_cast<int>(Word(14) & 0x0FFF);
}

int CPacket::GetFrameFormat()
{
    const Layers& layers = GetLayers();
    if (!layers.LinkOk)
        return -1;
    if (layers.EthernetII)
        return FRAME_FORMAT_ETHERNET_II;
    if (layers.Raw)
        return FRAME_FORMAT_802_3_RAW;
    if (layers.LlcOk && layers.M == LLC_SAPS_SNAP && m_Base[layers.P + 2] == 0x03)
        return FRAME_FORMAT_802_3_SNAP;
    return FRAME_FORMAT_802_3_LLC;
}

BYTE* CPacket::GetLLCHeader()
{
    const Layers& layers = GetLayers();
    if (!layers.LinkOk || layers.EthernetII)
        return nullptr;
    return Start(layers.P);
}

BYTE* CPacket::GetSNAPHeader()
{
    const Layers& layers = GetLayers();
    return layers.SnapOk ? m_Base + layers.P + layers.L : nullptr;
}

int CPacket::GetEtherType()
{
    const Layers& layers = GetLayers();
    if (!layers.LinkOk)
        return -1;
    if (layers.EthernetII)
        return layers.PppIPv4 ? ETHERTYPE_IPV4 : static_cast<int>(layers.Type);
    if (layers.Raw)
        return ETHERTYPE_IPX;
    if (!layers.LlcOk || layers.Type == layers.L)
        return ETHERTYPE_OTHER_LLC;
    switch (layers.M) {
    case LLC_SAPS_IPX:
        return ETHERTYPE_IPX;
    case LLC_SAPS_NETBIOS:
        return ETHERTYPE_NETBEUI;
    case LLC_SAPS_IPV4:
        return ETHERTYPE_IPV4;
    case LLC_SAPS_SNAP:
        if (layers.SnapOk && IsRecognisedSnapProtocol(layers.SnapProtocol))
            return static_cast<int>(layers.SnapProtocol);
        return ETHERTYPE_OTHER_LLC;
    default:
        return ETHERTYPE_OTHER_LLC;
    }
}

BOOL CPacket::IsPPPoEIP()
{
    return GetLayers().PppIPv4 ? TRUE : FALSE;
}

BYTE* CPacket::GetPPPoEHeader(UINT* length)
{
    const Layers& layers = GetLayers();
    if (!layers.EthernetII || (layers.Type != ETHERTYPE_PPPOE_DISCOVERY && layers.Type != ETHERTYPE_PPPOE_SESSION))
        return nullptr;
    BYTE* header = Start(layers.P);
    if (header != nullptr && length != nullptr)
        *length = Remaining(layers.P);
    return header;
}

// ---- Network and transport layers --------------------------------------------------------------

BYTE* CPacket::GetIPHeader(UINT* length)
{
    const Layers& layers = GetLayers();
    if (!layers.NetOk || layers.Net == Network::IPX || layers.Net == Network::None)
        return nullptr;
    const UINT offset = layers.NetOffset;
    const UINT available = Remaining(offset);
    UINT headerLength = 0;
    if (layers.Net == Network::IPv4)
        headerLength = std::min(Word(offset + 2), available);
    else  // what the captured bytes hold beyond the IPv6 payload, the fixed header included
        headerLength = available - std::min(Word(offset + 4), available - kIPv6Header);
    if (length != nullptr)
        *length = headerLength;
    return m_Base + offset;
}

CPacket::Ipv6Walk CPacket::WalkIPv6(UINT offset) const
{
    Ipv6Walk walk;
    UINT current = offset;
    UINT currentLength = kIPv6Header;
    bool fixed = true;
    UINT upperLength = std::min(Word(offset + 4), Remaining(offset + kIPv6Header));
    UINT nextHeader = m_Base[offset + 6];
    for (;;) {
        walk.Header = current;
        walk.Length = upperLength;
        if (nextHeader == IP_PROTOCOL_IPV6_NO_NEXT_HEADER)
            return walk;
        // Headers are at most 2048 bytes and the captured length fits in 32 bits: compute in 64.
        const uint64_t next = static_cast<uint64_t>(current) + currentLength;
        if (next >= m_Captured)
            return walk;
        if (!fixed) {
            if (currentLength > upperLength) {  // the extension header runs past the payload
                walk.Length = 0;
                return walk;
            }
            upperLength -= currentLength;
        }
        if (IsIPv6UpperLayerHeader(nextHeader)) {
            walk.Upper = true;
            walk.NextHeader = static_cast<int>(nextHeader);
            walk.Header = static_cast<UINT>(next);
            walk.Length = upperLength;
            return walk;
        }
        current = static_cast<UINT>(next);
        walk.Header = current;
        walk.Length = upperLength;
        if (!Has(current, 2))
            return walk;
        const UINT lengthByte = m_Base[current + 1];
        currentLength = nextHeader == IP_PROTOCOL_IPV6_FRAGMENT ? 8 : nextHeader == IP_PROTOCOL_AH ? (lengthByte + 2) * 4 : (lengthByte + 1) * 8;
        nextHeader = m_Base[current];
        fixed = false;
    }
}

BYTE* CPacket::WalkIPv6Headers(BYTE* ipv6, int* nextHeader, UINT* length)
{
    // Only a header inside the attached frame can be walked within bounds.
    const uintptr_t at = reinterpret_cast<uintptr_t>(ipv6);
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_Base);
    if (ipv6 == nullptr || m_Base == nullptr || at < base || at - base > m_Captured ||
        !Has(static_cast<UINT>(at - base), kIPv6Header)) {
        if (nextHeader != nullptr)
            *nextHeader = IP_PROTOCOL_IPV6_NO_NEXT_HEADER;
        if (length != nullptr)
            *length = 0;
        return nullptr;
    }
    const Ipv6Walk walk = WalkIPv6(static_cast<UINT>(at - base));
    if (nextHeader != nullptr)
        *nextHeader = walk.NextHeader;
    if (length != nullptr)
        *length = walk.Length;
    return m_Base + walk.Header;
}

// ---- The IPv4 and IPv6 layer ---------------------------------------------------------------------
// One reading of the layer answers the transport getters, the payload getter and the header facts
// alike. Each layer turns its header's length field into the length of what follows it; the answer
// is then clamped to the captured bytes from the payload's start. A field smaller than its header is
// malformed and leaves no payload.

// The IPv4 header is read in PacketHeaderFacts.h, where the intake reads it in place.

// The IPv6 header at offset, captured whole, and the extension headers after it.
CPacket::IpAnswers CPacket::ReadIPv6(UINT offset) const
{
    const Ipv6Walk walk = WalkIPv6(offset);
    IpAnswers answers;
    answers.Transport = m_Base + walk.Header;
    answers.TransportLength = walk.Length;
    if (walk.Upper) {
        answers.Protocol = walk.NextHeader;
        if (walk.NextHeader == 6 || walk.NextHeader == 17) {
            if (Has(walk.Header, 2))
                answers.SourcePort = static_cast<int>(Word(walk.Header));
            if (Has(walk.Header + 2, 2))
                answers.DestinationPort = static_cast<int>(Word(walk.Header + 2));
        }
    }
    if (answers.Protocol == 6 && answers.TransportLength >= kTCPHeader)
        answers.TcpFlags = answers.Transport[13];
    answers.Payload = IPv6Payload(walk, &answers.PayloadLength);
    return answers;
}

// The layer of a frame whose IPv4 or IPv6 header was captured whole (IsIP).
CPacket::IpAnswers CPacket::ReadIP(const Layers& layers) const
{
    if (layers.Net == Network::IPv4)
        return ReadIPv4(layers.NetOffset, layers.Via);
    return ReadIPv6(layers.NetOffset);
}

BYTE* CPacket::IPPayload(const Layers& layers, UINT* length) const
{
    const IpAnswers answers = ReadIP(layers);
    *length = answers.PayloadLength;
    return answers.Payload;
}

void CPacket::ComputeTransport()
{
    m_Known |= kTransportKnown;
    const Layers& layers = GetLayers();
    if (IsIP(layers))
        KeepTransport(ReadIP(layers));
    else
        SetNoTransport();
}

BYTE* CPacket::GetTransportHeader(UINT* length)
{
    if ((m_Known & kTransportKnown) == 0)
        ComputeTransport();
    if (m_TransportHeader != nullptr && length != nullptr)
        *length = m_TransportLength;
    return m_TransportHeader;
}

int CPacket::GetIPProtocol()
{
    if ((m_Known & kTransportKnown) == 0)
        ComputeTransport();
    return m_IPProtocol;
}

int CPacket::GetSourcePort()
{
    if ((m_Known & kTransportKnown) == 0)
        ComputeTransport();
    return m_SourcePort;
}

int CPacket::GetDestinationPort()
{
    if ((m_Known & kTransportKnown) == 0)
        ComputeTransport();
    return m_DestinationPort;
}

int CPacket::GetServicePort()
{
    if ((m_Known & kServicePortKnown) != 0)
        return m_ServicePort;
    if (GetPacketServices() == nullptr)
        return -1;
    return GetServicePortOf(GetSourcePort(), GetDestinationPort(), GetIPProtocol());
}

int CPacket::GetServicePortOf(int source, int destination, int protocol)
{
    if ((m_Known & kServicePortKnown) != 0)
        return m_ServicePort;
    const IPacketServices* services = GetPacketServices();
    if (services == nullptr)
        return -1;
    const int first = source < destination ? source : destination;
    const int second = source < destination ? destination : source;
    for (const int port : {first, second}) {
        if (port >= 0 && services->IsKnownPort(static_cast<UINT>(port), protocol)) {
            m_ServicePort = port;
            m_Known |= kServicePortKnown;
            return port;
        }
    }
    return -1;
}

int CPacket::HasKnownService()
{
    const Layers& layers = GetLayers();
    const IPacketServices* services = GetPacketServices();
    if (layers.LinkOk && !layers.EthernetII && !layers.Raw &&
        (!layers.LlcOk || (layers.M != LLC_SAPS_IPV4 && layers.M != LLC_SAPS_IPX && layers.M != LLC_SAPS_SNAP)))
        return -1;
    if (!layers.NetOk || services == nullptr)
        return 0;
    if (layers.Net == Network::IPX) {
        const int socket = GetIPXSourceSocket();
        return socket >= 0 && services->HasIPXSocketName(static_cast<UINT>(socket)) ? 1 : 0;
    }
    const int protocol = GetIPProtocol();
    if (layers.Net == Network::IPv6 && protocol != IP_PROTOCOL_TCP && protocol != IP_PROTOCOL_UDP)
        return 0;
    const int source = GetSourcePort();
    return source >= 0 && services->IsKnownPort(static_cast<UINT>(source), protocol) ? 1 : 0;
}

BYTE* CPacket::GetIPXHeader(UINT* length)
{
    const Layers& layers = GetLayers();
    if (!layers.NetOk || layers.Net != Network::IPX)
        return nullptr;
    if (length != nullptr)
        *length = std::min(Word(layers.NetOffset + 2), Remaining(layers.NetOffset));
    return m_Base + layers.NetOffset;
}

int CPacket::GetIPXSourceSocket()
{
    const Layers& layers = GetLayers();
    if (!layers.NetOk || layers.Net != Network::IPX)
        return -1;
    return static_cast<int>(Word(layers.NetOffset + 28));
}

int CPacket::GetIPXDestinationSocket()
{
    const Layers& layers = GetLayers();
    if (!layers.NetOk || layers.Net != Network::IPX)
        return -1;
    return static_cast<int>(Word(layers.NetOffset + 16));
}

int CPacket::GetIPXWellKnownSocket()
{
    if ((m_Known & kIPXSocketKnown) != 0)
        return m_IPXSocket;
    const IPacketServices* services = GetPacketServices();
    if (services == nullptr)
        return -1;
    for (const int socket : {GetIPXSourceSocket(), GetIPXDestinationSocket()}) {
        if (socket >= 0 && services->HasIPXSocketName(static_cast<UINT>(socket))) {
            m_IPXSocket = socket;
            m_Known |= kIPXSocketKnown;
            return socket;
        }
    }
    return -1;
}

BOOL CPacket::IsSPX()
{
    const Layers& layers = GetLayers();
    if (layers.Raw)
        return TRUE;
    if (layers.Net != Network::IPX || !layers.NetOk)
        return FALSE;
    return m_Base[layers.NetOffset + 5] == 5 ? TRUE : FALSE;
}

int CPacket::GetIPXSubProtocol(int socket)
{
    const Layers& layers = GetLayers();
    if (!layers.NetOk || layers.Net != Network::IPX)
        return -1;
    // The data lies within what the IPX length field claims, and behind the SPX header of a sequenced
    // packet: 12 bytes, or 14 when the connection control byte announces SPX II.
    const CBoundedReader ipx = GetIPXReader();
    UINT data = kIPXHeader;
    if (m_Base[layers.NetOffset + 5] == 5) {
        const int control = ipx.U8Or(kIPXHeader, -1);
        if (control < 0)
            return -1;
        data += (control & 0x08) != 0 ? 14 : 12;
    }
    switch (socket) {
    case 0x0451:
        return ipx.LE16Or(data, -1);
    case 0x0452:
    case 0x0453:
        return ipx.BE16Or(data, -1);
    case 0x0455:
        return ipx.U8Or(data + 1, -1);
    case 0x9001:
        return ipx.U8Or(data + 4, -1);
    default:
        return -1;
    }
}

BOOL CPacket::GetNetworkAddresses(PACKET_ADDRESSES* out)
{
    *out = {};
    const Layers& layers = GetLayers();
    if (!layers.NetOk)
        return FALSE;
    const BYTE* header = m_Base + layers.NetOffset;
    switch (layers.Net) {
    case Network::IPv4:
        *out = {header + 12, header + 16, 4};
        return TRUE;
    case Network::IPv6:
        *out = {header + 8, header + 24, 16};
        return TRUE;
    case Network::IPX:
        *out = {header + 18, header + 6, 10};
        return TRUE;
    default:
        return FALSE;
    }
}

int CPacket::GetTcpFlags()
{
    const int etherType = GetEtherType();
    if ((etherType != 0x0800 && etherType != 0x86DD) || GetIPProtocol() != 6)
        return -1;
    return m_TransportHeader != nullptr && m_TransportLength >= kTCPHeader ? m_TransportHeader[13] : -1;
}

// ---- Layer readers -----------------------------------------------------------------------------

CBoundedReader CPacket::GetNetworkReader()
{
    const Layers& layers = GetLayers();
    if (!layers.NetOk)
        return {};
    return CBoundedReader(m_Base + layers.NetOffset, m_Captured - layers.NetOffset);
}

CBoundedReader CPacket::GetIPReader()
{
    UINT length = 0;
    const BYTE* header = GetIPHeader(&length);
    return CBoundedReader(header, length);
}

CBoundedReader CPacket::GetIPXReader()
{
    UINT length = 0;
    const BYTE* header = GetIPXHeader(&length);
    return CBoundedReader(header, length);
}

CBoundedReader CPacket::GetTransportReader()
{
    UINT length = 0;
    const BYTE* header = GetTransportHeader(&length);
    return CBoundedReader(header, length);
}

CBoundedReader CPacket::GetPayloadReader()
{
    UINT length = 0;
    const BYTE* payload = GetPayload(&length);
    return CBoundedReader(payload, length);
}

CBoundedReader CPacket::GetAppleTalkReader()
{
    UINT length = 0;
    const BYTE* data = GetAppleTalkData(&length);
    return CBoundedReader(data, length);
}

CBoundedReader CPacket::GetNetBIOSReader()
{
    UINT length = 0;
    const BYTE* data = GetNetBIOSData(&length);
    return CBoundedReader(data, length);
}

CBoundedReader CPacket::GetLLCReader()
{
    const BYTE* llc = GetLLCHeader();
    return CBoundedReader(llc, llc != nullptr ? Remaining(static_cast<UINT>(llc - m_Base)) : 0);
}

CBoundedReader CPacket::GetSNAPReader()
{
    return CBoundedReader(GetSNAPHeader(), kSNAPHeader);
}

// ---- Payload location --------------------------------------------------------------------------
// As for IPv4 and IPv6: each layer's length field, clamped to the captured bytes; a field smaller
// than its header leaves no payload.

BYTE* CPacket::GetPayload(UINT* length)
{
    if ((m_Known & kPayloadKnown) == 0) {
        m_Known |= kPayloadKnown;
        m_Payload = ComputePayload(&m_PayloadLength);
    }
    if (length != nullptr)
        *length = m_PayloadLength;
    return m_Payload;
}

BYTE* CPacket::ComputePayload(UINT* length)
{
    *length = 0;
    const Layers& layers = GetLayers();
    if (!layers.LinkOk)
        return nullptr;
    if (layers.EthernetII) {
        if (layers.Net == Network::None) {
            *length = Remaining(layers.P);
            return Start(layers.P);
        }
    } else if (!layers.Raw) {
        return LlcPayload(layers, length);
    }
    if (!layers.NetOk)
        return nullptr;
    switch (layers.Net) {
    case Network::IPv4:
    case Network::IPv6:
        return IPPayload(layers, length);
    case Network::IPX:
        return IPXPayload(layers.NetOffset, length);
    default:
        return nullptr;
    }
}

BYTE* CPacket::LlcPayload(const Layers& layers, UINT* length) const
{
    if (!layers.LlcOk)
        return nullptr;
    const UINT t = layers.Type;
    const UINT l = layers.L;
    const UINT llc = layers.P;
    const UINT data = llc + l;
    // The data after the LLC (and SNAP) header: T less the headers, malformed when T is smaller.
    auto after = [&](UINT start, UINT headers) -> BYTE* {
        if (t < headers)
            return nullptr;
        *length = std::min(t - headers, Remaining(start));
        return Start(start);
    };
    if (t == l) {
        *length = std::min(t, Remaining(llc));
        return Start(llc);
    }
    switch (layers.M) {
    case LLC_SAPS_IPV4:
    case LLC_SAPS_IPX:
        if (!layers.NetOk)
            return nullptr;
        return layers.M == LLC_SAPS_IPV4 ? IPPayload(layers, length) : IPXPayload(layers.NetOffset, length);
    case LLC_SAPS_NETBIOS: {
        if (!Has(data, 2))
            return nullptr;
        const UINT h = m_Base[data] | (static_cast<UINT>(m_Base[data + 1]) << 8);
        return after(data + h, l + h);
    }
    case LLC_SAPS_SNAP: {
        if (!layers.SnapOk)
            return nullptr;
        const BYTE* snap = m_Base + data;
        const UINT protocol = layers.SnapProtocol;
        if (SnapIs(snap, kAppleTalkSnap) || SnapIs(snap, kAarpSnap) ||
            (protocol != ETHERTYPE_IPV4 && protocol != ETHERTYPE_IPX && protocol != ETHERTYPE_IPV6))
            return after(data + kSNAPHeader, l + kSNAPHeader);
        if (!layers.NetOk)
            return nullptr;
        if (layers.Net == Network::IPX)
            return IPXPayload(layers.NetOffset, length);
        return IPPayload(layers, length);
    }
    default:
        return after(data, l);
    }
}

BYTE* CPacket::IPv6Payload(const Ipv6Walk& walk, UINT* length) const
{
    *length = std::min(walk.Length, Remaining(walk.Header));
    if (!walk.Upper)
        return nullptr;
    UINT fieldLength = walk.Length;
    UINT start = walk.Header;
    if (walk.NextHeader == IP_PROTOCOL_TCP) {
        if (!Has(start + 12, 1)) {
            *length = 0;
            return nullptr;
        }
        const UINT thl = (m_Base[start + 12] >> 4) * 4u;
        fieldLength = fieldLength > thl ? fieldLength - thl : 0;
        start += thl;
    } else if (walk.NextHeader == IP_PROTOCOL_UDP) {
        fieldLength = fieldLength > kUDPHeader ? fieldLength - kUDPHeader : 0;
        start += kUDPHeader;
    }
    *length = std::min(fieldLength, Remaining(start));
    if (fieldLength == 0 && (walk.NextHeader == IP_PROTOCOL_TCP || walk.NextHeader == IP_PROTOCOL_UDP))
        return nullptr;
    return Start(start);
}

BYTE* CPacket::IPXPayload(UINT offset, UINT* length) const
{
    const UINT field = Word(offset + 2);
    if (field < kIPXHeader)
        return nullptr;
    UINT fieldLength = field - kIPXHeader;
    UINT start = offset + kIPXHeader;
    if (m_Base[offset + 5] == 5) {
        if (fieldLength < kSPXHeader)
            return nullptr;
        fieldLength -= kSPXHeader;
        start += kSPXHeader;
    }
    *length = std::min(fieldLength, Remaining(start));
    return Start(start);
}

// ---- Header facts -------------------------------------------------------------------------------
// The Ethernet II path is read in place in PacketHeaderFacts.h.

void CPacket::GetHeaderFacts(PACKET_HEADER_FACTS* facts, HeaderFactsKeep keep)
{
    // One reading of the frame for each way of keeping, so that none of them tests it per field.
    switch (keep) {
    case HeaderFactsKeep::Nothing: return GetHeaderFactsInPlace<HeaderFactsKeep::Nothing>(facts);
    case HeaderFactsKeep::AnswersAndLayers: return GetHeaderFactsInPlace<HeaderFactsKeep::AnswersAndLayers>(facts);
    default: return GetHeaderFactsInPlace<HeaderFactsKeep::Answers>(facts);
    }
}

// The IPv6 header at p after Ethernet II and at most one tag. Apart from the IPv4 path so that the
// frequent one needs no registers saved.
template <HeaderFactsKeep keep>
__attribute__((noinline)) void CPacket::GatherIPv6(UINT p, PACKET_HEADER_FACTS* facts)
{
    if (!Has(p, kIPv6Header))
        return GatherFactsByGetters(facts);
    KeepIPFacts<keep>(ReadIPv6(p), p, facts);
}

template void CPacket::GatherIPv6<HeaderFactsKeep::Answers>(UINT p, PACKET_HEADER_FACTS* facts);
template void CPacket::GatherIPv6<HeaderFactsKeep::AnswersAndLayers>(UINT p, PACKET_HEADER_FACTS* facts);
template void CPacket::GatherIPv6<HeaderFactsKeep::Nothing>(UINT p, PACKET_HEADER_FACTS* facts);

__attribute__((noinline)) void CPacket::GatherFactsByGetters(PACKET_HEADER_FACTS* facts)
{
    facts->Captured = GetCapturedLength();
    facts->SourceMac = GetSourceMAC();
    facts->DestinationMac = GetDestinationMAC();
    facts->EtherType = GetEtherType();
    facts->VlanId = GetVLANID();
    facts->IPHeader = GetIPHeader(nullptr);
    facts->IPProtocol = GetIPProtocol();
    facts->SourcePort = GetSourcePort();
    facts->DestinationPort = GetDestinationPort();
    facts->TcpFlags = GetTcpFlags();
    UINT length = 0;
    facts->Payload = GetPayload(&length);
    facts->PayloadLength = facts->Payload != nullptr ? length : 0;
}

BYTE* CPacket::GetPayloadOffset(UINT* offset)
{
    if (offset != nullptr)
        *offset = std::min(static_cast<UINT>(m_FrameOffset) + ComputePayloadOffset(), m_FrameLength);
    return m_Frame;
}

// Moves offset from an IPv4 header past it and past a TCP or UDP header: 1 when it passed both, 0
// when the protocol is another one (offset left after the IPv4 header), -1 when a needed field was
// not captured.
int CPacket::IPv4PayloadOffset(UINT* offset) const
{
    const UINT ip = *offset;
    if (!Has(ip, 10))
        return -1;
    const UINT segment = ip + IPv4HeaderLength(ip);
    const UINT protocol = m_Base[ip + 9];
    if (protocol == IP_PROTOCOL_TCP) {
        if (!Has(segment + 12, 1))
            return -1;
        *offset = segment + (m_Base[segment + 12] >> 4) * 4u;
        return 1;
    }
    if (protocol == IP_PROTOCOL_UDP) {
        *offset = segment + kUDPHeader;
        return 1;
    }
    *offset = segment;
    return 0;
}

UINT CPacket::ComputePayloadOffset()
{
    const Layers& layers = GetLayers();
    if (!layers.LinkOk)
        return m_Captured;
    const UINT p = layers.P;
    UINT offset = p;
    if (layers.EthernetII) {
        switch (layers.Type) {
        case ETHERTYPE_IPV4:
            return IPv4PayloadOffset(&offset) == 1 ? offset : m_Captured;
        case ETHERTYPE_IPV6: {
            if (!layers.NetOk)
                return m_Captured;
            const Ipv6Walk walk = WalkIPv6(p);
            if (walk.Upper && walk.NextHeader == IP_PROTOCOL_TCP)
                return Has(walk.Header + 12, 1) ? walk.Header + (m_Base[walk.Header + 12] >> 4) * 4u : m_Captured;
            if (walk.Upper && walk.NextHeader == IP_PROTOCOL_UDP)
                return walk.Header + kUDPHeader;
            return m_Captured;
        }
        case ETHERTYPE_IPX:
            return Has(p + 5, 1) && m_Base[p + 5] == 5 ? p + kIPXHeader + kSPXHeader : p + kIPXHeader;
        case ETHERTYPE_PPPOE_SESSION:
            if (!layers.PppIPv4)
                return p + 6;
            offset = p + kPPPoEAndPPP;
            return IPv4PayloadOffset(&offset) == 1 ? offset : m_Captured;
        default:
            return m_Captured;
        }
    }
    if (!Has(p + 2, 1))
        return m_Captured;
    const UINT l = (m_Base[p + 2] & 0x03) == 0x03 ? 3 : 4;
    // A raw frame has no LLC header: its IPX header starts right after the length field, and a
    // headers-only store must keep it whole.
    if (layers.Raw)
        return Has(p + 5, 1) && m_Base[p + 5] == 5 ? p + kIPXHeader + kSPXHeader : p + kIPXHeader;
    offset = p + l;
    if (!layers.LlcOk)
        return offset;
    switch (layers.M) {
    case LLC_SAPS_IPV4:
        return IPv4PayloadOffset(&offset) < 0 ? m_Captured : offset;
    case LLC_SAPS_IPX:
        return Has(offset + 5, 1) && m_Base[offset + 5] == 5 ? offset + kIPXHeader + kSPXHeader
                                                             : offset + kIPXHeader;
    case LLC_SAPS_NETBIOS:
        if (!Has(offset, 2))
            return m_Captured;
        return offset + (m_Base[offset] | (static_cast<UINT>(m_Base[offset + 1]) << 8));
    case LLC_SAPS_SNAP: {
        if (!layers.SnapOk)
            return m_Captured;
        const BYTE* snap = m_Base + offset;
        offset += kSNAPHeader;
        if (SnapIs(snap, kAppleTalkSnap))
            return offset + 13;
        if (layers.SnapProtocol == ETHERTYPE_IPV4)
            return IPv4PayloadOffset(&offset) == 1 ? offset : m_Captured;
        if (layers.SnapProtocol == ETHERTYPE_IPX)
            return Has(offset + 5, 1) && m_Base[offset + 5] == 5 ? offset + kIPXHeader + kSPXHeader
                                                                 : offset + kIPXHeader;
        return m_Captured;
    }
    default:
        return offset;
    }
}
