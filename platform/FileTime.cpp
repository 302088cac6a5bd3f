#include "FileTime.h"

#include <ctime>

// Howard Hinnant's days-from-civil algorithm: exact for every proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime)
{
    const ULONGLONG ticks = FileTimeToUInt64(*fileTime);
    if (ticks >= 0x8000000000000000ULL)
        return FALSE;
    const ULONGLONG totalSeconds = ticks / FILETIME_TICKS_PER_SECOND;
    const int64_t days1601 = static_cast<int64_t>(totalSeconds / 86400);
    const ULONGLONG secondOfDay = totalSeconds % 86400;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const int64_t days1970 = days1601 - 134774;  // 1601-01-01 to 1970-01-01
    CivilFromDays(days1970, &year, &month, &day);
    if (year > 30827)
        return FALSE;
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    systemTime->wDay = static_cast<WORD>(day);
    systemTime->wDayOfWeek = static_cast<WORD>((days1601 + 1) % 7);  // 1601-01-01 was a Monday
    systemTime->wHour = static_cast<WORD>(secondOfDay / 3600);
    systemTime->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    systemTime->wSecond = static_cast<WORD>(secondOfDay % 60);
    systemTime->wMilliseconds = static_cast<WORD>(ticks % FILETIME_TICKS_PER_SECOND / 10000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* fileTime)
{
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 || st->wMilliseconds > 999)
        return FALSE;
    static const unsigned kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (st->wYear % 4 == 0 && st->wYear % 100 != 0) || st->wYear % 400 == 0;
    const unsigned monthDays = kDaysInMonth[st->wMonth - 1] + (st->wMonth == 2 && leap ? 1 : 0);
    if (st->wDay > monthDays)
        return FALSE;
    const int64_t days1601 = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + 134774;
    const ULONGLONG seconds = static_cast<ULONGLONG>(days1601) * 86400 + st->wHour * 3600ULL +
                              st->wMinute * 60ULL + st->wSecond;
    *fileTime = UInt64ToFileTime(seconds * FILETIME_TICKS_PER_SECOND + st->wMilliseconds * 10000ULL);
    return TRUE;
}

namespace {
// Offset of local time from UTC, in seconds, at the given UTC instant.
bool LocalOffsetAt(int64_t unixSeconds, int64_t* offset)
{
    const time_t t = static_cast<time_t>(unixSeconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr)
        return false;
    *offset = local.tm_gmtoff;
    return true;
}

int64_t UnixSecondsOf(ULONGLONG ticks)
{
    return static_cast<int64_t>(ticks / FILETIME_TICKS_PER_SECOND) -
           static_cast<int64_t>(FILETIME_UNIX_EPOCH / FILETIME_TICKS_PER_SECOND);
}
}  // namespace

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local)
{
    const ULONGLONG ticks = FileTimeToUInt64(*utc);
    int64_t offset = 0;
    if (!LocalOffsetAt(UnixSecondsOf(ticks), &offset))
        return FALSE;
    *local = UInt64ToFileTime(ticks + static_cast<ULONGLONG>(offset * static_cast<int64_t>(FILETIME_TICKS_PER_SECOND)));
    return TRUE;
}

ULONGLONG CLocalTimeOffset::ToLocal(ULONGLONG utcTicks)
{
    const ULONGLONG second = utcTicks / FILETIME_TICKS_PER_SECOND;
    if (second != m_Second) {
        int64_t offset = 0;
        m_Offset = LocalOffsetAt(UnixSecondsOf(utcTicks), &offset)
                       ? offset * static_cast<int64_t>(FILETIME_TICKS_PER_SECOND)
                       : 0;
        m_Second = second;
    }
    return utcTicks + static_cast<ULONGLONG>(m_Offset);
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc)
{
    const ULONGLONG ticks = FileTimeToUInt64(*local);
    // The offset in force at the local instant: take it at the guessed UTC time, then correct once
    // so that the hour around a daylight-saving change lands on the right side.
    int64_t offset = 0;
    if (!LocalOffsetAt(UnixSecondsOf(ticks), &offset))
        return FALSE;
    int64_t corrected = offset;
    if (!LocalOffsetAt(UnixSecondsOf(ticks) - offset, &corrected))
        return FALSE;
    *utc = UInt64ToFileTime(ticks - static_cast<ULONGLONG>(corrected * static_cast<int64_t>(FILETIME_TICKS_PER_SECOND)));
    return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const SYSTEMTIME* utc, SYSTEMTIME* local)
{
    FILETIME utcTime{};
    FILETIME localTime{};
    return SystemTimeToFileTime(utc, &utcTime) && FileTimeToLocalFileTime(&utcTime, &localTime) &&
           FileTimeToSystemTime(&localTime, local);
}
