#include <gtest/gtest.h>

#include "FileTime.h"
#include "TimevalConversion.h"

namespace {
TEST(TimevalConversion, EpochIsFixedTickCount)
{
    FILETIME ft{};
    TimevalToFileTime(0, 0, &ft);
    EXPECT_EQ(FileTimeToUInt64(ft), 116444736000000000ULL);
    TIMEVAL32 tv{1, 1};
    FileTimeToTimeval(ft.dwLowDateTime, ft.dwHighDateTime, &tv);
    EXPECT_EQ(tv.Seconds, 0);
    EXPECT_EQ(tv.Microseconds, 0);
}

TEST(TimevalConversion, HalfSecondBeforeEpochTruncatesTowardZero)
{
    const FILETIME ft = UInt64ToFileTime(116444736000000000ULL - 5000000ULL);
    TIMEVAL32 tv{};
    FileTimeToTimeval(ft.dwLowDateTime, ft.dwHighDateTime, &tv);
    EXPECT_EQ(tv.Seconds, 0);
    EXPECT_EQ(tv.Microseconds, -500000);
}

// Every 64-bit FILETIME converts without overflow: the seconds keep their low 32 bits, the
// microseconds truncate toward zero.
TEST(TimevalConversion, EveryFileTimeOfTheWholeRange)
{
    const struct {
        ULONGLONG ticks;
        int32_t seconds;
        int32_t micro;
    } rows[] = {
        {0, 1240428288, 0},  // 1601: -11644473600 seconds
        {0x7FFFFFFFFFFFFFFFULL, 159663333, 477580},
        {0x8000000000000000ULL, 159663333, 477580},
        {0xFFFFFFFFFFFFFFFFULL, -921101622, 955161},
    };
    for (const auto& row : rows) {
        const FILETIME ft = UInt64ToFileTime(row.ticks);
        TIMEVAL32 tv{};
        FileTimeToTimeval(ft.dwLowDateTime, ft.dwHighDateTime, &tv);
        EXPECT_EQ(tv.Seconds, row.seconds) << std::hex << row.ticks;
        EXPECT_EQ(tv.Microseconds, row.micro) << std::hex << row.ticks;
    }
}

TEST(TimevalConversion, RoundTripEverySecondStep)
{
    // A prime step walks through 1970-2037 touching every kind of date.
    for (int64_t s = 0; s <= 0x7FFFFFFF; s += 7919) {
        for (int32_t us : {0, 1, 999999}) {
            FILETIME ft{};
            TimevalToFileTime(static_cast<int32_t>(s), us, &ft);
            TIMEVAL32 tv{};
            FileTimeToTimeval(ft.dwLowDateTime, ft.dwHighDateTime, &tv);
            ASSERT_EQ(tv.Seconds, s);
            ASSERT_EQ(tv.Microseconds, us);
        }
    }
}

TEST(FileTime, SystemTimeRoundTrip)
{
    SYSTEMTIME st{2024, 2, 0, 29, 23, 59, 58, 123};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(back.wHour, 23);
    EXPECT_EQ(back.wMinute, 59);
    EXPECT_EQ(back.wSecond, 58);
    EXPECT_EQ(back.wMilliseconds, 123);
}

TEST(FileTime, RejectsImpossibleDates)
{
    SYSTEMTIME feb30{2023, 2, 0, 30, 0, 0, 0, 0};
    FILETIME ft{};
    EXPECT_FALSE(SystemTimeToFileTime(&feb30, &ft));
    SYSTEMTIME before1601{1600, 12, 0, 31, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&before1601, &ft));
}

TEST(FileTime, LocalTimeRoundTripInFixedZone)
{
    setenv("TZ", "UTC-2", 1);  // two hours east of UTC, no daylight saving
    tzset();
    const FILETIME utc = UInt64ToFileTime(133000000000000000ULL);
    FILETIME local{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_EQ(FileTimeToUInt64(local) - FileTimeToUInt64(utc), 2ULL * 3600 * 10000000);
    FILETIME back{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    EXPECT_EQ(FileTimeToUInt64(back), FileTimeToUInt64(utc));
    unsetenv("TZ");
    tzset();
}

// The kept offset is the one of the second converted: around a daylight-saving change (here the last
// Sunday of March 2026, 01:00 UTC, from one hour east to two) each instant gets the offset then in
// force, also when the times before and after the change come in one after the other.
TEST(FileTime, TheKeptLocalOffsetFollowsADaylightSavingChange)
{
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    const ULONGLONG second = FILETIME_TICKS_PER_SECOND;
    const ULONGLONG change = 13419219600 * second;  // 2026-03-29 01:00:00 UTC
    CLocalTimeOffset offset;
    const ULONGLONG times[] = {change - second, change - 1, change, change + 5, change - 2, change + 3600 * second};
    for (const ULONGLONG utc : times) {
        const FILETIME utcTime = UInt64ToFileTime(utc);
        FILETIME local{};
        ASSERT_TRUE(FileTimeToLocalFileTime(&utcTime, &local));
        EXPECT_EQ(offset.ToLocal(utc), FileTimeToUInt64(local)) << utc;
    }
    EXPECT_EQ(offset.ToLocal(change - 1) - (change - 1), 3600 * second);
    EXPECT_EQ(offset.ToLocal(change) - change, 7200 * second);
    unsetenv("TZ");
    tzset();
}
}  // namespace
