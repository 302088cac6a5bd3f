#pragma once
// Real captures for the tests. Those whose expected values are written into a test (frame counts,
// golden trees, the reference lists they are checked against) are copied into tests/data/corpus, laid
// out like the shared corpus (files/, converted/, reference/), so that a clean clone runs them. Tests
// that sweep every capture read the shared corpus beside the checkout and are skipped without it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace test_support

// Ends the running test as skipped when the shared corpus is absent.
#define SKIP_WITHOUT_SHARED_CORPUS()                                        \
    do {                                                                    \
        if (!test_support::SharedCorpusPresent())                           \
            GTEST_SKIP() << test_support::SharedCorpusMissing();            \
    } while (0)
