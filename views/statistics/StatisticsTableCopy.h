#pragma once
// Copying a statistics table out for a list: every record in logical-index order into the list's
// own flat array, in one pass under the table's lock. The counting of frames waits on that lock, so
// nothing is allocated, formatted or looked up while it is held: the array is sized beforehand and,
// when the table grew past it meanwhile, the lock is given back, the array grown and the copy taken
// again.
#include <chrono>
#include <cstring>
#include <type_traits>
#include <vector>

#include "QueueArray.h"
#include "WinTypes.h"

// How long the last copy held the table's lock (from taking it to giving it back), for the
// benchmarks and the tests.
struct TABLE_COPY_TIMING {
    std::chrono::nanoseconds Locked{0};
};

// Records the array keeps room for beyond the table's count, so that a table that grows between
// the sizing and the lock rarely sends the copy round again. The room is written (zeroed) when the
// array grows, and a list keeps two arrays: 64 records of up to 1.3 KB each, where 256 kept 300 KB
// of zeros per array of an empty table.
constexpr size_t TABLE_COPY_SLACK = 64;

// The number of records copied into records[0..count-1]; records keeps its capacity between calls.
// With busy, the copy does not wait for a table that another thread holds: it sets *busy and copies
// nothing (records as they were, 0 returned).
template <class Record>
DWORD CopyTableRecords(CQueueArray& table, std::vector<Record>* records, TABLE_COPY_TIMING* timing = nullptr,
                       bool* busy = nullptr)
{
    static_assert(std::is_trivially_copyable_v<Record>);
    for (;;) {
        const size_t wanted = static_cast<size_t>(table.GetCount()) + TABLE_COPY_SLACK;
        if (records->size() < wanted)
            records->resize(wanted);
        if (busy == nullptr) {
            table.Lock();
        } else if (!table.TryLock()) {
            *busy = true;
            return 0;
        }
        const auto start = std::chrono::steady_clock::now();
        const DWORD count = table.GetCount();
        if (count > records->size()) {
            table.Unlock();
            continue;
        }
        Record* out = records->data();
        const CQueueArray::CLockedView view = table.LockedView();
        DWORD copied = 0;
        for (; copied < count; ++copied) {
            // A table with hidden records answers through LockedRecordAt only.
            const void* record = view.At(static_cast<LONG>(copied));
            if (record == nullptr)
                record = table.LockedRecordAt(static_cast<LONG>(copied));
            if (record == nullptr)
                break;
            std::memcpy(out + copied, record, sizeof(Record));
        }
        table.Unlock();
        if (timing != nullptr)
            timing->Locked = std::chrono::steady_clock::now() - start;
        return copied;
    }
}
