#include "NetworkCounters.h"

#include <array>

namespace {
constexpr int kNoSlot = -1;

// Service identifier to service slot.
constexpr std::array<int8_t, 83> MakeServiceSlots()
{
    std::array<int8_t, 83> slots{};
    for (auto& s : slots)
        s = kNoSlot;
    slots[12] = slots[13] = SLOT_SERVICE_FTP;
    slots[18] = SLOT_SERVICE_HTTP;
    slots[19] = SLOT_SERVICE_HTTPS;
    slots[21] = slots[22] = SLOT_SERVICE_IMAP;
    slots[34] = SLOT_SERVICE_NETBIOS_NAME;
    slots[35] = SLOT_SERVICE_NETBIOS_DATAGRAM;
    slots[36] = SLOT_SERVICE_NETBIOS_SESSION;
    slots[38] = SLOT_SERVICE_NFS;
    slots[39] = SLOT_SERVICE_NNTP;
    slots[43] = SLOT_SERVICE_POP3;
    slots[48] = SLOT_SERVICE_REXEC;
    slots[51] = SLOT_SERVICE_RLOGIN;
    slots[52] = SLOT_SERVICE_RTELNET;
    slots[60] = SLOT_SERVICE_SMTP;
    slots[62] = SLOT_SERVICE_SNMP;
    slots[63] = SLOT_SERVICE_SNMP_TRAP;
    slots[74] = SLOT_SERVICE_TELNET;
    slots[75] = SLOT_SERVICE_TFTP;
    return slots;
}
constexpr auto kServiceSlots = MakeServiceSlots();

int IcmpUnreachableSlot(UINT code)
{
    switch (code) {
    case 0: return SLOT_ICMP_NETWORK_UNREACHABLE;
    case 1: return SLOT_ICMP_HOST_UNREACHABLE;
    case 2: return SLOT_ICMP_PROTOCOL_UNREACHABLE;
    case 3: return SLOT_ICMP_PORT_UNREACHABLE;
    case 5: return SLOT_ICMP_SOURCE_ROUTE_FAILED;
    case 6: return SLOT_ICMP_NETWORK_UNKNOWN;
    case 7: return SLOT_ICMP_HOST_UNKNOWN;
    case 9: return SLOT_ICMP_NETWORK_PROHIBITED;
    case 10: return SLOT_ICMP_HOST_PROHIBITED;
    default: return kNoSlot;
    }
}

int IcmpSlot(UINT type)
{
    switch (type) {
    case 0: return SLOT_ICMP_ECHO_REPLY;
    case 4: return SLOT_ICMP_SOURCE_QUENCH;
    case 5: return SLOT_ICMP_REDIRECT;
    case 6: return SLOT_ICMP_ALTERNATE_HOST_ADDRESS;
    case 8: return SLOT_ICMP_ECHO_REQUEST;
    case 9: return SLOT_ICMP_ROUTER_ADVERTISEMENT;
    case 10: return SLOT_ICMP_ROUTER_SELECTION;
    case 11: return SLOT_ICMP_TIME_EXCEEDED;
    case 12: return SLOT_ICMP_PARAMETER_PROBLEM;
    default: return kNoSlot;
    }
}

inline void Count(NETWORK_STATISTICS* block, int slot, double length)
{
    if (slot != kNoSlot)
        CountFrame(block->Slots[slot], length);
}
inline void Count(NETWORK_STATISTICS* block, int slot, FRAME_STEP step)
{
    if (slot != kNoSlot)
        CountFrame(block->Slots[slot], step);
}

// The slot of a destination class (any class but broadcast and multicast counts as unicast) and of a
// size class (beyond the last, the last).
inline int DestinationSlot(int destinationClass)
{
    const auto destination = static_cast<unsigned>(destinationClass);
    return SLOT_BROADCAST + static_cast<int>(destination < unsigned{DESTINATION_UNICAST} ? destination : unsigned{DESTINATION_UNICAST});
}
inline int SizeSlot(int sizeClass)
{
    const auto size = static_cast<unsigned>(sizeClass);
    return SLOT_SIZE_0_64 + static_cast<int>(size < SIZE_CLASSES - 1 ? size : SIZE_CLASSES - 1);
}

// The ICMP slot of a message's type (and code), or none.
int IcmpMessageSlot(const FRAME_FACTS& facts)
{
    const CBoundedReader payload = facts.PayloadReader();
    const int type = payload.U8Or(0, -1);
    if (type < 0)
        return kNoSlot;
    if (type == 3) {
        const int code = payload.U8Or(1, -1);
        return code >= 0 ? IcmpUnreachableSlot(static_cast<UINT>(code)) : kNoSlot;
    }
    return IcmpSlot(static_cast<UINT>(type));
}

int ServiceSlot(int service)
{
    return service >= 0 && service < static_cast<int>(kServiceSlots.size()) ? kServiceSlots[static_cast<size_t>(service)]
                                                                             : kNoSlot;
}

void PlaceIPv4Slots(const FRAME_FACTS& facts, int16_t* slots)
{
    slots[0] = SLOT_IPV4;
    int second = kNoSlot;
    int third = kNoSlot;
    switch (facts.IPProtocol) {
    case IP_PROTOCOL_ICMP: second = SLOT_ICMP; third = IcmpMessageSlot(facts); break;
    case IP_PROTOCOL_IGMP: second = SLOT_IGMP; break;
    case IP_PROTOCOL_GGP: second = SLOT_GGP; break;
    case IP_PROTOCOL_EGP: second = SLOT_EGP; break;
    case IP_PROTOCOL_IGP: second = SLOT_IGP; break;
    case IP_PROTOCOL_IGRP: second = SLOT_EIGRP; break;
    case IP_PROTOCOL_OSPF: second = SLOT_OSPF; break;
    case IP_PROTOCOL_TCP: second = SLOT_TCP; third = ServiceSlot(facts.Service); break;
    case IP_PROTOCOL_UDP: second = SLOT_UDP; third = ServiceSlot(facts.Service); break;
    default: second = SLOT_OTHER_IPV4; break;
    }
    slots[1] = static_cast<int16_t>(second);
    slots[2] = static_cast<int16_t>(third);
}

int IPv6Slot(int nextHeader)
{
    switch (nextHeader) {
    case IP_PROTOCOL_ICMPV6: return SLOT_ICMPV6;
    case IP_PROTOCOL_TCP: return SLOT_TCPV6;
    case IP_PROTOCOL_UDP: return SLOT_UDPV6;
    default: return SLOT_OTHER_IPV6;
    }
}
void CountServices(int ipProtocol, int service, NETWORK_STATISTICS* block, double length)
{
    Count(block, IsTcpOrUdpProtocol(ipProtocol) ? ServiceSlot(service) : SLOT_OTHER_IPV4, length);
}
}  // namespace

void UpdateServiceCounters(int ipProtocol, int service, NETWORK_STATISTICS* block, CPacket& packet)
{
    CountServices(ipProtocol, service, block, packet.GetCapturedLength());
}

void UpdateIpxCounters(int sourceSocket, int destinationSocket, NETWORK_STATISTICS* block, CPacket& packet)
{
    auto either = [&](int socket) { return sourceSocket == socket || destinationSocket == socket; };
    auto inRange = [](int s) { return s >= 0x550 && s <= 0x554; };
    int slot = SLOT_IPX_OTHER;
    if (either(0x456)) slot = SLOT_IPX_DIAGNOSTIC;
    else if (either(0x451)) slot = SLOT_IPX_NCP;
    else if (either(0x9001)) slot = SLOT_IPX_NLSP;
    else if (inRange(sourceSocket) || inRange(destinationSocket)) slot = SLOT_IPX_NMPI;
    else if (either(0x453)) slot = SLOT_IPX_RIP;
    else if (either(0x452)) slot = SLOT_IPX_SAP;
    else if (either(0x457)) slot = SLOT_IPX_SERIALIZATION;
    else if (either(0x900F)) slot = SLOT_IPX_SNMP;
    else if (either(0x9010)) slot = SLOT_IPX_SNMP_TRAP;
    else if (either(0x9004)) slot = SLOT_IPX_WAN;
    else if (either(0x455)) slot = SLOT_IPX_NETBIOS;
    else if (either(0x9086)) slot = SLOT_IPX_PING;
    Count(block, slot, packet.GetCapturedLength());
}

void UpdateNetBIOSCounter(NETWORK_STATISTICS* block, CPacket& packet)
{
    Count(block, SLOT_NETBIOS, packet.GetCapturedLength());
}

BOOL UpdateNetworkStatistics(NETWORK_STATISTICS* block, int service, CPacket& packet)
{
    if (block == nullptr)
        return FALSE;
    FRAME_FACTS facts;
    GatherFrameFacts(packet, service, &facts);
    return UpdateNetworkStatistics(block, facts);
}

void PlaceIpSlots(const FRAME_FACTS& facts, int16_t slots[IP_SLOTS])
{
    for (int k = 0; k < IP_SLOTS; ++k)
        slots[k] = kNoSlot;
    if (facts.EtherType == ETHERTYPE_IPV4)
        PlaceIPv4Slots(facts, slots);
    else if (facts.EtherType == ETHERTYPE_IPV6)
        slots[0] = static_cast<int16_t>(IPv6Slot(facts.IPProtocol));
}

BOOL UpdateNetworkStatistics(NETWORK_STATISTICS* block, const FRAME_FACTS& facts)
{
    if (block == nullptr)
        return FALSE;
    CPacket& packet = *facts.Packet;
    const double length = facts.Length;
    const FRAME_STEP step = FrameStepOf(length);
    AddFrameStep(&block->Packets, step);
    // Every frame has a destination and a size class: their slots need no test for "none".
    CountFrame(block->Slots[DestinationSlot(facts.DestinationClass)], step);
    CountFrame(block->Slots[SizeSlot(facts.SizeClass)], step);

    if (facts.IsIP()) {
        for (const int16_t slot : facts.IpSlots)
            Count(block, slot, step);
        return TRUE;
    }
    switch (facts.EtherType) {
    case ETHERTYPE_ARP: Count(block, SLOT_ARP, step); break;
    case ETHERTYPE_RARP: Count(block, SLOT_RARP, step); break;
    case ETHERTYPE_APPLETALK:
    case ETHERTYPE_AARP: Count(block, SLOT_APPLETALK, step); break;
    case ETHERTYPE_NETBEUI: UpdateNetBIOSCounter(block, packet); break;
    case ETHERTYPE_OTHER_LLC: Count(block, SLOT_LLC, step); break;
    case ETHERTYPE_IPX: UpdateIpxCounters(packet.GetIPXSourceSocket(), packet.GetIPXDestinationSocket(), block, packet); break;
    default: Count(block, SLOT_OTHER_ETHERTYPES, step); break;
    }
    return TRUE;
}
