#pragma once
// Hot Standby Router Protocol (UDP port 1985): hello, coup and resign messages field by field, the
// advertisement with its group counts, and a summary appended to the transport's.
#include "ProtocolDecoder.h"

class CHSRPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    static const char* GetHSRPOpcodeName(UINT opcode);
    static const char* GetHSRPStateName(UINT state);
    static const char* GetHSRPAdvertTypeName(UINT type);
    static const char* GetHSRPAdvertStateName(UINT state);

private:
    void AddMessageLines(HTREEITEM node);
};
