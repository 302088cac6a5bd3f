#pragma once
// Minute batches for the chart tests: a block whose first sample starts at a UTC time of day, and
// a fixed time zone for the local labels.
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "ChartSamples.h"
#include "FileTime.h"

namespace chart_test {

// FILETIME ticks of hh:mm on 2026-12-16, UTC.
inline ULONGLONG UtcTicks(int hour, int minute)
{
    const int64_t days = DaysFromCivil(2026, 12, 16);
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60;
    return FILETIME_UNIX_EPOCH + static_cast<ULONGLONG>(seconds) * FILETIME_TICKS_PER_SECOND;
}

// A block of `count` completed minutes starting at hh:mm UTC; fill sets sample i's counts.
inline std::unique_ptr<CHART_SAMPLES> MakeBlock(int hour, int minute, DWORD count,
                                                const std::function<void(int, ACTIVITY_STATISTICS&)>& fill = {})
{
    auto block = std::make_unique<CHART_SAMPLES>();
    *block = CHART_SAMPLES{};
    block->BaseTime = UtcTicks(hour, minute);
    block->Count = count;
    if (fill)
        for (DWORD index = 0; index < count; ++index)
            fill(static_cast<int>(index), block->Samples[index]);
    return block;
}

// Sets TZ for the test's life and restores the one before.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_Had = true;
            m_Old = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_Had = false;
    std::string m_Old;
};

}  // namespace chart_test
