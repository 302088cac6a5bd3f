#pragma once
// Manual- or auto-reset event: a flag that threads wait on.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr uint32_t INFINITE = 0xFFFFFFFF;

class CEvent {
public:
    explicit CEvent(bool manualReset = false, bool initiallySet = false)
        : m_ManualReset(manualReset), m_Set(initiallySet) {}

    void Set()
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Set = true;
        }
        if (m_ManualReset)
            m_Changed.notify_all();
        else
            m_Changed.notify_one();
    }

    void Reset()
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        m_Set = false;
    }

    bool IsSet() const
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return m_Set;
    }

    // True when the event was set within the time; an auto-reset event is reset by the wait that sees it.
    bool Wait(uint32_t milliseconds = INFINITE)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        auto isSet = [this] { return m_Set; };
        if (milliseconds == INFINITE)
            m_Changed.wait(lock, isSet);
        else if (!m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet))
            return false;
        if (!m_ManualReset)
            m_Set = false;
        return true;
    }

private:
    const bool m_ManualReset;
    bool m_Set;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Changed;
};
