#pragma once
// One counted class of frames, as every statistics record of the engine holds it.
#include <cstddef>

#include "WinTypes.h"

struct STATISTICS_COUNTER {
    double Utilisation;    // left 0 by the engine; readers compute it in their own copies
    double BitsPerSecond;  // likewise
    double Packets;
    double Bytes;          // captured bytes
};
static_assert(sizeof(STATISTICS_COUNTER) == 32);
static_assert(offsetof(STATISTICS_COUNTER, Packets) == 16);
static_assert(offsetof(STATISTICS_COUNTER, Bytes) == 24);

// Adds one frame of `length` bytes to a counter.
inline void CountFrame(STATISTICS_COUNTER& counter, double length)
{
    counter.Packets += 1.0;
    counter.Bytes += length;
}

// The seven size classes shared by every record: 0-64, 65-127, 128-255, 256-511, 512-1023,
// 1024-1517, 1518 and more.
constexpr int SIZE_CLASSES = 7;

inline int SizeClassOf(UINT length)
{
    if (length <= 64)
        return 0;
    if (length <= 127)
        return 1;
    if (length <= 255)
        return 2;
    if (length <= 511)
        return 3;
    if (length <= 1023)
        return 4;
    if (length <= 1517)
        return 5;
    return 6;
}
