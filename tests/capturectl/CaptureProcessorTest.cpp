#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CaptureProcessor.h"
#include "CaptureState.h"
#include "CaptureTestSupport.h"
#include "EngineProcessingStatistics.h"
#include "FrameCopyTable.h"
#include "FrameFacts.h"
#include "NetworkCounters.h"
#include "PacketArray.h"
#include "PortDefinitions.h"
#include "support/ServiceTraffic.h"

using namespace capture_test;

namespace {

constexpr ULONGLONG kStart = 0x01D9000000000000ULL;

class CaptureProcessorFixture : public ::testing::Test {
protected:
    CaptureProcessorFixture() : processor(lock, nullptr, nullptr)
    {
        clock = kStart;
        processor.SetClock([this] { return clock; });
        processor.SetAdapterAddress(kAdapter);
        processor.SetDocument(&document);
    }

    void Feed(const Bytes& frame)
    {
        QueuedRecord queued(frame);
        processor.ProcessFrame(queued.Record(), queued.Length());
    }

    CCriticalSection lock;
    CCaptureProcessor processor;
    RecordingDocument document;
    ULONGLONG clock;
};

}  // namespace

TEST_F(CaptureProcessorFixture, StatesOfTheCaptureControl)
{
    CPacketArray store(64, FALSE, 0);
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    processor.SetCaptureProfile(&profile);
    EXPECT_FALSE(processor.PauseCapture());
    EXPECT_FALSE(processor.StartCapture(64, nullptr));
    EXPECT_EQ(processor.StopCapture(), nullptr);
    ASSERT_TRUE(processor.StartCapture(64, &store));
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    EXPECT_FALSE(processor.StartCapture(64, &store));
    EXPECT_FALSE(processor.ResumeCapture());
    EXPECT_TRUE(processor.PauseCapture());
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_PAUSED);
    Feed(UdpFrame(100));
    EXPECT_EQ(processor.GetStoredFrames(), 0u);
    EXPECT_TRUE(processor.ResumeCapture());
    Feed(UdpFrame(100));
    EXPECT_EQ(processor.GetStoredFrames(), 1u);
    clock = kStart + 5000;
    EXPECT_EQ(processor.StopCapture(), &store);
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_IDLE);

    CAPTURE_HEADER header{};
    ASSERT_EQ(store.Get(PACKET_STORE_HEADER, &header, sizeof(header)), static_cast<LONG>(sizeof(header)));
    EXPECT_EQ(std::memcmp(header.Tag, "QRX", 4), 0);
    EXPECT_EQ(header.Format, 3u);
    EXPECT_EQ(header.Version, 1280u);
    EXPECT_EQ(header.BufferKB, 64u);
    EXPECT_EQ(header.BufferBytes, 65536u);
    EXPECT_EQ(header.StartTime, kStart);
    EXPECT_EQ(header.StopTime, kStart + 5000);
    EXPECT_EQ(header.Duration, 5001u);
    EXPECT_EQ(header.FramesStored, 1.0);
    EXPECT_EQ(header.FramesSent, 1.0);  // the builders' source MAC is the adapter's
    EXPECT_EQ(header.UnicastSent, 1.0);
    EXPECT_EQ(document.ModifiedCalls, 1);
}

TEST_F(CaptureProcessorFixture, TriggerStartsTheCaptureWithTheFiringFrame)
{
    CPacketArray store(64, FALSE, 0);
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.TriggerGroupCount = 1;
    profile.TriggerOnPacket = 1;
    profile.TriggerPacketFilter.SizeClass[5] = 1;  // 1024-1517 bytes
    processor.SetCaptureProfile(&profile);
    ASSERT_TRUE(processor.StartCapture(64, &store));
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_WAITING_FOR_TRIGGER);
    Feed(UdpFrame(100));
    Feed(UdpFrame(200));
    EXPECT_EQ(processor.GetStoredFrames(), 0u);
    Feed(UdpFrame(1100));
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_CAPTURING);
    Feed(UdpFrame(100));
    ASSERT_EQ(document.Sequence, (std::vector<ULONGLONG>{1, 2}));
    EXPECT_EQ(document.StoredLengths, (std::vector<UINT>{1100, 100}));
    processor.StopCapture();
}

TEST_F(CaptureProcessorFixture, FilteredFramesTakeNoSequenceNumber)
{
    CPacketArray store(64, FALSE, 0);
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    profile.ProtocolFlags[3] = 0;  // ARP
    processor.SetCaptureProfile(&profile);
    ASSERT_TRUE(processor.StartCapture(64, &store));
    Feed(ArpFrame());
    Feed(UdpFrame(80));
    Feed(ArpFrame());
    Feed(UdpFrame(90));
    EXPECT_EQ(document.Sequence, (std::vector<ULONGLONG>{1, 2}));
    processor.StopCapture();
}

// The document's queue gets a batch's stored frames together when the batch ends, in order, each
// long frame with a reference of its own.
TEST_F(CaptureProcessorFixture, StoredFramesOfABatchReachTheDocumentQueueWhenItEnds)
{
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    {
        CPacketArray store(64, FALSE, 0);
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        processor.SetCaptureProfile(&profile);
        ASSERT_TRUE(processor.StartCapture(64, &store));
        QueuedRecord frames[] = {QueuedRecord(UdpFrame(60)), QueuedRecord(UdpFrame(2070)), QueuedRecord(ArpFrame())};
        PACKET_RECORD* records[3];
        UINT lengths[3];
        for (int i = 0; i < 3; ++i) {
            records[i] = frames[i].Record();
            lengths[i] = frames[i].Length();
        }
        processor.ProcessBatch(records, lengths, 3);
        EXPECT_EQ(document.Sequence, (std::vector<ULONGLONG>{1, 2, 3}));
        CQueue& queue = *document.GetFrameQueue();
        alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE + 8];
        auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
        DWORD length = 0;
        for (ULONGLONG expected = 1; expected <= 3; ++expected) {
            ASSERT_TRUE(queue.Get(&length, buffer));
            EXPECT_EQ(ULONGLONG{record->SequenceNumber}, expected);
            EXPECT_EQ(record->FrameCopy != 0, expected == 2);
            CFrameCopyRef::Adopt(record->FrameCopy).Reset();
        }
        EXPECT_TRUE(queue.IsEmpty());
        processor.StopCapture();
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);
}

// The queue takes a stored record from the store when the run of frames ends; a circular store
// with fewer slots than a run overwrites records of the same run before that, so the document still
// gets each record as it was stored, whatever the store and whether only headers are kept.
struct DocumentQueueCase {
    const char* Name;
    DWORD StoreKB;
    BOOL Circular;
    DWORD SlotBytes;
    DWORD HeadersOnly;
};

class DocumentQueueOfAStore : public CaptureProcessorFixture,
                              public ::testing::WithParamInterface<DocumentQueueCase> {};

TEST_P(DocumentQueueOfAStore, GetsEveryStoredRecordAsStored)
{
    const DocumentQueueCase& c = GetParam();
    CPacketArray store(c.StoreKB, c.Circular, c.SlotBytes);
    CAPTURE_FILTER_PROFILE profile = OpenProfile();  // the store decides whether it wraps
    profile.Buffer.HeadersOnly = c.HeadersOnly;
    processor.SetCaptureProfile(&profile);
    ASSERT_TRUE(processor.StartCapture(c.StoreKB, &store));
    constexpr int kFrames = 150;  // more than two runs of frames
    std::vector<QueuedRecord> frames;
    std::vector<PACKET_RECORD*> records;
    std::vector<UINT> lengths;
    frames.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        frames.emplace_back(UdpFrame(60 + static_cast<size_t>(i % 9) * 50, 5000 + static_cast<unsigned>(i)));
        records.push_back(frames.back().Record());
        lengths.push_back(frames.back().Length());
    }
    processor.ProcessBatch(records.data(), lengths.data(), kFrames);
    ASSERT_EQ(processor.GetStoredFrames(), static_cast<ULONGLONG>(kFrames));

    CQueue& queue = *document.GetFrameQueue();
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE + 8];
    const auto* record = reinterpret_cast<const PACKET_RECORD*>(buffer);
    for (int i = 0; i < kFrames; ++i) {
        DWORD length = 0;
        ASSERT_TRUE(queue.Get(&length, buffer)) << i;
        EXPECT_EQ(ULONGLONG{record->SequenceNumber}, static_cast<ULONGLONG>(i + 1));
        const Bytes frame = UdpFrame(60 + static_cast<size_t>(i % 9) * 50, 5000 + static_cast<unsigned>(i));
        const UINT kept = c.HeadersOnly != 0 ? 42u : static_cast<UINT>(frame.size());
        ASSERT_EQ(record->CapturedLength, kept) << i;
        EXPECT_EQ(length, StoredRecordSize(kept)) << i;
        EXPECT_EQ(std::memcmp(record->InlineFrame(), frame.data(), kept), 0) << i;
    }
    EXPECT_TRUE(queue.IsEmpty());
    processor.StopCapture();
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DocumentQueueOfAStore,
    ::testing::Values(DocumentQueueCase{"Growing", 256, FALSE, 0, 0},
                      DocumentQueueCase{"GrowingHeadersOnly", 256, FALSE, 0, 1},
                      DocumentQueueCase{"CircularOfManySlots", 1024, TRUE, MAX_PACKET_RECORD_SIZE, 0},
                      DocumentQueueCase{"CircularOfTwoSlots", 5, TRUE, 2048, 0},
                      DocumentQueueCase{"CircularOfTwoSlotsHeadersOnly", 5, TRUE, 2048, 1}),
    [](const ::testing::TestParamInfo<DocumentQueueCase>& info) { return std::string(info.param.Name); });

TEST_F(CaptureProcessorFixture, HeadersOnlyShortensTheStoredFrameAndDropsTheLongCopy)
{
    const size_t liveBefore = CFrameCopyTable::Instance().LiveCopies();
    {
        CPacketArray store(64, FALSE, 0);
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        profile.Buffer.Mode = 1;
        profile.Buffer.HeadersOnly = 1;
        processor.SetCaptureProfile(&profile);
        ASSERT_TRUE(processor.StartCapture(64, &store));
        Feed(TcpFrame(1460));  // 1514 bytes
        Feed(UdpFrame(2070));  // a long frame with an out-of-line copy
        ASSERT_EQ(document.StoredLengths, (std::vector<UINT>{54, 42}));
        alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE];
        for (LONG i = 0; i < 2; ++i) {
            ASSERT_GT(store.Get(i, buffer, sizeof(buffer)), 0);
            const auto* record = reinterpret_cast<const PACKET_RECORD*>(buffer);
            EXPECT_EQ(record->CapturedLength, document.StoredLengths[static_cast<size_t>(i)]);
            EXPECT_EQ(record->FrameCopy, 0u);
            EXPECT_EQ(store.GetLength(i), static_cast<LONG>(record->CapturedLength + PACKET_RECORD_OVERHEAD));
        }
        CAPTURE_HEADER header{};
        processor.GetCaptureHeader(&header);
        EXPECT_EQ(header.HeadersOnly, 1u);
        EXPECT_EQ(header.BytesStored, 54.0 + 42.0);
        processor.StopCapture();
        document.DrainQueue();
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), liveBefore);
}

TEST_F(CaptureProcessorFixture, FullFixedBufferStopsWithoutCountingTheRefusedFrame)
{
    CPacketArray store(4, FALSE, 0);  // 4 KB of records
    CAPTURE_FILTER_PROFILE profile = OpenProfile();
    processor.SetCaptureProfile(&profile);
    ASSERT_TRUE(processor.StartCapture(4, &store));
    for (int i = 0; i < 10; ++i)
        Feed(UdpFrame(1000));
    EXPECT_EQ(document.StopPosts.load(), 1);
    EXPECT_TRUE(processor.IsStopPending());
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_CAPTURING);  // until the Stop command
    CAPTURE_HEADER header{};
    processor.GetCaptureHeader(&header);
    EXPECT_EQ(header.FramesStored, static_cast<double>(processor.GetStoredFrames()));
    EXPECT_EQ(header.FramesCounted, static_cast<double>(processor.GetStoredFrames()));
    EXPECT_EQ(document.Sequence.size(), processor.GetStoredFrames());
    EXPECT_EQ(processor.StopCapture(), &store);
    EXPECT_EQ(processor.GetCaptureState(), CAPTURE_STATE_IDLE);
    EXPECT_FALSE(processor.IsStopPending());
    EXPECT_EQ(processor.StopCapture(), nullptr);
}

namespace {

// A processor with the network-wide pair and TCP tables and a circular store, as the engine wires it.
struct TableRig {
    TableRig() : statistics(nullptr, nullptr), processor(lock, &statistics, nullptr), store(256, TRUE, MAX_PACKET_RECORD_SIZE)
    {
        pairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 64);
        tcpPairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 64);
        pairIndex.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        tcpPairIndex.Create(100, sizeof(TCP_PAIR_KEY), 4);
        statistics.SetTables({&pairIndex, &pairs, &tcpPairIndex, &tcpPairs, nullptr});
        CAPTURE_FILTER_PROFILE profile = OpenProfile();
        profile.Buffer.Mode = 0;  // circular
        processor.SetCaptureProfile(&profile);
        processor.SetClock([] { return kStart; });
        processor.StartCapture(256, &store);
    }
    ~TableRig() { processor.StopCapture(); }

    CCriticalSection lock;
    CEngineProcessingStatistics statistics;
    CCaptureProcessor processor;
    CPacketArray store;
    CQueueArray pairs, tcpPairs;
    CBinaryHashTable pairIndex, tcpPairIndex;
};

std::vector<Bytes> RecordsOf(CQueueArray& table)
{
    std::vector<Bytes> records;
    for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i) {
        Bytes record(4096);
        DWORD length = static_cast<DWORD>(record.size());
        if (table.GetAt(i, &length, record.data()))
            record.resize(length);
        records.push_back(record);
    }
    return records;
}

std::vector<Bytes> RecordsOf(CPacketArray& store)
{
    std::vector<Bytes> records;
    DWORD held = 0;
    store.GetInfo(&held);
    for (LONG i = 0; i < static_cast<LONG>(held); ++i) {
        Bytes record(MAX_PACKET_RECORD_SIZE);
        const LONG length = store.Get(i, record.data(), static_cast<DWORD>(record.size()));
        record.resize(length > 0 ? static_cast<size_t>(length) : 0);
        records.push_back(record);
    }
    return records;
}

// Whether another thread gets the lock within a few seconds: a run that kept it would starve views.
template <typename Lockable>
bool FreeForAnotherThread(Lockable& lockable)
{
    auto taken = std::make_shared<std::atomic<bool>>(false);
    std::thread([&lockable, taken] {
        lockable.Lock();
        lockable.Unlock();
        taken->store(true);
    }).detach();
    for (int i = 0; i < 500 && !taken->load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return taken->load();
}

}  // namespace

// A batch longer than the runs for which the processor keeps the tables and the store locked (64
// frames), wrapping the circular store: the tables and the store end as frame-by-frame processing
// leaves them, and no lock stays taken once the batch is done.
TEST(CaptureProcessorRuns, BatchAcrossRunsCountsAsFrameByFrame)
{
    std::vector<QueuedRecord> frames;
    for (int i = 0; i < 200; ++i) {
        const ULONGLONG time = kStart + static_cast<ULONGLONG>(i) * 1000;
        if (i % 7 == 3)
            frames.emplace_back(UdpFrame(60 + static_cast<size_t>(i), 5000 + static_cast<unsigned>(i % 3)), time);
        else
            frames.emplace_back(TcpFrame(static_cast<size_t>(i * 11 % 1400), 40000 + static_cast<unsigned>(i % 9)), time);
    }
    TableRig byFrame;
    for (QueuedRecord& frame : frames)
        byFrame.processor.ProcessFrame(frame.Record(), frame.Length());
    TableRig byBatch;
    std::vector<PACKET_RECORD*> records;
    std::vector<UINT> lengths;
    for (QueuedRecord& frame : frames) {
        records.push_back(frame.Record());
        lengths.push_back(frame.Length());
    }
    byBatch.processor.ProcessBatch(records.data(), lengths.data(), static_cast<DWORD>(records.size()));

    ASSERT_GT(byFrame.tcpPairs.GetCount(), 1u);
    EXPECT_TRUE(byBatch.store.IsWrapped());
    EXPECT_EQ(RecordsOf(byBatch.pairs), RecordsOf(byFrame.pairs));
    EXPECT_EQ(RecordsOf(byBatch.tcpPairs), RecordsOf(byFrame.tcpPairs));
    EXPECT_EQ(RecordsOf(byBatch.store), RecordsOf(byFrame.store));
    EXPECT_TRUE(FreeForAnotherThread(byBatch.pairs));
    EXPECT_TRUE(FreeForAnotherThread(byBatch.tcpPairs));
    EXPECT_TRUE(FreeForAnotherThread(byBatch.store));
}

// The frames a capture stores count into its statistics block by their lengths, size classes and
// destination classes, which the processor works out only for the frames it stores: the block ends
// as the frames' fully gathered facts count it.
TEST(CaptureProcessorRuns, StoredFramesCountIntoTheCaptureStatisticsBySizeAndDestination)
{
    std::vector<QueuedRecord> frames;
    const size_t sizes[] = {60, 64, 100, 200, 400, 700, 1100, 1514};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        Bytes frame = i % 2 == 0 ? UdpFrame(sizes[i]) : TcpFrame(sizes[i] - 54);
        if (i % 4 == 1)
            std::fill_n(frame.begin(), 6, BYTE{0xFF});  // broadcast
        else if (i % 4 == 2)
            frame[0] = 0x01;  // multicast
        frames.emplace_back(frame, kStart + i * 1000);
    }
    TableRig rig;
    std::vector<PACKET_RECORD*> records;
    std::vector<UINT> lengths;
    NETWORK_STATISTICS expected{};
    for (QueuedRecord& frame : frames) {
        records.push_back(frame.Record());
        lengths.push_back(frame.Length());
        CPacket packet;
        ASSERT_TRUE(packet.Attach(0, frame.Record(), static_cast<int>(frame.Length()), 0));
        FRAME_FACTS facts;
        GatherFrameHeaders(packet, &facts);
        CompleteFrameFacts(FindFactsService(nullptr, facts), &facts);
        UpdateNetworkStatistics(&expected, facts);
    }
    rig.processor.ProcessBatch(records.data(), lengths.data(), static_cast<DWORD>(records.size()));

    const NETWORK_STATISTICS& counted = rig.statistics.GetCaptureStatistics();
    EXPECT_EQ(counted.Packets, static_cast<double>(frames.size()));
    EXPECT_EQ(counted.Bytes, expected.Bytes);
    for (int slot = 0; slot < NETWORK_COUNTER_SLOTS; ++slot) {
        EXPECT_EQ(counted.Slots[slot].Packets, expected.Slots[slot].Packets) << "slot " << slot;
        EXPECT_EQ(counted.Slots[slot].Bytes, expected.Slots[slot].Bytes) << "slot " << slot;
    }
}

namespace {

// The network-wide pair and TCP tables and the step that fills them, without a capture.
struct IdleTables {
    explicit IdleTables(const CPortDefinitions* ports) : statistics(nullptr, nullptr)
    {
        pairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
        tcpPairs.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 1024);
        pairIndex.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        tcpPairIndex.Create(1000, sizeof(TCP_PAIR_KEY), 4);
        statistics.SetPortDefinitions(ports);
        statistics.SetTables({&pairIndex, &pairs, &tcpPairIndex, &tcpPairs, nullptr});
    }
    CEngineProcessingStatistics statistics;
    CQueueArray pairs, tcpPairs;
    CBinaryHashTable pairIndex, tcpPairIndex;
};

}  // namespace

// The service traffic of 500 hosts (repeated segments of known connections, a pair table filled to
// its limit that turns pairs away) in batches through an idle processor, whose steps take each
// frame's flow from its lookahead, read facts gathered without the packet's layers and follow the
// indexes and the connection store once a run: the tables end as the steps called one by one leave
// them, each frame's facts gathered with its layers kept, also when the connection store's entries
// went (as the engine's ageing removes them) between two rounds.
TEST(CaptureProcessorRuns, IdleBatchesCountAsTheStepsOneByOne)
{
    CPortDefinitions ports;
    ports.ResetToDefaults();
    const std::vector<std::vector<uint8_t>> pool = service_traffic::Pool(service_traffic::Sizes::Minimum);
    constexpr int kRounds = 3;
    std::vector<QueuedRecord> frames;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < pool.size(); ++i) {
            const auto time = kStart + (static_cast<ULONGLONG>(round) * pool.size() + i) * 10;
            frames.emplace_back(Bytes(pool[i].begin(), pool[i].end()), time);
        }
    }
    const auto forgetConnections = [](IdleTables& tables) {
        tables.statistics.GetConnectionStore().RemoveIf([](void*, const void*) { return 0; }, nullptr);
    };

    IdleTables stepped(&ports);
    ULONGLONG frameNumber = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        if (f == 2 * pool.size())
            forgetConnections(stepped);
        QueuedRecord& frame = frames[f];
        CPacket packet;
        ASSERT_TRUE(packet.Attach(0, frame.Record(), static_cast<int>(frame.Length()), 0));
        FRAME_FACTS facts;
        GatherFrameHeaders(packet, &facts, HeaderFactsKeep::AnswersAndLayers);
        CompleteFrameFacts(FindFactsService(&ports, facts), &facts);
        const ULONGLONG time = frame.Record()->Timestamp;
        if (!stepped.statistics.StatisticsFilterAccepts(facts))
            continue;
        stepped.statistics.RecordApplicationEvents(facts.Service, facts, time);
        stepped.statistics.UpdatePairTables(facts.Service, facts, time);
        if (facts.IsIP() && facts.IPProtocol == IP_PROTOCOL_TCP)
            stepped.statistics.UpdateTcpTables(facts.Service, facts, time, frameNumber, CAPTURE_STATE_IDLE);
        ++frameNumber;
    }

    IdleTables batched(&ports);
    CCriticalSection lock;
    CCaptureProcessor processor(lock, &batched.statistics, &ports);
    constexpr size_t kBatch = 200;
    for (size_t round = 0; round < kRounds; ++round) {
        if (round == 2)
            forgetConnections(batched);
        const size_t end = (round + 1) * pool.size();
        for (size_t start = round * pool.size(); start < end; start += kBatch) {
            std::vector<PACKET_RECORD*> records;
            std::vector<UINT> lengths;
            for (size_t i = start; i < std::min(end, start + kBatch); ++i) {
                records.push_back(frames[i].Record());
                lengths.push_back(frames[i].Length());
            }
            processor.ProcessBatch(records.data(), lengths.data(), static_cast<DWORD>(records.size()));
        }
    }

    ASSERT_EQ(stepped.pairs.GetCount(), PAIR_LIMIT_NETWORK);
    ASSERT_GT(stepped.tcpPairs.GetCount(), 1000u);
    EXPECT_EQ(RecordsOf(batched.pairs), RecordsOf(stepped.pairs));
    EXPECT_EQ(RecordsOf(batched.tcpPairs), RecordsOf(stepped.tcpPairs));
    EXPECT_EQ(batched.statistics.GetConnectionStore().GetNodeCount(),
              stepped.statistics.GetConnectionStore().GetNodeCount());
}
