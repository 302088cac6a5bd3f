#pragma once
// What the About box says about the program and this machine.
#include <cstdint>
#include <string>
#include <string_view>

#include "WinTypes.h"

struct ABOUT_FACTS {
    std::string Version;         // "Version 6.03.000"
    std::string TotalMemory;     // "16,318,256 KB"
    std::string FreeMemory;      // "9,210,004 KB"
    std::string SystemVersion;   // the distribution, kernel and machine
    std::string Display;         // "1280x800, 24 bit, 16777216 colors"
};

// "Version %u.%2.2u.%3.3u": 6.3.0 shows as "Version 6.03.000".
std::string FormatVersionText(uint32_t major, uint32_t minor, uint32_t build);
// A size in kilobytes with thousands commas: "16,318,256 KB".
std::string FormatKilobytes(uint64_t kilobytes);
// The screen: "%dx%d, %d bit (True Color)" above 24 bits of depth, else "%dx%d, %d bit, %lu colors".
std::string FormatDisplayText(int width, int height, int depth);
// MemTotal and MemAvailable (MemFree on kernels without it) of a /proc/meminfo text, in kilobytes;
// false when MemTotal is missing.
bool ParseMemoryInfo(std::string_view meminfo, uint64_t* totalKb, uint64_t* freeKb);

// The facts of this machine; the display is the caller's (it needs a window system).
ABOUT_FACTS CollectAboutFacts(int displayWidth, int displayHeight, int displayDepth);
