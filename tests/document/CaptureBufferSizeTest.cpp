// Capture buffer sizes from the machine's memory, in 64 bits.
#include <gtest/gtest.h>

#include "CaptureBufferSize.h"

namespace {

constexpr ULONGLONG MIB = 0x100000;

TEST(DefaultBufferSize, FollowsTheMemoryInSteps)
{
    EXPECT_EQ(GetDefaultBufferSize(8ULL << 30), 425984u);
    EXPECT_EQ(GetDefaultBufferSize(536870912), 65536u);
    EXPECT_EQ(GetDefaultBufferSize(500000000), 32768u);
    EXPECT_EQ(GetDefaultBufferSize(0), 32768u);
    // Each threshold belongs to the higher step.
    EXPECT_EQ(GetDefaultBufferSize(524287999), 32768u);
    EXPECT_EQ(GetDefaultBufferSize(524288000), 65536u);
    EXPECT_EQ(GetDefaultBufferSize(3407871999), 393216u);
    EXPECT_EQ(GetDefaultBufferSize(3407872000), 425984u);
    EXPECT_EQ(GetDefaultBufferSize(4ULL << 30), 425984u);
    EXPECT_EQ(GetDefaultBufferSize(1ULL << 40), 425984u);
}

// need = bytes + 104 x (bytes / 57 + 2049), plus a tenth and 1, plus 16 MiB.
ULONGLONG Need(ULONGLONG bytes)
{
    ULONGLONG need = bytes + 104 * (bytes / 57 + 2049);
    need = need + need / 10 + 1;
    return need + 16 * MIB;
}

TEST(FitBufferToMemory, RequestThatFitsIsUnchanged)
{
    const ULONGLONG request = 64 * MIB;
    EXPECT_EQ(FitBufferToMemory(request, Need(request)), request);
    EXPECT_EQ(FitBufferToMemory(request, 64ULL << 30), request);
}

TEST(FitBufferToMemory, RequestThatDoesNotFitIsLoweredByWholeMiB)
{
    const ULONGLONG request = 100 * MIB + 12345;
    // One byte short: one MiB less.
    EXPECT_EQ(FitBufferToMemory(request, Need(request) - 1), request - MIB);
    // 10.5 MiB short: eleven MiB less.
    EXPECT_EQ(FitBufferToMemory(request, Need(request) - 10 * MIB - MIB / 2), request - 11 * MIB);
}

TEST(FitBufferToMemory, NothingFitsGivesZero)
{
    EXPECT_EQ(FitBufferToMemory(100 * MIB, 10 * MIB), 0u);
    EXPECT_EQ(FitBufferToMemory(MIB / 2, 0), 0u);
    EXPECT_EQ(FitBufferToMemory(0, 0), 0u);
}

// Requests of 2 GiB and more (a large capture file) stay positive and are measured whole.
TEST(FitBufferToMemory, SizesAbove4GiBAreKeptWhole)
{
    const ULONGLONG request = 6ULL << 30;
    EXPECT_EQ(FitBufferToMemory(request, 64ULL << 30), request);
    const ULONGLONG available = 16ULL << 30;
    const ULONGLONG fitted = FitBufferToMemory(request, available);
    // The rule itself, step by step.
    ULONGLONG need = Need(request);
    ULONGLONG bytes = request;
    while (need > available && bytes > 0) {
        need -= MIB;
        bytes = bytes >= MIB ? bytes - MIB : 0;
    }
    EXPECT_EQ(fitted, bytes);
    EXPECT_GT(fitted, 2ULL << 30);
    EXPECT_LT(fitted, request);
    EXPECT_EQ((request - fitted) % MIB, 0u);
    // Each step takes one MiB off the need as well (the rule does not recompute it), so the buffer
    // found fits with room to spare.
    EXPECT_LE(Need(fitted), available);
    // A request whose need does not fit in 64 bits fits nowhere.
    EXPECT_EQ(FitBufferToMemory(~0ULL, 64ULL << 30), 0u);
    EXPECT_EQ(FitBufferToMemory(~0ULL / 2, ~0ULL), 0u);
}

constexpr const char* kMemInfo =
    "MemTotal:        8388608 kB\n"
    "MemFree:          100000 kB\n"
    "MemAvailable:    4194304 kB\n"
    "Buffers:          123456 kB\n";

// The largest store a machine's memory holds, whatever size is asked for: a huge request that
// FitBufferToMemory refuses outright still finds it.
TEST(LargestBufferForMemory, IsTheLargestWholeMiBThatFits)
{
    for (const ULONGLONG available : {24ULL << 20, 1ULL << 30, 64ULL << 30}) {
        SCOPED_TRACE(available);
        const ULONGLONG largest = LargestBufferForMemory(available, 1ULL << 44);
        ASSERT_GT(largest, 0u);
        EXPECT_EQ(largest % MIB, 0u);
        EXPECT_EQ(FitBufferToMemory(largest, available), largest);
        EXPECT_LT(FitBufferToMemory(largest + MIB, available), largest + MIB);
    }
    EXPECT_EQ(LargestBufferForMemory(64ULL << 30, 100 * MIB), 100 * MIB);
    EXPECT_EQ(LargestBufferForMemory(MIB, 1ULL << 40), 0u);
}

TEST(MemoryInfo, ReadsTotalAndAvailableInBytes)
{
    MEMORY_SIZES sizes;
    ASSERT_TRUE(ParseMemoryInfo(kMemInfo, &sizes));
    EXPECT_EQ(sizes.Total, 8ULL << 30);
    EXPECT_EQ(sizes.Available, 4ULL << 30);
    EXPECT_EQ(GetDefaultBufferSize(sizes.Total), 425984u);
}

TEST(MemoryInfo, WithoutMemAvailableTheFreeMemoryCounts)
{
    MEMORY_SIZES sizes;
    ASSERT_TRUE(ParseMemoryInfo("MemTotal: 1024 kB\nMemFree: 512 kB\n", &sizes));
    EXPECT_EQ(sizes.Total, 1024u * 1024u);
    EXPECT_EQ(sizes.Available, 512u * 1024u);
}

TEST(MemoryInfo, TextWithoutMemTotalIsRefused)
{
    MEMORY_SIZES sizes;
    EXPECT_FALSE(ParseMemoryInfo("", &sizes));
    EXPECT_FALSE(ParseMemoryInfo("MemFree: 10 kB\nMemTotalX: 5 kB\nMemTotal: many\n", &sizes));
}

TEST(MemoryInfo, ThisMachineIsRead)
{
    MEMORY_SIZES sizes;
    ASSERT_TRUE(ReadMemorySizes(&sizes));
    EXPECT_GT(sizes.Total, 0u);
    EXPECT_LE(sizes.Available, sizes.Total);
    EXPECT_EQ(GetDefaultBufferSize(), GetDefaultBufferSize(sizes.Total));
}

}  // namespace
