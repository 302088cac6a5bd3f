#include "PagePopulator.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <system_error>

namespace {
// Two huge pages: a call long enough that its overhead is nothing, short enough to keep just ahead.
constexpr size_t kPopulateStep = 4 * 1024 * 1024;

// false when the system cannot do it (a kernel older than 5.14): the writer then takes its faults
// itself. Touching the pages from here instead would race with the writer's stores.
bool PopulateForWriting(uintptr_t from, uintptr_t to)
{
#ifdef MADV_POPULATE_WRITE
    return madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
    (void)from;
    (void)to;
    return false;
#endif
}
}  // namespace

BOOL CPagePopulator::Start(void* begin, size_t bytes, size_t ahead)
{
    Stop();
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Whole pages inside the range only: the first and last ones may be shared with other blocks.
    const auto from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(page - 1);
    if (begin == nullptr || to <= from || ahead == 0)
        return FALSE;
    m_Begin = from;
    m_End = to;
    m_Ahead = ahead;
    m_Position.store(reinterpret_cast<uintptr_t>(begin), std::memory_order_relaxed);
    m_WakeAt.store(UINTPTR_MAX, std::memory_order_relaxed);
    m_Populated.store(0, std::memory_order_relaxed);
    m_Stopping = false;
    try {
        m_Thread = std::thread(&CPagePopulator::Run, this);
    } catch (const std::system_error&) {
        return FALSE;
    }
    return TRUE;
}

void CPagePopulator::Wake()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    m_WakeAt.store(UINTPTR_MAX, std::memory_order_relaxed);
    m_Moved.notify_one();
}

void CPagePopulator::Stop()
{
    if (!m_Thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stopping = true;
        m_Moved.notify_one();
    }
    m_Thread.join();
}

void CPagePopulator::Run()
{
    pthread_setname_np(pthread_self(), "page populator");
    uintptr_t done = m_Begin;
    while (done < m_End) {
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            for (;;) {
                if (m_Stopping)
                    return;
                const uintptr_t position = m_Position.load(std::memory_order_relaxed);
                if (done < position + m_Ahead)
                    break;
                // Asleep until the writer has used half the pages made ready for it; a wake-up it
                // misses while this is set comes with its next record.
                m_WakeAt.store(done - m_Ahead / 2, std::memory_order_relaxed);
                m_Moved.wait(lock);
            }
        }
        const uintptr_t next = m_End - done > kPopulateStep ? done + kPopulateStep : m_End;
        if (!PopulateForWriting(done, next))
            return;
        done = next;
        m_Populated.store(done - m_Begin, std::memory_order_relaxed);
    }
}
