#pragma once
// Where the benchmarks find the shared corpus of real captures: $ZELNA_CORPUS_DIR, else the corpus
// beside the source tree.
#include <cstdlib>
#include <string>

inline std::string CorpusFilesDir()
{
    if (const char* dir = std::getenv("ZELNA_CORPUS_DIR"); dir != nullptr && *dir != '\0')
        return std::string(dir) + "/files/";
    std::string source = __FILE__;
    source.erase(source.find_last_of('/') + 1);
    return source + "../../shared/corpus/files/";
}
