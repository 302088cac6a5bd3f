#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <memory>
#include <string>

#include "HighResDateTime.h"
#include "LocaleFormatter.h"
#include "support/TestNames.h"

namespace {
int64_t TicksOf(int year, int month, int day, int hour, int minute, int second, int ms, int us = 0)
{
    CHighResDateTime value;
    value.SetDateTime(year, month, day, hour, minute, second, ms, us);
    return value.GetTicks();
}

bool LocaleAvailable(const char* name)
{
    locale_t l = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0))
        return false;
    freelocale(l);
    return true;
}

// The English form must not depend on the process's global locale: every case runs once under
// the C locale and once with the process switched to German conventions (when installed).
class EnglishForm : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) != "C" && !LocaleAvailable(GetParam()))
            GTEST_SKIP() << GetParam() << " is not installed";
        std::setlocale(LC_ALL, GetParam());
        formatter.SetUSEnglishFormat(TRUE);
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    CLocaleFormatter formatter{"de_DE.UTF-8"};
    char out[80] = {};
};

TEST_P(EnglishForm, Numbers)
{
    EXPECT_STREQ(formatter.FormatInt64(999999, 80, out, 0), "999,999");
    EXPECT_STREQ(formatter.FormatInt64(1000000, 80, out, 0), "1.000M");
    EXPECT_STREQ(formatter.FormatInt64(1234567890, 80, out, 0), "1,234.568M");
    EXPECT_STREQ(formatter.FormatInt64(1234567890, 80, out, 3), "1,234,567,890");
    EXPECT_STREQ(formatter.FormatInt64(-5000000, 80, out, 0), "-5,000,000");
    EXPECT_STREQ(formatter.FormatInt64(-1234567, 80, out, 3), "-1,234,567");
    EXPECT_STREQ(formatter.FormatULong(4294967295u, 80, out, 0), "4,294.967M");
    EXPECT_STREQ(formatter.FormatLong(-2000000, 80, out, 0), "-2,000,000");
    EXPECT_STREQ(formatter.FormatLong(2000000, 80, out, 0), "2.000M");
    EXPECT_STREQ(formatter.FormatInt(2000000, 80, out), "2,000,000");
    EXPECT_STREQ(formatter.FormatDouble(0.5, 80, out, 1), "0.500");
    EXPECT_STREQ(formatter.FormatDouble(999999.9996, 80, out, 1), "1,000,000.000");
    EXPECT_STREQ(formatter.FormatDouble(1000000, 80, out, 1), "1.000M");
    EXPECT_STREQ(formatter.FormatDouble(2.7, 80, out, 0), "3");
    EXPECT_STREQ(formatter.FormatDouble(2.5, 80, out, 0), "2");
    EXPECT_STREQ(formatter.FormatDouble(3.5, 80, out, 0), "4");
    EXPECT_STREQ(formatter.FormatDouble(123456789012.0, 80, out, 3), "123,456,789,012");
    EXPECT_STREQ(formatter.FormatInt64(INT64_MIN, 80, out, 3), "-9,223,372,036,854,775,808");
    EXPECT_STREQ(formatter.FormatInt64(0, 80, out, 3), "0");
    EXPECT_STREQ(formatter.FormatInt64(1000, 80, out, 3), "1,000");
    EXPECT_STREQ(formatter.FormatULong(999, 80, out, 3), "999");
    EXPECT_STREQ(formatter.FormatDouble(1234.5, 80, out, 1), "1,234.500");
    EXPECT_STREQ(formatter.FormatDouble(1234.5, 80, out, 2), "1,234.500000");
    EXPECT_STREQ(formatter.FormatRatio(2.25, out), "2.25:1");
    EXPECT_STREQ(formatter.FormatRatio(2.5, out), "2.5:1");
    EXPECT_STREQ(formatter.FormatRatio(3.0, out), "3:1");
    EXPECT_STREQ(formatter.FormatRatio(0.0, out), "0:1");
}

TEST_P(EnglishForm, DatesAndTimes)
{
    const int64_t t = TicksOf(2009, 3, 5, 14, 7, 9, 123, 456);
    EXPECT_STREQ(formatter.FormatDateTime(t, 80, out, 0), "3/05/2009 14:07:09");
    EXPECT_STREQ(formatter.FormatDateTime(t, 80, out, 1), "3/05/2009 14:07:09.123");
    EXPECT_STREQ(formatter.FormatDateTime(t, 80, out, 2), "3/05/2009 14:07:09.123456");
    EXPECT_STREQ(formatter.FormatDateTime(TicksOf(2009, 3, 5, 9, 5, 3, 0), 80, out, 0), "3/05/2009 09:05:03");
    EXPECT_STREQ(formatter.FormatFileTime(UInt64ToFileTime(static_cast<ULONGLONG>(t)), 80, out), "3/05/2009 14:07:09");
    EXPECT_STREQ(formatter.FormatDate(t, 80, out), "3/5/2009");
    EXPECT_STREQ(formatter.FormatDate(733837, 0, 80, out), "3/5/2009");
    EXPECT_STREQ(formatter.FormatDate(3, 5, 2009, 80, out), "3/5/2009");
    EXPECT_STREQ(formatter.FormatTimeOfDay(TicksOf(2009, 3, 5, 9, 5, 3, 250), out, 1), "9:05:03.250");
    EXPECT_STREQ(formatter.FormatTimeOfDay(t, out, 2), "14:07:09.123456");
    EXPECT_STREQ(formatter.FormatTimeOfDay(733837, 32703250, out), "9:05:03.250");
    EXPECT_STREQ(formatter.FormatTimeOfDayScaled(t, 1.0, out), "14:07:09.123456");
    EXPECT_STREQ(formatter.FormatTimeOfDayScaled(3723004, 10000.0, out), "1:02:03.004000");
    EXPECT_STREQ(formatter.FormatTime(9, 5, 3, out), "9:05:03");
}

TEST_P(EnglishForm, Durations)
{
    EXPECT_STREQ(formatter.FormatTimeSpan(-15000000, out, 1), "-1.500");
    EXPECT_STREQ(formatter.FormatTimeSpan(610020000, out, 1), "1:01.002");
    EXPECT_STREQ(formatter.FormatTimeSpan(15000010, out, 2), "1.500001");
    const int64_t start = TicksOf(2009, 3, 5, 0, 0, 0, 0);
    EXPECT_STREQ(formatter.FormatElapsed(start, start, out), "< 1ms");
    EXPECT_STREQ(formatter.FormatElapsed(start, start + 9999, out), "1ms");
    EXPECT_STREQ(formatter.FormatElapsed(start, start - 100000, out), "< 1ms");
    EXPECT_STREQ(formatter.FormatElapsed(start, start + 90 * HIGHRES_TICKS_PER_SECOND, out), "1m 30.000s");
    EXPECT_STREQ(formatter.FormatElapsed(start, start + (26 * 3600 + 180) * HIGHRES_TICKS_PER_SECOND, out),
                 "1d 2h 3m 0.000s");
    EXPECT_STREQ(formatter.FormatElapsed(start, start + 2 * HIGHRES_TICKS_PER_SECOND + 50000, out), "2s 5ms");
    EXPECT_STREQ(formatter.FormatMilliseconds(3723004, out), "1:02:03.004");
    EXPECT_STREQ(formatter.FormatMilliseconds(59999, out), "59.999");
    EXPECT_STREQ(formatter.FormatMilliseconds(61000, out), "1:01.000");
}

// A span of a day or more keeps its days as hours past 24: a time column of a capture that ran for
// days must not wrap back to the hours of the last day.
TEST_P(EnglishForm, LongDurationsCountHoursPastADay)
{
    constexpr int64_t kHour = 3600 * HIGHRES_TICKS_PER_SECOND;
    const struct {
        int64_t ticks;
        int precision;
        const char* text;
    } cases[] = {
        {24 * kHour - 1, 1, "23:59:59.999"},
        {24 * kHour, 1, "24:00:00.000"},
        {25 * kHour, 1, "25:00:00.000"},
        {-25 * kHour, 1, "-25:00:00.000"},
        // One day, 19:11:12.374827: the last frame of a capture that ran for almost two days.
        {43 * kHour + 11 * 60 * HIGHRES_TICKS_PER_SECOND + 123748270, 2, "43:11:12.374827"},
        {10000 * kHour + 15000010, 2, "10000:00:01.500001"},
        {INT64_MAX, 2, "256204778:48:05.477580"},
        {INT64_MIN + 1, 2, "-256204778:48:05.477580"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(formatter.FormatTimeSpan(c.ticks, out, c.precision), c.text) << c.ticks;
}

INSTANTIATE_TEST_SUITE_P(ProcessLocales, EnglishForm, ::testing::Values("C", "en_US.UTF-8", "de_DE.UTF-8"),
                         test_support::ParamName());

TEST(LocaleForm, CLocaleGivesEnglishTexts)
{
    CLocaleFormatter formatter("C");
    char out[80];
    EXPECT_TRUE(formatter.IsUserLocaleUSEnglish());
    EXPECT_STREQ(formatter.FormatInt64(-5000000, 80, out, 0), "-5,000,000");
    EXPECT_STREQ(formatter.FormatDouble(2.7, 80, out, 0), "3");
    EXPECT_STREQ(formatter.FormatDateTime(TicksOf(2009, 3, 5, 14, 7, 9, 0), 80, out, 0), "3/05/2009 14:07:09");
}

TEST(LocaleForm, UnknownLocaleFallsBackToEnglish)
{
    CLocaleFormatter formatter("xx_NOPE.UTF-8");
    char out[80];
    EXPECT_STREQ(formatter.GetDecimalSeparator(), ".");
    EXPECT_STREQ(formatter.FormatInt64(999999, 80, out, 0), "999,999");
}

TEST(LocaleForm, AmericanEnglish)
{
    if (!LocaleAvailable("en_US.UTF-8"))
        GTEST_SKIP() << "en_US.UTF-8 is not installed";
    CLocaleFormatter formatter("en_US.UTF-8");
    char out[80];
    EXPECT_TRUE(formatter.IsUserLocaleUSEnglish());
    EXPECT_STREQ(formatter.FormatInt64(999999, 80, out, 0), "999,999");
    EXPECT_STREQ(formatter.FormatInt64(-5000000, 80, out, 0), "(5,000,000)");
    EXPECT_STREQ(formatter.FormatInt64(1234567890, 80, out, 0), "1,234.568M");
    EXPECT_STREQ(formatter.FormatDouble(2.7, 80, out, 0), "2");
    EXPECT_STREQ(formatter.FormatDouble(1.9996, 80, out, 1), "2.000");
    EXPECT_STREQ(formatter.FormatTime(9, 5, 3, out), "9:05:03");
}

TEST(LocaleForm, German)
{
    if (!LocaleAvailable("de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    CLocaleFormatter formatter("de_DE.UTF-8");
    char out[80];
    EXPECT_FALSE(formatter.IsUserLocaleUSEnglish());
    EXPECT_STREQ(formatter.GetDecimalSeparator(), ",");
    EXPECT_STREQ(formatter.GetThousandSeparator(), ".");
    EXPECT_STREQ(formatter.FormatInt64(1234567, 80, out, 3), "1.234.567");
    EXPECT_STREQ(formatter.FormatInt64(-5000000, 80, out, 3), "(5.000.000)");
    EXPECT_STREQ(formatter.FormatInt(-999, 80, out), "(999)");
    EXPECT_STREQ(formatter.FormatDouble(1234567.9, 80, out, 3), "1.234.567");
    EXPECT_STREQ(formatter.FormatDouble(0.7, 80, out, 0), "0");
    // The abbreviated form is the same in every locale.
    EXPECT_STREQ(formatter.FormatInt64(1234567890, 80, out, 0), "1,234.568M");
    EXPECT_STREQ(formatter.FormatDouble(1234.5, 80, out, 1), "1.234,500");
    EXPECT_STREQ(formatter.FormatDouble(0.0000015, 80, out, 2), "0,000002");
    const int64_t t = TicksOf(2009, 3, 5, 9, 5, 3, 123, 456);
    EXPECT_STREQ(formatter.FormatDateTime(t, 80, out, 2), "05.03.2009 09:05:03,123456");
    EXPECT_STREQ(formatter.FormatDate(t, 80, out), "05.03.2009");
    EXPECT_STREQ(formatter.FormatTimeOfDay(t, out, 1), "09:05:03,123");
    EXPECT_STREQ(formatter.FormatTimeSpan(-15000000, out, 1), "-1,500");

    formatter.SetUSEnglishFormat(TRUE);
    EXPECT_STREQ(formatter.FormatDateTime(t, 80, out, 1), "3/05/2009 09:05:03.123");
    EXPECT_STREQ(formatter.FormatTimeSpan(610020000, out, 1), "1:01.002");
    formatter.SetUSEnglishFormat(FALSE);
    EXPECT_STREQ(formatter.GetDecimalSeparator(), ",");
}

// What a formatter's locale wrote is remembered on the thread: formatters of other locales (one made
// where another was), other days and other seconds in turn each get their own texts.
TEST(LocaleForm, LocaleTextsOfFormattersAndInstantsInTurn)
{
    if (!LocaleAvailable("de_DE.UTF-8") || !LocaleAvailable("en_US.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 or en_US.UTF-8 is not installed";
    const int64_t first = TicksOf(2009, 3, 5, 9, 5, 3, 123, 456);
    const int64_t nextDay = TicksOf(2009, 3, 6, 9, 5, 3, 123, 456);
    const int64_t nextSecond = TicksOf(2009, 3, 6, 9, 5, 4, 0);
    CLocaleFormatter german("de_DE.UTF-8");
    CLocaleFormatter american("en_US.UTF-8");
    char out[80];
    for (int round = 0; round < 2; ++round) {
        EXPECT_STREQ(german.FormatDateTime(first, 80, out, 2), "05.03.2009 09:05:03,123456");
        EXPECT_STREQ(american.FormatDateTime(first, 80, out, 2), "03/05/2009 9:05:03.123456");
        EXPECT_STREQ(german.FormatDateTime(nextDay, 80, out, 2), "06.03.2009 09:05:03,123456");
        EXPECT_STREQ(german.FormatDateTime(nextSecond, 80, out, 1), "06.03.2009 09:05:04,000");
        EXPECT_STREQ(american.FormatTimeOfDay(nextSecond, out, 1), "9:05:04.000");
        EXPECT_STREQ(german.FormatDate(nextSecond, 80, out), "06.03.2009");
    }
    auto replaced = std::make_unique<CLocaleFormatter>("de_DE.UTF-8");
    EXPECT_STREQ(replaced->FormatDateTime(first, 80, out, 0), "05.03.2009 09:05:03");
    replaced.reset();
    replaced = std::make_unique<CLocaleFormatter>("en_US.UTF-8");
    EXPECT_STREQ(replaced->FormatDateTime(first, 80, out, 0), "03/05/2009 9:05:03");
}

TEST(LocaleForm, ShortBufferFallsBackAndStaysBounded)
{
    CLocaleFormatter formatter("C");
    char out[6] = {};
    EXPECT_STREQ(formatter.FormatInt64(1234567, 6, out, 3), "1,234");
    char span[4];
    EXPECT_STREQ(formatter.FormatTimeSpan(25 * 3600 * HIGHRES_TICKS_PER_SECOND, span, 1, sizeof(span)), "25:");
}

TEST(LocaleForm, InvalidInstantGivesEmptyText)
{
    CLocaleFormatter formatter("C");
    char out[80] = "x";
    EXPECT_STREQ(formatter.FormatFileTime(FILETIME{0, 0x80000000u}, 80, out), "");
}
}  // namespace
