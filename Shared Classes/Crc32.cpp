#include "Crc32.h"

#include <array>

namespace {
constexpr std::array<uint32_t, 256> MakeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t v = i;
        for (int bit = 0; bit < 8; ++bit)
            v = (v >> 1) ^ ((v & 1) ? 0xEDB88320u : 0u);
        table[i] = v;
    }
    return table;
}

// Built at compile time, so it is complete before any thread computes a check value.
constexpr std::array<uint32_t, 256> kCrc32Table = MakeTable();
}  // namespace

void BuildCrc32Table()
{
}

uint32_t Crc32Update(int32_t length, uint32_t crc, const void* data)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (int32_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ kCrc32Table[(crc ^ bytes[i]) & 0xFF];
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
