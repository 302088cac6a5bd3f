#include "AddressPairs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "AddressOrder.h"
#include "CodeNames.h"
#include "PortDefinitions.h"
#include "ProtocolTables.h"
#include "RecordCopy.h"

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

// The IPv4, IPv6 or IPX addresses. An IPv4 header must also claim its own fixed 20 bytes.
bool NetworkAddresses(CPacket* packet, int etherType, FRAME_ADDRESSES* out)
{
    PACKET_ADDRESSES addresses;
    if (!packet->GetNetworkAddresses(&addresses) || (etherType == kIPv4 && !packet->GetIPReader().Has(0, 20)))
        return false;
    std::memcpy(out->Source, addresses.Source, addresses.Length);
    std::memcpy(out->Destination, addresses.Destination, addresses.Length);
    out->Length = static_cast<int>(addresses.Length);
    return true;
}

// NetworkAddresses for an IPv4 or IPv6 frame, read from the fixed header its facts point at (the
// parser answers one only when it was captured whole) instead of asking the packet's getters, which
// would work out the frame's layers once more.
bool IpAddressesOf(const PACKET_HEADER_FACTS& facts, FRAME_ADDRESSES* out)
{
    const BYTE* header = facts.IPHeader;
    if (header == nullptr)
        return false;
    if (facts.EtherType == kIPv4) {
        // As NetworkAddresses: an IPv4 header whose total length does not cover it has no pair.
        if (((header[2] << 8) | header[3]) < 20)
            return false;
        std::memcpy(out->Source, header + 12, 4);
        std::memcpy(out->Destination, header + 16, 4);
        out->Length = 4;
        return true;
    }
    std::memcpy(out->Source, header + 8, 16);
    std::memcpy(out->Destination, header + 24, 16);
    out->Length = 16;
    return true;
}

// Either side of an AppleTalk conversation: the sender is always Address1.
void AppleTalkSides(FRAME_ADDRESSES* out)
{
    out->Length = 3;
    out->Ordered = false;
    out->AppleTalk = true;
}

// An AppleTalk address as pairs keep it: network (2 bytes) then node.
void AppleTalkAddress(BYTE* out, int networkHigh, int networkLow, int node)
{
    out[0] = static_cast<BYTE>(networkHigh);
    out[1] = static_cast<BYTE>(networkLow);
    out[2] = static_cast<BYTE>(node);
}

// The networks and nodes of a whole DDP header, whose last byte (the type) the pair's key holds too.
bool DdpAddresses(CPacket* packet, FRAME_ADDRESSES* out)
{
    const CBoundedReader ddp = packet->GetAppleTalkReader();
    if (!ddp.Has(0, 13))
        return false;
    AppleTalkAddress(out->Source, ddp.U8(6), ddp.U8(7), ddp.U8(9));
    AppleTalkAddress(out->Destination, ddp.U8(4), ddp.U8(5), ddp.U8(8));
    AppleTalkSides(out);
    return true;
}

// An AARP packet's two protocol addresses (a pad byte, the network, the node) when it maps AppleTalk
// addresses, else the MAC addresses; the 8-byte header holds the operation the pair's key holds too.
bool AarpAddresses(CPacket* packet, FRAME_ADDRESSES* out)
{
    const CBoundedReader aarp = packet->GetAppleTalkReader();
    if (!aarp.Has(0, 8))
        return false;
    if (aarp.BE16(2) != kDDP)
        return MacAddresses(packet, out);
    const UINT hardware = aarp.U8(4);
    const UINT sender = 9 + hardware;
    const UINT target = 13 + 2 * hardware;
    if (!aarp.Has(target, 3))
        return false;
    aarp.Copy(sender, out->Source, 3);
    aarp.Copy(target, out->Destination, 3);
    AppleTalkSides(out);
    return true;
}

// What a pair's key holds of a frame besides its addresses.
struct PairIdentity {
    DWORD SourcePort = 0;
    DWORD DestinationPort = 0;
    int SubProtocol = -1;
    int Detail = 0;
};

DWORD PortOrZero(int port)
{
    return port > 0 ? static_cast<DWORD>(port) : 0;
}

bool IsTcpOrUdp(int protocol)
{
    return protocol == 6 || protocol == 17;
}

// The ports and service of a TCP or UDP frame.
void PortIdentity(int sourcePort, int destinationPort, int servicePort, PairIdentity* id)
{
    id->SourcePort = PortOrZero(sourcePort);
    id->DestinationPort = PortOrZero(destinationPort);
    id->Detail = servicePort;
}

// Of another IP protocol, what the payload says: the ICMP type, the OSPF packet type.
void OtherIpIdentity(CPacket* packet, BOOL headersOnly, PairIdentity* id);

// IPv4 and IPv6: the ports and service of TCP and UDP, the ICMP type, the OSPF packet type.
void IpIdentity(CPacket* packet, BOOL headersOnly, PairIdentity* id)
{
    id->SubProtocol = packet->GetIPProtocol();
    if (IsTcpOrUdp(id->SubProtocol)) {
        PortIdentity(packet->GetSourcePort(), packet->GetDestinationPort(), packet->GetServicePort(), id);
        return;
    }
    OtherIpIdentity(packet, headersOnly, id);
}

void OtherIpIdentity(CPacket* packet, BOOL headersOnly, PairIdentity* id)
{
    if (headersOnly)
        return;
    const CBoundedReader payload = packet->GetPayloadReader();
    if (id->SubProtocol == 1 || id->SubProtocol == 58)
        id->Detail = payload.U8Or(0, 0);
    else if (id->SubProtocol == 89)
        id->Detail = payload.U8Or(1, 0);
}

// IPX: the sockets, the well-known one and what its data starts with.
void IpxIdentity(CPacket* packet, BOOL headersOnly, PairIdentity* id)
{
    id->SourcePort = static_cast<DWORD>(packet->GetIPXSourceSocket());
    id->DestinationPort = static_cast<DWORD>(packet->GetIPXDestinationSocket());
    id->Detail = packet->GetIPXWellKnownSocket();
    if (!headersOnly)
        id->SubProtocol = packet->GetIPXSubProtocol(id->Detail);
}

// Other 802.2 frames: the SAP pair, and the protocol of a SNAP header, which must then be there.
bool LlcIdentity(CPacket* packet, PairIdentity* id)
{
    const CBoundedReader llc = packet->GetLLCReader();
    if (!llc.Has(0, 2))
        return false;
    const UINT dsap = llc.U8(0);
    const UINT ssap = llc.U8(1);
    if (dsap == 0xAA && ssap == 0xAA) {
        id->SubProtocol = packet->GetSNAPReader().BE16Or(3, -1);
        if (id->SubProtocol < 0)
            return false;
    }
    id->Detail = static_cast<int>((dsap & 0xFEu) * 256 + (ssap & 0xFEu));
    return true;
}

// The frame's identity for its ether type; false when a header it needs was not captured. The
// addresses were read first, so the AppleTalk headers are whole.
bool FrameIdentity(CPacket* packet, int etherType, BOOL headersOnly, PairIdentity* id)
{
    switch (etherType) {
    case kIPv4:
    case kIPv6:
        IpIdentity(packet, headersOnly, id);
        return true;
    case kIPX:
        IpxIdentity(packet, headersOnly, id);
        return true;
    case kARP:
    case kRARP:
        id->SubProtocol = 0;
        id->Detail = packet->GetPayloadReader().BE16Or(6, 0);  // the operation
        return true;
    case ETHERTYPE_NETBEUI:
        id->SubProtocol = packet->FindSMBHeader(nullptr) ? 1 : 0;
        id->Detail = packet->GetNetBEUICommand();
        return true;
    case ETHERTYPE_OTHER_LLC:
        return LlcIdentity(packet, id);
    case kXNS: {
        const CBoundedReader idp = packet->GetPayloadReader();
        id->SubProtocol = 0;
        id->Detail = idp.Has(0, 30) ? idp.U8(5) : 0;  // the packet type of a whole IDP header
        return true;
    }
    case kDDP:
        id->Detail = packet->GetAppleTalkReader().U8Or(12, 0);  // the DDP type
        return true;
    case kAARP:
        id->SubProtocol = 0;
        id->Detail = packet->GetAppleTalkReader().BE16Or(6, 0);  // the operation
        return true;
    default:
        return true;
    }
}

// The lesser address first, so that both directions share one key; the sender is then Address1
// unless the two were swapped (an unordered pair never is).
void PlaceSides(const FRAME_ADDRESSES& addresses, const PairIdentity& id, PAIR_FRAME* frame)
{
    const bool swap = addresses.Ordered &&
                      AddressSortsAfter(addresses.Source, addresses.Destination, static_cast<size_t>(addresses.Length));
    std::memcpy(frame->Key.Address1, swap ? addresses.Destination : addresses.Source, 16);
    std::memcpy(frame->Key.Address2, swap ? addresses.Source : addresses.Destination, 16);
    frame->Port1 = swap ? id.DestinationPort : id.SourcePort;
    frame->Port2 = swap ? id.SourcePort : id.DestinationPort;
    frame->FromAddress1 = !swap;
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
    const int t = packet->GetPayloadReader().U8Or(0, -1);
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
    const CBoundedReader snap = packet->GetSNAPReader();
    if (!snap.Has(0, 5))
        return false;
    std::snprintf(name, static_cast<size_t>(size), "SNAP 0x%X/0x%X", static_cast<UINT>(snap.BigEndian(0, 3)),
                  static_cast<UINT>(snap.BE16(3)));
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
    case kIPv6:
    case kIPX:
        return NetworkAddresses(packet, etherType, out);
    case kDDP:
        return DdpAddresses(packet, out);
    case kAARP:
        return AarpAddresses(packet, out);
    default:
        return MacAddresses(packet, out);
    }
}

bool CAddressPairs::ReadPairFrame(CPacket* packet, BOOL headersOnly, PAIR_FRAME* frame)
{
    if (packet == nullptr)
        return false;
    const int etherType = packet->GetEtherType();
    if (etherType < 0)
        return false;
    FRAME_ADDRESSES addresses;
    PairIdentity id;
    if (!GetFrameAddresses(packet, etherType, &addresses) || !FrameIdentity(packet, etherType, headersOnly, &id))
        return false;
    PlaceSides(addresses, id, frame);
    frame->Key.EtherType = static_cast<DWORD>(etherType);
    frame->Key.SubProtocol = id.SubProtocol;
    frame->Key.Detail = id.Detail;
    frame->Key.VlanId = packet->GetVLANID();
    return true;
}

bool CAddressPairs::ReadPairFrame(CPacket* packet, const PACKET_HEADER_FACTS& facts, int servicePort,
                                  BOOL headersOnly, PAIR_FRAME* frame)
{
    if (packet == nullptr)
        return false;
    const int etherType = facts.EtherType;
    if (etherType != kIPv4 && etherType != kIPv6)
        return ReadPairFrame(packet, headersOnly, frame);
    FRAME_ADDRESSES addresses;
    std::memset(&addresses, 0, sizeof(addresses));
    addresses.Ordered = true;
    if (!IpAddressesOf(facts, &addresses))
        return false;
    PairIdentity id;
    id.SubProtocol = facts.IPProtocol;
    if (IsTcpOrUdp(id.SubProtocol))
        PortIdentity(facts.SourcePort, facts.DestinationPort, servicePort, &id);
    else
        OtherIpIdentity(packet, headersOnly, &id);
    PlaceSides(addresses, id, frame);
    frame->Key.EtherType = static_cast<DWORD>(etherType);
    frame->Key.SubProtocol = id.SubProtocol;
    frame->Key.Detail = id.Detail;
    frame->Key.VlanId = facts.VlanId;
    return true;
}

void CAddressPairs::ExpandIpPairKey(const IP_PAIR_WORDS& words, PAIR_KEY* key)
{
    std::memset(key, 0, sizeof(*key));
    const auto address1 = static_cast<uint32_t>(words.Key[0]);
    const auto address2 = static_cast<uint32_t>(words.Key[0] >> 32);
    std::memcpy(key->Address1, &address1, 4);
    std::memcpy(key->Address2, &address2, 4);
    key->EtherType = kIPv4;
    key->SubProtocol = static_cast<int32_t>((words.Key[1] >> 24) & 0xFF);
    key->Detail = static_cast<int32_t>(words.Key[1] & 0xFFFFFF) - 1;
    key->VlanId = static_cast<int32_t>(static_cast<uint32_t>(words.Key[1] >> 32));
}

void CAddressPairs::InitPairRecord(const PAIR_FRAME& frame, ULONGLONG timestamp, ADDRESS_PAIR_STATISTICS* record)
{
    ClearRecord(record);
    std::memcpy(record->Address1, frame.Key.Address1, 16);
    std::memcpy(record->Address2, frame.Key.Address2, 16);
    record->Port1 = frame.Port1;
    record->Port2 = frame.Port2;
    record->EtherType = frame.Key.EtherType;
    record->SubProtocol = frame.Key.SubProtocol;
    record->Detail = frame.Key.Detail;
    record->VlanId = frame.Key.VlanId;
    record->FirstSeen = timestamp;
    record->LastSeen = timestamp;
}

ADDRESS_PAIR_STATISTICS* CAddressPairs::InitPairRecord(CPacket* packet, ULONGLONG timestamp,
                                                       ADDRESS_PAIR_STATISTICS* record, BOOL headersOnly) const
{
    if (packet == nullptr || record == nullptr)
        return nullptr;
    PAIR_FRAME frame;
    if (!ReadPairFrame(packet, headersOnly, &frame)) {
        ClearRecord(record);
        return nullptr;
    }
    InitPairRecord(frame, timestamp, record);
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
    if (!SubnetRuleAdmits(m_Filter->PortActivityAddress, record->Address1, record->Address2))
        return -1;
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
    FRAME_ADDRESSES addresses;
    bool fromAddress1 = true;
    if (GetFrameAddresses(packet, static_cast<int>(record->EtherType), &addresses))
        fromAddress1 = addresses.AppleTalk ||
                       std::memcmp(addresses.Source, record->Address1, static_cast<size_t>(addresses.Length)) == 0;
    UpdatePairRecord(packet, record, timestamp, fromAddress1);
}

void CAddressPairs::UpdatePairRecord(CPacket* packet, ADDRESS_PAIR_STATISTICS* record, ULONGLONG timestamp,
                                     bool fromAddress1)
{
    // SYN, FIN and RST are counted from a TCP header captured whole.
    int flags = -1;
    const int etherType = static_cast<int>(record->EtherType);
    if ((etherType == kIPv4 || etherType == kIPv6) && record->SubProtocol == IP_PROTOCOL_TCP) {
        const CBoundedReader tcp = packet->GetTransportReader();
        if (tcp.Has(0, 20))
            flags = tcp.U8(13);
    }
    CountPairFrame(packet->GetCapturedLength(), flags, record, timestamp, fromAddress1);
}
