#pragma once
// Expected outputs kept as files in the source tree (decoded trees, shipped defaults): a test compares
// what the code gives with its file, and ZELNA_UPDATE_GOLDEN=1 writes the files anew instead (after
// an intended change; review the diff before committing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace test_support {

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline bool UpdatingGoldenFiles()
{
    const char* update = std::getenv("ZELNA_UPDATE_GOLDEN");
    return update != nullptr && update[0] == '1';
}

// Where two contents part: the first differing lines of a text, the first differing byte of binary
// data.
inline std::string GoldenDifference(const std::string& expected, const std::string& actual)
{
    std::ostringstream out;
    if (expected.find('\0') != std::string::npos || actual.find('\0') != std::string::npos) {
        const auto parted = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
        out << "first difference at byte " << (parted.first - expected.begin()) << " (expected " << expected.size()
            << " bytes, got " << actual.size() << ")\n";
        return out.str();
    }
    std::istringstream e(expected);
    std::istringstream a(actual);
    std::string le;
    std::string la;
    int shown = 0;
    for (int line = 1;; ++line) {
        const bool he = static_cast<bool>(std::getline(e, le));
        const bool ha = static_cast<bool>(std::getline(a, la));
        if (!he && !ha)
            break;
        if (he && ha && le == la)
            continue;
        out << "line " << line << ":\n  expected: " << (he ? le : "<none>") << "\n  actual:   " << (ha ? la : "<none>")
            << "\n";
        if (++shown == 8)
            break;
    }
    return out.str();
}

// Compares `actual` with the file at `path`, or writes it there when updating (the test then counts as
// skipped, so that a run that rewrote files never passes for a checked one). False when it wrote.
inline bool ExpectMatchesGoldenFile(const std::string& path, const std::string& actual)
{
    if (UpdatingGoldenFiles()) {
        WriteTextFile(path, actual);
        [&] { GTEST_SKIP() << "wrote " << path; }();
        return false;
    }
    if (!std::ifstream(path)) {
        ADD_FAILURE() << "missing " << path << " (ZELNA_UPDATE_GOLDEN=1 writes it)";
        return true;
    }
    const std::string expected = ReadTextFile(path);
    EXPECT_TRUE(expected == actual) << path << " differs from what the code gives:\n"
                                    << GoldenDifference(expected, actual);
    return true;
}

}  // namespace test_support
