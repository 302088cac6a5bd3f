// The thread that makes a block's pages resident ahead of a writer: it keeps within its range and its
// distance, and stops wherever it is.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "PagePopulator.h"

namespace {

constexpr size_t kMegabyte = 1024 * 1024;

class PagePopulatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Mapping = static_cast<BYTE*>(
            mmap(nullptr, kMapping, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0));
        ASSERT_NE(m_Mapping, MAP_FAILED);
        madvise(m_Mapping, kMapping, MADV_NOHUGEPAGE);
    }
    void TearDown() override
    {
        if (m_Mapping != MAP_FAILED)
            munmap(m_Mapping, kMapping);
    }
    // Resident pages of [from, to) in bytes of the mapping.
    size_t Resident(size_t from, size_t to) const
    {
        const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> pages((to - from) / page);
        EXPECT_EQ(mincore(m_Mapping + from, to - from, pages.data()), 0);
        size_t resident = 0;
        for (unsigned char p : pages)
            resident += (p & 1) != 0 ? page : 0;
        return resident;
    }

    static constexpr size_t kMapping = 64 * kMegabyte;
    BYTE* m_Mapping = static_cast<BYTE*>(MAP_FAILED);
};

TEST_F(PagePopulatorTest, MakesItsRangeResidentAndNothingBeside)
{
    CPagePopulator populator;
    // A range that starts and ends inside pages: only the whole pages within it are its.
    BYTE* begin = m_Mapping + 16 * kMegabyte + 100;
    const size_t bytes = 32 * kMegabyte - 200;
    ASSERT_TRUE(populator.Start(begin, bytes, 8 * kMegabyte));
    for (size_t at = 0; at <= bytes; at += 64 * 1024)
        populator.Advance(begin + at);
    // The writer is at the end, and says so as a writer does with every record: the thread finishes
    // the range and ends.
    for (int i = 0; i < 2000 && populator.Populated() < bytes - 8192; ++i) {
        populator.Advance(begin + bytes);
        usleep(1000);
    }
    populator.Stop();
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(Resident(0, 16 * kMegabyte + page), 0u);
    EXPECT_EQ(Resident(48 * kMegabyte - page, kMapping), 0u);
    EXPECT_EQ(Resident(16 * kMegabyte + page, 48 * kMegabyte - page), 32 * kMegabyte - 2 * page);
}

TEST_F(PagePopulatorTest, StaysWithinItsDistanceOfTheWriter)
{
    CPagePopulator populator;
    ASSERT_TRUE(populator.Start(m_Mapping, kMapping, 8 * kMegabyte));
    for (int i = 0; i < 2000 && populator.Populated() < 12 * kMegabyte; ++i) {
        populator.Advance(m_Mapping + 4 * kMegabyte);
        usleep(1000);
    }
    usleep(20000);
    populator.Stop();
    EXPECT_GE(populator.Populated(), 12 * kMegabyte);
    // The last step it took may pass the distance by at most one step.
    EXPECT_LE(Resident(0, kMapping), 16 * kMegabyte);
}

TEST_F(PagePopulatorTest, StopsBeforeTheWriterMoves)
{
    CPagePopulator populator;
    ASSERT_TRUE(populator.Start(m_Mapping, kMapping, 4 * kMegabyte));
    populator.Stop();
    populator.Stop();
    EXPECT_LE(Resident(0, kMapping), 8 * kMegabyte);
}

// Ranges filled side by side, by one thread or two: each is made resident up to its own distance
// from its writer, and the other's pages are not taken for its own.
//
// The writer stands where a populator that filled each range to its distance from the start would
// wake again (half that distance used), and reports its place as a writer does with every record: a
// populator asleep before it saw the first report would otherwise never wake.
class RangesPopulatorTest : public PagePopulatorTest, public ::testing::WithParamInterface<int> {};

TEST_P(RangesPopulatorTest, KeepsEachRangeWithinItsOwnDistance)
{
    CPagePopulator populator;
    BYTE* store = m_Mapping;
    BYTE* index = m_Mapping + 40 * kMegabyte;
    const CPagePopulator::RANGE ranges[] = {{store, 32 * kMegabyte, 8 * kMegabyte}, {index, 24 * kMegabyte, 4 * kMegabyte}};
    ASSERT_TRUE(populator.Start(ranges, 2, GetParam()));
    for (int i = 0; i < 2000 && (populator.Populated(0) < 12 * kMegabyte || populator.Populated(1) < 6 * kMegabyte); ++i) {
        populator.Advance(0, store + 4 * kMegabyte);
        populator.Advance(1, index + 2 * kMegabyte);
        usleep(1000);
    }
    usleep(20000);
    populator.Stop();
    EXPECT_GE(populator.Populated(0), 12 * kMegabyte);
    EXPECT_GE(populator.Populated(1), 6 * kMegabyte);
    // Each thread's last step may pass the distance by at most one step.
    const size_t steps = static_cast<size_t>(GetParam()) * 4 * kMegabyte;
    EXPECT_LE(Resident(0, 32 * kMegabyte), 12 * kMegabyte + steps);
    EXPECT_LE(Resident(40 * kMegabyte, kMapping), 6 * kMegabyte + steps);
    EXPECT_EQ(Resident(32 * kMegabyte, 40 * kMegabyte), 0u);
}

// As many ranges as it takes (a load's store, index and descriptors), the last with a distance
// shorter than a step.
TEST_P(RangesPopulatorTest, FinishesEveryRangeWhenTheWriterReachesTheirEnds)
{
    CPagePopulator populator;
    const CPagePopulator::RANGE ranges[] = {{m_Mapping, 16 * kMegabyte, 4 * kMegabyte},
                                            {m_Mapping + 32 * kMegabyte, 8 * kMegabyte, 2 * kMegabyte},
                                            {m_Mapping + 48 * kMegabyte, 6 * kMegabyte, kMegabyte}};
    static_assert(std::size(ranges) == CPagePopulator::kMaxRanges);
    ASSERT_TRUE(populator.Start(ranges, 3, GetParam()));
    for (int i = 0; i < 2000 && (populator.Populated(0) < 16 * kMegabyte || populator.Populated(1) < 8 * kMegabyte ||
                                 populator.Populated(2) < 6 * kMegabyte);
         ++i) {
        populator.Advance(1, m_Mapping + 40 * kMegabyte);
        populator.Advance(2, m_Mapping + 54 * kMegabyte);
        populator.Advance(0, m_Mapping + 16 * kMegabyte);
        usleep(1000);
    }
    populator.Stop();
    EXPECT_EQ(Resident(0, 16 * kMegabyte), 16 * kMegabyte);
    EXPECT_EQ(Resident(32 * kMegabyte, 40 * kMegabyte), 8 * kMegabyte);
    EXPECT_EQ(Resident(48 * kMegabyte, 54 * kMegabyte), 6 * kMegabyte);
    EXPECT_EQ(Resident(16 * kMegabyte, 32 * kMegabyte), 0u);
    EXPECT_EQ(Resident(40 * kMegabyte, 48 * kMegabyte), 0u);
    EXPECT_EQ(Resident(54 * kMegabyte, kMapping), 0u);
}

INSTANTIATE_TEST_SUITE_P(Threads, RangesPopulatorTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("OneThread") : std::string("TwoThreads");
                         });

TEST_F(PagePopulatorTest, RefusesARangeWithoutAWholePage)
{
    CPagePopulator populator;
    EXPECT_FALSE(populator.Start(m_Mapping + 100, 200, kMegabyte));
    EXPECT_FALSE(populator.Start(nullptr, kMapping, kMegabyte));
}

}  // namespace
