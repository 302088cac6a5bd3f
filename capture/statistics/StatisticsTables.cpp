#include "StatisticsTables.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "CodeNames.h"
#include "PortDefinitions.h"
#include "PortService.h"
#include "ProtocolTables.h"
#include "StatisticsFilterRules.h"

namespace {
UINT BE16(const BYTE* p)
{
    return (static_cast<UINT>(p[0]) << 8) | p[1];
}

const BYTE* SideMac(int side, CPacket& packet)
{
    return side == 0 ? packet.GetSourceMAC() : packet.GetDestinationMAC();
}

// The payload when it holds at least `need` bytes, else nullptr.
const BYTE* PayloadOf(CPacket& packet, UINT need, UINT* length = nullptr)
{
    UINT available = 0;
    const BYTE* payload = packet.GetPayload(&available);
    if (length != nullptr)
        *length = payload != nullptr ? available : 0;
    return payload != nullptr && available >= need ? payload : nullptr;
}

bool IsTcp(CPacket& packet, int etherType)
{
    return (etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6) && packet.GetIPProtocol() == IP_PROTOCOL_TCP;
}

// The TCP flags byte when the frame is IPv4 or IPv6 TCP with a whole 20-byte header, else -1.
int TcpFlags(CPacket& packet, int etherType)
{
    if (!IsTcp(packet, etherType))
        return -1;
    UINT length = 0;
    const BYTE* tcp = packet.GetTransportHeader(&length);
    return tcp != nullptr && length >= 20 ? tcp[13] : -1;
}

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

// The SYN, FIN and RST counters of a frame's flag bits (FIN 1, SYN 2, RST 4; no others set).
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

// The same from a TCP flags byte, -1 for a frame without one.
template <typename Record>
inline void CountFlags(int flags, CounterStep step, Record* record)
{
    CountFlagBits(flags > 0 ? flags & 0x07 : 0, step, record);
}

// Where the counter of the frame's destination class lies in a record (any class but broadcast and
// multicast counts as unicast), and that of the side's direction (side 1 received, else sent).
template <typename Record>
inline size_t ClassCounterAt(const FRAME_FACTS& facts)
{
    const auto destination = static_cast<unsigned>(facts.DestinationClass);
    const unsigned counter = destination < DESTINATION_UNICAST ? destination : unsigned{DESTINATION_UNICAST};
    return offsetof(Record, Broadcast) + counter * sizeof(STATISTICS_COUNTER);
}

template <typename Record>
inline size_t DirectionCounterAt(int side)
{
    return offsetof(Record, Received) + (side == 1 ? 0 : sizeof(STATISTICS_COUNTER));
}

// The counters node and MAC address records share: the total, the destination's class, the
// direction (side 1 received, side 0 sent) and the size class, picked by offset, not by branches.
template <typename Record>
inline void CountCommon(Record* record, int side, const FRAME_FACTS& facts, ULONGLONG time, CounterStep step)
{
    static_assert(offsetof(Record, Multicast) == offsetof(Record, Broadcast) + sizeof(STATISTICS_COUNTER));
    static_assert(offsetof(Record, Unicast) == offsetof(Record, Broadcast) + 2 * sizeof(STATISTICS_COUNTER));
    static_assert(offsetof(Record, Sent) == offsetof(Record, Received) + sizeof(STATISTICS_COUNTER));
    static_assert(DESTINATION_BROADCAST == 0 && DESTINATION_MULTICAST == 1 && DESTINATION_UNICAST == 2);
    auto* bytes = reinterpret_cast<BYTE*>(record);
    record->LastSeen = time;
    Count(record->Total, step);
    Count(*reinterpret_cast<STATISTICS_COUNTER*>(bytes + ClassCounterAt<Record>(facts)), step);
    Count(*reinterpret_cast<STATISTICS_COUNTER*>(bytes + DirectionCounterAt<Record>(side)), step);
    Count(record->Sizes[facts.SizeClass], step);
}

// A MAC address record's counting for the frame's MAC_PROTOCOL_SLOT, found once for both sides.
inline void CountIntoMacSlot(int side, const FRAME_FACTS& facts, int slot, MAC_ADDRESS_STATISTICS* record,
                             ULONGLONG time)
{
    // The NetBIOS slot counts the captured length, which is what the step adds for every slot.
    const CounterStep step = StepOf(facts.Length);
    CountCommon(record, side, facts, time, step);
    Count(record->Protocols[slot], step);
    if (slot == MAC_TCP || slot == MAC_TCPV6)
        CountFlags(facts.TcpFlags, step, record);
}

// The AppleTalk network and node of a DDP header's side, or of an AARP packet's sender or target.
bool AppleTalkAddress(int side, int etherType, CPacket& packet, BYTE* address)
{
    UINT length = 0;
    const BYTE* p = PayloadOf(packet, 0, &length);
    if (p == nullptr)
        return false;
    if (etherType == ETHERTYPE_APPLETALK) {
        if (length < 13)
            return false;
        address[0] = p[side == 0 ? 6 : 4];
        address[1] = p[side == 0 ? 7 : 5];
        address[2] = p[side == 0 ? 9 : 8];
        return true;
    }
    if (length < 8)
        return false;
    if (BE16(p + 2) != ETHERTYPE_APPLETALK) {
        std::memcpy(address, SideMac(side, packet), 6);
        return true;
    }
    // Sender hardware and protocol addresses, then the target's: the protocol address is a pad byte,
    // the network and the node.
    const UINT hardware = p[4];
    const UINT protocol = p[5];
    const UINT at = 8 + hardware + (side == 0 ? 0 : hardware + protocol);
    if (protocol < 4 || at + 4 > length)
        return false;
    address[0] = p[at + 1];
    address[1] = p[at + 2];
    address[2] = p[at + 3];
    return true;
}

// The network address of a side into the zeroed 16 bytes of address; false when the frame does not
// hold it.
bool NodeAddress(int side, int etherType, CPacket& packet, BYTE* address)
{
    switch (etherType) {
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6: {
        UINT length = 0;
        const BYTE* ip = packet.GetIPHeader(&length);
        if (ip == nullptr)
            return false;
        if (etherType == ETHERTYPE_IPV4)
            std::memcpy(address, ip + (side == 0 ? 12 : 16), 4);
        else
            std::memcpy(address, ip + (side == 0 ? 8 : 24), 16);
        return true;
    }
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP:
        return AppleTalkAddress(side, etherType, packet, address);
    case ETHERTYPE_IPX: {
        const BYTE* ipx = packet.GetIPXHeader(nullptr);
        if (ipx == nullptr)
            return false;
        std::memcpy(address, ipx + (side == 0 ? 18 : 6), 10);
        return true;
    }
    default: {
        const BYTE* mac = SideMac(side, packet);
        if (mac == nullptr)
            return false;
        std::memcpy(address, mac, 6);
        return true;
    }
    }
}

// The node address from the facts: IP frames from the header the parser found, others as above.
bool NodeAddressOf(int side, const FRAME_FACTS& facts, BYTE* address)
{
    if (!facts.IsIP())
        return NodeAddress(side, facts.EtherType, *facts.Packet, address);
    const BYTE* ip = facts.IPHeader;
    if (ip == nullptr)
        return false;
    if (facts.EtherType == ETHERTYPE_IPV4)
        std::memcpy(address, ip + (side == 0 ? 12 : 16), 4);
    else
        std::memcpy(address, ip + (side == 0 ? 8 : 24), 16);
    return true;
}

// SubProtocol and Detail of a frame as nodes and protocols share them. False when the frame does
// not hold what its type needs.
struct Identity {
    int SubProtocol = 0;
    int Detail = 0;
    DWORD Port1 = 0;
    DWORD Port2 = 0;
};

bool CommonIdentity(CPacket& packet, int etherType, BOOL headersOnly, Identity* id)
{
    switch (etherType) {
    case ETHERTYPE_IPV4:
    case ETHERTYPE_IPV6: {
        if (packet.GetIPHeader(nullptr) == nullptr)
            return false;
        const int protocol = packet.GetIPProtocol();
        id->SubProtocol = protocol;
        if (protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP) {
            id->Detail = packet.GetServicePort();
            id->Port1 = static_cast<DWORD>(packet.GetSourcePort());
            id->Port2 = static_cast<DWORD>(packet.GetDestinationPort());
            return true;
        }
        UINT length = 0;
        const BYTE* payload = headersOnly ? nullptr : PayloadOf(packet, 1, &length);
        if (payload != nullptr && (protocol == IP_PROTOCOL_ICMP || protocol == IP_PROTOCOL_ICMPV6))
            id->Detail = payload[0];
        else if (payload != nullptr && protocol == IP_PROTOCOL_OSPF && length >= 2)
            id->Detail = payload[1];
        return true;
    }
    case ETHERTYPE_ARP:
    case ETHERTYPE_RARP: {
        const BYTE* payload = PayloadOf(packet, 8);
        id->Detail = payload != nullptr ? static_cast<int>(BE16(payload + 6)) : -1;
        return true;
    }
    case ETHERTYPE_NETBEUI:
        id->SubProtocol = packet.FindSMBHeader(nullptr) ? 1 : 0;
        id->Detail = packet.GetNetBEUICommand();
        return true;
    case ETHERTYPE_OTHER_LLC: {
        const BYTE* llc = packet.GetLLCHeader();
        UINT available = 0;
        const BYTE* frame = packet.GetFrame(&available);
        if (llc == nullptr || llc + 2 > frame + available)
            return false;
        id->Detail = static_cast<int>(BE16(llc) & 0xFEFE);
        const BYTE* snap = packet.GetSNAPHeader();
        id->SubProtocol = id->Detail == LLC_SAPS_SNAP && snap != nullptr ? static_cast<int>(BE16(snap + 3)) : -1;
        return true;
    }
    case ETHERTYPE_XNS: {
        const BYTE* payload = PayloadOf(packet, 30);
        id->Detail = payload != nullptr ? payload[5] : 0;
        return true;
    }
    case ETHERTYPE_APPLETALK: {
        const BYTE* payload = PayloadOf(packet, 13);
        if (payload == nullptr)
            return false;
        id->Detail = payload[12];
        return true;
    }
    case ETHERTYPE_AARP: {
        const BYTE* payload = PayloadOf(packet, 8);
        if (payload == nullptr)
            return false;
        id->Detail = static_cast<int>(BE16(payload + 6));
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

// CommonIdentity from the facts: IPv4 and IPv6 TCP and UDP, the bulk of the traffic, from what the
// facts hold; the rest asks the packet.
bool CommonIdentityOf(const FRAME_FACTS& facts, BOOL headersOnly, Identity* id)
{
    if (!facts.IsIP() || (facts.IPProtocol != 6 && facts.IPProtocol != 17))
        return CommonIdentity(*facts.Packet, facts.EtherType, headersOnly, id);
    if (facts.IPHeader == nullptr)
        return false;
    id->SubProtocol = facts.IPProtocol;
    id->Detail = facts.Packet->GetServicePort();
    id->Port1 = static_cast<DWORD>(facts.SourcePort);
    id->Port2 = static_cast<DWORD>(facts.DestinationPort);
    return true;
}

// TcpFlags for a record's ether type, which is the frame's own unless its index went stale.
int TcpFlagsOf(const FRAME_FACTS& facts, int etherType)
{
    return facts.IsIP() ? facts.TcpFlags : TcpFlags(*facts.Packet, etherType);
}

inline void CountProtocolRecord(const FRAME_FACTS& facts, PROTOCOL_STATISTICS* record, ULONGLONG time)
{
    const CounterStep step = StepOf(facts.Length);
    record->LastSeen = time;
    Count(record->Total, step);
    Count(record->Sizes[facts.SizeClass], step);
    const auto etherType = static_cast<int>(record->EtherType);
    // The flags are the frame's own, and a record of TCP is only ever counted with TCP frames, but
    // the record decides, as it always did: its ether type may differ from the frame's.
    if ((etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6) && record->SubProtocol == IP_PROTOCOL_TCP)
        CountFlags(TcpFlagsOf(facts, etherType), step, record);
}

bool IsHandledEtherType(int etherType)
{
    switch (etherType) {
    case ETHERTYPE_IPV4: case ETHERTYPE_IPV6: case ETHERTYPE_ARP: case ETHERTYPE_RARP: case ETHERTYPE_NETBEUI: case ETHERTYPE_OTHER_LLC:
    case ETHERTYPE_XNS: case ETHERTYPE_APPLETALK: case ETHERTYPE_AARP: case ETHERTYPE_IPX:
        return true;
    default:
        return false;
    }
}

// The SNMP PDU name of a BER message: the tag reached by skipping three elements (a constructed
// element is entered, so this passes the message sequence, the version and the community).
const char* SnmpPduName(const BYTE* payload, UINT length)
{
    const int limit = static_cast<int>(std::min<UINT>(length, 0x7FFFFFFF));
    int position = 0;
    for (int i = 0; i < 3 && position >= 0; ++i)
        position = CPacket::SkipBERElement(payload, position, limit);
    if (payload == nullptr || position < 0 || position >= limit)
        return "(malformed)";
    const BYTE tag = payload[position];
    return tag >= 0x80 ? GetSNMPPduName(tag) : GetSNMPTypeName(tag);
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
    std::memset(out, 0, sizeof(*out));
    const int etherType = packet.GetEtherType();
    const BYTE* mac = SideMac(side, packet);
    Identity id;
    if (mac == nullptr || !NodeAddress(side, etherType, packet, out->Address) ||
        !CommonIdentity(packet, etherType, headersOnly, &id))
        return nullptr;
    std::memcpy(out->MacAddress, mac, 6);
    out->EtherType = static_cast<DWORD>(etherType);
    out->SubProtocol = id.SubProtocol;
    out->Detail = id.Detail;
    out->Port1 = id.Port1;
    out->Port2 = id.Port2;
    out->VlanId = packet.GetVLANID();
    out->FirstSeen = out->LastSeen = time;
    return out;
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
    DWORD found = 0;
    if (!index->Lookup(keyOut, &found) || !table->GetAt(static_cast<LONG>(found), nullptr, record))
        return -1;
    return static_cast<int>(found);
}

namespace {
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
}  // namespace

int CStatisticsTables::AddNodeRecord(CBinaryHashTable* index, CQueueArray* table, UINT limit, const NODE_KEY* key,
                                     const NODE_STATISTICS* record)
{
    return AddRecord(index, table, limit, key, record);
}

void CStatisticsTables::UpdateNodeRecord(int side, CPacket& packet, NODE_STATISTICS* record, ULONGLONG time)
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    CountIntoNode(side, facts, record, time);
}

void CStatisticsTables::CountIntoNode(int side, const FRAME_FACTS& facts, NODE_STATISTICS* record, ULONGLONG time)
{
    const CounterStep step = StepOf(facts.Length);
    CountCommon(record, side, facts, time, step);
    CountFlags(facts.TcpFlags, step, record);
}

// ---- MAC addresses --------------------------------------------------------------------------------

MAC_ADDRESS_STATISTICS* CStatisticsTables::InitMacRecord(int side, CPacket& packet, ULONGLONG time,
                                                         MAC_ADDRESS_STATISTICS* out)
{
    if (out == nullptr)
        return nullptr;
    std::memset(out, 0, sizeof(*out));
    if (const BYTE* mac = SideMac(side, packet))
        std::memcpy(out->MacAddress, mac, 6);
    out->EtherType = static_cast<DWORD>(packet.GetEtherType());
    out->VlanId = packet.GetVLANID();
    out->FirstSeen = out->LastSeen = time;
    return out;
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
    DWORD found = 0;
    if (!index->Lookup(keyOut, &found) || !table->GetAt(static_cast<LONG>(found), nullptr, record))
        return -1;
    return static_cast<int>(found);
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
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    CountIntoMac(side, facts, record, time);
}

void CStatisticsTables::CountIntoMac(int side, const FRAME_FACTS& facts, MAC_ADDRESS_STATISTICS* record,
                                     ULONGLONG time)
{
    CountIntoMacSlot(side, facts, facts.MacSlot, record, time);
}

// ---- Protocols ------------------------------------------------------------------------------------

bool CStatisticsTables::ProtocolIdentity(CPacket& packet, PROTOCOL_STATISTICS* out, BOOL headersOnly) const
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    return ProtocolIdentity(facts, out, headersOnly);
}

bool CStatisticsTables::ProtocolIdentity(const FRAME_FACTS& facts, PROTOCOL_STATISTICS* out, BOOL headersOnly) const
{
    CPacket& packet = *facts.Packet;
    const int etherType = facts.EtherType;
    Identity id;
    if (!CommonIdentityOf(facts, headersOnly, &id))
        return false;
    out->EtherType = static_cast<DWORD>(etherType);
    out->FrameFormat = static_cast<DWORD>(packet.GetFrameFormat());
    out->VlanId = facts.VlanId;
    out->Port1 = id.Port1;
    out->Port2 = id.Port2;
    out->SubProtocol = IsHandledEtherType(etherType) ? id.SubProtocol : -1;
    out->Detail = id.Detail;
    out->Extra = 0;
    if (etherType == ETHERTYPE_ARP || etherType == ETHERTYPE_RARP)
        out->SubProtocol = 0;
    if (etherType == ETHERTYPE_NETBEUI) {
        BYTE command = 0;
        if (packet.FindSMBHeader(&command))
            out->Extra = command;
        return true;
    }
    if (etherType != ETHERTYPE_IPV4 && etherType != ETHERTYPE_IPV6)
        return true;
    UINT length = 0;
    const BYTE* payload = headersOnly ? nullptr : PayloadOf(packet, 1, &length);
    const int protocol = id.SubProtocol;
    if (protocol == IP_PROTOCOL_IGMP)
        out->Detail = payload != nullptr ? payload[0] & 0x0F : 0;
    else if (protocol == IP_PROTOCOL_IGRP)
        out->Detail = payload != nullptr ? payload[0] >> 4 : 0;
    else if ((protocol == IP_PROTOCOL_TCP || protocol == IP_PROTOCOL_UDP) && m_Ports != nullptr && payload != nullptr) {
        if (m_Ports->MatchService(id.Port1, id.Port2, protocol, PORT_SERVICE_BGP) && length > 18)
            out->Extra = payload[18];
        else if (m_Ports->MatchService(id.Port1, id.Port2, protocol, PORT_SERVICE_RIP))
            out->Extra = payload[0];
    }
    return true;
}

PROTOCOL_STATISTICS* CStatisticsTables::InitProtocolRecord(CPacket& packet, ULONGLONG time, PROTOCOL_STATISTICS* out,
                                                           BOOL headersOnly) const
{
    if (out == nullptr)
        return nullptr;
    std::memset(out, 0, sizeof(*out));
    if (!ProtocolIdentity(packet, out, headersOnly))
        return nullptr;
    out->FirstSeen = out->LastSeen = time;
    return out;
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
    DWORD found = 0;
    if (!index->Lookup(keyOut, &found) || !table->GetAt(static_cast<LONG>(found), nullptr, record))
        return -1;
    return static_cast<int>(found);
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
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    CountIntoProtocol(facts, record, time);
}

void CStatisticsTables::CountIntoProtocol(const FRAME_FACTS& facts, PROTOCOL_STATISTICS* record, ULONGLONG time)
{
    CountProtocolRecord(facts, record, time);
}

BOOL CStatisticsTables::BuildProtocolName(CPacket& packet, PROTOCOL_STATISTICS* record, BOOL headersOnly) const
{
    char* name = record->Name;
    const auto etherType = static_cast<int>(record->EtherType);
    const int detail = record->Detail;
    const int sub = record->SubProtocol;
    name[0] = '\0';
    if (etherType == ETHERTYPE_IPV4 || etherType == ETHERTYPE_IPV6) {
        const char* prefix = etherType == ETHERTYPE_IPV4 ? "IP" : "IPv6";
        char protocolText[PACKET_TEXT_SIZE];
        CPacket::GetIPProtocolText(sub, protocolText);
        UINT length = 0;
        const BYTE* payload = headersOnly ? nullptr : PayloadOf(packet, 1, &length);
        switch (sub) {
        case 1:
            Format(name, "%s %s %s", prefix, protocolText, headersOnly ? "(headers only)" : GetICMPTypeName(detail));
            return TRUE;
        case 58:
            Format(name, "%s %s %s", prefix, protocolText, headersOnly ? "(headers only)" : GetICMPv6TypeName(detail));
            return TRUE;
        case 89:
            Format(name, "%s %s %s", prefix, protocolText, headersOnly ? "(headers only)" : GetOSPFTypeName(detail));
            return TRUE;
        case 2:
            Format(name, "%s %s", prefix, payload != nullptr && (payload[0] & 0x0F) == 3 ? "DVMRP" : protocolText);
            return TRUE;
        case 88:
            Format(name, "%s %s", prefix, payload != nullptr && payload[0] < 16 ? "EIGRP" : protocolText);
            return TRUE;
        case 6:
        case 17: {
            char pair[PACKET_TEXT_SIZE];
            packet.GetPortPairText(static_cast<int>(record->Port1), static_cast<int>(record->Port2), sub, pair,
                                   sizeof(pair));
            const char* detailName = nullptr;
            if (payload != nullptr && m_Ports != nullptr) {
                if (m_Ports->MatchService(record->Port1, record->Port2, sub, PORT_SERVICE_BGP))
                    detailName = length > 18 ? GetBGPTypeName(payload[18]) : nullptr;
                else if (m_Ports->MatchService(record->Port1, record->Port2, sub, PORT_SERVICE_RIP))
                    detailName = GetRIPCommandName(payload[0]);
                else if (m_Ports->MatchService(record->Port1, record->Port2, sub, PORT_SERVICE_SNMP_TRAP))
                    detailName = SnmpPduName(payload, length);
            }
            if (detailName != nullptr)
                Format(name, "%s %s %s %s", prefix, protocolText, pair, detailName);
            else
                Format(name, "%s %s %s", prefix, protocolText, pair);
            return TRUE;
        }
        default:
            Format(name, "%s %s", prefix, protocolText);
            return TRUE;
        }
    }
    switch (etherType) {
    case ETHERTYPE_ARP:
        if (detail == -1)
            Format(name, "ARP");
        else
            Format(name, "ARP %s", GetARPOperationName(static_cast<UINT>(detail)));
        return TRUE;
    case ETHERTYPE_RARP:
        if (detail == -1)
            Format(name, "RARP");
        else
            Format(name, "RARP %s", GetARPOperationName(static_cast<UINT>(detail)));
        return TRUE;
    case ETHERTYPE_APPLETALK:
        Format(name, "AppleTalk DDP %s", GetAppleTalkTypeName(static_cast<UINT>(detail)));
        return TRUE;
    case ETHERTYPE_AARP:
        Format(name, "AppleTalk AARP %s", GetAARPFunctionName(static_cast<UINT>(detail)));
        return TRUE;
    case ETHERTYPE_XNS:
        Format(name, "XNS %s", GetIPXPacketTypeName(static_cast<UINT>(detail)));
        return TRUE;
    case ETHERTYPE_NETBEUI:
        if (sub == 1)
            Format(name, "NetBIOS SMB %s", GetSMBCommandName(record->Extra));
        else
            Format(name, "NetBIOS %s", GetNetBEUICommandName(static_cast<UINT>(detail)));
        return TRUE;
    case ETHERTYPE_OTHER_LLC:
        if (detail == LLC_SAPS_SNAP) {
            const char* typeName = GetEtherTypeName(sub);
            const BYTE* snap = packet.GetSNAPHeader();
            if (std::strcmp(typeName, "unknown") != 0 || snap == nullptr)
                Format(name, "SNAP %s", typeName);
            else
                Format(name, "SNAP 0x%X/0x%X", (static_cast<UINT>(snap[0]) << 16) | BE16(snap + 1),
                       static_cast<UINT>(sub));
        } else {
            Format(name, "LLC %s", GetLLCSapName(static_cast<UINT>(detail) >> 8));
        }
        return TRUE;
    case ETHERTYPE_IPX: {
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
                UINT length = 0;
                const BYTE* payload = PayloadOf(packet, 1, &length);
                // Without a readable PDU the base name stands alone.
                if (payload != nullptr) {
                    const char* pdu = SnmpPduName(payload, length);
                    detailName = std::strcmp(pdu, "(malformed)") != 0 ? pdu : nullptr;
                }
                break;
            }
            default: break;
            }
        }
        if (detailName != nullptr)
            Format(name, "%s %s", base, detailName);
        else
            Format(name, "%s", base);
        return TRUE;
    }
    default:
        Format(name, "%s", GetEtherTypeName(etherType));
        return TRUE;
    }
}

// ---- One frame into a table set -------------------------------------------------------------------

namespace {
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

// The node and MAC address keys of a side; false when the frame has none.
bool NodeKeyOf(int side, const FRAME_FACTS& facts, NODE_KEY* key)
{
    if ((side == 0 ? facts.SourceMac : facts.DestinationMac) == nullptr || !NodeAddressOf(side, facts, key->Address))
        return false;
    key->EtherType = static_cast<DWORD>(facts.EtherType);
    key->VlanId = facts.VlanId;
    return true;
}

bool MacKeyOf(int side, const FRAME_FACTS& facts, MAC_KEY* key)
{
    const BYTE* mac = side == 0 ? facts.SourceMac : facts.DestinationMac;
    if (mac == nullptr)
        return false;
    // The address and the two zero bytes written as two whole 4-byte pieces, as the key cache
    // reads them (see CRecentKeyCache::Load).
    uint32_t low = 0;
    uint32_t high = 0;
    std::memcpy(&low, mac, 4);
    std::memcpy(&high, mac + 4, 2);
    static_assert(offsetof(MAC_KEY, Zero) == 6 && offsetof(MAC_KEY, VlanId) == 8);
    auto* bytes = reinterpret_cast<BYTE*>(key);
    std::memcpy(bytes, &low, 4);
    std::memcpy(bytes + 4, &high, 4);
    key->VlanId = facts.VlanId;
    return true;
}
}  // namespace

// The Count functions run with their table's lock held.

void CStatisticsTables::CountNode(const STATISTICS_TABLE_SET& set, int side, const FRAME_FACTS& facts, ULONGLONG time,
                                  UINT limit, BOOL headersOnly, NODE_KEY_CACHE* cache) const
{
    // The key alone decides whether the record exists; the whole record is built only for a new one.
    NODE_KEY key{};
    if (!NodeKeyOf(side, facts, &key))
        return;
    CQueueArray* table = set.NodeTable;
    DWORD index = 0;
    const bool indexed = FindIndex(set.NodeIndex, cache, &key, &index);
    auto* record = indexed ? static_cast<NODE_STATISTICS*>(table->LockedRecordAt(static_cast<LONG>(index))) : nullptr;
    // A full table refuses the add: the record is not built for nothing on every frame of a key
    // beyond the limit.
    if (record == nullptr && (limit == NO_TABLE_LIMIT || table->GetCount() < limit)) {
        NODE_STATISTICS fresh;
        if (InitNodeRecord(side, *facts.Packet, time, &fresh, headersOnly) != nullptr) {
            const int added = AddNodeRecord(set.NodeIndex, table, limit, &key, &fresh);
            record = added >= 0 ? static_cast<NODE_STATISTICS*>(table->LockedRecordAt(added)) : nullptr;
            // A key the index already held (with a stale value) keeps answering that value.
            if (added >= 0 && !indexed && cache != nullptr)
                cache->Remember(&key, static_cast<DWORD>(added));
        }
    }
    if (record != nullptr)
        CountIntoNode(side, facts, record, time);
}

void CStatisticsTables::CountProtocol(const STATISTICS_TABLE_SET& set, const FRAME_FACTS& facts, ULONGLONG time,
                                      UINT limit, BOOL headersOnly, PROTOCOL_KEY_CACHE* cache) const
{
    PROTOCOL_STATISTICS identity;  // only the identity fields are filled and read
    if (!ProtocolIdentity(facts, &identity, headersOnly))
        return;
    PROTOCOL_KEY key;
    MakeProtocolKey(&identity, &key);
    CQueueArray* table = set.ProtocolTable;
    DWORD index = 0;
    const bool indexed = FindIndex(set.ProtocolIndex, cache, &key, &index);
    auto* record =
        indexed ? static_cast<PROTOCOL_STATISTICS*>(table->LockedRecordAt(static_cast<LONG>(index))) : nullptr;
    if (record == nullptr && (limit == NO_TABLE_LIMIT || table->GetCount() < limit)) {
        PROTOCOL_STATISTICS fresh;
        if (InitProtocolRecord(*facts.Packet, time, &fresh, headersOnly) != nullptr) {
            const int added =
                AddProtocolRecord(*facts.Packet, set.ProtocolIndex, table, limit, &key, &fresh, headersOnly);
            record = added >= 0 ? static_cast<PROTOCOL_STATISTICS*>(table->LockedRecordAt(added)) : nullptr;
            if (added >= 0 && !indexed && cache != nullptr)
                cache->Remember(&key, static_cast<DWORD>(added));
        }
    }
    if (record != nullptr)
        CountIntoProtocol(facts, record, time);
}

void CStatisticsTables::CountMac(const STATISTICS_TABLE_SET& set, int side, const FRAME_FACTS& facts, ULONGLONG time,
                                 UINT limit, MAC_KEY_CACHE* cache) const
{
    MAC_KEY key{};
    if (!MacKeyOf(side, facts, &key))
        return;
    CQueueArray* table = set.MacTable;
    DWORD index = 0;
    const bool indexed = FindIndex(set.MacIndex, cache, &key, &index);
    auto* record =
        indexed ? static_cast<MAC_ADDRESS_STATISTICS*>(table->LockedRecordAt(static_cast<LONG>(index))) : nullptr;
    if (record == nullptr && (limit == NO_TABLE_LIMIT || table->GetCount() < limit)) {
        MAC_ADDRESS_STATISTICS fresh;
        InitMacRecord(side, *facts.Packet, time, &fresh);
        const int added = AddMacRecord(set.MacIndex, table, limit, &key, &fresh);
        record = added >= 0 ? static_cast<MAC_ADDRESS_STATISTICS*>(table->LockedRecordAt(added)) : nullptr;
        if (added >= 0 && !indexed && cache != nullptr)
            cache->Remember(&key, static_cast<DWORD>(added));
    }
    if (record != nullptr)
        CountIntoMac(side, facts, record, time);
}

void CStatisticsTables::CountFrameIntoTables(const STATISTICS_TABLE_SET& set, CPacket& packet, ULONGLONG time,
                                             const STATISTICS_TABLE_LIMITS& limits, BOOL headersOnly,
                                             const CStatisticsFilterRules* sides) const
{
    FRAME_FACTS facts;
    GatherFrameFacts(packet, -1, &facts);
    CountFrameIntoTables(set, facts, time, limits, headersOnly, sides, nullptr);
}

void CStatisticsTables::CountFrameIntoTables(const STATISTICS_TABLE_SET& set, const FRAME_FACTS& facts,
                                             ULONGLONG time, const STATISTICS_TABLE_LIMITS& limits,
                                             BOOL headersOnly, const CStatisticsFilterRules* sides,
                                             STATISTICS_KEY_CACHES* caches) const
{
    const FRAME_FACTS* one = &facts;
    CountFramesIntoTables(set, &one, &time, 1, limits, headersOnly, sides, caches);
}

void CStatisticsTables::CountFramesIntoTables(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                              const ULONGLONG* times, int count,
                                              const STATISTICS_TABLE_LIMITS& limits, BOOL headersOnly,
                                              const CStatisticsFilterRules* sides,
                                              STATISTICS_KEY_CACHES* caches) const
{
    // The three tables are independent of each other (each add tests its own table's limit), so
    // counting the batch table by table leaves them as counting it frame by frame would.
    for (int first = 0; first < count; first += TABLE_BATCH_FRAMES) {
        const int n = std::min(count - first, TABLE_BATCH_FRAMES);
        const FRAME_FACTS* const* f = facts + first;
        const ULONGLONG* t = times + first;
        if (caches != nullptr) {
            CountStagedBatch(set, f, t, n, limits, headersOnly, sides, caches);
            continue;
        }
        if (set.NodeIndex != nullptr && set.NodeTable != nullptr)
            CountNodes(set, f, t, n, limits.Nodes, headersOnly, sides);
        if (set.ProtocolIndex != nullptr && set.ProtocolTable != nullptr)
            CountProtocols(set, f, t, n, limits.Protocols, headersOnly, nullptr);
        if (set.MacIndex != nullptr && set.MacTable != nullptr)
            CountMacs(set, f, t, n, limits.MacAddresses);
    }
}

void CStatisticsTables::CountNodes(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                   const ULONGLONG* times, int count, UINT limit, BOOL headersOnly,
                                   const CStatisticsFilterRules* sides) const
{
    set.NodeTable->Lock();
    for (int f = 0; f < count; ++f) {
        for (int side = 0; side < 2; ++side) {
            if (sides == nullptr || sides->CountsSide(side, *facts[f]) != 0)
                CountNode(set, side, *facts[f], times[f], limit, headersOnly, nullptr);
        }
    }
    set.NodeTable->Unlock();
}

void CStatisticsTables::CountMacs(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                  const ULONGLONG* times, int count, UINT limit) const
{
    set.MacTable->Lock();
    for (int f = 0; f < count; ++f) {
        for (int side = 0; side < 2; ++side)
            CountMac(set, side, *facts[f], times[f], limit, nullptr);
    }
    set.MacTable->Unlock();
}

// ---- The staged batch ------------------------------------------------------------------------------
// With key caches, the batch's frames are staged once for the node and MAC address tables: each
// side's key straight from the facts, hashed, with the cache line of its set asked for, and what
// counting the frame into either kind of record needs (stage 1). Then each table in turn, under its
// lock, looks its keys up in the cache and asks for the counter lines of the records found (stage
// 2), then counts in frame order (stage 3). Stages 1 and 2 only read: what they find is a guess
// that stage 3 takes only while the table has had no record added since stage 2 (an add may move
// the records or, in a ring, renumber them); otherwise, and for every key the cache did not hold,
// stage 3 counts through the one-frame path. The cache never gives an answer the index would not
// give, and adds do not change the index's answers, so the guesses are the answers the one-frame
// path would find. Without caches every key takes the one-frame path.

namespace {
inline void PrefetchForWrite(const void* at)
{
    __builtin_prefetch(at, 1, 3);
}

// What counting a staged frame into a node or MAC address record needs, found once for both sides
// and both tables. The counter offsets are from the first counter of their kind, so that each
// record type adds its own constant.
struct StagedFrame {
    CounterStep Step;
    const FRAME_FACTS* Facts;
    ULONGLONG Time;
    size_t ClassAt;  // the destination class counter from Broadcast
    size_t SizeAt;   // the size class counter from Sizes[0]
    size_t SlotAt;   // the MAC address record's protocol slot counter from Protocols[0]
    // The SYN, FIN and RST bits of the frame's TCP flags (0 when none or not TCP). Only IPv4 and
    // IPv6 TCP frames have flags, and their MAC address slots are the TCP ones, which count them:
    // both records take these.
    int Flags;
};

// The keys of one table for the sides of a staged batch, as probe words (see
// CRecentKeyCache::PrepareWords) with their cache sets.
template <typename Cache>
struct StagedKeys {
    uint64_t Words[TABLE_BATCH_FRAMES][2][Cache::kWords];
    typename Cache::SetLine Sets[TABLE_BATCH_FRAMES][2];
    unsigned Sides[TABLE_BATCH_FRAMES];  // bit s when side s has a key
    unsigned Any = 0;                    // the union of Sides

    // Hashes the keys of frame f's sides and asks for the lines of their sets.
    void Prepare(int f, unsigned sides, const Cache& cache)
    {
        Sides[f] = sides;
        Any |= sides;
        for (int side = 0; side < 2; ++side) {
            if ((sides & (1u << side)) == 0)
                continue;
            Sets[f][side] = cache.SetLineOfWords(Words[f][side]);
            Cache::PrefetchSet(Sets[f][side]);
        }
    }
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
    frame->Flags = facts.TcpFlags > 0 ? facts.TcpFlags & 0x07 : 0;
    const int slot = facts.MacSlot;
    frame->SlotAt = static_cast<size_t>(slot) * sizeof(STATISTICS_COUNTER);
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

// The counters CountCommon writes, from the staged frame.
template <typename Record>
inline void CountCommonAt(Record* record, int side, const StagedFrame& frame)
{
    static_assert(offsetof(Record, Multicast) == offsetof(Record, Broadcast) + sizeof(STATISTICS_COUNTER));
    static_assert(offsetof(Record, Unicast) == offsetof(Record, Broadcast) + 2 * sizeof(STATISTICS_COUNTER));
    record->LastSeen = frame.Time;
    Count(record->Total, frame.Step);
    Count(CounterAt(record, offsetof(Record, Broadcast), frame.ClassAt), frame.Step);
    Count(CounterAt(record, DirectionCounterAt<Record>(side), 0), frame.Step);
    Count(CounterAt(record, offsetof(Record, Sizes), frame.SizeAt), frame.Step);
}

// The lines of the counters that CountCommonAt writes. LastSeen lies 56 bytes before Total, so the
// two share a line but in one placement in eight, and the size counters follow the class ones.
template <typename Record>
inline void PrefetchCommonAt(const Record* record, int side, const StagedFrame& frame)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    constexpr size_t pair = offsetof(STATISTICS_COUNTER, Packets);
    PrefetchForWrite(&record->LastSeen);
    PrefetchForWrite(&record->Total.Packets);
    PrefetchForWrite(bytes + offsetof(Record, Broadcast) + frame.ClassAt + pair);
    PrefetchForWrite(bytes + DirectionCounterAt<Record>(side) + pair);
    PrefetchForWrite(bytes + offsetof(Record, Sizes) + frame.SizeAt + pair);
}

// The node keys of both sides of a frame as probe words (see CRecentKeyCache::PrepareWords), for the
// sides in `wanted` (bit s for side s), each of which has a MAC address; answers the sides that have
// one. IPv4 and IPv6, the bulk of the traffic, straight from the header, both addresses in one go;
// the rest through the NODE_KEY the one-frame path makes.
unsigned NodeKeyWordsOfMacSides(unsigned wanted, const FRAME_FACTS& facts, uint64_t (*words)[3])
{
    static_assert(sizeof(NODE_KEY) == 24 && offsetof(NODE_KEY, Address) == 4 && offsetof(NODE_KEY, VlanId) == 20);
    if (wanted == 0)
        return 0;
    const BYTE* ip = facts.IPHeader;
    const uint64_t vlan = static_cast<uint64_t>(static_cast<uint32_t>(facts.VlanId)) << 32;
    if (facts.EtherType == ETHERTYPE_IPV4) {
        if (ip == nullptr)
            return 0;
        uint64_t addresses = 0;  // the source at byte 12, the destination at 16
        std::memcpy(&addresses, ip + 12, 8);
        words[0][0] = ETHERTYPE_IPV4 | (addresses << 32);
        words[1][0] = ETHERTYPE_IPV4 | (addresses & 0xFFFFFFFF00000000ull);
        words[0][1] = words[1][1] = 0;
        words[0][2] = words[1][2] = vlan;
        return wanted;
    }
    if (facts.EtherType == ETHERTYPE_IPV6) {
        if (ip == nullptr)
            return 0;
        for (int side = 0; side < 2; ++side) {
            const BYTE* address = ip + (side == 0 ? 8 : 24);
            uint32_t first = 0;
            uint64_t middle = 0;
            uint32_t last = 0;
            std::memcpy(&first, address, 4);
            std::memcpy(&middle, address + 4, 8);
            std::memcpy(&last, address + 12, 4);
            words[side][0] = ETHERTYPE_IPV6 | (static_cast<uint64_t>(first) << 32);
            words[side][1] = middle;
            words[side][2] = last | vlan;
        }
        return wanted;
    }
    unsigned found = 0;
    for (int side = 0; side < 2; ++side) {
        NODE_KEY key{};
        if ((wanted & (1u << side)) != 0 && NodeKeyOf(side, facts, &key)) {
            std::memcpy(words[side], &key, sizeof(key));
            found |= 1u << side;
        }
    }
    return found;
}

// The sides of a frame that have a MAC address, bit s for side s.
unsigned SidesWithMac(const FRAME_FACTS& facts)
{
    return (facts.SourceMac != nullptr ? 1u : 0u) | (facts.DestinationMac != nullptr ? 2u : 0u);
}

// The same for any sides in `wanted`.
unsigned NodeKeyWords(unsigned wanted, const FRAME_FACTS& facts, uint64_t (*words)[3])
{
    return NodeKeyWordsOfMacSides(wanted & SidesWithMac(facts), facts, words);
}

bool MacKeyWords(int side, const FRAME_FACTS& facts, uint64_t* words)
{
    static_assert(sizeof(MAC_KEY) == 12 && offsetof(MAC_KEY, VlanId) == 8);
    const BYTE* mac = side == 0 ? facts.SourceMac : facts.DestinationMac;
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

unsigned MacKeyWords(const FRAME_FACTS& facts, uint64_t (*words)[2])
{
    return (MacKeyWords(0, facts, words[0]) ? 1u : 0u) | (MacKeyWords(1, facts, words[1]) ? 2u : 0u);
}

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

// Stages 2 and 3 for one keyed table: both sides of the batch's frames counted.
// prefetch(record, side, frame); countFound(side, frame, record); countSlow(side, facts, time).
template <typename Record, typename Cache, typename Prefetch, typename CountFound, typename CountSlow>
void CountStaged(CQueueArray* table, CBinaryHashTable* index, const StagedFrame* frames, int count,
                 const StagedKeys<Cache>& keys, Cache* cache, Prefetch prefetch, CountFound countFound,
                 CountSlow countSlow)
{
    if (keys.Any == 0)
        return;
    Record* guesses[2 * TABLE_BATCH_FRAMES];  // side s of frame f at 2f + s
    table->Lock();
    cache->Follow(index);
    const CQueueArray::CLockedView view = table->LockedView();
    // Each frame's sides written out, so that each side's counter offsets are constants.
    for (int f = 0; f < count; ++f) {
        const auto guess = [&](int side) -> Record* {
            if ((keys.Sides[f] & (1u << side)) == 0)
                return nullptr;
            const DWORD* value = cache->Find(keys.Words[f][side], keys.Sets[f][side]);
            if (value == nullptr)
                return nullptr;
            auto* record = static_cast<Record*>(view.At(static_cast<LONG>(*value)));
            if (record != nullptr)
                prefetch(record, side, frames[f]);
            return record;
        };
        guesses[2 * f] = guess(0);
        guesses[2 * f + 1] = guess(1);
    }
    // Only the one-frame path adds records, so the guesses hold until it has added one; from then on
    // every key takes that path.
    const DWORD added = table->GetAddedCount();
    for (int f = 0; f < count; ++f) {
        const StagedFrame& frame = frames[f];
        const auto countSide = [&](int side) {
            if (Record* record = guesses[2 * f + side]) {
                countFound(side, frame, record);
                return;
            }
            if ((keys.Sides[f] & (1u << side)) == 0)
                return;
            countSlow(side, *frame.Facts, frame.Time);
            if (table->GetAddedCount() != added)
                std::fill(guesses + 2 * f + side + 1, guesses + 2 * count, nullptr);
        };
        countSide(0);
        countSide(1);
    }
    table->Unlock();
}
}  // namespace

void CStatisticsTables::CountStagedBatch(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                         const ULONGLONG* times, int count, const STATISTICS_TABLE_LIMITS& limits,
                                         BOOL headersOnly, const CStatisticsFilterRules* sides,
                                         STATISTICS_KEY_CACHES* caches) const
{
    const bool nodes = set.NodeIndex != nullptr && set.NodeTable != nullptr;
    const bool macs = set.MacIndex != nullptr && set.MacTable != nullptr;
    StagedFrame frames[TABLE_BATCH_FRAMES];
    StagedKeys<NODE_KEY_CACHE> nodeKeys;
    StagedKeys<MAC_KEY_CACHE> macKeys;
    for (int f = 0; f < count; ++f) {
        const FRAME_FACTS& frame = *facts[f];
        // A side has a MAC address key exactly when it has a MAC address, which a node key needs.
        const unsigned macSides = MacKeyWords(frame, macKeys.Words[f]);
        const unsigned nodeSides =
            nodes ? NodeKeyWordsOfMacSides(CountedSides(sides, frame) & macSides, frame, nodeKeys.Words[f]) : 0;
        nodeKeys.Prepare(f, nodeSides, caches->Nodes);
        macKeys.Prepare(f, macs ? macSides : 0, caches->Macs);
        if ((nodeSides | macSides) != 0)
            StageFrame(frame, times[f], &frames[f]);
    }

    CountStaged<NODE_STATISTICS>(
        set.NodeTable, set.NodeIndex, frames, count, nodeKeys, &caches->Nodes,
        [](const NODE_STATISTICS* record, int side, const StagedFrame& frame) {
            PrefetchCommonAt(record, side, frame);
        },
        [](int side, const StagedFrame& frame, NODE_STATISTICS* record) {
            CountCommonAt(record, side, frame);
            CountFlagBits(frame.Flags, frame.Step, record);
        },
        [&, this](int side, const FRAME_FACTS& frame, ULONGLONG time) {
            CountNode(set, side, frame, time, limits.Nodes, headersOnly, &caches->Nodes);
        });
    if (set.ProtocolIndex != nullptr && set.ProtocolTable != nullptr)
        CountProtocols(set, facts, times, count, limits.Protocols, headersOnly, &caches->Protocols);
    CountStaged<MAC_ADDRESS_STATISTICS>(
        set.MacTable, set.MacIndex, frames, count, macKeys, &caches->Macs,
        [](const MAC_ADDRESS_STATISTICS* record, int side, const StagedFrame& frame) {
            PrefetchCommonAt(record, side, frame);
            PrefetchForWrite(&CounterAt(record, offsetof(MAC_ADDRESS_STATISTICS, Protocols), frame.SlotAt).Packets);
        },
        [](int side, const StagedFrame& frame, MAC_ADDRESS_STATISTICS* record) {
            // The NetBIOS slot counts the captured length, which is what the step adds for every slot.
            CountCommonAt(record, side, frame);
            Count(CounterAt(record, offsetof(MAC_ADDRESS_STATISTICS, Protocols), frame.SlotAt), frame.Step);
            CountFlagBits(frame.Flags, frame.Step, record);
        },
        [&, this](int side, const FRAME_FACTS& frame, ULONGLONG time) {
            CountMac(set, side, frame, time, limits.MacAddresses, &caches->Macs);
        });
}

void CStatisticsTables::CountProtocols(const STATISTICS_TABLE_SET& set, const FRAME_FACTS* const* facts,
                                       const ULONGLONG* times, int count, UINT limit, BOOL headersOnly,
                                       PROTOCOL_KEY_CACHE* cache) const
{
    // A busy link has few protocols, whose records stay in the nearer caches: no staging here.
    CQueueArray* table = set.ProtocolTable;
    table->Lock();
    if (cache == nullptr) {
        for (int f = 0; f < count; ++f)
            CountProtocol(set, *facts[f], times[f], limit, headersOnly, nullptr);
        table->Unlock();
        return;
    }
    cache->Follow(set.ProtocolIndex);
    CQueueArray::CLockedView view = table->LockedView();
    // The frames of a batch mostly repeat the previous frame's key: its record is taken again while
    // nothing has been added since it was found (the cache and the records stand as they were).
    constexpr size_t kWords = PROTOCOL_KEY_CACHE::kWords;
    uint64_t previous[kWords] = {};
    PROTOCOL_STATISTICS* previousRecord = nullptr;
    for (int f = 0; f < count; ++f) {
        const FRAME_FACTS& frame = *facts[f];
        uint64_t words[kWords];
        if (!ProtocolKeyWords(frame, headersOnly, words))
            continue;
        uint64_t difference = 0;
        for (size_t i = 0; i < kWords; ++i)
            difference |= words[i] ^ previous[i];
        PROTOCOL_STATISTICS* record = previousRecord;
        if (difference != 0 || record == nullptr) {
            const DWORD* value = cache->Find(words, cache->SetLineOfWords(words));
            record = value != nullptr ? static_cast<PROTOCOL_STATISTICS*>(view.At(static_cast<LONG>(*value))) : nullptr;
        }
        if (record != nullptr) {
            CountProtocolRecord(frame, record, times[f]);
            std::memcpy(previous, words, sizeof(words));
            previousRecord = record;
            continue;
        }
        CountProtocol(set, frame, times[f], limit, headersOnly, cache);
        view = table->LockedView();  // the one-frame path may have added a record
        previousRecord = nullptr;
    }
    table->Unlock();
}

// The protocol key as probe words, straight from the facts for IPv4, IPv6, ARP and RARP frames
// (what ProtocolIdentity and MakeProtocolKey make of them), through them for the rest.
bool CStatisticsTables::ProtocolKeyWords(const FRAME_FACTS& facts, BOOL headersOnly, uint64_t* words) const
{
    static_assert(sizeof(PROTOCOL_KEY) == 20 && offsetof(PROTOCOL_KEY, Detail) == 8 &&
                  offsetof(PROTOCOL_KEY, VlanId) == 16);
    int sub = 0;
    int detail = 0;
    DWORD extra = 0;
    if (facts.IsIP()) {
        if (facts.IPHeader == nullptr)
            return false;
        sub = facts.IPProtocol;
        if (sub == 6 || sub == 17) {
            detail = facts.ServicePort;
            // Only a frame of the BGP or RIP service has its payload read.
            if (facts.ServiceMatches != 0) {
                const UINT length = facts.PayloadLength;
                const BYTE* payload =
                    !headersOnly && facts.Payload != nullptr && length >= 1 ? facts.Payload : nullptr;
                extra = ServiceExtra(facts, sub, payload, length);
            }
        } else {
            // Worked out from the payload with the derived facts (0 without a payload).
            detail = headersOnly ? 0 : facts.PayloadDetail;
        }
    } else if (facts.EtherType == ETHERTYPE_ARP || facts.EtherType == ETHERTYPE_RARP) {
        detail = facts.Payload != nullptr && facts.PayloadLength >= 8 ? static_cast<int>(BE16(facts.Payload + 6)) : -1;
    } else {
        PROTOCOL_STATISTICS identity;  // only the identity fields are filled and read
        if (!ProtocolIdentity(facts, &identity, headersOnly))
            return false;
        PROTOCOL_KEY key;
        MakeProtocolKey(&identity, &key);
        words[2] = 0;
        std::memcpy(words, &key, sizeof(key));
        return true;
    }
    words[0] = static_cast<DWORD>(facts.EtherType) | (static_cast<uint64_t>(static_cast<uint32_t>(sub)) << 32);
    words[1] = static_cast<uint32_t>(detail) | (static_cast<uint64_t>(extra) << 32);
    words[2] = static_cast<uint32_t>(facts.VlanId);
    return true;
}

// The Extra of a TCP or UDP protocol record: the BGP message type or the RIP command.
DWORD CStatisticsTables::ServiceExtra(const FRAME_FACTS& facts, int ipProtocol, const BYTE* payload,
                                      UINT length) const
{
    if (m_Ports == nullptr || payload == nullptr)
        return 0;
    // The intake works the matches out once per port pair; other callers' facts leave them to us.
    int matches = facts.ServiceMatches;
    if (matches < 0) {
        const auto port1 = static_cast<DWORD>(facts.SourcePort);
        const auto port2 = static_cast<DWORD>(facts.DestinationPort);
        matches = (m_Ports->MatchService(port1, port2, ipProtocol, PORT_SERVICE_BGP) ? SERVICE_MATCHES_BGP : 0) |
                  (m_Ports->MatchService(port1, port2, ipProtocol, PORT_SERVICE_RIP) ? SERVICE_MATCHES_RIP : 0);
    }
    if ((matches & SERVICE_MATCHES_BGP) != 0 && length > 18)
        return payload[18];
    if ((matches & SERVICE_MATCHES_RIP) != 0)
        return payload[0];
    return 0;
}

bool CStatisticsTables::MakeNodeKey(int side, const FRAME_FACTS& facts, NODE_KEY* key)
{
    uint64_t words[2][3] = {};
    if (NodeKeyWords(1u << side, facts, words) == 0)
        return false;
    std::memcpy(key, words[side], sizeof(NODE_KEY));
    return true;
}

bool CStatisticsTables::MakeMacKey(int side, const FRAME_FACTS& facts, MAC_KEY* key)
{
    MAC_KEY_CACHE::Probe probe{};
    if (!MacKeyWords(side, facts, probe.Words))
        return false;
    MAC_KEY_CACHE::KeyOf(probe, key);
    return true;
}

bool CStatisticsTables::MakeProtocolKey(const FRAME_FACTS& facts, BOOL headersOnly, PROTOCOL_KEY* key) const
{
    PROTOCOL_KEY_CACHE::Probe probe{};
    if (!ProtocolKeyWords(facts, headersOnly, probe.Words))
        return false;
    PROTOCOL_KEY_CACHE::KeyOf(probe, key);
    return true;
}
