// Records read in place: LockedRecordAt and a locked view must name the payload GetAt copies, for
// every logical index of a ring before and after it wraps, of a growable array, after a sort and a
// purge, and nothing for indexes out of range. A table with hidden records gives an empty view while
// LockedRecordAt still answers by visible index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QueueArray.h"

namespace {
struct Shape {
    const char* Name;
    LONG Slots;  // QUEUE_ARRAY_GROWABLE or the ring's size
    int Adds;
};

constexpr Shape kShapes[] = {
    {"empty ring", 5, 0},     {"ring not yet full", 5, 3}, {"ring just full", 5, 5},
    {"wrapped ring", 5, 12},  {"growable", QUEUE_ARRAY_GROWABLE, 9},
};

void Fill(CQueueArray& table, const Shape& shape)
{
    ASSERT_TRUE(table.Allocate(shape.Slots, sizeof(DWORD), 4));
    for (int i = 0; i < shape.Adds; ++i) {
        const DWORD value = 1000 + static_cast<DWORD>(i * 7 % 11);
        ASSERT_GE(table.Add(sizeof(value), &value), 0);
    }
}

// Every index answers as GetAt does, and the view as LockedRecordAt.
void ExpectInPlaceReadsMatch(CQueueArray& table, const std::string& what)
{
    table.Lock();
    const CQueueArray::CLockedView view = table.LockedView();
    const auto count = static_cast<LONG>(table.GetCount());
    for (LONG i = -2; i < count + 3; ++i) {
        void* record = table.LockedRecordAt(i);
        EXPECT_EQ(view.At(i), record) << what << " index " << i;
        DWORD copied = 0;
        const bool held = table.GetAt(i, nullptr, &copied) != FALSE;
        ASSERT_EQ(record != nullptr, held) << what << " index " << i;
        if (held) {
            DWORD inPlace = 0;
            std::memcpy(&inPlace, record, sizeof(inPlace));
            EXPECT_EQ(inPlace, copied) << what << " index " << i;
        }
    }
    table.Unlock();
}

int Ascending(void*, const void* a, const void* b)
{
    DWORD x = 0, y = 0;
    std::memcpy(&x, a, sizeof(x));
    std::memcpy(&y, b, sizeof(y));
    return x > y ? 1 : 0;
}

int KeepOdd(void*, const void* record)
{
    DWORD x = 0;
    std::memcpy(&x, record, sizeof(x));
    return x % 2;
}

TEST(QueueArrayInPlace, EveryShapeAfterAddsSortsAndPurges)
{
    for (const Shape& shape : kShapes) {
        CQueueArray table;
        Fill(table, shape);
        ExpectInPlaceReadsMatch(table, std::string(shape.Name) + " after adds");
        table.Sort(Ascending, nullptr);
        ExpectInPlaceReadsMatch(table, std::string(shape.Name) + " after a sort");
        table.Purge(KeepOdd, nullptr);
        ExpectInPlaceReadsMatch(table, std::string(shape.Name) + " after a purge");
    }
}

TEST(QueueArrayInPlace, HiddenRecordsEmptyTheViewButNotLockedRecordAt)
{
    CQueueArray table;
    Fill(table, {"wrapped ring", 5, 12});
    table.BeginHide();
    table.MarkHidden(1);
    table.EndHide();
    ASSERT_EQ(table.GetCount(), 4u);
    table.Lock();
    const CQueueArray::CLockedView view = table.LockedView();
    for (LONG i = 0; i < 4; ++i) {
        EXPECT_EQ(view.At(i), nullptr);
        DWORD copied = 0;
        ASSERT_TRUE(table.GetAt(i, nullptr, &copied));
        const void* record = table.LockedRecordAt(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(std::memcmp(record, &copied, sizeof(copied)), 0) << "index " << i;
    }
    EXPECT_EQ(table.LockedRecordAt(4), nullptr);
    table.Unlock();
    table.UnhideAll();
    ExpectInPlaceReadsMatch(table, "after unhiding");
}
}  // namespace
