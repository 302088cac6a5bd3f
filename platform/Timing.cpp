#include "Timing.h"

#include <sched.h>
#include <time.h>

namespace {
constexpr ULONGLONG kEpochDifferenceTicks = 116444736000000000ULL;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec request{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&request, &request) != 0) {
    }
}

ULONGLONG GetTickCount64()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000 + static_cast<ULONGLONG>(now.tv_nsec) / 1000000;
}

DWORD GetTickCount()
{
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetSystemTimeAsUInt64()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 10000000ULL + static_cast<ULONGLONG>(now.tv_nsec) / 100 +
           kEpochDifferenceTicks;
}

void GetSystemTimeAsFileTime(FILETIME* out)
{
    *out = UInt64ToFileTime(GetSystemTimeAsUInt64());
}
