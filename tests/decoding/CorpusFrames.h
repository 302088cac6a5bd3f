#pragma once
// Reading the corpus captures and their reference values for the decoder tests.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "packet/PacketFrames.h"

namespace transport_test {

using packet_test::Bytes;

// The frames of a little-endian microsecond libpcap file with Ethernet link type.
inline std::vector<Bytes> ReadPcapFrames(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Bytes> frames;
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<BYTE>(file[at])) | static_cast<uint32_t>(static_cast<BYTE>(file[at + 1])) << 8 |
               static_cast<uint32_t>(static_cast<BYTE>(file[at + 2])) << 16 |
               static_cast<uint32_t>(static_cast<BYTE>(file[at + 3])) << 24;
    };
    if (file.size() < 24 || le32(0) != 0xA1B2C3D4u || le32(20) != 1)
        return frames;
    for (size_t at = 24; at + 16 <= file.size();) {
        const uint32_t captured = le32(at + 8);
        at += 16;
        if (captured > file.size() - at)
            break;
        frames.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at),
                            file.begin() + static_cast<std::ptrdiff_t>(at + captured));
        at += captured;
    }
    return frames;
}

// Reference rows by frame number: column name to value.
using ReferenceRow = std::map<std::string, std::string>;
inline std::map<int, ReferenceRow> ReadReference(const std::string& path)
{
    std::ifstream in(path);
    std::map<int, ReferenceRow> rows;
    std::string line;
    std::vector<std::string> names;
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        std::stringstream stream(text);
        std::string part;
        while (std::getline(stream, part, '\t'))
            parts.push_back(part);
        return parts;
    };
    if (!std::getline(in, line))
        return rows;
    names = split(line);
    while (std::getline(in, line)) {
        const auto values = split(line);
        ReferenceRow row;
        for (size_t i = 0; i < values.size() && i < names.size(); ++i)
            row[names[i]] = values[i];
        if (!values.empty())
            rows[std::atoi(values[0].c_str())] = row;
    }
    return rows;
}

}  // namespace transport_test
