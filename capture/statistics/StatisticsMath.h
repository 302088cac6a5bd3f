#pragma once
// The rates that readers derive from the counters in their own copies. Every division guards its
// divisor: an adapter of unknown speed reports 0, and a fresh table has no frames yet.
#include "StatisticsRecords.h"

// Percent of the link that `bytes` carried in `seconds`, at most 100. With an unknown link speed (0)
// any traffic counts as a full link and no traffic as an idle one.
inline double LinkUtilisation(double bytes, double seconds, UINT linkSpeed)
{
    if (seconds <= 0.0)
        seconds = 1.0;
    if (linkSpeed == 0)
        return bytes > 0.0 ? 100.0 : 0.0;
    const double percent = bytes * 8.0 / seconds / static_cast<double>(linkSpeed) * 100.0;
    return percent > 100.0 ? 100.0 : percent;
}

// part as a percentage of total; 0 when the total is 0.
inline double SharePercent(double part, double total)
{
    return total > 0.0 ? part / total * 100.0 : 0.0;
}

// Fills Utilisation and BitsPerSecond of a reader's copy of a counter, `seconds` since the block's
// start (taken as 1 when 0). The utilisation here is the average since the start, so it is not
// capped: a counter never carries more than the link did.
inline void ComputeCounterRates(STATISTICS_COUNTER* counter, double seconds, UINT linkSpeed)
{
    if (seconds <= 0.0)
        seconds = 1.0;
    counter->BitsPerSecond = counter->Bytes / seconds * 8.0;
    counter->Utilisation = linkSpeed != 0 ? counter->BitsPerSecond / static_cast<double>(linkSpeed) * 100.0 : 0.0;
}
