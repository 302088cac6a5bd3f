#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "PacketRecord.h"
#include "QueueArray.h"

namespace {
// A record of the given length whose first 4 bytes carry a tag; FrameCopy stays 0.
std::vector<BYTE> TaggedRecord(DWORD tag, DWORD length, BYTE fill = 0x11)
{
    std::vector<BYTE> record(length, fill);
    std::memcpy(record.data(), &tag, sizeof(tag));
    if (length >= 8)
        std::memset(record.data() + 4, 0, 4);
    return record;
}

DWORD TagAt(CPacketArray& store, LONG index)
{
    std::vector<BYTE> buffer(4096);
    if (store.Get(index, buffer.data(), static_cast<DWORD>(buffer.size())) < 4)
        return 0xFFFFFFFFu;
    DWORD tag = 0;
    std::memcpy(&tag, buffer.data(), sizeof(tag));
    return tag;
}

// Remembers what the store handed to OnRemove.
class CWatchedStore : public CPacketArray {
public:
    using CPacketArray::CPacketArray;
    std::vector<DWORD> Removed;

protected:
    void OnRemove(const void* data, DWORD /*length*/) override
    {
        DWORD tag = 0;
        std::memcpy(&tag, data, sizeof(tag));
        Removed.push_back(tag);
    }
};

// A long frame's record: the first 2048 bytes inline, the whole frame as a counted copy.
std::vector<BYTE> LongFrameRecord(DWORD capturedLength, DWORD* handle)
{
    std::vector<BYTE> frame(capturedLength);
    for (DWORD i = 0; i < capturedLength; ++i)
        frame[i] = static_cast<BYTE>(i * 7);
    *handle = CFrameCopyRef::Create(frame.data(), capturedLength).Detach();  // the record carries it
    std::vector<BYTE> record(StoredRecordSize(capturedLength));
    PACKET_RECORD header{};
    header.FrameCopy = *handle;
    header.CapturedLength = capturedLength;
    header.WireLength = capturedLength;
    std::memcpy(record.data(), &header, sizeof(header));
    std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), MAX_INLINE_FRAME_LENGTH);
    return record;
}
}  // namespace

TEST(PacketArray, CircularStoreWrapsAtRecord513)
{
    CWatchedStore store(1024, TRUE, 2048);
    EXPECT_EQ(store.GetBlockSize(), 1052672u);
    EXPECT_EQ(store.GetCapacity(), 512u);
    EXPECT_TRUE(store.IsFixedSize());
    for (DWORD i = 0; i < 512; ++i)
        ASSERT_EQ(store.Add(TaggedRecord(i, 100).data(), 100, PACKET_STORE_APPEND), 100);
    EXPECT_FALSE(store.IsWrapped());
    EXPECT_TRUE(store.Removed.empty());

    ASSERT_EQ(store.Add(TaggedRecord(512, 100).data(), 100, PACKET_STORE_APPEND), 100);
    EXPECT_EQ(store.Removed, std::vector<DWORD>{0});
    EXPECT_TRUE(store.IsWrapped());
    EXPECT_EQ(store.GetCount(), 513u);
    DWORD held = 0;
    EXPECT_EQ(store.GetInfo(&held), 0);
    EXPECT_EQ(held, 512u);
    EXPECT_EQ(TagAt(store, 0), 1u);
    EXPECT_EQ(TagAt(store, 511), 512u);
    EXPECT_EQ(store.GetLength(512), -1);
}

TEST(PacketArray, LogicalOrderFollowsTheOldestRecordAcrossManyWraps)
{
    CPacketArray store(10, TRUE, 2048);  // 5 slots
    ASSERT_EQ(store.GetCapacity(), 5u);
    for (DWORD i = 0; i < 23; ++i)
        ASSERT_EQ(store.Add(TaggedRecord(i, 64).data(), 64, PACKET_STORE_APPEND), 64);
    for (LONG n = 0; n < 5; ++n)
        EXPECT_EQ(TagAt(store, n), static_cast<DWORD>(18 + n)) << n;
    EXPECT_EQ(store.GetCount(), 23u);
}

// Records are copied into their slots a block at a time with an overlapping tail: every length, short
// and slot-filling, must come back byte for byte, in the last slot of the block and after a wrap.
TEST(PacketArray, CircularRecordsOfEveryLengthComeBackWhole)
{
    CPacketArray store(10, TRUE, 2048);  // 5 slots: the lengths below wrap it many times
    ASSERT_EQ(store.GetCapacity(), 5u);
    std::vector<DWORD> lengths;
    for (DWORD length = 1; length <= 70; ++length)
        lengths.push_back(length);
    for (DWORD length : {255u, 256u, 257u, 2031u, 2032u, 2047u, 2048u})
        lengths.push_back(length);
    std::vector<std::vector<BYTE>> added;
    for (DWORD length : lengths) {
        std::vector<BYTE> record(length);
        for (DWORD i = 0; i < length; ++i)
            record[i] = static_cast<BYTE>(length * 31 + i * 7 + 1);
        ASSERT_EQ(store.Add(record.data(), length, PACKET_STORE_APPEND), static_cast<LONG>(length)) << length;
        added.push_back(record);
        // The records held are the last five added, oldest first, each exactly as it was given.
        const size_t held = std::min<size_t>(added.size(), 5);
        for (size_t n = 0; n < held; ++n) {
            const std::vector<BYTE>& expected = added[added.size() - held + n];
            std::vector<BYTE> copy(4096, 0xEE);
            ASSERT_EQ(store.Get(static_cast<LONG>(n), copy.data(), static_cast<DWORD>(copy.size())),
                      static_cast<LONG>(expected.size()))
                << "after length " << length << ", record " << n;
            copy.resize(expected.size());
            EXPECT_EQ(copy, expected) << "after length " << length << ", record " << n;
        }
    }
    EXPECT_TRUE(store.IsWrapped());
    EXPECT_EQ(store.GetCount(), lengths.size());
}

// An append that asks for the next record's slot ahead stores exactly what Add stores, whatever the
// next length it is told (longer than a slot, at the block's end, none), and refuses what Add refuses.
TEST(PacketArray, AppendAheadStoresWhatAddStores)
{
    for (const BOOL circular : {TRUE, FALSE}) {
        CPacketArray byAdd(10, circular, circular ? 2048 : 0);
        CPacketArray ahead(10, circular, circular ? 2048 : 0);
        const DWORD lengths[] = {60, 2048, 8, 700, 2049, 1500, 64, 2000, 129, 3000, 600};
        for (size_t i = 0; i < std::size(lengths); ++i) {
            const auto record = TaggedRecord(static_cast<DWORD>(i + 1), lengths[i]);
            const DWORD next = i + 1 < std::size(lengths) ? lengths[i + 1] : 0;
            ahead.Lock();
            const BYTE* stored = ahead.LockedAppendAhead(record.data(), lengths[i], next);
            ahead.Unlock();
            const LONG added = stored != nullptr ? static_cast<LONG>(lengths[i]) : 0;
            ASSERT_EQ(added, byAdd.Add(record.data(), lengths[i], PACKET_STORE_APPEND))
                << (circular ? "circular" : "growing") << ", record " << i;
            if (stored != nullptr) {
                EXPECT_EQ(std::memcmp(stored, record.data(), lengths[i]), 0) << "record " << i;
            }
        }
        ASSERT_EQ(ahead.GetCount(), byAdd.GetCount());
        EXPECT_EQ(ahead.IsWrapped(), byAdd.IsWrapped());
        DWORD held = 0;
        byAdd.GetInfo(&held);
        for (LONG n = 0; n < static_cast<LONG>(held); ++n) {
            std::vector<BYTE> expected(4096, 0xEE);
            std::vector<BYTE> got(4096, 0xEE);
            ASSERT_EQ(ahead.Get(n, got.data(), 4096), byAdd.Get(n, expected.data(), 4096)) << n;
            EXPECT_EQ(got, expected) << (circular ? "circular" : "growing") << ", record " << n;
        }
    }
}

TEST(PacketArray, ModesAndRefusals)
{
    CPacketArray growing(1024, TRUE, 0);
    EXPECT_FALSE(growing.IsFixedSize());

    CPacketArray circular(1024, TRUE, 2048);
    const auto tooLong = TaggedRecord(7, 2049);
    EXPECT_EQ(circular.Add(tooLong.data(), 2049, PACKET_STORE_APPEND), 0);
    EXPECT_EQ(circular.GetCount(), 0u);
    EXPECT_EQ(circular.GetLength(0), -1);
}

TEST(PacketArray, GrowingStoreFillsItsBlockExactly)
{
    CPacketArray store(256, FALSE, 0);
    const auto record = TaggedRecord(1, 2000);
    for (int i = 0; i < 131; ++i)
        ASSERT_EQ(store.Add(record.data(), 2000, PACKET_STORE_APPEND), 2000);
    EXPECT_EQ(store.Add(record.data(), 2000, PACKET_STORE_APPEND), 0);  // 264000 > 262144
    const auto last = TaggedRecord(2, 144);
    EXPECT_EQ(store.Add(last.data(), 144, PACKET_STORE_APPEND), 144);  // exactly 262144
    EXPECT_EQ(store.Add(last.data(), 1, PACKET_STORE_APPEND), 0);
    EXPECT_EQ(store.GetCount(), 132u);
    EXPECT_EQ(store.GetCapacity(), 132u);
    EXPECT_EQ(TagAt(store, 131), 2u);
}

TEST(PacketArray, GrowingStoreGrowsItsDescriptorsPast4096Records)
{
    CPacketArray store(1024, FALSE, 0);
    for (DWORD i = 0; i < 9000; ++i)
        ASSERT_EQ(store.Add(TaggedRecord(i, 60).data(), 60, PACKET_STORE_APPEND), 60) << i;
    for (LONG n : {0, 4095, 4096, 4097, 8191, 8192, 8999})
        EXPECT_EQ(TagAt(store, n), static_cast<DWORD>(n));
    EXPECT_EQ(store.GetLength(9000), -1);
}

// A growing store's descriptors hold where each record starts, its group's start once per group:
// a record's length is where the next one starts, the last one's where the records end.
TEST(PacketArray, RecordsOfManyLengthsComeBackWholeAcrossGroups)
{
    CPacketArray store(2048, FALSE, 0);
    std::vector<DWORD> lengths;
    for (DWORD i = 0; i < 3 * PACKET_STORE_GROUP_RECORDS + 5; ++i) {
        const DWORD length = 57 + (i * 613) % 9000;
        lengths.push_back(length);
        ASSERT_EQ(store.Add(TaggedRecord(i, length, static_cast<BYTE>(i)).data(), length, PACKET_STORE_APPEND),
                  static_cast<LONG>(length))
            << i;
    }
    std::vector<BYTE> back(9100);
    for (DWORD i = 0; i < lengths.size(); ++i) {
        ASSERT_EQ(store.GetLength(static_cast<LONG>(i)), static_cast<LONG>(lengths[i])) << i;
        ASSERT_EQ(store.Get(static_cast<LONG>(i), back.data(), static_cast<DWORD>(back.size())),
                  static_cast<LONG>(lengths[i]));
        EXPECT_EQ(std::vector<BYTE>(back.begin(), back.begin() + lengths[i]),
                  TaggedRecord(i, lengths[i], static_cast<BYTE>(i)))
            << i;
    }
}

TEST(PacketArray, RecordWrittenInPlaceIsStoredWhereItWasWritten)
{
    CPacketArray store(256, FALSE, 0);
    ASSERT_EQ(store.Add(TaggedRecord(1, 100).data(), 100, PACKET_STORE_APPEND), 100);
    BYTE* place = store.ReserveAppend(MAX_PACKET_RECORD_SIZE);
    ASSERT_NE(place, nullptr);
    const auto record = TaggedRecord(2, 300, 0x5A);
    std::memcpy(place, record.data(), record.size());
    EXPECT_EQ(store.GetCount(), 1u);  // nothing is stored before the commit
    EXPECT_EQ(store.CommitAppend(300), 300);
    ASSERT_EQ(store.GetCount(), 2u);
    EXPECT_EQ(TagAt(store, 1), 2u);
    std::vector<BYTE> back(300);
    ASSERT_EQ(store.Get(1, back.data(), 300), 300);
    EXPECT_EQ(back, record);
    // The next record follows the committed length, not the room asked for.
    EXPECT_EQ(store.Add(TaggedRecord(3, 60).data(), 60, PACKET_STORE_APPEND), 60);
    EXPECT_EQ(TagAt(store, 2), 3u);
    EXPECT_EQ(store.ReserveAppend(MAX_PACKET_RECORD_SIZE), store.ReserveAppend(1));
}

TEST(PacketArray, RoomPastTheBlockOrInACircularStoreIsRefused)
{
    CPacketArray store(4, FALSE, 0);  // 4096 bytes of records
    EXPECT_EQ(store.ReserveAppend(4097), nullptr);
    ASSERT_NE(store.ReserveAppend(4096), nullptr);
    EXPECT_EQ(store.CommitAppend(4097), 0);
    EXPECT_EQ(store.CommitAppend(4096), 4096);
    EXPECT_EQ(store.ReserveAppend(1), nullptr);
    EXPECT_EQ(store.CommitAppend(1), 0);
    EXPECT_EQ(store.GetCount(), 1u);

    CPacketArray circular(64, TRUE, MAX_PACKET_RECORD_SIZE);
    EXPECT_EQ(circular.ReserveAppend(60), nullptr);
    EXPECT_EQ(circular.CommitAppend(60), 0);
    EXPECT_FALSE(circular.ReserveRecords(100));
    EXPECT_EQ(circular.GetCount(), 0u);
}

// The loader's reservation: the descriptors in a mapping of their own, uncleared, hold the same
// records; more still grow them, and a reset empties the store although the old descriptors stay.
TEST(PacketArray, ReservedDescriptorsHoldEveryRecordAndMoreStillGrow)
{
    CPacketArray store(1024, FALSE, 0);
    ASSERT_TRUE(store.ReserveRecords(5000));
    EXPECT_TRUE(store.ReserveRecords(100));  // fewer than it has: nothing to do
    for (DWORD i = 0; i < 9000; ++i)
        ASSERT_EQ(store.Add(TaggedRecord(i, 60).data(), 60, PACKET_STORE_APPEND), 60) << i;
    for (LONG n : {0, 4999, 5000, 8999})
        EXPECT_EQ(TagAt(store, n), static_cast<DWORD>(n));
    EXPECT_EQ(store.GetLength(9000), -1);
    store.Reset();
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(store.GetLength(0), -1);
    ASSERT_EQ(store.Add(TaggedRecord(7, 60).data(), 60, PACKET_STORE_APPEND), 60);
    EXPECT_EQ(TagAt(store, 0), 7u);
    EXPECT_EQ(store.GetLength(1), -1);
}

// A store grown a step at a time to its last record, and one whose growth the rest of its block
// bounds: every record comes back, and the store fills its block.
TEST(PacketArray, DescriptorsGrowUntilTheBlockIsFull)
{
    CPacketArray store(1024, FALSE, 0);
    const DWORD fits = 1024 * 1024 / 60;
    for (DWORD i = 0; i < fits; ++i)
        ASSERT_EQ(store.Add(TaggedRecord(i, 60).data(), 60, PACKET_STORE_APPEND), 60) << i;
    EXPECT_EQ(store.Add(TaggedRecord(fits, 60).data(), 60, PACKET_STORE_APPEND), 0);
    EXPECT_EQ(store.Add(TaggedRecord(fits, 16).data(), 16, PACKET_STORE_APPEND), 16);
    ASSERT_EQ(store.GetCount(), fits + 1);
    for (LONG n : {0, 4095, 4096, 8191, 8192, 16383, 16384, static_cast<LONG>(fits - 1)})
        EXPECT_EQ(TagAt(store, n), static_cast<DWORD>(n));
    EXPECT_EQ(store.GetLength(static_cast<LONG>(fits)), 16);
}

TEST(PacketArray, HeaderRecordOf824Bytes)
{
    CPacketArray store(256, FALSE, 0);
    std::vector<BYTE> header(824, 0x42);
    std::vector<BYTE> buffer(4096);
    EXPECT_EQ(store.Replace(PACKET_STORE_HEADER, header.data(), 824), -1);
    EXPECT_EQ(store.GetLength(PACKET_STORE_HEADER), -1);
    EXPECT_EQ(store.Add(header.data(), 824, PACKET_STORE_HEADER), 824);
    EXPECT_EQ(store.GetLength(PACKET_STORE_HEADER), 824);
    EXPECT_EQ(store.Get(PACKET_STORE_HEADER, buffer.data(), 824), 824);
    EXPECT_EQ(store.Get(PACKET_STORE_HEADER, buffer.data(), 823), -1);
    // A larger buffer is told the bytes copied, not its own size.
    EXPECT_EQ(store.Get(PACKET_STORE_HEADER, buffer.data(), 4096), 824);

    std::vector<BYTE> second(600, 0x43);
    EXPECT_EQ(store.Add(second.data(), 600, PACKET_STORE_HEADER), 600);
    EXPECT_EQ(store.GetLength(PACKET_STORE_HEADER), 600);
    EXPECT_EQ(store.Get(PACKET_STORE_HEADER, buffer.data(), 4096), 600);
    EXPECT_EQ(buffer[0], 0x43);
    std::vector<BYTE> tooLong(4097);
    EXPECT_EQ(store.Add(tooLong.data(), 4097, PACKET_STORE_HEADER), -1);
    EXPECT_EQ(store.Replace(PACKET_STORE_HEADER, tooLong.data(), 4097), -1);
    // The header area is not the record area.
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST(PacketArray, ReplaceRules)
{
    CPacketArray growing(256, FALSE, 0);
    const auto record = TaggedRecord(1, 200);
    growing.Add(record.data(), 200, PACKET_STORE_APPEND);
    EXPECT_EQ(growing.Replace(0, record.data(), 199), -1);
    EXPECT_EQ(growing.Replace(0, record.data(), 201), -1);
    EXPECT_EQ(growing.Replace(0, TaggedRecord(9, 200).data(), 200), 200);
    EXPECT_EQ(TagAt(growing, 0), 9u);
    EXPECT_EQ(growing.Replace(1, record.data(), 200), -1);

    CPacketArray circular(1024, TRUE, 2048);
    circular.Add(TaggedRecord(1, 200, 0xAA).data(), 200, PACKET_STORE_APPEND);
    EXPECT_EQ(circular.Replace(0, record.data(), 201), -1);
    EXPECT_EQ(circular.Replace(0, TaggedRecord(2, 50, 0xBB).data(), 50), 50);
    std::vector<BYTE> buffer(2048, 0xEE);
    EXPECT_EQ(circular.Get(0, buffer.data(), 2048), 200);  // the stored length stays
    EXPECT_EQ(buffer[49], 0xBB);
    for (int i = 50; i < 200; ++i)
        ASSERT_EQ(buffer[i], 0) << i;
}

TEST(PacketArray, GetCopiesAtMostTheBuffer)
{
    CPacketArray store(256, FALSE, 0);
    store.Add(TaggedRecord(3, 300).data(), 300, PACKET_STORE_APPEND);
    std::vector<BYTE> buffer(100);
    EXPECT_EQ(store.Get(0, buffer.data(), 100), 100);
    EXPECT_EQ(store.Get(1, buffer.data(), 100), -1);
    EXPECT_EQ(store.Get(-2, buffer.data(), 100), -1);
    EXPECT_EQ(store.GetLength(-2), -1);
}

TEST(PacketArray, ResetEmptiesAndUnwraps)
{
    CPacketArray store(10, TRUE, 2048);
    store.Add(std::vector<BYTE>(824).data(), 824, PACKET_STORE_HEADER);
    for (DWORD i = 0; i < 7; ++i)
        store.Add(TaggedRecord(i, 64).data(), 64, PACKET_STORE_APPEND);
    ASSERT_TRUE(store.IsWrapped());
    store.Reset();
    DWORD held = 99;
    store.GetInfo(&held);
    EXPECT_EQ(held, 0u);
    EXPECT_EQ(store.GetCount(), 0u);
    EXPECT_EQ(store.GetLength(PACKET_STORE_HEADER), -1);
    EXPECT_FALSE(store.IsWrapped());
    EXPECT_EQ(store.GetCapacity(), 5u);
    store.Add(TaggedRecord(42, 64).data(), 64, PACKET_STORE_APPEND);
    EXPECT_EQ(TagAt(store, 0), 42u);
    EXPECT_EQ(store.GetCount(), 1u);
}

TEST(PacketArray, FailedCreateLeavesASafeStore)
{
    CPacketArray store(1, TRUE, 2048);  // no room for one slot
    EXPECT_EQ(store.GetBlockSize(), 0u);
    const auto record = TaggedRecord(1, 64);
    EXPECT_EQ(store.Add(record.data(), 64, PACKET_STORE_APPEND), 0);
    EXPECT_EQ(store.Add(record.data(), 64, PACKET_STORE_HEADER), -1);
    std::vector<BYTE> buffer(64);
    EXPECT_EQ(store.Get(0, buffer.data(), 64), -1);
    store.Reset();
    EXPECT_TRUE(store.Recreate(16, FALSE, 0));
    EXPECT_EQ(store.Add(record.data(), 64, PACKET_STORE_APPEND), 64);
}

TEST(PacketArray, SizesAreComputedIn64Bits)
{
    EXPECT_EQ(CPacketArray::BlockBytes(0xFFFFFF), 0xFFFFFFull * 1024 + 4096);
    EXPECT_EQ(CPacketArray::BlockBytes(4u * 1024 * 1024), 4ull * 1024 * 1024 * 1024 + 4096);
    EXPECT_EQ(CPacketArray::BlockBytes(0x1000400), 0x400ull * 1024 + 4096);  // the size is masked
}

TEST(PacketArray, DescriptorsKeepOffsetsPast4GBAndTheLongestRecord)
{
    // A growing store keeps each group's first offset in 64 bits and the others from it.
    EXPECT_EQ(ARRAY_ELEMENT_DESCRIPTOR::Circular(PACKET_STORE_MAX_RECORD).Length(), PACKET_STORE_MAX_RECORD);

    CPacketArray store(17 * 1024, FALSE, 0);
    const std::vector<BYTE> longest(PACKET_STORE_MAX_RECORD + 1, 0);
    EXPECT_EQ(store.Add(longest.data(), PACKET_STORE_MAX_RECORD + 1, PACKET_STORE_APPEND), 0);
    EXPECT_EQ(store.Add(longest.data(), PACKET_STORE_MAX_RECORD, PACKET_STORE_APPEND),
              static_cast<LONG>(PACKET_STORE_MAX_RECORD));
    EXPECT_EQ(store.GetLength(0), static_cast<LONG>(PACKET_STORE_MAX_RECORD));
    CPacketArray circular(17 * 1024, TRUE, PACKET_STORE_MAX_RECORD + 1);
    EXPECT_EQ(circular.Add(longest.data(), 60, PACKET_STORE_APPEND), 0);  // a slot no descriptor describes
}

TEST(PacketArray, SlotsOfTheLargestRecordHoldEveryFrameLength)
{
    CPacketArray store(64, TRUE, MAX_PACKET_RECORD_SIZE);
    for (DWORD captured : {60u, 1514u, 1992u, 2048u, 2049u, 2078u}) {
        const DWORD length = StoredRecordSize(captured);
        EXPECT_EQ(store.Add(TaggedRecord(captured, length).data(), length, PACKET_STORE_APPEND),
                  static_cast<LONG>(length))
            << captured;
    }
}

// The store owns the long-frame copies of its records.
class PacketArrayFrameCopy : public ::testing::Test {
protected:
    CFrameCopyTable& Copies = CFrameCopyTable::Instance();
    size_t LiveBefore = Copies.LiveCopies();
    void TearDown() override { EXPECT_EQ(Copies.LiveCopies(), LiveBefore); }
};

TEST_F(PacketArrayFrameCopy, WrapReleasesTheCopyExactlyOnce)
{
    CPacketArray store(5, TRUE, MAX_PACKET_RECORD_SIZE);  // 2 slots
    ASSERT_EQ(store.GetCapacity(), 2u);
    DWORD handle = 0;
    const auto record = LongFrameRecord(3000, &handle);
    ASSERT_NE(handle, 0u);
    ASSERT_EQ(store.Add(record.data(), MAX_PACKET_RECORD_SIZE, PACKET_STORE_APPEND), 2105);
    store.Add(TaggedRecord(1, 100).data(), 100, PACKET_STORE_APPEND);
    EXPECT_NE(Copies.Data(handle), nullptr);
    store.Add(TaggedRecord(2, 100).data(), 100, PACKET_STORE_APPEND);  // overwrites the long record
    EXPECT_EQ(Copies.Data(handle), nullptr);

    // A new copy may reuse the handle; further wraps must not release it a second time.
    std::vector<BYTE> other(2500, 0x77);
    const CFrameCopyRef reused = CFrameCopyRef::Create(other.data(), 2500);
    for (DWORD i = 3; i < 10; ++i)
        store.Add(TaggedRecord(i, 100).data(), 100, PACKET_STORE_APPEND);
    EXPECT_NE(reused.Data(), nullptr);
}

TEST_F(PacketArrayFrameCopy, QueuedCopyKeepsTheFrameAlive)
{
    CPacketArray store(5, TRUE, MAX_PACKET_RECORD_SIZE);
    CQueue queue;
    ASSERT_TRUE(queue.Allocate(10, 2048));
    DWORD handle = 0;
    const auto record = LongFrameRecord(4000, &handle);
    store.Add(record.data(), MAX_PACKET_RECORD_SIZE, PACKET_STORE_APPEND);
    CFrameCopyRef queued = CFrameCopyRef::ShareOf(handle);  // the queue's own reference
    ASSERT_TRUE(queued);
    queue.Put(MAX_PACKET_RECORD_SIZE, record.data());
    queued.Detach();

    store.Add(TaggedRecord(1, 100).data(), 100, PACKET_STORE_APPEND);
    store.Add(TaggedRecord(2, 100).data(), 100, PACKET_STORE_APPEND);  // the store drops its record
    DWORD length = 0;
    std::vector<BYTE> got(queue.GetMaxPayload());
    ASSERT_TRUE(queue.Get(&length, got.data()));
    PACKET_RECORD header;
    std::memcpy(&header, got.data(), sizeof(header));
    CFrameCopyRef taken = CFrameCopyRef::Adopt(header.FrameCopy);
    DWORD copyLength = 0;
    const BYTE* frame = taken.Data(&copyLength);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(copyLength, 4000u);
    EXPECT_EQ(frame[3999], static_cast<BYTE>(3999 * 7));
    taken.Reset();  // the consumer is done with it
    EXPECT_EQ(Copies.Data(handle), nullptr);
}

TEST_F(PacketArrayFrameCopy, ResetDestroyAndReplaceRelease)
{
    DWORD first = 0;
    DWORD second = 0;
    DWORD third = 0;
    {
        CPacketArray store(64, FALSE, 0);
        store.Add(LongFrameRecord(2500, &first).data(), MAX_PACKET_RECORD_SIZE, PACKET_STORE_APPEND);
        store.Reset();
        EXPECT_EQ(Copies.Data(first), nullptr);

        store.Add(LongFrameRecord(2600, &second).data(), MAX_PACKET_RECORD_SIZE, PACKET_STORE_APPEND);
        // Headers-only rewrite: the record no longer names the copy, so the store lets it go.
        std::vector<BYTE> rewritten(MAX_PACKET_RECORD_SIZE);
        ASSERT_EQ(store.Get(0, rewritten.data(), MAX_PACKET_RECORD_SIZE), 2105);
        std::memset(rewritten.data() + 4, 0, 4);
        EXPECT_EQ(store.Replace(0, rewritten.data(), MAX_PACKET_RECORD_SIZE), 2105);
        EXPECT_EQ(Copies.Data(second), nullptr);
        // Replacing with the same handle keeps it.
        store.Add(LongFrameRecord(2700, &third).data(), MAX_PACKET_RECORD_SIZE, PACKET_STORE_APPEND);
        ASSERT_EQ(store.Get(1, rewritten.data(), MAX_PACKET_RECORD_SIZE), 2105);
        EXPECT_EQ(store.Replace(1, rewritten.data(), MAX_PACKET_RECORD_SIZE), 2105);
        EXPECT_NE(Copies.Data(third), nullptr);
    }
    EXPECT_EQ(Copies.Data(third), nullptr);
}

TEST_F(PacketArrayFrameCopy, RefusedAddLeavesTheReferenceWithTheCaller)
{
    CPacketArray store(1, FALSE, 0);  // 1 KB: no room for a long record
    DWORD handle = 0;
    const auto record = LongFrameRecord(3000, &handle);
    EXPECT_EQ(store.Add(record.data(), MAX_PACKET_RECORD_SIZE, PACKET_STORE_APPEND), 0);
    EXPECT_NE(Copies.Data(handle), nullptr);
    CFrameCopyRef::Adopt(handle).Reset();  // the reference stayed with the caller
}
