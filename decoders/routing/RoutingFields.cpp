#include "RoutingFields.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Packet.h"

UINT ReadNumberAtOffset(const CProtocolDecoder& decoder, int size)
{
    if (decoder.GetOffset() < 0)
        throw CTruncatedInput{};
    return static_cast<UINT>(decoder.Frame().BigEndian(static_cast<size_t>(decoder.GetOffset()), static_cast<size_t>(size)));
}

HTREEITEM AddNumberLine(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int size, const char* format)
{
    const UINT value = ReadNumberAtOffset(decoder, size);
    char text[48];
    FormatFieldText(text, sizeof(text), format, value);
    return decoder.AddFieldLine(label, parent, size, text);
}

char* FormatDottedAddress(const BYTE* p, char* out)
{
    FormatFieldText(out, 16, "%u.%u.%u.%u", p[0], p[1], p[2], p[3]);
    return out;
}

HTREEITEM AddIPv4Line(CProtocolDecoder& decoder, const char* label, HTREEITEM parent)
{
    if (decoder.GetOffset() < 0)
        throw CTruncatedInput{};
    char text[16];
    FormatDottedAddress(decoder.Frame().Bytes(static_cast<size_t>(decoder.GetOffset()), 4), text);
    return decoder.AddFieldLine(label, parent, 4, text);
}

HTREEITEM AddHexBytesLine(CProtocolDecoder& decoder, const char* label, HTREEITEM parent, int size, const char* suffix)
{
    if (decoder.GetOffset() < 0 || size < 0)
        throw CTruncatedInput{};
    const BYTE* bytes = decoder.Frame().Bytes(static_cast<size_t>(decoder.GetOffset()), static_cast<size_t>(size));
    // 255 bytes at most (a one-byte length) and the suffix.
    char text[3 * 256 + 32];
    CPacket::GetHexText(bytes, size, text, 3 * 256 + 1);
    if (suffix != nullptr)
        std::strncat(text, suffix, sizeof(text) - std::strlen(text) - 1);
    return decoder.AddFieldLine(label, parent, size, text);
}

void AppendSummaryText(char* text, size_t size, const char* format, ...)
{
    if (text == nullptr || size == 0)
        return;
    const size_t used = strnlen(text, size - 1);
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, size - used, format, args);
    va_end(args);
}

int RoutingMessageOffset(CProtocolDecoder& decoder, UINT* length)
{
    *length = 0;
    CPacket* packet = decoder.GetPacket();
    if (packet == nullptr)
        return -1;
    const BYTE* payload = packet->GetPayload(length);
    if (payload == nullptr)
        return -1;
    return FrameOffsetOf(decoder, payload);
}
