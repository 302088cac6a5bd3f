#pragma once
// Conversions between FILETIME and the seconds-and-microseconds time stamps of other analysers' files.
// A time written and read back is unchanged to the microsecond.
#include "WinTypes.h"

struct TIMEVAL32 {
    int32_t Seconds;
    int32_t Microseconds;
};

void FileTimeToTimeval(DWORD low, DWORD high, TIMEVAL32* out);
void LocalFileTimeToTimeval(FILETIME local, TIMEVAL32* out);
void TimevalToFileTime(int32_t seconds, int32_t microseconds, FILETIME* out);
BOOL TimevalToLocalFileTime(int32_t seconds, int32_t microseconds, FILETIME* out);
BOOL TimevalToSystemTime(int32_t seconds, int32_t microseconds, SYSTEMTIME* out);
BOOL TimevalToLocalSystemTime(int32_t seconds, int32_t microseconds, SYSTEMTIME* out);
