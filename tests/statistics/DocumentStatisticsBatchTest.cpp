// The document statistics thread counts its frames in batches, through caches of recent keys: the
// document's node, MAC address, protocol and address-pair tables must come out exactly as counting
// the frames one by one makes them, the document's limits included, whatever the batch sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DocumentStatistics.h"
#include "PairRecords.h"
#include "StatisticsTableSet.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {

constexpr unsigned kSources = 2600;  // more nodes and MAC addresses than a capture document keeps

// Frames of many sources, each seen several times, TCP and UDP to a few services and ports.
std::vector<Bytes> MixedFrames()
{
    std::vector<Bytes> frames;
    for (unsigned i = 0; i < 3 * kSources; ++i) {
        const unsigned s = (i * 7) % kSources;
        Ipv4Frame f;
        const BYTE source[6] = {0x00, 0x20, 0x00, 0x00, static_cast<BYTE>(s >> 8), static_cast<BYTE>(s)};
        f.Source = source;
        f.From[2] = static_cast<BYTE>(s >> 8);
        f.From[3] = static_cast<BYTE>(s);
        f.Protocol = i % 3 == 0 ? 17 : 6;
        f.SourcePort = 40000 + s % 50;
        f.DestinationPort = i % 5 == 0 ? 53 : 80 + i % 4;
        f.PadTo = 60 + i % 200;
        frames.push_back(MakeIpv4(f));
    }
    return frames;
}

struct DocumentTables {
    DocumentTables()
    {
        EXPECT_TRUE(Set.IsAllocated());
        EXPECT_TRUE(PairIndex.Create(4099, sizeof(PAIR_KEY), 4));
        EXPECT_TRUE(PairTable.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024));
    }
    DOCUMENT_TABLES View()
    {
        const STATISTICS_TABLE_SET& s = Set.Tables();
        return DOCUMENT_TABLES{s.NodeIndex, s.NodeTable, s.MacIndex, s.MacTable, s.ProtocolIndex, s.ProtocolTable,
                               &PairIndex, &PairTable, nullptr,    nullptr,     nullptr};
    }
    CStatisticsTableSet Set;
    CBinaryHashTable PairIndex;
    CQueueArray PairTable;
};

void ExpectSameRecords(CQueueArray& expected, CQueueArray& actual, const char* table)
{
    ASSERT_EQ(actual.GetCount(), expected.GetCount()) << table;
    std::vector<BYTE> a(4096), b(4096);
    for (DWORD i = 0; i < expected.GetCount(); ++i) {
        DWORD la = 0, lb = 0;
        ASSERT_TRUE(expected.GetAt(static_cast<LONG>(i), &la, a.data())) << table << " " << i;
        ASSERT_TRUE(actual.GetAt(static_cast<LONG>(i), &lb, b.data())) << table << " " << i;
        ASSERT_EQ(la, lb) << table << " " << i;
        EXPECT_EQ(std::memcmp(a.data(), b.data(), la), 0) << table << " record " << i;
    }
}

class DocumentStatisticsBatch : public ::testing::TestWithParam<int> {};

TEST_P(DocumentStatisticsBatch, CountsAsFrameByFrame)
{
    ScopedPorts ports;
    CDocumentStatistics statistics;
    statistics.SetPortDefinitions(&ports.Ports());
    const std::vector<Bytes> frames = MixedFrames();
    std::vector<RecordBuffer> records(frames.begin(), frames.end());
    std::vector<CPacket> packets(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        records[i].Record()->Timestamp += i * 1000;
        ASSERT_NE(packets[i].Attach(1, records[i].Record(), records[i].Length(), 0), 0);
    }

    DocumentTables single;
    for (CPacket& packet : packets)
        ASSERT_TRUE(statistics.UpdateDocumentStatistics(single.View(), CAPTURE_DOCUMENT_LIMITS, FALSE, packet));

    DocumentTables batched;
    STATISTICS_KEY_CACHES caches;
    const int batch = GetParam();
    std::vector<CPacket*> pointers;
    for (CPacket& packet : packets)
        pointers.push_back(&packet);
    for (size_t first = 0; first < pointers.size(); first += static_cast<size_t>(batch)) {
        const int count = static_cast<int>(std::min(pointers.size() - first, static_cast<size_t>(batch)));
        statistics.UpdateDocumentStatistics(batched.View(), CAPTURE_DOCUMENT_LIMITS, FALSE, pointers.data() + first,
                                            count, &caches);
    }

    EXPECT_EQ(single.Set.NodeTable().GetCount(), CAPTURE_DOCUMENT_LIMITS.Nodes);
    ExpectSameRecords(single.Set.NodeTable(), batched.Set.NodeTable(), "nodes");
    ExpectSameRecords(single.Set.MacTable(), batched.Set.MacTable(), "MAC addresses");
    ExpectSameRecords(single.Set.ProtocolTable(), batched.Set.ProtocolTable(), "protocols");
    ExpectSameRecords(single.PairTable, batched.PairTable, "pairs");
}

INSTANTIATE_TEST_SUITE_P(BatchSizes, DocumentStatisticsBatch, ::testing::Values(1, 31, 32, 128),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Batch" + std::to_string(info.param);
                         });

}  // namespace
