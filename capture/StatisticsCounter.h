#pragma once
// One counted class of frames, as every statistics record of the engine holds it.
#include <cstddef>

struct STATISTICS_COUNTER {
    double Utilisation;    // left 0 by the engine; readers compute it in their own copies
    double BitsPerSecond;  // likewise
    double Packets;
    double Bytes;          // captured bytes
};
static_assert(sizeof(STATISTICS_COUNTER) == 32);
static_assert(offsetof(STATISTICS_COUNTER, Packets) == 16);
static_assert(offsetof(STATISTICS_COUNTER, Bytes) == 24);
