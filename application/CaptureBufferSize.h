#pragma once
// How large a capture buffer may be on this machine. Sizes are 64-bit throughout: a machine with more
// than 4 GB and capture files above 2 GB are ordinary.
#include <string_view>

#include "WinTypes.h"

// The machine's memory as /proc/meminfo tells it, in bytes.
struct MEMORY_SIZES {
    ULONGLONG Total = 0;      // MemTotal
    ULONGLONG Available = 0;  // MemAvailable (MemFree on kernels without it)
};

// The default capture buffer in KB for a machine of totalBytes: 32,768 KB for every whole 262,144,000
// bytes of memory, at least once and at most thirteen times.
ULONGLONG GetDefaultBufferSize(ULONGLONG totalBytes);
// The largest buffer, not above the request and lower only by whole MiB, whose bytes with the index
// and the program's own margin fit the available memory; 0 when none does.
ULONGLONG FitBufferToMemory(ULONGLONG bytes, ULONGLONG available);

// The largest buffer, in whole MiB and at most `most` bytes, that FitBufferToMemory takes whole; 0
// when not even one MiB fits.
ULONGLONG LargestBufferForMemory(ULONGLONG available, ULONGLONG most);

// Reads the text of /proc/meminfo. FALSE when MemTotal is missing.
BOOL ParseMemoryInfo(std::string_view text, MEMORY_SIZES* out);
// /proc/meminfo of this machine. FALSE when it cannot be read.
BOOL ReadMemorySizes(MEMORY_SIZES* out);

// The same rules over this machine's memory; without /proc/meminfo the smallest default and the
// request unchanged.
ULONGLONG GetDefaultBufferSize();
ULONGLONG FitBufferToMemory(ULONGLONG bytes);
ULONGLONG LargestBufferForMemory(ULONGLONG most);
