#pragma once
// The IPv4 header of a frame in the decoded tree: the fields, the verified header checksum and the
// options, preceded by the PPPoE session and PPP lines when the datagram came over PPPoE. Other
// decoders call AddIPv4Header to show a header quoted inside their own message.
#include "ProtocolDecoder.h"

class CIPv4Decoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The node titled title and the fixed header's lines at the current offset (the caller attached
    // the decoder there); returns the offset after the 20-byte fixed header. verifyChecksum FALSE
    // shows the stored checksum only (quoted headers). Throws the truncation signal when a field
    // beyond the fixed header is needed and missing; callers run it inside their read guard.
    int AddIPv4Header(const char* title, CPacket* packet, const BYTE* header, int frameLength, HTREEITEM* node,
                      BOOL verifyChecksum);
    // The PPPoE session and PPP protocol lines; returns the offset after their 8 bytes.
    int DecodePPPoEHeader(CPacket* packet, HTREEITEM* node);

private:
    void AddOptions(HTREEITEM node, int headerOffset, int headerLength);
};

const char* GetIPv4OptionName(UINT type);
