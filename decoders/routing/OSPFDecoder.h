#pragma once
// Open Shortest Path First version 2 (IP protocol 89): the common header and the fixed fields of
// hello, database description, link state request and update packets (the lists behind them in
// hex), and a summary line that replaces the packet's.
#include "ProtocolDecoder.h"

class COSPFDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Replaces text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddPacketLines(HTREEITEM node, size_t message);
};
