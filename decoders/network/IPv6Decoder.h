#pragma once
// The IPv6 header of a frame in the decoded tree with the extension headers behind it: hop-by-hop
// options, routing, fragment, authentication and destination options. Other decoders call
// AddIPv6Header to show an IPv6 header quoted inside their own message.
#include "ProtocolDecoder.h"

class CIPv6Decoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The node titled title, the fixed header's lines and the extension headers' lines from the
    // current offset (the caller attached the decoder at the header); returns the offset reached.
    // Throws the truncation signal when a needed byte is missing; callers run it in their guard.
    int AddIPv6Header(const char* title, CPacket* packet, const BYTE* header, int frameLength, HTREEITEM* node);

    // One extension header each, its lines under parent; each returns the header it was given.
    const BYTE* DecodeHopByHopHeader(HTREEITEM parent, const BYTE* extensionHeader);
    const BYTE* DecodeRoutingHeader(HTREEITEM parent, const BYTE* extensionHeader);
    const BYTE* DecodeFragmentHeader(HTREEITEM parent, const BYTE* extensionHeader);
    const BYTE* DecodeAuthenticationHeader(HTREEITEM parent, const BYTE* extensionHeader);
    const BYTE* DecodeDestinationOptionsHeader(HTREEITEM parent, const BYTE* extensionHeader);
    const BYTE* DecodeIPv6Options(HTREEITEM parent, const BYTE* extensionHeader);

private:
    // Bytes an extension header of type nextHeader occupies, from its length byte.
    static int ExtensionLength(UINT nextHeader, UINT lengthByte);
    int HeaderOffset(const BYTE* extensionHeader) const;
};

const char* GetRouterAlertName(UINT value);

// The text of the 16-byte IPv6 address at p, without a name. out holds at least 80 characters.
char* FormatIPv6Address(const BYTE* p, char* out);
