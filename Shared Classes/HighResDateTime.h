#pragma once
// An instant and a signed duration at the 100-nanosecond resolution of FILETIME.
// Instants count ticks since 1601-01-01 00:00:00 of the clock they came from (proleptic Gregorian).
#include "WinTypes.h"

constexpr int64_t HIGHRES_TICKS_PER_MICROSECOND = 10;
constexpr int64_t HIGHRES_TICKS_PER_MILLISECOND = 10000;
constexpr int64_t HIGHRES_TICKS_PER_SECOND = 10000000;
constexpr int64_t HIGHRES_TICKS_PER_DAY = 864000000000;

enum HIGHRES_STATUS : int32_t { HIGHRES_VALID = 0, HIGHRES_INVALID = 1 };

class CHighResTimeSpan {
public:
    CHighResTimeSpan() = default;
    explicit CHighResTimeSpan(int64_t ticks) : m_Ticks(ticks) {}
    static CHighResTimeSpan Invalid();

    int32_t GetStatus() const { return m_Status; }
    int64_t GetTicks() const { return m_Ticks; }

    // Every part truncates toward zero and carries the sign of the span.
    int64_t GetTotalMilliseconds() const { return m_Ticks / HIGHRES_TICKS_PER_MILLISECOND; }
    int GetDays() const;
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;
    int GetMilliseconds() const;
    int GetMicroseconds() const;

    CHighResTimeSpan operator-(const CHighResTimeSpan& other) const;

private:
    int32_t m_Status = HIGHRES_VALID;
    int64_t m_Ticks = 0;
};

class CHighResDateTime {
public:
    CHighResDateTime() = default;
    explicit CHighResDateTime(int64_t ticks) : m_Ticks(ticks) {}

    void SetTicks(int64_t ticks);
    int64_t GetTicks() const { return m_Ticks; }
    int32_t GetStatus() const { return m_Status; }
    bool IsValid() const { return m_Status == HIGHRES_VALID; }

    // The local date and time now, to the millisecond.
    static CHighResDateTime GetCurrentTime();

    BOOL SetFromSystemTime(const SYSTEMTIME& time);
    // The part below one millisecond is dropped, as the calendar breakdown has no room for it.
    BOOL SetFromFileTime(const FILETIME& time);
    // Year -29000..29000 and month 1..12; other fields carry upward (a 32nd of January is 1 February).
    BOOL SetDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                     int microsecond = 0, int nanosecond = 0);

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetMillisecond() const;
    int GetMicrosecond() const;
    BOOL GetAsSystemTime(SYSTEMTIME* out) const;

    CHighResDateTime operator-(const CHighResTimeSpan& span) const;
    CHighResDateTime& operator-=(const CHighResTimeSpan& span);

private:
    struct Fields {
        int64_t year;
        int month, day, dayOfWeek;  // day of week 0 = Sunday
        int hour, minute, second, millisecond, microsecond;
    };
    Fields Breakdown() const;
    void MakeInvalid(bool clearTicks);

    int32_t m_Status = HIGHRES_VALID;
    int64_t m_Ticks = 0;
};
