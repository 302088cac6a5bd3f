#include "ProtocolSummaryRows.h"

#include <span>

#include "StatisticsListKinds.h"

namespace {

#define SUMMARY_GROUP(label) {label, 0, 1, 1, 1}
#define TRAFFIC_GROUP(label) {label, 1, 1, 0, 0}
#define TEXT_ROW(label) {label, 0, 0, 1, 0}
#define COUNTER_ROW(label) {label, 1, 0, 0, 0}

const SUMMARY_ROW_INFO PROTOCOL_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("Protocol"), TEXT_ROW("Time Started"), TEXT_ROW("Duration"),
    TRAFFIC_GROUP("Traffic"), COUNTER_ROW("All Traffic"),
    TRAFFIC_GROUP("Packet Sizes"), COUNTER_ROW("0 - 64 bytes"), COUNTER_ROW("65 - 127 bytes"),
    COUNTER_ROW("128 - 255 bytes"), COUNTER_ROW("256 - 511 bytes"), COUNTER_ROW("512 - 1023 bytes"),
    COUNTER_ROW("1024 - 1517 bytes"), COUNTER_ROW("Oversize Packets"),
    TRAFFIC_GROUP("TCP Packets"), COUNTER_ROW("TCP SYN Packets"), COUNTER_ROW("TCP FIN Packets"),
    COUNTER_ROW("TCP Reset Packets"),
    {"", 0, 0, 0, 0},
};
#undef SUMMARY_GROUP
#undef TRAFFIC_GROUP
#undef TEXT_ROW
#undef COUNTER_ROW

// Protocol, time started, duration, all traffic, the size classes (bars), the TCP flags.
const int PROTOCOL_SUMMARY_VALUE_MAP[] = {1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17};
constexpr int FIRST_BAR_VALUE = 4;
constexpr int LAST_BAR_VALUE = 10;

}  // namespace

CProtocolSummaryRows::CProtocolSummaryRows()
    : CRecordSummaryRows(PROTOCOL_SUMMARY_ROWS, PROTOCOL_SUMMARY_VALUE_MAP, FIRST_BAR_VALUE, LAST_BAR_VALUE)
{
}

void CProtocolSummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const PROTOCOL_STATISTICS*>(record));
}

void CProtocolSummaryRows::ShowItem(const SUMMARY_SOURCE& source, const PROTOCOL_STATISTICS& record)
{
    m_Record = record;
    PROTOCOL_STATISTICS& p = m_Record;
    ComputeRecordRates(std::span<STATISTICS_COUNTER>(&p.Total, 1), p.FirstSeen, p.LastSeen, source.LinkSpeed);
    ComputeRecordRates(std::span<STATISTICS_COUNTER>(p.Sizes, SIZE_CLASSES + 3), p.FirstSeen, p.LastSeen,
                       source.LinkSpeed);

    const PROTOCOL_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    ShowText(0, held ? FormatProtocolWithPorts(r.Name, sizeof r.Name, r.EtherType, r.SubProtocol, r.Port1, r.Port2)
                     : std::string());
    ShowText(1, held ? TimeText(source, r.FirstSeen) : std::string());
    ShowText(2, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowCounter(source, 3, r.Total, r.Total);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        ShowCounter(source, 4 + s, r.Sizes[s], r.Total);
    ShowCounter(source, 11, r.Syn, r.Total);
    ShowCounter(source, 12, r.Fin, r.Total);
    ShowCounter(source, 13, r.Rst, r.Total);
}
