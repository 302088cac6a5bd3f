#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "WinTypes.h"

// Makes the pages of a block resident ahead of a writer that fills it front to back, on a thread of
// its own: the system zeroes each fresh page on its first touch, and a writer that touched them
// itself spent a third of a file load waiting for it. The thread stays at most `ahead` bytes before
// the writer (what it made resident past the last record is memory for nothing), never touches
// outside the range it was given, and ends with Stop or the object. The range must stay mapped
// until then.
//
// Up to three ranges that the same writer fills side by side (a file load's packet store, its
// descriptors and its packet index), each with its own distance: the thread works on whichever is nearest to being
// caught up. Where the system zeroes pages slower than the writer fills them, a second thread
// populates other steps of the same ranges at the same time.
class CPagePopulator {
public:
    static constexpr int kMaxRanges = 3;
    static constexpr int kMaxThreads = 2;
    struct RANGE {
        void* Begin;
        size_t Bytes;
        size_t Ahead;
    };

    CPagePopulator() = default;
    ~CPagePopulator() { Stop(); }
    CPagePopulator(const CPagePopulator&) = delete;
    CPagePopulator& operator=(const CPagePopulator&) = delete;

    // FALSE when the thread could not start (the writer then takes its faults itself).
    BOOL Start(void* begin, size_t bytes, size_t ahead)
    {
        const RANGE range{begin, bytes, ahead};
        return Start(&range, 1, 1);
    }
    // Ranges that hold no whole page are left alone; FALSE when none is left or no thread started.
    BOOL Start(const RANGE* ranges, int count, int threads);
    // The writer reached `at` in range `range` (in the order given to Start). Cheap: called for every
    // record.
    void Advance(const void* at) { Advance(0, at); }
    void Advance(int range, const void* at)
    {
        LANE& lane = m_Lanes[range];
        const auto position = reinterpret_cast<uintptr_t>(at);
        lane.Position.store(position, std::memory_order_relaxed);
        if (position >= lane.WakeAt.load(std::memory_order_relaxed))
            Wake();
    }
    void Stop();
    // Bytes of a range made resident so far (for the tests).
    size_t Populated(int range = 0) const { return m_Lanes[range].Populated.load(std::memory_order_relaxed); }

private:
    struct LANE {
        uintptr_t Begin = 0;
        uintptr_t End = 0;  // Begin when the range holds no whole page
        size_t Ahead = 0;
        uintptr_t Claimed = 0;  // under m_Mutex: the end of the steps the threads took on
        std::atomic<uintptr_t> Position{0};
        std::atomic<uintptr_t> WakeAt{UINTPTR_MAX};
        std::atomic<size_t> Populated{0};
    };

    void Wake();
    void Run();
    // The lane a thread works on next, or -1 when every one is as far ahead as it may be. Under
    // m_Mutex.
    int NextLane() const;

    LANE m_Lanes[kMaxRanges];
    int m_LaneCount = 0;
    bool m_Stopping = false;
    std::mutex m_Mutex;
    std::condition_variable m_Moved;
    std::thread m_Threads[kMaxThreads];
};
