#pragma once
// The figures a statistics list works out in its own copy of each record: the active span, the
// average utilisation over it, and a share of a total. The engine counts packets and bytes only.
#include "WinTypes.h"

// FILETIME ticks per millisecond.
constexpr ULONGLONG LIST_TICKS_PER_MILLISECOND = 10000;

// The span from the first to the last frame of a record in seconds, to whole milliseconds, days
// included; a record whose frames all carry one time (or whose times run backwards) counts as one
// second, so that its rates stay finite.
inline double ActiveSpanSeconds(ULONGLONG firstSeen, ULONGLONG lastSeen)
{
    if (lastSeen <= firstSeen)
        return 1.0;
    const double seconds = static_cast<double>((lastSeen - firstSeen) / LIST_TICKS_PER_MILLISECOND) / 1000.0;
    return seconds > 0.0 ? seconds : 1.0;
}

// Percent of the link that bytes carried over seconds: an average over the record's span, not
// limited to 100. A link of unknown speed (0) shows 0.
inline double AverageUtilisation(double bytes, double seconds, double linkSpeed)
{
    if (linkSpeed <= 0.0 || seconds <= 0.0)
        return 0.0;
    return bytes / seconds * 8.0 / linkSpeed * 100.0;
}

// part of total in percent; 0 while the total is 0.
inline double ListShare(double part, double total)
{
    return total > 0.0 ? part / total * 100.0 : 0.0;
}
