#include "Crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
using Crc32Tables = std::array<std::array<uint32_t, 256>, 8>;

// Table 0 is the classic byte table; table k advances a byte through k further zero bytes, so that
// eight bytes are folded in with eight independent look-ups (slicing by 8). The decoded view
// checks the FCS of every frame it shows, and byte-at-a-time was a large part of that.
constexpr Crc32Tables MakeTables()
{
    Crc32Tables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int bit = 0; bit < 8; ++bit)
            v = (v >> 1) ^ ((v & 1) ? 0xEDB88320u : 0u);
        tables[0][i] = v;
    }
    for (int k = 1; k < 8; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFF];
    return tables;
}

// Built at compile time, so they are complete before any thread computes a check value.
constexpr Crc32Tables kCrc32Tables = MakeTables();
}  // namespace

void BuildCrc32Table()
{
}

namespace {
#if defined(__x86_64__)
// Folding by carry-less multiplication, 64 bytes a step (the method of Intel's "Fast CRC Computation
// for Generic Polynomials Using PCLMULQDQ"): the decoded view checks the FCS of every frame it shows,
// and the tables took a few percent of every detail tree. The constants are x^(k) mod P for the
// reflected polynomial, as that paper derives them; Barrett reduction ends it. Takes a register, a
// multiple of 16 bytes, at least 64; returns the register.
#define CRC32_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

CRC32_FOLD_TARGET inline __m128i Load16(const uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// x carried 128 bits further on by k, and the next 16 bytes added.
CRC32_FOLD_TARGET inline __m128i Fold16(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

CRC32_FOLD_TARGET uint32_t FoldCrc32(uint32_t crc, const uint8_t* bytes, size_t length)
{
    alignas(16) static const uint64_t kK1K2[2] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t kK3K4[2] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t kK5K0[2] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t kPoly[2] = {0x01db710641, 0x01f7011641};
    __m128i x1 = _mm_xor_si128(Load16(bytes), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load16(bytes + 16);
    __m128i x3 = Load16(bytes + 32);
    __m128i x4 = Load16(bytes + 48);
    bytes += 64;
    length -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(kK1K2));
    for (; length >= 64; bytes += 64, length -= 64) {
        x1 = Fold16(x1, k, Load16(bytes));
        x2 = Fold16(x2, k, Load16(bytes + 16));
        x3 = Fold16(x3, k, Load16(bytes + 32));
        x4 = Fold16(x4, k, Load16(bytes + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kK3K4));
    x1 = Fold16(x1, k, x2);
    x1 = Fold16(x1, k, x3);
    x1 = Fold16(x1, k, x4);
    for (; length >= 16; bytes += 16, length -= 16)
        x1 = Fold16(x1, k, Load16(bytes));
    // 128 bits to 64.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x2 = _mm_clmulepi64_si128(x1, k, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kK5K0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00), x2);
    // Barrett reduction to 32 bits.
    k = _mm_load_si128(reinterpret_cast<const __m128i*>(kPoly));
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    x2 = _mm_clmulepi64_si128(_mm_and_si128(x2, low32), k, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

// Read while constructors run, so the features are read in first. Until then the tables answer.
const bool kHasCarrylessMultiply = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}();
#endif
}  // namespace

uint32_t Crc32Update(int32_t length, uint32_t crc, const void* data)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto& t = kCrc32Tables;
    int32_t left = length;
#if defined(__x86_64__)
    if (left >= 64 && kHasCarrylessMultiply) {
        const int32_t folded = left & ~15;
        crc = FoldCrc32(crc, bytes, static_cast<size_t>(folded));
        bytes += folded;
        left -= folded;
    }
#endif
    // Bytes are combined one by one (not as loaded words), so the result does not depend on the
    // machine's byte order.
    for (; left >= 8; left -= 8, bytes += 8) {
        const uint32_t low = crc ^ (static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                    static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
        crc = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
              t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    }
    for (; left > 0; --left)
        crc = (crc >> 8) ^ t[0][(crc ^ *bytes++) & 0xFF];
    return crc;
}

uint32_t SettingsFileCrc(const void* records, size_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(records);
    uint32_t crc = 0xFFFFFFFFu;
    while (length > 0) {
        const int32_t piece = length > 0x40000000 ? 0x40000000 : static_cast<int32_t>(length);
        crc = Crc32Update(piece, crc, bytes);
        bytes += piece;
        length -= static_cast<size_t>(piece);
    }
    return crc;
}
