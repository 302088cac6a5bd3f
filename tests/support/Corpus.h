#pragma once
// Real captures for the tests. Those whose expected values are written into a test (frame counts,
// golden trees, the reference lists they are checked against) are copied into tests/data/corpus, laid
// out like the shared corpus (files/, converted/, reference/), so that a clean clone runs them. Tests
// that sweep every capture read the shared corpus beside the checkout and are skipped without it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// The copies kept with the tests.
inline std::filesystem::path CopiedCorpus()
{
    return std::filesystem::path(ZELNA_TEST_DATA_DIR) / "corpus";
}

// ZELNA_CORPUS_DIR in the environment points the tests at a corpus elsewhere (or at none).
inline std::filesystem::path SharedCorpus()
{
    const char* elsewhere = std::getenv("ZELNA_CORPUS_DIR");
    return elsewhere != nullptr && elsewhere[0] != '\0' ? elsewhere : ZELNA_CORPUS_DIR;
}

inline bool SharedCorpusPresent()
{
    return std::filesystem::is_directory(SharedCorpus() / "files");
}

inline std::string SharedCorpusMissing()
{
    return "the shared capture corpus is not at " + SharedCorpus().string() + ": the tests that sweep it are skipped";
}

// The frames of a little-endian microsecond libpcap file with Ethernet link type, each as its
// captured bytes; empty for any other file.
inline std::vector<std::vector<uint8_t>> ReadLibpcapEthernetFrames(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<uint8_t>> frames;
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(file[at]) | static_cast<uint32_t>(file[at + 1]) << 8 |
               static_cast<uint32_t>(file[at + 2]) << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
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

// The cells of one line of a reference table, split at tabs; a trailing tab ends in an empty cell.
inline std::vector<std::string> SplitReferenceLine(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return cells;
        start = tab + 1;
    }
}

// A reference table of the corpus (a first line of column names, then a line a frame, its number
// first): frame number -> column name -> value. Lines without a number are passed over.
using ReferenceTable = std::map<int, std::map<std::string, std::string>>;
inline ReferenceTable ReadReferenceTable(const std::filesystem::path& path)
{
    ReferenceTable rows;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line))
        return rows;
    const std::vector<std::string> names = SplitReferenceLine(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = SplitReferenceLine(line);
        if (cells.empty() || cells[0].empty())
            continue;
        auto& row = rows[std::atoi(cells[0].c_str())];
        for (size_t i = 1; i < cells.size() && i < names.size(); ++i)
            row[names[i]] = cells[i];
    }
    return rows;
}

}  // namespace test_support

// Ends the running test as skipped when the shared corpus is absent.
#define SKIP_WITHOUT_SHARED_CORPUS()                                        \
    do {                                                                    \
        if (!test_support::SharedCorpusPresent())                           \
            GTEST_SKIP() << test_support::SharedCorpusMissing();            \
    } while (0)
