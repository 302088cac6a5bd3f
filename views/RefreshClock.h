#pragma once
// A view's share of the document's one clock: the StatisticsRefreshed notices are its ticks, and the
// view refreshes every `period` of them. A view that is not shown lets its refresh wait, and takes it
// at the first tick (or the showing) that finds it shown again.
class CRefreshClock {
public:
    explicit CRefreshClock(int periodTicks) : m_Period(periodTicks < 1 ? 1 : periodTicks) {}

    // One tick: whether the view refreshes now.
    bool Tick(bool shown)
    {
        if (++m_Ticks >= m_Period) {
            m_Ticks = 0;
            m_Due = true;
        }
        return TakeDue(shown);
    }
    // The view was shown: whether a refresh waits for it.
    bool Show() { return TakeDue(true); }
    // A refresh was made outside the clock (a reset, a command): none waits any more.
    void Refreshed() { m_Due = false; }
    // The refresh could not be made now: the next tick makes it.
    void Again() { m_Due = true; }
    // The count starts over, the next refresh one period from now.
    void Restart()
    {
        m_Ticks = 0;
        m_Due = false;
    }
    int Period() const { return m_Period; }

private:
    bool TakeDue(bool shown)
    {
        if (!m_Due || !shown)
            return false;
        m_Due = false;
        return true;
    }

    int m_Period;
    int m_Ticks = 0;
    bool m_Due = false;
};
