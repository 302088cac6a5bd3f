#include "ApplicationPayload.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "AppPortDefinitions.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "Packet.h"

namespace {

UINT PortOf(int port)
{
    return port >= 0 ? static_cast<UINT>(port) : 0xFFFFFFFFu;
}

}  // namespace

bool IsIPTransportPacket(CPacket* packet)
{
    return packet != nullptr && IsIPEtherType(packet->GetEtherType()) && IsTcpOrUdpProtocol(packet->GetIPProtocol());
}

bool MatchPacketService(CPacket* packet, int service)
{
    return MatchAppService(PortOf(packet->GetSourcePort()), PortOf(packet->GetDestinationPort()),
                           packet->GetIPProtocol(), service) != FALSE;
}

int FindPacketService(CPacket* packet)
{
    const CPortDefinitions* ports = GetAppPortDefinitions();
    if (ports == nullptr)
        return -1;
    return ports->FindService(PortOf(packet->GetSourcePort()), PortOf(packet->GetDestinationPort()),
                              packet->GetIPProtocol());
}

