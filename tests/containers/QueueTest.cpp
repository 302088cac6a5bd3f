#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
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

// Records gathered where they lie and copies gathered between them reach the queue in the order
// they were gathered, the ones in place as they are when the batch is flushed.
TEST(QueueBatch, RecordsInPlaceAndCopiesKeepTheirOrder)
{
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(1 << 20));
    CQueueBatch batch;
    std::vector<std::vector<BYTE>> kept;
    kept.reserve(600);
    std::vector<ULONGLONG> expected;
    for (ULONGLONG i = 1; i <= 600; ++i) {  // more than a batch puts at once
        std::vector<BYTE> record = Record(i, i % 5 == 0 ? 1514 : 60);
        if (i % 2 == 0) {
            kept.push_back(std::move(record));
            batch.AddInPlace(&queue, kept.back().data(), static_cast<DWORD>(kept.back().size()));
        } else {
            batch.Add(&queue, record.data(), static_cast<DWORD>(record.size()));
        }
        expected.push_back(i);
    }
    batch.Flush();
    EXPECT_EQ(TakeSequences(queue), expected);
    EXPECT_EQ(queue.GetLostCount(), 0u);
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

// ---------------------------------------------------------------------------------------------
// Claims: records processed where they lie in the queue.

namespace {
// The queue's records claimed at once: pointers into the queue and lengths, up to 64 of them.
struct Claimed {
    BYTE* Records[64] = {};
    DWORD Lengths[64] = {};
    DWORD Count = 0;

    DWORD Take(CQueue& queue, DWORD maxRecords, size_t maxBytes = SIZE_MAX)
    {
        Count = queue.Claim(Records, Lengths, std::min<DWORD>(maxRecords, 64), maxBytes);
        return Count;
    }
    ULONGLONG SequenceAt(DWORD i) const
    {
        PACKET_RECORD header;
        std::memcpy(&header, Records[i], sizeof(header));
        return header.SequenceNumber;
    }
    std::vector<ULONGLONG> Sequences() const
    {
        std::vector<ULONGLONG> sequences;
        for (DWORD i = 0; i < Count; ++i)
            sequences.push_back(SequenceAt(i));
        return sequences;
    }
    // Every record still holds the bytes Record(sequence, captured) put.
    bool Intact(DWORD captured) const
    {
        for (DWORD i = 0; i < Count; ++i) {
            const auto expected = Record(SequenceAt(i), captured);
            if (Lengths[i] != expected.size() || std::memcmp(Records[i], expected.data(), expected.size()) != 0)
                return false;
        }
        return true;
    }
};

void PutRecords(CQueue& queue, ULONGLONG first, ULONGLONG last, DWORD captured)
{
    for (ULONGLONG i = first; i <= last; ++i)
        queue.Put(StoredRecordSize(captured), Record(i, captured).data());
}
}  // namespace

TEST(QueueClaim, TakesTheOldestInPlaceUntilReleased)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(8, 2048));
    PutRecords(queue, 1, 5, 100);
    Claimed claim;
    ASSERT_EQ(claim.Take(queue, 3), 3u);
    EXPECT_EQ(claim.Sequences(), (std::vector<ULONGLONG>{1, 2, 3}));
    EXPECT_TRUE(claim.Intact(100));
    for (DWORD i = 0; i < claim.Count; ++i)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(claim.Records[i]) % 8, 0u);
    // Claimed records are no longer held; a second claim waits for the release.
    EXPECT_EQ(queue.GetCount(), 2u);
    Claimed second;
    EXPECT_EQ(second.Take(queue, 3), 0u);
    EXPECT_EQ(TakeSequences(queue), (std::vector<ULONGLONG>{4, 5}));
    EXPECT_TRUE(queue.IsEmpty());
    queue.ReleaseClaim();

    // A byte limit still lets the first record through.
    PutRecords(queue, 6, 8, 100);
    ASSERT_EQ(claim.Take(queue, 3, 1), 1u);
    EXPECT_EQ(claim.SequenceAt(0), 6u);
    queue.ReleaseClaim();
    ASSERT_EQ(claim.Take(queue, 10), 2u);
    EXPECT_EQ(claim.Sequences(), (std::vector<ULONGLONG>{7, 8}));
    queue.ReleaseClaim();
    EXPECT_EQ(claim.Take(queue, 10), 0u);
    EXPECT_EQ(queue.GetLostCount(), 0u);
}

// The queue of 5 records is full: the claimed 1 and 2 stay, the oldest unclaimed go one per record
// put, and each is counted lost once.
TEST(QueueClaim, AFullQueueDropsTheOldestUnclaimedRecords)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(6, 2048));
    PutRecords(queue, 1, 5, 300);
    Claimed claim;
    ASSERT_EQ(claim.Take(queue, 2), 2u);
    EXPECT_TRUE(queue.Put(StoredRecordSize(300), Record(6, 300).data()));
    EXPECT_TRUE(queue.Put(StoredRecordSize(300), Record(7, 300).data()));
    EXPECT_EQ(queue.GetLostCount(), 2u);
    EXPECT_EQ(claim.Sequences(), (std::vector<ULONGLONG>{1, 2}));
    EXPECT_TRUE(claim.Intact(300));
    queue.ReleaseClaim();
    EXPECT_EQ(TakeSequences(queue), (std::vector<ULONGLONG>{5, 6, 7}));
    EXPECT_EQ(queue.GetLostCount(), 2u);
}

// With every record held claimed, there is nothing older to drop: the new record is.
TEST(QueueClaim, WithOnlyClaimedRecordsHeldTheNewRecordIsDropped)
{
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(4, 2048));
    PutRecords(queue, 1, 3, 60);
    Claimed claim;
    ASSERT_EQ(claim.Take(queue, 8), 3u);
    EXPECT_FALSE(queue.Put(StoredRecordSize(60), Record(4, 60).data()));
    EXPECT_EQ(queue.GetLostCount(), 1u);
    EXPECT_TRUE(claim.Intact(60));
    queue.ReleaseClaim();
    EXPECT_TRUE(queue.Put(StoredRecordSize(60), Record(5, 60).data()));
    EXPECT_EQ(TakeSequences(queue), (std::vector<ULONGLONG>{5}));
    EXPECT_EQ(queue.GetLostCount(), 1u);
}

// Long-frame references: a claimed record's passes to the consumer, a dropped unclaimed record's is
// given back by the queue, and a claim never makes the queue give one back twice.
TEST(QueueClaim, ClaimedRecordsReferencesPassToTheConsumer)
{
    CFrameCopyTable& copies = CFrameCopyTable::Instance();
    const size_t before = copies.LiveCopies();
    const std::vector<BYTE> frame(3000, 0x5A);
    auto longRecord = [&](ULONGLONG sequence) {
        auto record = Record(sequence, 3000);
        PACKET_RECORD header;
        std::memcpy(&header, record.data(), sizeof(header));
        header.FrameCopy = CFrameCopyRef::Create(frame.data(), 3000).Detach();
        std::memcpy(record.data(), &header, sizeof(header));
        return record;
    };
    {
        CQueue queue;
        ASSERT_TRUE(queue.Allocate(4, 2048));
        for (ULONGLONG i = 1; i <= 3; ++i) {
            const auto record = longRecord(i);
            queue.Put(static_cast<DWORD>(record.size()), record.data());
        }
        Claimed claim;
        ASSERT_EQ(claim.Take(queue, 2), 2u);
        for (ULONGLONG i = 4; i <= 5; ++i) {
            const auto record = longRecord(i);
            queue.Put(static_cast<DWORD>(record.size()), record.data());
        }
        EXPECT_EQ(queue.GetLostCount(), 2u);  // 3 and 4
        EXPECT_EQ(copies.LiveCopies(), before + 3);
        for (DWORD i = 0; i < claim.Count; ++i)
            CFrameCopyRef::Adopt(FrameCopyOfRecord(claim.Records[i], claim.Lengths[i])).Reset();
        queue.ReleaseClaim();
        EXPECT_EQ(copies.LiveCopies(), before + 1);
    }
    EXPECT_EQ(copies.LiveCopies(), before);
}

// Puts of every length, claims of every size and Gets in between, against a model of what the queue
// holds: whatever a put drops is the oldest unclaimed records (or the new one, when only claimed
// records are left), the claimed records stay as they were put until released, and every record is
// either taken once, in order, or counted lost once.
struct CLAIM_MODEL_CASE {
    const char* Name;
    LONG Entries;      // Allocate(Entries, 2048) when not 0
    ULONGLONG Bytes;   // AllocateBytes(Bytes) otherwise
    DWORD MaxCaptured;
};

class QueueClaimModel : public ::testing::TestWithParam<CLAIM_MODEL_CASE> {};

TEST_P(QueueClaimModel, DropsTheOldestUnclaimedAndKeepsTheClaimedIntact)
{
    const CLAIM_MODEL_CASE& c = GetParam();
    CQueue queue;
    ASSERT_TRUE(c.Entries != 0 ? queue.Allocate(c.Entries, 2048) : queue.AllocateBytes(c.Bytes));
    auto capturedOf = [&](ULONGLONG sequence) { return static_cast<DWORD>((sequence * 7919) % (c.MaxCaptured + 1)); };
    std::deque<ULONGLONG> held;  // the unclaimed records the queue should hold, oldest first
    Claimed claim;
    bool claimed = false;
    ULONGLONG next = 1;
    ULONGLONG taken = 0;
    uint32_t random = 12345;
    auto draw = [&](uint32_t range) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % range;
    };
    auto checkClaim = [&] {
        for (DWORD i = 0; i < claim.Count; ++i) {
            const ULONGLONG sequence = claim.SequenceAt(i);
            const auto expected = Record(sequence, capturedOf(sequence));
            ASSERT_EQ(claim.Lengths[i], expected.size()) << sequence;
            ASSERT_EQ(std::memcmp(claim.Records[i], expected.data(), expected.size()), 0) << sequence;
        }
    };
    auto putOne = [&](int step) {
        const ULONGLONG sequence = next++;
        const auto record = Record(sequence, capturedOf(sequence));
        const ULONGLONG lostBefore = queue.GetLostCount();
        const BOOL put = queue.Put(static_cast<DWORD>(record.size()), record.data());
        const ULONGLONG dropped = queue.GetLostCount() - lostBefore;
        const ULONGLONG oldDropped = put ? dropped : dropped - 1;
        ASSERT_LE(oldDropped, held.size()) << step;
        held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(oldDropped));
        if (put)
            held.push_back(sequence);
        else
            ASSERT_TRUE(claimed && held.empty()) << "a new record dropped while older ones were unclaimed";
    };
    for (int step = 0; step < 20000; ++step) {
        const uint32_t action = draw(10);
        if (action < 6) {
            // Bursts of puts, so that the larger queues fill up too.
            for (uint32_t burst = 1 + draw(8); burst != 0; --burst)
                ASSERT_NO_FATAL_FAILURE(putOne(step));
        } else if (action < 8 && !claimed) {
            claim.Take(queue, 1 + draw(20), 2048 + draw(16384));
            ASSERT_LE(claim.Count, held.size());
            for (DWORD i = 0; i < claim.Count; ++i) {
                ASSERT_EQ(claim.SequenceAt(i), held.front()) << step;
                held.pop_front();
            }
            ASSERT_NO_FATAL_FAILURE(checkClaim());
            claimed = claim.Count != 0;
            taken += claim.Count;
        } else if (action < 9 && claimed) {
            ASSERT_NO_FATAL_FAILURE(checkClaim());
            queue.ReleaseClaim();
            claimed = false;
        } else {
            std::vector<BYTE> buffer(queue.GetMaxPayload());
            DWORD length = 0;
            if (queue.Get(&length, buffer.data())) {
                ASSERT_FALSE(held.empty());
                ASSERT_EQ(SequenceOf(buffer), held.front()) << step;
                ASSERT_EQ(length, StoredRecordSize(capturedOf(held.front())));
                held.pop_front();
                ++taken;
            } else {
                ASSERT_TRUE(held.empty());
            }
        }
        ASSERT_EQ(queue.GetCount(), held.size()) << step;
    }
    if (claimed)
        queue.ReleaseClaim();
    taken += TakeSequences(queue).size();
    EXPECT_EQ(taken + queue.GetLostCount(), next - 1);
    EXPECT_GT(queue.GetLostCount(), 0u);  // the case made the queue overflow
}

INSTANTIATE_TEST_SUITE_P(Shapes, QueueClaimModel,
                         ::testing::Values(CLAIM_MODEL_CASE{"FiveEntries", 6, 0, 2078},
                                           CLAIM_MODEL_CASE{"TwoLongestRecordsOfBytes", 0, 2 * 2120, 2078},
                                           CLAIM_MODEL_CASE{"ThreeLongestRecordsOfBytes", 0, 3 * 2120 + 64, 2078},
                                           CLAIM_MODEL_CASE{"SixteenKiBShortAndLong", 0, 16 * 1024, 1600},
                                           CLAIM_MODEL_CASE{"SixtyFourKiBShort", 0, 64 * 1024, 200}),
                         [](const ::testing::TestParamInfo<CLAIM_MODEL_CASE>& info) { return info.param.Name; });

// A consumer that claims records, reads them in place (sometimes slowly, while the producer overruns
// the small queue) and releases them: every record it reads is whole, in order, and what it does not
// read is exactly what was counted lost.
TEST(QueueThreads, ClaimingConsumerReadsInPlaceAndCountsLosses)
{
    constexpr ULONGLONG kRecords = 100000;
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(32 * 1024));
    std::atomic<bool> done{false};
    auto capturedOf = [](ULONGLONG sequence) { return static_cast<DWORD>((sequence * 37) % 2079); };
    std::thread producer([&] {
        for (ULONGLONG i = 1; i <= kRecords; ++i) {
            const auto record = Record(i, capturedOf(i));
            queue.Put(static_cast<DWORD>(record.size()), record.data());
        }
        done = true;
    });
    ULONGLONG received = 0;
    ULONGLONG last = 0;
    bool ordered = true;
    bool intact = true;
    Claimed claim;
    for (ULONGLONG round = 0;; ++round) {
        const bool finished = done.load();
        if (claim.Take(queue, 1 + round % 16) == 0) {
            if (finished && queue.IsEmpty())
                break;
            std::this_thread::yield();
            continue;
        }
        if (round % 8 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        for (DWORD i = 0; i < claim.Count; ++i) {
            const ULONGLONG sequence = claim.SequenceAt(i);
            const auto expected = Record(sequence, capturedOf(sequence));
            ordered = ordered && sequence > last;
            intact = intact && claim.Lengths[i] == expected.size() &&
                     std::memcmp(claim.Records[i], expected.data(), expected.size()) == 0;
            last = sequence;
        }
        received += claim.Count;
        queue.ReleaseClaim();
    }
    producer.join();
    EXPECT_TRUE(ordered);
    EXPECT_TRUE(intact);
    EXPECT_EQ(received + queue.GetLostCount(), kRecords);
}

namespace {
// Builds `records` in the queue's room as a receive path does: each at ReservedRecordAt, in order.
std::vector<BYTE*> BuildInRoom(BYTE* room, const std::vector<std::vector<BYTE>>& records)
{
    std::vector<BYTE*> built;
    size_t used = 0;
    for (const auto& record : records) {
        BYTE* at = CQueue::ReservedRecordAt(room, &used, static_cast<DWORD>(record.size()));
        std::memcpy(at, record.data(), record.size());
        built.push_back(at);
    }
    return built;
}

size_t RoomFor(DWORD records, DWORD captured)
{
    return records * CQueue::ReservedEntryBytes(StoredRecordSize(captured));
}
}  // namespace

TEST(QueueReserve, KeptRecordsComeOutInOrderAndTheOthersLeaveNoGap)
{
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(64 * 1024));
    PutRecords(queue, 1, 2, 100);
    BYTE* room = queue.Reserve(RoomFor(6, 2048), 6);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(queue.IsReserving());
    EXPECT_EQ(queue.Reserve(RoomFor(1, 60), 1), nullptr);  // one reservation at a time
    std::vector<std::vector<BYTE>> records;
    for (ULONGLONG sequence = 3; sequence <= 8; ++sequence)
        records.push_back(Record(sequence, sequence == 5 ? 1500 : 60));
    const std::vector<BYTE*> built = BuildInRoom(room, records);
    // 4 and 6 are left out; 5 and the ones after it move up.
    const void* kept[] = {built[0], built[2], built[4], built[5]};
    const UINT lengths[] = {StoredRecordSize(60), StoredRecordSize(1500), StoredRecordSize(60), StoredRecordSize(60)};
    queue.PutReserved(kept, lengths, 4);
    EXPECT_FALSE(queue.IsReserving());
    EXPECT_EQ(queue.GetCount(), 6u);
    // Claimed where they lie: whole, and one right behind the other.
    Claimed claim;
    ASSERT_EQ(claim.Take(queue, 64), 6u);
    EXPECT_EQ(claim.Sequences(), (std::vector<ULONGLONG>{1, 2, 3, 5, 7, 8}));
    for (DWORD i = 0; i < claim.Count; ++i) {
        const ULONGLONG sequence = claim.SequenceAt(i);
        const auto expected = Record(sequence, sequence <= 2 ? 100 : sequence == 5 ? 1500 : 60);
        ASSERT_EQ(claim.Lengths[i], expected.size());
        EXPECT_EQ(std::memcmp(claim.Records[i], expected.data(), expected.size()), 0) << i;
        if (i > 0) {
            EXPECT_EQ(claim.Records[i] - claim.Records[i - 1], static_cast<std::ptrdiff_t>(CQueue::ReservedEntryBytes(claim.Lengths[i - 1])));
        }
    }
    queue.ReleaseClaim();
    EXPECT_EQ(queue.GetLostCount(), 0u);
}

// Reserve drops nothing: without the room (or with a record count the queue cannot take on) it
// refuses, and the queue holds what it held.
TEST(QueueReserve, RefusesWhatWouldDropRecords)
{
    CQueue bytes;
    ASSERT_TRUE(bytes.AllocateBytes(16 * 1024));
    PutRecords(bytes, 1, 100, 60);  // 100 records of 88 bytes: 8.8 KiB
    EXPECT_EQ(bytes.Reserve(RoomFor(4, 2048), 4), nullptr);
    EXPECT_NE(bytes.Reserve(RoomFor(4, 200), 4), nullptr);
    bytes.CancelReservation();
    EXPECT_EQ(bytes.GetCount(), 100u);
    EXPECT_EQ(bytes.GetLostCount(), 0u);

    CQueue entries;
    ASSERT_TRUE(entries.Allocate(8, 2048));  // seven records
    PutRecords(entries, 1, 5, 60);
    EXPECT_EQ(entries.Reserve(RoomFor(3, 60), 3), nullptr);
    ASSERT_NE(entries.Reserve(RoomFor(2, 60), 2), nullptr);
    entries.CancelReservation();
    EXPECT_EQ(TakeSequences(entries), (std::vector<ULONGLONG>{1, 2, 3, 4, 5}));
    EXPECT_EQ(entries.GetLostCount(), 0u);
}

// The consumer empties the queue while records are built (the ring starts over) or claims records
// meanwhile: the built records still come out whole and in order.
TEST(QueueReserve, TheConsumerGoesOnMeanwhile)
{
    CQueue queue;
    ASSERT_TRUE(queue.AllocateBytes(64 * 1024));
    PutRecords(queue, 1, 3, 60);
    BYTE* room = queue.Reserve(RoomFor(2, 2048), 2);
    ASSERT_NE(room, nullptr);
    Claimed claim;
    ASSERT_EQ(claim.Take(queue, 64), 3u);
    queue.ReleaseClaim();  // empty: the ring starts over
    const std::vector<BYTE*> built = BuildInRoom(room, {Record(4, 60), Record(5, 700)});
    const void* kept[] = {built[0], built[1]};
    const UINT lengths[] = {StoredRecordSize(60), StoredRecordSize(700)};
    queue.PutReserved(kept, lengths, 2);
    PutRecords(queue, 6, 6, 60);

    ASSERT_EQ(claim.Take(queue, 1), 1u);  // held claimed while the next records are built
    room = queue.Reserve(RoomFor(2, 2048), 2);
    ASSERT_NE(room, nullptr);
    const std::vector<BYTE*> more = BuildInRoom(room, {Record(7, 60), Record(8, 60)});
    EXPECT_EQ(claim.SequenceAt(0), 4u);
    queue.ReleaseClaim();
    const void* keptMore[] = {more[1]};
    const UINT moreLengths[] = {StoredRecordSize(60)};
    queue.PutReserved(keptMore, moreLengths, 1);
    EXPECT_EQ(TakeSequences(queue), (std::vector<ULONGLONG>{5, 6, 8}));
    EXPECT_EQ(queue.GetLostCount(), 0u);
}

class QueueReserveModel : public ::testing::TestWithParam<CLAIM_MODEL_CASE> {};

// Two queues take the same batches, one through PutBatch, the other built in its room whenever it
// grants one (else through PutBatch too), with the same claims and takings in between: they hold,
// hand out, drop and count lost the same records at every step.
TEST_P(QueueReserveModel, BuildingInPlaceLeavesTheQueueAsPutBatchDoes)
{
    const CLAIM_MODEL_CASE& c = GetParam();
    CQueue batched;
    CQueue built;
    for (CQueue* queue : {&batched, &built})
        ASSERT_TRUE(c.Entries != 0 ? queue->Allocate(c.Entries, 2048) : queue->AllocateBytes(c.Bytes));
    auto capturedOf = [&](ULONGLONG sequence) { return static_cast<DWORD>((sequence * 7919) % (c.MaxCaptured + 1)); };
    uint32_t random = 4242;
    auto draw = [&](uint32_t range) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % range;
    };
    Claimed batchedClaim;
    Claimed builtClaim;
    bool claimed = false;
    ULONGLONG next = 1;
    int reserved = 0;
    int refused = 0;
    for (int step = 0; step < 20000; ++step) {
        const uint32_t action = draw(10);
        if (action < 6) {
            const auto count = static_cast<DWORD>(1 + draw(8));
            std::vector<std::vector<BYTE>> records;
            std::vector<bool> keep;
            for (DWORD i = 0; i < count; ++i) {
                const ULONGLONG sequence = next++;
                records.push_back(Record(sequence, capturedOf(sequence)));
                keep.push_back(draw(5) != 0);
            }
            std::vector<const void*> kept;
            std::vector<UINT> lengths;
            for (DWORD i = 0; i < count; ++i) {
                if (keep[i]) {
                    kept.push_back(records[i].data());
                    lengths.push_back(static_cast<UINT>(records[i].size()));
                }
            }
            batched.PutBatch(kept.data(), lengths.data(), static_cast<int>(kept.size()));
            if (BYTE* room = built.Reserve(RoomFor(count, c.MaxCaptured), count)) {
                ++reserved;
                const std::vector<BYTE*> inRoom = BuildInRoom(room, records);
                kept.clear();
                for (DWORD i = 0; i < count; ++i)
                    if (keep[i])
                        kept.push_back(inRoom[i]);
                built.PutReserved(kept.data(), lengths.data(), static_cast<int>(kept.size()));
            } else {
                ++refused;
                built.PutBatch(kept.data(), lengths.data(), static_cast<int>(kept.size()));
            }
        } else if (action < 8 && !claimed) {
            const DWORD most = 1 + draw(20);
            const size_t bytes = 2048 + draw(16384);
            batchedClaim.Take(batched, most, bytes);
            builtClaim.Take(built, most, bytes);
            ASSERT_EQ(builtClaim.Sequences(), batchedClaim.Sequences()) << step;
            for (DWORD i = 0; i < builtClaim.Count; ++i) {
                const auto expected = Record(builtClaim.SequenceAt(i), capturedOf(builtClaim.SequenceAt(i)));
                ASSERT_EQ(builtClaim.Lengths[i], expected.size()) << step;
                ASSERT_EQ(std::memcmp(builtClaim.Records[i], expected.data(), expected.size()), 0) << step;
            }
            claimed = builtClaim.Count != 0;
        } else if (action < 9 && claimed) {
            batched.ReleaseClaim();
            built.ReleaseClaim();
            claimed = false;
        } else {
            std::vector<BYTE> a(batched.GetMaxPayload());
            std::vector<BYTE> b(built.GetMaxPayload());
            DWORD lengthA = 0;
            DWORD lengthB = 0;
            const BOOL gotA = batched.Get(&lengthA, a.data());
            ASSERT_EQ(built.Get(&lengthB, b.data()), gotA) << step;
            if (gotA) {
                ASSERT_EQ(lengthB, lengthA);
                ASSERT_EQ(std::memcmp(a.data(), b.data(), lengthA), 0) << step;
            }
        }
        ASSERT_EQ(built.GetCount(), batched.GetCount()) << step;
        ASSERT_EQ(built.GetLostCount(), batched.GetLostCount()) << step;
    }
    if (claimed) {
        batched.ReleaseClaim();
        built.ReleaseClaim();
    }
    EXPECT_EQ(TakeSequences(built), TakeSequences(batched));
    EXPECT_GT(reserved, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(built.GetLostCount(), 0u);  // the case made the queues overflow
}

INSTANTIATE_TEST_SUITE_P(Shapes, QueueReserveModel,
                         ::testing::Values(CLAIM_MODEL_CASE{"FiveEntries", 6, 0, 2078},
                                           CLAIM_MODEL_CASE{"ThreeLongestRecordsOfBytes", 0, 3 * 2120 + 64, 2078},
                                           CLAIM_MODEL_CASE{"SixteenKiBShortAndLong", 0, 16 * 1024, 1600},
                                           CLAIM_MODEL_CASE{"SixtyFourKiBShort", 0, 64 * 1024, 200}),
                         [](const ::testing::TestParamInfo<CLAIM_MODEL_CASE>& info) { return info.param.Name; });
