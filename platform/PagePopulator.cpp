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

BOOL CPagePopulator::Start(const RANGE* ranges, int count, int threads)
{
    Stop();
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    m_LaneCount = 0;
    bool any = false;
    for (int i = 0; i < count && i < kMaxRanges; ++i) {
        const RANGE& range = ranges[i];
        LANE& lane = m_Lanes[i];
        const auto begin = reinterpret_cast<uintptr_t>(range.Begin);
        // Whole pages inside the range only: the first and last ones may be shared with other blocks.
        const auto from = (begin + page - 1) & ~(page - 1);
        const auto to = (begin + range.Bytes) & ~(page - 1);
        const bool usable = range.Begin != nullptr && to > from && range.Ahead != 0;
        lane.Begin = lane.Claimed = from;
        lane.End = usable ? to : from;
        lane.Ahead = range.Ahead;
        lane.Position.store(begin, std::memory_order_relaxed);
        lane.WakeAt.store(UINTPTR_MAX, std::memory_order_relaxed);
        lane.Populated.store(0, std::memory_order_relaxed);
        any = any || usable;
        m_LaneCount = i + 1;
    }
    if (!any)
        return FALSE;
    m_Stopping = false;
    for (int i = 0; i < threads && i < kMaxThreads; ++i) {
        try {
            m_Threads[i] = std::thread(&CPagePopulator::Run, this);
        } catch (const std::system_error&) {
            break;
        }
    }
    return m_Threads[0].joinable() ? TRUE : FALSE;
}

void CPagePopulator::Wake()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    for (int i = 0; i < m_LaneCount; ++i)
        m_Lanes[i].WakeAt.store(UINTPTR_MAX, std::memory_order_relaxed);
    m_Moved.notify_all();
}

void CPagePopulator::Stop()
{
    if (!m_Threads[0].joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Stopping = true;
        m_Moved.notify_all();
    }
    for (std::thread& thread : m_Threads) {
        if (thread.joinable())
            thread.join();
    }
}

int CPagePopulator::NextLane() const
{
    // The lane whose lead is the smallest part of its distance: a writer that fills both at once
    // waits on whichever it reaches first.
    int next = -1;
    double nearest = 1.0;
    for (int i = 0; i < m_LaneCount; ++i) {
        const LANE& lane = m_Lanes[i];
        const uintptr_t position = lane.Position.load(std::memory_order_relaxed);
        if (lane.Claimed >= lane.End || lane.Claimed >= position + lane.Ahead)
            continue;
        const double lead =
            lane.Claimed > position ? static_cast<double>(lane.Claimed - position) / lane.Ahead : 0.0;
        if (lead < nearest) {
            nearest = lead;
            next = i;
        }
    }
    return next;
}

void CPagePopulator::Run()
{
    pthread_setname_np(pthread_self(), "page populator");
    for (;;) {
        LANE* lane = nullptr;
        uintptr_t from = 0, to = 0;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            for (;;) {
                if (m_Stopping)
                    return;
                const int next = NextLane();
                if (next >= 0) {
                    lane = &m_Lanes[next];
                    break;
                }
                bool unfinished = false;
                for (int i = 0; i < m_LaneCount; ++i) {
                    LANE& waiting = m_Lanes[i];
                    if (waiting.Claimed >= waiting.End)
                        continue;
                    unfinished = true;
                    // Asleep until the writer has used half the pages made ready for it; a wake-up it
                    // misses while this is set comes with its next record.
                    waiting.WakeAt.store(waiting.Claimed - waiting.Ahead / 2, std::memory_order_relaxed);
                }
                if (!unfinished)
                    return;
                m_Moved.wait(lock);
            }
            from = lane->Claimed;
            to = lane->End - from > kPopulateStep ? from + kPopulateStep : lane->End;
            lane->Claimed = to;
        }
        if (!PopulateForWriting(from, to))
            return;
        lane->Populated.fetch_add(to - from, std::memory_order_relaxed);
    }
}
