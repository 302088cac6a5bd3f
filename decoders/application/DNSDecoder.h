#pragma once
// Domain Name System messages to or from port 53: the header with its flags, every question and
// every answer, authority and additional record with compressed names expanded, and the summary
// of the query and its first address or pointer answer. Over TCP the message follows its two-byte
// length prefix (RFC 1035 4.2.2).
#include "BoundedReader.h"
#include "ProtocolDecoder.h"

class CDNSDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds APPLICATION_SUMMARY_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The port, length and section-count test of Recognise; over TCP payload starts with the
    // length prefix.
    static BOOL IsDNSMessage(int sourcePort, int destinationPort, int ipProtocol, const BYTE* payload, UINT length);

private:
    // The sections under parent. Returns -1, or the message offset of a name that cannot be read.
    int DecodeRecords(HTREEITEM parent, const CBoundedReader& message);
    void AddHeader(HTREEITEM node, const CBoundedReader& message);
    // The message inside a payload: after the length prefix over TCP, never past the payload.
    CBoundedReader MessageOf(const BYTE* payload, UINT length) const;
};
