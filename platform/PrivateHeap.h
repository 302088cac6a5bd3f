#pragma once
// A private heap: zero-filled blocks that can be freed one by one or all at once by destroying the heap.
// Each container owns one; the program's plain modules share the program heap.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "WinTypes.h"

// Blocks from this size up (header included) live in mappings of their own rather than on the C heap.
constexpr size_t PRIVATE_HEAP_MAPPED_BLOCK = 32 * 1024 * 1024;

class CPrivateHeap {
public:
    CPrivateHeap() = default;
    ~CPrivateHeap() { Destroy(); }
    CPrivateHeap(const CPrivateHeap&) = delete;
    CPrivateHeap& operator=(const CPrivateHeap&) = delete;

    // A new zero-filled block, or nullptr when memory is exhausted.
    void* Alloc(size_t bytes);
    // Resizes the block (it may move; added bytes are zero-filled); nullptr leaves the old block intact.
    void* ReAlloc(void* block, size_t bytes);
    // ReAlloc for a caller that writes every added byte before it reads it: the bytes a growth adds
    // are left as they come (zero in a mapping of the block's own, anything on the C heap), so that
    // room grown ahead is not made resident by clearing it.
    void* GrowUncleared(void* block, size_t bytes);
    BOOL Free(void* block);
    // TRUE when the block was handed out by this heap and is still allocated.
    BOOL Validate(const void* block) const;
    size_t BlockSize(const void* block) const;
    // Frees every block still allocated; the heap stays usable.
    void Destroy();
    size_t BytesAllocated() const;

private:
    struct BlockHeader;
    BlockHeader* HeaderOf(const void* block) const;
    void* Resize(void* block, size_t bytes, bool clearAdded);

    mutable std::mutex m_Mutex;
    BlockHeader* m_First = nullptr;
    size_t m_Bytes = 0;
};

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
