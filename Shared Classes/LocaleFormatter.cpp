#include "LocaleFormatter.h"

#include <langinfo.h>

#include <algorithm>
#include <atomic>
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

// A text put together in a fixed buffer, without the printf family or a string on the heap: the
// texts of a list row (numbers, times, spans) are written here, row after row.
class CTextBuilder {
public:
    void Put(char c)
    {
        if (m_Used < kRoom)
            m_Text[m_Used++] = c;
    }
    void Put(const char* text, size_t length)
    {
        length = std::min(length, kRoom - m_Used);
        std::memcpy(m_Text + m_Used, text, length);
        m_Used += length;
    }
    void Put(const std::string& text) { Put(text.data(), text.size()); }
    // A whole number of at least `digits` digits (leading zeros), a negative one after a "-".
    void PutNumber(int64_t value, int digits = 1)
    {
        if (value < 0)
            Put('-');
        PutDigits(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value), digits);
    }
    void PutDigits(uint64_t value, int digits = 1)
    {
        char backwards[20];
        int count = 0;
        do {
            backwards[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = count; i < digits; ++i)
            Put('0');
        while (count > 0)
            Put(backwards[--count]);
    }
    // The digits of value with separator between groups of three.
    void PutGrouped(uint64_t value, const char* separator, size_t separatorLength)
    {
        char backwards[20];
        int count = 0;
        do {
            backwards[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = count; i > 0; --i) {
            Put(backwards[i - 1]);
            if (i > 1 && (i - 1) % 3 == 0)
                Put(separator, separatorLength);
        }
    }
    size_t Size() const { return m_Used; }
    // Into out (size bytes), cut where it does not fit but never inside a UTF-8 character.
    char* CopyTo(char* out, size_t size) const
    {
        if (out == nullptr || size == 0)
            return out;
        size_t length = m_Used;
        if (length >= size) {
            length = size - 1;
            while (length > 0 && (static_cast<unsigned char>(m_Text[length]) & 0xC0) == 0x80)
                length--;
        }
        std::memcpy(out, m_Text, length);
        out[length] = '\0';
        return out;
    }

private:
    // The longest text: a few numbers and up to four separators of the longest length taken.
    static constexpr size_t kRoom = 4 * kSeparatorLimit + 96;
    char m_Text[kRoom];
    size_t m_Used = 0;
};

// What the user's locale last wrote on this thread for one formatter (a date, or a time of day), by
// its fields: a list formats row after row of the same day, mostly of the same second, and the
// locale's writer costs more than the rest of a row.
struct LOCALE_TEXT_MEMO {
    uint64_t Formatter = 0;
    int Key[3] = {};
    char Text[LOCALE_TEXT_SIZE];
    size_t Length = 0;
    bool Holds(uint64_t formatter, int a, int b, int c) const
    {
        return Formatter == formatter && Key[0] == a && Key[1] == b && Key[2] == c;
    }
    void Keep(uint64_t formatter, int a, int b, int c, const char* text, size_t length)
    {
        Formatter = formatter;
        Key[0] = a;
        Key[1] = b;
        Key[2] = c;
        Length = std::min(length, sizeof(Text));
        std::memcpy(Text, text, Length);
    }
};

std::atomic<uint64_t> g_NextFormatterId{1};
}  // namespace

CLocaleFormatter::CLocaleFormatter() : CLocaleFormatter(nullptr) {}

CLocaleFormatter::CLocaleFormatter(const char* localeName) : m_Id(g_NextFormatterId.fetch_add(1))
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

char* CLocaleFormatter::WriteWhole(int64_t local, int64_t english, size_t length, char* out) const
{
    auto magnitude = [](int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); };
    if (UseLocale()) {
        CTextBuilder text;
        if (local < 0)
            text.Put('(');
        text.PutGrouped(magnitude(local), m_ThousandSeparator.data(), m_ThousandSeparator.size());
        if (local < 0)
            text.Put(')');
        if (text.Size() < length)
            return text.CopyTo(out, length);
    }
    CTextBuilder text;
    if (english < 0)
        text.Put('-');
    text.PutGrouped(magnitude(english), ",", 1);
    return text.CopyTo(out, length);
}

char* CLocaleFormatter::FormatInt64(int64_t value, size_t length, char* out, int style) const
{
    if (style != NUMBER_STYLE_FULL && value >= 1000000)
        return CopyText(out, length, Millions(static_cast<double>(value)));
    return WriteWhole(value, value, length, out);
}

char* CLocaleFormatter::FormatLong(int32_t value, size_t length, char* out, int style) const
{
    if (style != NUMBER_STYLE_FULL && value >= 1000000)
        return CopyText(out, length, Millions(value));
    return WriteWhole(value, value, length, out);
}

char* CLocaleFormatter::FormatULong(uint32_t value, size_t length, char* out, int style) const
{
    if (style != NUMBER_STYLE_FULL && value >= 1000000u)
        return CopyText(out, length, Millions(value));
    return WriteWhole(value, value, length, out);
}

char* CLocaleFormatter::FormatInt(int32_t value, size_t length, char* out) const
{
    return WriteWhole(value, value, length, out);
}

char* CLocaleFormatter::FormatDouble(double value, size_t length, char* out, int style) const
{
    const bool decimals = style == NUMBER_STYLE_3_DECIMALS || style == NUMBER_STYLE_6_DECIMALS;
    if (style != NUMBER_STYLE_FULL && value >= 1000000.0)
        return CopyText(out, length, Millions(value));
    // A whole number of bytes or frames, as most are: the whole numbers' writer. The user's locale
    // shows the whole part, the English form the nearest whole number.
    if (!decimals && value >= 0 && !std::signbit(value) && value < 1e15)
        return WriteWhole(static_cast<int64_t>(std::floor(value)), static_cast<int64_t>(std::nearbyint(value)), length, out);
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

size_t CLocaleFormatter::LocaleDate(const DateTimeFields& f, char* out) const
{
    if (!UseLocale())
        return 0;
    thread_local LOCALE_TEXT_MEMO memo;
    if (memo.Holds(m_Id, f.year, f.month, f.day)) {
        std::memcpy(out, memo.Text, memo.Length);
        return memo.Length;
    }
    tm fields{};
    fields.tm_year = f.year - 1900;
    fields.tm_mon = f.month - 1;
    fields.tm_mday = f.day;
    const int64_t days = DaysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day));
    fields.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    const size_t length = strftime_l(out, LOCALE_TEXT_SIZE, nl_langinfo_l(D_FMT, m_Locale), &fields, m_Locale);
    memo.Keep(m_Id, f.year, f.month, f.day, out, length);
    return length;
}

size_t CLocaleFormatter::LocaleTime(const DateTimeFields& f, char* out) const
{
    if (!UseLocale())
        return 0;
    thread_local LOCALE_TEXT_MEMO memo;
    if (memo.Holds(m_Id, f.hour, f.minute, f.second)) {
        std::memcpy(out, memo.Text, memo.Length);
        return memo.Length;
    }
    tm fields{};
    fields.tm_hour = f.hour;
    fields.tm_min = f.minute;
    fields.tm_sec = f.second;
    const size_t length = strftime_l(out, LOCALE_TEXT_SIZE, m_LocaleTimeFormat.c_str(), &fields, m_Locale);
    memo.Keep(m_Id, f.hour, f.minute, f.second, out, length);
    return length;
}

char* CLocaleFormatter::WriteDateTime(const DateTimeFields* f, size_t length, char* out, int precision) const
{
    if (f == nullptr)
        return CopyText(out, length, std::string());
    char date[LOCALE_TEXT_SIZE];
    char time[LOCALE_TEXT_SIZE];
    const size_t dateLength = LocaleDate(*f, date);
    const size_t timeLength = dateLength > 0 ? LocaleTime(*f, time) : 0;
    if (timeLength > 0) {
        CTextBuilder text;
        text.Put(date, dateLength);
        text.Put(' ');
        text.Put(time, timeLength);
        if (precision >= TIME_PRECISION_MILLISECONDS) {
            text.Put(m_DecimalSeparator);
            text.PutNumber(f->millisecond, 3);
        }
        if (precision >= TIME_PRECISION_MICROSECONDS)
            text.PutNumber(f->microsecond, 3);
        if (text.Size() < length)
            return text.CopyTo(out, length);
    }
    CTextBuilder text;
    text.PutNumber(f->month);
    text.Put('/');
    text.PutNumber(f->day, 2);
    text.Put('/');
    text.PutNumber(f->year, 4);
    text.Put(' ');
    text.PutNumber(f->hour, 2);
    text.Put(':');
    text.PutNumber(f->minute, 2);
    text.Put(':');
    text.PutNumber(f->second, 2);
    if (precision >= TIME_PRECISION_MILLISECONDS) {
        text.Put('.');
        text.PutNumber(f->millisecond, 3);
    }
    if (precision >= TIME_PRECISION_MICROSECONDS)
        text.PutNumber(f->microsecond, 3);
    return text.CopyTo(out, length);
}

char* CLocaleFormatter::WriteDate(const DateTimeFields* f, size_t length, char* out) const
{
    if (f == nullptr)
        return CopyText(out, length, std::string());
    char date[LOCALE_TEXT_SIZE];
    const size_t dateLength = LocaleDate(*f, date);
    if (dateLength > 0 && dateLength < length)
        return CopyText(out, length, std::string(date, dateLength));
    return CopyText(out, length, Format("%d/%d/%d", f->month, f->day, f->year));
}

char* CLocaleFormatter::WriteTimeOfDay(const DateTimeFields* f, char* out, int precision, size_t size) const
{
    if (f == nullptr)
        return CopyText(out, size, std::string());
    const bool micro = precision >= TIME_PRECISION_MICROSECONDS;
    char time[LOCALE_TEXT_SIZE];
    const size_t timeLength = LocaleTime(*f, time);
    CTextBuilder text;
    if (timeLength > 0) {
        text.Put(time, timeLength);
    } else {
        text.PutNumber(f->hour);
        text.Put(m_TimeSeparator);
        text.PutNumber(f->minute, 2);
        text.Put(m_TimeSeparator);
        text.PutNumber(f->second, 2);
    }
    text.Put(m_DecimalSeparator);
    text.PutNumber(f->millisecond, 3);
    if (micro)
        text.PutNumber(f->microsecond, 3);
    return text.CopyTo(out, size);
}

namespace {
bool FieldsOf(const CHighResDateTime& value, CLocaleFormatter::DateTimeFields* f)
{
    if (!value.IsValid())
        return false;
    // One calendar breakdown for the fields a system time holds, a second for the microsecond; the
    // getters one by one take one each.
    SYSTEMTIME time{};
    if (value.GetAsSystemTime(&time)) {
        *f = {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds,
              value.GetMicrosecond()};
        return true;
    }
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
    char time[LOCALE_TEXT_SIZE];
    const size_t timeLength = LocaleTime(f, time);
    if (timeLength > 0)
        return CopyText(out, size, std::string(time, timeLength));
    const char* t = m_TimeSeparator.c_str();
    return CopyText(out, size, Format("%d%s%2.2d%s%2.2d", hour, t, minute, t, second));
}

// ---- durations -----------------------------------------------------------------------------

char* CLocaleFormatter::FormatTimeSpan(int64_t spanTicks, char* out, int precision, size_t size) const
{
    // Hours count on past a day: a span of 25 hours reads 25:00:00.000, never 1:00:00.000.
    const uint64_t magnitude = spanTicks < 0 ? 0 - static_cast<uint64_t>(spanTicks) : static_cast<uint64_t>(spanTicks);
    const uint64_t wholeSeconds = magnitude / HIGHRES_TICKS_PER_SECOND;
    const uint64_t hours = wholeSeconds / 3600;
    const auto minutes = static_cast<int>(wholeSeconds / 60 % 60);
    const auto seconds = static_cast<int>(wholeSeconds % 60);
    const auto milliseconds = static_cast<int>(magnitude % HIGHRES_TICKS_PER_SECOND / HIGHRES_TICKS_PER_MILLISECOND);
    const auto microseconds =
        static_cast<int>(magnitude % HIGHRES_TICKS_PER_MILLISECOND / HIGHRES_TICKS_PER_MICROSECOND);
    CTextBuilder text;
    if (spanTicks < 0)
        text.Put('-');
    if (hours > 0) {
        text.PutDigits(hours);
        text.Put(m_TimeSeparator);
        text.PutNumber(minutes, 2);
        text.Put(m_TimeSeparator);
        text.PutNumber(seconds, 2);
    } else if (minutes > 0) {
        text.PutNumber(minutes);
        text.Put(m_TimeSeparator);
        text.PutNumber(seconds, 2);
    } else {
        text.PutNumber(seconds);
    }
    text.Put(m_DecimalSeparator);
    text.PutNumber(milliseconds, 3);
    if (precision >= TIME_PRECISION_MICROSECONDS)
        text.PutNumber(microseconds, 3);
    return text.CopyTo(out, size);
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
