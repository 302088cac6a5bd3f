#pragma once
// ICMP messages (IP protocol 1): type and code with their names, the echo, timestamp and
// information fields, router advertisements, and for error messages the quoted IP header and the
// first transport bytes of the datagram that caused the error; and the packet list's summary line.
#include "IPv4Decoder.h"
#include "ProtocolDecoder.h"
#include "TCPDecoder.h"
#include "UDPDecoder.h"

class CICMPDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The summary of a message too short to describe: the IP header's protocol and length (and TTL
    // for IPv4). FALSE when the packet has no IP header. Shared with the IGMP decoder.
    static BOOL FormatIPHeaderSummary(CPacket* packet, char* text);

private:
    void AddTypeLines(HTREEITEM node, size_t message, UINT length);
    void AddRouterAdvertisement(HTREEITEM node, size_t message);
    void AddQuotedDatagram(size_t message);

    CIPv4Decoder m_IPv4;
    CTCPDecoder m_TCP;
    CUDPDecoder m_UDP;
};
