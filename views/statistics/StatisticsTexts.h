#pragma once
// The texts and averages that the network and capture statistics grids show: elapsed spans, counts
// with the locale's grouping and the millions form, the adapter's error counters, the capture's
// buffer and state texts, and the average rates of a counter over a whole span.
#include <string>

#include "CaptureHeader.h"
#include "StatisticsRecords.h"
#include "WinTypes.h"

class CLocaleFormatter;

// A span of 100-ns ticks as "%dm %ds" under an hour, "%dh %dm %ds" under a day, else
// "%dd %dh %dm %ds"; a negative span reads as 0.
std::string FormatElapsedSpan(LONGLONG ticks);
// The span in seconds with millisecond resolution; 1 for a span under a millisecond, so that it can
// divide.
double SpanSecondsForRates(LONGLONG ticks);
// Fills the two rate fields of counter as averages over seconds: bits per second, and the percent
// of a link of linkSpeed bits per second they use (0 while the link speed is not known). Neither is
// capped; a counter that is not a number reads as 0.
void ComputeAverageRates(STATISTICS_COUNTER* counter, double seconds, double linkSpeed);

// A count: NUMBER_STYLE_WHOLE or NUMBER_STYLE_3_DECIMALS of the formatter, "%.3fM" from a million.
std::string FormatStatisticsNumber(const CLocaleFormatter* formatter, double value, int style);
// An adapter error counter: Value - Base as an unsigned 32-bit number (a driver counter that fell
// below its base wraps), empty when the adapter does not report it.
std::string FormatNicCounter(const CLocaleFormatter* formatter, const NIC_COUNTER& counter);

// "Packets Captured": empty before the start; the count alone for a fixed buffer, else with
// "(Buffer holds last %u packets)" from the buffer's size in 2048-byte slots.
std::string FormatCapturedPackets(const CLocaleFormatter* formatter, const CAPTURE_HEADER& header);
// "Buffer Size": "%s KB (Fixed buffer)" or "%s KB (Circular buffer)".
std::string FormatBufferSize(const CLocaleFormatter* formatter, const CAPTURE_HEADER& header);
// "Time Finished" by capture state: 0 "(Capture started)", 2 "(Waiting for trigger)", 3 "(Paused)",
// anything else the stop time's text as given.
std::string FormatCaptureFinished(int captureState, const std::string& stopTimeText);

// Whether a FILETIME read as a signed number says "started".
inline bool IsTimeSet(ULONGLONG time)
{
    return static_cast<LONGLONG>(time) > 0;
}
