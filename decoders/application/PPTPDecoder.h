#pragma once
// Point-to-Point Tunneling Protocol control messages on the ports of the "PPTP" service: the 12-byte
// header, the body of each of the fifteen control message types field by field, the rest as
// "Protocol Data"; the summary appends the control type's and the message type's names.
#include "PortServiceDecoder.h"

class CPPTPDecoder : public CPortServiceDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text (DECODER_SUMMARY_TEXT_SIZE characters).
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

private:
    void AddHeaderLines(HTREEITEM node, const CBoundedReader& message);
};
