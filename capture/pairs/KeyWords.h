#pragma once
// A conversation key read as whole 64-bit words, and the hash the small caches in front of the
// conversation tables place such keys by.
#include <cstddef>
#include <cstdint>
#include <cstring>

// Copies a key of keyBytes into words; the unused tail of the last word stays zero, so equal keys
// give equal words. A key of whole words is read a word at a time: the short keys are written a word
// at a time just before they are looked up, and a wider load over two such writes waits until they
// reach the cache instead of taking them as they are written.
template <size_t N>
void LoadKeyWords(const void* key, size_t keyBytes, uint64_t (&words)[N])
{
    if (keyBytes == N * sizeof(uint64_t)) {
        const auto* bytes = static_cast<const unsigned char*>(key);
        for (size_t i = 0; i < N; ++i) {
            uint64_t word;
            std::memcpy(&word, bytes + i * sizeof(uint64_t), sizeof(word));
            words[i] = word;
        }
        return;
    }
    words[N - 1] = 0;
    std::memcpy(words, key, keyBytes);
}

// The even and odd words in two independent chains of multiplies, joined at the end: the hash is on
// the way to every frame's record, and one chain of seven multiplies waited for each other. The
// caller takes its slot from the high bits.
template <size_t N>
uint64_t MixKeyWords(const uint64_t (&words)[N])
{
    uint64_t even = 0x9E3779B97F4A7C15ull;
    uint64_t odd = 0xC2B2AE3D27D4EB4Full;
    for (size_t i = 0; i < N; i += 2) {
        even = (even ^ words[i]) * 0xFF51AFD7ED558CCDull;
        if (i + 1 < N)
            odd = (odd ^ words[i + 1]) * 0xFF51AFD7ED558CCDull;
    }
    return (even ^ (odd >> 29) ^ (odd << 35)) * 0xFF51AFD7ED558CCDull;
}
