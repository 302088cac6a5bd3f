#pragma once
// The distance-vector routing protocols recognised by their service ports: RIP versions 1 and 2
// (CRIPDecoder) and RIPng, RIP for IPv6 (CRIPngDecoder). Both show the four-byte header and the
// 20-byte route entries, and append a summary to the transport's.
#include "ProtocolDecoder.h"

class CRIPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddMessageLines(HTREEITEM node);
};

class CRIPngDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    static const char* GetRIPngCommandName(UINT command);

private:
    void AddMessageLines(HTREEITEM node);
};
