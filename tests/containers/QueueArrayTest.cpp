#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "QueueArray.h"
#include "support/ResidentPages.h"

namespace {
// A record with a key to sort and purge by, padded like the statistics records.
struct ROW {
    double Key;
    uint32_t Id;
    BYTE Filler[52];
};
static_assert(sizeof(ROW) == 64);

ROW Row(uint32_t id, double key = 0)
{
    ROW row{};
    row.Key = key;
    row.Id = id;
    return row;
}

uint32_t IdAt(CQueueArray& table, LONG index)
{
    ROW row{};
    DWORD length = 0;
    if (!table.GetAt(index, &length, &row))
        return UINT32_MAX;
    return row.Id;
}

int CompareKeys(void* /*context*/, const void* a, const void* b)
{
    // Records are aligned, so they can be read in place.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    const auto* ra = static_cast<const ROW*>(a);
    const auto* rb = static_cast<const ROW*>(b);
    if (ra->Key != rb->Key)
        return ra->Key > rb->Key ? 1 : -1;
    return ra->Id > rb->Id ? 1 : (ra->Id < rb->Id ? -1 : 0);
}

int KeepEven(void* context, const void* record)
{
    ++*static_cast<int*>(context);
    return static_cast<const ROW*>(record)->Id % 2 == 0;
}

int KeepAll(void*, const void*)
{
    return 1;
}
}  // namespace

TEST(QueueArray, RingOf20After25Adds)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(20, sizeof(ROW), 1024));
    struct Case {
        uint32_t Add;  // 1-based number of the add
        LONG Index;    // logical index it returns
    };
    const Case cases[] = {{1, 0}, {2, 1}, {19, 18}, {20, 19}, {21, 19}, {22, 19}, {25, 19}};
    size_t next = 0;
    for (uint32_t add = 1; add <= 25; ++add) {
        const ROW row = Row(add);
        const LONG index = ring.Add(sizeof(row), &row);
        if (next < std::size(cases) && cases[next].Add == add) {
            EXPECT_EQ(index, cases[next].Index) << "add " << add;
            ++next;
        }
    }
    EXPECT_EQ(IdAt(ring, 0), 6u);
    EXPECT_EQ(IdAt(ring, 19), 25u);
    EXPECT_EQ(IdAt(ring, 20), UINT32_MAX);
    EXPECT_EQ(ring.GetCount(), 20u);
    EXPECT_EQ(ring.GetAddedCount(), 25u);
    EXPECT_EQ(ring.GetAllocatedSlots(), 20u);
}

TEST(QueueArray, GrowableArrayGrowsByItsStep)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 1024));
    EXPECT_EQ(array.GetAllocatedSlots(), 1024u);
    for (uint32_t i = 0; i < 1025; ++i) {
        const ROW row = Row(i);
        ASSERT_EQ(array.Add(sizeof(row), &row), static_cast<LONG>(i));
    }
    EXPECT_EQ(array.GetAllocatedSlots(), 2048u);
    for (LONG i : {0, 511, 1023, 1024})
        EXPECT_EQ(IdAt(array, i), static_cast<uint32_t>(i));
    const ROW row = Row(1);
    EXPECT_EQ(array.AddToRing(sizeof(row), &row), 0);
    EXPECT_EQ(array.GetCount(), 1025u);
}

// A growable array that passes a huge page moves from the C heap into a mapping of its own, grows
// there, shrinks back to its step on a reset and grows past it again: no record is lost or changed
// on the way.
TEST(QueueArray, GrowingPastAHugePageKeepsEveryRecord)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 1024));
    const auto fill = [&array](uint32_t count, uint32_t first) {
        for (uint32_t i = 0; i < count; ++i) {
            const ROW row = Row(first + i, i);
            ASSERT_EQ(array.Add(sizeof(row), &row), static_cast<LONG>(i));
        }
    };
    const auto expectIds = [&array](uint32_t count, uint32_t first) {
        ASSERT_EQ(array.GetCount(), count);
        for (uint32_t i = 0; i < count; i += 997)
            ASSERT_EQ(IdAt(array, static_cast<LONG>(i)), first + i);
        EXPECT_EQ(IdAt(array, static_cast<LONG>(count - 1)), first + count - 1);
    };
    constexpr uint32_t kRecords = 70'000;  // about 5 MB of slots
    static_assert(kRecords * (sizeof(ROW) + sizeof(QUEUE_RECORD_HEADER)) > 2 * CPrivateHeap::kHugePageBytes);
    fill(kRecords, 0);
    expectIds(kRecords, 0);
    array.Reset();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetAllocatedSlots(), 1024u);
    fill(kRecords, 1'000'000);
    expectIds(kRecords, 1'000'000);
}

// A growable array told its record count ahead takes the room once: it never moves while the
// records come (a writer may have its pages made resident ahead), and a reset goes back to the step.
TEST(QueueArray, ReservedSlotsHoldTheRecordsWithoutMoving)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 16));
    ASSERT_TRUE(array.ReserveSlots(5000));
    EXPECT_EQ(array.GetAllocatedSlots(), 5000u);
    EXPECT_EQ(array.GetSlotBlockBytes(), 5000u * array.GetSlotBytes());
    EXPECT_TRUE(array.ReserveSlots(100));  // fewer than it has: nothing changes
    EXPECT_EQ(array.GetAllocatedSlots(), 5000u);
    BYTE* const block = array.GetSlotBlock();
    for (uint32_t i = 0; i < 5000; ++i) {
        const ROW row = Row(i);
        ASSERT_EQ(array.Add(sizeof(row), &row), static_cast<LONG>(i));
    }
    EXPECT_EQ(array.GetSlotBlock(), block);
    EXPECT_EQ(array.GetAllocatedSlots(), 5000u);
    for (LONG i : {0, 2500, 4999})
        EXPECT_EQ(IdAt(array, i), static_cast<uint32_t>(i));
    // The slot the writer reaches next starts where the block's arithmetic says.
    EXPECT_EQ(static_cast<BYTE*>(array.LockedRecordAt(4999)),
              block + 4999 * static_cast<size_t>(array.GetSlotBytes()) + sizeof(QUEUE_RECORD_HEADER));
    array.Reset();
    EXPECT_EQ(array.GetAllocatedSlots(), 16u);

    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(20, sizeof(ROW), 0));
    EXPECT_FALSE(ring.ReserveSlots(100));
    EXPECT_EQ(ring.GetAllocatedSlots(), 20u);
}

// A fixed ring sized for thousands of records (the network-wide conversations: 5,000 of 808 bytes)
// takes memory only for the slots records land in, and a reset gives it back: the rings of every
// statistics table and capture window no longer sit in memory whole from the start.
TEST(QueueArray, AFixedRingTakesMemoryOnlyForItsRecords)
{
    struct PAIR_SIZED {
        uint32_t Id;
        BYTE Filler[804];
    };
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(5000, sizeof(PAIR_SIZED), 0));
    const size_t bytes = static_cast<size_t>(ring.GetAllocatedSlots()) * ring.GetSlotBytes();
    EXPECT_LE(ResidentPages(ring.GetSlotBlock(), bytes), 1u);
    PAIR_SIZED record{};
    for (uint32_t i = 0; i < 3; ++i) {
        record.Id = i + 1;
        ASSERT_EQ(ring.Add(sizeof(record), &record), static_cast<LONG>(i));
    }
    EXPECT_LE(ResidentPages(ring.GetSlotBlock(), bytes), 2u);
    ring.Reset();
    EXPECT_LE(ResidentPages(ring.GetSlotBlock(), bytes), 1u);
    EXPECT_EQ(ring.GetCount(), 0u);
    record.Id = 9;
    ASSERT_EQ(ring.Add(sizeof(record), &record), 0);
    PAIR_SIZED back{};
    DWORD length = 0;
    ASSERT_TRUE(ring.GetAt(0, &length, &back));
    EXPECT_EQ(back.Id, 9u);
}

// Room a growable array grows into is not cleared ahead (so it stays out of memory until used):
// a record shorter than the payload still reads back with zeros behind it, after a reset's shrink
// left earlier records' bytes in the heap and the array grew over them again.
TEST(QueueArray, AShortRecordInGrownRoomReadsBackWithZerosBehindIt)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 16));
    ROW full = Row(7);
    std::fill(std::begin(full.Filler), std::end(full.Filler), BYTE{0xAB});
    for (int round = 0; round < 2; ++round) {
        for (uint32_t i = 0; i < 100; ++i)
            ASSERT_GE(array.Add(sizeof(full), &full), 0);
        array.Reset();
    }
    for (uint32_t i = 0; i < 100; ++i) {
        const ROW shortRow = Row(i);
        ASSERT_GE(array.Add(offsetof(ROW, Filler), &shortRow), 0);
    }
    CSingleLock lock(array);
    for (LONG i : {0, 15, 16, 60, 99}) {
        const auto* stored = static_cast<const ROW*>(array.LockedRecordAt(i));
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->Id, static_cast<uint32_t>(i));
        EXPECT_TRUE(std::all_of(std::begin(stored->Filler), std::end(stored->Filler), [](BYTE b) { return b == 0; }))
            << "record " << i;
    }
}

TEST(QueueArray, GetNextReadsEachRecordOnce)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(5, sizeof(ROW), 1024));
    ROW row{};
    DWORD length = 0;
    EXPECT_FALSE(ring.GetNext(&length, &row));
    for (uint32_t i = 1; i <= 3; ++i) {
        const ROW added = Row(i);
        ring.AddToRing(sizeof(added), &added);
    }
    for (uint32_t i = 1; i <= 3; ++i) {
        ASSERT_TRUE(ring.GetNext(&length, &row));
        EXPECT_EQ(row.Id, i);
    }
    EXPECT_FALSE(ring.GetNext(nullptr, &row));
    // Past the end of the ring the cursor follows the tail round.
    for (uint32_t i = 4; i <= 8; ++i) {
        const ROW added = Row(i);
        ring.AddToRing(sizeof(added), &added);
        ASSERT_TRUE(ring.GetNext(nullptr, &row));
        EXPECT_EQ(row.Id, i);
        EXPECT_FALSE(ring.GetNext(nullptr, &row));
    }
}

TEST(QueueArray, GetNextOnAGrowableArrayNeverStartsOver)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 4));
    ROW row{};
    for (uint32_t i = 0; i < 3; ++i) {
        const ROW added = Row(i);
        array.Add(sizeof(added), &added);
    }
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(array.GetNext(nullptr, &row));
    EXPECT_FALSE(array.GetNext(nullptr, &row));
}

namespace {
void FillTen(CQueueArray& table)
{
    ASSERT_TRUE(table.Allocate(10, sizeof(ROW), 1024));
    for (uint32_t i = 0; i < 10; ++i) {
        const ROW row = Row(i);
        table.Add(sizeof(row), &row);
    }
}

void Hide(CQueueArray& table, std::initializer_list<LONG> visibleIndexes)
{
    table.BeginHide();
    for (LONG index : visibleIndexes)
        table.MarkHidden(index);
    table.EndHide();
}
}  // namespace

TEST(QueueArray, HidingAndUnhiding)
{
    CQueueArray table;
    FillTen(table);
    Hide(table, {2, 5});
    Hide(table, {0});
    EXPECT_EQ(table.GetCount(), 7u);
    EXPECT_EQ(table.GetHiddenCount(), 3u);
    const LONG expectedSlots[] = {1, 3, 4, 6, 7, 8, 9};
    table.Lock();
    for (LONG i = 0; i < 7; ++i) {
        EXPECT_EQ(table.IndexToSlot(i, FALSE), expectedSlots[i]) << i;
        EXPECT_EQ(IdAt(table, i), static_cast<uint32_t>(expectedSlots[i]));
    }
    EXPECT_EQ(table.IndexToSlot(7, FALSE), -1);
    EXPECT_EQ(table.IndexToSlot(9, TRUE), 9);  // raw indexes count hidden records too
    EXPECT_EQ(table.IndexToSlot(10, TRUE), -1);
    table.Unlock();
    EXPECT_EQ(IdAt(table, 7), UINT32_MAX);
    // Out-of-range marks are ignored.
    Hide(table, {-1, 7, 100});
    EXPECT_EQ(table.GetCount(), 7u);

    table.UnhideAll();
    EXPECT_EQ(table.GetCount(), 10u);
    for (LONG i = 0; i < 10; ++i)
        EXPECT_EQ(IdAt(table, i), static_cast<uint32_t>(i));
}

TEST(QueueArray, HidingInAWrappedRingKeepsTheOrderAdded)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(5, sizeof(ROW), 1024));
    for (uint32_t i = 0; i < 8; ++i) {  // holds 3..7, the oldest in slot 3
        const ROW row = Row(i);
        ring.Add(sizeof(row), &row);
    }
    Hide(ring, {1});  // record 4
    const uint32_t expected[] = {3, 5, 6, 7};
    ASSERT_EQ(ring.GetCount(), 4u);
    for (LONG i = 0; i < 4; ++i)
        EXPECT_EQ(IdAt(ring, i), expected[i]) << i;
}

TEST(QueueArray, SetAtWritesThroughTheLogicalIndex)
{
    CQueueArray table;
    FillTen(table);
    Hide(table, {0});
    const ROW changed = Row(99);
    EXPECT_TRUE(table.SetAt(0, sizeof(changed), &changed));  // visible index 0 = slot 1
    table.UnhideAll();
    EXPECT_EQ(IdAt(table, 1), 99u);
    EXPECT_FALSE(table.SetAt(10, sizeof(changed), &changed));
    EXPECT_FALSE(table.SetAt(-1, sizeof(changed), &changed));
    EXPECT_FALSE(table.SetAt(0, sizeof(ROW) + 1, &changed));
}

TEST(QueueArray, SortOfAFullRingThenAdd)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(20, sizeof(ROW), 1024));
    for (uint32_t i = 0; i < 27; ++i) {
        const ROW row = Row(i, static_cast<double>((i * 7919) % 101));
        ring.Add(sizeof(row), &row);
    }
    ring.Sort(CompareKeys, nullptr);
    std::vector<ROW> sorted;
    for (LONG i = 0; i < 20; ++i) {
        ROW row{};
        ring.GetAt(i, nullptr, &row);
        sorted.push_back(row);
    }
    for (size_t i = 1; i < sorted.size(); ++i)
        ASSERT_LT(CompareKeys(nullptr, &sorted[i - 1], &sorted[i]), 0) << i;
    const ROW added = Row(1000, 50);
    EXPECT_EQ(ring.Add(sizeof(added), &added), 19);
    EXPECT_EQ(IdAt(ring, 0), sorted[1].Id);  // the first in sort order was replaced
    EXPECT_EQ(IdAt(ring, 19), 1000u);
}

TEST(QueueArray, SortOfAGrowableArrayThenAppend)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 16));
    for (uint32_t i = 0; i < 10; ++i) {
        const ROW row = Row(i, 10.0 - i);
        array.Add(sizeof(row), &row);
    }
    array.Sort(CompareKeys, nullptr);
    EXPECT_EQ(IdAt(array, 0), 9u);
    const ROW added = Row(77, -1);
    EXPECT_EQ(array.Add(sizeof(added), &added), 10);
    EXPECT_EQ(IdAt(array, 10), 77u);
}

// Sizes and key spreads that exercise the partition, equal keys and the two-record case.
class QueueArraySort : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(QueueArraySort, SortsLikeTheStandardLibrary)
{
    const auto [count, distinctKeys] = GetParam();
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 1024));
    std::mt19937 random(count);
    std::vector<ROW> expected;
    for (int i = 0; i < count; ++i) {
        const ROW row = Row(static_cast<uint32_t>(i), static_cast<double>(random() % distinctKeys));
        array.Add(sizeof(row), &row);
        expected.push_back(row);
    }
    array.Sort(CompareKeys, nullptr);
    std::sort(expected.begin(), expected.end(),
              [](const ROW& a, const ROW& b) { return CompareKeys(nullptr, &a, &b) < 0; });
    ASSERT_EQ(array.GetCount(), static_cast<DWORD>(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(IdAt(array, i), expected[i].Id) << i;
}
INSTANTIATE_TEST_SUITE_P(Shapes, QueueArraySort,
                         ::testing::Values(std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 3},
                                           std::pair{100, 5}, std::pair{5000, 100000}, std::pair{5000, 1}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "_rows_" + std::to_string(info.param.second) +
                                    "_keys";
                         });

TEST(QueueArray, SortSurvivesAnUnsoundComparison)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 1024));
    for (uint32_t i = 0; i < 500; ++i) {
        const ROW row = Row(i);
        array.Add(sizeof(row), &row);
    }
    static std::mt19937 random(7);
    array.Sort([](void*, const void*, const void*) { return static_cast<int>(random() % 3) - 1; }, nullptr);
    std::vector<uint32_t> ids;
    for (LONG i = 0; i < 500; ++i)
        ids.push_back(IdAt(array, i));
    std::sort(ids.begin(), ids.end());
    for (uint32_t i = 0; i < 500; ++i)
        ASSERT_EQ(ids[i], i);  // none lost, none doubled
}

TEST(QueueArray, Purge)
{
    CQueueArray table;
    FillTen(table);
    int calls = 0;
    EXPECT_TRUE(table.Purge(KeepEven, &calls));
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(table.WasPurged());
    EXPECT_EQ(table.GetCount(), 5u);
    EXPECT_EQ(table.GetAddedCount(), 5u);
    for (LONG i = 0; i < 5; ++i)
        EXPECT_EQ(IdAt(table, i), static_cast<uint32_t>(2 * i));
    const ROW row = Row(100);
    EXPECT_EQ(table.Add(sizeof(row), &row), 5);

    EXPECT_FALSE(table.Purge(KeepAll, nullptr));
    EXPECT_FALSE(table.WasPurged());  // cleared even though it was set
    EXPECT_EQ(table.GetCount(), 6u);
}

TEST(QueueArray, PurgeOfAWrappedRingThatKeepsEverything)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(4, sizeof(ROW), 1024));
    for (uint32_t i = 0; i < 6; ++i) {
        const ROW row = Row(i);
        ring.Add(sizeof(row), &row);
    }
    EXPECT_FALSE(ring.Purge(KeepAll, nullptr));
    EXPECT_EQ(IdAt(ring, 0), 2u);
    EXPECT_EQ(ring.GetCount(), 4u);
}

TEST(QueueArray, PurgeOfAGrowableArray)
{
    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 4));
    for (uint32_t i = 0; i < 9; ++i) {
        const ROW row = Row(i);
        array.Add(sizeof(row), &row);
    }
    int calls = 0;
    EXPECT_TRUE(array.Purge(KeepEven, &calls));
    EXPECT_EQ(array.GetCount(), 5u);
    const ROW row = Row(50);
    EXPECT_EQ(array.Add(sizeof(row), &row), 5);
    EXPECT_EQ(IdAt(array, 5), 50u);
}

TEST(QueueArray, ResetEmptiesAndKeepsTheShape)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(20, sizeof(ROW), 1024));
    for (uint32_t i = 0; i < 30; ++i) {
        const ROW row = Row(i);
        ring.Add(sizeof(row), &row);
    }
    ring.Reset();
    EXPECT_EQ(ring.GetCount(), 0u);
    EXPECT_EQ(ring.GetAddedCount(), 0u);
    EXPECT_EQ(ring.GetAllocatedSlots(), 20u);
    const ROW row = Row(1);
    EXPECT_EQ(ring.Add(sizeof(row), &row), 0);

    CQueueArray array;
    ASSERT_TRUE(array.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 8));
    for (uint32_t i = 0; i < 20; ++i)
        array.Add(sizeof(row), &row);
    array.Reset();
    EXPECT_EQ(array.GetAllocatedSlots(), 8u);
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.Add(sizeof(row), &row), 0);

    CQueueArray none;
    none.Reset();
    EXPECT_EQ(none.Add(sizeof(row), &row), -1);
}

TEST(QueueArray, RefusesRecordsLongerThanItsPayload)
{
    CQueueArray table;
    ASSERT_TRUE(table.Allocate(4, 10, 1024));
    BYTE data[11] = {};
    EXPECT_EQ(table.Add(11, data), -1);
    EXPECT_EQ(table.GetAddedCount(), 0u);
    EXPECT_EQ(table.Add(10, data), 0);
    EXPECT_FALSE(table.Allocate(0, 10, 1024));
    EXPECT_FALSE(table.Allocate(QUEUE_ARRAY_GROWABLE, 10, 0));
    EXPECT_FALSE(table.Allocate(4, -1, 1024));
}

// A writer adding to a ring while a reader walks it under the lock, as the intake and a view do.
TEST(QueueArrayThreads, WriterAndLockedReader)
{
    CQueueArray ring;
    ASSERT_TRUE(ring.Allocate(500, sizeof(ROW), 1024));
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint32_t i = 0; i < 50000; ++i) {
            const ROW row = Row(i);
            ring.Add(sizeof(row), &row);
        }
        done = true;
    });
    bool ascending = true;
    while (!done.load()) {
        ring.Lock();
        const DWORD count = ring.GetCount();
        uint32_t previous = 0;
        for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
            const uint32_t id = IdAt(ring, i);
            ascending = ascending && (i == 0 || id == previous + 1);
            previous = id;
        }
        ring.Unlock();
    }
    writer.join();
    EXPECT_TRUE(ascending);
    EXPECT_EQ(ring.GetAddedCount(), 50000u);
    EXPECT_EQ(IdAt(ring, 499), 49999u);
}

// A table whose records all have one length keeps its hidden flags beside the slots instead of in a
// header per slot: every path that moves, overwrites or clears records must carry the flags along
// as the header does. Each case runs the same steps on both kinds and compares the visible records.
namespace {
struct LAYOUT_CASE {
    const char* Name;
    LONG Slots;  // QUEUE_ARRAY_GROWABLE or a fixed ring
    LONG GrowStep;
    std::vector<std::function<void(CQueueArray&)>> Steps;
};

std::function<void(CQueueArray&)> AddRows(uint32_t first, uint32_t count)
{
    return [first, count](CQueueArray& table) {
        for (uint32_t i = first; i < first + count; ++i) {
            const ROW row = Row(i, static_cast<double>((i * 7919) % 13));
            table.Add(sizeof(row), &row);
        }
    };
}

std::function<void(CQueueArray&)> HideRows(std::initializer_list<LONG> visibleIndexes)
{
    std::vector<LONG> indexes(visibleIndexes);
    return [indexes](CQueueArray& table) {
        table.BeginHide();
        for (LONG index : indexes)
            table.MarkHidden(index);
        table.EndHide();
    };
}

void SortRows(CQueueArray& table)
{
    table.Sort(CompareKeys, nullptr);
}

void PurgeOdd(CQueueArray& table)
{
    int calls = 0;
    table.Purge(KeepEven, &calls);
}

void UnhideRows(CQueueArray& table)
{
    table.UnhideAll();
}

void ResetRows(CQueueArray& table)
{
    table.Reset();
}

std::vector<uint32_t> VisibleIds(CQueueArray& table)
{
    std::vector<uint32_t> ids;
    for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i)
        ids.push_back(IdAt(table, i));
    table.Lock();
    for (LONG i = 0; i < static_cast<LONG>(table.GetCount()); ++i) {
        const auto* row = static_cast<const ROW*>(table.LockedRecordAt(i));
        ids.push_back(row != nullptr ? row->Id : UINT32_MAX);
    }
    table.Unlock();
    ids.push_back(table.GetHiddenCount());
    return ids;
}

const LAYOUT_CASE kLayoutCases[] = {
    {"HideThenSort", QUEUE_ARRAY_GROWABLE, 8, {AddRows(0, 20), HideRows({1, 4, 9}), SortRows}},
    {"HideThenPurge", QUEUE_ARRAY_GROWABLE, 8, {AddRows(0, 20), HideRows({0, 3, 6, 7}), PurgeOdd}},
    {"HideThenGrow", QUEUE_ARRAY_GROWABLE, 4, {AddRows(0, 4), HideRows({1, 2}), AddRows(4, 30), UnhideRows, HideRows({0, 20})}},
    {"HideTwiceThenUnhide", QUEUE_ARRAY_GROWABLE, 8, {AddRows(0, 10), HideRows({2}), HideRows({2}), UnhideRows}},
    {"UnhideThenHideAgain", QUEUE_ARRAY_GROWABLE, 8, {AddRows(0, 10), HideRows({5}), UnhideRows, HideRows({0})}},
    {"ResetDropsTheFlags", QUEUE_ARRAY_GROWABLE, 4, {AddRows(0, 10), HideRows({1, 8}), ResetRows, AddRows(20, 6)}},
    {"WrappedRingOverwritesHiddenRows", 6, 0, {AddRows(0, 9), HideRows({0, 2}), AddRows(9, 4)}},
    {"WrappedRingHideThenSort", 6, 0, {AddRows(0, 14), HideRows({1, 3}), SortRows}},
    {"RingHideThenPurge", 8, 0, {AddRows(0, 5), HideRows({1}), PurgeOdd, AddRows(5, 3)}},
};

class QueueArrayFixedLength : public ::testing::TestWithParam<LAYOUT_CASE> {};
}  // namespace

TEST_P(QueueArrayFixedLength, HiddenRowsFollowTheRecordsAsWithHeaders)
{
    const LAYOUT_CASE& layoutCase = GetParam();
    CQueueArray withHeaders;
    CQueueArray fixedLength;
    ASSERT_TRUE(withHeaders.Allocate(layoutCase.Slots, sizeof(ROW), layoutCase.GrowStep));
    ASSERT_TRUE(fixedLength.AllocateFixedLength(layoutCase.Slots, sizeof(ROW), layoutCase.GrowStep));
    EXPECT_EQ(fixedLength.GetSlotBytes(), sizeof(ROW));
    for (size_t step = 0; step < layoutCase.Steps.size(); ++step) {
        layoutCase.Steps[step](withHeaders);
        layoutCase.Steps[step](fixedLength);
        ASSERT_EQ(VisibleIds(fixedLength), VisibleIds(withHeaders)) << "after step " << step;
    }
}
INSTANTIATE_TEST_SUITE_P(Steps, QueueArrayFixedLength, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LAYOUT_CASE>& info) { return info.param.Name; });

TEST(QueueArray, AFixedLengthTableReadsShortRecordsBackWhole)
{
    CQueueArray table;
    ASSERT_TRUE(table.AllocateFixedLength(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 4));
    ROW row = Row(7, 1.5);
    std::fill(std::begin(row.Filler), std::end(row.Filler), BYTE{0xEE});
    EXPECT_EQ(table.Add(offsetof(ROW, Filler), &row), 0);
    EXPECT_EQ(table.Add(sizeof(ROW) + 1, &row), -1);
    ROW back{};
    std::fill(std::begin(back.Filler), std::end(back.Filler), BYTE{0x55});
    DWORD length = 0;
    ASSERT_TRUE(table.GetAt(0, &length, &back));
    EXPECT_EQ(length, sizeof(ROW));
    EXPECT_EQ(back.Id, 7u);
    EXPECT_TRUE(std::all_of(std::begin(back.Filler), std::end(back.Filler), [](BYTE b) { return b == 0; }));
}

namespace {
// A writer that counts frames into compact entries of its own and writes them into the records'
// keys when somebody else reads the table.
class CCountingWriter : public IQueueArrayFiller {
public:
    explicit CCountingWriter(CQueueArray& table) : m_Table(table) { m_Table.SetFiller(this); }
    ~CCountingWriter() { m_Table.SetFiller(nullptr); }
    CCountingWriter(const CCountingWriter&) = delete;
    CCountingWriter& operator=(const CCountingWriter&) = delete;

    // One frame of record `index`, under the writer's lock.
    void Count(LONG index)
    {
        m_Pending.resize(std::max<size_t>(m_Pending.size(), static_cast<size_t>(index) + 1));
        ++m_Pending[static_cast<size_t>(index)];
        m_Table.MarkUnfilled();
    }
    void FillRecords(CQueueArray& table) override
    {
        ++Fills;
        for (size_t i = 0; i < m_Pending.size(); ++i) {
            if (auto* row = static_cast<ROW*>(table.LockedRecordAt(static_cast<LONG>(i))))
                row->Key += m_Pending[i];
            m_Pending[i] = 0;
        }
    }
    int Fills = 0;

private:
    CQueueArray& m_Table;
    std::vector<double> m_Pending;
};
}  // namespace

// What a writer keeps apart is in the records whichever way they are read, and only readers have
// it written in: the writer's own adds and locks while it counts leave it apart.
TEST(QueueArrayFiller, EveryReadSeesTheWritersChangesAndTheWriterFillsNothing)
{
    CQueueArray table;
    ASSERT_TRUE(table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 8));
    CCountingWriter writer(table);
    const auto count = [&](LONG index, int frames) {
        table.LockForWriter();
        for (int i = 0; i < frames; ++i)
            writer.Count(index);
        const ROW added = Row(100);
        table.Add(sizeof(added), &added);  // the writer's own lock, again
        table.Lock();
        table.Unlock();
        table.UnlockForWriter();
    };
    const ROW first = Row(1), second = Row(2);
    table.Add(sizeof(first), &first);
    table.Add(sizeof(second), &second);

    count(1, 3);
    EXPECT_EQ(writer.Fills, 0);
    ROW row{};
    ASSERT_TRUE(table.GetAt(1, nullptr, &row));
    EXPECT_EQ(row.Key, 3);
    EXPECT_EQ(writer.Fills, 1);
    ASSERT_TRUE(table.GetAt(1, nullptr, &row));  // nothing new: no second fill
    EXPECT_EQ(writer.Fills, 1);

    // A sort orders by what was counted, a purge tests it, a locked reader finds it in place.
    count(0, 5);
    table.Sort(CompareKeys, nullptr);
    EXPECT_EQ(IdAt(table, table.GetCount() - 1), 1u);
    count(0, 1);
    table.Lock();
    const auto* oldest = static_cast<const ROW*>(table.LockedRecordAt(0));
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->Id, 100u);  // the index's record since the sort
    EXPECT_EQ(oldest->Key, 1);
    table.Unlock();
    count(3, 2);
    EXPECT_TRUE(table.Purge([](void*, const void* r) { return static_cast<const ROW*>(r)->Key != 0 ? 1 : 0; },
                            nullptr));
    EXPECT_EQ(table.GetCount(), 3u);
}

// A reader on another thread waits for the writer's run and then reads every frame of it.
TEST(QueueArrayFiller, AReaderOnAnotherThreadSeesWholeRuns)
{
    CQueueArray table;
    ASSERT_TRUE(table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ROW), 8));
    const ROW first = Row(1);
    table.Add(sizeof(first), &first);
    CCountingWriter writer(table);
    constexpr int kRuns = 2000, kFramesPerRun = 10;
    std::atomic<bool> done{false};
    std::thread counting([&] {
        for (int run = 0; run < kRuns; ++run) {
            table.LockForWriter();
            for (int i = 0; i < kFramesPerRun; ++i)
                writer.Count(0);
            table.UnlockForWriter();
        }
        done = true;
    });
    double seen = 0;
    while (!done.load()) {
        ROW row{};
        ASSERT_TRUE(table.GetAt(0, nullptr, &row));
        EXPECT_EQ(static_cast<int64_t>(row.Key) % kFramesPerRun, 0) << "a run read half counted";
        EXPECT_GE(row.Key, seen);
        seen = row.Key;
    }
    counting.join();
    ROW row{};
    ASSERT_TRUE(table.GetAt(0, nullptr, &row));
    EXPECT_EQ(row.Key, kRuns * kFramesPerRun);
}
