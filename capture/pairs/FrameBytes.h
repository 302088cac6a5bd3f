#pragma once
// Bounds of the bytes a parser answer points into: how many captured bytes follow a pointer that
// CPacket returned, so that the engine reads no field beyond the frame.
#include "Packet.h"

inline UINT CapturedAfter(const CPacket* packet, const BYTE* at)
{
    if (at == nullptr)
        return 0;
    UINT length = 0;
    const BYTE* frame = packet->GetFrame(&length);
    if (frame == nullptr || at < frame || at >= frame + length)
        return 0;
    return static_cast<UINT>(frame + length - at);
}

inline UINT ReadBE16(const BYTE* p)
{
    return (static_cast<UINT>(p[0]) << 8) | p[1];
}

inline UINT ReadBE32(const BYTE* p)
{
    return (static_cast<UINT>(p[0]) << 24) | (static_cast<UINT>(p[1]) << 16) | (static_cast<UINT>(p[2]) << 8) | p[3];
}
