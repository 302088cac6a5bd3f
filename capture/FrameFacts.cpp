#include "FrameFacts.h"

#include "NetworkCounters.h"
#include "ProtocolRows.h"
#include "StatisticsFilterRules.h"

int MacProtocolSlot(int etherType, int ipProtocol)
{
    switch (etherType) {
    case 0x0800:
        switch (ipProtocol) {
        case 1: return MAC_ICMP;
        case 2: return MAC_IGMP;
        case 3: return MAC_GGP;
        case 6: return MAC_TCP;
        case 8: return MAC_EGP;
        case 9: return MAC_IGP;
        case 17: return MAC_UDP;
        case 88: return MAC_EIGRP;
        case 89: return MAC_OSPF;
        default: return MAC_OTHER_IPV4;
        }
    case 0x86DD:
        switch (ipProtocol) {
        case 6: return MAC_TCPV6;
        case 17: return MAC_UDPV6;
        case 58: return MAC_ICMPV6;
        default: return MAC_OTHER_IPV6;
        }
    case 0x0806: return MAC_ARP;
    case 0x8035: return MAC_RARP;
    case 0x809B:
    case 0x80F3: return MAC_APPLETALK;
    case 0x8137: return MAC_IPX;
    case ETHERTYPE_NETBEUI: return MAC_NETBIOS;
    case ETHERTYPE_OTHER_LLC: return MAC_LLC;
    default: return MAC_OTHER_ETHERTYPES;
    }
}

int IpPayloadDetail(int protocol, const CBoundedReader& payload)
{
    const int first = payload.U8Or(0, -1);
    if (first < 0)
        return 0;
    switch (protocol) {
    case 1:
    case 58: return first;                   // the ICMP type
    case 89: return payload.U8Or(1, 0);      // the OSPF packet type
    case 2: return first & 0x0F;             // the IGMP type's low half
    case 88: return first >> 4;              // the EIGRP version
    default: return 0;
    }
}

void CompleteFrameFacts(int service, FRAME_FACTS* facts)
{
    facts->Service = static_cast<int16_t>(service);
    facts->SidesCounted = -1;
    facts->ServicePort = -1;
    if (facts->IsTcpOrUdp())
        facts->ServicePort = facts->Packet->GetServicePort();
    const PROTOCOL_ROWS rows = PlaceProtocolRows(*facts);
    facts->RowLeaf = static_cast<int16_t>(rows.Leaf);
    facts->RowGroup = static_cast<int16_t>(rows.Group);
    facts->MinuteRowLeaf =
        static_cast<int16_t>(facts->EtherType == 0x86DD ? PlaceProtocolRows(*facts, true).Leaf : rows.Leaf);
    facts->ProtocolFlag = static_cast<int8_t>(CStatisticsFilterRules::ProtocolFlagOf(*facts));
    facts->ServiceMatches = static_cast<int8_t>(facts->IsTcpOrUdp() ? -1 : 0);
    PlaceIpSlots(*facts, facts->IpSlots);
    facts->MacSlot = static_cast<int16_t>(MacProtocolSlot(facts->EtherType, facts->IPProtocol));
    // Key-wise a frame of another IP protocol is its protocol and first two payload bytes, which is
    // all this reads, so the intake may remember it with the rest.
    const bool otherIp = facts->IsIP() && !facts->IsTcpOrUdp();
    facts->PayloadDetail =
        static_cast<int16_t>(otherIp ? IpPayloadDetail(facts->IPProtocol, facts->PayloadReader()) : 0);
}

void GatherFrameFacts(CPacket& packet, int service, FRAME_FACTS* facts)
{
    GatherFrameHeaders(packet, facts);
    CompleteFrameFacts(service, facts);
}
