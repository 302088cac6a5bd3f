#pragma once
// Conversions between FILETIME (100 ns ticks since 1601-01-01), SYSTEMTIME calendar fields and local time.
#include "WinTypes.h"

constexpr ULONGLONG FILETIME_TICKS_PER_SECOND = 10000000ULL;
constexpr ULONGLONG FILETIME_UNIX_EPOCH = 116444736000000000ULL;
// A time whose every field of a date and time has two digits (12/28/2026 20:58:58.888888 UTC): the
// widest such a text gets, for sizing the columns that show times.
constexpr ULONGLONG FILETIME_WIDEST_TEXT = 134429651388888880ULL;

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);

// Local time uses the process's time zone (TZ), with the offset in force at that instant.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);
BOOL SystemTimeToTzSpecificLocalTime(const SYSTEMTIME* utc, SYSTEMTIME* local);

// The local time of UTC FILETIME ticks as FileTimeToLocalFileTime gives it, keeping the offset of the
// last second converted: times in one second (a busy link's frames) ask the time zone once. An offset
// changes only at a whole second, so the second's offset is the offset of every instant in it. The
// times converted are the caller's own (a frame's), so a file of old frames gets the offsets then in
// force. When the time zone gives no offset, the time is returned as it is.
class CLocalTimeOffset {
public:
    ULONGLONG ToLocal(ULONGLONG utcTicks);

private:
    ULONGLONG m_Second = ~0ULL;  // the second (FILETIME ticks / FILETIME_TICKS_PER_SECOND) of m_Offset
    int64_t m_Offset = 0;         // ticks to add; 0 when the zone gave none
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day);
