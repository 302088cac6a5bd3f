#include "GaugeScale.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The decades of the dials' bands on a 100 Mbit/s link.
constexpr double kPacketDecades[GAUGE_BANDS] = {100.0, 1000.0, 10000.0, 100000.0, 1000000.0};
constexpr double kBitDecades[GAUGE_BANDS] = {100000.0, 1000000.0, 10000000.0, 50000000.0, 100000000.0};

struct TICK_SUFFIX {
    double Unit;
    const char* Suffix;
};
constexpr TICK_SUFFIX kSuffixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "K"}, {1.0, ""}};

}  // namespace

double GaugeScaleFactor(ULONGLONG linkSpeed)
{
    if (linkSpeed >= 1000000000ULL)
        return 0.1;
    if (linkSpeed >= 100000000ULL)
        return 1.0;
    return 10.0;
}

double GaugeRangeFraction(DWORD rangeIndex)
{
    if (rangeIndex >= static_cast<DWORD>(GAUGE_RANGE_INDEXES))
        rangeIndex = GAUGE_FULL_RANGE;
    return static_cast<double>(rangeIndex + 1) / 10.0;
}

double GaugeBandTop(GaugeDial dial, int band, double fraction, double scale)
{
    if (band < 0)
        band = 0;
    if (band >= GAUGE_BANDS)
        band = GAUGE_BANDS - 1;
    const double decade = dial == GaugeDial::BitRate ? kBitDecades[band] : kPacketDecades[band];
    return fraction * decade / scale;
}

double DecadeDialPosition(GaugeDial dial, double rate, double fraction, double scale)
{
    int band = 0;
    while (band < GAUGE_BANDS - 1 && rate > GaugeBandTop(dial, band, fraction, scale))
        ++band;
    return 100.0 * band + 100.0 * rate / GaugeBandTop(dial, band, fraction, scale);
}

double PercentDialPosition(double utilisation, double fraction)
{
    return utilisation / fraction;
}

std::string MakeTickText(double value)
{
    // Tops made of tenths and a scale of 0.1 come out a hair off (999.9999 for 1,000): thousandths
    // are far below what a tick shows.
    value = std::nearbyint(value * 1000.0) / 1000.0;
    const TICK_SUFFIX* suffix = &kSuffixes[3];
    for (const TICK_SUFFIX& candidate : kSuffixes)
        if (value >= candidate.Unit) {
            suffix = &candidate;
            break;
        }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value / suffix->Unit);
    char* point = std::strchr(text, '.');
    if (point != nullptr) {
        if (point[1] == '0')
            *point = '\0';
        else
            point[2] = '\0';
    }
    return std::string(text) + suffix->Suffix;
}

std::string GaugeTickText(GaugeDial dial, int tick, double fraction, double scale)
{
    if (tick == 0)
        return "0";
    if (dial == GaugeDial::Utilisation)
        return tick <= 4 ? MakeTickText(25.0 * tick * fraction) : std::string();
    return tick <= GAUGE_BANDS ? MakeTickText(GaugeBandTop(dial, tick - 1, fraction, scale)) : std::string();
}
