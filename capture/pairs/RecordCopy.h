#pragma once
// Copies and clears of the conversation records (a 328-byte connection state, 808-byte pair records)
// that happen for every frame. Left to the compiler, a whole-struct copy or clear of that size becomes
// a string instruction (rep movs, rep stos), whose start-up cost more than the bytes themselves: a
// 120-byte clear took as long as the rest of a frame's diagnosis. These copy sixteen bytes a step.
#include <cstddef>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

template <typename Record>
inline void CopyRecord(Record* to, const Record* from)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    auto* out = reinterpret_cast<unsigned char*>(to);
    const auto* in = reinterpret_cast<const unsigned char*>(from);
    size_t i = 0;
#if defined(__SSE2__)
    // Unrolled whole: the size is known, and a loop spent as many instructions counting as copying.
#pragma GCC unroll 64
    for (; i + 16 <= sizeof(Record); i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
#endif
    if (i < sizeof(Record))
        std::memcpy(out + i, in + i, sizeof(Record) - i);
}

template <typename Record>
inline void ClearRecord(Record* record)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    auto* out = reinterpret_cast<unsigned char*>(record);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= sizeof(Record); i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), zero);
#endif
    if (i < sizeof(Record))
        std::memset(out + i, 0, sizeof(Record) - i);
}
