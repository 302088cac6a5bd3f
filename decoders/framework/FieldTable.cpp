#include "FieldTable.h"

#include "DecoderLines.h"
#include "Packet.h"

namespace {

// The longest value: a hex dump of 255 bytes, or a text field.
constexpr size_t kValueRoom = 3 * 256 + 1;
static_assert(kValueRoom >= NETBIOS_NAME_TEXT_SIZE);

UINT NumberOf(const FIELD_LINE& line, const CBoundedReader& reader, size_t at)
{
    const auto bytes = static_cast<size_t>(line.ValueBytes > 0 ? line.ValueBytes : line.Size);
    const bool little = line.Shown == FieldShown::DecimalLE || line.Shown == FieldShown::Hex4LE;
    return static_cast<UINT>(little ? reader.LittleEndian(at, bytes) : reader.BigEndian(at, bytes)) & line.Mask;
}

bool IsPermanentNodeName(const BYTE* name16)
{
    for (int i = 0; i < 10; ++i)
        if (name16[i] != 0)
            return false;
    return true;
}

void FormatValue(const FIELD_LINE& line, const CBoundedReader& r, size_t at, char* text)
{
    switch (line.Shown) {
    case FieldShown::Decimal:
    case FieldShown::DecimalLE:
        FormatFieldText(text, kValueRoom, "%u", NumberOf(line, r, at));
        return;
    case FieldShown::Hex2:
        FormatFieldText(text, kValueRoom, "0x%2.2X", NumberOf(line, r, at));
        return;
    case FieldShown::Hex4:
    case FieldShown::Hex4LE:
        FormatFieldText(text, kValueRoom, "0x%4.4X", NumberOf(line, r, at));
        return;
    case FieldShown::Hex8:
        FormatFieldText(text, kValueRoom, "0x%8.8X", NumberOf(line, r, at));
        return;
    case FieldShown::Seconds:
        FormatFieldText(text, kValueRoom, "%u seconds", NumberOf(line, r, at));
        return;
    case FieldShown::Named: {
        const UINT value = NumberOf(line, r, at);
        FormatFieldText(text, kValueRoom, "%u (%s)", value, GetCodeName(line.Names, static_cast<int32_t>(value)));
        return;
    }
    case FieldShown::Version:
        FormatFieldText(text, kValueRoom, "%u.%u", r.U8(at), r.U8(at + 1));
        return;
    case FieldShown::DotPair:
        FormatFieldText(text, kValueRoom, "%u.%u", r.BE16(at), r.BE16(at + 2));
        return;
    case FieldShown::RangePair:
        FormatFieldText(text, kValueRoom, "%u-%u", r.BE16(at), r.BE16(at + 2));
        return;
    case FieldShown::NodeId:
        FormatFieldText(text, kValueRoom, "%4.4X:%4.4X:%4.4X", r.BE16(at), r.BE16(at + 2), r.BE16(at + 4));
        return;
    case FieldShown::IPv4: {
        const BYTE* a = r.Bytes(at, 4);
        FormatFieldText(text, kValueRoom, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
        return;
    }
    case FieldShown::MAC: {
        const BYTE* m = r.Bytes(at, 6);
        FormatFieldText(text, kValueRoom, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", m[0], m[1], m[2], m[3], m[4], m[5]);
        return;
    }
    case FieldShown::HexBytes:
        CPacket::GetHexText(r.Bytes(at, static_cast<size_t>(line.Size)), line.Size, text, static_cast<int>(kValueRoom));
        return;
    case FieldShown::Text:
        CPacket::GetPrintableText(r.Bytes(at, static_cast<size_t>(line.Size)), line.Size, text,
                                  static_cast<int>(kValueRoom));
        return;
    case FieldShown::NetBIOSName:
        FormatNetBIOSName(r.Bytes(at, 16), text);
        return;
    case FieldShown::NetBIOSSender: {
        const BYTE* b = r.Bytes(at, 16);
        if (!IsPermanentNodeName(b)) {
            FormatNetBIOSName(b, text);
            return;
        }
        FormatFieldText(text, kValueRoom, "%2.2X:%2.2X:%2.2X:%2.2X:%2.2X:%2.2X", b[10], b[11], b[12], b[13], b[14], b[15]);
        return;
    }
    case FieldShown::HexDump:
        break;
    }
    text[0] = '\0';
}

// Adds the line, bound to its bytes at the decoder's offset; those bytes must be in the frame.
void AddLine(CProtocolDecoder& decoder, HTREEITEM parent, const FIELD_LINE& line, const char* text)
{
    const int offset = decoder.GetOffset();
    if (line.Size < 0 || offset < 0 || offset > decoder.GetLength() || line.Size > decoder.GetLength() - offset)
        throw CTruncatedInput{};
    decoder.AddFieldLine(line.Label, parent, line.Size, text);
}

}  // namespace

void AddFieldLines(CProtocolDecoder& decoder, HTREEITEM parent, const CBoundedReader& reader, size_t at,
                   std::span<const FIELD_LINE> lines)
{
    char text[kValueRoom];
    for (const FIELD_LINE& line : lines) {
        if (line.Size < 0)
            throw CTruncatedInput{};
        const size_t size = static_cast<size_t>(line.Size);
        reader.Require(at, size);
        if (line.Shown == FieldShown::HexDump) {
            // Bound from the decoder's offset on, which the dump moves past the bytes.
            decoder.AddHexDump(parent, reader.Bytes(at, size), line.Size);
            at += size;
            continue;
        }
        FormatValue(line, reader, at, text);
        AddLine(decoder, parent, line, text);
        at += size;
    }
}

void AddFieldLines(CProtocolDecoder& decoder, HTREEITEM parent, std::span<const FIELD_LINE> lines)
{
    for (const FIELD_LINE& line : lines) {
        if (decoder.GetOffset() < 0)
            throw CTruncatedInput{};
        AddFieldLines(decoder, parent, decoder.Frame(), static_cast<size_t>(decoder.GetOffset()), {&line, 1});
    }
}
