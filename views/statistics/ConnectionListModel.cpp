#include "ConnectionListModel.h"

#include <strings.h>

#include <cstring>

#include "CodeNames.h"
#include "Compare.h"
#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "NodeListModel.h"
#include "PairRowNames.h"
#include "ProtocolStyles.h"
#include "StatisticsListRates.h"
#include "TcpConnections.h"

const STATISTICS_LIST_COLUMN CONNECTION_LIST_COLUMNS[CONNECTION_COLUMN_COUNT] = {
    {"Addresses", "Node 1", 215, false, false},
    {"", "Node 2", 215, false, false},
    {"Protocol", "", 175, false, false},
    {"State", "", 100, false, false},  // wide enough for "ESTABLISHED"
    {"Packets", "1 -> 2", 85, true, true},
    {"", "2 -> 1", 85, true, true},
    {"Bytes", "1 -> 2", 85, true, true},
    {"", "2 -> 1", 85, true, true},
    {"Retransmissions", "Node 1", 85, true, false},
    {"", "Node 2", 85, true, false},
    {"Average ACK Time", "Node 1", 85, true, false},
    {"", "Node 2", 85, true, false},
    {"Duration", "", 85, true, false},
    {"First Seen", "", 190, false, false},  // a date with microseconds
};

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

std::string StateName(const TCP_PAIR_STATISTICS& record)
{
    const char* name = GetTCPConnectionStateName(record.ConnectionState);
    return name != nullptr ? name : "";
}

// An average written as the span it is: the formatter's elapsed text from tick 1 to the average.
std::string AckTimeText(const CLocaleFormatter* formatter, ULONGLONG average)
{
    return FormatListElapsed(formatter, 1, average);
}

}  // namespace

ULONGLONG ConnectionAverageAckTime(ULONGLONG average, ULONGLONG samples)
{
    return samples >= 2 ? average : 0;
}

void CConnectionListModel::AddedRecord(TCP_PAIR_STATISTICS* record)
{
    record->Address1TextSet = 0;
    record->Address2TextSet = 0;
    LookupPairRowNames(ListNames(m_Services.Names), record);
}

void CConnectionListModel::CarryOver(const TCP_PAIR_STATISTICS& previous, TCP_PAIR_STATISTICS* fresh) const
{
    CarryOverPairRowNames(previous, fresh);
}

void CConnectionListModel::KeyOfRecord(const TCP_PAIR_STATISTICS& record, RECORD_KEY* key) const
{
    TCP_PAIR_KEY pair{};
    CTcpConnections::BuildTcpPairKey(&record, &pair);
    key->fill(0);
    std::memcpy(key->data(), &pair, sizeof pair);
}

void CConnectionListModel::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    for (DWORD index : m_Order)
        LookupPairRowNames(ListNames(m_Services.Names), &m_Records[index]);
}

int CConnectionListModel::CompareRecords(const TCP_PAIR_STATISTICS& a, const TCP_PAIR_STATISTICS& b,
                                         int column) const
{
    using ListGridSort::CompareDouble;
    using ListGridSort::CompareInt64;
    const auto kind = [](const TCP_PAIR_STATISTICS& r) {
        return static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(r.EtherType)));
    };
    int order = 0;
    switch (column) {
    case CONNECTION_COLUMN_NODE1:
    case CONNECTION_COLUMN_NODE2: {
        order = CompareProtocolOrder(static_cast<int>(a.EtherType), static_cast<int>(b.EtherType));
        if (order != 0)
            break;
        const bool first = column == CONNECTION_COLUMN_NODE1;
        order = CompareListAddresses(kind(a), first ? a.Address1 : a.Address2, first ? a.Address1Text : a.Address2Text,
                                     kind(b), first ? b.Address1 : b.Address2, first ? b.Address1Text : b.Address2Text,
                                     m_SortByName);
        break;
    }
    case CONNECTION_COLUMN_PROTOCOL:
        order = Sign(strncasecmp(a.Name, b.Name, sizeof a.Name));
        break;
    case CONNECTION_COLUMN_STATE:
        order = Sign(strcasecmp(StateName(a).c_str(), StateName(b).c_str()));
        break;
    case CONNECTION_COLUMN_PACKETS_1_TO_2:
        order = CompareDouble(a.FromAddress1.Packets, b.FromAddress1.Packets);
        break;
    case CONNECTION_COLUMN_PACKETS_2_TO_1:
        order = CompareDouble(a.FromAddress2.Packets, b.FromAddress2.Packets);
        break;
    case CONNECTION_COLUMN_BYTES_1_TO_2:
        order = CompareDouble(a.FromAddress1.Bytes, b.FromAddress1.Bytes);
        break;
    case CONNECTION_COLUMN_BYTES_2_TO_1:
        order = CompareDouble(a.FromAddress2.Bytes, b.FromAddress2.Bytes);
        break;
    case CONNECTION_COLUMN_RETRANSMISSIONS1:
        order = CompareDouble(a.Retransmissions1, b.Retransmissions1);
        break;
    case CONNECTION_COLUMN_RETRANSMISSIONS2:
        order = CompareDouble(a.Retransmissions2, b.Retransmissions2);
        break;
    case CONNECTION_COLUMN_ACK_TIME1:
        order = CompareInt64(static_cast<int64_t>(a.AverageAckTime1), static_cast<int64_t>(b.AverageAckTime1));
        break;
    case CONNECTION_COLUMN_ACK_TIME2:
        order = CompareInt64(static_cast<int64_t>(a.AverageAckTime2), static_cast<int64_t>(b.AverageAckTime2));
        break;
    case CONNECTION_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case CONNECTION_COLUMN_FIRST_SEEN:
        order = CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

std::string CConnectionListModel::AddressText(int row, int side) const
{
    TCP_PAIR_STATISTICS* record = RowRecordForNames(row);
    if (record == nullptr)
        return {};
    return PairRowAddressText(ListNames(m_Services.Names), record, side);
}

STATISTICS_LIST_CELL CConnectionListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const TCP_PAIR_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    const auto whole = [&](double value) { return FormatListNumber(formatter, value, NUMBER_STYLE_WHOLE); };
    const double packets = m_Refresh.TotalPackets;
    const double bytes = m_Refresh.TotalBytes;
    switch (column) {
    case CONNECTION_COLUMN_NODE1:
        cell.Text = AddressText(row, 1);
        break;
    case CONNECTION_COLUMN_NODE2:
        cell.Text = AddressText(row, 2);
        break;
    case CONNECTION_COLUMN_PROTOCOL:
        cell.Text = std::string(record->Name, strnlen(record->Name, sizeof record->Name)) + VlanSuffix(record->VlanId);
        break;
    case CONNECTION_COLUMN_STATE:
        cell.Text = StateName(*record);
        break;
    case CONNECTION_COLUMN_PACKETS_1_TO_2:
        return CountShareCell(formatter, record->FromAddress1.Packets, packets);
    case CONNECTION_COLUMN_PACKETS_2_TO_1:
        return CountShareCell(formatter, record->FromAddress2.Packets, packets);
    case CONNECTION_COLUMN_BYTES_1_TO_2:
        return CountShareCell(formatter, record->FromAddress1.Bytes, bytes);
    case CONNECTION_COLUMN_BYTES_2_TO_1:
        return CountShareCell(formatter, record->FromAddress2.Bytes, bytes);
    case CONNECTION_COLUMN_RETRANSMISSIONS1:
        cell.Text = whole(record->Retransmissions1);
        break;
    case CONNECTION_COLUMN_RETRANSMISSIONS2:
        cell.Text = whole(record->Retransmissions2);
        break;
    case CONNECTION_COLUMN_ACK_TIME1:
        cell.Text = AckTimeText(formatter, ConnectionAverageAckTime(record->AverageAckTime1, record->AckCount1));
        break;
    case CONNECTION_COLUMN_ACK_TIME2:
        cell.Text = AckTimeText(formatter, ConnectionAverageAckTime(record->AverageAckTime2, record->AckCount2));
        break;
    case CONNECTION_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case CONNECTION_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    default:
        break;
    }
    return cell;
}

COLORREF CConnectionListModel::GetRowColour(int row) const
{
    const TCP_PAIR_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr || m_Services.Styles == nullptr)
        return LIST_WINDOW_TEXT_COLOUR;
    return m_Services.Styles->GetProtocolColor(static_cast<int>(record->EtherType), record->SubProtocol,
                                               record->Detail, static_cast<int>(record->Port1),
                                               static_cast<int>(record->Port2));
}

bool CConnectionListModel::IsCurrentIPv4() const
{
    const TCP_PAIR_STATISTICS* record = GetRowRecord(m_CurrentRow);
    return record != nullptr && record->EtherType == 0x0800;
}
