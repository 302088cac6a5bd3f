#include "Crc32.h"

#include <array>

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

uint32_t Crc32Update(int32_t length, uint32_t crc, const void* data)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    const auto& t = kCrc32Tables;
    int32_t left = length;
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
