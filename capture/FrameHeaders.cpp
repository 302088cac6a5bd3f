#include "FrameFacts.h"

void GatherFrameHeaders(CPacket& packet, FRAME_FACTS* facts)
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
    facts->PayloadLength = 0;
    facts->Payload = packet.GetPayload(&facts->PayloadLength);
    if (facts->Payload == nullptr)
        facts->PayloadLength = 0;
}
