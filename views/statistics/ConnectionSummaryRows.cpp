#include "ConnectionSummaryRows.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "StatisticsListKinds.h"
#include "LocaleFormatter.h"

namespace {

#define SUMMARY_GROUP(label) {label, 0, 1, 1, 1}
#define NODE_GROUP(label) {label, 0, 1, 0, 0}
#define TEXT_ROW(label) {label, 0, 0, 1, 0}
#define VALUE_ROW(label) {label, 0, 0, 0, 0}

const SUMMARY_ROW_INFO CONNECTION_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("Node 1"), TEXT_ROW("Node 2"), TEXT_ROW("Protocol"),
    TEXT_ROW("Time Started"), TEXT_ROW("Duration"),
    NODE_GROUP("Statistics"), VALUE_ROW("IP Address"), VALUE_ROW("TCP Port"), VALUE_ROW("Packets"),
    VALUE_ROW("Bytes"), VALUE_ROW("Utilization"), VALUE_ROW("Bits per second"), VALUE_ROW("Retransmissions"),
    VALUE_ROW("Avg Ack Time"),
    NODE_GROUP("Packets"), VALUE_ROW("Min Packet Size"), VALUE_ROW("Max Packet Size"), VALUE_ROW("Avg Packet Size"),
    NODE_GROUP("Times"), VALUE_ROW("First Seen"), VALUE_ROW("Last Seen"),
    {"", 0, 0, 0, 0},
};
#undef SUMMARY_GROUP
#undef NODE_GROUP
#undef TEXT_ROW
#undef VALUE_ROW

const int CONNECTION_SUMMARY_VALUE_MAP[] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 21};
constexpr int TIMES_GROUP_ROW = 19;

enum CONNECTION_VALUE : int {
    VALUE_NODE1, VALUE_NODE2, VALUE_PROTOCOL, VALUE_STARTED, VALUE_DURATION,
    VALUE_ADDRESS, VALUE_PORT, VALUE_PACKETS, VALUE_BYTES, VALUE_UTILISATION, VALUE_BITS, VALUE_RETRANSMISSIONS,
    VALUE_ACK_TIME, VALUE_MIN_SIZE, VALUE_MAX_SIZE, VALUE_AVG_SIZE, VALUE_FIRST_SEEN, VALUE_LAST_SEEN,
};

double AverageSize(double bytes, double packets)
{
    return packets > 0.0 ? bytes / packets : 0.0;
}

}  // namespace

ULONGLONG CombinedAverageAckTime(const TCP_PAIR_STATISTICS& record)
{
    const ULONGLONG samples = record.AckCount1 + record.AckCount2;
    return samples >= 2 ? (record.AckTimeSum1 + record.AckTimeSum2) / samples : 0;
}

CConnectionSummaryRows::CConnectionSummaryRows()
    : CRecordSummaryRows(CONNECTION_SUMMARY_ROWS, {"Node 1", "Node 2", "Total"}, CONNECTION_SUMMARY_VALUE_MAP, 0, -1)
{
    // The times are the nodes' own: no total.
    SetCellText(TIMES_GROUP_ROW, 3, {});
}

void CConnectionSummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const TCP_PAIR_STATISTICS*>(record));
}

void CConnectionSummaryRows::ShowTriple(int value, std::string node1, std::string node2, std::string total)
{
    const int row = RowOfValue(value);
    SetCellText(row, 1, std::move(node1));
    SetCellText(row, 2, std::move(node2));
    SetCellText(row, 3, std::move(total));
}

void CConnectionSummaryRows::ShowItem(const SUMMARY_SOURCE& source, const TCP_PAIR_STATISTICS& record)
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
        // Node 2's name decides whether the names are kept until another connection is selected.
        LookupName(source, etherType, m_Record.Address1, m_Record.Address1Text, sizeof(m_Record.Address1Text));
        m_NameCached =
            LookupName(source, etherType, m_Record.Address2, m_Record.Address2Text, sizeof(m_Record.Address2Text));
    }
    TCP_PAIR_STATISTICS& c = m_Record;
    // The total, both directions, the size classes and the three flag counters, in the record's order.
    ComputeRecordRates(std::span<STATISTICS_COUNTER>(&c.Total, 3 + SIZE_CLASSES + 3), c.FirstSeen, c.LastSeen,
                       source.LinkSpeed);

    const TCP_PAIR_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    const auto whole = [&](double v) { return NumberText(source, v, NUMBER_STYLE_WHOLE); };
    const auto rate = [&](double v) { return NumberText(source, v, NUMBER_STYLE_3_DECIMALS); };
    const auto ack = [&](ULONGLONG average) { return ElapsedText(source, 1, average); };
    const auto size = [&](int v) { return NumberText(source, static_cast<double>(v), NUMBER_STYLE_WHOLE); };
    const auto time = [&](ULONGLONG ticks) -> std::string {
        if (ticks == 0)
            return {};
        if (source.Formatter == nullptr)
            return std::to_string(ticks);
        char text[LOCALE_TEXT_SIZE];
        return source.Formatter->FormatTimeOfDay(static_cast<int64_t>(ticks), text, TIME_PRECISION_MICROSECONDS);
    };

    ShowText(VALUE_NODE1, held ? AddressWithName(source, etherType, r.Address1, r.Address1Text) : std::string());
    ShowText(VALUE_NODE2, held ? AddressWithName(source, etherType, r.Address2, r.Address2Text) : std::string());
    ShowText(VALUE_PROTOCOL, held ? FormatProtocolWithPorts(r.Name, sizeof r.Name, r.EtherType, r.SubProtocol,
                                                            r.Port1, r.Port2)
                                  : std::string());
    ShowText(VALUE_STARTED, held ? TimeText(source, r.FirstSeen) : std::string());
    ShowText(VALUE_DURATION, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowTriple(VALUE_ADDRESS, AddressWithName(source, etherType, r.Address1, ""),
               AddressWithName(source, etherType, r.Address2, ""), {});
    ShowTriple(VALUE_PORT, std::to_string(r.Port1), std::to_string(r.Port2), {});
    ShowTriple(VALUE_PACKETS, whole(r.FromAddress1.Packets), whole(r.FromAddress2.Packets), whole(r.Total.Packets));
    ShowTriple(VALUE_BYTES, whole(r.FromAddress1.Bytes), whole(r.FromAddress2.Bytes), whole(r.Total.Bytes));
    ShowTriple(VALUE_UTILISATION, rate(r.FromAddress1.Utilisation), rate(r.FromAddress2.Utilisation),
               rate(r.Total.Utilisation));
    ShowTriple(VALUE_BITS, rate(r.FromAddress1.BitsPerSecond), rate(r.FromAddress2.BitsPerSecond),
               rate(r.Total.BitsPerSecond));
    ShowTriple(VALUE_RETRANSMISSIONS, whole(r.Retransmissions1), whole(r.Retransmissions2),
               whole(r.Retransmissions1 + r.Retransmissions2));
    ShowTriple(VALUE_ACK_TIME, ack(r.AckCount1 >= 2 ? r.AckTimeSum1 / r.AckCount1 : 0),
               ack(r.AckCount2 >= 2 ? r.AckTimeSum2 / r.AckCount2 : 0), ack(CombinedAverageAckTime(r)));
    // A node that sent nothing has 0 as its smallest segment, and so has the total.
    ShowTriple(VALUE_MIN_SIZE, size(r.MinFrame1), size(r.MinFrame2), size(std::min(r.MinFrame1, r.MinFrame2)));
    ShowTriple(VALUE_MAX_SIZE, size(r.MaxFrame1), size(r.MaxFrame2), size(std::max(r.MaxFrame1, r.MaxFrame2)));
    ShowTriple(VALUE_AVG_SIZE, whole(AverageSize(r.FromAddress1.Bytes, r.FromAddress1.Packets)),
               whole(AverageSize(r.FromAddress2.Bytes, r.FromAddress2.Packets)),
               whole(AverageSize(r.Total.Bytes, r.Total.Packets)));
    ShowTriple(VALUE_FIRST_SEEN, time(r.FirstSeen1), time(r.FirstSeen2), {});
    ShowTriple(VALUE_LAST_SEEN, time(r.LastSeen1), time(r.LastSeen2), {});
}
