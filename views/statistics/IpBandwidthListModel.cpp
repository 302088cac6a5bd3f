#include "IpBandwidthListModel.h"

#include <cstring>

#include "Compare.h"
#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "NodeListModel.h"
#include "StatisticsListRates.h"
#include "StatisticsTables.h"

const STATISTICS_LIST_COLUMN IP_BANDWIDTH_LIST_COLUMNS[IP_BANDWIDTH_COLUMN_COUNT] = {
    {"IP Address", "", 215, false, false},
    {"MAC address", "", 170, false, false},
    {"Bandwidth", "% Total", 85, true, true},
    {"", "In", 85, true, true},
    {"", "Out", 85, true, true},
    {"Packets", "% Total", 85, true, true},
    {"", "In", 85, true, true},
    {"", "Out", 85, true, true},
    {"Bytes", "% Total", 85, true, true},
    {"", "In", 85, true, true},
    {"", "Out", 85, true, true},
    {"Duration", "", 85, true, false},
    {"First Seen", "", 160, false, false},
};

namespace {
constexpr int ADDRESS_TEXT_WIDTH = 61;
constexpr int MAC_TEXT_WIDTH = 81;
}  // namespace

bool CIpBandwidthListModel::Shows(const NODE_STATISTICS& record) const
{
    return record.EtherType == 0x0800 || record.EtherType == 0x86DD;
}

void CIpBandwidthListModel::LookupName(NODE_STATISTICS* record) const
{
    record->DisplayName[0] = '\0';
    record->NameFound = ListNames(m_Services.Names).LookupAddressName(static_cast<int>(record->EtherType),
                                                                       record->Address, record->DisplayName,
                                                                       ADDRESS_TEXT_WIDTH)
                            ? 1
                            : 0;
    if (record->NameFound == 0)
        record->DisplayName[0] = '\0';
}

void CIpBandwidthListModel::ComputeFigures(NODE_STATISTICS* record) const
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    const double link = m_Refresh.LinkSpeed;
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, link);
    record->Received.Utilisation = AverageUtilisation(record->Received.Bytes, seconds, link);
    record->Sent.Utilisation = AverageUtilisation(record->Sent.Bytes, seconds, link);
    // Every frame counts for its source and for its destination.
    record->PacketShare = ListShare(record->Total.Packets, 2.0 * m_Refresh.TotalPackets);
    record->ByteShare = ListShare(record->Total.Bytes, 2.0 * m_Refresh.TotalBytes);
}

void CIpBandwidthListModel::AddedRecord(NODE_STATISTICS* record)
{
    LookupName(record);
}

void CIpBandwidthListModel::CarryOver(const NODE_STATISTICS& previous, NODE_STATISTICS* fresh) const
{
    CarryOverNodeName(previous, fresh);
}

void CIpBandwidthListModel::KeyOfRecord(const NODE_STATISTICS& record, RECORD_KEY* key) const
{
    NodeRecordKey(record, *key);
}

void CIpBandwidthListModel::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    for (DWORD index : m_Order)
        LookupName(&m_Records[index]);
}

int CIpBandwidthListModel::CompareRecords(const NODE_STATISTICS& a, const NODE_STATISTICS& b, int column) const
{
    using ListGridSort::CompareDouble;
    int order = 0;
    switch (column) {
    case IP_BANDWIDTH_COLUMN_MAC: {
        const int bytes = std::memcmp(a.MacAddress, b.MacAddress, sizeof a.MacAddress);
        order = bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
        break;
    }
    case IP_BANDWIDTH_COLUMN_BANDWIDTH:
        order = CompareDouble(a.Total.Utilisation, b.Total.Utilisation);
        break;
    case IP_BANDWIDTH_COLUMN_BANDWIDTH_IN:
        order = CompareDouble(a.Received.Utilisation, b.Received.Utilisation);
        break;
    case IP_BANDWIDTH_COLUMN_BANDWIDTH_OUT:
        order = CompareDouble(a.Sent.Utilisation, b.Sent.Utilisation);
        break;
    case IP_BANDWIDTH_COLUMN_PACKETS_SHARE:
        order = CompareDouble(a.PacketShare, b.PacketShare);
        break;
    case IP_BANDWIDTH_COLUMN_PACKETS_IN:
        order = CompareDouble(a.Received.Packets, b.Received.Packets);
        break;
    case IP_BANDWIDTH_COLUMN_PACKETS_OUT:
        order = CompareDouble(a.Sent.Packets, b.Sent.Packets);
        break;
    case IP_BANDWIDTH_COLUMN_BYTES_SHARE:
        order = CompareDouble(a.ByteShare, b.ByteShare);
        break;
    case IP_BANDWIDTH_COLUMN_BYTES_IN:
        order = CompareDouble(a.Received.Bytes, b.Received.Bytes);
        break;
    case IP_BANDWIDTH_COLUMN_BYTES_OUT:
        order = CompareDouble(a.Sent.Bytes, b.Sent.Bytes);
        break;
    case IP_BANDWIDTH_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case IP_BANDWIDTH_COLUMN_FIRST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    // IPv4 and IPv6 nodes form two blocks in the protocols' order.
    order = CompareProtocolOrder(static_cast<int>(a.EtherType), static_cast<int>(b.EtherType));
    if (order != 0)
        return order < 0 ? -1 : 1;
    const int kind = static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(a.EtherType)));
    order = CompareListAddresses(kind, a.Address, a.DisplayName, kind, b.Address, b.DisplayName, m_SortByName);
    if (order != 0)
        return order;
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

std::string CIpBandwidthListModel::GetRowAddressText(int row) const
{
    NODE_STATISTICS* record = RowRecordForNames(row);
    if (record == nullptr)
        return {};
    if (record->NameFound == 0)
        LookupName(record);
    char text[ADDRESS_TEXT_WIDTH + 1] = {};
    ListNames(m_Services.Names)
        .FormatAddressDisplay(static_cast<int>(record->EtherType), record->Address, record->DisplayName, text,
                              ADDRESS_TEXT_WIDTH);
    return text;
}

STATISTICS_LIST_CELL CIpBandwidthListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const NODE_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    // The in and out bars are shares of the same doubled bases as the totals.
    const double packets = 2.0 * m_Refresh.TotalPackets;
    const double bytes = 2.0 * m_Refresh.TotalBytes;
    switch (column) {
    case IP_BANDWIDTH_COLUMN_ADDRESS:
        cell.Text = GetRowAddressText(row) + VlanSuffix(record->VlanId);
        break;
    case IP_BANDWIDTH_COLUMN_MAC: {
        char text[MAC_TEXT_WIDTH + 1] = {};
        ListNames(m_Services.Names).FormatAddressDisplay(0, record->MacAddress, "", text, MAC_TEXT_WIDTH);
        cell.Text = text;
        break;
    }
    case IP_BANDWIDTH_COLUMN_BANDWIDTH:
        return PercentCell(formatter, record->Total.Utilisation);
    case IP_BANDWIDTH_COLUMN_BANDWIDTH_IN:
        return PercentCell(formatter, record->Received.Utilisation);
    case IP_BANDWIDTH_COLUMN_BANDWIDTH_OUT:
        return PercentCell(formatter, record->Sent.Utilisation);
    case IP_BANDWIDTH_COLUMN_PACKETS_SHARE:
        return PercentCell(formatter, record->PacketShare);
    case IP_BANDWIDTH_COLUMN_PACKETS_IN:
        return CountShareCell(formatter, record->Received.Packets, packets);
    case IP_BANDWIDTH_COLUMN_PACKETS_OUT:
        return CountShareCell(formatter, record->Sent.Packets, packets);
    case IP_BANDWIDTH_COLUMN_BYTES_SHARE:
        return PercentCell(formatter, record->ByteShare);
    case IP_BANDWIDTH_COLUMN_BYTES_IN:
        return CountShareCell(formatter, record->Received.Bytes, bytes);
    case IP_BANDWIDTH_COLUMN_BYTES_OUT:
        return CountShareCell(formatter, record->Sent.Bytes, bytes);
    case IP_BANDWIDTH_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case IP_BANDWIDTH_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    default:
        break;
    }
    return cell;
}
