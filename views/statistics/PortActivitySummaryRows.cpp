#include "PortActivitySummaryRows.h"

#include <cstring>
#include <span>

#include "PortDefinitions.h"

namespace {

#define SUMMARY_GROUP(label) {label, 0, 1, 1, 1}
#define TRAFFIC_GROUP(label) {label, 1, 1, 0, 0}
#define TEXT_ROW(label) {label, 0, 0, 1, 0}
#define COUNTER_ROW(label) {label, 1, 0, 0, 0}

const SUMMARY_ROW_INFO PORT_ACTIVITY_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("Node 1"), TEXT_ROW("Node 2"), TEXT_ROW("Protocol"),
    TEXT_ROW("Threat Level"), TEXT_ROW("Category"), TEXT_ROW("Duration"),
    TRAFFIC_GROUP("Traffic"), COUNTER_ROW("1 -> 2"), COUNTER_ROW("2 -> 1"),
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

// Values in the order they are shown: node 1, node 2, protocol, threat level, category, duration,
// the two directions (bars), the size classes (bars), the TCP flags.
const int PORT_ACTIVITY_SUMMARY_VALUE_MAP[] = {1, 2, 3, 4, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};
constexpr int FIRST_BAR_VALUE = 6;
constexpr int LAST_BAR_VALUE = 14;

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

}  // namespace

CPortActivitySummaryRows::CPortActivitySummaryRows()
    : CRecordSummaryRows(PORT_ACTIVITY_SUMMARY_ROWS, PORT_ACTIVITY_SUMMARY_VALUE_MAP, FIRST_BAR_VALUE, LAST_BAR_VALUE)
{
}

void CPortActivitySummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const ADDRESS_PAIR_STATISTICS*>(record));
}

void CPortActivitySummaryRows::ShowItem(const SUMMARY_SOURCE& source, const ADDRESS_PAIR_STATISTICS& record)
{
    char kept1[sizeof(m_Record.Address1Text)];
    char kept2[sizeof(m_Record.Address2Text)];
    std::memcpy(kept1, m_Record.Address1Text, sizeof(kept1));
    std::memcpy(kept2, m_Record.Address2Text, sizeof(kept2));
    m_Record = record;
    const int etherType = static_cast<int>(m_Record.EtherType);
    if (m_NameCached) {
        std::memcpy(m_Record.Address1Text, kept1, sizeof(kept1));
        std::memcpy(m_Record.Address2Text, kept2, sizeof(kept2));
    } else {
        // Node 2's name decides whether the names are kept until another conversation is selected.
        LookupName(source, etherType, m_Record.Address1, m_Record.Address1Text, sizeof(m_Record.Address1Text));
        m_NameCached =
            LookupName(source, etherType, m_Record.Address2, m_Record.Address2Text, sizeof(m_Record.Address2Text));
    }
    ADDRESS_PAIR_STATISTICS& p = m_Record;
    ComputeRecordRates(std::span<STATISTICS_COUNTER>(&p.Total, 1), p.FirstSeen, p.LastSeen, source.LinkSpeed);
    ComputeRecordRates(std::span<STATISTICS_COUNTER>(&p.FromAddress1, 2), p.FirstSeen, p.LastSeen, source.LinkSpeed);
    ComputeRecordRates(std::span<STATISTICS_COUNTER>(p.SizeClass, SIZE_CLASSES + 3), p.FirstSeen, p.LastSeen,
                       source.LinkSpeed);

    const ADDRESS_PAIR_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    ShowText(0, held ? AddressWithName(source, etherType, r.Address1, r.Address1Text) : std::string());
    ShowText(1, held ? AddressWithName(source, etherType, r.Address2, r.Address2Text) : std::string());
    // The ports follow the protocol text even when it names them already.
    ShowText(2, held ? std::string(r.Name, strnlen(r.Name, sizeof r.Name)) + " (" + std::to_string(r.Port1) + "<->" +
                           std::to_string(r.Port2) + ")"
                     : std::string());
    ShowText(3, held ? Text(CPortDefinitions::GetThreatLevelName(r.ThreatLevel)) : std::string());
    ShowText(4, held ? Text(CPortDefinitions::GetCategoryName(r.PortCategory)) : std::string());
    ShowText(5, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowCounter(source, 6, r.FromAddress1, r.Total);
    ShowCounter(source, 7, r.FromAddress2, r.Total);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        ShowCounter(source, 8 + s, r.SizeClass[s], r.Total);
    ShowCounter(source, 15, r.Syn, r.Total);
    ShowCounter(source, 16, r.Fin, r.Total);
    ShowCounter(source, 17, r.Rst, r.Total);
}
