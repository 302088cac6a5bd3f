#include "AddressPairs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "CodeNames.h"
#include "FrameBytes.h"
#include "PortDefinitions.h"
#include "ProtocolTables.h"

namespace {

constexpr int kIPv4 = ETHERTYPE_IPV4;
constexpr int kIPv6 = ETHERTYPE_IPV6;
constexpr int kIPX = ETHERTYPE_IPX;
constexpr int kARP = ETHERTYPE_ARP;
constexpr int kRARP = ETHERTYPE_RARP;
constexpr int kXNS = ETHERTYPE_XNS;
constexpr int kDDP = ETHERTYPE_APPLETALK;
constexpr int kAARP = ETHERTYPE_AARP;

int AddressLength(int etherType)
{
    switch (etherType) {
    case kIPv4:
        return 4;
    case kIPX:
        return 10;
    case kIPv6:
        return 16;
    default:
        return 6;
    }
}

// The first payload byte, or -1 when the frame carries none.
int FirstPayloadByte(CPacket* packet, UINT* length)
{
    UINT available = 0;
    const BYTE* payload = packet->GetPayload(&available);
    available = payload != nullptr ? std::min(available, CapturedAfter(packet, payload)) : 0;
    if (length != nullptr)
        *length = available;
    return available > 0 ? payload[0] : -1;
}

bool MacAddresses(CPacket* packet, FRAME_ADDRESSES* out)
{
    const BYTE* source = packet->GetSourceMAC();
    const BYTE* destination = packet->GetDestinationMAC();
    if (source == nullptr || destination == nullptr)
        return false;
    std::memcpy(out->Source, source, 6);
    std::memcpy(out->Destination, destination, 6);
    out->Length = 6;
    return true;
}

// An AppleTalk address as pairs keep it: network (2 bytes) then node.
void AppleTalkAddress(BYTE* out, BYTE networkHigh, BYTE networkLow, BYTE node)
{
    out[0] = networkHigh;
    out[1] = networkLow;
    out[2] = node;
}

// The AARP packet's protocol type and where its two protocol addresses lie; false when not captured.
bool AarpAddresses(CPacket* packet, FRAME_ADDRESSES* out, bool* appleTalk)
{
    UINT length = 0;
    const BYTE* aarp = packet->GetAppleTalkData(&length);
    length = std::min(length, CapturedAfter(packet, aarp));
    if (aarp == nullptr || length < 8)
        return false;
    *appleTalk = ReadBE16(aarp + 2) == kDDP;
    if (!*appleTalk)
        return MacAddresses(packet, out);
    const UINT hardware = aarp[4];
    const UINT sender = 9 + hardware;
    const UINT target = 13 + 2 * hardware;
    if (target + 3 > length)
        return false;
    AppleTalkAddress(out->Source, aarp[sender], aarp[sender + 1], aarp[sender + 2]);
    AppleTalkAddress(out->Destination, aarp[target], aarp[target + 1], aarp[target + 2]);
    out->Length = 3;
    return true;
}

// The IPX data behind the IPX header (and the SPX header), or NULL.
const BYTE* IpxData(const BYTE* ipx, UINT length, UINT* dataLength)
{
    UINT offset = 30;
    if (length > 30 && ipx[5] == 5) {
        offset += (ipx[30] & 0x08) ? 14 : 12;
    }
    if (length <= offset)
        return nullptr;
    *dataLength = length - offset;
    return ipx + offset;
}

int IpxSubProtocol(int socket, const BYTE* data, UINT length)
{
    if (data == nullptr)
        return -1;
    switch (socket) {
    case 0x0451:
        return length >= 2 ? static_cast<int>(data[0] | (data[1] << 8)) : -1;
    case 0x0452:
    case 0x0453:
        return length >= 2 ? static_cast<int>(ReadBE16(data)) : -1;
    case 0x0455:
        return length >= 2 ? data[1] : -1;
    case 0x9001:
        return length >= 5 ? data[4] : -1;
    default:
        return -1;
    }
}

void CopyName(char* name, int size, const char* text)
{
    std::snprintf(name, static_cast<size_t>(size), "%s", text);
}

const char* IcmpName(int t)
{
    switch (t) {
    case 0:
    case 8:
        return "Echo";
    case 15:
    case 16:
        return "Information";
    case 17:
    case 18:
        return "Address Mask";
    case 35:
    case 36:
        return "Mobile Registration";
    default:
        return nullptr;
    }
}

const char* Icmpv6Name(int t)
{
    if (t == 128 || t == 129)
        return "Echo";
    if (t >= 130 && t <= 132)
        return "Multicast Listener";
    if (t == 141 || t == 142)
        return "Inverse Neighbor";
    if (t == 144 || t == 145)
        return "Home Agent Address";
    if (t == 146 || t == 147)
        return "Mobile Prefix";
    if (t == 148 || t == 149)
        return "Certification";
    if (t >= 151 && t <= 153)
        return "Multicast Router";
    return nullptr;
}

bool NameIPPair(CPacket* packet, const ADDRESS_PAIR_STATISTICS* record, char* name, int size)
{
    const char* ip = record->EtherType == static_cast<DWORD>(kIPv6) ? "IPv6" : "IP";
    char protocol[PACKET_TEXT_SIZE];
    CPacket::GetIPProtocolText(record->SubProtocol, protocol);
    const int t = FirstPayloadByte(packet, nullptr);
    switch (record->SubProtocol) {
    case 6:
    case 17: {
        char ports[PACKET_TEXT_SIZE];
        packet->GetPortPairText(static_cast<int>(record->Port1), static_cast<int>(record->Port2), record->SubProtocol,
                                ports, sizeof(ports));
        std::snprintf(name, static_cast<size_t>(size), "%s %s %s", ip, protocol, ports);
        return true;
    }
    case 1:
    case 58: {
        if (t < 0) {
            name[0] = '\0';
            return true;
        }
        const bool v6 = record->SubProtocol == IP_PROTOCOL_ICMPV6;
        const char* prefix = v6 ? "IPv6" : "IP";
        const char* fixed = v6 ? Icmpv6Name(t) : IcmpName(t);
        const char* typeName =
            fixed != nullptr ? fixed : (v6 ? GetICMPv6TypeName(static_cast<UINT>(t)) : GetICMPTypeName(static_cast<UINT>(t)));
        std::snprintf(name, static_cast<size_t>(size), "%s %s %s", prefix, protocol, typeName);
        return true;
    }
    case 2:
        if (t >= 0 && (t & 0x0F) == 3)
            CopyName(protocol, sizeof(protocol), "DVMRP");
        break;
    case 88:
        if (t >= 0 && t < 16)
            CopyName(protocol, sizeof(protocol), "EIGRP");
        break;
    default:
        break;
    }
    std::snprintf(name, static_cast<size_t>(size), "%s %s", ip, protocol);
    return true;
}

bool NameLlcPair(CPacket* packet, const ADDRESS_PAIR_STATISTICS* record, char* name, int size)
{
    if (record->SubProtocol == -1) {
        std::snprintf(name, static_cast<size_t>(size), "LLC %s",
                      GetLLCSapName(static_cast<UINT>(record->Detail) / 256));
        return true;
    }
    const char* typeName = GetEtherTypeName(record->SubProtocol);
    if (strcasecmp(typeName, "unknown") != 0) {
        std::snprintf(name, static_cast<size_t>(size), "SNAP %s", typeName);
        return true;
    }
    const BYTE* snap = packet->GetSNAPHeader();
    if (snap == nullptr)
        return false;
    const UINT oui = (static_cast<UINT>(snap[0]) << 16) | (static_cast<UINT>(snap[1]) << 8) | snap[2];
    std::snprintf(name, static_cast<size_t>(size), "SNAP 0x%X/0x%X", oui, ReadBE16(snap + 3));
    return true;
}

}  // namespace

CAddressPairs::CAddressPairs(const CPortDefinitions* ports, const NETWORK_STATISTICS_FILTER* filter)
    : m_Ports(ports), m_Filter(filter)
{
}

int CAddressPairs::CompareAddresses(int etherType, const BYTE* a, const BYTE* b)
{
    return std::memcmp(a, b, static_cast<size_t>(AddressLength(etherType))) > 0 ? 1 : -1;
}

bool CAddressPairs::GetFrameAddresses(CPacket* packet, int etherType, FRAME_ADDRESSES* out)
{
    std::memset(out, 0, sizeof(*out));
    out->Ordered = true;
    switch (etherType) {
    case kIPv4:
    case kIPv6: {
        UINT length = 0;
        const BYTE* ip = packet->GetIPHeader(&length);
        const bool v6 = etherType == kIPv6;
        const UINT need = v6 ? 40 : 20;
        if (ip == nullptr || CapturedAfter(packet, ip) < need || (!v6 && length < 20))
            return false;
        out->Length = v6 ? 16 : 4;
        std::memcpy(out->Source, ip + (v6 ? 8 : 12), static_cast<size_t>(out->Length));
        std::memcpy(out->Destination, ip + (v6 ? 24 : 16), static_cast<size_t>(out->Length));
        return true;
    }
    case kIPX: {
        UINT length = 0;
        const BYTE* ipx = packet->GetIPXHeader(&length);
        if (ipx == nullptr || CapturedAfter(packet, ipx) < 30)
            return false;
        std::memcpy(out->Source, ipx + 18, 10);
        std::memcpy(out->Destination, ipx + 6, 10);
        out->Length = 10;
        return true;
    }
    case kDDP: {
        UINT length = 0;
        const BYTE* ddp = packet->GetAppleTalkData(&length);
        if (ddp == nullptr || std::min(length, CapturedAfter(packet, ddp)) < 13)
            return false;
        AppleTalkAddress(out->Source, ddp[6], ddp[7], ddp[9]);
        AppleTalkAddress(out->Destination, ddp[4], ddp[5], ddp[8]);
        out->Length = 3;
        out->Ordered = false;
        out->AppleTalk = true;
        return true;
    }
    case kAARP: {
        bool appleTalk = false;
        if (!AarpAddresses(packet, out, &appleTalk))
            return false;
        out->Ordered = !appleTalk;
        out->AppleTalk = appleTalk;
        return true;
    }
    default:
        return MacAddresses(packet, out);
    }
}

ADDRESS_PAIR_STATISTICS* CAddressPairs::InitPairRecord(CPacket* packet, ULONGLONG timestamp,
                                                       ADDRESS_PAIR_STATISTICS* record, BOOL headersOnly) const
{
    if (packet == nullptr || record == nullptr)
        return nullptr;
    std::memset(record, 0, sizeof(*record));
    const int etherType = packet->GetEtherType();
    if (etherType < 0)
        return nullptr;
    FRAME_ADDRESSES addresses;
    if (!GetFrameAddresses(packet, etherType, &addresses))
        return nullptr;

    DWORD sourcePort = 0;
    DWORD destinationPort = 0;
    int subProtocol = -1;
    int detail = 0;
    UINT payloadLength = 0;
    switch (etherType) {
    case kIPv4:
    case kIPv6: {
        subProtocol = packet->GetIPProtocol();
        if (subProtocol == IP_PROTOCOL_TCP || subProtocol == IP_PROTOCOL_UDP) {
            const int source = packet->GetSourcePort();
            const int destination = packet->GetDestinationPort();
            sourcePort = source > 0 ? static_cast<DWORD>(source) : 0;
            destinationPort = destination > 0 ? static_cast<DWORD>(destination) : 0;
            detail = packet->GetServicePort();
        } else if (!headersOnly) {
            const int t = FirstPayloadByte(packet, &payloadLength);
            if (subProtocol == IP_PROTOCOL_ICMP || subProtocol == IP_PROTOCOL_ICMPV6)
                detail = t >= 0 ? t : 0;
            if (subProtocol == IP_PROTOCOL_OSPF) {
                UINT length = 0;
                const BYTE* payload = packet->GetPayload(&length);
                length = std::min(length, CapturedAfter(packet, payload));
                detail = payload != nullptr && length >= 2 ? payload[1] : 0;
            }
        }
        break;
    }
    case kIPX: {
        UINT length = 0;
        const BYTE* ipx = packet->GetIPXHeader(&length);
        length = std::min(length, CapturedAfter(packet, ipx));
        sourcePort = ReadBE16(ipx + 28);
        destinationPort = ReadBE16(ipx + 16);
        detail = packet->GetIPXWellKnownSocket();
        if (!headersOnly && detail != -1) {
            UINT dataLength = 0;
            const BYTE* data = IpxData(ipx, length, &dataLength);
            subProtocol = IpxSubProtocol(detail, data, dataLength);
        }
        break;
    }
    case kARP:
    case kRARP: {
        UINT length = 0;
        const BYTE* payload = packet->GetPayload(&length);
        length = std::min(length, CapturedAfter(packet, payload));
        subProtocol = 0;
        detail = payload != nullptr && length >= 8 ? static_cast<int>(ReadBE16(payload + 6)) : 0;
        break;
    }
    case ETHERTYPE_NETBEUI:
        subProtocol = packet->FindSMBHeader(nullptr) ? 1 : 0;
        detail = packet->GetNetBEUICommand();
        break;
    case ETHERTYPE_OTHER_LLC: {
        const BYTE* llc = packet->GetLLCHeader();
        if (llc == nullptr || CapturedAfter(packet, llc) < 2)
            return nullptr;
        const UINT dsap = llc[0] & 0xFEu;
        const UINT ssap = llc[1] & 0xFEu;
        if (llc[0] == 0xAA && llc[1] == 0xAA) {
            const BYTE* snap = packet->GetSNAPHeader();
            if (snap == nullptr)
                return nullptr;
            subProtocol = static_cast<int>(ReadBE16(snap + 3));
        }
        detail = static_cast<int>(dsap * 256 + ssap);
        break;
    }
    case kXNS: {
        UINT length = 0;
        const BYTE* payload = packet->GetPayload(&length);
        length = std::min(length, CapturedAfter(packet, payload));
        subProtocol = 0;
        detail = payload != nullptr && length >= 30 ? payload[5] : 0;
        break;
    }
    case kDDP: {
        UINT length = 0;
        const BYTE* ddp = packet->GetAppleTalkData(&length);
        detail = ddp[12];
        break;
    }
    case kAARP: {
        UINT length = 0;
        const BYTE* aarp = packet->GetAppleTalkData(&length);
        subProtocol = 0;
        detail = static_cast<int>(ReadBE16(aarp + 6));
        break;
    }
    default:
        break;
    }

    // The lesser address first, so that both directions share one key.
    const bool swap = addresses.Ordered &&
                      std::memcmp(addresses.Source, addresses.Destination, static_cast<size_t>(addresses.Length)) > 0;
    std::memcpy(record->Address1, swap ? addresses.Destination : addresses.Source, 16);
    std::memcpy(record->Address2, swap ? addresses.Source : addresses.Destination, 16);
    record->Port1 = swap ? destinationPort : sourcePort;
    record->Port2 = swap ? sourcePort : destinationPort;
    record->EtherType = static_cast<DWORD>(etherType);
    record->SubProtocol = subProtocol;
    record->Detail = detail;
    record->VlanId = packet->GetVLANID();
    record->FirstSeen = timestamp;
    record->LastSeen = timestamp;
    return record;
}

void CAddressPairs::BuildPairKey(const ADDRESS_PAIR_STATISTICS* record, PAIR_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    std::memcpy(key->Address1, record->Address1, 16);
    std::memcpy(key->Address2, record->Address2, 16);
    key->EtherType = record->EtherType;
    key->SubProtocol = record->SubProtocol;
    key->Detail = record->Detail;
    key->VlanId = record->VlanId;
}

LONG CAddressPairs::FindPairRecord(CBinaryHashTable* index, CQueueArray* table, PAIR_KEY* key,
                                   ADDRESS_PAIR_STATISTICS* record) const
{
    BuildPairKey(record, key);
    DWORD found = 0;
    if (!index->Lookup(key, &found))
        return -1;
    ADDRESS_PAIR_STATISTICS stored;
    DWORD length = sizeof(stored);
    if (!table->GetAt(static_cast<LONG>(found), &length, &stored) || length != sizeof(stored))
        return -1;
    *record = stored;
    return static_cast<LONG>(found);
}

int CAddressPairs::ClassifyPairPort(const ADDRESS_PAIR_STATISTICS* record, int32_t* threatLevel) const
{
    if (record->EtherType != static_cast<DWORD>(kIPv4) || (record->SubProtocol != IP_PROTOCOL_TCP && record->SubProtocol != IP_PROTOCOL_UDP))
        return -1;
    if (m_Ports == nullptr || m_Filter == nullptr)
        return -1;
    const SUBNET_FILTER_RULE& restriction = m_Filter->PortActivityAddress;
    if (restriction.FilterOn) {
        BYTE first[4];
        BYTE second[4];
        std::memcpy(first, record->Address1, 4);
        std::memcpy(second, record->Address2, 4);
        for (int i = 0; i < 4; ++i) {
            if (restriction.Address[i] == 255) {
                first[i] = 255;
                second[i] = 255;
            }
        }
        if (std::memcmp(first, restriction.Address, 4) != 0 && std::memcmp(second, restriction.Address, 4) != 0)
            return -1;
    }
    if (record->Detail < 0)
        return -1;
    int threat = 0;
    const int category = m_Ports->GetPortCategory(static_cast<UINT>(record->Detail), record->SubProtocol, &threat);
    if (threatLevel != nullptr)
        *threatLevel = threat;
    if (category < 0 || category >= PORT_ACTIVITY_CATEGORIES || m_Filter->PortActivityCategories[category] == 0)
        return -1;
    return category;
}

bool CAddressPairs::NamePair(CPacket* packet, const ADDRESS_PAIR_STATISTICS* record, char* name, int size)
{
    switch (static_cast<int>(record->EtherType)) {
    case kARP:
        CopyName(name, size, "ARP");
        return true;
    case kRARP:
        CopyName(name, size, "RARP");
        return true;
    case ETHERTYPE_NETBEUI:
        std::snprintf(name, static_cast<size_t>(size), "NetBIOS %s",
                      record->SubProtocol != 0 ? "SMB" : "Name/Data/Session");
        return true;
    case ETHERTYPE_OTHER_LLC:
        return NameLlcPair(packet, record, name, size);
    case kDDP:
        std::snprintf(name, static_cast<size_t>(size), "AppleTalk DDP %s",
                      GetAppleTalkTypeName(static_cast<UINT>(record->Detail)));
        return true;
    case kAARP:
        CopyName(name, size, "AppleTalk AARP");
        return true;
    case kIPX: {
        char text[PACKET_TEXT_SIZE];
        if (record->Detail != -1) {
            CPacket::GetIPXSocketText(record->Detail, text);
        } else {
            const DWORD low = std::min(record->Port1, record->Port2);
            const DWORD high = std::max(record->Port1, record->Port2);
            std::snprintf(text, sizeof(text), "0x%X<->0x%X", low, high);
        }
        std::snprintf(name, static_cast<size_t>(size), "IPX %s", text);
        return true;
    }
    case kIPv4:
    case kIPv6:
        return NameIPPair(packet, record, name, size);
    default:
        CopyName(name, size, GetEtherTypeName(static_cast<int>(record->EtherType)));
        return true;
    }
}

LONG CAddressPairs::AddPairRecord(CPacket* packet, CBinaryHashTable* index, CQueueArray* table, DWORD limit,
                                  const PAIR_KEY* key, ADDRESS_PAIR_STATISTICS* record) const
{
    if (limit != PAIR_LIMIT_NONE && table->GetCount() >= limit)
        return -1;
    if (!NamePair(packet, record, record->Name, PAIR_NAME_SIZE))
        return -1;
    const LONG added = table->Add(sizeof(*record), record);
    if (added < 0)
        return -1;
    index->Add(key, static_cast<DWORD>(added));
    return added;
}

void CAddressPairs::UpdatePairRecord(CPacket* packet, ADDRESS_PAIR_STATISTICS* record, ULONGLONG timestamp) const
{
    const UINT length = packet->GetCapturedLength();
    record->LastSeen = timestamp;
    CountFrame(record->Total, length);

    FRAME_ADDRESSES addresses;
    const int etherType = static_cast<int>(record->EtherType);
    bool fromAddress1 = true;
    if (GetFrameAddresses(packet, etherType, &addresses))
        fromAddress1 = addresses.AppleTalk ||
                       std::memcmp(addresses.Source, record->Address1, static_cast<size_t>(addresses.Length)) == 0;
    CountFrame(fromAddress1 ? record->FromAddress1 : record->FromAddress2, length);
    CountFrame(record->SizeClass[SizeClassOf(length)], length);

    if ((etherType == kIPv4 || etherType == kIPv6) && record->SubProtocol == IP_PROTOCOL_TCP) {
        UINT tcpLength = 0;
        const BYTE* tcp = packet->GetTransportHeader(&tcpLength);
        if (tcp != nullptr && std::min(tcpLength, CapturedAfter(packet, tcp)) >= 20) {
            const BYTE flags = tcp[13];
            if (flags & 0x02)
                CountFrame(record->Syn, length);
            if (flags & 0x01)
                CountFrame(record->Fin, length);
            if (flags & 0x04)
                CountFrame(record->Rst, length);
        }
    }
}
