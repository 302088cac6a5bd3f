#pragma once
// The port definitions' service lookup behind a declaration of its own: the port definition header and
// the capture filter profile header both define the transport constants, so no translation unit may
// include both.
#include "WinTypes.h"

class CPortDefinitions;

// CPortDefinitions::FindService, or -1 without port definitions.
int FindPortService(const CPortDefinitions* ports, UINT portA, UINT portB, int ipProtocol);
