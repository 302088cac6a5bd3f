#pragma once
// The discovery protocol by which a device announces itself to its neighbours (SNAP protocol ID
// 0x2000): a 4-byte header and a list of type-length-value records.
#include "ProtocolDecoder.h"

class CCDPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    static const char* GetCDPTLVName(UINT type);
    static const char* GetCDPOUIName(UINT oui);
    static const char* GetCDPProtocolIDName(UINT id);

private:
    void AddTLVLines(HTREEITEM node, size_t cdp);
    void AddValueLines(HTREEITEM tlv, UINT type, const CBoundedReader& value);
    void AddAddressLines(HTREEITEM tlv, const CBoundedReader& value);
    void AddPrefixLines(HTREEITEM tlv, const CBoundedReader& value);
    void AddHelloLines(HTREEITEM tlv, const CBoundedReader& value);
    // A line covering the whole value with its hex text.
    void AddHexValueLine(const char* label, HTREEITEM tlv, const CBoundedReader& value);
};
