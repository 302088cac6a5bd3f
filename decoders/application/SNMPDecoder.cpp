#include "SNMPDecoder.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "ApplicationPayload.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "Packet.h"
#include "PortService.h"

namespace {

constexpr BYTE kConstructed = 0x20;
constexpr BYTE kLongForm = 0x80;
constexpr BYTE kGetBulk = 0xA5;
constexpr BYTE kResponse = 0xA2;
constexpr BYTE kV2Trap = 0xA7;
constexpr size_t kValueTextSize = 260;

// The name of an element's tag as the walk shows it.
const char* TagName(BYTE tag, int naming)
{
    if ((tag & kConstructed) != 0 && tag >= 0x80)
        return naming == CSNMPDecoder::NAMING_TRAP ? GetSNMPTrapName(tag) : GetSNMPPduName(tag);
    return GetSNMPTypeName(tag);
}

// The PDU's name in a summary: a context tag by the PDU table, any other by the type table.
const char* PduName(BYTE tag)
{
    return tag >= 0x80 ? GetSNMPPduName(tag) : GetSNMPTypeName(tag);
}

bool IsUnknown(const char* name)
{
    return strcasecmp(name, "unknown") == 0;
}

// The count bytes at at, most significant first; longer values than 8 bytes keep their last 8.
uint64_t ReadUnsigned(const CBoundedReader& m, size_t at, UINT count)
{
    uint64_t value = 0;
    for (UINT i = 0; i < count; ++i)
        value = (value << 8) | m.U8(at + i);
    return value;
}

struct Length {
    UINT Field;     // bytes of the length field
    UINT Contents;  // bytes of the contents
};

// The primitive element's length field at at (after the tag); false when it or the contents pass
// the message's end, or an indefinite length finds no two zero bytes before it.
bool ReadPrimitiveLength(const CBoundedReader& m, UINT at, Length* length)
{
    const auto limit = static_cast<UINT>(m.Length());
    if (at >= limit)
        return false;
    const BYTE b = m.U8(at);
    if (b < kLongForm) {
        *length = {1, b};
    } else if (b == kLongForm) {
        UINT end = at + 1;
        while (end + 1 < limit && !(m.U8(end) == 0 && m.U8(end + 1) == 0))
            ++end;
        if (end + 1 >= limit)
            return false;
        *length = {1, end - (at + 1)};
    } else {
        const UINT n = b & 0x7F;
        if (n > limit - at - 1)
            return false;
        const uint64_t contents = ReadUnsigned(m, at + 1, n);
        if (n > 8 || contents > limit)
            return false;
        *length = {1 + n, static_cast<UINT>(contents)};
    }
    return length->Contents <= limit - at - length->Field;
}

}  // namespace

CSNMPDecoder::CSNMPDecoder() : CSNMPDecoder(PORT_SERVICE_SNMP, "Simple Network Management Protocol") {}

CSNMPTrapDecoder::CSNMPTrapDecoder() : CSNMPDecoder(PORT_SERVICE_SNMP_TRAP, "SNMP Traps") {}

BOOL CSNMPDecoder::Recognise(intptr_t /*start*/)
{
    return IsIPTransportPacket(m_Packet) && MatchPacketService(m_Packet, m_Service) ? TRUE : FALSE;
}

int CSNMPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    UINT length = 0;
    const BYTE* payload = m_Packet->GetPayload(&length);
    if (payload == nullptr) {
        AddField("(headers only)", AddProtocolNode(m_Title), 0);
        return m_Offset;
    }
    DecodeMessage(m_Title, m_Packet, payload, length);
    AddRawData("Extra Bytes", TVI_ROOT);
    return m_Offset;
}

HTREEITEM CSNMPDecoder::DecodeMessage(const char* title, CPacket* /*packet*/, const BYTE* payload, UINT length)
{
    const HTREEITEM node = AddProtocolNode(title);
    const int limit = static_cast<int>(length);
    if (payload == nullptr || !CPacket::IsBERSequence(payload, limit)) {
        DumpRemaining(node);
        return node;
    }
    const int size = CPacket::GetBERValue(payload, 0, limit);
    if (size < 0 || size > m_Length - m_Offset) {
        AddFieldLine("[Object size error]", node, m_Length - m_Offset, "Invalid Object size specified.");
        m_Offset = m_Length;
        return 0;
    }
    const CBoundedReader message(payload, length);
    ReadGuard([&] {
        int position = DecodeObject(node, "Object", payload, 0, length, NAMING_PLAIN);
        if (position < 0)
            return;
        const int end = position + size;
        for (const char* label : {"Version number", "Community"}) {
            position = DecodeObject(node, label, payload, static_cast<UINT>(position), length, NAMING_PLAIN);
            if (position < 0)
                return;
        }
        if (static_cast<UINT>(position) >= length)
            return;
        const BYTE pduTag = message.U8(static_cast<size_t>(position));
        position = DecodeObject(node, "PDU message", payload, static_cast<UINT>(position), length, NAMING_PDU);
        if (position < 0)
            return;
        position = DecodePduFields(node, payload, position, length, pduTag);
        if (position < 0)
            return;
        position = DecodeObject(node, "Variable Bindings", payload, static_cast<UINT>(position), length, NAMING_PLAIN);
        // Every element read moves the position on by two bytes at least, so the loops end.
        while (position >= 0 && position < end) {
            position = DecodeObject(node, "Variable Binding", payload, static_cast<UINT>(position), length, NAMING_PLAIN);
            while (position >= 0 && position < end) {
                position = DecodeObject(node, "VarBind", payload, static_cast<UINT>(position), length, NAMING_PLAIN);
                if (position < 0 || static_cast<UINT>(position) >= length)
                    break;
                const BYTE next = message.U8(static_cast<size_t>(position));
                if (next == 0x00 || next == 0x30)
                    break;
            }
        }
    });
    return node;
}

int CSNMPDecoder::DecodePduFields(HTREEITEM node, const BYTE* payload, int position, UINT limit, BYTE pduTag)
{
    const bool bulk = pduTag == kGetBulk;
    const struct {
        const char* Label;
        int Naming;
    } fields[] = {{"Request ID", NAMING_PLAIN},
                  {bulk ? "Non repeaters" : "Error status", bulk ? NAMING_PLAIN : NAMING_ERROR},
                  {bulk ? "Max repetitions" : "Error index", NAMING_PLAIN}};
    for (const auto& field : fields) {
        position = DecodeObject(node, field.Label, payload, static_cast<UINT>(position), limit, field.Naming);
        if (position < 0)
            return -1;
    }
    return position;
}

int CSNMPTrapDecoder::DecodePduFields(HTREEITEM node, const BYTE* payload, int position, UINT limit, BYTE pduTag)
{
    if (pduTag == kV2Trap)
        return CSNMPDecoder::DecodePduFields(node, payload, position, limit, kResponse);
    for (const char* label : {"Enterprise object", "Agent address", "Trap type", "Specific trap type", "Timestamp"}) {
        position = DecodeObject(node, label, payload, static_cast<UINT>(position), limit, NAMING_PLAIN);
        if (position < 0)
            return -1;
    }
    return position;
}

int CSNMPDecoder::DecodeObject(HTREEITEM parent, const char* label, const BYTE* payload, UINT position, UINT limit,
                               int naming)
{
    const CBoundedReader m(payload, limit);
    if (position >= m.Length())
        return -1;
    const BYTE tag = m.U8(position);
    char name[96];
    char value[kValueTextSize];
    FormatFieldText(value, sizeof(value), "0x%2.2X (%s)", tag, TagName(tag, naming));
    if ((tag & kConstructed) != 0) {
        FormatFieldText(name, sizeof(name), "%s type", label);
        AddFieldLine(name, parent, 1, value);
        const BYTE b = m.U8(position + 1);
        if (b < kLongForm) {
            FormatFieldText(name, sizeof(name), "%s size", label);
            AddFormattedField(*this, name, parent, 1, TRUE, "%u", b);
            return static_cast<int>(position) + 2;
        }
        // A constructed element's long form counts its length bytes in the low four bits.
        const UINT n = b & 0x0F;
        m.Require(position + 2, n);
        FormatFieldText(name, sizeof(name), "%s object type", label);
        AddFormattedField(*this, name, parent, 1, TRUE, "0x%2.2X", b);
        FormatFieldText(name, sizeof(name), "%s size (length= %d)", label, static_cast<int>(n));
        AddFormattedField(*this, name, parent, static_cast<int>(n), TRUE, "%u",
                          static_cast<UINT>(ReadUnsigned(m, position + 2, n)));
        return static_cast<int>(position + 2 + n);
    }
    FormatFieldText(name, sizeof(name), "%s object type", label);
    AddFieldLine(name, parent, 1, value);
    Length length{};
    if (!ReadPrimitiveLength(m, position + 1, &length))
        return -1;
    const size_t at = position + 1 + length.Field;
    const BYTE* contents = m.Bytes(at, length.Contents);
    const int whole = static_cast<int>(length.Field + length.Contents);
    FormatFieldText(name, sizeof(name), "%s (length= %u)", label, length.Contents);
    value[0] = '\0';
    switch (tag) {
    case 0x02: {
        const UINT number = static_cast<UINT>(ReadUnsigned(m, at, length.Contents));
        if (naming == NAMING_ERROR)
            FormatFieldText(value, sizeof(value), "%u (%s)", number, GetSNMPErrorName(number));
        else
            FormatFieldText(value, sizeof(value), "%u (0x%X)", number, number);
        AddFieldLine(name, parent, whole, value);
        break;
    }
    case 0x05:
        AddFieldLine(name, parent, whole, "(no more data)");
        break;
    case 0x06:
        AddFieldLine(name, parent, whole, FormatObjectIdentifier(contents, length.Contents, value, sizeof(value)));
        break;
    case 0x40: {
        // Only the address bytes there are: a short value is never read past its contents.
        size_t used = 0;
        for (UINT i = 0; i < length.Contents && i < 4; ++i)
            used += static_cast<size_t>(FormatFieldText(value + used, sizeof(value) - used, i == 0 ? "%u" : ".%u", m.U8(at + i)));
        AddFieldLine(name, parent, whole, value);
        break;
    }
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x46: {
        const uint64_t number = ReadUnsigned(m, at, length.Contents);
        std::snprintf(value, sizeof(value), "%" PRIu64 " (0x%" PRIX64 ")", number, number);
        AddFieldLine(name, parent, whole, value);
        break;
    }
    default:
        // Octet strings and every other type: the length line, then the contents in hex.
        AddFieldLine(name, parent, static_cast<int>(length.Field), "");
        AddHexLines(parent, contents, length.Contents);
        break;
    }
    return static_cast<int>(position + 1) + whole;
}

char* CSNMPDecoder::FormatObjectIdentifier(const BYTE* contents, UINT count, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return out;
    out[0] = '\0';
    if (contents == nullptr || count == 0)
        return out;
    const CBoundedReader oid(contents, count);
    size_t used = static_cast<size_t>(FormatFieldText(out, size, "%u.%u", oid.U8(0) / 40u, oid.U8(0) % 40u));
    uint64_t arc = 0;
    for (UINT i = 1; i < count && used + 1 < size; ++i) {
        const BYTE b = oid.U8(i);
        arc = (arc << 7) | (b & 0x7F);
        // A last byte that still has its continuation bit shows the value gathered so far.
        if ((b & 0x80) != 0 && i + 1 < count)
            continue;
        used += static_cast<size_t>(std::snprintf(out + used, size - used, ".%" PRIu64, arc));
        if (used >= size)
            used = size - 1;
        arc = 0;
    }
    return out;
}

BOOL CSNMPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const int limit = static_cast<int>(payloadLength);
    int position = 0;
    for (int step = 0; step < 3 && position >= 0; ++step)
        position = CPacket::SkipBERElement(payload, position, limit);
    if (position < 0) {
        AppendSummaryText(text, "Malformed packet");
        return TRUE;
    }
    if (position >= limit)
        return FALSE;
    const BYTE tag = CBoundedReader(payload, payloadLength).U8(static_cast<size_t>(position));
    const char* name = PduName(tag);
    if (IsUnknown(name)) {
        AppendSummaryText(text, "Malformed packet");
        return TRUE;
    }
    position = CPacket::SkipBERElement(payload, position, limit);
    if (position < 0) {
        AppendSummaryText(text, "%s Malformed packet", name);
        return TRUE;
    }
    UINT at = static_cast<UINT>(position);
    const UINT id = static_cast<UINT>(CPacket::ReadBERLength(payload, &at, payloadLength));
    if (tag == kResponse) {
        const UINT status = static_cast<UINT>(CPacket::ReadBERLength(payload, &at, payloadLength));
        AppendSummaryText(text, "%s, ID: %u STATUS: %u (%s)", name, id, status, GetSNMPErrorName(status));
    } else {
        AppendSummaryText(text, "%s, ID: %u", name, id);
    }
    return TRUE;
}

BOOL CSNMPTrapDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (payload == nullptr || text == nullptr)
        return FALSE;
    const int limit = static_cast<int>(payloadLength);
    int position = 0;
    for (int step = 0; step < 3 && position >= 0; ++step)
        position = CPacket::SkipBERElement(payload, position, limit);
    if (position < 0) {
        AppendSummaryText(text, "Malformed packet");
        return TRUE;
    }
    if (position >= limit)
        return FALSE;
    const BYTE tag = CBoundedReader(payload, payloadLength).U8(static_cast<size_t>(position));
    const char* name = PduName(tag);
    if (IsUnknown(name)) {
        AppendSummaryText(text, "Malformed packet");
        return TRUE;
    }
    auto malformed = [&] { AppendSummaryText(text, "MSG: 0x%X (%s) Malformed packet", tag, name); };
    // Into the PDU, then for a version 1 trap over the enterprise and the agent address.
    const int steps = tag == kV2Trap ? 1 : 3;
    for (int step = 0; step < steps; ++step) {
        position = CPacket::SkipBERElement(payload, position, limit);
        if (position < 0) {
            malformed();
            return TRUE;
        }
    }
    UINT at = static_cast<UINT>(position);
    const UINT first = static_cast<UINT>(CPacket::ReadBERLength(payload, &at, payloadLength));
    const UINT second = static_cast<UINT>(CPacket::ReadBERLength(payload, &at, payloadLength));
    if (tag == kV2Trap) {
        AppendSummaryText(text, "MSG: 0x%X (%s) ID: %u STATUS: %u (%s)", tag, name, first, second,
                          GetSNMPErrorName(second));
    } else if (IsUnknown(GetSNMPTrapName(first))) {
        malformed();
    } else {
        AppendSummaryText(text, "MSG: 0x%X (%s) TYPE: %u (%s) SPCF: %u", tag, name, first, GetSNMPTrapName(first),
                          second);
    }
    return TRUE;
}
