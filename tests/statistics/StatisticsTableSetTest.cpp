// A table set sizes its tables from its limits: a table with a limit must hold that many records
// without its ring ever wrapping, and a reset set must count as a new one, even for a caller whose
// caches of index answers were filled before the reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StatisticsTableSet.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
// IPv4 TCP frames from `count` sources (each its own MAC address and node) to one destination, each
// to a port of its own.
std::vector<Bytes> FramesFromSources(unsigned count)
{
    std::vector<Bytes> frames;
    for (unsigned i = 0; i < count; ++i) {
        Ipv4Frame f;
        const BYTE source[6] = {0x00, 0x20, 0x00, 0x00, static_cast<BYTE>(i >> 8), static_cast<BYTE>(i)};
        f.Source = source;
        f.From[2] = static_cast<BYTE>(i >> 8);
        f.From[3] = static_cast<BYTE>(i);
        f.DestinationPort = 1 + i;
        f.PadTo = 60;
        frames.push_back(MakeIpv4(f));
    }
    return frames;
}

// The frames counted one batch at a time, as the intake counts them.
void CountInto(const STATISTICS_TABLE_SET& set, const STATISTICS_TABLE_LIMITS& limits, const std::vector<Bytes>& frames,
               STATISTICS_KEY_CACHES* caches, const CPortDefinitions& ports)
{
    CStatisticsTables tables(&ports);
    std::vector<RecordBuffer> records(frames.begin(), frames.end());
    std::vector<CPacket> packets(frames.size());
    std::vector<FRAME_FACTS> facts(frames.size());
    std::vector<const FRAME_FACTS*> pointers;
    std::vector<ULONGLONG> times;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_NE(packets[i].Attach(1, records[i].Record(), records[i].Length(), 0), 0);
        GatherFrameFacts(packets[i], -1, &facts[i]);
        pointers.push_back(&facts[i]);
        times.push_back(133485236400000000ULL + i);
    }
    tables.CountFramesIntoTables(set, pointers.data(), times.data(), static_cast<int>(pointers.size()), limits, FALSE,
                                 nullptr, caches);
}

TEST(StatisticsTableSet, TheGlobalLimitsMakeRingsOfTheLimitsWithAnIndexBucketPerRecord)
{
    CStatisticsTableSet set(GLOBAL_TABLE_LIMITS);
    ASSERT_TRUE(set.IsAllocated());
    EXPECT_EQ(set.NodeTable().GetAllocatedSlots(), 5000u);
    EXPECT_EQ(set.MacTable().GetAllocatedSlots(), 5000u);
    EXPECT_EQ(set.ProtocolTable().GetAllocatedSlots(), 1000u);
    EXPECT_EQ(set.NodeIndex().GetBucketCount(), 5003u);
    EXPECT_EQ(set.MacIndex().GetBucketCount(), 5003u);
    EXPECT_EQ(set.ProtocolIndex().GetBucketCount(), 1009u);
    const STATISTICS_TABLE_SET& view = set.Tables();
    EXPECT_EQ(view.NodeTable, &set.NodeTable());
    EXPECT_EQ(view.MacIndex, &set.MacIndex());
    EXPECT_EQ(view.ProtocolTable, &set.ProtocolTable());
}

TEST(StatisticsTableSet, WithoutLimitsTheTablesGrowPastTheirFirstAllocation)
{
    ScopedPorts ports;
    CStatisticsTableSet set;
    ASSERT_TRUE(set.IsAllocated());
    EXPECT_EQ(set.NodeTable().GetAllocatedSlots(), static_cast<DWORD>(TABLE_GROW_RECORDS));
    EXPECT_EQ(set.NodeIndex().GetBucketCount(), 4099u);
    EXPECT_EQ(set.ProtocolIndex().GetBucketCount(), 1031u);
    CountInto(set.Tables(), set.Limits(), FramesFromSources(TABLE_GROW_RECORDS + 10), nullptr, ports.Ports());
    EXPECT_EQ(set.NodeTable().GetCount(), static_cast<DWORD>(TABLE_GROW_RECORDS + 11));  // and the destination
    EXPECT_EQ(set.MacTable().GetCount(), static_cast<DWORD>(TABLE_GROW_RECORDS + 11));
}

// A ring smaller than its limit would overwrite its first records with later ones.
TEST(StatisticsTableSet, ATableAtItsLimitKeepsItsFirstRecords)
{
    ScopedPorts ports;
    const STATISTICS_TABLE_LIMITS limits{3, 2, 2};
    TableSet unlimited;
    CStatisticsTableSet set(limits);
    ASSERT_EQ(set.NodeTable().GetAllocatedSlots(), 3u);
    const std::vector<Bytes> frames = FramesFromSources(6);
    CountInto(set.Tables(), set.Limits(), frames, nullptr, ports.Ports());
    CountInto(unlimited.Set, limits, frames, nullptr, ports.Ports());
    ExpectSameTable<NODE_STATISTICS>(set.NodeTable(), unlimited.NodeTable(), "nodes");
    ExpectSameTable<MAC_ADDRESS_STATISTICS>(set.MacTable(), unlimited.MacTable(), "MACs");
    ExpectSameTable<PROTOCOL_STATISTICS>(set.ProtocolTable(), unlimited.ProtocolTable(), "protocols");
    EXPECT_EQ(set.NodeTable().GetCount(), 3u);
}

class ResetTableSet : public testing::TestWithParam<bool> {};

TEST_P(ResetTableSet, CountsAsANewSet)
{
    const bool useCaches = GetParam();
    ScopedPorts ports;
    CStatisticsTableSet set(GLOBAL_TABLE_LIMITS);
    auto caches = std::make_unique<STATISTICS_KEY_CACHES>();
    STATISTICS_KEY_CACHES* used = useCaches ? caches.get() : nullptr;
    CountInto(set.Tables(), set.Limits(), FramesFromSources(40), used, ports.Ports());
    ASSERT_EQ(set.NodeTable().GetCount(), 41u);
    NODE_STATISTICS first = TableSet::At<NODE_STATISTICS>(set.NodeTable(), 0);

    set.Reset();
    EXPECT_EQ(set.NodeTable().GetCount(), 0u);
    EXPECT_EQ(set.MacTable().GetCount(), 0u);
    EXPECT_EQ(set.ProtocolTable().GetCount(), 0u);
    NODE_KEY key;
    EXPECT_EQ(CStatisticsTables::FindNodeRecord(&set.NodeIndex(), &set.NodeTable(), &key, &first), -1);

    // The last sources first: a stale index or cache would send them to the records they had.
    std::vector<Bytes> frames = FramesFromSources(40);
    const std::vector<Bytes> later(frames.begin() + 20, frames.end());
    CountInto(set.Tables(), set.Limits(), later, used, ports.Ports());
    CStatisticsTableSet fresh(GLOBAL_TABLE_LIMITS);
    CountInto(fresh.Tables(), fresh.Limits(), later, nullptr, ports.Ports());
    ExpectSameTable<NODE_STATISTICS>(set.NodeTable(), fresh.NodeTable(), "nodes");
    ExpectSameTable<MAC_ADDRESS_STATISTICS>(set.MacTable(), fresh.MacTable(), "MACs");
    ExpectSameTable<PROTOCOL_STATISTICS>(set.ProtocolTable(), fresh.ProtocolTable(), "protocols");
}

INSTANTIATE_TEST_SUITE_P(Caches, ResetTableSet, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "WithKeyCaches" : "WithoutKeyCaches");
                         });
}  // namespace
