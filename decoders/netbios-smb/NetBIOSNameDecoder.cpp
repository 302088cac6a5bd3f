#include "NetBIOSNameDecoder.h"

#include "DecoderLines.h"
#include "IPv6Decoder.h"
#include "NetBIOSSupport.h"
#include "PortService.h"

namespace {

constexpr size_t kHeader = 12;
constexpr UINT kMostEntries = 15;
constexpr int kDatagramPort = 138;
constexpr int kDNSPort = 53;
constexpr UINT kTypeA = 1;
constexpr UINT kTypePTR = 12;
constexpr UINT kTypeAAAA = 28;
constexpr UINT kClassIN = 1;

constexpr BIT_FIELD_ENTRY kFlags[] = {
    {0x00, 0, "(no flags)"},
    {0x01, 1, "Broadcast"},
    {0x08, 1, "Recursion available"},
    {0x10, 1, "Recursion desired"},
    {0x20, 1, "Truncated"},
    {0x40, 1, "Authoritative answer"},
};

struct SECTION {
    const char* Entry;  // the entry node's title format
    const char* Type;   // the labels of a resource record's type and class lines
    const char* Class;
};
constexpr SECTION kSections[4] = {
    {"Question #%d", "Query type:", "Query class:"},
    {"Answer #%d", "Answer type:", "Answer class:"},
    {"Authority #%d", "Authority type:", "Authority class:"},
    {"Additional #%d", "Additional type:", "Additional class:"},
};

// The four section counts; FALSE when they were not captured or one passes the limit.
bool ReadCounts(const CBoundedReader& message, UINT (&counts)[4])
{
    if (!message.Has(0, kHeader))
        return false;
    for (int i = 0; i < 4; ++i) {
        counts[i] = message.BE16(4 + 2 * static_cast<size_t>(i));
        if (counts[i] > kMostEntries)
            return false;
    }
    return true;
}

// The decoded NetBIOS form of an expanded name's text.
char* DecodedName(const char* name, char* text)
{
    return DecodeNetBIOSName(CBoundedReader(reinterpret_cast<const BYTE*>(name), std::strlen(name)), text);
}

}  // namespace

BOOL CNetBIOSNameDecoder::Recognise(intptr_t /*start*/)
{
    if (!IsNetBIOSServiceFrame(m_Packet, m_Ports, PORT_SERVICE_NETBIOS_NAME))
        return FALSE;
    const int source = m_Packet->GetSourcePort();
    const int destination = m_Packet->GetDestinationPort();
    return destination != kDatagramPort && source != kDNSPort && destination != kDNSPort ? TRUE : FALSE;
}

int CNetBIOSNameDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("NetBIOS Name");
    const NETBIOS_PAYLOAD payload = GetNetBIOSPayload(m_Packet, m_Data, m_Length);
    if (payload.Data == nullptr || payload.Offset < 0) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    m_Offset = payload.Offset;
    UINT counts[4] = {};
    if (payload.Length <= kHeader || !ReadCounts(payload.Bytes, counts)) {
        DumpRemaining(node);
        return m_Offset;
    }
    const CBoundedReader& message = payload.Bytes;
    ReadGuard([&] {
        AddFormattedField(*this, "Identification:", node, 2, TRUE, "0x%4.4X", message.BE16(0));
        const UINT operation = message.U8(2) >> 3;
        AddFormattedField(*this, "Operation code:", node, 1, FALSE, "0x%2.2X (%s, %s)", operation,
                          GetNBNSOpcodeName(operation), GetNBNSDirectionName(operation));
        const UINT flags = message.BE16(2);
        const HTREEITEM flagLine = AddFormattedField(*this, "Flags:", node, 1, TRUE, "0x%2.2X", (flags >> 4) & 0x7F);
        AddBitFieldLines(flagLine, message.Bytes(2, 2), 2, 7, 4, kFlags, TRUE);
        AddFormattedField(*this, "Result code:", node, 1, TRUE, "%u", message.U8(3) & 0x0Fu);
        AddFormattedField(*this, "Number of questions:", node, 2, TRUE, "%u", counts[0]);
        AddFormattedField(*this, "Number of answers:", node, 2, TRUE, "%u", counts[1]);
        AddFormattedField(*this, "Number of authorities:", node, 2, TRUE, "%u", counts[2]);
        AddFormattedField(*this, "Number of additional:", node, 2, TRUE, "%u", counts[3]);
        if (!AddEntries(message, payload.Offset, node)) {
            // The rest of the message from the malformed name on, in hex under one line that says so.
            AddFieldLine("Query domain name:", node, m_Length - m_Offset, "(Invalid domain name)", FALSE);
            DumpRemaining(node);
        }
    });
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

bool CNetBIOSNameDecoder::AddEntries(const CBoundedReader& message, int payloadOffset, HTREEITEM node)
{
    UINT counts[4] = {};
    ReadCounts(message, counts);
    size_t position = kHeader;
    char title[32];
    char name[DNS_NAME_TEXT_SIZE];
    char decoded[NETBIOS_NAME_TEXT_SIZE];
    for (int section = 0; section < 4; ++section) {
        const SECTION& labels = kSections[section];
        for (UINT i = 0; i < counts[section]; ++i) {
            m_Offset = payloadOffset + static_cast<int>(position);
            FormatFieldText(title, sizeof(title), labels.Entry, static_cast<int>(i));
            const HTREEITEM entry = AddExpandedField(title, node, 0);
            // A name that the frame does not reach is a cut frame, not a malformed name.
            message.Require(position, 1);
            const BYTE* end = GetDNSName(message, message.Data() + position, name, name, 0);
            if (end == nullptr)
                return false;
            const size_t nameBytes = static_cast<size_t>(end - message.Data()) - position;
            AddFormattedField(*this, section == 0 ? "Query domain name:" : "Resource domain name:", entry,
                              static_cast<int>(nameBytes), TRUE, "%s", DecodedName(name, decoded));
            position += nameBytes;
            const UINT type = message.BE16(position);
            const UINT dnsClass = message.BE16(position + 2);
            AddFormattedField(*this, labels.Type, entry, 2, TRUE, "%u (%s)", type, GetDNSTypeName(type));
            AddFormattedField(*this, labels.Class, entry, 2, TRUE, "%u (%s)", dnsClass, GetDNSClassName(dnsClass));
            position += 4;
            if (section == 0)
                continue;
            AddFormattedField(*this, "TTL (Time To Live):", entry, 4, TRUE, "%u seconds", message.BE32(position));
            const UINT length = message.BE16(position + 4);
            AddFormattedField(*this, "Resource length:", entry, 2, TRUE, "%u", length);
            position += 6;
            AddResourceData(message, position, type, dnsClass, length, entry);
            position += length;
        }
    }
    return true;
}

void CNetBIOSNameDecoder::AddResourceData(const CBoundedReader& message, size_t data, UINT type, UINT dnsClass,
                                          UINT length, HTREEITEM entry)
{
    const BYTE* bytes = message.Bytes(data, length);
    if (type == kTypeA && dnsClass == kClassIN && length >= 4) {
        AddFormattedField(*this, "Resource data:", entry, static_cast<int>(length), TRUE, "%u.%u.%u.%u", bytes[0],
                          bytes[1], bytes[2], bytes[3]);
        return;
    }
    // An AAAA record holds an IPv6 address whatever network carried the message.
    if (type == kTypeAAAA && dnsClass == kClassIN && length >= 16) {
        char address[80];
        AddFormattedField(*this, "Resource data:", entry, static_cast<int>(length), TRUE, "%s",
                          FormatIPv6Address(bytes, address));
        return;
    }
    const HTREEITEM line = AddExpandedField("Resource data:", entry, 0);
    AddHexDump(line, bytes, static_cast<int>(length));
}

BOOL CNetBIOSNameDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength <= 14)
        return FALSE;
    const CBoundedReader message = CapturedPart(payload, payloadLength, m_Data, m_Length);
    UINT counts[4] = {};
    if (!ReadCounts(message, counts))
        return FALSE;
    const UINT operation = message.U8(2) >> 3;
    AppendSummaryText(text, "%s/%s", GetNBNSOpcodeName(operation), GetNBNSDirectionName(operation));
    char name[DNS_NAME_TEXT_SIZE];
    char decoded[NETBIOS_NAME_TEXT_SIZE];
    bool shown = false;
    // A record that the frame does not hold ends the walk as if no answer had been shown.
    ReadGuard([&] {
        size_t position = kHeader;
        for (UINT i = 0; i < counts[0]; ++i) {
            message.Require(position, 1);
            const BYTE* end = GetDNSName(message, message.Data() + position, name, name, 0);
            if (end == nullptr) {
                AppendSummaryText(text, " QUERY: (invalid domain name)");
                return;
            }
            if (i == 0)
                AppendSummaryText(text, " QUERY: %s", DecodedName(name, decoded));
            position = static_cast<size_t>(end - message.Data()) + 4;
        }
        for (UINT i = 0; i < counts[1]; ++i) {
            message.Require(position, 1);
            const BYTE* end = GetDNSName(message, message.Data() + position, name, name, 0);
            if (end == nullptr) {
                AppendSummaryText(text, " ANS: (invalid domain name)");
                return;
            }
            position = static_cast<size_t>(end - message.Data());
            const UINT type = message.BE16(position);
            const UINT dnsClass = message.BE16(position + 2);
            const UINT ttl = message.BE32(position + 4);
            const UINT length = message.BE16(position + 8);
            position += 10;
            if (i == 0 && type == kTypePTR && dnsClass == kClassIN) {
                if (GetDNSName(message, message.Data() + position, name, name, 0) == nullptr) {
                    AppendSummaryText(text, " ANS: (invalid domain name)");
                    return;
                }
                AppendSummaryText(text, ", ANS: %s, TTL= %u", DecodedName(name, decoded), ttl);
                shown = true;
                return;
            }
            if (i == 0 && type == kTypeA && dnsClass == kClassIN && length == 4) {
                const BYTE* a = message.Bytes(position, 4);
                AppendSummaryText(text, ", ANS: IP= %u.%u.%u.%u, TTL= %u", a[0], a[1], a[2], a[3], ttl);
                shown = true;
                return;
            }
            position += length;
        }
    });
    if (!shown && counts[1] > 0)
        AppendSummaryText(text, ", ANS: %d, AUTH: %d, ADD: %d", static_cast<int>(counts[1]), static_cast<int>(counts[2]),
                          static_cast<int>(counts[3]));
    return TRUE;
}
