#include "StatusTexts.h"

#include <cinttypes>
#include <cstdio>

#include "CaptureState.h"

namespace {

// The format's first "%s" takes the number; the count texts carry no other conversion.
std::string FillCountFormat(const char* format, const char* number)
{
    if (format == nullptr)
        return number;
    std::string text;
    bool filled = false;
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !filled) {
            text += number;
            filled = true;
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

constexpr uint64_t kBitsPerMegabit = 1000000;

}  // namespace

std::string FormatStatusCount(const char* format, int32_t count, const CLocaleFormatter& formatter)
{
    char number[LOCALE_TEXT_SIZE];
    formatter.FormatLong(count, sizeof(number), number, NUMBER_STYLE_WHOLE);
    return FillCountFormat(format, number);
}

std::string FormatStatusCountUnsigned(const char* format, uint32_t count, const CLocaleFormatter& formatter)
{
    char number[LOCALE_TEXT_SIZE];
    formatter.FormatULong(count, sizeof(number), number, NUMBER_STYLE_WHOLE);
    return FillCountFormat(format, number);
}

std::string FormatLinkSpeed(ULONGLONG bitsPerSecond)
{
    char text[64];
    std::snprintf(text, sizeof(text), "Wire speed: %" PRIu64 " Mbit/s", static_cast<uint64_t>(bitsPerSecond / kBitsPerMegabit));
    return text;
}

bool IsCaptureOn(int captureState)
{
    return captureState != CAPTURE_STATE_IDLE;
}

const char* GetCaptureStateText(int captureState)
{
    return IsCaptureOn(captureState) ? CAPTURE_ON_TEXT : CAPTURE_OFF_TEXT;
}
