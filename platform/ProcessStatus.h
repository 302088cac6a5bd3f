#pragma once
// A figure of the process's own status (/proc/self/status), such as VmRSS or VmHWM, in KiB; 0 when
// the field is not there.
#include <cstdio>
#include <cstdlib>
#include <cstring>

inline double ProcessStatusKiB(const char* field)
{
    double kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(field);
        while (std::fgets(line, sizeof(line), f) != nullptr)
            if (std::strncmp(line, field, n) == 0 && line[n] == ':')
                kb = std::atof(line + n + 1);
        std::fclose(f);
    }
    return kb;
}
