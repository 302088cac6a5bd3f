#pragma once
// A re-entrant lock, as the program's containers and the engine expect: the owner may lock again.
// The owner's locking again is a test and a count, without a call into the system's mutex: the
// loader and the counting threads hold their tables over runs of records and lock them again for
// every record, which cost a recursive mutex some seventy instructions a time.
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

// How often, and how long, the calling thread found a critical section held by another thread and
// waited for it. Counted only on that path, so an uncontended lock costs nothing more; a thread reads
// its own figures (the program-at-rest benchmark has the user-interface thread report its waits).
struct LOCK_WAITS {
    uint64_t Count = 0;
    uint64_t Nanoseconds = 0;
};
inline thread_local LOCK_WAITS t_LockWaits;
inline LOCK_WAITS ThreadLockWaits()
{
    return t_LockWaits;
}

class CCriticalSection {
public:
    void Lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (OwnedBy(self)) {
            ++m_Depth;
            return;
        }
        if (!m_Mutex.try_lock())
            WaitForMutex();
        Own(self);
    }
    void Unlock()
    {
        // Only the owner lets go: any other thread's unlocking would count down the owner's depth and
        // could free the mutex under it.
        assert(OwnedBy(std::this_thread::get_id()) && m_Depth > 0);
        if (--m_Depth != 0)
            return;
        m_Owner.store(std::thread::id(), std::memory_order_relaxed);
        m_Mutex.unlock();
    }
    bool TryLock()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (OwnedBy(self)) {
            ++m_Depth;
            return true;
        }
        if (!m_Mutex.try_lock())
            return false;
        Own(self);
        return true;
    }

    // BasicLockable, so std::lock_guard and std::unique_lock work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    [[gnu::noinline]] void WaitForMutex()
    {
        const auto start = std::chrono::steady_clock::now();
        m_Mutex.lock();
        ++t_LockWaits.Count;
        t_LockWaits.Nanoseconds += static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    }

    // Only the owner ever finds its own id here: it stores the id itself and clears it before it
    // lets the mutex go, so a stale read by another thread never matches.
    bool OwnedBy(std::thread::id self) const { return m_Owner.load(std::memory_order_relaxed) == self; }
    void Own(std::thread::id self)
    {
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }

    std::mutex m_Mutex;
    std::atomic<std::thread::id> m_Owner{};
    unsigned m_Depth = 0;  // the owner's, under the mutex
};

// Holds a lock for one scope: a critical section, or anything else locked by Lock() and Unlock()
// (the containers' record tables).
template <class Lockable = CCriticalSection>
class CSingleLock {
public:
    explicit CSingleLock(Lockable& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CSingleLock() { m_Lock.Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

private:
    Lockable& m_Lock;
};
