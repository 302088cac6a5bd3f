#include "PacketIndexer.h"

#include <algorithm>
#include <cstring>

#include "BoundedReader.h"
#include "EtherTypes.h"
#include "IPProtocols.h"

namespace {

constexpr UINT IPV4_HEADER_BYTES = 20;
constexpr UINT IPV6_HEADER_BYTES = 40;
constexpr UINT IPX_HEADER_BYTES = 30;
constexpr UINT DDP_HEADER_BYTES = 13;
constexpr UINT ARP_OPERATION_END = 8;
constexpr UINT XNS_MIN_PAYLOAD = 30;

int PortOrZero(int port)
{
    return port >= 0 ? port : 0;
}

}  // namespace

BOOL CPacketIndexer::BuildIndexRecord(PACKET_RECORD* record, UINT length, PACKET_INDEX_RECORD* out,
                                      double* totalBytes)
{
    return Build(nullptr, record, length, out, totalBytes);
}

BOOL CPacketIndexer::BuildIndexRecord(CPacket& packet, PACKET_RECORD* record, UINT length, PACKET_INDEX_RECORD* out,
                                      double* totalBytes)
{
    return Build(&packet, record, length, out, totalBytes);
}

BOOL CPacketIndexer::Build(CPacket* attached, PACKET_RECORD* record, UINT length, PACKET_INDEX_RECORD* out,
                           double* totalBytes)
{
    std::memset(out, 0, sizeof(*out));
    out->Protocol = -1;
    out->Detail = -1;
    out->VlanId = -1;
    out->IpIdentification = 0xFFFF;
    if (record == nullptr || length < PACKET_RECORD_HEADER_SIZE) {
        out->TotalBytes = *totalBytes;
        return FALSE;
    }
    out->SequenceNumber = record->SequenceNumber;
    out->Timestamp = record->Timestamp;
    out->Flags = record->Reserved0 != 0 ? INDEX_FLAG_RESERVED_SET : 0;
    const DWORD captured = record->CapturedLength;  // read by value: a stored record may lie unaligned
    out->CapturedLength = std::min(captured, INDEX_MAX_CAPTURED_LENGTH);
    // The captured length, whoever stores the frame: a loaded record's length with its header would
    // count 57 bytes more per frame than the live capture of the same frames.
    *totalBytes += record->CapturedLength;
    out->TotalBytes = *totalBytes;

    m_Current = attached != nullptr ? attached : &m_Packet;
    CPacket& packet = *m_Current;
    if (attached == nullptr && !packet.Attach(0, record, static_cast<int>(length), 0))
        return FALSE;
    const int etherType = packet.GetEtherType();
    out->EtherType = static_cast<WORD>(etherType);

    switch (etherType) {
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6:
        FillIP(out);
        break;
    case ETHERTYPE_ARP:
    case ETHERTYPE_RARP: {
        FillMAC(out);
        const CBoundedReader payload = packet.GetPayloadReader();
        if (payload.Has(6, 2))
            out->Detail = payload.BE16(6);
        break;
    }
    case ETHERTYPE_IPX:
        FillIPX(out);
        break;
    case ETHERTYPE_APPLETALK:
        FillAppleTalk(out);
        break;
    case ETHERTYPE_AARP:
        FillAARP(out);
        break;
    case ETHERTYPE_NETBEUI:
    case ETHERTYPE_OTHER_LLC:
        FillLLC(out, etherType);
        break;
    case ETHERTYPE_XNS: {
        FillMAC(out);
        const CBoundedReader payload = packet.GetPayloadReader();
        if (payload.Length() >= XNS_MIN_PAYLOAD)
            out->Detail = payload.U8(5);
        break;
    }
    default:
        FillMAC(out);
        break;
    }
    out->VlanId = packet.GetVLANID();
    return TRUE;
}

void CPacketIndexer::FillMAC(PACKET_INDEX_RECORD* out)
{
    const BYTE* source = m_Current->GetSourceMAC();
    const BYTE* destination = m_Current->GetDestinationMAC();
    if (source == nullptr || destination == nullptr)
        return;
    out->AddressKind = INDEX_ADDRESS_MAC;
    std::memcpy(out->SourceAddress, source, 6);
    std::memcpy(out->DestinationAddress, destination, 6);
}

void CPacketIndexer::FillIP(PACKET_INDEX_RECORD* out)
{
    CPacket& packet = *m_Current;
    const CBoundedReader ip = packet.GetIPReader();
    if (out->EtherType == ETHERTYPE_IPV4) {
        if (ip.Length() < IPV4_HEADER_BYTES)
            return;
        out->AddressKind = INDEX_ADDRESS_IPV4;
        ip.Copy(12, out->SourceAddress, 4);
        ip.Copy(16, out->DestinationAddress, 4);
    } else {
        // The fixed header must have been captured whole; the header's own payload length says
        // nothing about that in a frame cut after its headers.
        const CBoundedReader network = packet.GetNetworkReader();
        if (ip.Data() == nullptr || network.Length() < IPV6_HEADER_BYTES)
            return;
        out->AddressKind = INDEX_ADDRESS_IPV6;
        network.Copy(8, out->SourceAddress, 16);
        network.Copy(24, out->DestinationAddress, 16);
    }
    const CBoundedReader header = out->EtherType == ETHERTYPE_IPV4 ? ip : packet.GetNetworkReader();
    out->IpIdentification = header.BE16(4);
    const int protocol = packet.GetIPProtocol();
    out->Protocol = protocol;
    if (protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP) {
        out->SourcePort = PortOrZero(packet.GetSourcePort());
        out->DestinationPort = PortOrZero(packet.GetDestinationPort());
        out->Detail = packet.GetServicePort();
    } else if (protocol == IP_PROTOCOL_ICMP) {
        out->Detail = packet.GetPayloadReader().U8Or(0, -1);
    } else if (protocol == IP_PROTOCOL_OSPF) {
        out->Detail = packet.GetPayloadReader().U8Or(1, -1);
    }
}

void CPacketIndexer::FillIPX(PACKET_INDEX_RECORD* out)
{
    CPacket& packet = *m_Current;
    const CBoundedReader ipx = packet.GetIPXReader();
    if (!ipx.Has(0, IPX_HEADER_BYTES - 2))
        return;
    out->AddressKind = INDEX_ADDRESS_IPX;
    ipx.Copy(18, out->SourceAddress, 10);
    ipx.Copy(6, out->DestinationAddress, 10);
    out->SourcePort = PortOrZero(packet.GetIPXSourceSocket());
    out->DestinationPort = PortOrZero(packet.GetIPXDestinationSocket());
    out->Detail = packet.GetIPXWellKnownSocket();
}

void CPacketIndexer::FillAppleTalk(PACKET_INDEX_RECORD* out)
{
    const CBoundedReader ddp = m_Current->GetAppleTalkReader();
    if (ddp.Length() < DDP_HEADER_BYTES)
        return;
    out->AddressKind = INDEX_ADDRESS_APPLETALK;
    ddp.Copy(6, out->SourceAddress, 3);
    out->SourceAddress[3] = ddp.U8(9);
    ddp.Copy(4, out->DestinationAddress, 3);
    out->DestinationAddress[3] = ddp.U8(8);
    out->Detail = ddp.U8(12);
}

void CPacketIndexer::FillAARP(PACKET_INDEX_RECORD* out)
{
    const CBoundedReader aarp = m_Current->GetAppleTalkReader();
    if (aarp.Data() == nullptr)
        return;
    if (aarp.Has(6, 2))
        out->Detail = aarp.BE16(6);
    if (!aarp.Has(2, 3))
        return;
    if (aarp.BE16(2) != ETHERTYPE_APPLETALK) {
        FillMAC(out);
        return;
    }
    // Hardware addresses of h bytes sit before each protocol address; both must have been captured.
    const size_t h = aarp.U8(4);
    if (aarp.Length() < 16 + 2 * h)
        return;
    out->AddressKind = INDEX_ADDRESS_APPLETALK;
    aarp.Copy(9 + h, out->SourceAddress, 3);
    aarp.Copy(13 + 2 * h, out->DestinationAddress, 3);
}

void CPacketIndexer::FillLLC(PACKET_INDEX_RECORD* out, int etherType)
{
    CPacket& packet = *m_Current;
    const CBoundedReader llc = packet.GetLLCReader();
    if (!llc.Has(0, 2))
        return;
    FillMAC(out);
    if (etherType == ETHERTYPE_NETBEUI) {
        out->Protocol = packet.FindSMBHeader(nullptr) ? 1 : 0;
        out->Detail = packet.GetNetBEUICommand();
        return;
    }
    WORD saps = 0;
    llc.Copy(0, &saps, 2);
    out->Detail = saps & 0xFEFE;
    if (llc.U8(0) == 0xAA && llc.U8(1) == 0xAA) {
        // The protocol bytes follow the 3-byte OUI behind a 3-byte (unnumbered) or 4-byte header.
        const size_t header = llc.Has(2, 1) && (llc.U8(2) & 0x03) == 0x03 ? 3 : 4;
        if (llc.Has(header + 3, 2)) {
            WORD protocol = 0;
            llc.Copy(header + 3, &protocol, 2);
            out->Protocol = protocol;
        }
    }
}
