#pragma once
// Telnet: the payload split into data (hex lines) and in-band commands (IAC sequences, option
// negotiation and subnegotiation), each command sequence one line naming its bytes. No summary.
#include "ProtocolDecoder.h"

class CTelnetDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Always FALSE: a Telnet segment has no summary of its own.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void WalkPayload(HTREEITEM data, const BYTE* payload, UINT length);
};
