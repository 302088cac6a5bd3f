#include "PacketSummaryTexts.h"

#include <cstring>

#include "FileTime.h"

namespace {

// The decimal digits of value, written backwards from end; returns where they begin. The summary
// lines are made for every tree shown, so their numbers are written without printf.
char* DecimalDigits(uint64_t value, char* end)
{
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// value in decimal with at least width digits ("%<width>.<width>u"); returns the end.
char* PutDecimal(char* out, uint64_t value, int width)
{
    char digits[24];
    char* const end = digits + sizeof(digits);
    const char* begin = DecimalDigits(value, end);
    for (int n = static_cast<int>(end - begin); n < width; ++n)
        *out++ = '0';
    const auto n = static_cast<size_t>(end - begin);
    std::memcpy(out, begin, n);
    return out + n;
}

// Two digits of a value below 100.
char* PutTwoDigits(char* out, unsigned value)
{
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

// ".mmmuuu" of a count of microseconds below 1,000,000.
char* PutMicroseconds(char* out, unsigned micro)
{
    *out++ = '.';
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<char>('0' + micro % 10);
        micro /= 10;
    }
    return out + 6;
}

}  // namespace

char* CEnglishSummaryTexts::FormatCount(uint64_t value, char* out) const
{
    char buffer[24];
    char* const end = buffer + sizeof(buffer);
    const char* digits = DecimalDigits(value, end);
    const int n = static_cast<int>(end - digits);
    char* o = out;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            *o++ = ',';
        *o++ = digits[i];
    }
    *o = '\0';
    return out;
}

char* CEnglishSummaryTexts::FormatTimestamp(ULONGLONG ticks, char* out) const
{
    constexpr ULONGLONG kTicksPerDay = 864000000000ULL;
    // Days since 1601-01-01 to a civil date; 1601-01-01 is day -134774 from 1970-01-01.
    const int64_t days = static_cast<int64_t>(ticks / kTicksPerDay) - 134774;
    const ULONGLONG inDay = ticks % kTicksPerDay;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, &year, &month, &day);
    const auto seconds = static_cast<unsigned>(inDay / 10000000ULL);
    const auto micro = static_cast<unsigned>((inDay % 10000000ULL) / 10);
    // "M/DD/YYYY HH:MM:SS.mmmuuu"
    char* p = PutDecimal(out, month, 0);
    *p++ = '/';
    p = PutDecimal(p, day, 2);
    *p++ = '/';
    if (year < 0)
        *p++ = '-';
    p = PutDecimal(p, year < 0 ? 0 - static_cast<uint64_t>(year) : static_cast<uint64_t>(year), 4);
    *p++ = ' ';
    p = PutTwoDigits(p, seconds / 3600);
    *p++ = ':';
    p = PutTwoDigits(p, seconds / 60 % 60);
    *p++ = ':';
    p = PutTwoDigits(p, seconds % 60);
    p = PutMicroseconds(p, micro);
    *p = '\0';
    return out;
}

char* CEnglishSummaryTexts::FormatTimeSpan(int64_t span, char* out) const
{
    const uint64_t magnitude = span < 0 ? 0 - static_cast<uint64_t>(span) : static_cast<uint64_t>(span);
    const uint64_t seconds = magnitude / 10000000ULL;
    const auto micro = static_cast<unsigned>((magnitude % 10000000ULL) / 10);
    const uint64_t hours = seconds / 3600;
    const auto minutes = static_cast<unsigned>(seconds / 60 % 60);
    const auto secs = static_cast<unsigned>(seconds % 60);
    // "[-][[h:]mm:]s.mmmuuu"
    char* p = out;
    if (span < 0)
        *p++ = '-';
    if (hours > 0) {
        p = PutDecimal(p, hours, 0);
        *p++ = ':';
        p = PutTwoDigits(p, minutes);
        *p++ = ':';
        p = PutTwoDigits(p, secs);
    } else if (minutes > 0) {
        p = PutDecimal(p, minutes, 0);
        *p++ = ':';
        p = PutTwoDigits(p, secs);
    } else {
        p = PutDecimal(p, secs, 0);
    }
    p = PutMicroseconds(p, micro);
    *p = '\0';
    return out;
}
