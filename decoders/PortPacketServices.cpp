#include "PortPacketServices.h"

CPortPacketServices::CPortPacketServices(const CPortDefinitions& ports, const PACKET_NAME_TABLE_LOOKUPS& tables)
    : m_Ports(ports), m_Tables(tables)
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
    return m_Tables.FindEtherTypeName != nullptr ? m_Tables.FindEtherTypeName(type) : nullptr;
}

const char* CPortPacketServices::FindIPProtocolName(UINT protocol) const
{
    return m_Tables.FindIPProtocolName != nullptr ? m_Tables.FindIPProtocolName(protocol) : nullptr;
}

BOOL CPortPacketServices::HasIPXSocketName(UINT socket) const
{
    return m_Tables.HasIPXSocketName != nullptr ? m_Tables.HasIPXSocketName(socket) : FALSE;
}
