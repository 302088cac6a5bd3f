#pragma once
// Capture files that window tests make for themselves: a corpus capture's frames repeated into a
// file as large as a test needs, or under another link type.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test_support {

// A libpcap file of `count` frames: the frames of a corpus capture over and over, a millisecond
// apart, under the given link type.
inline void WritePcap(const std::string& path, const std::string& source, size_t count, uint32_t linkType = 1)
{
    std::ifstream in(source, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    std::vector<std::vector<char>> frames;
    for (size_t at = 24; at + 16 <= bytes.size();) {
        uint32_t captured = 0;
        std::memcpy(&captured, bytes.data() + at + 8, 4);
        if (at + 16 + captured > bytes.size())
            break;
        frames.emplace_back(bytes.begin() + static_cast<long>(at + 16), bytes.begin() + static_cast<long>(at + 16 + captured));
        at += 16 + captured;
    }
    ASSERT_FALSE(frames.empty());
    std::ofstream out(path, std::ios::binary);
    const uint32_t header[6] = {0xA1B2C3D4u, 0x00040002u, 0, 0, 65535, linkType};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (size_t i = 0; i < count; ++i) {
        const std::vector<char>& frame = frames[i % frames.size()];
        const auto length = static_cast<uint32_t>(frame.size());
        const uint32_t record[4] = {1700000000u + static_cast<uint32_t>(i / 1000),
                                    static_cast<uint32_t>(i % 1000) * 1000u, length, length};
        out.write(reinterpret_cast<const char*>(record), sizeof record);
        out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    }
}

}  // namespace test_support
