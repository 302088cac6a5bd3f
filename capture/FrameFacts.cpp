#include "FrameFacts.h"

#include "NetworkCounters.h"
#include "ProtocolRows.h"
#include "StatisticsFilterRules.h"

void CompleteFrameFacts(int service, FRAME_FACTS* facts)
{
    facts->Service = static_cast<int16_t>(service);
    facts->SidesCounted = -1;
    facts->ServicePort = -1;
    if (facts->IsIP() && (facts->IPProtocol == 6 || facts->IPProtocol == 17))
        facts->ServicePort = facts->Packet->GetServicePort();
    const PROTOCOL_ROWS rows = PlaceProtocolRows(*facts);
    facts->RowLeaf = static_cast<int16_t>(rows.Leaf);
    facts->RowGroup = static_cast<int16_t>(rows.Group);
    facts->MinuteRowLeaf =
        static_cast<int16_t>(facts->EtherType == 0x86DD ? PlaceProtocolRows(*facts, true).Leaf : rows.Leaf);
    facts->ProtocolFlag = static_cast<int8_t>(CStatisticsFilterRules::ProtocolFlagOf(*facts));
    facts->ServiceMatches = -1;
    PlaceIpSlots(*facts, facts->IpSlots);
}

void GatherFrameFacts(CPacket& packet, int service, FRAME_FACTS* facts)
{
    GatherFrameHeaders(packet, facts);
    CompleteFrameFacts(service, facts);
}
