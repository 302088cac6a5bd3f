#pragma once
// Border Gateway Protocol over its TCP or UDP service ports: the message bytes in hex under the
// protocol node, and a summary of the first message's type and length appended to the transport's.
#include "ProtocolDecoder.h"

class CBGPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;
};
