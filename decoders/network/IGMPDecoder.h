#pragma once
// IGMP messages (IP protocol 2) and the DVMRP messages carried in them (type nibble 3): the tree and
// the packet list's summary line.
#include "ProtocolDecoder.h"

class CIGMPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    HTREEITEM AddDVMRPLines(size_t message);
    HTREEITEM AddIGMPLines(size_t message);
};
