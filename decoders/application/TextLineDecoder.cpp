#include "TextLineDecoder.h"

#include <cctype>
#include <cstring>
#include <iterator>

#include "ApplicationPayload.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

struct TEXT_LINE_PROTOCOL {
    // The node's title; serviceId is the service of the last Recognise, buffer room for a made one.
    const char* (*Title)(int serviceId, char* buffer, size_t size);
    // With setCount 0, the pair must match service; else the lowest service the pair matches must
    // be one of set.
    int Service;
    int Set[4];
    int SetCount;
    // The summary's tests over the payload.
    bool (*Accepts)(const BYTE* payload, UINT length);
};

namespace {

using Line = CTextLineDecoder;

bool IsPrintableByte(BYTE b)
{
    return b >= 0x20 && b <= 0x7E;
}

bool StartsWithNoCase(const BYTE* p, UINT length, const char* text, size_t n)
{
    if (n > length)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(p[i]) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

bool HasLineFeedFrom(const BYTE* p, UINT length, UINT from)
{
    return from < length && std::memchr(p + from, '\n', length - from) != nullptr;
}

bool Printable(const BYTE* p, UINT length)
{
    return CProtocolDecoder::IsPrintableText(length, p) != FALSE;
}

template <size_t N>
bool AnyKeywordLine(const BYTE* p, UINT length, const char* const (&table)[N])
{
    for (const char* keyword : table)
        if (Line::IsKeywordLine(p, length, keyword))
            return true;
    return false;
}

template <size_t N>
bool AnyRequestLine(const BYTE* p, UINT length, const char* const (&methods)[N], const char* version, bool allowMPrefix,
                    bool printableTarget)
{
    for (const char* method : methods)
        if (Line::IsRequestLine(p, length, method, version, allowMPrefix, printableTarget))
            return true;
    return false;
}

constexpr const char* kFTPCommands[] = {
    "USER", "PASS", "ACCT", "CWD",  "CDUP", "SMNT", "REIN", "FEAT", "QUIT", "PORT", "PASV", "TYPE",
    "STRU", "MODE", "RETR", "STOR", "STOU", "APPE", "ALLO", "REST", "RNFR", "RNTO", "ABOR", "DELE",
    "RMD",  "MKD",  "PWD",  "LIST", "NLST", "SITE", "SYST", "STAT", "HELP", "NOOP"};
static_assert(std::size(kFTPCommands) == 34);

constexpr const char* kHTTPMethods[] = {
    "GET",      "PUT",        "HEAD",          "POST",        "LINK",        "DELETE",      "OPTIONS",
    "TRACE",    "CONNECT",    "PROPFIND",      "PROPPATCH",   "MKCOL",       "COPY",        "MOVE",
    "LOCK",     "UNLOCK",     "VERSION-CONTROL", "CHECKIN",   "CHECKOUT",    "UNCHECKOUT",  "SET-TARGET",
    "LABEL",    "REPORT",     "MKWORKSPACE",   "MKACTIVITY",  "BASELINE-CONTROL", "MERGE"};
static_assert(std::size(kHTTPMethods) == 27);

constexpr const char* kIMAPCommands[] = {
    "ALERT",  "APPEND", "AUTHENTICATE", "BAD",     "BYE",    "CAPABILITY", "CHECK",       "CLOSE",     "COPY",
    "CREATE", "DELETE", "EXAMINE",      "EXPUNGE", "FETCH",  "FLAGS",      "GETACL",      "GETQUOTAROOT", "IDLE",
    "LIST",   "LOGIN",  "LOGOUT",       "LSUB",    "MYRIGHTS", "NO",       "NOOP",        "OK",        "PREAUTH",
    "RENAME", "SEARCH", "SELECT",       "STATUS",  "SUBSCRIBE", "UID",     "UNSUBSCRIBE"};
static_assert(std::size(kIMAPCommands) == 34);

constexpr const char* kIRCCommands[] = {
    "ADMIN", "CTCP", "HELP", "IGNORE", "JOIN", "LIST", "LINKS", "LUSERS", "ME",   "MOTD",  "NAMES",
    "NICK",  "NOTICE", "PART", "QUERY", "QUIT", "QUOTE", "STATS", "WHOIS", "INVITE", "KICK", "TOPIC",
    "MODE",  "OPER", "PING", "PONG",   "KILL", "GLINE", "KLINE", "SHUN",  "USERHOST", "WALLOPS"};
static_assert(std::size(kIRCCommands) == 32);

constexpr const char* kNNTPCommands[] = {
    "ARTICLE", "AUTHINFO", "BODY",   "CHECK", "GROUP",    "HEAD",   "HELP",  "IHAVE",   "LAST",
    "LIST",    "MODE",     "NEWGROUPS", "NEWNEWS", "NEXT", "OVER",  "PAT",   "POST",    "QUIT",
    "SEARCH",  "SLAVE",    "STAT",   "TAKETHIS", "XBATCH", "XHDR",  "XOVER", "XPAT",    "XREPLIC"};
static_assert(std::size(kNNTPCommands) == 27);

constexpr const char* kPOP3Commands[] = {"USER", "PASS", "QUIT", "STAT", "LIST", "RETR",
                                         "DELE", "NOOP", "LAST", "APOP", "TOP",  "UIDL"};

constexpr const char* kRTSPMethods[] = {"ANNOUNCE", "DESCRIBE", "GET_PARAMETER", "PLAY",    "PAUSE",
                                       "REDIRECT", "SET_PARAMETER", "SETUP",     "TEARDOWN"};

constexpr const char* kSIPMethods[] = {"ACK",    "BYE",   "CANCEL",  "INFO",  "INVITE",   "MESSAGE",   "NOTIFY",
                                      "OPTIONS", "PRACK", "PUBLISH", "REFER", "REGISTER", "SUBSCRIBE", "UPDATE"};

constexpr const char* kSMTPCommands[] = {"ATRN", "AUTH", "BDAT", "BURL", "DATA", "EHLO", "ETRN", "EXPN",
                                         "HELO", "HELP", "MAIL", "NOOP", "ONEX", "QUIT", "RCPT", "RSET",
                                         "SAML", "SEND", "SOML", "STARTTLS", "TURN", "VERB", "VRFY"};
static_assert(std::size(kSMTPCommands) == 23);

constexpr const char* kSSDPMethods[] = {"ANNOUNCE", "GET", "HEAD", "M-SEARCH", "NOTIFY", "OPTIONS", "POST"};

// ---- The summary tests of each protocol ---------------------------------------------------------

bool FTPAccepts(const BYTE* p, UINT n)
{
    return n >= 6 && Printable(p, n) && (AnyKeywordLine(p, n, kFTPCommands) || Line::IsNumericReply(p, n, 3, " -", false));
}

bool HTTPAccepts(const BYTE* p, UINT n)
{
    return AnyRequestLine(p, n, kHTTPMethods, "HTTP/", true, true) || Line::IsStatusLine(p, n, "HTTP/");
}

bool IMAPAccepts(const BYTE* p, UINT n)
{
    if (!Printable(p, n))
        return false;
    for (const char* keyword : kIMAPCommands)
        if (Line::IsTaggedKeywordLine(p, n, keyword))
            return true;
    return false;
}

bool IRCAccepts(const BYTE* p, UINT n)
{
    return Printable(p, n) && (AnyKeywordLine(p, n, kIRCCommands) || Line::IsIRCPrefixLine(p, n));
}

bool MSNAccepts(const BYTE* p, UINT n)
{
    return Printable(p, n);
}

bool NNTPAccepts(const BYTE* p, UINT n)
{
    return Printable(p, n) && (AnyKeywordLine(p, n, kNNTPCommands) || Line::IsNumericReply(p, n, 3, " ", false));
}

bool POP3Accepts(const BYTE* p, UINT n)
{
    return Printable(p, n) && (AnyKeywordLine(p, n, kPOP3Commands) || Line::IsPOP3StatusLine(p, n));
}

bool RTSPAccepts(const BYTE* p, UINT n)
{
    if (Printable(p, n) && AnyRequestLine(p, n, kRTSPMethods, "RTSP/", false, false))
        return true;
    return Line::IsStatusLine(p, n, "RTSP/");
}

bool SIPAccepts(const BYTE* p, UINT n)
{
    return Printable(p, n) && (AnyRequestLine(p, n, kSIPMethods, "SIP/", false, false) || StartsWithNoCase(p, n, "SIP/", 4));
}

bool SMTPAccepts(const BYTE* p, UINT n)
{
    return Printable(p, n) && (AnyKeywordLine(p, n, kSMTPCommands) || Line::IsNumericReply(p, n, 0, " ", true));
}

bool SSDPAccepts(const BYTE* p, UINT n)
{
    if (!Printable(p, n))
        return false;
    for (const char* method : kSSDPMethods)
        if (CProtocolDecoder::IsHttpRequestLine(method, n, p))
            return true;
    return CProtocolDecoder::IsHttpResponseLine(static_cast<int>(n), p) != FALSE;
}

bool XMLServicesAccepts(const BYTE* p, UINT n)
{
    if (Printable(p, n) && AnyRequestLine(p, n, kHTTPMethods, "HTTP/", true, true))
        return true;
    return Line::IsStatusLine(p, n, "HTTP/");
}

// ---- Titles -------------------------------------------------------------------------------------

template <const char* const* Text>
const char* Fixed(int, char*, size_t)
{
    return *Text;
}

const char* IMAPTitle(int serviceId, char*, size_t)
{
    return serviceId == PORT_SERVICE_IMAP4 ? "Internet Message Access Protocol v4" : "Internet Message Access Protocol v3";
}

const char* XMLServicesTitle(int serviceId, char* buffer, size_t size)
{
    FormatFieldText(buffer, size, "XML Services <%d>", serviceId - PORT_SERVICE_UPNP - 1);
    return buffer;
}

constexpr const char* kFTPTitle = "File Transfer Protocol";
constexpr const char* kHTTPTitle = "HyperText Transfer Protocol";
constexpr const char* kIRCTitle = "Internet Relay Chat";
constexpr const char* kMSNTitle = "MSN Messenger Service";
constexpr const char* kNNTPTitle = "Network News Transfer Protocol";
constexpr const char* kPOP3Title = "Post Office Protocol v3";
constexpr const char* kRTSPTitle = "RTSP";
constexpr const char* kSIPTitle = "SIP";
constexpr const char* kSMTPTitle = "Simple Mail Transfer Protocol";
constexpr const char* kSSDPTitle = "Simple Service Discovery";

constexpr TEXT_LINE_PROTOCOL kFTP = {Fixed<&kFTPTitle>, PORT_SERVICE_FTP, {}, 0, FTPAccepts};
constexpr TEXT_LINE_PROTOCOL kHTTP = {Fixed<&kHTTPTitle>, PORT_SERVICE_HTTP, {}, 0, HTTPAccepts};
constexpr TEXT_LINE_PROTOCOL kIMAP = {IMAPTitle, 0, {PORT_SERVICE_IMAP3, PORT_SERVICE_IMAP4}, 2, IMAPAccepts};
constexpr TEXT_LINE_PROTOCOL kIRC = {Fixed<&kIRCTitle>, PORT_SERVICE_IRC, {}, 0, IRCAccepts};
constexpr TEXT_LINE_PROTOCOL kMSN = {Fixed<&kMSNTitle>, 0, {PORT_SERVICE_MSN_MESSENGER}, 1, MSNAccepts};
constexpr TEXT_LINE_PROTOCOL kNNTP = {Fixed<&kNNTPTitle>, PORT_SERVICE_NNTP, {}, 0, NNTPAccepts};
constexpr TEXT_LINE_PROTOCOL kPOP3 = {Fixed<&kPOP3Title>, PORT_SERVICE_POP3, {}, 0, POP3Accepts};
constexpr TEXT_LINE_PROTOCOL kRTSP = {Fixed<&kRTSPTitle>, PORT_SERVICE_RTSP, {}, 0, RTSPAccepts};
constexpr TEXT_LINE_PROTOCOL kSIP = {Fixed<&kSIPTitle>, PORT_SERVICE_SIP, {}, 0, SIPAccepts};
constexpr TEXT_LINE_PROTOCOL kSMTP = {Fixed<&kSMTPTitle>, PORT_SERVICE_SMTP, {}, 0, SMTPAccepts};
constexpr TEXT_LINE_PROTOCOL kSSDP = {Fixed<&kSSDPTitle>, PORT_SERVICE_SSDP, {}, 0, SSDPAccepts};
constexpr TEXT_LINE_PROTOCOL kXMLServices = {
    XMLServicesTitle,
    0,
    {PORT_SERVICE_XML_SERVICES_1, PORT_SERVICE_XML_SERVICES_2, PORT_SERVICE_XML_SERVICES_3, PORT_SERVICE_XML_SERVICES_4},
    4,
    XMLServicesAccepts};
static_assert(PORT_SERVICE_XML_SERVICES_1 - PORT_SERVICE_UPNP - 1 == 1);

}  // namespace

CFTPDecoder::CFTPDecoder() : CTextLineDecoder(kFTP) {}
CHTTPDecoder::CHTTPDecoder() : CTextLineDecoder(kHTTP) {}
CIMAPDecoder::CIMAPDecoder() : CTextLineDecoder(kIMAP) {}
CIRCDecoder::CIRCDecoder() : CTextLineDecoder(kIRC) {}
CMSNDecoder::CMSNDecoder() : CTextLineDecoder(kMSN) {}
CNNTPDecoder::CNNTPDecoder() : CTextLineDecoder(kNNTP) {}
CPOP3Decoder::CPOP3Decoder() : CTextLineDecoder(kPOP3) {}
CRTSPDecoder::CRTSPDecoder() : CTextLineDecoder(kRTSP) {}
CSIPDecoder::CSIPDecoder() : CTextLineDecoder(kSIP) {}
CSMTPDecoder::CSMTPDecoder() : CTextLineDecoder(kSMTP) {}
CSSDPDecoder::CSSDPDecoder() : CTextLineDecoder(kSSDP) {}
CXMLServicesDecoder::CXMLServicesDecoder() : CTextLineDecoder(kXMLServices) {}

// ---- The decoder -----------------------------------------------------------------------------------

BOOL CTextLineDecoder::Recognise(intptr_t /*start*/)
{
    if (!IsIPTransportPacket(m_Packet))
        return FALSE;
    if (m_Protocol.SetCount == 0)
        return MatchPacketService(m_Packet, m_Protocol.Service) ? TRUE : FALSE;
    m_ServiceId = FindPacketService(m_Packet);
    for (int i = 0; i < m_Protocol.SetCount; ++i)
        if (m_ServiceId == m_Protocol.Set[i])
            return TRUE;
    return FALSE;
}

int CTextLineDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    char title[48];
    const HTREEITEM node = AddProtocolNode(m_Protocol.Title(m_ServiceId, title, sizeof(title)));
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    if (payload == nullptr) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    // The payload ends at the captured bytes, so the dump never reads past the frame.
    AddTextLines(node, payload, length);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

BOOL CTextLineDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr || !m_Protocol.Accepts(payload, payloadLength))
        return FALSE;
    AppendPrintableText(text, payload, static_cast<int>(payloadLength), APPLICATION_SUMMARY_SIZE);
    return TRUE;
}

// ---- Line tests ---------------------------------------------------------------------------------

bool CTextLineDecoder::IsKeywordLine(const BYTE* p, UINT length, const char* keyword)
{
    const size_t n = std::strlen(keyword);
    return n < length && StartsWithNoCase(p, length, keyword, n) && HasLineFeedFrom(p, length, static_cast<UINT>(n));
}

bool CTextLineDecoder::IsTaggedKeywordLine(const BYTE* p, UINT length, const char* keyword)
{
    const BYTE* blank = static_cast<const BYTE*>(std::memchr(p, ' ', length));
    if (blank == nullptr)
        return false;
    const UINT at = static_cast<UINT>(blank - p) + 1;
    const size_t n = std::strlen(keyword);
    return StartsWithNoCase(p + at, length - at, keyword, n) && HasLineFeedFrom(p, length, at + static_cast<UINT>(n));
}

bool CTextLineDecoder::IsNumericReply(const BYTE* p, UINT length, UINT minDigits, const char* after, bool digitsToEnd)
{
    UINT digits = 0;
    while (digits < length && std::isdigit(p[digits]))
        ++digits;
    if (digits < minDigits)
        return false;
    if (digits == length)
        return digitsToEnd;
    return std::strchr(after, p[digits]) != nullptr && p[digits] != 0 && HasLineFeedFrom(p, length, digits + 1);
}

bool CTextLineDecoder::IsPOP3StatusLine(const BYTE* p, UINT length)
{
    return length > 0 && (p[0] == '+' || p[0] == '-') && HasLineFeedFrom(p, length, 1);
}

bool CTextLineDecoder::IsIRCPrefixLine(const BYTE* p, UINT length)
{
    if (length < 3 || p[0] != ':' || p[1] == ' ')
        return false;
    const BYTE* blank = static_cast<const BYTE*>(std::memchr(p + 2, ' ', length - 2));
    return blank != nullptr && HasLineFeedFrom(p, length, static_cast<UINT>(blank - p));
}

bool CTextLineDecoder::IsRequestLine(const BYTE* p, UINT length, const char* method, const char* version,
                                     bool allowMPrefix, bool printableTarget)
{
    const size_t n = std::strlen(method);
    UINT at = 0;
    if (length <= n)
        return false;
    if (allowMPrefix && StartsWithNoCase(p, length, "M-", 2)) {
        if (length <= n + 2)
            return false;
        at = 2;
    }
    if (!StartsWithNoCase(p + at, length - at, method, n) || p[at + n] != ' ')
        return false;
    UINT target = at + static_cast<UINT>(n) + 1;
    while (target < length && p[target] == ' ')
        ++target;
    if (target >= length || p[target] == '\r' || p[target] == '\n')
        return false;
    if (printableTarget && !IsPrintableByte(p[target]))
        return false;
    if (target + 1 < length && (p[target + 1] == '\r' || p[target + 1] == '\n'))
        return true;
    const BYTE* blank = target + 1 < length ? static_cast<const BYTE*>(std::memchr(p + target + 1, ' ', length - target - 1)) : nullptr;
    if (blank == nullptr)
        return false;
    const UINT rest = static_cast<UINT>(blank - p) + 1;
    return StartsWithNoCase(p + rest, length - rest, version, std::strlen(version));
}

bool CTextLineDecoder::IsStatusLine(const BYTE* p, UINT length, const char* version)
{
    if (length < 8 || !StartsWithNoCase(p, length, version, std::strlen(version)))
        return false;
    UINT i = 0;
    while (i < length && p[i] != ' ') {
        if (!IsPrintableByte(p[i]))
            return false;
        ++i;
    }
    if (i >= length)
        return false;
    for (++i; i < length; ++i) {
        if (!IsPrintableByte(p[i]) && p[i] != '\r' && p[i] != '\n')
            return false;
        if (p[i] == '\n')
            break;
    }
    return true;
}
