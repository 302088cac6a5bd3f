#pragma once
// The decoders of application protocols whose messages are lines of text: the payload is shown as
// numbered text lines under one node, and the packet list gets the payload's first line when the
// payload looks like a message of the protocol (a command, a request, a status line or a reply
// code). They differ only in their title, their port test and the tests of their summary, which
// each class gives as one TEXT_LINE_PROTOCOL row.
#include "ProtocolDecoder.h"

struct TEXT_LINE_PROTOCOL;

class CTextLineDecoder : public CProtocolDecoder {
public:
    explicit CTextLineDecoder(const TEXT_LINE_PROTOCOL& protocol) : m_Protocol(protocol) {}

    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds APPLICATION_SUMMARY_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // The service of the port pair that the last Recognise found (the decoders that test a set of
    // services keep it for their title), -1 before.
    int GetServiceId() const { return m_ServiceId; }

    // The line tests, over length bytes at payload. keyword and method compare without regard to case.
    static bool IsKeywordLine(const BYTE* payload, UINT length, const char* keyword);
    static bool IsTaggedKeywordLine(const BYTE* payload, UINT length, const char* keyword);
    // At least minDigits leading digits, then one of the bytes of after, then a LF somewhere later;
    // digitsToEnd: digits that run to the payload's end are accepted (the SMTP form).
    static bool IsNumericReply(const BYTE* payload, UINT length, UINT minDigits, const char* after, bool digitsToEnd);
    static bool IsPOP3StatusLine(const BYTE* payload, UINT length);
    static bool IsIRCPrefixLine(const BYTE* payload, UINT length);
    // "M target V..." with the "M-" prefix when allowed; printableTarget: the target's first byte
    // must be printable (the HTTP family's form).
    static bool IsRequestLine(const BYTE* payload, UINT length, const char* method, const char* version,
                              bool allowMPrefix, bool printableTarget);
    static bool IsStatusLine(const BYTE* payload, UINT length, const char* version);

private:
    const TEXT_LINE_PROTOCOL& m_Protocol;
    int m_ServiceId = -1;
};

class CFTPDecoder : public CTextLineDecoder {
public:
    CFTPDecoder();
};
class CHTTPDecoder : public CTextLineDecoder {
public:
    CHTTPDecoder();
};
class CIMAPDecoder : public CTextLineDecoder {
public:
    CIMAPDecoder();
};
class CIRCDecoder : public CTextLineDecoder {
public:
    CIRCDecoder();
};
class CMSNDecoder : public CTextLineDecoder {
public:
    CMSNDecoder();
};
class CNNTPDecoder : public CTextLineDecoder {
public:
    CNNTPDecoder();
};
class CPOP3Decoder : public CTextLineDecoder {
public:
    CPOP3Decoder();
};
class CRTSPDecoder : public CTextLineDecoder {
public:
    CRTSPDecoder();
};
class CSIPDecoder : public CTextLineDecoder {
public:
    CSIPDecoder();
};
class CSMTPDecoder : public CTextLineDecoder {
public:
    CSMTPDecoder();
};
class CSSDPDecoder : public CTextLineDecoder {
public:
    CSSDPDecoder();
};
class CXMLServicesDecoder : public CTextLineDecoder {
public:
    CXMLServicesDecoder();
};
