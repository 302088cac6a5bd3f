#pragma once
// The packet parser's services as the program installs them: the port questions answered by the
// port definitions, the name questions by the protocol name tables.
#include "PacketServices.h"
#include "PortDefinitions.h"

class CPortPacketServices : public IPacketServices {
public:
    // The definitions are not owned and must outlive the object.
    explicit CPortPacketServices(const CPortDefinitions& ports);

    BOOL IsKnownPort(UINT port, int ipProtocol) const override;
    BOOL GetPortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const override;
    const char* FindEtherTypeName(UINT type) const override;
    const char* FindIPProtocolName(UINT protocol) const override;
    BOOL HasIPXSocketName(UINT socket) const override;

private:
    const CPortDefinitions& m_Ports;
};
