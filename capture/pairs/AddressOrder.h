#pragma once
// The byte order of two addresses, as memcmp gives it, for the lengths every frame compares (IPv4 and
// IPv6): a library call per comparison cost more than the comparing. Other lengths go to memcmp.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Whether a sorts after b over their first length bytes (memcmp(a, b, length) > 0).
inline bool AddressSortsAfter(const unsigned char* a, const unsigned char* b, size_t length)
{
    if (length == 4) {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return __builtin_bswap32(x) > __builtin_bswap32(y);
    }
    if (length == 16) {
        uint64_t x[2], y[2];
        std::memcpy(x, a, 16);
        std::memcpy(y, b, 16);
        const uint64_t x0 = __builtin_bswap64(x[0]);
        const uint64_t y0 = __builtin_bswap64(y[0]);
        if (x0 != y0)
            return x0 > y0;
        return __builtin_bswap64(x[1]) > __builtin_bswap64(y[1]);
    }
    return std::memcmp(a, b, length) > 0;
}

// Whether the first length bytes of a and b are equal.
inline bool SameAddress(const unsigned char* a, const unsigned char* b, size_t length)
{
    if (length == 4) {
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        return x == y;
    }
    if (length == 16) {
        uint64_t x[2], y[2];
        std::memcpy(x, a, 16);
        std::memcpy(y, b, 16);
        return ((x[0] ^ y[0]) | (x[1] ^ y[1])) == 0;
    }
    return std::memcmp(a, b, length) == 0;
}
