#include "CounterSummaryRows.h"

#include "LocaleFormatter.h"
#include "StatisticsTexts.h"

namespace {

std::vector<SUMMARY_ROW_INFO> RowInfos(std::span<const COUNTER_ROW> table)
{
    std::vector<SUMMARY_ROW_INFO> infos;
    infos.reserve(table.size() + 1);
    for (const COUNTER_ROW& row : table) {
        SUMMARY_ROW_INFO info{row.Label, 1, 0, 0, 0};
        switch (row.Kind) {
        case CounterRowKind::SummaryGroup: info = {row.Label, 0, 1, 1, 1}; break;
        case CounterRowKind::TrafficGroup: info.Group = 1; break;
        case CounterRowKind::NarrowGroup: info.Group = 1; info.Narrow = 1; break;
        case CounterRowKind::Text: info.Counter = 0; info.Text = 1; break;
        case CounterRowKind::Count:
        case CounterRowKind::Traffic: break;
        }
        infos.push_back(info);
    }
    infos.push_back({"", 0, 0, 0, 0});
    return infos;
}

std::vector<std::string> TrafficCaptions()
{
    return {SUMMARY_TRAFFIC_CAPTIONS, SUMMARY_TRAFFIC_CAPTIONS + 4};
}

}  // namespace

STATISTICS_COUNTER TrafficCounterOf(const NETWORK_STATISTICS& statistics, int source)
{
    if (source == COUNTER_SOURCE_IGP_AND_EIGRP) {
        STATISTICS_COUNTER sum = statistics.Slots[SLOT_IGP];
        sum.Packets += statistics.Slots[SLOT_EIGRP].Packets;
        sum.Bytes += statistics.Slots[SLOT_EIGRP].Bytes;
        return sum;
    }
    if (source < 0 || source >= NETWORK_COUNTER_SLOTS)
        return {};
    return statistics.Slots[source];
}

CCounterSummaryRows::CCounterSummaryRows(std::span<const COUNTER_ROW> table, const char* narrowCaption)
    : CSummaryGridRows(RowInfos(table), TrafficCaptions(), narrowCaption), m_Table(table.begin(), table.end())
{
    for (size_t row = 0; row < m_Table.size(); ++row) {
        if (m_Table[row].Kind != CounterRowKind::Traffic)
            continue;
        MakeBarCell(static_cast<int>(row), 1);
        MakeBarCell(static_cast<int>(row), 2);
    }
}

int CCounterSummaryRows::FindRow(CounterRowKind kind, int value) const
{
    for (size_t row = 0; row < m_Table.size(); ++row)
        if (m_Table[row].Kind == kind && m_Table[row].Value == value)
            return static_cast<int>(row);
    return -1;
}

bool CCounterSummaryRows::CountersDue(bool force)
{
    if (force) {
        m_RefreshCount = 1;
        return true;
    }
    if (++m_RefreshCount != 3)
        return false;
    m_RefreshCount = 0;
    return true;
}

void CCounterSummaryRows::ShowTrafficRows(NETWORK_STATISTICS* statistics, double seconds, double linkSpeed,
                                          const CLocaleFormatter* formatter)
{
    for (size_t i = 0; i < m_Table.size(); ++i) {
        const COUNTER_ROW& def = m_Table[i];
        if (def.Kind != CounterRowKind::Traffic)
            continue;
        STATISTICS_COUNTER counter = TrafficCounterOf(*statistics, def.Value);
        ComputeAverageRates(&counter, seconds, linkSpeed);
        if (def.Value >= 0 && def.Value < NETWORK_COUNTER_SLOTS) {
            statistics->Slots[def.Value].BitsPerSecond = counter.BitsPerSecond;
            statistics->Slots[def.Value].Utilisation = counter.Utilisation;
        }
        const int row = static_cast<int>(i);
        SetBarValue(row, 1, counter.Packets, statistics->Packets,
                    FormatStatisticsNumber(formatter, counter.Packets, NUMBER_STYLE_WHOLE));
        SetBarValue(row, 2, counter.Bytes, statistics->Bytes,
                    FormatStatisticsNumber(formatter, counter.Bytes, NUMBER_STYLE_WHOLE));
        SetCellText(row, 3, FormatStatisticsNumber(formatter, counter.Utilisation, NUMBER_STYLE_3_DECIMALS));
        SetCellText(row, 4, FormatStatisticsNumber(formatter, counter.BitsPerSecond, NUMBER_STYLE_3_DECIMALS));
    }
}
