#pragma once
// Exterior Gateway Protocol (IP protocol 8): the header and the fields of reachability, poll,
// neighbour acquisition and error messages, and a summary line that replaces the packet's.
#include "ProtocolDecoder.h"

class CEGPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Replaces text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddMessageLines(HTREEITEM node);
};
