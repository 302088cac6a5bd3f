#pragma once
// The packet parser's services: the port questions answered by the port definitions, the name
// table questions handed to the functions the name tables provide.
#include "PacketServices.h"
#include "PortDefinitions.h"

struct PACKET_NAME_TABLE_LOOKUPS {
    const char* (*FindEtherTypeName)(UINT type);
    const char* (*FindIPProtocolName)(UINT protocol);
    BOOL (*HasIPXSocketName)(UINT socket);
};

class CPortPacketServices : public IPacketServices {
public:
    // Neither is owned; both must outlive the object. A null function answers "no name".
    CPortPacketServices(const CPortDefinitions& ports, const PACKET_NAME_TABLE_LOOKUPS& tables);

    BOOL IsKnownPort(UINT port, int ipProtocol) const override;
    BOOL GetPortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const override;
    const char* FindEtherTypeName(UINT type) const override;
    const char* FindIPProtocolName(UINT protocol) const override;
    BOOL HasIPXSocketName(UINT socket) const override;

private:
    const CPortDefinitions& m_Ports;
    PACKET_NAME_TABLE_LOOKUPS m_Tables;
};
