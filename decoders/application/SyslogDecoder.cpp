#include "SyslogDecoder.h"

#include <cstring>

#include "ApplicationPayload.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

namespace {

const CODE_NAME_ENTRY kFacilityNames[] = {
    {0, "KERN"},      {1, "USER"},      {2, "MAIL"},     {3, "DAEMON"},   {4, "AUTH"},     {5, "SYSLOG"},
    {6, "LPR"},       {7, "NEWS"},      {8, "UUCP"},     {9, "CRON"},     {10, "AUTHPRIV"}, {11, "FTP"},
    {12, "NTP"},      {13, "LOGAUDIT"}, {14, "LOGALERT"}, {15, "CRON"},   {16, "LOCAL0"},  {17, "LOCAL1"},
    {18, "LOCAL2"},   {19, "LOCAL3"},   {20, "LOCAL4"},  {21, "LOCAL5"},  {22, "LOCAL6"},  {23, "LOCAL7"},
    {0, nullptr}};

const CODE_NAME_ENTRY kLevelNames[] = {{0, "EMERG"},  {1, "ALERT"},  {2, "CRIT"}, {3, "ERR"}, {4, "WARNING"},
                                       {5, "NOTICE"}, {6, "INFO"},   {7, "DEBUG"}, {0, nullptr}};

// The Cisco PIX form: the address before the first "..", at most this many characters of it.
constexpr size_t kPIXAddressChars = 15;
constexpr UINT kPIXMarkAt = 15;
constexpr UINT kPIXMinimumLength = 22;
constexpr size_t kPriorityDigits = 4;

struct SyslogPrefix {
    bool Found = true;       // false: the PIX form lacks its ".." or the "<" after it
    bool Valid = false;      // a whole <PRI> was read
    size_t AddressChars = 0;  // PIX: the address text's bytes
    size_t AddressField = 0;  // PIX: the bytes before the "<"
    size_t Priority = 0;      // where the "<" stands
    size_t End = 0;           // after the prefix (or where the text starts without one)
    UINT Facility = 0;
    UINT Level = 0;
};

SyslogPrefix ParsePrefix(const BYTE* p, size_t length, bool pix)
{
    SyslogPrefix prefix;
    size_t pos = 0;
    if (pix) {
        size_t dots = 0;
        while (dots + 1 < length && !(p[dots] == '.' && p[dots + 1] == '.'))
            ++dots;
        const BYTE* angle = dots + 1 < length ? static_cast<const BYTE*>(std::memchr(p + dots, '<', length - dots)) : nullptr;
        if (angle == nullptr) {
            prefix.Found = false;
            return prefix;
        }
        prefix.AddressChars = dots < kPIXAddressChars ? dots : kPIXAddressChars;
        pos = static_cast<size_t>(angle - p);
        prefix.AddressField = pos;
    }
    prefix.End = pos;
    if (pos >= length || p[pos] != '<')
        return prefix;
    prefix.Priority = pos;
    UINT value = 0;
    size_t at = pos + 1;
    for (size_t digits = 0; digits < kPriorityDigits && at < length && p[at] >= '0' && p[at] <= '9'; ++digits, ++at)
        value = value * 10 + static_cast<UINT>(p[at] - '0');
    if (at >= length || p[at] != '>')
        return prefix;
    prefix.Valid = true;
    prefix.End = at + 1;
    prefix.Facility = (value >> 3) & 0x7F;
    prefix.Level = value & 7;
    return prefix;
}

}  // namespace

const char* GetSyslogFacilityName(UINT facility)
{
    return GetCodeName(kFacilityNames, static_cast<int32_t>(facility & 0xFF));
}

const char* GetSyslogLevelName(UINT level)
{
    return GetCodeName(kLevelNames, static_cast<int32_t>(level & 0xFF));
}

BOOL CSyslogDecoder::Recognise(intptr_t /*start*/)
{
    if (!IsIPTransportPacket(m_Packet))
        return FALSE;
    m_ServiceId = FindPacketService(m_Packet);
    if (m_ServiceId == PORT_SERVICE_SYSLOG)
        return TRUE;
    if (m_ServiceId != PORT_SERVICE_CISCO_PIX)
        return FALSE;
    const CBoundedReader payload = m_Packet->GetPayloadReader();
    return payload.Length() >= kPIXMinimumLength && std::memcmp(payload.Bytes(kPIXMarkAt, 3), "..<", 3) == 0 ? TRUE
                                                                                                            : FALSE;
}

int CSyslogDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const bool pix = m_ServiceId == PORT_SERVICE_CISCO_PIX;
    const HTREEITEM node = AddProtocolNode(pix ? "SYSLOG (Cisco PIX)" : "SYSLOG");
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    if (payload == nullptr) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    const SyslogPrefix prefix = ParsePrefix(payload, length, pix);
    if (!prefix.Found)
        return m_Offset;
    const int start = m_Offset;
    char text[64];
    if (!prefix.Valid) {
        const HTREEITEM data = AddProtocolNode("Protocol Data");
        m_Offset = start + static_cast<int>(prefix.End);
        AddTextLines(data, payload + prefix.End, length - static_cast<UINT>(prefix.End));
        return m_Offset;
    }
    if (pix) {
        CPacket::GetPrintableText(payload, static_cast<int>(prefix.AddressChars), text, sizeof(text));
        AddFieldLine("Address:", node, static_cast<int>(prefix.AddressField), text[0] != '\0' ? text : "(not specified)");
    }
    const int priority = static_cast<int>(prefix.End - prefix.Priority);
    FormatFieldText(text, sizeof(text), "%d (%s)", static_cast<int>(prefix.Facility), GetSyslogFacilityName(prefix.Facility));
    AddFieldLine("Facility:", node, priority, text, FALSE);
    FormatFieldText(text, sizeof(text), "%d (%s)", static_cast<int>(prefix.Level), GetSyslogLevelName(prefix.Level));
    AddFieldLine("Level:", node, priority, text);
    const HTREEITEM message = AddExpandedField("Message:", node, 0);
    m_Offset = start + static_cast<int>(prefix.End);
    AddTextLines(message, payload + prefix.End, length - static_cast<UINT>(prefix.End));
    return m_Offset;
}

BOOL CSyslogDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const SyslogPrefix prefix = ParsePrefix(payload, payloadLength, m_ServiceId == PORT_SERVICE_CISCO_PIX);
    if (!prefix.Found)
        return FALSE;
    if (prefix.Valid) {
        AppendSummaryText(text, "%s.%s: ", GetSyslogFacilityName(prefix.Facility), GetSyslogLevelName(prefix.Level));
        AppendPrintableText(text, payload + prefix.End, static_cast<int>(payloadLength - prefix.End),
                            APPLICATION_SUMMARY_SIZE);
    }
    return TRUE;
}
