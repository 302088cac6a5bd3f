#pragma once
// The last ten minutes of traffic, one ACTIVITY_STATISTICS item per minute, for the time charts.
// The intake adds every counted frame to the current item; the one-second timer adds the adapter's
// error counts of each second and moves to the next item at every full minute; a chart takes the
// completed items. The owner serialises all calls (the engine's statistics lock, then its timer lock
// for the timer's and the charts' calls). Times are passed in, so the owner's clock decides.
#include <atomic>

#include "FrameFacts.h"
#include "Packet.h"
#include "StatisticsRecords.h"

class CMinuteSamples {
public:
    CMinuteSamples() = default;

    // Zeroes every item and starts item 0 at the minute that holds `now` (UTC FILETIME).
    void Reset(ULONGLONG now);
    // The timer's start: the seconds of `now` become the second of the minute, the minute that holds
    // `now` the current item's; the base follows so that item 0 starts `index` minutes earlier.
    void Start(ULONGLONG now);

    // One frame into the current item; `service` is its PORT_SERVICE identifier. FALSE when the
    // frame ended before a field that was needed (the counts made before stay).
    BOOL Update(CPacket& packet, int service);
    // The same from the facts the intake gathered once for all its counting.
    BOOL Update(const FRAME_FACTS& facts);
    // The same without publishing the running totals (GetCurrentPackets, GetCurrentBytes), for a
    // caller that counts a run of frames under the owner's lock and publishes them once at its end
    // (PublishTotals), rather than twice per frame.
    BOOL CountFrame(const FRAME_FACTS& facts);
    // Publishes the running item's totals; done here after every change of them but CountFrame's.
    void PublishTotals()
    {
        m_CurrentPackets.store(m_Items[m_Index].Packets, std::memory_order_relaxed);
        m_CurrentBytes.store(m_Items[m_Index].Bytes, std::memory_order_relaxed);
    }
    // Adds one second's adapter error counts (the NicCounters' Delta values) to the current item, so
    // that an item holds the errors of its whole minute.
    void AddNicErrors(const DWORD deltas[NIC_COUNTER_COUNT]);
    // One second has passed; at the 60th the next item begins (after ten, the oldest is dropped).
    void OnSecond();

    // Copies all ten items to `items`, the completed minutes first (count of them in *count), the
    // running minute at index *count; *baseTime is the start of item 0's minute. The engine then
    // keeps only the running minute, as item 0. FALSE (and nothing changed) for NULL arguments.
    BOOL Take(ULONGLONG* baseTime, int* count, ACTIVITY_STATISTICS* items);

    // The running minute's Packets and Bytes totals as they stand, for readers on other threads that
    // do not take the owner's lock (the start trigger): each is a whole value, the two may be a
    // frame apart, and a run of frames counted with CountFrame shows once it is published.
    double GetCurrentPackets() const { return m_CurrentPackets.load(std::memory_order_relaxed); }
    double GetCurrentBytes() const { return m_CurrentBytes.load(std::memory_order_relaxed); }

    const ACTIVITY_STATISTICS& Item(int index) const { return m_Items[index]; }
    int GetIndex() const { return m_Index; }
    int GetSecondOfMinute() const { return m_SecondOfMinute; }
    ULONGLONG GetBaseTime() const { return m_BaseTime; }
    ULONGLONG GetCurrentMinuteTime() const { return m_CurrentMinuteTime; }

    static ULONGLONG MinuteOf(ULONGLONG time) { return time - time % MINUTE_LENGTH; }

private:
    ACTIVITY_STATISTICS m_Items[MINUTE_SAMPLE_COUNT] = {};
    std::atomic<double> m_CurrentPackets{0};
    std::atomic<double> m_CurrentBytes{0};
    int m_Index = 0;
    int m_SecondOfMinute = 0;
    ULONGLONG m_BaseTime = 0;
    ULONGLONG m_CurrentMinuteTime = 0;
};
