#pragma once
// The one formatter of numbers, dates, times of day, spans and elapsed times for display.
//
// Two forms: the user's locale (LC_NUMERIC and LC_TIME of the process environment, read into a
// locale object of our own; the process's global locale is never changed or consulted), and the
// fixed English (United States) form. A text that the user's locale cannot give (no locale, the C
// locale, a text too long for the buffer) falls back to the English form for that call.
//
// Every text is written into the caller's buffer, bounded by its size, and the buffer is returned.
// Operations without a length argument take the buffer size as a last argument, 80 by default, as
// every caller's buffer holds at least 80 characters. No member is written after start-up, so every
// operation may run on any thread.
#include <locale.h>

#include <cstddef>
#include <string>

#include "WinTypes.h"

constexpr size_t LOCALE_TEXT_SIZE = 80;

// Number styles.
constexpr int NUMBER_STYLE_WHOLE = 0;
constexpr int NUMBER_STYLE_3_DECIMALS = 1;
constexpr int NUMBER_STYLE_6_DECIMALS = 2;
constexpr int NUMBER_STYLE_FULL = 3;  // whole number, never abbreviated to millions

// Precision of the date and time texts.
constexpr int TIME_PRECISION_SECONDS = 0;
constexpr int TIME_PRECISION_MILLISECONDS = 1;
constexpr int TIME_PRECISION_MICROSECONDS = 2;

class CLocaleFormatter {
public:
    // The user's locale from the environment (LC_ALL, LC_NUMERIC / LC_TIME, LANG).
    CLocaleFormatter();
    // A named locale for both categories ("de_DE.UTF-8"); NULL reads the environment.
    explicit CLocaleFormatter(const char* localeName);
    ~CLocaleFormatter();
    CLocaleFormatter(const CLocaleFormatter&) = delete;
    CLocaleFormatter& operator=(const CLocaleFormatter&) = delete;

    void SetUSEnglishFormat(BOOL usEnglish);
    BOOL GetUSEnglishFormat() const { return m_bUSEnglish; }
    // TRUE when the user's locale is English (United States), or the C locale whose texts are the same.
    BOOL IsUserLocaleUSEnglish() const;

    const char* GetDecimalSeparator() const { return m_DecimalSeparator.c_str(); }
    const char* GetThousandSeparator() const { return m_ThousandSeparator.c_str(); }
    const char* GetTimeSeparator() const { return m_TimeSeparator.c_str(); }

    // Numbers.
    char* FormatInt64(int64_t value, size_t length, char* out, int style) const;
    char* FormatLong(int32_t value, size_t length, char* out, int style) const;
    char* FormatULong(uint32_t value, size_t length, char* out, int style) const;
    char* FormatInt(int32_t value, size_t length, char* out) const;
    char* FormatDouble(double value, size_t length, char* out, int style) const;
    char* FormatRatio(double value, char* out, size_t size = LOCALE_TEXT_SIZE) const;

    // Dates and times; ticks are 100 ns since 1601-01-01, shown without time zone conversion.
    char* FormatDateTime(int64_t ticks, size_t length, char* out, int precision) const;
    char* FormatFileTime(FILETIME time, size_t length, char* out) const;
    char* FormatDate(int64_t ticks, size_t length, char* out) const;
    char* FormatDate(int32_t dayNumber, int32_t milliseconds, size_t length, char* out) const;
    char* FormatDate(int month, int day, int year, size_t length, char* out) const;
    char* FormatTimeOfDay(int64_t ticks, char* out, int precision, size_t size = LOCALE_TEXT_SIZE) const;
    char* FormatTimeOfDay(int32_t dayNumber, int32_t milliseconds, char* out, size_t size = LOCALE_TEXT_SIZE) const;
    char* FormatTimeOfDayScaled(int64_t count, double scale, char* out, size_t size = LOCALE_TEXT_SIZE) const;
    char* FormatTime(int hour, int minute, int second, char* out, size_t size = LOCALE_TEXT_SIZE) const;

    // Durations.
    char* FormatTimeSpan(int64_t spanTicks, char* out, int precision, size_t size = LOCALE_TEXT_SIZE) const;
    char* FormatElapsed(int64_t startTicks, int64_t endTicks, char* out, size_t size = LOCALE_TEXT_SIZE) const;
    char* FormatMilliseconds(int32_t milliseconds, char* out, size_t size = LOCALE_TEXT_SIZE) const;

    struct DateTimeFields {
        int year, month, day, hour, minute, second, millisecond, microsecond;
    };

private:

    void OpenUserLocale(const char* localeName);
    void ReadSeparators();
    bool UseLocale() const { return !m_bUSEnglish && m_Locale != nullptr; }

    // Grouped whole number from its plain digits; empty when the locale cannot give it.
    std::string LocaleGroupedDigits(const std::string& digits) const;
    // A whole number, grouped: `local` in the user's locale, `english` where the locale cannot give it.
    char* WriteWhole(int64_t local, int64_t english, size_t length, char* out) const;
    // The locale's date or time of day into out (LOCALE_TEXT_SIZE bytes); its length, 0 when the
    // locale cannot give it.
    size_t LocaleDate(const DateTimeFields& f, char* out) const;
    size_t LocaleTime(const DateTimeFields& f, char* out) const;
    char* WriteDateTime(const DateTimeFields* f, size_t length, char* out, int precision) const;
    char* WriteDate(const DateTimeFields* f, size_t length, char* out) const;
    char* WriteTimeOfDay(const DateTimeFields* f, char* out, int precision, size_t size) const;

    const uint64_t m_Id;                // this formatter among all made in the process
    locale_t m_Locale = nullptr;        // the user's numeric and time conventions, or none
    std::string m_LocaleNumericName;
    std::string m_LocaleTimeName;
    std::string m_LocaleTimeFormat;     // 24-hour strftime pattern built from the locale's time format
    std::string m_DecimalSeparator = ".";
    std::string m_ThousandSeparator = ",";
    std::string m_TimeSeparator = ":";
    BOOL m_bUSEnglish = FALSE;
};
