#include "ProtocolListModel.h"

#include <strings.h>

#include <cstring>

#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "ProtocolStyles.h"
#include "StatisticsListRates.h"
#include "StatisticsTables.h"

const STATISTICS_LIST_COLUMN PROTOCOL_LIST_COLUMNS[PROTOCOL_COLUMN_COUNT] = {
    {"Protocol", "", 205, false, false},
    {"Packets", "% Total", 85, true, true},
    {"", "Count", 85, true, false},
    {"Bytes", "% Total", 85, true, true},
    {"", "Count", 85, true, false},
    {"Duration", "", 85, true, false},
    {"First Seen", "", 190, false, false},  // a date with microseconds
};

namespace {

std::string NameOf(const PROTOCOL_STATISTICS& record)
{
    return std::string(record.Name, strnlen(record.Name, sizeof record.Name));
}

}  // namespace

// The shares are of every frame the document counted; a document without frames shows 0.
void CProtocolListModel::ComputeFigures(PROTOCOL_STATISTICS* record) const
{
    record->PacketShare = ListShare(record->Total.Packets, m_Refresh.TotalPackets);
    record->ByteShare = ListShare(record->Total.Bytes, m_Refresh.TotalBytes);
}

void CProtocolListModel::KeyOfRecord(const PROTOCOL_STATISTICS& record, RECORD_KEY* key) const
{
    PROTOCOL_KEY protocol{};
    CStatisticsTables::MakeProtocolKey(&record, &protocol);
    key->fill(0);
    std::memcpy(key->data(), &protocol, sizeof protocol);
}

int CProtocolListModel::CompareRecords(const PROTOCOL_STATISTICS& a, const PROTOCOL_STATISTICS& b, int column) const
{
    using ListGridSort::CompareDouble;
    int order = 0;
    switch (column) {
    case PROTOCOL_COLUMN_NAME: {
        const int c = strncasecmp(a.Name, b.Name, sizeof a.Name);
        order = c < 0 ? -1 : c > 0 ? 1 : 0;
        break;
    }
    case PROTOCOL_COLUMN_PACKETS_SHARE:
        order = CompareDouble(a.PacketShare, b.PacketShare);
        break;
    case PROTOCOL_COLUMN_PACKETS:
        order = CompareDouble(a.Total.Packets, b.Total.Packets);
        break;
    case PROTOCOL_COLUMN_BYTES_SHARE:
        order = CompareDouble(a.ByteShare, b.ByteShare);
        break;
    case PROTOCOL_COLUMN_BYTES:
        order = CompareDouble(a.Total.Bytes, b.Total.Bytes);
        break;
    case PROTOCOL_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case PROTOCOL_COLUMN_FIRST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

std::string CProtocolListModel::GetRowAddressText(int row) const
{
    const PROTOCOL_STATISTICS* record = GetRowRecord(row);
    return record != nullptr ? NameOf(*record) : std::string();
}

STATISTICS_LIST_CELL CProtocolListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const PROTOCOL_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    switch (column) {
    case PROTOCOL_COLUMN_NAME:
        cell.Text = NameOf(*record) + VlanSuffix(record->VlanId);
        break;
    case PROTOCOL_COLUMN_PACKETS_SHARE:
        return PercentCell(formatter, record->PacketShare);
    case PROTOCOL_COLUMN_PACKETS:
        cell.Text = FormatListNumber(formatter, record->Total.Packets, NUMBER_STYLE_WHOLE);
        break;
    case PROTOCOL_COLUMN_BYTES_SHARE:
        return PercentCell(formatter, record->ByteShare);
    case PROTOCOL_COLUMN_BYTES:
        cell.Text = FormatListNumber(formatter, record->Total.Bytes, NUMBER_STYLE_WHOLE);
        break;
    case PROTOCOL_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case PROTOCOL_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    default:
        break;
    }
    return cell;
}

COLORREF CProtocolListModel::GetRowColour(int row) const
{
    const PROTOCOL_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr || m_Services.Styles == nullptr)
        return LIST_WINDOW_TEXT_COLOUR;
    return m_Services.Styles->GetProtocolColor(static_cast<int>(record->EtherType), record->SubProtocol,
                                               record->Detail, record->Port1, record->Port2);
}
