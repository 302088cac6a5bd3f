#pragma once
// Day numbers (day 1 is 1 January of year 0, proleptic Gregorian) with milliseconds since midnight:
// the day-and-milliseconds timestamp of the date texts and of the adapter's start time.
#include "WinTypes.h"

constexpr int32_t DAY_NUMBER_1970_01_01 = 719529;

// The local date now, and the local time of day in whole seconds expressed as milliseconds.
void GetLocalDayAndTime(int32_t* dayNumber, int32_t* milliseconds);

// Exact for every date: a month outside 1..12 carries into the neighbouring years.
int32_t DayNumberFromDate(int month, int day, int year);
void DateFromDayNumber(int32_t dayNumber, int* month, int* day, int* year);

// The hour wraps at 24; a value of a day or more makes the minute grow past 59.
void SplitTimeOfDay(int32_t milliseconds, int* hour, int* minute, int* second);
void SplitTimeOfDayMs(int32_t milliseconds, int* hour, int* minute, int* second, int* millisecond);

// Ticks (100 ns since 1601-01-01) of a day number and a time of day; FALSE when the date is out of range.
BOOL DayAndTimeToTicks(int32_t dayNumber, int32_t milliseconds, int64_t* ticks);
void TimeOfDayToTicks(int32_t milliseconds, int64_t* ticks);
