#pragma once
// Asks for the cache lines of an item of memory read (or written) front to back, a distance ahead:
// the lines of the bytes from at + ahead over the item's length, the first two at once (all that a
// short frame or its record takes), those of a longer item line by line. Called for each item of a
// stream whose items lie one after the other, it asks for nearly every line of the stream once,
// where two lines a fixed distance ahead of each item left out every line past the second of a long
// one.
#include <cstddef>

template <int Write>
inline __attribute__((always_inline)) void PrefetchItemAhead(const void* at, size_t length, size_t ahead)
{
    constexpr size_t kLine = 64;
    const auto* first = static_cast<const unsigned char*>(at) + ahead;
    __builtin_prefetch(first, Write, 3);
    __builtin_prefetch(first + kLine, Write, 3);
    for (size_t offset = 2 * kLine; offset < length; offset += kLine)
        __builtin_prefetch(first + offset, Write, 3);
}
