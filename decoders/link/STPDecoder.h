#pragma once
// Spanning-tree bridge protocol data units (802.1D) in 802.2 LLC frames of SAP 0x42, or in SNAP
// frames of protocol ID 0x010B (per-VLAN spanning tree).
#include "ProtocolDecoder.h"

class CSTPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddBPDULines(HTREEITEM node, size_t bpdu);
};
