#include "ApplicationEvents.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "FileTime.h"
#include "PortService.h"

namespace {

// Requests for these are parts of a page, not pages: images, then sounds and animations, then
// classes, styles and scripts. The value is the position within its list.
const char* const kImageExtensions[] = {".BMP", ".GIF", ".ICO", ".IEF", ".JPG", ".JPEG", ".PBM", ".PCD", ".PGM",
                                        ".PNG", ".PNM", ".PPM", ".RAS", ".RGB", ".TIF", ".XBM", ".XPM", ".XWD"};
const char* const kSoundExtensions[] = {".AIF", ".AU", ".RMI", ".SND", ".SWF", ".WAV", ".WVX", ".WMA", ".WAX", ".QT"};
const char* const kScriptExtensions[] = {".CLASS", ".CSS", ".INF", ".JAR", ".JS", ".XML"};

constexpr BYTE kSyn = 0x02;
constexpr BYTE kAck = 0x10;
constexpr const char* kNotSpecified = "(not specified)";

bool IsLineEnd(BYTE c)
{
    return c == '\r' || c == '\n';
}

bool StartsWith(const BYTE* data, UINT length, const char* word)
{
    const size_t n = std::strlen(word);
    return length >= n && strncasecmp(reinterpret_cast<const char*>(data), word, n) == 0;
}

// Copies data[from, stop) to out, ending at the first CR or LF and at most limit characters.
void CopyLine(const BYTE* data, UINT from, UINT length, char* out, int limit)
{
    int n = 0;
    for (UINT i = from; i < length && n < limit && !IsLineEnd(data[i]); ++i)
        out[n++] = static_cast<char>(data[i]);
    out[n] = '\0';
}

// The argument of a command: the text after the first space up to the line end.
void CommandArgument(const BYTE* data, UINT length, char* out)
{
    const BYTE* space = static_cast<const BYTE*>(std::memchr(data, ' ', length));
    if (space == nullptr) {
        out[0] = '\0';
        return;
    }
    CopyLine(data, static_cast<UINT>(space - data) + 1, length, out, ACTIVITY_ARGUMENT_LENGTH);
}

}  // namespace

CApplicationEvents::CApplicationEvents(CActivityLog* log) : m_Log(log)
{
    m_Extensions.Create(500, sizeof(DWORD));
    auto addList = [this](const char* const* list, size_t count) {
        for (size_t i = 0; i < count; ++i)
            m_Extensions.Add(list[i], static_cast<DWORD>(i));
    };
    addList(kImageExtensions, std::size(kImageExtensions));
    addList(kSoundExtensions, std::size(kSoundExtensions));
    addList(kScriptExtensions, std::size(kScriptExtensions));
}

void CApplicationEvents::SetAdapterAddress(const BYTE* address)
{
    if (address != nullptr)
        std::memcpy(m_AdapterAddress, address, sizeof(m_AdapterAddress));
}

BOOL CApplicationEvents::IsPagePartExtension(const char* key)
{
    DWORD value = 0;
    return m_Extensions.Lookup(key, &value);
}

BOOL CApplicationEvents::IsPrintableLine(UINT length, const BYTE* data)
{
    for (UINT i = 0; i < length; ++i) {
        const BYTE c = data[i];
        if (IsLineEnd(c))
            return TRUE;
        if (c < 0x20 && c != '\t')
            return FALSE;
    }
    return TRUE;
}

BOOL CApplicationEvents::IsHttpRequest(UINT length, const BYTE* data)
{
    return MatchHttpMethod("GET", 3, length, data) || MatchHttpMethod("HEAD", 4, length, data);
}

BOOL CApplicationEvents::MatchHttpMethod(const char* method, UINT methodLength, UINT length, const BYTE* data)
{
    if (data == nullptr || methodLength >= length)
        return FALSE;
    UINT p = 0;
    if (data[0] == 'M' && data[1] == '-') {
        if (methodLength + 2 >= length)
            return FALSE;
        p = 2;
    }
    if (strncasecmp(reinterpret_cast<const char*>(data + p), method, methodLength) != 0)
        return FALSE;
    p += methodLength;
    if (p >= length || data[p] != ' ')
        return FALSE;
    while (p < length && data[p] == ' ')
        ++p;
    if (p >= length || !std::isprint(data[p]) || IsLineEnd(data[p]))
        return FALSE;
    // A one-character target that ends the line: a request without a version.
    if (p + 1 < length && IsLineEnd(data[p + 1]))
        return TRUE;
    while (p < length && data[p] != ' ')
        ++p;
    if (p >= length)
        return FALSE;
    return StartsWith(data + p + 1, length - p - 1, "HTTP/") ? TRUE : FALSE;
}

char* CApplicationEvents::FindHeaderField(const char* name, UINT length, const BYTE* data, char* out, int outSize)
{
    if (data == nullptr || out == nullptr || outSize < 1)
        return nullptr;
    const UINT nameLength = static_cast<UINT>(std::strlen(name));
    UINT p = 0;
    while (p < length) {
        if (IsLineEnd(data[p]))
            return nullptr;
        if (StartsWith(data + p, length - p, name)) {
            p += nameLength;
            while (p < length && (data[p] == ':' || data[p] == ' '))
                ++p;
            CopyLine(data, p, length, out, outSize - 1);
            return out;
        }
        while (p < length && !IsLineEnd(data[p]))
            ++p;
        if (p < length)
            p += data[p] == '\r' ? 2 : 1;
    }
    return nullptr;
}

void CApplicationEvents::ExtractMailAddress(char* text, char* out, int outSize)
{
    if (text == nullptr || out == nullptr || outSize < 1)
        return;
    char* semicolon = std::strchr(text, ';');
    if (semicolon != nullptr)
        *semicolon = '\0';
    const char* open = std::strchr(text, '<');
    if (open == nullptr) {
        if (out != text)
            std::snprintf(out, static_cast<size_t>(outSize), "%s", text);
        return;
    }
    const char* start = open + 1;
    const char* close = std::strchr(start, '>');
    size_t n = close != nullptr ? static_cast<size_t>(close - start) : std::strlen(start);
    n = std::min(n, static_cast<size_t>(outSize - 1));
    // The text and the result are often the same buffer.
    std::memmove(out, start, n);
    out[n] = '\0';
}

bool CApplicationEvents::IsHistoryAddress(const PACKET_ADDRESSES& addresses) const
{
    return SubnetRuleAdmits(m_Filter->HistoryAddress, addresses.Source, addresses.Destination);
}

bool CApplicationEvents::Switch(int kind) const
{
    return kind >= 0 && kind < HISTORY_APPLICATIONS && m_Filter->HistoryApplications[kind] != 0;
}

bool CApplicationEvents::Record(int kind, int action, const char* text, ACTIVITY_RECORD* record, ULONGLONG utcTime)
{
    record->Action = action;
    if (text != nullptr)
        std::snprintf(record->Text, sizeof(record->Text), "%s", text);
    const ULONGLONG localTime = m_LocalTime.ToLocal(utcTime);
    m_Log->AppendActivityRecord(kind, static_cast<DWORD>(localTime), static_cast<DWORD>(localTime >> 32), record);
    return true;
}

void CApplicationEvents::FillMailFields(const BYTE* data, UINT length, ACTIVITY_RECORD* record)
{
    char fields[3][ACTIVITY_MAIL_FIELD_LENGTH + 1];
    const char* const names[3] = {"From: ", "To: ", "Subject: "};
    for (int i = 0; i < 3; ++i) {
        if (FindHeaderField(names[i], length, data, fields[i], sizeof(fields[i])) == nullptr)
            std::snprintf(fields[i], sizeof(fields[i]), "%s", kNotSpecified);
    }
    ExtractMailAddress(fields[0], fields[0], sizeof(fields[0]));
    ExtractMailAddress(fields[1], fields[1], sizeof(fields[1]));
    char* out = record->Text;
    for (const auto& field : fields) {
        const size_t n = std::strlen(field);
        std::memcpy(out, field, n + 1);
        out += n + 1;
    }
}

bool CApplicationEvents::RecordWebRequest(const BYTE* data, UINT length, ACTIVITY_RECORD* record,
                                          ULONGLONG utcTime, bool* recorded)
{
    *recorded = false;
    const BYTE* space = static_cast<const BYTE*>(std::memchr(data, ' ', length));
    if (space == nullptr)
        return false;
    char target[ACTIVITY_ARGUMENT_LENGTH + 1];
    int n = 0;
    for (const BYTE* p = space + 1; p < data + length && n < ACTIVITY_ARGUMENT_LENGTH; ++p) {
        if (*p == ' ' || *p == '?' || *p == ';' || *p == '@')
            break;
        target[n++] = static_cast<char>(*p);
    }
    target[n] = '\0';
    const char* dot = std::strrchr(target, '.');
    if (dot != nullptr) {
        char key[ACTIVITY_ARGUMENT_LENGTH + 1];
        size_t k = 0;
        for (; dot[k] != '\0'; ++k)
            key[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(dot[k])));
        key[k] = '\0';
        if (IsPagePartExtension(key))
            return false;
    }
    *recorded = Record(ACTIVITY_HTTP, 0, target, record, utcTime);
    return true;
}

bool CApplicationEvents::RecordServiceEvent(int serviceId, CPacket* packet, const BYTE* data, UINT length,
                                            bool printable, ACTIVITY_RECORD* record, ULONGLONG utcTime)
{
    const BYTE flags = static_cast<BYTE>(packet->GetTransportReader().U8Or(13, 0));
    const bool connection = (flags & kSyn) && (flags & kAck);
    auto connect = [&](int kind) { return connection && Switch(kind) && Record(kind, 0, nullptr, record, utcTime); };
    const bool text = length > 0 && printable;
    char argument[ACTIVITY_ARGUMENT_LENGTH + 1];

    switch (serviceId) {
    case PORT_SERVICE_AOL_AIM:
        return connect(ACTIVITY_AOL_AIM);
    case PORT_SERVICE_BATTLE_NET:
        return connect(ACTIVITY_BATTLE_NET);
    case PORT_SERVICE_DOOM:
        return connect(ACTIVITY_DOOM);
    case PORT_SERVICE_EDONKEY:
        return connect(ACTIVITY_EDONKEY);
    case PORT_SERVICE_EMULE:
        return connect(ACTIVITY_EMULE);
    case PORT_SERVICE_FTP: {
        if (!text || length < 6 || !Switch(ACTIVITY_FTP))
            return false;
        const int action = StartsWith(data, length, "USER ")   ? 2
                           : StartsWith(data, length, "RETR ") ? 3
                           : StartsWith(data, length, "STOR ") ? 4
                                                               : -1;
        if (action < 0)
            return false;
        CommandArgument(data, length, argument);
        return Record(ACTIVITY_FTP, action, argument, record, utcTime);
    }
    case PORT_SERVICE_GNUTELLA_SVC:
    case PORT_SERVICE_GNUTELLA_RTR:
        return connect(ACTIVITY_GNUTELLA);
    case PORT_SERVICE_ICQ:
        return connect(ACTIVITY_ICQ);
    case PORT_SERVICE_IMAP4:
        return connect(ACTIVITY_IMAP4);
    case PORT_SERVICE_NNTP: {
        if (!text || !Switch(ACTIVITY_NNTP))
            return false;
        if (length >= 15 && StartsWith(data, length, "AUTHINFO USER ")) {
            CopyLine(data, 14, length, argument, ACTIVITY_ARGUMENT_LENGTH);
            return Record(ACTIVITY_NNTP, 0, argument, record, utcTime);
        }
        if (length >= 7 && StartsWith(data, length, "GROUP ")) {
            CopyLine(data, 6, length, argument, ACTIVITY_ARGUMENT_LENGTH);
            return Record(ACTIVITY_NNTP, 1, argument, record, utcTime);
        }
        return false;
    }
    case PORT_SERVICE_PC_ANYWHERE:
        return connect(ACTIVITY_PC_ANYWHERE);
    case PORT_SERVICE_POP3: {
        if (!text || length < 14 || !Switch(ACTIVITY_POP3) || !StartsWith(data, length, "+OK "))
            return false;
        const BYTE* lineEnd = static_cast<const BYTE*>(std::memchr(data, '\n', length));
        if (lineEnd == nullptr)
            return false;
        const UINT second = static_cast<UINT>(lineEnd - data) + 1;
        if (length - second < 14 || !StartsWith(data + second, length - second, "Return-Path: "))
            return false;
        FillMailFields(data + second, length - second, record);
        return Record(ACTIVITY_POP3, 0, nullptr, record, utcTime);
    }
    case PORT_SERVICE_QUAKE2:
    case PORT_SERVICE_QUAKE3:
        return connect(ACTIVITY_QUAKE);
    case PORT_SERVICE_REALAUDIO:
        return connect(ACTIVITY_REALPLAYER);
    case PORT_SERVICE_RTSP:
        if (!text || length < 10 || !Switch(ACTIVITY_REALPLAYER) || !StartsWith(data, length, "DESCRIBE "))
            return false;
        CommandArgument(data, length, argument);
        return Record(ACTIVITY_REALPLAYER, 1, argument, record, utcTime);
    case PORT_SERVICE_SMTP:
        if (!text || length < 13 || !Switch(ACTIVITY_SMTP) || !StartsWith(data, length, "Message-ID: "))
            return false;
        FillMailFields(data, length, record);
        return Record(ACTIVITY_SMTP, 0, nullptr, record, utcTime);
    case PORT_SERVICE_RTELNET:
    case PORT_SERVICE_TELNET:
        return connect(ACTIVITY_TELNET);
    case PORT_SERVICE_YAHOO_CHAT:
        return connect(ACTIVITY_YAHOO);
    default:
        if (record->SourcePort == 27001 || record->DestinationPort == 27001)
            return connect(ACTIVITY_QUAKEWORLD);
        return false;
    }
}

bool CApplicationEvents::RecordIrc(const BYTE* data, UINT length, bool printable, ACTIVITY_RECORD* record,
                                   ULONGLONG utcTime)
{
    if (record->DestinationPort < 6660 || record->DestinationPort > 6669 || length < 6 || !printable ||
        !Switch(ACTIVITY_IRC))
        return false;
    const int action = StartsWith(data, length, "USER ") ? 0 : StartsWith(data, length, "NICK ") ? 1 : -1;
    if (action < 0)
        return false;
    char word[ACTIVITY_ARGUMENT_LENGTH + 1];
    int n = 0;
    for (UINT i = 5; i < length && n < ACTIVITY_ARGUMENT_LENGTH; ++i) {
        if (data[i] == ' ' || IsLineEnd(data[i]))
            break;
        word[n++] = static_cast<char>(data[i]);
    }
    word[n] = '\0';
    return Record(ACTIVITY_IRC, action, word, record, utcTime);
}

bool CApplicationEvents::MayRecord(const PACKET_HEADER_FACTS& facts) const
{
    if (m_Filter == nullptr || m_Log == nullptr || facts.EtherType != ETHERTYPE_IPV4 ||
        facts.IPProtocol != IP_PROTOCOL_TCP)
        return false;
    // A segment that does not accept a connection (SYN and ACK) is recorded only for a request or
    // command on a printable line: without data never, and not when its data begins with a control
    // character other than TAB, CR or LF (encrypted and binary data mostly do). A header captured
    // too short for the facts' flags is examined as before.
    if (facts.TcpFlags >= 0 && (facts.TcpFlags & (kSyn | kAck)) != (kSyn | kAck)) {
        if (facts.PayloadLength == 0)
            return false;
        const BYTE first = facts.Payload[0];
        if (first < 0x20 && first != '\t' && !IsLineEnd(first))
            return false;
    }
    if (m_Filter->HistorySwitch != 0)
        return true;
    const auto own = [this](const BYTE* address) {
        return address != nullptr && std::memcmp(address, m_AdapterAddress, 6) == 0;
    };
    return own(facts.SourceMac) || own(facts.DestinationMac);
}

BOOL CApplicationEvents::RecordApplicationEvents(int serviceId, CPacket* packet, DWORD timeLow, DWORD timeHigh)
{
    if (m_Filter == nullptr || m_Log == nullptr || packet == nullptr)
        return FALSE;
    if (m_Filter->HistorySwitch == 0) {
        const BYTE* source = packet->GetSourceMAC();
        const BYTE* destination = packet->GetDestinationMAC();
        const bool own = (source != nullptr && std::memcmp(source, m_AdapterAddress, 6) == 0) ||
                         (destination != nullptr && std::memcmp(destination, m_AdapterAddress, 6) == 0);
        if (!own)
            return FALSE;
    }
    if (packet->GetEtherType() != ETHERTYPE_IPV4)
        return FALSE;
    ACTIVITY_RECORD record{};
    record.EtherType = ETHERTYPE_IPV4;
    // The datagram's total length must cover the fixed header too.
    PACKET_ADDRESSES addresses;
    if (!packet->GetNetworkAddresses(&addresses) || !packet->GetIPReader().Has(0, 20))
        return FALSE;
    const int protocol = packet->GetIPProtocol();
    record.IPProtocol = protocol;
    if (!IsHistoryAddress(addresses))
        return FALSE;
    if (protocol != IP_PROTOCOL_TCP && protocol != IP_PROTOCOL_UDP)
        return FALSE;
    const int sourcePort = packet->GetSourcePort();
    const int destinationPort = packet->GetDestinationPort();
    if (sourcePort < 0 || destinationPort < 0)
        return FALSE;
    record.ServicePort = packet->GetServicePort();
    record.SourcePort = sourcePort;
    record.DestinationPort = destinationPort;
    std::memcpy(record.SourceAddress, addresses.Source, 4);
    std::memcpy(record.DestinationAddress, addresses.Destination, 4);
    record.VlanId = packet->GetVLANID();

    const CBoundedReader payload = packet->GetPayloadReader();
    // A segment without data (the SYN+ACK that accepts a connection) still counts when its TCP header
    // was captured as far as the flags.
    if (payload.Data() == nullptr && (protocol != IP_PROTOCOL_TCP || !packet->GetTransportReader().Has(0, 14)))
        return FALSE;
    const BYTE* data = payload.Data();
    const UINT length = static_cast<UINT>(payload.Length());
    const ULONGLONG utcTime = (static_cast<ULONGLONG>(timeHigh) << 32) | timeLow;
    const bool printable = length > 0 && IsPrintableLine(length, data);
    if (protocol == IP_PROTOCOL_UDP)
        return TRUE;

    if (length > 0 && Switch(ACTIVITY_HTTP) && printable && IsHttpRequest(length, data)) {
        bool recorded = false;
        if (RecordWebRequest(data, length, &record, utcTime, &recorded) && recorded)
            return TRUE;
    }
    RecordServiceEvent(serviceId, packet, data, length, printable, &record, utcTime);
    if (length > 0)
        RecordIrc(data, length, printable, &record, utcTime);
    return TRUE;
}
