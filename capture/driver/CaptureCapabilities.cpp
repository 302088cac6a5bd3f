#include "CaptureCapabilities.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

BOOL ParseEffectiveCapabilities(const std::string& statusText, ULONGLONG* effective)
{
    std::istringstream lines(statusText);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("CapEff:", 0) != 0)
            continue;
        const char* digits = line.c_str() + 7;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(digits, &end, 16);
        if (end == digits)
            return FALSE;
        *effective = value;
        return TRUE;
    }
    return FALSE;
}

BOOL ReadEffectiveCapabilities(ULONGLONG* effective)
{
    std::ifstream status("/proc/self/status");
    if (!status)
        return FALSE;
    std::stringstream text;
    text << status.rdbuf();
    return ParseEffectiveCapabilities(text.str(), effective);
}

std::string MissingCaptureCapabilities(ULONGLONG effective)
{
    const bool raw = (effective >> CAPABILITY_NET_RAW) & 1;
    const bool admin = (effective >> CAPABILITY_NET_ADMIN) & 1;
    if (!raw && !admin)
        return "CAP_NET_RAW and CAP_NET_ADMIN";
    if (!raw)
        return "CAP_NET_RAW";
    if (!admin)
        return "CAP_NET_ADMIN";
    return std::string();
}

std::string MissingCapabilityLine(ULONGLONG effective)
{
    const std::string missing = MissingCaptureCapabilities(effective);
    if (missing.empty())
        return missing;
    const bool both = missing.find(" and ") != std::string::npos;
    return std::string(both ? "Missing capabilities: " : "Missing capability: ") + missing;
}
