#include "FrameFacts.h"

void GatherFrameHeaders(CPacket& packet, FRAME_FACTS* facts)
{
    facts->Packet = &packet;
    packet.GetHeaderFacts(facts);
    facts->Length = facts->Captured;
    facts->SizeClass = SizeClassOf(facts->Captured);
    facts->DestinationClass = DestinationClassOf(facts->DestinationMac);
}
