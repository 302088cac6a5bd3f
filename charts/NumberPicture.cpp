#include "NumberPicture.h"

#include <cmath>
#include <cstdio>
#include <cstring>

NUMBER_PICTURE MakeNumberPicture(const char* picture, int decimals)
{
    NUMBER_PICTURE result;
    result.Grouped = picture != nullptr && std::strchr(picture, ',') != nullptr;
    result.Decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    return result;
}

std::string FormatChartNumber(double value, const NUMBER_PICTURE& picture)
{
    if (!std::isfinite(value))
        return std::string();
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.*f", picture.Decimals, value);
    // "-0.0" is shown as "0.0".
    const char* text = digits;
    if (text[0] == '-' && std::strspn(text + 1, "0.") == std::strlen(text + 1))
        ++text;
    if (!picture.Grouped)
        return text;
    std::string out;
    const bool negative = text[0] == '-';
    if (negative) {
        out += '-';
        ++text;
    }
    const char* point = std::strchr(text, '.');
    const size_t whole = point != nullptr ? static_cast<size_t>(point - text) : std::strlen(text);
    for (size_t i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            out += ',';
        out += text[i];
    }
    if (point != nullptr)
        out += point;
    return out;
}
