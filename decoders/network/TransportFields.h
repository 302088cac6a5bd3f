#pragma once
// Small pieces that the TCP, UDP, ICMP and IGMP decoders share: where a pointer of the packet model
// lies in the attached frame, and the texts of ports and transport checksums.
#include <cstdint>
#include <cstdio>

#include "AppPortDefinitions.h"
#include "DecoderLines.h"
#include "WinTypes.h"

// The frame offset of p, or -1 when p is not inside frame..frame + length.
inline int FrameOffsetOf(const BYTE* frame, int length, const BYTE* p)
{
    if (frame == nullptr || p == nullptr || length < 0)
        return -1;
    const auto begin = reinterpret_cast<uintptr_t>(frame);
    const auto at = reinterpret_cast<uintptr_t>(p);
    if (at < begin || at - begin > static_cast<uintptr_t>(length))
        return -1;
    return static_cast<int>(at - begin);
}

// "%u (%s)" of a port and its definition's name (ports null: the application's). text holds at least PORT_VALUE_TEXT_SIZE.
constexpr int PORT_VALUE_TEXT_SIZE = PORT_NAME_SIZE + 16;
inline char* FormatPortValue(const CPortDefinitions* ports, UINT port, int ipProtocol, char* text)
{
    char name[PORT_NAME_SIZE];
    GetPortNameFrom(ports, port, ipProtocol, name);
    FormatFieldText(text, PORT_VALUE_TEXT_SIZE, "%u (%s)", port, name);
    return text;
}

// The stored checksum and, when recalculated, what the recalculation gave (0: could not be).
constexpr int CHECKSUM_TEXT_SIZE = 64;
inline char* FormatChecksumValue(WORD stored, bool recalculated, WORD calculated, char* text)
{
    if (!recalculated)
        FormatFieldText(text, CHECKSUM_TEXT_SIZE, "0x%4.4X", stored);
    else if (calculated != 0)
        FormatFieldText(text, CHECKSUM_TEXT_SIZE, "0x%4.4X (calculated checksum is 0x%4.4X)", stored, calculated);
    else
        FormatFieldText(text, CHECKSUM_TEXT_SIZE, "0x%4.4X (checksum not calculated)", stored);
    return text;
}
