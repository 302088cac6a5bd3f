#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "PacketRecord.h"
#include "QueueArray.h"
#include "QueueBatch.h"

namespace {
// A packet record of the given captured length carrying its sequence number; no long-frame copy.
std::vector<BYTE> Record(ULONGLONG sequence, DWORD captured)
{
    std::vector<BYTE> record(StoredRecordSize(captured), static_cast<BYTE>(sequence));
    PACKET_RECORD header{};
    header.SequenceNumber = sequence;
    header.CapturedLength = captured;
    std::memcpy(record.data(), &header, sizeof(header));
    return record;
}

ULONGLONG SequenceOf(const std::vector<BYTE>& buffer)
{
    PACKET_RECORD header;
    std::memcpy(&header, buffer.data(), sizeof(header));
    return header.SequenceNumber;
}
}  // namespace

TEST(Queue, HoldsOneLessThanItsEntriesAndDropsTheOldest)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(1000, 2048));
    for (ULONGLONG i = 1; i <= 999; ++i)
        ASSERT_TRUE(queue.Put(StoredRecordSize(60), Record(i, 60).data()));
    EXPECT_EQ(queue.GetLostCount(), 0u);
    ASSERT_TRUE(queue.Put(StoredRecordSize(60), Record(1000, 60).data()));
    EXPECT_EQ(queue.GetLostCount(), 1u);

    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    for (ULONGLONG expected = 2; expected <= 1000; ++expected) {
        ASSERT_TRUE(queue.Get(&length, buffer.data()));
        ASSERT_EQ(SequenceOf(buffer), expected);
        ASSERT_EQ(length, StoredRecordSize(60));
    }
    EXPECT_FALSE(queue.Get(&length, buffer.data()));
}

TEST(Queue, GetOnEmptyLeavesTheCallerUntouched)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(4, 2048));
    DWORD length = 12345;
    std::vector<BYTE> buffer(queue.GetMaxPayload(), 0xCD);
    EXPECT_FALSE(queue.Get(&length, buffer.data()));
    EXPECT_EQ(length, 12345u);
    EXPECT_EQ(buffer[0], 0xCD);

    CQueue unallocated;
    EXPECT_FALSE(unallocated.Get(&length, buffer.data()));
    EXPECT_FALSE(unallocated.Put(10, buffer.data()));
    EXPECT_EQ(unallocated.GetLostCount(), 1u);
}

// Owners name 2048 bytes of payload; records of frames from 1992 to 2078 bytes are longer than that.
class QueueRecordSizes : public ::testing::TestWithParam<DWORD> {};

TEST_P(QueueRecordSizes, EveryPacketRecordFitsAnEntry)
{
    const DWORD captured = GetParam();
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(3, 2048));
    EXPECT_GE(queue.GetMaxPayload(), MAX_PACKET_RECORD_SIZE);
    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    // Wrap the ring several times so each entry is written next to its neighbours.
    for (ULONGLONG i = 1; i <= 7; ++i) {
        const auto record = Record(i, captured);
        ASSERT_TRUE(queue.Put(static_cast<DWORD>(record.size()), record.data()));
        ASSERT_TRUE(queue.Get(&length, buffer.data()));
        ASSERT_EQ(length, record.size());
        ASSERT_EQ(std::memcmp(buffer.data(), record.data(), length), 0);
    }
    EXPECT_EQ(queue.GetLostCount(), 0u);
}
INSTANTIATE_TEST_SUITE_P(FrameLengths, QueueRecordSizes,
                         ::testing::Values(60u, 1514u, 1991u, 1992u, 2030u, 2048u, 2049u, 2078u),
                         [](const ::testing::TestParamInfo<DWORD>& info) {
                             return std::to_string(info.param) + "_bytes";
                         });

TEST(Queue, RecordLongerThanAnEntryIsCountedLost)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(4, 100));
    std::vector<BYTE> tooLong(queue.GetMaxPayload() + 1);
    EXPECT_FALSE(queue.Put(static_cast<DWORD>(tooLong.size()), tooLong.data()));
    EXPECT_EQ(queue.GetLostCount(), 1u);
    DWORD length = 0;
    EXPECT_FALSE(queue.Get(&length, tooLong.data()));
}

TEST(Queue, RefusesSizesThatHoldNothing)
{
    CQueue queue;
    EXPECT_FALSE(queue.Allocate(1, 2048));
    EXPECT_FALSE(queue.Allocate(0, 2048));
    EXPECT_FALSE(queue.Allocate(10, -1));
}

// Dropped and left-over entries give their long-frame references back.
TEST(Queue, DroppedAndLeftOverRecordsReleaseTheirCopies)
{
    CFrameCopyTable& copies = CFrameCopyTable::Instance();
    const size_t before = copies.LiveCopies();
    std::vector<BYTE> frame(3000, 0x3C);
    {
        CQueue queue;
        ASSERT_TRUE(queue.Allocate(3, 2048));
        for (ULONGLONG i = 0; i < 6; ++i) {
            auto record = Record(i, 3000);
            PACKET_RECORD header;
            std::memcpy(&header, record.data(), sizeof(header));
            header.FrameCopy = CFrameCopyRef::Create(frame.data(), 3000).Detach();
            ASSERT_NE(header.FrameCopy, 0u);
            std::memcpy(record.data(), &header, sizeof(header));
            queue.Put(static_cast<DWORD>(record.size()), record.data());
        }
        EXPECT_EQ(queue.GetLostCount(), 4u);
        EXPECT_EQ(copies.LiveCopies(), before + 2);
    }
    EXPECT_EQ(copies.LiveCopies(), before);
}

// A cleared queue gives its records' copies back at once and counts none of them lost; it takes
// records again afterwards.
TEST(Queue, ClearReleasesEveryCopyWithoutCountingLosses)
{
    CFrameCopyTable& copies = CFrameCopyTable::Instance();
    const size_t before = copies.LiveCopies();
    std::vector<BYTE> frame(3000, 0x3C);
    CQueue queue;
    queue.Clear();  // never allocated: nothing to do
    ASSERT_TRUE(queue.Allocate(8, 2048));
    for (ULONGLONG i = 0; i < 5; ++i) {
        auto record = Record(i, 3000);
        PACKET_RECORD header;
        std::memcpy(&header, record.data(), sizeof(header));
        header.FrameCopy = CFrameCopyRef::Create(frame.data(), 3000).Detach();
        std::memcpy(record.data(), &header, sizeof(header));
        queue.Put(static_cast<DWORD>(record.size()), record.data());
    }
    EXPECT_EQ(copies.LiveCopies(), before + 5);
    queue.Clear();
    EXPECT_EQ(copies.LiveCopies(), before);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetLostCount(), 0u);
    auto record = Record(9, 60);
    ASSERT_TRUE(queue.Put(static_cast<DWORD>(record.size()), record.data()));
    std::vector<BYTE> out(queue.GetMaxPayload());
    DWORD length = 0;
    ASSERT_TRUE(queue.Get(&length, out.data()));
    EXPECT_EQ(length, record.size());
}

// One producer, one consumer, a small queue: every record arrives at most once, in order, and what
// does not arrive is counted lost.
TEST(QueueThreads, ProducerConsumerKeepsOrderAndCountsLosses)
{
    constexpr ULONGLONG kRecords = 200000;
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(64, 2048));
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (ULONGLONG i = 1; i <= kRecords; ++i) {
            const DWORD captured = 60 + static_cast<DWORD>(i % 2000);
            const auto record = Record(i, captured);
            queue.Put(static_cast<DWORD>(record.size()), record.data());
        }
        done = true;
    });
    std::vector<BYTE> buffer(queue.GetMaxPayload());
    ULONGLONG received = 0;
    ULONGLONG last = 0;
    bool ordered = true;
    bool intact = true;
    DWORD length = 0;
    for (;;) {
        const bool finished = done.load();
        if (!queue.Get(&length, buffer.data())) {
            if (finished)
                break;
            std::this_thread::yield();
            continue;
        }
        const ULONGLONG sequence = SequenceOf(buffer);
        ordered = ordered && sequence > last;
        intact = intact && length == StoredRecordSize(60 + static_cast<DWORD>(sequence % 2000)) &&
                 buffer[length - 1] == static_cast<BYTE>(sequence);
        last = sequence;
        ++received;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(intact);
    EXPECT_EQ(received + queue.GetLostCount(), kRecords);
}

// The processing thread stores long frames in a small circular store (which overwrites them at once)
// and queues copies; the consumer releases what it gets. Every copy is freed exactly once.
TEST(QueueThreads, LongFramesSharedByAStoreAndAQueue)
{
    CFrameCopyTable& copies = CFrameCopyTable::Instance();
    const size_t before = copies.LiveCopies();
    constexpr int kFrames = 20000;
    {
        CPacketArray store(5, TRUE, MAX_PACKET_RECORD_SIZE);
        CQueue queue;
        ASSERT_TRUE(queue.Allocate(16, 2048));
        std::atomic<bool> done{false};
        std::thread processing([&] {
            std::vector<BYTE> frame(2500);
            for (int i = 0; i < kFrames; ++i) {
                frame[2499] = static_cast<BYTE>(i);
                auto record = Record(static_cast<ULONGLONG>(i), 2500);
                PACKET_RECORD header;
                std::memcpy(&header, record.data(), sizeof(header));
                CFrameCopyRef copy = CFrameCopyRef::Create(frame.data(), 2500);
                CFrameCopyRef queued = copy.Share();
                header.FrameCopy = copy.Handle();
                std::memcpy(record.data(), &header, sizeof(header));
                store.Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND);
                copy.Detach();  // the store's now
                queue.Put(static_cast<DWORD>(record.size()), record.data());
                queued.Detach();  // the queue's now
            }
            done = true;
        });
        std::vector<BYTE> buffer(queue.GetMaxPayload());
        DWORD length = 0;
        bool intact = true;
        for (;;) {
            const bool finished = done.load();
            if (!queue.Get(&length, buffer.data())) {
                if (finished)
                    break;
                std::this_thread::yield();
                continue;
            }
            PACKET_RECORD header;
            std::memcpy(&header, buffer.data(), sizeof(header));
            const CFrameCopyRef copy = CFrameCopyRef::Adopt(header.FrameCopy);
            DWORD copyLength = 0;
            const BYTE* data = copy.Data(&copyLength);
            intact = intact && data != nullptr && copyLength == 2500 &&
                     data[2499] == static_cast<BYTE>(header.SequenceNumber);
        }
        processing.join();
        EXPECT_TRUE(intact);
    }
    EXPECT_EQ(copies.LiveCopies(), before);
}

// Batches of every record length a frame gives, from tiny to the longest: each record comes out whole,
// in order, 8-aligned, and a batch stops at the record count and at the end of the buffer.
TEST(QueueBatch, EveryLengthComesOutWholeAndInOrder)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(200, 2048));
    std::vector<std::vector<BYTE>> records;
    for (DWORD captured = 0; captured < 96; ++captured)
        records.push_back(Record(records.size() + 1, captured));
    records.push_back(Record(records.size() + 1, MAX_INLINE_FRAME_LENGTH));
    for (const auto& record : records)
        ASSERT_TRUE(queue.Put(static_cast<DWORD>(record.size()), record.data()));

    // Room for exactly one longest record beyond the first few short ones.
    std::vector<BYTE> buffer(queue.GetBatchEntryBytes() + 256, 0xEE);
    size_t next = 0;
    while (next < records.size()) {
        const DWORD taken = queue.GetBatch(buffer.data(), static_cast<DWORD>(buffer.size()), 7);
        ASSERT_GT(taken, 0u);
        ASSERT_LE(taken, 7u);
        DWORD offset = 0;
        for (DWORD i = 0; i < taken; ++i, ++next) {
            DWORD length = 0;
            BYTE* record = CQueue::NextBatchRecord(buffer.data(), &offset, &length);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % 8, reinterpret_cast<uintptr_t>(buffer.data()) % 8);
            ASSERT_LE(offset, buffer.size());
            ASSERT_EQ(length, records[next].size()) << next;
            EXPECT_EQ(std::vector<BYTE>(record, record + length), records[next]) << next;
        }
    }
    EXPECT_EQ(queue.GetBatch(buffer.data(), static_cast<DWORD>(buffer.size()), 7), 0u);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetLostCount(), 0u);
}

TEST(QueueBatch, WaitEndsOnARecordOrAWake)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(4, 2048));
    // Nothing queued, no wake: the wait runs out.
    EXPECT_FALSE(queue.WaitForRecords(1, queue.GetWakeCount()));
    // A wake after the count was read ends the wait at once, however long it was to be.
    const DWORD wakeCount = queue.GetWakeCount();
    queue.Wake();
    EXPECT_FALSE(queue.WaitForRecords(60000, wakeCount));

    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto record = Record(1, 60);
        queue.Put(static_cast<DWORD>(record.size()), record.data());
    });
    EXPECT_TRUE(queue.WaitForRecords(60000, queue.GetWakeCount()));
    producer.join();
}

// A consumer taking batches and sleeping whenever the queue runs dry misses no record and no wake.
TEST(QueueThreads, BatchConsumerThatSleepsMissesNothing)
{
    constexpr ULONGLONG kRecords = 20000;
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(kRecords + 1, 2048));
    std::thread producer([&] {
        for (ULONGLONG i = 1; i <= kRecords; ++i) {
            const auto record = Record(i, 60);
            queue.Put(static_cast<DWORD>(record.size()), record.data());
            if (i % 1000 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<BYTE> buffer(queue.GetBatchEntryBytes() * 4);
    ULONGLONG expected = 1;
    bool ordered = true;
    while (expected <= kRecords) {
        const DWORD taken = queue.GetBatch(buffer.data(), static_cast<DWORD>(buffer.size()), 64);
        if (taken == 0) {
            ASSERT_TRUE(queue.WaitForRecords(10000, queue.GetWakeCount()));
            continue;
        }
        DWORD offset = 0;
        for (DWORD i = 0; i < taken; ++i) {
            DWORD length = 0;
            const BYTE* record = CQueue::NextBatchRecord(buffer.data(), &offset, &length);
            PACKET_RECORD header;
            std::memcpy(&header, record, sizeof(header));
            ordered = ordered && header.SequenceNumber == expected;
            ++expected;
        }
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(queue.GetLostCount(), 0u);
}

// A queue measured in bytes keeps as many records as their lengths allow: short frames many, long
// frames few, and the oldest go (counted) only when the bytes are used up.
struct BYTE_QUEUE_CASE {
    const char* Name;
    DWORD Captured;
    ULONGLONG Held;  // records of that length a 1 MiB queue holds
};

class QueueBytes : public ::testing::TestWithParam<BYTE_QUEUE_CASE> {};

TEST_P(QueueBytes, HoldsWhatItsBytesHoldThenDropsTheOldest)
{
    const BYTE_QUEUE_CASE& c = GetParam();
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(1 << 20));
    for (ULONGLONG i = 1; i <= c.Held; ++i)
        ASSERT_TRUE(queue.Put(StoredRecordSize(c.Captured), Record(i, c.Captured).data()));
    EXPECT_EQ(queue.GetLostCount(), 0u);
    EXPECT_EQ(queue.GetCount(), c.Held);
    ASSERT_TRUE(queue.Put(StoredRecordSize(c.Captured), Record(c.Held + 1, c.Captured).data()));
    EXPECT_EQ(queue.GetLostCount(), 1u);

    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    for (ULONGLONG expected = 2; expected <= c.Held + 1; ++expected) {
        ASSERT_TRUE(queue.Get(&length, buffer.data()));
        ASSERT_EQ(SequenceOf(buffer), expected);
        ASSERT_EQ(length, StoredRecordSize(c.Captured));
    }
    EXPECT_TRUE(queue.IsEmpty());
}

// 8 bytes of length and padding, the record padded to 8: 60 captured bytes take 128.
INSTANTIATE_TEST_SUITE_P(Lengths, QueueBytes,
                         ::testing::Values(BYTE_QUEUE_CASE{"Short", 60, (1 << 20) / 128},
                                           BYTE_QUEUE_CASE{"Full", 1514, (1 << 20) / 1584},
                                           BYTE_QUEUE_CASE{"Longest", 2078, (1 << 20) / 2120}),
                         [](const ::testing::TestParamInfo<BYTE_QUEUE_CASE>& info) { return info.param.Name; });

TEST(QueueBytesSizes, RefusesLessThanTwoLongestRecords)
{
    CQueue queue;
    EXPECT_FALSE(queue.AllocateBytes(0));
    EXPECT_FALSE(queue.AllocateBytes(2 * 2120 - 8));
    EXPECT_TRUE(queue.AllocateBytes(2 * 2120));
    EXPECT_EQ(queue.GetMaxPayload(), MAX_PACKET_RECORD_SIZE);
}

// Records of changing lengths wrap around the end of a small byte ring many times, put one by one and
// in batches, taken one by one and in batches: each comes out whole and in order, and what is
// missing is exactly what was counted lost.
TEST(QueueBytesThreads, MixedLengthsWrapAroundWholeAndInOrder)
{
    constexpr ULONGLONG kRecords = 100000;
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(64 * 1024));
    std::atomic<bool> done{false};
    std::thread producer([&] {
        std::vector<std::vector<BYTE>> batch;
        auto flush = [&] {
            std::vector<const void*> records;
            std::vector<UINT> lengths;
            for (const auto& record : batch) {
                records.push_back(record.data());
                lengths.push_back(static_cast<UINT>(record.size()));
            }
            queue.PutBatch(records.data(), lengths.data(), static_cast<int>(batch.size()));
            batch.clear();
        };
        for (ULONGLONG i = 1; i <= kRecords; ++i) {
            auto record = Record(i, static_cast<DWORD>((i * 37) % 2079));
            if (i % 10 < 3) {
                flush();
                queue.Put(static_cast<DWORD>(record.size()), record.data());
            } else {
                batch.push_back(std::move(record));
                if (batch.size() == 7)
                    flush();
            }
        }
        flush();
        done = true;
    });
    std::vector<BYTE> buffer(queue.GetBatchEntryBytes() * 3);
    ULONGLONG received = 0;
    ULONGLONG last = 0;
    bool ordered = true;
    bool intact = true;
    auto check = [&](const BYTE* record, DWORD length) {
        PACKET_RECORD header;
        std::memcpy(&header, record, sizeof(header));
        ordered = ordered && header.SequenceNumber > last;
        intact = intact && length == StoredRecordSize(static_cast<DWORD>((header.SequenceNumber * 37) % 2079)) &&
                 (length == sizeof(header) + 1 || record[length - 1] == static_cast<BYTE>(header.SequenceNumber));
        last = header.SequenceNumber;
        ++received;
    };
    for (ULONGLONG round = 0;; ++round) {
        const bool finished = done.load();
        DWORD taken = 0;
        if (round % 2 == 0) {
            DWORD length = 0;
            if (queue.Get(&length, buffer.data())) {
                check(buffer.data(), length);
                taken = 1;
            }
        } else {
            taken = queue.GetBatch(buffer.data(), static_cast<DWORD>(buffer.size()), 5);
            DWORD offset = 0;
            for (DWORD i = 0; i < taken; ++i) {
                DWORD length = 0;
                const BYTE* record = CQueue::NextBatchRecord(buffer.data(), &offset, &length);
                check(record, length);
            }
        }
        if (taken == 0 && finished && queue.IsEmpty())
            break;
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(intact);
    EXPECT_EQ(received + queue.GetLostCount(), kRecords);
}

namespace {
std::vector<ULONGLONG> TakeSequences(CQueue& queue)
{
    std::vector<ULONGLONG> sequences;
    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    while (queue.Get(&length, buffer.data())) {
        CFrameCopyRef::Adopt(FrameCopyOfRecord(buffer.data(), length)).Reset();
        sequences.push_back(SequenceOf(buffer));
    }
    return sequences;
}
}  // namespace

TEST(QueueBatch, RecordsReachTheQueueOnFlushInOrder)
{
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(1 << 20));
    CQueueBatch batch;
    for (ULONGLONG i = 1; i <= 3; ++i) {
        std::vector<BYTE> record = Record(i, static_cast<DWORD>(60 + i));
        batch.Add(&queue, record.data(), static_cast<DWORD>(record.size()));
        record.assign(record.size(), 0);  // the batch keeps its own copy
    }
    EXPECT_TRUE(queue.IsEmpty());
    batch.Flush();
    EXPECT_EQ(batch.GetCount(), 0);
    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    for (ULONGLONG i = 1; i <= 3; ++i) {
        ASSERT_TRUE(queue.Get(&length, buffer.data()));
        EXPECT_EQ(SequenceOf(buffer), i);
        EXPECT_EQ(length, StoredRecordSize(static_cast<DWORD>(60 + i)));
    }
    EXPECT_TRUE(queue.IsEmpty());
}

// A batch never holds records of two queues, nor more than it can put with one locking.
TEST(QueueBatch, PutsWhatItHoldsBeforeItChangesQueueOrFillsUp)
{
    CQueue first;
    CQueue second;
    ASSERT_TRUE(first.AllocateBytes(4 << 20));
    ASSERT_TRUE(second.AllocateBytes(1 << 20));
    CQueueBatch batch;
    const std::vector<BYTE> one = Record(1, 60);
    batch.Add(&second, one.data(), static_cast<DWORD>(one.size()));
    std::vector<ULONGLONG> expected;
    for (ULONGLONG i = 1; i <= 1000; ++i) {
        const std::vector<BYTE> record = Record(i, i % 7 == 0 ? 1514 : 60);
        batch.Add(&first, record.data(), static_cast<DWORD>(record.size()));
        expected.push_back(i);
        if (i == 1) {
            EXPECT_EQ(TakeSequences(second), std::vector<ULONGLONG>{1});
        }
    }
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_LT(batch.GetCount(), 1000);
    batch.Flush();
    EXPECT_EQ(TakeSequences(first), expected);
    EXPECT_EQ(first.GetLostCount(), 0u);
}

TEST(QueueBatch, DroppingABatchReleasesTheCopiesItHolds)
{
    CFrameCopyTable& copies = CFrameCopyTable::Instance();
    const size_t before = copies.LiveCopies();
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(1 << 20));
    {
        CQueueBatch batch;
        const std::vector<BYTE> frame(3000, 0x42);
        for (ULONGLONG i = 1; i <= 2; ++i) {
            std::vector<BYTE> record = Record(i, MAX_INLINE_FRAME_LENGTH);
            PACKET_RECORD header;
            std::memcpy(&header, record.data(), sizeof(header));
            header.CapturedLength = 3000;
            header.FrameCopy = CFrameCopyRef::Create(frame.data(), 3000).Detach();
            std::memcpy(record.data(), &header, sizeof(header));
            batch.Add(&queue, record.data(), static_cast<DWORD>(record.size()));
        }
        EXPECT_EQ(copies.LiveCopies(), before + 2);
    }
    EXPECT_EQ(copies.LiveCopies(), before);
    EXPECT_TRUE(queue.IsEmpty());
}
