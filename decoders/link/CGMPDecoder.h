#pragma once
// The group management messages by which a router tells switches which hosts joined or left which
// multicast groups: SNAP protocol ID 0x2001, or EtherType 0x2001.
#include "ProtocolDecoder.h"

class CCGMPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddMessageLines(HTREEITEM node, size_t message);
};
