#pragma once
// The texts of the "Packet Summary" lines: counts, the packet's time stamp and time spans. The
// capture document supplies them from the program's locale formatter; without a document the
// decoded view uses the fixed English (United States) forms below.
#include <cstdint>

#include "WinTypes.h"

constexpr int SUMMARY_TEXT_SIZE = 80;

class IPacketSummaryTexts {
public:
    virtual ~IPacketSummaryTexts() = default;
    // A whole number with digit grouping, never abbreviated.
    virtual char* FormatCount(uint64_t value, char* out) const = 0;
    // Date and time of a time stamp (100 ns since 1601), to the microsecond.
    virtual char* FormatTimestamp(ULONGLONG ticks, char* out) const = 0;
    // A signed span of 100 ns units, to the microsecond.
    virtual char* FormatTimeSpan(int64_t span, char* out) const = 0;
};

// "1,234,567"; "M/DD/YYYY HH:MM:SS.mmmuuu"; "[-][[h:]mm:]s.mmmuuu".
class CEnglishSummaryTexts : public IPacketSummaryTexts {
public:
    char* FormatCount(uint64_t value, char* out) const override;
    char* FormatTimestamp(ULONGLONG ticks, char* out) const override;
    char* FormatTimeSpan(int64_t span, char* out) const override;
};
