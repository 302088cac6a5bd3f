#pragma once
// How many pages of a range of the process's memory are in memory (mincore): a test's view of
// whether a block takes memory before anything is written to it.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The pages of [block, block + bytes) that are resident; SIZE_MAX when the range cannot be asked.
inline size_t ResidentPages(const void* block, size_t bytes)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(block) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(block) + bytes;
    std::vector<unsigned char> in((end - start + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(start), end - start, in.data()) != 0)
        return SIZE_MAX;
    size_t resident = 0;
    for (unsigned char flag : in)
        resident += flag & 1;
    return resident;
}
