#pragma once
// One counted class of frames, as every statistics record of the engine holds it.
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One frame as it is added to a {packets, bytes} pair of doubles, worked out once per frame: where
// the machine has 16-byte adds, both doubles take one (each lane is the same IEEE double add that
// CountFrame does).
#if defined(__SSE2__)
struct FRAME_STEP {
    __m128d PacketAndLength;
};
inline FRAME_STEP FrameStepOf(double length)
{
    return FRAME_STEP{_mm_set_pd(length, 1.0)};
}
// `pair` is the packets double, the bytes double follows it.
inline void AddFrameStep(double* pair, FRAME_STEP step)
{
    _mm_storeu_pd(pair, _mm_add_pd(_mm_loadu_pd(pair), step.PacketAndLength));
}
#else
struct FRAME_STEP {
    double Length;
};
inline FRAME_STEP FrameStepOf(double length)
{
    return FRAME_STEP{length};
}
inline void AddFrameStep(double* pair, FRAME_STEP step)
{
    pair[0] += 1.0;
    pair[1] += step.Length;
}
#endif

inline void CountFrame(STATISTICS_COUNTER& counter, FRAME_STEP step)
{
    AddFrameStep(&counter.Packets, step);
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
