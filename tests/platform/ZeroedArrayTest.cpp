#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "ZeroedArray.h"

namespace {
size_t ResidentPages(void* start, size_t bytes)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    if (mincore(start, bytes, resident.data()) != 0)
        return SIZE_MAX;
    size_t count = 0;
    for (unsigned char r : resident)
        count += r & 1;
    return count;
}

struct alignas(64) CACHE_LINE {
    uint64_t Key[2] = {};
    uint32_t Value = 0;
    uint32_t Epoch = 0;
};
}  // namespace

// A cache sized for the busiest traffic takes memory only for the lines written: one page here,
// where value-initialising the array wrote all 512.
TEST(ZeroedArray, PagesTakeMemoryOnlyOnceWritten)
{
    constexpr size_t kLines = 32768;  // 2 MiB
    CZeroedArray<CACHE_LINE> lines(kLines);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(lines.Data()) % alignof(CACHE_LINE), 0u);
    EXPECT_EQ(ResidentPages(lines.Data(), kLines * sizeof(CACHE_LINE)), 0u);
    lines[20000].Key[1] = 7;
    lines[20001].Value = 9;
    EXPECT_EQ(ResidentPages(lines.Data(), kLines * sizeof(CACHE_LINE)), 1u);
    EXPECT_EQ(lines[20000].Key[1], 7u);
    EXPECT_EQ(lines[0].Key[0], 0u);
    EXPECT_EQ(lines[kLines - 1].Epoch, 0u);
}
