#pragma once
// AppleTalk's address resolution (AARP, EtherType 0x80F3) and datagram delivery (DDP, 0x809B). The
// tree reads the AppleTalk data behind an 802.3 SNAP header; the summary reads the payload it is given.
#include "ProtocolDecoder.h"

class CAARPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddFieldLines(HTREEITEM node, size_t at);
};

class CDDPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddFieldLines(HTREEITEM node, size_t at);
};
