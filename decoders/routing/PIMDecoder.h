#pragma once
// Protocol Independent Multicast version 2 (IP protocol 103): the common header and the body of
// each message type (hello options, register with the packet it carries, register-stop,
// join/prune, bootstrap, assert, graft, graft-ack, candidate-RP advertisement), with the encoded
// addresses as text; and a summary line that replaces the packet's.
#include "IPv4Decoder.h"
#include "IPv6Decoder.h"
#include "ProtocolDecoder.h"

// The kinds of encoded address (RFC 4601, 4.9.1).
enum PIMAddressKind : int {
    PIM_ADDRESS_UNICAST = 0,
    PIM_ADDRESS_GROUP = 1,
    PIM_ADDRESS_SOURCE = 2,
};

// Room for the text of any encoded address.
constexpr int PIM_ADDRESS_TEXT_SIZE = 128;

class CPIMDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // Replaces text, which holds DECODER_SUMMARY_TEXT_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The encoded address of the kind at position of message into out (PIM_ADDRESS_TEXT_SIZE
    // characters); returns its byte count, or -1 for an unknown family, encoding or kind. Throws the
    // truncation signal when the address's bytes are not all in message.
    static int FormatEncodedAddress(int kind, const CBoundedReader& message, size_t position, char* out);
    static const char* GetPIMTypeName(UINT type);

private:
    void AddBody(HTREEITEM typeLine, size_t message, UINT type);
    void AddHelloOptions(HTREEITEM typeLine);
    void AddRegister(HTREEITEM typeLine, size_t message);
    void AddDummyHeader(HTREEITEM typeLine, size_t message);
    void AddJoinPrune(HTREEITEM typeLine, UINT type);
    void AddBootstrap(HTREEITEM typeLine);
    void AddAssert(HTREEITEM typeLine);
    void AddCandidateRP(HTREEITEM typeLine);
    // The encoded address at the offset as a line; FALSE, with no line, for an address that cannot
    // be read (unknown family or encoding).
    bool AddAddressLine(const char* label, HTREEITEM parent, int kind);
    HTREEITEM AddHoldTimeLine(const char* label, HTREEITEM parent);

    CIPv4Decoder m_IPv4Decoder;
    CIPv6Decoder m_IPv6Decoder;
};
