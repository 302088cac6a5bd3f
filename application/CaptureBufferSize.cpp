#include "CaptureBufferSize.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr ULONGLONG BUFFER_STEP_KB = 32768;
constexpr ULONGLONG MEMORY_PER_STEP = 262144000;
constexpr ULONGLONG MAX_BUFFER_STEPS = 13;
constexpr ULONGLONG MIB = 0x100000;
// Index record bytes per stored frame, and the smallest frame record a store slot is counted for.
constexpr ULONGLONG INDEX_BYTES_PER_FRAME = 104;
constexpr ULONGLONG SMALLEST_RECORD_BYTES = 57;
constexpr ULONGLONG INDEX_SLACK_FRAMES = 2049;
// What the program needs beside the buffer: 6 MiB of its own and 10 MiB for everything else.
constexpr ULONGLONG PROGRAM_MARGIN = 0x600000 + 0xA00000;

// "Name:   12345 kB" -> bytes; false when the line is not of that name.
bool ReadKilobytes(std::string_view line, std::string_view name, ULONGLONG* bytes)
{
    if (line.size() <= name.size() || line.substr(0, name.size()) != name || line[name.size()] != ':')
        return false;
    std::string_view rest = line.substr(name.size() + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest.remove_prefix(1);
    ULONGLONG value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end == rest.data())
        return false;
    std::string_view unit(end, static_cast<size_t>(rest.data() + rest.size() - end));
    while (!unit.empty() && unit.front() == ' ')
        unit.remove_prefix(1);
    const ULONGLONG scale = unit.substr(0, 2) == "kB" ? 1024 : 1;
    *bytes = value > ~0ULL / scale ? ~0ULL : value * scale;
    return true;
}

}  // namespace

ULONGLONG GetDefaultBufferSize(ULONGLONG totalBytes)
{
    ULONGLONG steps = totalBytes / MEMORY_PER_STEP;
    if (steps < 1)
        steps = 1;
    if (steps > MAX_BUFFER_STEPS)
        steps = MAX_BUFFER_STEPS;
    return BUFFER_STEP_KB * steps;
}

ULONGLONG FitBufferToMemory(ULONGLONG bytes, ULONGLONG available)
{
    // No machine has 2^64 bytes: a request whose need does not fit in 64 bits fits nowhere.
    constexpr ULONGLONG LIMIT = ~0ULL;
    const ULONGLONG frames = bytes / SMALLEST_RECORD_BYTES + INDEX_SLACK_FRAMES;
    if (frames > LIMIT / INDEX_BYTES_PER_FRAME)
        return 0;
    ULONGLONG need = frames * INDEX_BYTES_PER_FRAME;
    if (need > LIMIT - bytes)
        return 0;
    need += bytes;
    const ULONGLONG margin = need / 10 + 1 + PROGRAM_MARGIN;
    if (need > LIMIT - margin)
        return 0;
    need += margin;
    if (need <= available)
        return bytes;
    // Each MiB less of buffer needs at least a MiB less: stepping down by whole MiB until it fits.
    const ULONGLONG excess = need - available;
    const ULONGLONG steps = (excess + MIB - 1) / MIB;
    // A step that would take the buffer below zero leaves none.
    if (steps > bytes / MIB)
        return 0;
    return bytes - steps * MIB;
}

ULONGLONG LargestBufferForMemory(ULONGLONG available, ULONGLONG most)
{
    // The need grows with the buffer: the largest whole MiB that fits is found by halving.
    ULONGLONG low = 0;
    ULONGLONG high = most / MIB;
    while (low < high) {
        const ULONGLONG middle = low + (high - low + 1) / 2;
        if (FitBufferToMemory(middle * MIB, available) == middle * MIB)
            low = middle;
        else
            high = middle - 1;
    }
    return low * MIB;
}

BOOL ParseMemoryInfo(std::string_view text, MEMORY_SIZES* out)
{
    MEMORY_SIZES sizes;
    bool total = false;
    bool available = false;
    ULONGLONG free = 0;
    bool haveFree = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        total = ReadKilobytes(line, "MemTotal", &sizes.Total) || total;
        available = ReadKilobytes(line, "MemAvailable", &sizes.Available) || available;
        haveFree = ReadKilobytes(line, "MemFree", &free) || haveFree;
    }
    if (!total)
        return FALSE;
    if (!available)
        sizes.Available = haveFree ? free : 0;
    *out = sizes;
    return TRUE;
}

BOOL ReadMemorySizes(MEMORY_SIZES* out)
{
    std::ifstream file("/proc/meminfo");
    if (!file)
        return FALSE;
    std::ostringstream text;
    text << file.rdbuf();
    return ParseMemoryInfo(text.str(), out);
}

ULONGLONG GetDefaultBufferSize()
{
    MEMORY_SIZES sizes;
    return GetDefaultBufferSize(ReadMemorySizes(&sizes) ? sizes.Total : 0);
}

ULONGLONG FitBufferToMemory(ULONGLONG bytes)
{
    MEMORY_SIZES sizes;
    if (!ReadMemorySizes(&sizes))
        return bytes;
    return FitBufferToMemory(bytes, sizes.Available);
}

ULONGLONG LargestBufferForMemory(ULONGLONG most)
{
    MEMORY_SIZES sizes;
    if (!ReadMemorySizes(&sizes))
        return most;
    return LargestBufferForMemory(sizes.Available, most);
}
