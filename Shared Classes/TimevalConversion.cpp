#include "TimevalConversion.h"

#include "FileTime.h"

namespace {
constexpr int64_t kEpochTicks = 116444736000000000LL;
}

void FileTimeToTimeval(DWORD low, DWORD high, TIMEVAL32* out)
{
    // A FILETIME is unsigned: its distance from 1970 spans more than 64 signed bits.
    const __int128 ticks = static_cast<__int128>((static_cast<uint64_t>(high) << 32) | low) - kEpochTicks;
    // Both divisions truncate toward zero; seconds keep their low 32 bits.
    out->Seconds = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(ticks / 10000000))));
    out->Microseconds = static_cast<int32_t>((ticks % 10000000) / 10);
}

void LocalFileTimeToTimeval(FILETIME local, TIMEVAL32* out)
{
    FILETIME utc{};
    LocalFileTimeToFileTime(&local, &utc);
    FileTimeToTimeval(utc.dwLowDateTime, utc.dwHighDateTime, out);
}

void TimevalToFileTime(int32_t seconds, int32_t microseconds, FILETIME* out)
{
    const int64_t ticks = static_cast<int64_t>(seconds) * 10000000 + kEpochTicks + static_cast<int64_t>(microseconds) * 10;
    *out = UInt64ToFileTime(static_cast<ULONGLONG>(ticks));
}

BOOL TimevalToLocalFileTime(int32_t seconds, int32_t microseconds, FILETIME* out)
{
    FILETIME utc{};
    TimevalToFileTime(seconds, microseconds, &utc);
    return FileTimeToLocalFileTime(&utc, out);
}

BOOL TimevalToSystemTime(int32_t seconds, int32_t microseconds, SYSTEMTIME* out)
{
    FILETIME utc{};
    TimevalToFileTime(seconds, microseconds, &utc);
    return FileTimeToSystemTime(&utc, out);
}

BOOL TimevalToLocalSystemTime(int32_t seconds, int32_t microseconds, SYSTEMTIME* out)
{
    SYSTEMTIME utc{};
    return TimevalToSystemTime(seconds, microseconds, &utc) && SystemTimeToTzSpecificLocalTime(&utc, out);
}
