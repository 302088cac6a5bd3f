#include "StatisticsTexts.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "LocaleFormatter.h"

namespace {
constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kTicksPerMillisecond = 10000;
}  // namespace

std::string FormatElapsedSpan(LONGLONG ticks)
{
    if (ticks < 0)
        ticks = 0;
    const LONGLONG seconds = ticks / kTicksPerSecond;
    const auto days = static_cast<long long>(seconds / 86400);
    const auto hours = static_cast<int>(seconds / 3600 % 24);
    const auto minutes = static_cast<int>(seconds / 60 % 60);
    const auto secs = static_cast<int>(seconds % 60);
    char text[LOCALE_TEXT_SIZE];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lldd %dh %dm %ds", days, hours, minutes, secs);
    else if (hours > 0)
        std::snprintf(text, sizeof text, "%dh %dm %ds", hours, minutes, secs);
    else
        std::snprintf(text, sizeof text, "%dm %ds", minutes, secs);
    return text;
}

double SpanSecondsForRates(LONGLONG ticks)
{
    const double seconds = ticks > 0 ? static_cast<double>(ticks / kTicksPerMillisecond) / 1000.0 : 0.0;
    return seconds > 0.0 ? seconds : 1.0;
}

void ComputeAverageRates(STATISTICS_COUNTER* counter, double seconds, double linkSpeed)
{
    const double bytes = std::isfinite(counter->Bytes) ? counter->Bytes : 0.0;
    if (!(seconds > 0.0))
        seconds = 1.0;
    counter->BitsPerSecond = bytes / seconds * 8.0;
    counter->Utilisation = linkSpeed > 0.0 ? counter->BitsPerSecond / linkSpeed * 100.0 : 0.0;
}

std::string FormatStatisticsNumber(const CLocaleFormatter* formatter, double value, int style)
{
    char text[LOCALE_TEXT_SIZE];
    if (!std::isfinite(value))
        value = 0.0;
    if (formatter != nullptr)
        return formatter->FormatDouble(value, sizeof text, text, style);
    std::snprintf(text, sizeof text, style == NUMBER_STYLE_WHOLE ? "%.0f" : "%.3f", value);
    return text;
}

std::string FormatNicCounter(const CLocaleFormatter* formatter, const NIC_COUNTER& counter)
{
    if (counter.QueryStatus != 0)
        return {};
    const uint32_t shown = counter.Value - counter.Base;
    char text[LOCALE_TEXT_SIZE];
    if (formatter != nullptr)
        return formatter->FormatULong(shown, sizeof text, text, NUMBER_STYLE_WHOLE);
    std::snprintf(text, sizeof text, "%" PRIu32, shown);
    return text;
}

std::string FormatCapturedPackets(const CLocaleFormatter* formatter, const CAPTURE_HEADER& header)
{
    if (!IsTimeSet(header.StartTime))
        return {};
    const std::string count = FormatStatisticsNumber(formatter, header.FramesStored, NUMBER_STYLE_WHOLE);
    if (header.BufferMode == 1)
        return count;
    char text[2 * LOCALE_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s (Buffer holds last %" PRIu32 " packets)", count.c_str(),
                  static_cast<uint32_t>(header.BufferBytes >> 11));
    return text;
}

std::string FormatBufferSize(const CLocaleFormatter* formatter, const CAPTURE_HEADER& header)
{
    char number[LOCALE_TEXT_SIZE];
    if (formatter != nullptr)
        formatter->FormatULong(header.BufferKB, sizeof number, number, NUMBER_STYLE_WHOLE);
    else
        std::snprintf(number, sizeof number, "%" PRIu32, static_cast<uint32_t>(header.BufferKB));
    return std::string(number) + (header.BufferMode == 1 ? " KB (Fixed buffer)" : " KB (Circular buffer)");
}

std::string FormatCaptureFinished(int captureState, const std::string& stopTimeText)
{
    switch (captureState) {
    case 0: return "(Capture started)";
    case 2: return "(Waiting for trigger)";
    case 3: return "(Paused)";
    default: return stopTimeText;
    }
}
