#pragma once
// Network Time Protocol packets on the ports of the "NTP" service: time packets (modes 0 to 5) with
// their timestamps, reference identifiers and extension fields, and the fixed headers of control
// (mode 6) and private (mode 7) messages; the summary appends "Control" or "Private".
#include <cstddef>

#include "PortServiceDecoder.h"

// Room of a timestamp's text, terminator included.
constexpr size_t NTP_TIMESTAMP_TEXT_SIZE = 48;
// Room of a reference identifier's text, terminator included.
constexpr size_t NTP_REFERENCE_TEXT_SIZE = 48;

class CNTPDecoder : public CPortServiceDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Appends to text (DECODER_SUMMARY_TEXT_SIZE characters).
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // "(NULL)", "(invalid timestamp)" or the UTC date and time of seconds since 1900 and a fraction
    // in units of 2^-32 s; text holds NTP_TIMESTAMP_TEXT_SIZE characters.
    static char* FormatTimestamp(uint32_t seconds, uint32_t fraction, char* text);
    // The reference clock named by the four identifier bytes of a stratum 0 or 1 packet; text holds
    // NTP_REFERENCE_TEXT_SIZE characters.
    static char* FormatReference(const BYTE* identifier, char* text);

private:
    void AddModeFlags(HTREEITEM node, const CBoundedReader& packet);
    void AddTimePacketLines(HTREEITEM node, const CBoundedReader& packet);
    void AddExtensionFields(HTREEITEM node, const CBoundedReader& packet, int start);
    void AddControlLines(HTREEITEM node, const CBoundedReader& packet);
    void AddPrivateLines(HTREEITEM node, const CBoundedReader& packet);
};
