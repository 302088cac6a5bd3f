#include "PacketSummaryTexts.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "FileTime.h"

char* CEnglishSummaryTexts::FormatCount(uint64_t value, char* out) const
{
    char digits[24];
    const int n = std::snprintf(digits, sizeof(digits), "%" PRIu64, value);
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
    const ULONGLONG seconds = inDay / 10000000ULL;
    const ULONGLONG micro = (inDay % 10000000ULL) / 10;
    std::snprintf(out, SUMMARY_TEXT_SIZE, "%u/%2.2u/%4.4" PRId64 " %2.2u:%2.2u:%2.2u.%6.6u", month, day, year,
                  static_cast<unsigned>(seconds / 3600), static_cast<unsigned>(seconds / 60 % 60),
                  static_cast<unsigned>(seconds % 60), static_cast<unsigned>(micro));
    return out;
}

char* CEnglishSummaryTexts::FormatTimeSpan(int64_t span, char* out) const
{
    const uint64_t magnitude = span < 0 ? 0 - static_cast<uint64_t>(span) : static_cast<uint64_t>(span);
    const char* sign = span < 0 ? "-" : "";
    const uint64_t seconds = magnitude / 10000000ULL;
    const unsigned micro = static_cast<unsigned>((magnitude % 10000000ULL) / 10);
    const uint64_t hours = seconds / 3600;
    const unsigned minutes = static_cast<unsigned>(seconds / 60 % 60);
    const unsigned secs = static_cast<unsigned>(seconds % 60);
    if (hours > 0)
        std::snprintf(out, SUMMARY_TEXT_SIZE, "%s%" PRIu64 ":%2.2u:%2.2u.%6.6u", sign, hours, minutes, secs, micro);
    else if (minutes > 0)
        std::snprintf(out, SUMMARY_TEXT_SIZE, "%s%u:%2.2u.%6.6u", sign, minutes, secs, micro);
    else
        std::snprintf(out, SUMMARY_TEXT_SIZE, "%s%u.%6.6u", sign, secs, micro);
    return out;
}
