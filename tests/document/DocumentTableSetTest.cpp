// A document's statistics tables are one set that it sizes for what it is, empties as a whole, and
// hands to the engine, which then counts into that same set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "LocaleFormatter.h"
#include "StatisticsTableSet.h"
#include "statistics/StatisticsTestSupport.h"

namespace {

using statistics_test::Ipv4Frame;
using statistics_test::MakeIpv4;
using statistics_test::RecordBuffer;

// Every table of a set, and every index, by name. A table: its slots, its records, and a record added.
struct SetTable {
    const char* Name;
    DWORD (*Slots)(CStatisticsTableSet&);
    DWORD (*Count)(CStatisticsTableSet&);
    bool (*AddOne)(CStatisticsTableSet&);
};
template <CQueueArray& (CStatisticsTableSet::*Table)()>
constexpr SetTable TableOf(const char* name)
{
    return {name, [](CStatisticsTableSet& s) { return (s.*Table)().GetAllocatedSlots(); },
            [](CStatisticsTableSet& s) { return (s.*Table)().GetCount(); },
            [](CStatisticsTableSet& s) {
                const BYTE record[HOST_RECORD_BYTES] = {1};
                return (s.*Table)().Add(8, record) >= 0;
            }};
}
const SetTable kTables[] = {
    TableOf<&CStatisticsTableSet::NodeTable>("nodes"),
    TableOf<&CStatisticsTableSet::MacTable>("MAC addresses"),
    TableOf<&CStatisticsTableSet::ProtocolTable>("protocols"),
    TableOf<&CStatisticsTableSet::PairTable>("pairs"),
    TableOf<&CStatisticsTableSet::TcpPairTable>("TCP pairs"),
    TableOf<&CStatisticsTableSet::HostTable>("hosts"),
    {"diagnosis events", [](CStatisticsTableSet& s) { return s.DiagnosisTable().GetAllocatedSlots(); },
     [](CStatisticsTableSet& s) { return s.DiagnosisTable().GetCount(); },
     [](CStatisticsTableSet& s) { return s.DiagnosisTable().Add(DIAGNOSIS_EVENT{}) >= 0; }},
};
struct SetIndex {
    const char* Name;
    CBinaryHashTable& (CStatisticsTableSet::*Index)();
};
const SetIndex kIndexes[] = {
    {"nodes", &CStatisticsTableSet::NodeIndex}, {"MAC addresses", &CStatisticsTableSet::MacIndex},
    {"protocols", &CStatisticsTableSet::ProtocolIndex}, {"pairs", &CStatisticsTableSet::PairIndex},
    {"TCP pairs", &CStatisticsTableSet::TcpPairIndex},  {"hosts", &CStatisticsTableSet::HostIndex},
};

// What a set holds once sized: the slots of each table in kTables' order, the buckets of each
// index in kIndexes' order (0: without memory), and the limits the counting keeps to.
struct SizingCase {
    std::string Name;
    bool (*Size)(CStatisticsTableSet&);
    std::vector<DWORD> Slots;
    std::vector<DWORD> Buckets;
    STATISTICS_TABLE_LIMITS Limits;
};

const SizingCase kSizings[] = {
    {"Global", [](CStatisticsTableSet& s) { return s.CreateGlobalTables(); },
     {5000, 5000, 1000, 5000, 5000, 500, 1}, {1000, 1000, 1000, 1000, 1000, 1000}, GLOBAL_TABLE_LIMITS},
    {"Capture", [](CStatisticsTableSet& s) { return s.CreateCaptureTables(); },
     {2000, 2000, 1000, 2000, 2000, 1, 3000}, {1000, 1000, 1000, 1000, 1000, 1000}, {2000, 2000, 1000}},
    // A loaded file's tables and indexes start at one step and grow; it has no host table.
    {"LoadedFile", [](CStatisticsTableSet& s) { return s.CreateLoadTables(); },
     {1024, 1024, 1024, 1024, 1024, 0, 1024}, {1031, 1031, 1031, 1031, 1031, 0}, UNLIMITED_TABLES},
    // A capture document that loads a file keeps the host table and index of its capture sizes.
    {"CaptureThenLoadedFile",
     [](CStatisticsTableSet& s) { return s.CreateCaptureTables() && s.CreateLoadTables(); },
     {1024, 1024, 1024, 1024, 1024, 1, 1024}, {1031, 1031, 1031, 1031, 1031, 1000}, UNLIMITED_TABLES},
};

class DocumentTableSetSizing : public testing::TestWithParam<SizingCase> {};

TEST_P(DocumentTableSetSizing, SizesEveryTableAndIndex)
{
    const SizingCase& c = GetParam();
    CStatisticsTableSet set(UNSIZED_TABLES);
    ASSERT_TRUE(c.Size(set));
    EXPECT_TRUE(set.IsAllocated());
    for (size_t i = 0; i < std::size(kTables); ++i)
        EXPECT_EQ(kTables[i].Slots(set), c.Slots[i]) << kTables[i].Name;
    for (size_t i = 0; i < std::size(kIndexes); ++i)
        EXPECT_EQ((set.*kIndexes[i].Index)().GetBucketCount(), c.Buckets[i]) << kIndexes[i].Name;
    EXPECT_EQ(set.Limits().Nodes, c.Limits.Nodes);
    EXPECT_EQ(set.Limits().MacAddresses, c.Limits.MacAddresses);
    EXPECT_EQ(set.Limits().Protocols, c.Limits.Protocols);
    EXPECT_EQ(set.Tables().NodeTable, &set.NodeTable());
    EXPECT_EQ(set.Tables().ProtocolIndex, &set.ProtocolIndex());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DocumentTableSetSizing, testing::ValuesIn(kSizings),
                         [](const testing::TestParamInfo<SizingCase>& info) { return info.param.Name; });

TEST(DocumentTableSet, AnUnsizedSetHoldsNoMemory)
{
    CStatisticsTableSet set(UNSIZED_TABLES);
    EXPECT_FALSE(set.IsAllocated());
    for (const SetTable& t : kTables)
        EXPECT_EQ(t.Slots(set), 0u) << t.Name;
    EXPECT_EQ(set.Tables().NodeTable, nullptr);
    set.Reset();  // nothing to empty
}

TEST(DocumentTableSet, TheDocumentViewIsEveryTableOfTheSet)
{
    CStatisticsTableSet set(UNSIZED_TABLES);
    ASSERT_TRUE(set.CreateCaptureTables());
    const DOCUMENT_TABLES view = set.DocumentTables();
    EXPECT_EQ(view.NodeIndex, &set.NodeIndex());
    EXPECT_EQ(view.NodeTable, &set.NodeTable());
    EXPECT_EQ(view.MacIndex, &set.MacIndex());
    EXPECT_EQ(view.MacTable, &set.MacTable());
    EXPECT_EQ(view.ProtocolIndex, &set.ProtocolIndex());
    EXPECT_EQ(view.ProtocolTable, &set.ProtocolTable());
    EXPECT_EQ(view.PairIndex, &set.PairIndex());
    EXPECT_EQ(view.PairTable, &set.PairTable());
    EXPECT_EQ(view.TcpPairIndex, &set.TcpPairIndex());
    EXPECT_EQ(view.TcpPairTable, &set.TcpPairTable());
    EXPECT_EQ(view.DiagnosisTable, &set.DiagnosisTable());
}

TEST(DocumentTableSet, AResetEmptiesEveryTableAndIndexAndKeepsTheirSizes)
{
    CStatisticsTableSet set(UNSIZED_TABLES);
    ASSERT_TRUE(set.CreateCaptureTables());
    const BYTE key[MAX_BINARY_HASH_KEY] = {2};
    for (const SetTable& t : kTables)
        ASSERT_TRUE(t.AddOne(set)) << t.Name;
    for (const SetIndex& i : kIndexes)
        (set.*i.Index)().Add(key, 0);

    set.Reset();
    for (const SetTable& t : kTables) {
        EXPECT_EQ(t.Count(set), 0u) << t.Name;
        EXPECT_GT(t.Slots(set), 0u) << t.Name;
    }
    for (const SetIndex& i : kIndexes) {
        DWORD value = 0;
        EXPECT_FALSE((set.*i.Index)().Lookup(key, &value)) << i.Name;
        EXPECT_EQ((set.*i.Index)().GetNodeCount(), 0u) << i.Name;
        EXPECT_EQ((set.*i.Index)().GetBucketCount(), 1000u) << i.Name;
    }
}

// The global summary hands its set to the engine once; emptying it for a new start must leave the
// engine counting into the same tables, found afresh through the emptied indexes.
TEST(DocumentTableSet, TheEngineCountsIntoTheSummarysSetAfterItsReset)
{
    statistics_test::ScopedPorts ports;
    CCaptureEngine engine;
    CLocaleFormatter formatter("C");
    CCaptureDocument summary(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
    ASSERT_TRUE(summary.CreateGlobalTables());
    summary.RegisterGlobalTables();
    CStatisticsTableSet& set = summary.GetStatisticsTables();
    EXPECT_EQ(engine.GetTableSet(FALSE).NodeTable, &set.NodeTable());
    EXPECT_EQ(engine.GetTableSet(FALSE).PairIndex, &set.PairIndex());
    EXPECT_EQ(engine.GetHostTable(), &set.HostTable());

    Ipv4Frame frame;
    RecordBuffer first(MakeIpv4(frame));
    engine.ProcessFrame(first.Record(), static_cast<UINT>(first.Length()));
    ASSERT_EQ(set.NodeTable().GetCount(), 2u);
    ASSERT_EQ(set.MacTable().GetCount(), 2u);
    ASSERT_EQ(set.ProtocolTable().GetCount(), 1u);

    summary.LockForReset();
    summary.ResetCapture();
    summary.UnlockAfterReset();
    for (const SetTable& t : kTables)
        EXPECT_EQ(t.Count(set), 0u) << t.Name;

    // Other addresses: a stale index would send them to the records of the first frame.
    frame.From[3] = 9;
    frame.To[3] = 9;
    RecordBuffer second(MakeIpv4(frame));
    engine.ProcessFrame(second.Record(), static_cast<UINT>(second.Length()));
    engine.ProcessFrame(second.Record(), static_cast<UINT>(second.Length()));
    EXPECT_EQ(engine.GetTableSet(FALSE).NodeTable, &set.NodeTable());
    ASSERT_EQ(set.NodeTable().GetCount(), 2u);
    NODE_STATISTICS node{};
    DWORD length = 0;
    ASSERT_TRUE(set.NodeTable().GetAt(0, &length, &node));
    EXPECT_EQ(node.Address[3], 9);
    engine.SetStatisticsTables(FALSE, nullptr);
    EXPECT_EQ(engine.GetHostTable(), nullptr);
}

}  // namespace
