#include "FrameFacts.h"

#include "NetworkCounters.h"
#include "PortDefinitions.h"
#include "ProtocolRows.h"
#include "StatisticsFilterRules.h"

int MacProtocolSlot(int etherType, int ipProtocol)
{
    switch (etherType) {
    case ETHERTYPE_IPV4:
        switch (ipProtocol) {
        case IP_PROTOCOL_ICMP: return MAC_ICMP;
        case IP_PROTOCOL_IGMP: return MAC_IGMP;
        case IP_PROTOCOL_GGP: return MAC_GGP;
        case IP_PROTOCOL_TCP: return MAC_TCP;
        case IP_PROTOCOL_EGP: return MAC_EGP;
        case IP_PROTOCOL_IGP: return MAC_IGP;
        case IP_PROTOCOL_UDP: return MAC_UDP;
        case IP_PROTOCOL_IGRP: return MAC_EIGRP;
        case IP_PROTOCOL_OSPF: return MAC_OSPF;
        default: return MAC_OTHER_IPV4;
        }
    case ETHERTYPE_IPV6:
        switch (ipProtocol) {
        case IP_PROTOCOL_TCP: return MAC_TCPV6;
        case IP_PROTOCOL_UDP: return MAC_UDPV6;
        case IP_PROTOCOL_ICMPV6: return MAC_ICMPV6;
        default: return MAC_OTHER_IPV6;
        }
    case ETHERTYPE_ARP: return MAC_ARP;
    case ETHERTYPE_RARP: return MAC_RARP;
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP: return MAC_APPLETALK;
    case ETHERTYPE_IPX: return MAC_IPX;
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
    case IP_PROTOCOL_ICMP:
    case IP_PROTOCOL_ICMPV6: return first;                 // the ICMP type
    case IP_PROTOCOL_OSPF: return payload.U8Or(1, 0);      // the OSPF packet type
    case IP_PROTOCOL_IGMP: return first & 0x0F;             // the IGMP type's low half
    case IP_PROTOCOL_IGRP: return first >> 4;              // the EIGRP version
    default: return 0;
    }
}

void CompleteFrameFacts(int service, FRAME_FACTS* facts)
{
    facts->Service = static_cast<int16_t>(service);
    facts->SidesCounted = -1;
    facts->ServicePort = -1;
    if (facts->IsTcpOrUdp())
        facts->ServicePort = facts->Packet->GetServicePortOf(facts->SourcePort, facts->DestinationPort, facts->IPProtocol);
    const PROTOCOL_ROWS rows = PlaceProtocolRows(*facts);
    facts->RowLeaf = static_cast<int16_t>(rows.Leaf);
    facts->RowGroup = static_cast<int16_t>(rows.Group);
    facts->MinuteRowLeaf =
        static_cast<int16_t>(facts->EtherType == ETHERTYPE_IPV6 ? PlaceProtocolRows(*facts, true).Leaf : rows.Leaf);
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

int FindFactsService(const CPortDefinitions* ports, const FRAME_FACTS& facts)
{
    if (ports == nullptr || !facts.IsTcpOrUdp() || facts.SourcePort < 0 || facts.DestinationPort < 0)
        return -1;
    return ports->FindService(static_cast<UINT>(facts.SourcePort), static_cast<UINT>(facts.DestinationPort),
                              facts.IPProtocol);
}
