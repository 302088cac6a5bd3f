#pragma once
// What the counting of one frame asks of it, gathered once. The intake counts a frame into the
// dashboard block, the minute samples, the network-wide counters, the statistics filter and three
// tables; each used to ask the parser the same questions again (ether type, IP protocol, header
// pointers, length), and at line rate those repeated calls cost as much as the counting. Every
// counting function of the intake has a variant that reads these facts; the CPacket variants gather
// them and call it, so there is one way of counting.
//
// Every field is exactly what the named CPacket getter answers; the packet stays reachable for the
// rare questions (payload bytes of ICMP, DHCP, IPX, LLC ...).
#include "Packet.h"
#include "StatisticsRecords.h"

struct FRAME_FACTS {
    CPacket* Packet = nullptr;
    UINT Captured = 0;             // GetCapturedLength()
    double Length = 0;             // the same as the counters add it
    int SizeClass = 0;             // SizeClassOf(Captured)
    int DestinationClass = 0;      // DestinationClassOf(DestinationMac)
    const BYTE* SourceMac = nullptr;       // GetSourceMAC()
    const BYTE* DestinationMac = nullptr;  // GetDestinationMAC()
    int EtherType = -1;            // GetEtherType()
    int VlanId = -1;               // GetVLANID()
    const BYTE* IPHeader = nullptr;  // GetIPHeader()
    int IPProtocol = -1;           // GetIPProtocol()
    int SourcePort = -1;           // GetSourcePort()
    int DestinationPort = -1;      // GetDestinationPort()
    // The TCP flags byte of an IPv4 or IPv6 TCP frame with a whole 20-byte TCP header, else -1.
    int TcpFlags = -1;
    int Service = -1;              // the PORT_SERVICE identifier the caller found, or -1

    bool IsIP() const { return EtherType == 0x0800 || EtherType == 0x86DD; }
};

inline void GatherFrameFacts(CPacket& packet, int service, FRAME_FACTS* facts)
{
    facts->Packet = &packet;
    facts->Captured = packet.GetCapturedLength();
    facts->Length = facts->Captured;
    facts->SizeClass = SizeClassOf(facts->Captured);
    facts->SourceMac = packet.GetSourceMAC();
    facts->DestinationMac = packet.GetDestinationMAC();
    facts->DestinationClass = DestinationClassOf(facts->DestinationMac);
    facts->EtherType = packet.GetEtherType();
    facts->VlanId = packet.GetVLANID();
    facts->IPHeader = packet.GetIPHeader(nullptr);
    facts->IPProtocol = packet.GetIPProtocol();
    facts->SourcePort = packet.GetSourcePort();
    facts->DestinationPort = packet.GetDestinationPort();
    facts->TcpFlags = -1;
    if (facts->IsIP() && facts->IPProtocol == 6) {
        UINT length = 0;
        const BYTE* tcp = packet.GetTransportHeader(&length);
        if (tcp != nullptr && length >= 20)
            facts->TcpFlags = tcp[13];
    }
    facts->Service = service;
}
