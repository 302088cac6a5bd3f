#pragma once
// Digit grouping and the fixed English number and time texts. Every writer is bounded by the
// caller's buffer size and always terminates the text.
#include <cstddef>
#include <string>

#include "WinTypes.h"

// The text of a double with a fixed number of decimals, always with "." whatever the process locale.
std::string FormatFixed(double value, int decimals);

// Puts "," between groups of three digits of the first run of digits ("12345 KB" -> "12,345 KB",
// "-1234.5678" -> "-1,234.5678"). When the grouped text would not fit in size bytes the text is
// left as it was.
char* InsertThousandsCommas(char* text, size_t size);
std::string& InsertThousandsCommas(std::string& text);

// Abbreviated to "%.3fM" from 1,000,000,000 on (note: the divisor is 1,000,000).
char* FormatIntGrouped(int32_t value, char* out, size_t size);
char* FormatULongGrouped(uint32_t value, char* out, size_t size);
// Style 1: three decimals; 2: six decimals; other: whole number, abbreviated from 1,000,000,000 on.
char* FormatDoubleGrouped(double value, char* out, size_t size, int style);

// Fixed English texts of a tick count (100 ns since 1601-01-01).
char* FormatDateMDY(int64_t ticks, char* out, size_t size);
char* FormatTimeOfDayUs(int64_t ticks, char* out, size_t size);
char* FormatShortTimeUs(int64_t ticks, char* out, size_t size);
char* FormatDurationMs(int32_t milliseconds, char* out, size_t size);
