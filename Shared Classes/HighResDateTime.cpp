#include "HighResDateTime.h"

#include "FileTime.h"
#include "Timing.h"

namespace {
constexpr int64_t kDays1601To1970 = 134774;
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Floor division, so that instants before 1601 still break down to a calendar date.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}  // namespace

CHighResTimeSpan CHighResTimeSpan::Invalid()
{
    CHighResTimeSpan span;
    span.m_Status = HIGHRES_INVALID;
    return span;
}

int CHighResTimeSpan::GetDays() const
{
    return static_cast<int>(m_Ticks / HIGHRES_TICKS_PER_SECOND / 86400);
}

int CHighResTimeSpan::GetHours() const
{
    return static_cast<int>(m_Ticks / HIGHRES_TICKS_PER_SECOND % 86400 / 3600);
}

int CHighResTimeSpan::GetMinutes() const
{
    return static_cast<int>(m_Ticks / HIGHRES_TICKS_PER_SECOND % 3600 / 60);
}

int CHighResTimeSpan::GetSeconds() const
{
    return static_cast<int>(m_Ticks / HIGHRES_TICKS_PER_SECOND % 60);
}

int CHighResTimeSpan::GetMilliseconds() const
{
    return static_cast<int>(m_Ticks % HIGHRES_TICKS_PER_SECOND / HIGHRES_TICKS_PER_MILLISECOND);
}

int CHighResTimeSpan::GetMicroseconds() const
{
    return static_cast<int>(m_Ticks % HIGHRES_TICKS_PER_MILLISECOND / HIGHRES_TICKS_PER_MICROSECOND);
}

CHighResTimeSpan CHighResTimeSpan::operator-(const CHighResTimeSpan& other) const
{
    int64_t difference = 0;
    if (m_Status != HIGHRES_VALID || other.m_Status != HIGHRES_VALID ||
        __builtin_sub_overflow(m_Ticks, other.m_Ticks, &difference))
        return Invalid();
    return CHighResTimeSpan(difference);
}

void CHighResDateTime::SetTicks(int64_t ticks)
{
    m_Status = HIGHRES_VALID;
    m_Ticks = ticks;
}

void CHighResDateTime::MakeInvalid(bool clearTicks)
{
    m_Status = HIGHRES_INVALID;
    if (clearTicks)
        m_Ticks = 0;
}

CHighResDateTime CHighResDateTime::GetCurrentTime()
{
    const FILETIME utc = UInt64ToFileTime(GetSystemTimeAsUInt64());
    FILETIME local{};
    CHighResDateTime now;
    if (!FileTimeToLocalFileTime(&utc, &local))
        local = utc;
    now.SetFromFileTime(local);
    return now;
}

BOOL CHighResDateTime::SetFromSystemTime(const SYSTEMTIME& time)
{
    return SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                       time.wMilliseconds);
}

BOOL CHighResDateTime::SetFromFileTime(const FILETIME& time)
{
    SYSTEMTIME fields{};
    if (!FileTimeToSystemTime(&time, &fields)) {
        MakeInvalid(false);
        return FALSE;
    }
    return SetFromSystemTime(fields);
}

BOOL CHighResDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second,
                                   int millisecond, int microsecond, int nanosecond)
{
    if (year < -29000 || year > 29000 || month < 1 || month > 12) {
        MakeInvalid(true);
        return FALSE;
    }
    // Fields are taken as unsigned and carried from the smallest unit up; 64-bit arithmetic keeps
    // every carry exact for any 32-bit field.
    const auto u = [](int v) { return static_cast<int64_t>(static_cast<uint32_t>(v)); };
    int64_t ticks = (u(nanosecond) + 50) / 100;
    int64_t carry = u(microsecond) + ticks / 10;
    ticks %= 10;
    int64_t micro = carry % 1000;
    carry = u(millisecond) + carry / 1000;
    int64_t milli = carry % 1000;
    carry = u(second) + carry / 1000;
    int64_t sec = carry % 60;
    carry = u(minute) + carry / 60;
    int64_t min = carry % 60;
    carry = u(hour) + carry / 60;
    int64_t hr = carry % 24;
    const int64_t extraDays = carry / 24;

    const int64_t y = year;
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[month - 1] + u(day) + extraDays;
    if (month <= 2 && IsLeapYear(y))
        days -= 1;
    days -= 584754;
    // Wild field values (a day of 4 billion) can leave the tick range: such a value is invalid.
    int64_t total = 0;
    if (__builtin_mul_overflow(days, 86400, &total) ||
        __builtin_add_overflow(total, hr * 3600 + min * 60 + sec, &total) ||
        __builtin_mul_overflow(total, HIGHRES_TICKS_PER_SECOND, &total) ||
        __builtin_add_overflow(total, milli * HIGHRES_TICKS_PER_MILLISECOND + micro * HIGHRES_TICKS_PER_MICROSECOND + ticks,
                               &total)) {
        MakeInvalid(true);
        return FALSE;
    }
    m_Ticks = total;
    m_Status = HIGHRES_VALID;
    return TRUE;
}

CHighResDateTime::Fields CHighResDateTime::Breakdown() const
{
    Fields f{};
    // The remainder is taken before the seconds are scaled back: near the ends of the tick range,
    // whole seconds times the ticks per second no longer fit in 64 bits.
    const int64_t seconds = FloorDiv(m_Ticks, HIGHRES_TICKS_PER_SECOND);
    int64_t remainder = m_Ticks % HIGHRES_TICKS_PER_SECOND;
    if (remainder < 0)
        remainder += HIGHRES_TICKS_PER_SECOND;
    const int64_t days = FloorDiv(seconds, 86400);
    const int64_t secondOfDay = seconds - days * 86400;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days - kDays1601To1970, &f.year, &month, &day);
    f.month = static_cast<int>(month);
    f.day = static_cast<int>(day);
    f.dayOfWeek = static_cast<int>(((days + 1) % 7 + 7) % 7);  // 1601-01-01 was a Monday
    f.hour = static_cast<int>(secondOfDay / 3600);
    f.minute = static_cast<int>(secondOfDay / 60 % 60);
    f.second = static_cast<int>(secondOfDay % 60);
    f.millisecond = static_cast<int>(remainder / HIGHRES_TICKS_PER_MILLISECOND);
    f.microsecond = static_cast<int>(remainder / HIGHRES_TICKS_PER_MICROSECOND % 1000);
    return f;
}

int CHighResDateTime::GetYear() const
{
    return IsValid() ? static_cast<int>(Breakdown().year) : -1;
}

int CHighResDateTime::GetMonth() const
{
    return IsValid() ? Breakdown().month : -1;
}

int CHighResDateTime::GetDay() const
{
    return IsValid() ? Breakdown().day : -1;
}

int CHighResDateTime::GetHour() const
{
    return IsValid() ? Breakdown().hour : -1;
}

int CHighResDateTime::GetMinute() const
{
    return IsValid() ? Breakdown().minute : -1;
}

int CHighResDateTime::GetSecond() const
{
    return IsValid() ? Breakdown().second : -1;
}

int CHighResDateTime::GetMillisecond() const
{
    return IsValid() ? Breakdown().millisecond : -1;
}

int CHighResDateTime::GetMicrosecond() const
{
    return IsValid() ? Breakdown().microsecond : -1;
}

BOOL CHighResDateTime::GetAsSystemTime(SYSTEMTIME* out) const
{
    if (!IsValid())
        return FALSE;
    const Fields f = Breakdown();
    if (f.year < 0 || f.year > 0xFFFF)  // SYSTEMTIME has no room for it
        return FALSE;
    out->wYear = static_cast<WORD>(f.year);
    out->wMonth = static_cast<WORD>(f.month);
    out->wDayOfWeek = static_cast<WORD>(f.dayOfWeek);
    out->wDay = static_cast<WORD>(f.day);
    out->wHour = static_cast<WORD>(f.hour);
    out->wMinute = static_cast<WORD>(f.minute);
    out->wSecond = static_cast<WORD>(f.second);
    out->wMilliseconds = static_cast<WORD>(f.millisecond);
    return TRUE;
}

CHighResDateTime CHighResDateTime::operator-(const CHighResTimeSpan& span) const
{
    CHighResDateTime result;
    int64_t difference = 0;
    if (!IsValid() || span.GetStatus() != HIGHRES_VALID ||
        __builtin_sub_overflow(m_Ticks, span.GetTicks(), &difference)) {
        result.MakeInvalid(true);
        return result;
    }
    result.SetTicks(difference);
    return result;
}

CHighResDateTime& CHighResDateTime::operator-=(const CHighResTimeSpan& span)
{
    *this = *this - span;
    return *this;
}
