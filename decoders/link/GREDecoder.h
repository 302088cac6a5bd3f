#pragma once
// Generic Routing Encapsulation (IP protocol 47 over IPv4 or IPv6), in the classic form and in the
// enhanced form of PPTP and the CDMA2000 A10 interface (payload length and call ID for the key,
// acknowledgement number).
#include "ProtocolDecoder.h"

class CGREDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    static const char* GetGREProtocolTypeName(UINT type);

private:
    void AddHeaderLines(HTREEITEM node, size_t header);
};
