#pragma once
// Sleeps, tick counts and the system clock as FILETIME.
#include "WinTypes.h"

// Sleep(0) yields the rest of the time slice, as worker loops expect.
void Sleep(DWORD milliseconds);

// Milliseconds since an arbitrary start (monotonic), wrapping at 2^32 like the Windows tick count.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// Current UTC time as 100-nanosecond ticks since 1601-01-01.
ULONGLONG GetSystemTimeAsUInt64();
void GetSystemTimeAsFileTime(FILETIME* out);
