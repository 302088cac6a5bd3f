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

// Holds a critical section for one scope.
class CSingleLock {
public:
    explicit CSingleLock(CCriticalSection& section) : m_Section(section) { m_Section.Lock(); }
    ~CSingleLock() { m_Section.Unlock(); }
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

private:
    CCriticalSection& m_Section;
};
