#include "PortPacketServices.h"

#include "ProtocolTables.h"

CPortPacketServices::CPortPacketServices(const CPortDefinitions& ports) : m_Ports(ports)
{
}

BOOL CPortPacketServices::IsKnownPort(UINT port, int ipProtocol) const
{
    return m_Ports.IsKnownPort(port, ipProtocol);
}

BOOL CPortPacketServices::GetPortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const
{
    return m_Ports.GetPortPairName(portA, portB, ipProtocol, text, size);
}

const char* CPortPacketServices::FindEtherTypeName(UINT type) const
{
    return ::FindEtherTypeName(type);
}

const char* CPortPacketServices::FindIPProtocolName(UINT protocol) const
{
    return ::FindIPProtocolName(protocol);
}

BOOL CPortPacketServices::HasIPXSocketName(UINT socket) const
{
    return ::HasIPXSocketName(socket);
}
