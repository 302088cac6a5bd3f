#pragma once
// A re-entrant lock, as the program's containers and the engine expect: the owner may lock again.
#include <mutex>

class CCriticalSection {
public:
    void Lock() { m_Mutex.lock(); }
    void Unlock() { m_Mutex.unlock(); }
    bool TryLock() { return m_Mutex.try_lock(); }

    // BasicLockable, so std::lock_guard and std::unique_lock work too.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

private:
    std::recursive_mutex m_Mutex;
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
