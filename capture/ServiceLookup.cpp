#include "ServiceLookup.h"

#include "PortDefinitions.h"

int FindPortService(const CPortDefinitions* ports, UINT portA, UINT portB, int ipProtocol)
{
    return ports != nullptr ? ports->FindService(portA, portB, ipProtocol) : -1;
}
