#include "DNSDecoder.h"

#include <iterator>

#include "ApplicationPayload.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "IPProtocols.h"
#include "NetworkNames.h"
#include "Packet.h"

namespace {

constexpr int kDNSPort = 53;
constexpr UINT kHeaderSize = 12;
constexpr UINT kTCPLengthPrefix = 2;
constexpr UINT kMaxSectionCount = 15;
constexpr UINT kTypeA = 1;
constexpr UINT kTypePTR = 12;
constexpr UINT kTypeAAAA = 28;
constexpr UINT kClassIN = 1;
constexpr size_t kIPv6TextSize = 81;

// Bits 4 to 10 of the flags word.
constexpr BIT_FIELD_ENTRY kFlagRows[] = {
    {0x00, 0, "(no flags)"},  {0x01, 1, "Reserved (1)"},      {0x02, 1, "Reserved (2)"},
    {0x04, 1, "Reserved (3)"}, {0x08, 1, "Recursion available"}, {0x10, 1, "Recursion desired"},
    {0x20, 1, "Truncated"},   {0x40, 1, "Authoritative answer"},
};
static_assert(std::size(kFlagRows) == 8);

struct Section {
    const char* Title;
    const char* NameLabel;
    const char* TypeLabel;
    const char* ClassLabel;
};

constexpr Section kSections[] = {
    {"Question #%d", "Query domain name:", "Query type:", "Query class:"},
    {"Answer #%d", "Resource domain name:", "Answer type:", "Answer class:"},
    {"Authority #%d", "Resource domain name:", "Authority type:", "Authority class:"},
    {"Additional #%d", "Resource domain name:", "Additional type:", "Additional class:"},
};

// The name at offset in message, or -1 when it is malformed; the offset after it otherwise.
int ReadName(const CBoundedReader& message, size_t offset, char (&text)[DNS_NAME_TEXT_SIZE])
{
    text[0] = '\0';
    if (offset >= message.Length())
        return -1;
    const BYTE* after = GetDNSName(message, message.Data() + offset, text, text, 0);
    return after != nullptr ? static_cast<int>(after - message.Data()) : -1;
}

}  // namespace

BOOL CDNSDecoder::IsDNSMessage(int sourcePort, int destinationPort, int ipProtocol, const BYTE* payload, UINT length)
{
    if (sourcePort != kDNSPort && destinationPort != kDNSPort)
        return FALSE;
    if (payload != nullptr && ipProtocol == IP_PROTOCOL_TCP) {
        if (length < kTCPLengthPrefix)
            return FALSE;
        payload += kTCPLengthPrefix;
        length -= kTCPLengthPrefix;
    }
    if (payload == nullptr || length < kHeaderSize)
        return FALSE;
    const CBoundedReader header(payload, length);
    for (size_t count = 4; count < kHeaderSize; count += 2)
        if (header.BE16(count) > kMaxSectionCount)
            return FALSE;
    return TRUE;
}

BOOL CDNSDecoder::Recognise(intptr_t /*start*/)
{
    if (!IsIPTransportPacket(m_Packet))
        return FALSE;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    return IsDNSMessage(m_Packet->GetSourcePort(), m_Packet->GetDestinationPort(), m_Packet->GetIPProtocol(), payload,
                        length);
}

CBoundedReader CDNSDecoder::MessageOf(const BYTE* payload, UINT length) const
{
    if (m_Packet != nullptr && m_Packet->GetIPProtocol() == IP_PROTOCOL_TCP) {
        if (length < kTCPLengthPrefix)
            return {};
        // The prefix gives the message's length; a segment may hold less of it.
        const UINT declared = CPacket::GetBigEndian(payload, 2);
        const UINT available = length - kTCPLengthPrefix;
        return CBoundedReader(payload + kTCPLengthPrefix, declared < available ? declared : available);
    }
    return CBoundedReader(payload, length);
}

int CDNSDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const HTREEITEM node = AddProtocolNode("Domain Name System");
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    if (payload == nullptr) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    const CBoundedReader message = MessageOf(payload, length);
    if (m_Packet->GetIPProtocol() == IP_PROTOCOL_TCP)
        AddFormattedField(*this, "Length:", node, 2, TRUE, "%u", CPacket::GetBigEndian(payload, 2));
    if (message.Length() < kHeaderSize) {
        DumpRemaining(node);
        return m_Offset;
    }
    const int start = m_Offset;
    int invalid = -1;
    ReadGuard([&] {
        AddHeader(node, message);
        invalid = DecodeRecords(node, message);
    });
    if (invalid >= 0) {
        m_Offset = start + invalid;
        const int rest = m_Length - m_Offset;
        AddFieldLine("Query domain name:", node, rest, "(Invalid domain name)", FALSE);
        AddHexLines(node, m_Data + m_Offset, static_cast<UINT>(rest));
    }
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

void CDNSDecoder::AddHeader(HTREEITEM node, const CBoundedReader& message)
{
    const UINT flags = message.BE16(2);
    AddFormattedField(*this, "Identification:", node, 2, TRUE, "%u", message.BE16(0));
    AddFormattedField(*this, "Query/Response:", node, 1, FALSE, "%u", (flags >> 15) & 1);
    AddFormattedField(*this, "Opcode:", node, 1, FALSE, "%u", (flags >> 11) & 0xF);
    const HTREEITEM flagLine = AddFormattedField(*this, "Flags:", node, 2, FALSE, "0x%2.2X", (flags >> 4) & 0x7F);
    AddBitFieldLines(flagLine, message.Bytes(2, 2), 2, 7, 4, kFlagRows, TRUE);
    m_Offset += 1;
    AddFormattedField(*this, "Response code:", node, 1, TRUE, "%u", flags & 0xF);
    AddFormattedField(*this, "Number of questions:", node, 2, TRUE, "%u", message.BE16(4));
    AddFormattedField(*this, "Number of answers:", node, 2, TRUE, "%u", message.BE16(6));
    AddFormattedField(*this, "Number of authorities:", node, 2, TRUE, "%u", message.BE16(8));
    AddFormattedField(*this, "Number of additional:", node, 2, TRUE, "%u", message.BE16(10));
}

// Every field is read from the message before its line is added: a record cut by the message's
// end throws at the first field that is not there, and the read guard ends the lines.
int CDNSDecoder::DecodeRecords(HTREEITEM parent, const CBoundedReader& message)
{
    const int start = m_Offset - static_cast<int>(kHeaderSize);
    size_t pos = kHeaderSize;
    char name[DNS_NAME_TEXT_SIZE];
    char title[32];
    for (size_t section = 0; section < std::size(kSections); ++section) {
        const Section& s = kSections[section];
        const UINT count = message.BE16(4 + 2 * section);
        for (UINT entry = 0; entry < count; ++entry) {
            FormatFieldText(title, sizeof(title), s.Title, static_cast<int>(entry));
            const HTREEITEM sub = AddExpandedField(title, parent, 0);
            m_Offset = start + static_cast<int>(pos);
            const int after = ReadName(message, pos, name);
            if (after < 0)
                return static_cast<int>(pos);
            AddFieldLine(s.NameLabel, sub, after - static_cast<int>(pos), name);
            pos = static_cast<size_t>(after);
            const UINT type = message.BE16(pos);
            AddFormattedField(*this, s.TypeLabel, sub, 2, TRUE, "%u (%s)", type, GetDNSTypeName(type));
            const UINT dnsClass = message.BE16(pos + 2);
            AddFormattedField(*this, s.ClassLabel, sub, 2, TRUE, "%u (%s)", dnsClass, GetDNSClassName(dnsClass));
            pos += 4;
            if (section == 0)
                continue;
            AddFormattedField(*this, "TTL (Time To Live):", sub, 4, TRUE, "%u seconds", message.BE32(pos));
            const UINT dataLength = message.BE16(pos + 4);
            AddFormattedField(*this, "Resource length:", sub, 2, TRUE, "%u", dataLength);
            pos += 6;
            const BYTE* data = message.Bytes(pos, dataLength);
            // An address only where the data length is the address's: anything else is hex.
            if (dnsClass == kClassIN && type == kTypeA && dataLength == 4) {
                const HTREEITEM line = AddExpandedField("Resource data:", sub, 0);
                char text[20];
                FormatFieldText(text, sizeof(text), "%u.%u.%u.%u", data[0], data[1], data[2], data[3]);
                BindField(line, 4, text);
            } else if (dnsClass == kClassIN && type == kTypeAAAA && dataLength == 16) {
                const HTREEITEM line = AddExpandedField("Resource data:", sub, 0);
                char text[kIPv6TextSize];
                BindField(line, 16, CNetworkNames::FormatIPv6(data, nullptr, text, static_cast<int>(kIPv6TextSize) - 1));
            } else {
                AddHexLines(AddExpandedField("Resource data:", sub, 0), data, dataLength);
            }
            pos += dataLength;
        }
    }
    m_Offset = start + static_cast<int>(pos);
    return -1;
}

BOOL CDNSDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const CBoundedReader message = MessageOf(payload, payloadLength);
    return ReadGuard([&] {
        AppendSummaryText(text, "ID: %u", message.BE16(0));
        const UINT flags = message.BE16(2);
        const UINT questions = message.BE16(4);
        const UINT answers = message.BE16(6);
        char name[DNS_NAME_TEXT_SIZE];
        size_t pos = kHeaderSize;
        bool invalid = false;
        for (UINT i = 0; i < questions; ++i) {
            const int after = ReadName(message, pos, name);
            if (after < 0) {
                AppendSummaryText(text, " QUERY: (invalid domain name)");
                invalid = true;
                break;
            }
            if (i == 0)
                AppendSummaryText(text, " QUERY: %s", name);
            pos = static_cast<size_t>(after) + 4;
        }
        if ((flags & 0x8000) != 0 && answers == 0) {
            AppendSummaryText(text, ", RESP CODE: %u", flags & 0xF);
            return;
        }
        bool matched = false;
        for (UINT i = 0; i < answers && !invalid; ++i) {
            const int after = ReadName(message, pos, name);
            if (after < 0)
                break;
            pos = static_cast<size_t>(after);
            const UINT type = message.BE16(pos);
            const UINT dnsClass = message.BE16(pos + 2);
            const UINT ttl = message.BE32(pos + 4);
            const UINT dataLength = message.BE16(pos + 8);
            pos += 10;
            if (type == kTypePTR && dnsClass == kClassIN) {
                if (ReadName(message, pos, name) >= 0) {
                    AppendSummaryText(text, ", ANS: %s, TTL= %u", name, ttl);
                    matched = true;
                } else {
                    AppendSummaryText(text, " ANS: (invalid domain name)");
                }
                break;
            }
            if (type == kTypeA && dnsClass == kClassIN && dataLength == 4) {
                const BYTE* a = message.Bytes(pos, 4);
                AppendSummaryText(text, ", ANS: IP= %u.%u.%u.%u, TTL= %u", a[0], a[1], a[2], a[3], ttl);
                matched = true;
                break;
            }
            pos += dataLength;
        }
        if (!matched && answers > 0)
            AppendSummaryText(text, ", ANS: %d, AUTH: %d, ADD: %d", static_cast<int>(answers),
                              static_cast<int>(message.BE16(8)), static_cast<int>(message.BE16(10)));
    });
}
