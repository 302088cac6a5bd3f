#pragma once
// Where the engine's components read the time. Tests hand a clock they move by hand, so that no test
// waits for a second or a minute to pass.
#include "FileTime.h"
#include "Timing.h"
#include "WinTypes.h"

class IEngineClock {
public:
    virtual ~IEngineClock() = default;
    // Current UTC time as FILETIME ticks (100 ns since 1601-01-01).
    virtual ULONGLONG NowUtc() = 0;
};

class CSystemClock : public IEngineClock {
public:
    ULONGLONG NowUtc() override { return GetSystemTimeAsUInt64(); }
    static CSystemClock& Instance()
    {
        static CSystemClock clock;
        return clock;
    }
};

constexpr ULONGLONG FILETIME_TICKS_PER_MILLISECOND = 10000;
constexpr ULONGLONG FILETIME_TICKS_PER_MINUTE = 600000000;
