#pragma once
// One batch of the engine's minute samples as the chart tab window hands it to each time chart: the
// completed minutes since the last take, oldest first, then the running minute. Each chart gets a
// copy of its own and writes its point times into it.
#include <cstddef>

#include "StatisticsRecords.h"
#include "WinTypes.h"

struct CHART_SAMPLES {
    ULONGLONG BaseTime;  // UTC FILETIME ticks of the start of sample 0's minute
    DWORD Count;         // completed minutes, 0 to MINUTE_SAMPLE_COUNT - 1
    DWORD Reserved;
    ACTIVITY_STATISTICS Samples[MINUTE_SAMPLE_COUNT];
};
static_assert(sizeof(CHART_SAMPLES) == 12016);
static_assert(offsetof(CHART_SAMPLES, Samples) == 16);
