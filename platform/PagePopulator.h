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
class CPagePopulator {
public:
    CPagePopulator() = default;
    ~CPagePopulator() { Stop(); }
    CPagePopulator(const CPagePopulator&) = delete;
    CPagePopulator& operator=(const CPagePopulator&) = delete;

    // FALSE when the thread could not start (the writer then takes its faults itself).
    BOOL Start(void* begin, size_t bytes, size_t ahead);
    // The writer reached `at`. Cheap: called for every record.
    void Advance(const void* at)
    {
        const auto position = reinterpret_cast<uintptr_t>(at);
        m_Position.store(position, std::memory_order_relaxed);
        if (position >= m_WakeAt.load(std::memory_order_relaxed))
            Wake();
    }
    void Stop();
    // Bytes made resident so far (for the tests).
    size_t Populated() const { return m_Populated.load(std::memory_order_relaxed); }

private:
    void Wake();
    void Run();

    uintptr_t m_Begin = 0;
    uintptr_t m_End = 0;
    size_t m_Ahead = 0;
    std::atomic<uintptr_t> m_Position{0};
    std::atomic<uintptr_t> m_WakeAt{UINTPTR_MAX};
    std::atomic<size_t> m_Populated{0};
    bool m_Stopping = false;
    std::mutex m_Mutex;
    std::condition_variable m_Moved;
    std::thread m_Thread;
};
