#include "FrameFacts.h"

#include "NetworkCounters.h"
#include "ProtocolRows.h"
#include "StatisticsFilterRules.h"

void CompleteFrameFacts(int service, FRAME_FACTS* facts)
{
    facts->Service = service;
    facts->SidesCounted = -1;
    facts->ServicePort = -1;
    if (facts->IsIP() && (facts->IPProtocol == 6 || facts->IPProtocol == 17))
        facts->ServicePort = facts->Packet->GetServicePort();
    const PROTOCOL_ROWS rows = PlaceProtocolRows(*facts);
    facts->RowLeaf = rows.Leaf;
    facts->RowGroup = rows.Group;
    facts->MinuteRowLeaf = facts->EtherType == 0x86DD ? PlaceProtocolRows(*facts, true).Leaf : rows.Leaf;
    facts->ProtocolFlag = CStatisticsFilterRules::ProtocolFlagOf(*facts);
    PlaceIpSlots(*facts, facts->IpSlots);
}

void GatherFrameFacts(CPacket& packet, int service, FRAME_FACTS* facts)
{
    GatherFrameHeaders(packet, facts);
    CompleteFrameFacts(service, facts);
}
