#pragma once
// The application's port definitions as the decoders reach them. The application object owns the
// store and installs it once at start-up, before any decoder runs; until then (and in programs
// without one) every port is "unknown" and no service test matches.
#include "PortDefinitions.h"

// Not owned; the store must outlive every decoder that may use it.
void SetAppPortDefinitions(const CPortDefinitions* store);
const CPortDefinitions* GetAppPortDefinitions();

// The definition's name of a port, or "unknown"; text holds PORT_NAME_SIZE characters.
void GetAppPortName(UINT port, int ipProtocol, char (&text)[PORT_NAME_SIZE]);
// The same from the given store, or from the application's when it is null.
void GetPortNameFrom(const CPortDefinitions* store, UINT port, int ipProtocol, char (&text)[PORT_NAME_SIZE]);
// A service test against the installed store; FALSE without one.
BOOL MatchAppService(UINT portA, UINT portB, int ipProtocol, int service);
