#include "AboutFacts.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ApplicationInfo.h"
#include "NumberText.h"
#include "ShellFolders.h"

std::string FormatVersionText(uint32_t major, uint32_t minor, uint32_t build)
{
    char text[64];
    std::snprintf(text, sizeof text, "Version %u.%2.2u.%3.3u", major, minor, build);
    return text;
}

std::string FormatKilobytes(uint64_t kilobytes)
{
    std::string text = std::to_string(kilobytes);
    InsertThousandsCommas(text);
    return text + " KB";
}

std::string FormatDisplayText(int width, int height, int depth)
{
    char text[96];
    if (depth > 24)
        std::snprintf(text, sizeof text, "%dx%d, %d bit (True Color)", width, height, depth);
    else {
        const unsigned long colours = depth > 0 ? 1ul << depth : 0;
        std::snprintf(text, sizeof text, "%dx%d, %d bit, %lu colors", width, height, depth, colours);
    }
    return text;
}

bool ParseMemoryInfo(std::string_view meminfo, uint64_t* totalKb, uint64_t* freeKb)
{
    bool haveTotal = false;
    bool haveAvailable = false;
    uint64_t memFree = 0;
    std::istringstream lines{std::string(meminfo)};
    std::string line;
    while (std::getline(lines, line)) {
        unsigned long long value = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "%63[^:]: %llu", name, &value) != 2)
            continue;
        const std::string key = name;
        if (key == "MemTotal") {
            *totalKb = value;
            haveTotal = true;
        } else if (key == "MemAvailable") {
            *freeKb = value;
            haveAvailable = true;
        } else if (key == "MemFree") {
            memFree = value;
        }
    }
    if (!haveAvailable)
        *freeKb = memFree;
    return haveTotal;
}

ABOUT_FACTS CollectAboutFacts(int displayWidth, int displayHeight, int displayDepth)
{
    ABOUT_FACTS facts;
    facts.Version = FormatVersionText(PRODUCT_VERSION_MAJOR, PRODUCT_VERSION_MINOR, PRODUCT_VERSION_BUILD);
    std::ifstream file("/proc/meminfo");
    std::stringstream text;
    text << file.rdbuf();
    uint64_t total = 0;
    uint64_t available = 0;
    if (ParseMemoryInfo(text.str(), &total, &available)) {
        facts.TotalMemory = FormatKilobytes(total);
        facts.FreeMemory = FormatKilobytes(available);
    } else {
        facts.TotalMemory = facts.FreeMemory = "unknown";
    }
    facts.SystemVersion = GetSystemVersionText();
    facts.Display = FormatDisplayText(displayWidth, displayHeight, displayDepth);
    return facts;
}
