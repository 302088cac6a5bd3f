#include "LocaleFormatter.h"

#include <langinfo.h>

#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "DayNumber.h"
#include "FileTime.h"
#include "HighResDateTime.h"
#include "NumberText.h"
#include "StringFunctions.h"

namespace {
// Longest separator taken from a locale; a longer one is cut, so that formatted numbers stay bounded.
constexpr size_t kSeparatorLimit = 80;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return length < 0 ? std::string() : std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof(buffer) - 1));
}

std::string EnvironmentLocale(const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return "C";
}

// The C locale has no conventions of a user's language; its texts are the English form's.
bool IsCLocale(const std::string& name)
{
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

std::string Limited(const char* text)
{
    return std::string(text == nullptr ? "" : text, text == nullptr ? 0 : strnlen(text, kSeparatorLimit));
}

std::string Millions(double value)
{
    std::string text = FormatFixed(value / 1000000.0, 3) + "M";
    return InsertThousandsCommas(text);
}

std::string EnglishGrouped(std::string digits)
{
    return InsertThousandsCommas(digits);
}

// Expands the composite conversions of a time format so the hour and minute fields stand alone.
std::string ExpandTimeFormat(const std::string& format)
{
    std::string expanded;
    for (size_t i = 0; i < format.size(); i++) {
        if (format[i] == '%' && i + 1 < format.size()) {
            const char c = format[i + 1];
            if (c == 'T' || c == 'R' || c == 'r') {
                expanded += c == 'T' ? "%H:%M:%S" : c == 'R' ? "%H:%M" : "%I:%M:%S %p";
                i++;
                continue;
            }
            expanded += format.substr(i, 2);
            i++;
            continue;
        }
        expanded += format[i];
    }
    return expanded;
}

CLocaleFormatter::DateTimeFields* NoFields()
{
    return nullptr;
}
}  // namespace

CLocaleFormatter::CLocaleFormatter() : CLocaleFormatter(nullptr) {}

CLocaleFormatter::CLocaleFormatter(const char* localeName)
{
    OpenUserLocale(localeName);
    ReadSeparators();
}

CLocaleFormatter::~CLocaleFormatter()
{
    if (m_Locale != nullptr)
        freelocale(m_Locale);
}

void CLocaleFormatter::OpenUserLocale(const char* localeName)
{
    m_LocaleNumericName = localeName != nullptr ? localeName : EnvironmentLocale("LC_NUMERIC");
    m_LocaleTimeName = localeName != nullptr ? localeName : EnvironmentLocale("LC_TIME");
    if (IsCLocale(m_LocaleNumericName) && IsCLocale(m_LocaleTimeName))
        return;
    locale_t numeric = newlocale(LC_NUMERIC_MASK, m_LocaleNumericName.c_str(), static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0))
        return;
    locale_t both = newlocale(LC_TIME_MASK, m_LocaleTimeName.c_str(), numeric);
    if (both == static_cast<locale_t>(0)) {
        freelocale(numeric);
        return;
    }
    m_Locale = both;
}

void CLocaleFormatter::ReadSeparators()
{
    if (m_Locale == nullptr) {
        m_DecimalSeparator.assign(1, '.');
        m_ThousandSeparator.assign(1, ',');
        m_TimeSeparator.assign(1, ':');
        m_LocaleTimeFormat.clear();
        return;
    }
    m_DecimalSeparator = Limited(nl_langinfo_l(RADIXCHAR, m_Locale));
    if (m_DecimalSeparator.empty())
        m_DecimalSeparator.assign(1, '.');
    m_ThousandSeparator = Limited(nl_langinfo_l(THOUSEP, m_Locale));

    // The time separator is what stands between the hour and the minute of the locale's time format;
    // the times are always written with a 24-hour clock, its hour unpadded where the locale uses a
    // 12-hour clock (9:05:03), as the locale's own hour field would be.
    const std::string format = ExpandTimeFormat(Limited(nl_langinfo_l(T_FMT, m_Locale)));
    m_TimeSeparator.assign(1, ':');
    std::string hour = "%H";
    const size_t minute = format.find("%M");
    for (size_t i = 0; minute != std::string::npos && i < minute; i++) {
        if (format[i] != '%')
            continue;
        size_t letter = i + 1;
        while (letter < minute && std::strchr("-_0^#EO", format[letter]) != nullptr)
            letter++;
        if (letter < minute && std::strchr("HIkl", format[letter]) != nullptr) {
            const std::string between = format.substr(letter + 1, minute - letter - 1);
            if (!between.empty() && between.find('%') == std::string::npos)
                m_TimeSeparator = between;
            if (format[letter] == 'I' || format[letter] == 'l')
                hour = "%-H";
        }
    }
    std::string escaped;  // a "%" in a separator must stay literal in the strftime pattern
    for (char c : m_TimeSeparator) {
        escaped += c;
        if (c == '%')
            escaped += '%';
    }
    m_LocaleTimeFormat = hour + escaped + "%M" + escaped + "%S";
}

void CLocaleFormatter::SetUSEnglishFormat(BOOL usEnglish)
{
    m_bUSEnglish = usEnglish ? TRUE : FALSE;
    if (m_bUSEnglish) {
        m_DecimalSeparator.assign(1, '.');
        m_ThousandSeparator.assign(1, ',');
        m_TimeSeparator.assign(1, ':');
    } else {
        ReadSeparators();
    }
}

BOOL CLocaleFormatter::IsUserLocaleUSEnglish() const
{
    const auto english = [](const std::string& name) { return IsCLocale(name) || name.rfind("en_US", 0) == 0; };
    return english(m_LocaleNumericName) && english(m_LocaleTimeName);
}

// ---- numbers -------------------------------------------------------------------------------

std::string CLocaleFormatter::LocaleGroupedDigits(const std::string& digits) const
{
    if (!UseLocale())
        return std::string();
    const bool negative = !digits.empty() && digits[0] == '-';
    const std::string body = negative ? digits.substr(1) : digits;
    std::string grouped;
    for (size_t i = 0; i < body.size(); i++) {
        if (i > 0 && (body.size() - i) % 3 == 0)
            grouped += m_ThousandSeparator;
        grouped += body[i];
    }
    return negative ? "(" + grouped + ")" : grouped;
}

char* CLocaleFormatter::WriteNumber(const std::string& digits, size_t length, char* out) const
{
    const std::string local = LocaleGroupedDigits(digits);
    if (!local.empty() && local.size() < length)
        return CopyText(out, length, local);
    return CopyText(out, length, EnglishGrouped(digits));
}

char* CLocaleFormatter::FormatInt64(int64_t value, size_t length, char* out, int style) const
{
    if (style != NUMBER_STYLE_FULL && value >= 1000000)
        return CopyText(out, length, Millions(static_cast<double>(value)));
    return WriteNumber(Format("%" PRId64, value), length, out);
}

char* CLocaleFormatter::FormatLong(int32_t value, size_t length, char* out, int style) const
{
    if (style != NUMBER_STYLE_FULL && value >= 1000000)
        return CopyText(out, length, Millions(value));
    return WriteNumber(Format("%" PRId32, value), length, out);
}

char* CLocaleFormatter::FormatULong(uint32_t value, size_t length, char* out, int style) const
{
    if (style != NUMBER_STYLE_FULL && value >= 1000000u)
        return CopyText(out, length, Millions(value));
    return WriteNumber(Format("%" PRIu32, value), length, out);
}

char* CLocaleFormatter::FormatInt(int32_t value, size_t length, char* out) const
{
    return WriteNumber(Format("%" PRId32, value), length, out);
}

char* CLocaleFormatter::FormatDouble(double value, size_t length, char* out, int style) const
{
    const bool decimals = style == NUMBER_STYLE_3_DECIMALS || style == NUMBER_STYLE_6_DECIMALS;
    if (style != NUMBER_STYLE_FULL && value >= 1000000.0)
        return CopyText(out, length, Millions(value));
    if (UseLocale() && std::isfinite(value)) {
        std::string local;
        if (!decimals) {
            local = LocaleGroupedDigits(FormatFixed(std::floor(value), 0));
        } else {
            const double factor = style == NUMBER_STYLE_3_DECIMALS ? 1000.0 : 1000000.0;
            const double rounded = std::round(value * factor);
            const double whole = std::floor(rounded / factor);
            const double fraction = rounded - whole * factor;
            const std::string grouped = LocaleGroupedDigits(FormatFixed(whole, 0));
            std::string digits = FormatFixed(fraction, 0);
            const size_t width = style == NUMBER_STYLE_3_DECIMALS ? 3 : 6;
            if (digits.size() < width)
                digits.insert(0, width - digits.size(), '0');
            if (!grouped.empty())
                local = grouped + m_DecimalSeparator + digits;
        }
        if (!local.empty() && local.size() < length)
            return CopyText(out, length, local);
    }
    const int places = style == NUMBER_STYLE_3_DECIMALS ? 3 : style == NUMBER_STYLE_6_DECIMALS ? 6 : 0;
    return CopyText(out, length, EnglishGrouped(FormatFixed(value, places)));
}

char* CLocaleFormatter::FormatRatio(double value, char* out, size_t size) const
{
    std::string text = FormatFixed(value, 3);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return CopyText(out, size, text + ":1");
}

// ---- dates and times -----------------------------------------------------------------------

namespace {
bool FieldsOf(const CHighResDateTime& value, CLocaleFormatter::DateTimeFields* f);
}

std::string CLocaleFormatter::LocaleDate(const DateTimeFields& f) const
{
    if (!UseLocale())
        return std::string();
    tm fields{};
    fields.tm_year = f.year - 1900;
    fields.tm_mon = f.month - 1;
    fields.tm_mday = f.day;
    const int64_t days = DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day));
    fields.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    char buffer[LOCALE_TEXT_SIZE];
    const size_t length = strftime_l(buffer, sizeof(buffer), nl_langinfo_l(D_FMT, m_Locale), &fields, m_Locale);
    return std::string(buffer, length);
}

std::string CLocaleFormatter::LocaleTime(const DateTimeFields& f) const
{
    if (!UseLocale())
        return std::string();
    tm fields{};
    fields.tm_hour = f.hour;
    fields.tm_min = f.minute;
    fields.tm_sec = f.second;
    char buffer[LOCALE_TEXT_SIZE];
    const size_t length = strftime_l(buffer, sizeof(buffer), m_LocaleTimeFormat.c_str(), &fields, m_Locale);
    return std::string(buffer, length);
}

char* CLocaleFormatter::WriteDateTime(const DateTimeFields* f, size_t length, char* out, int precision) const
{
    if (f == nullptr)
        return CopyText(out, length, std::string());
    const std::string date = LocaleDate(*f);
    const std::string time = LocaleTime(*f);
    if (!date.empty() && !time.empty()) {
        std::string text = date + " " + time;
        if (precision >= TIME_PRECISION_MILLISECONDS)
            text += m_DecimalSeparator + Format("%3.3d", f->millisecond);
        if (precision >= TIME_PRECISION_MICROSECONDS)
            text += Format("%3.3d", f->microsecond);
        if (text.size() < length)
            return CopyText(out, length, text);
    }
    std::string text = Format("%d/%2.2d/%4.4d %2.2d:%2.2d:%2.2d", f->month, f->day, f->year, f->hour, f->minute, f->second);
    if (precision >= TIME_PRECISION_MILLISECONDS)
        text += Format(".%3.3d", f->millisecond);
    if (precision >= TIME_PRECISION_MICROSECONDS)
        text += Format("%3.3d", f->microsecond);
    return CopyText(out, length, text);
}

char* CLocaleFormatter::WriteDate(const DateTimeFields* f, size_t length, char* out) const
{
    if (f == nullptr)
        return CopyText(out, length, std::string());
    const std::string date = LocaleDate(*f);
    if (!date.empty() && date.size() < length)
        return CopyText(out, length, date);
    return CopyText(out, length, Format("%d/%d/%d", f->month, f->day, f->year));
}

char* CLocaleFormatter::WriteTimeOfDay(const DateTimeFields* f, char* out, int precision, size_t size) const
{
    if (f == nullptr)
        return CopyText(out, size, std::string());
    const bool micro = precision >= TIME_PRECISION_MICROSECONDS;
    const std::string time = LocaleTime(*f);
    std::string text;
    if (!time.empty()) {
        text = time + m_DecimalSeparator + Format("%3.3d", f->millisecond);
    } else {
        const char* t = m_TimeSeparator.c_str();
        text = Format("%d%s%2.2d%s%2.2d%s%3.3d", f->hour, t, f->minute, t, f->second, m_DecimalSeparator.c_str(),
                      f->millisecond);
    }
    if (micro)
        text += Format("%3.3d", f->microsecond);
    return CopyText(out, size, text);
}

namespace {
bool FieldsOf(const CHighResDateTime& value, CLocaleFormatter::DateTimeFields* f)
{
    if (!value.IsValid())
        return false;
    *f = {value.GetYear(), value.GetMonth(), value.GetDay(), value.GetHour(), value.GetMinute(),
          value.GetSecond(), value.GetMillisecond(), value.GetMicrosecond()};
    return true;
}

CLocaleFormatter::DateTimeFields FieldsOfDayNumber(int32_t dayNumber, int32_t milliseconds)
{
    CLocaleFormatter::DateTimeFields f{};
    DateFromDayNumber(dayNumber, &f.month, &f.day, &f.year);
    SplitTimeOfDayMs(milliseconds, &f.hour, &f.minute, &f.second, &f.millisecond);
    return f;
}
}  // namespace

char* CLocaleFormatter::FormatDateTime(int64_t ticks, size_t length, char* out, int precision) const
{
    DateTimeFields f{};
    return WriteDateTime(FieldsOf(CHighResDateTime(ticks), &f) ? &f : NoFields(), length, out, precision);
}

char* CLocaleFormatter::FormatFileTime(FILETIME time, size_t length, char* out) const
{
    CHighResDateTime value;
    value.SetFromFileTime(time);
    DateTimeFields f{};
    return WriteDateTime(FieldsOf(value, &f) ? &f : NoFields(), length, out, TIME_PRECISION_SECONDS);
}

char* CLocaleFormatter::FormatDate(int64_t ticks, size_t length, char* out) const
{
    DateTimeFields f{};
    return WriteDate(FieldsOf(CHighResDateTime(ticks), &f) ? &f : NoFields(), length, out);
}

char* CLocaleFormatter::FormatDate(int32_t dayNumber, int32_t milliseconds, size_t length, char* out) const
{
    const DateTimeFields f = FieldsOfDayNumber(dayNumber, milliseconds);
    return WriteDate(&f, length, out);
}

char* CLocaleFormatter::FormatDate(int month, int day, int year, size_t length, char* out) const
{
    const DateTimeFields f{year, month, day, 0, 0, 0, 0, 0};
    return WriteDate(&f, length, out);
}

char* CLocaleFormatter::FormatTimeOfDay(int64_t ticks, char* out, int precision, size_t size) const
{
    DateTimeFields f{};
    return WriteTimeOfDay(FieldsOf(CHighResDateTime(ticks), &f) ? &f : NoFields(), out, precision, size);
}

char* CLocaleFormatter::FormatTimeOfDay(int32_t dayNumber, int32_t milliseconds, char* out, size_t size) const
{
    const DateTimeFields f = FieldsOfDayNumber(dayNumber, milliseconds);
    return WriteTimeOfDay(&f, out, TIME_PRECISION_MILLISECONDS, size);
}

char* CLocaleFormatter::FormatTimeOfDayScaled(int64_t count, double scale, char* out, size_t size) const
{
    int64_t ticks = count;
    if (scale != 1.0) {
        const double product = std::trunc(static_cast<double>(count) * scale);
        // A product outside the tick range (or not a number) has no time of day.
        if (!(product >= -9.2e18 && product <= 9.2e18))
            return CopyText(out, size, std::string());
        ticks = static_cast<int64_t>(product);
    }
    DateTimeFields f{};
    return WriteTimeOfDay(FieldsOf(CHighResDateTime(ticks), &f) ? &f : NoFields(), out, TIME_PRECISION_MICROSECONDS,
                          size);
}

char* CLocaleFormatter::FormatTime(int hour, int minute, int second, char* out, size_t size) const
{
    const DateTimeFields f{0, 1, 1, hour, minute, second, 0, 0};
    const std::string time = LocaleTime(f);
    if (!time.empty())
        return CopyText(out, size, time);
    const char* t = m_TimeSeparator.c_str();
    return CopyText(out, size, Format("%d%s%2.2d%s%2.2d", hour, t, minute, t, second));
}

// ---- durations -----------------------------------------------------------------------------

char* CLocaleFormatter::FormatTimeSpan(int64_t spanTicks, char* out, int precision, size_t size) const
{
    const CHighResTimeSpan span(spanTicks);
    const int hours = std::abs(span.GetHours());
    const int minutes = std::abs(span.GetMinutes());
    const int seconds = std::abs(span.GetSeconds());
    const int milliseconds = std::abs(span.GetMilliseconds());
    const char* sign = spanTicks < 0 ? "-" : "";
    const char* t = m_TimeSeparator.c_str();
    const char* d = m_DecimalSeparator.c_str();
    std::string text;
    if (hours > 0)
        text = Format("%s%d%s%2.2d%s%2.2d%s%3.3d", sign, hours, t, minutes, t, seconds, d, milliseconds);
    else if (minutes > 0)
        text = Format("%s%d%s%2.2d%s%3.3d", sign, minutes, t, seconds, d, milliseconds);
    else
        text = Format("%s%d%s%3.3d", sign, seconds, d, milliseconds);
    if (precision >= TIME_PRECISION_MICROSECONDS)
        text += Format("%3.3d", std::abs(span.GetMicroseconds()));
    return CopyText(out, size, text);
}

char* CLocaleFormatter::FormatElapsed(int64_t startTicks, int64_t endTicks, char* out, size_t size) const
{
    // Wrapping arithmetic: any two tick counts give some span instead of an overflow.
    const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(endTicks) - static_cast<uint64_t>(startTicks) + 1);
    const CHighResTimeSpan span(ticks);
    const char* d = m_DecimalSeparator.c_str();
    std::string text;
    if (span.GetDays() >= 1)
        text = Format("%dd %dh %dm %d%s%3.3ds", span.GetDays(), span.GetHours(), span.GetMinutes(), span.GetSeconds(), d,
                      span.GetMilliseconds());
    else if (span.GetHours() >= 1)
        text = Format("%dh %dm %d%s%3.3ds", span.GetHours(), span.GetMinutes(), span.GetSeconds(), d,
                      span.GetMilliseconds());
    else if (span.GetMinutes() >= 1)
        text = Format("%dm %d%s%3.3ds", span.GetMinutes(), span.GetSeconds(), d, span.GetMilliseconds());
    else if (span.GetSeconds() >= 1)
        text = Format("%ds %dms", span.GetSeconds(), span.GetMilliseconds());
    else if (span.GetMilliseconds() >= 1)
        text = Format("%dms", span.GetMilliseconds());
    else
        text = "< 1ms";
    return CopyText(out, size, text);
}

char* CLocaleFormatter::FormatMilliseconds(int32_t milliseconds, char* out, size_t size) const
{
    const int32_t hours = milliseconds / 3600000;
    const int32_t seconds = milliseconds / 1000 - hours * 3600;
    const int32_t minutes = seconds / 60;
    const int32_t ms = milliseconds % 1000;
    const char* t = m_TimeSeparator.c_str();
    const char* d = m_DecimalSeparator.c_str();
    std::string text;
    if (hours > 0)
        text = Format("%" PRId32 "%s%2.2" PRId32 "%s%2.2" PRId32 "%s%3.3" PRId32, hours, t, minutes, t, seconds % 60, d, ms);
    else if (minutes > 0)
        text = Format("%" PRId32 "%s%2.2" PRId32 "%s%3.3" PRId32, minutes, t, seconds % 60, d, ms);
    else
        text = Format("%" PRId32 "%s%3.3" PRId32, seconds % 60, d, ms);
    return CopyText(out, size, text);
}
