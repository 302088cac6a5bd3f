#include <gtest/gtest.h>

#include <cstdio>

#include "DayNumber.h"
#include "FileTime.h"
#include "HighResDateTime.h"
#include "NumberText.h"
#include "support/TestNames.h"

namespace {
int64_t TicksOf(int year, int month, int day, int hour, int minute, int second, int ms)
{
    CHighResDateTime value;
    EXPECT_TRUE(value.SetDateTime(year, month, day, hour, minute, second, ms));
    return value.GetTicks();
}

TEST(HighResDateTime, TickZeroIsMonday1601)
{
    CHighResDateTime value(0);
    SYSTEMTIME st{};
    ASSERT_TRUE(value.GetAsSystemTime(&st));
    EXPECT_EQ(st.wYear, 1601);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    EXPECT_EQ(st.wDayOfWeek, 1);
    EXPECT_EQ(value.GetHour(), 0);
}

TEST(HighResDateTime, FileTimeOf2000)
{
    SYSTEMTIME st{2000, 1, 0, 1, 0, 0, 0, 0};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    const CHighResDateTime value(static_cast<int64_t>(FileTimeToUInt64(ft)));
    EXPECT_EQ(value.GetYear(), 2000);
    EXPECT_EQ(value.GetMonth(), 1);
    EXPECT_EQ(value.GetDay(), 1);
    EXPECT_EQ(value.GetHour(), 0);
    EXPECT_EQ(value.GetTicks(), TicksOf(2000, 1, 1, 0, 0, 0, 0));
}

TEST(HighResDateTime, FileTimeDropsSubMillisecond)
{
    const int64_t exact = TicksOf(2000, 2, 29, 12, 34, 56, 789) + 1234;
    CHighResDateTime value;
    ASSERT_TRUE(value.SetFromFileTime(UInt64ToFileTime(static_cast<ULONGLONG>(exact))));
    EXPECT_EQ(value.GetTicks(), TicksOf(2000, 2, 29, 12, 34, 56, 789));
    EXPECT_EQ(value.GetDay(), 29);
    EXPECT_EQ(value.GetMonth(), 2);
}

TEST(HighResDateTime, OutOfRangeYearIsInvalid)
{
    SYSTEMTIME st{29001, 1, 0, 1, 0, 0, 0, 0};
    CHighResDateTime value;
    EXPECT_FALSE(value.SetFromSystemTime(st));
    EXPECT_EQ(value.GetHour(), -1);
    EXPECT_EQ(value.GetYear(), -1);
    SYSTEMTIME untouched{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(value.GetAsSystemTime(&untouched));
    EXPECT_EQ(untouched.wYear, 1);
}

TEST(HighResDateTime, BadFileTimeKeepsTicks)
{
    CHighResDateTime value(12345);
    EXPECT_FALSE(value.SetFromFileTime(FILETIME{0, 0x80000000u}));
    EXPECT_EQ(value.GetStatus(), HIGHRES_INVALID);
    EXPECT_EQ(value.GetTicks(), 12345);
}

TEST(HighResDateTime, DayBeyondMonthRunsOn)
{
    EXPECT_EQ(TicksOf(2001, 1, 32, 0, 0, 0, 0), TicksOf(2001, 2, 1, 0, 0, 0, 0));
    EXPECT_EQ(TicksOf(2001, 1, 1, 0, 0, 0, 86400000), TicksOf(2001, 1, 2, 0, 0, 0, 0));
}

TEST(HighResDateTime, WildFieldsAreInvalidNotOverflow)
{
    CHighResDateTime value;
    EXPECT_FALSE(value.SetDateTime(29000, 12, -1, -1, -1, -1, -1, -1, -1));
    EXPECT_EQ(value.GetStatus(), HIGHRES_INVALID);
}

TEST(HighResDateTime, RoundTripAcrossYears)
{
    for (int year : {1601, 1900, 1970, 2000, 2100, 2400, 9999, 29000}) {
        for (int month : {1, 2, 3, 12}) {
            const CHighResDateTime value(TicksOf(year, month, 28, 23, 59, 58, 999));
            EXPECT_EQ(value.GetYear(), year);
            EXPECT_EQ(value.GetMonth(), month);
            EXPECT_EQ(value.GetDay(), 28);
            EXPECT_EQ(value.GetSecond(), 58);
            EXPECT_EQ(value.GetMillisecond(), 999);
        }
    }
}

// Any 64-bit tick count breaks down to a date, also at both ends of the range, where whole seconds
// scaled back to ticks no longer fit.
struct BreakdownCase {
    const char* Name;
    int64_t Ticks;
    int Year, Month, Day, Hour, Minute, Second, Millisecond, Microsecond;
};

class HighResBreakdown : public ::testing::TestWithParam<BreakdownCase> {};

TEST_P(HighResBreakdown, EveryField)
{
    const BreakdownCase& c = GetParam();
    const CHighResDateTime value(c.Ticks);
    EXPECT_EQ(value.GetYear(), c.Year);
    EXPECT_EQ(value.GetMonth(), c.Month);
    EXPECT_EQ(value.GetDay(), c.Day);
    EXPECT_EQ(value.GetHour(), c.Hour);
    EXPECT_EQ(value.GetMinute(), c.Minute);
    EXPECT_EQ(value.GetSecond(), c.Second);
    EXPECT_EQ(value.GetMillisecond(), c.Millisecond);
    EXPECT_EQ(value.GetMicrosecond(), c.Microsecond);
}

INSTANTIATE_TEST_SUITE_P(Range, HighResBreakdown,
                         ::testing::Values(BreakdownCase{"lowest", INT64_MIN, -27627, 4, 19, 21, 11, 54, 522, 419},
                                           BreakdownCase{"one_above_lowest", INT64_MIN + 1, -27627, 4, 19, 21, 11, 54, 522, 419},
                                           BreakdownCase{"lowest_whole_second_after", INT64_MIN + 9999999, -27627, 4, 19, 21, 11, 55, 522, 419},
                                           BreakdownCase{"one_tick_before_1601", -1, 1600, 12, 31, 23, 59, 59, 999, 999},
                                           BreakdownCase{"start_of_1601", 0, 1601, 1, 1, 0, 0, 0, 0, 0},
                                           BreakdownCase{"highest", INT64_MAX, 30828, 9, 14, 2, 48, 5, 477, 580}),
                         test_support::ParamName());

TEST(HighResTimeSpan, NegativePartsCarrySign)
{
    const CHighResTimeSpan span(-15000000);
    EXPECT_EQ(span.GetSeconds(), -1);
    EXPECT_EQ(span.GetMilliseconds(), -500);
    EXPECT_EQ(span.GetTotalMilliseconds(), -1500);
}

TEST(HighResTimeSpan, EveryPartOne)
{
    const int64_t ticks = HIGHRES_TICKS_PER_DAY + 3600 * HIGHRES_TICKS_PER_SECOND + 60 * HIGHRES_TICKS_PER_SECOND +
                          HIGHRES_TICKS_PER_SECOND + HIGHRES_TICKS_PER_MILLISECOND + HIGHRES_TICKS_PER_MICROSECOND;
    const CHighResTimeSpan span(ticks);
    EXPECT_EQ(span.GetDays(), 1);
    EXPECT_EQ(span.GetHours(), 1);
    EXPECT_EQ(span.GetMinutes(), 1);
    EXPECT_EQ(span.GetSeconds(), 1);
    EXPECT_EQ(span.GetMilliseconds(), 1);
    EXPECT_EQ(span.GetMicroseconds(), 1);
}

TEST(HighResDateTime, SubtractionAndInvalidSpan)
{
    const CHighResDateTime later(TicksOf(2009, 3, 5, 14, 7, 9, 123));
    const CHighResDateTime earlier(TicksOf(2009, 3, 5, 12, 0, 0, 0));
    const CHighResDateTime duration = later - CHighResTimeSpan(earlier.GetTicks());
    EXPECT_EQ(duration.GetHour(), 2);
    EXPECT_EQ(duration.GetMinute(), 7);
    EXPECT_EQ(duration.GetSecond(), 9);
    EXPECT_EQ(duration.GetMillisecond(), 123);

    const CHighResDateTime invalid = later - CHighResTimeSpan::Invalid();
    EXPECT_EQ(invalid.GetStatus(), HIGHRES_INVALID);
    EXPECT_EQ(invalid.GetTicks(), 0);
    EXPECT_EQ((CHighResTimeSpan(5) - CHighResTimeSpan::Invalid()).GetStatus(), HIGHRES_INVALID);
    CHighResDateTime value = later;
    value -= CHighResTimeSpan(HIGHRES_TICKS_PER_SECOND);
    EXPECT_EQ(value.GetSecond(), 8);
}

// ---- day numbers ----

struct DayCase {
    int month, day, year;
    int32_t dayNumber;
};

class DayNumbers : public ::testing::TestWithParam<DayCase> {};

TEST_P(DayNumbers, BothWays)
{
    const DayCase& c = GetParam();
    EXPECT_EQ(DayNumberFromDate(c.month, c.day, c.year), c.dayNumber);
    int month = 0, day = 0, year = 0;
    DateFromDayNumber(c.dayNumber, &month, &day, &year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(year, c.year);
}

INSTANTIATE_TEST_SUITE_P(Table, DayNumbers,
                         ::testing::Values(DayCase{1, 1, 0, 1}, DayCase{1, 1, 1, 367}, DayCase{1, 1, 1970, 719529},
                                           DayCase{1, 1, 2000, 730486}, DayCase{2, 29, 2000, 730545},
                                           DayCase{3, 1, 2000, 730546}, DayCase{2, 28, 1900, 694020},
                                           DayCase{3, 1, 1900, 694021}, DayCase{3, 1, 1600, 584449},
                                           DayCase{2, 29, 1600, 584448}, DayCase{3, 1, 2300, 840118},
                                           DayCase{3, 1, 1963, 717031}),
                         [](const ::testing::TestParamInfo<DayCase>& info) {
                             char name[32];
                             std::snprintf(name, sizeof(name), "%04d_%02d_%02d", info.param.year, info.param.month,
                                           info.param.day);
                             return std::string(name);
                         });

TEST(DayNumbers, ExactOutsideOldWindow)
{
    // Every day from year 1 to 3000 converts back to itself (the old arithmetic failed outside 1963-2203).
    for (int32_t n = 367; n < DayNumberFromDate(1, 1, 3000); n += 1) {
        int month = 0, day = 0, year = 0;
        DateFromDayNumber(n, &month, &day, &year);
        ASSERT_EQ(DayNumberFromDate(month, day, year), n);
    }
}

TEST(DayNumbers, SplitAndTicks)
{
    int h = 0, m = 0, s = 0, ms = 0;
    SplitTimeOfDayMs(3723004, &h, &m, &s, &ms);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(ms, 4);
    int64_t ticks = 0;
    ASSERT_TRUE(DayAndTimeToTicks(DAY_NUMBER_1970_01_01, 49530250, &ticks));
    EXPECT_EQ(ticks, TicksOf(1970, 1, 1, 13, 45, 30, 250));
    TimeOfDayToTicks(3723004, &ticks);
    EXPECT_EQ(ticks, 3723004LL * HIGHRES_TICKS_PER_MILLISECOND);
}

TEST(DayNumbers, LocalDayAndTimeHasWholeSeconds)
{
    int32_t day = 0, ms = 0;
    GetLocalDayAndTime(&day, &ms);
    EXPECT_GT(day, DayNumberFromDate(1, 1, 2020));
    EXPECT_EQ(ms % 1000, 0);
    EXPECT_LT(ms, 86400000);
}

// ---- number and time texts ----

struct CommaCase {
    const char* in;
    const char* out;
};

class ThousandsCommas : public ::testing::TestWithParam<CommaCase> {};

TEST_P(ThousandsCommas, Groups)
{
    char buffer[84];
    snprintf(buffer, sizeof(buffer), "%s", GetParam().in);
    EXPECT_STREQ(InsertThousandsCommas(buffer, sizeof(buffer)), GetParam().out);
    std::string text = GetParam().in;
    EXPECT_EQ(InsertThousandsCommas(text), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Table, ThousandsCommas,
                         ::testing::Values(CommaCase{"1234567", "1,234,567"}, CommaCase{"1234.5678", "1,234.5678"},
                                           CommaCase{"-1234", "-1,234"}, CommaCase{"123", "123"},
                                           CommaCase{"12345 KB", "12,345 KB"},
                                           CommaCase{"12345KB", "12,345KB"},  // digits only: no "1,234,5KB"
                                           CommaCase{"abc", "abc"}, CommaCase{"", ""},
                                           CommaCase{"1000.000M", "1,000.000M"}),
                         [](const ::testing::TestParamInfo<CommaCase>& info) {
                             return "text_" + test_support::TestName(info.param.in);
                         });

TEST(ThousandsCommas, NeverOverrunsBuffer)
{
    char small[8] = "1234567";  // the grouped text needs 10 bytes: left unchanged
    EXPECT_STREQ(InsertThousandsCommas(small, sizeof(small)), "1234567");
    std::string longDigits(500, '9');
    InsertThousandsCommas(longDigits);
    EXPECT_EQ(longDigits.size(), 500u + 166u);
}

TEST(NumberTexts, GroupedForms)
{
    char out[80];
    EXPECT_STREQ(FormatIntGrouped(999999999, out, sizeof(out)), "999,999,999");
    EXPECT_STREQ(FormatIntGrouped(1500000000, out, sizeof(out)), "1,500.000M");
    EXPECT_STREQ(FormatULongGrouped(1000000000u, out, sizeof(out)), "1,000.000M");
    EXPECT_STREQ(FormatULongGrouped(4294967295u, out, sizeof(out)), "4,294.967M");
    EXPECT_STREQ(FormatDoubleGrouped(1234.5, out, sizeof(out), 1), "1,234.500");
    EXPECT_STREQ(FormatDoubleGrouped(1234.5, out, sizeof(out), 2), "1,234.500000");
    EXPECT_STREQ(FormatDoubleGrouped(2.7, out, sizeof(out), 0), "3");
    EXPECT_STREQ(FormatDoubleGrouped(2e9, out, sizeof(out), 0), "2,000.000M");
    char tiny[4];
    EXPECT_STREQ(FormatIntGrouped(123456, tiny, sizeof(tiny)), "123");
}

TEST(NumberTexts, TimeForms)
{
    char out[80];
    const int64_t t = TicksOf(2009, 3, 5, 14, 7, 9, 123) + 456 * HIGHRES_TICKS_PER_MICROSECOND;
    EXPECT_STREQ(FormatDateMDY(t, out, sizeof(out)), "3/5/2009");
    EXPECT_STREQ(FormatTimeOfDayUs(t, out, sizeof(out)), "14:07:09.123456");
    EXPECT_STREQ(FormatShortTimeUs(t, out, sizeof(out)), "14:07:09.123456");
    EXPECT_STREQ(FormatShortTimeUs(TicksOf(1601, 1, 1, 0, 7, 9, 5), out, sizeof(out)), "7:09.005000");
    EXPECT_STREQ(FormatShortTimeUs(TicksOf(1601, 1, 1, 0, 0, 9, 5), out, sizeof(out)), "9.005000");
    EXPECT_STREQ(FormatDurationMs(59999, out, sizeof(out)), "59.999");
    EXPECT_STREQ(FormatDurationMs(61000, out, sizeof(out)), "1:01.000");
    EXPECT_STREQ(FormatDurationMs(90000000, out, sizeof(out)), "25:00:00.000");
}
}  // namespace
