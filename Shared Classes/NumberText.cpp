#include "NumberText.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "HighResDateTime.h"
#include "StringFunctions.h"

std::string FormatFixed(double value, int decimals)
{
    // Large enough for the longest fixed text of a double (309 digits and the decimals).
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buffer, result.ptr);
}

std::string& InsertThousandsCommas(std::string& text)
{
    size_t first = 0;
    while (first < text.size() && !std::isdigit(static_cast<unsigned char>(text[first])))
        first++;
    size_t end = first;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        end++;
    const size_t run = end - first;
    if (run <= 3)
        return text;
    std::string grouped;
    grouped.reserve(run + run / 3);
    for (size_t i = 0; i < run; i++) {
        if (i > 0 && (run - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(text[first + i]);
    }
    text.replace(first, run, grouped);
    return text;
}

char* InsertThousandsCommas(char* text, size_t size)
{
    if (text == nullptr || size == 0)
        return text;
    std::string work(text, strnlen(text, size - 1));
    InsertThousandsCommas(work);
    if (work.size() < size)
        std::memcpy(text, work.c_str(), work.size() + 1);
    return text;
}

namespace {
char* WriteGrouped(std::string text, char* out, size_t size)
{
    return CopyText(out, size, InsertThousandsCommas(text));
}

std::string Millions(double value)
{
    return FormatFixed(value / 1000000.0, 3) + "M";
}
}  // namespace

char* FormatIntGrouped(int32_t value, char* out, size_t size)
{
    if (value >= 1000000000)
        return WriteGrouped(Millions(value), out, size);
    return WriteGrouped(std::to_string(value), out, size);
}

char* FormatULongGrouped(uint32_t value, char* out, size_t size)
{
    if (value >= 1000000000u)
        return WriteGrouped(Millions(value), out, size);
    return WriteGrouped(std::to_string(value), out, size);
}

char* FormatDoubleGrouped(double value, char* out, size_t size, int style)
{
    if (style == 1)
        return WriteGrouped(FormatFixed(value, 3), out, size);
    if (style == 2)
        return WriteGrouped(FormatFixed(value, 6), out, size);
    if (value >= 1000000000.0)
        return WriteGrouped(Millions(value), out, size);
    return WriteGrouped(FormatFixed(value, 0), out, size);
}

char* FormatDateMDY(int64_t ticks, char* out, size_t size)
{
    const CHighResDateTime value(ticks);
    if (size > 0)
        std::snprintf(out, size, "%d/%d/%d", value.GetMonth(), value.GetDay(), value.GetYear());
    return out;
}

char* FormatTimeOfDayUs(int64_t ticks, char* out, size_t size)
{
    const CHighResDateTime value(ticks);
    if (size > 0)
        std::snprintf(out, size, "%d:%2.2d:%2.2d.%3.3d%3.3d", value.GetHour(), value.GetMinute(), value.GetSecond(),
                      value.GetMillisecond(), value.GetMicrosecond());
    return out;
}

char* FormatShortTimeUs(int64_t ticks, char* out, size_t size)
{
    const CHighResDateTime value(ticks);
    if (size == 0)
        return out;
    if (value.GetHour() > 0)
        return FormatTimeOfDayUs(ticks, out, size);
    if (value.GetMinute() > 0)
        std::snprintf(out, size, "%d:%2.2d.%3.3d%3.3d", value.GetMinute(), value.GetSecond(), value.GetMillisecond(),
                      value.GetMicrosecond());
    else
        std::snprintf(out, size, "%d.%3.3d%3.3d", value.GetSecond(), value.GetMillisecond(), value.GetMicrosecond());
    return out;
}

char* FormatDurationMs(int32_t milliseconds, char* out, size_t size)
{
    if (size == 0)
        return out;
    const int32_t hours = milliseconds / 3600000;
    const int32_t seconds = milliseconds / 1000 - hours * 3600;
    const int32_t minutes = seconds / 60;
    const int32_t ms = milliseconds % 1000;
    if (hours > 0)
        std::snprintf(out, size, "%" PRId32 ":%2.2" PRId32 ":%2.2" PRId32 ".%3.3" PRId32, hours, minutes,
                      seconds % 60, ms);
    else if (minutes > 0)
        std::snprintf(out, size, "%" PRId32 ":%2.2" PRId32 ".%3.3" PRId32, minutes, seconds % 60, ms);
    else
        std::snprintf(out, size, "%" PRId32 ".%3.3" PRId32, seconds % 60, ms);
    return out;
}
