#pragma once
// PPP control packets carried straight in Ethernet II frames whose type field holds the PPP
// protocol number (link, network, compression, callback and bandwidth allocation control, CHAP):
// the four-byte control header with its code's name, the rest in hex, and the whole summary line.
#include "ProtocolDecoder.h"

class CPPPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Replaces text (DECODER_SUMMARY_TEXT_SIZE characters) with the control packet's line.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;
};
