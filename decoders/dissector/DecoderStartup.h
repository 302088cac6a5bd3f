#pragma once
// What every program that decodes frames sets up before its first decode: the port definitions
// that the application-layer decoders and the summary lines consult to recognise a service, and,
// over the same definitions, the services through which the packet model names ports, EtherTypes
// and IP protocols. The windowed program, the decode program and the tests start the decoders
// through this one function, so that none of them decodes with less than the others.
class CPortDefinitions;

// Installs ports for every decoder and for the packet model. Not owned: the definitions must
// outlive every decode and capture that may run. A later start replaces the earlier one.
void StartDecoders(const CPortDefinitions& ports);
// Withdraws what StartDecoders installed: afterwards every port is unknown and every type is shown
// by its number. What was installed stays valid for a thread still inside a decode.
void StopDecoders();
