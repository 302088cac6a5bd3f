#pragma once
// The store of named statistics filters (NetworkStatistics.FLT) and the working filter that the
// statistics engine, the statistics views and the charts read.
#include <string>

#include "FilterProfileStore.h"
#include "StatisticsFilter.h"

struct StatisticsFilterTraits {
    using Record = NETWORK_STATISTICS_FILTER;
    static constexpr const char* kFileName = "NetworkStatistics.FLT";
    static constexpr const char* kShippedName = "NetworkStatistics.DEF";
    static constexpr DWORD kVersion = 0x501;
    static constexpr DWORD kOldestVersion = 0x500;
    static constexpr size_t kOldRecordBytes = 8040;
    static void SetDefaults(Record& record);
    static size_t RecordBytes(DWORD version);
    static void Convert(DWORD version, const BYTE* bytes, Record& record);
    static bool Check(Record& record, std::string* why);
    static void PrepareShipped(Record&) {}
    static void StripForShipping(Record&) {}
};

class CStatisticsFilterProfiles : public CFilterProfileStore<StatisticsFilterTraits> {
public:
    static NETWORK_STATISTICS_FILTER* SetDefaults(NETWORK_STATISTICS_FILTER* record);
};
