#pragma once
// What the packet parser asks of the decoding framework's name tables and of the port definitions.
// The application installs one implementation at start-up; without one, every port and socket is
// unknown and every type is shown by its number.
#include "WinTypes.h"

class IPacketServices {
public:
    virtual ~IPacketServices() = default;

    // The port has a definition in the TCP table (ipProtocol 6) or the UDP table (any other value).
    virtual BOOL IsKnownPort(UINT port, int ipProtocol) const = 0;
    // TRUE with the name of the pair's service; FALSE with "%u<->%u" of the lower and higher port.
    virtual BOOL GetPortPairName(UINT portA, UINT portB, int ipProtocol, char* text, int size) const = 0;
    // The name of the first EtherType table row with the value; nullptr when no row has it.
    virtual const char* FindEtherTypeName(UINT type) const = 0;
    // The name in the IP protocol table's row of the number; nullptr above 103 or for a row without one.
    virtual const char* FindIPProtocolName(UINT protocol) const = 0;
    // The IPX socket name table has a row for the socket.
    virtual BOOL HasIPXSocketName(UINT socket) const = 0;
};

// Not owned; the object must outlive every parser. Set once before capture threads start.
void SetPacketServices(const IPacketServices* services);
const IPacketServices* GetPacketServices();
