#pragma once
// The VLAN trunking protocol (SNAP protocol ID 0x2003): summary and subset advertisements (with one
// VLAN information record per VLAN), advertisement requests and join messages.
#include "ProtocolDecoder.h"

class CVTPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // One VLAN information record at data + position (a frame position); returns the position after
    // what it showed.
    int DecodeVLANInfo(HTREEITEM parent, const BYTE* data, int position);
    // The line of one TLV value at data + position; returns the position after it.
    int DecodeVLANTLV(HTREEITEM parent, int type, int length, const BYTE* data, int position);

private:
    void AddMessageLines(HTREEITEM node, size_t message);
    void AddDomainLines(HTREEITEM node, size_t message);
};
