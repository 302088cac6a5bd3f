#include "DayNumber.h"

#include "FileTime.h"
#include "HighResDateTime.h"

void GetLocalDayAndTime(int32_t* dayNumber, int32_t* milliseconds)
{
    const CHighResDateTime now = CHighResDateTime::GetCurrentTime();
    *dayNumber = DayNumberFromDate(now.GetMonth(), now.GetDay(), now.GetYear());
    *milliseconds = (now.GetHour() * 3600 + now.GetMinute() * 60 + now.GetSecond()) * 1000;
}

int32_t DayNumberFromDate(int month, int day, int year)
{
    int64_t y = year;
    int64_t m = month - 1;
    y += m >= 0 ? m / 12 : (m - 11) / 12;
    m = ((m % 12) + 12) % 12;
    // The day is added linearly, so a day past the end of its month runs on into the next.
    const int64_t days = DaysFromCivil(y, static_cast<unsigned>(m + 1), 1) + (static_cast<int64_t>(day) - 1);
    return static_cast<int32_t>(days + DAY_NUMBER_1970_01_01);
}

void DateFromDayNumber(int32_t dayNumber, int* month, int* day, int* year)
{
    int64_t y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(static_cast<int64_t>(dayNumber) - DAY_NUMBER_1970_01_01, &y, &m, &d);
    *month = static_cast<int>(m);
    *day = static_cast<int>(d);
    *year = static_cast<int>(y);
}

void SplitTimeOfDay(int32_t milliseconds, int* hour, int* minute, int* second)
{
    const int32_t seconds = milliseconds / 1000;
    *hour = seconds / 3600 % 24;
    *minute = (seconds - *hour * 3600) / 60;
    *second = seconds - *hour * 3600 - *minute * 60;
}

void SplitTimeOfDayMs(int32_t milliseconds, int* hour, int* minute, int* second, int* millisecond)
{
    SplitTimeOfDay(milliseconds, hour, minute, second);
    *millisecond = milliseconds % 1000;
}

BOOL DayAndTimeToTicks(int32_t dayNumber, int32_t milliseconds, int64_t* ticks)
{
    int month = 0;
    int day = 0;
    int year = 0;
    DateFromDayNumber(dayNumber, &month, &day, &year);
    CHighResDateTime value;
    // Milliseconds carry into seconds, minutes and hours exactly.
    if (!value.SetDateTime(year, month, day, 0, 0, 0, milliseconds))
        return FALSE;
    *ticks = value.GetTicks();
    return TRUE;
}

void TimeOfDayToTicks(int32_t milliseconds, int64_t* ticks)
{
    CHighResDateTime value;
    value.SetDateTime(1601, 1, 1, 0, 0, 0, milliseconds);
    *ticks = value.GetTicks();
}
