#include "PortActivityListModel.h"

#include <strings.h>

#include <cstring>

#include "AddressPairs.h"
#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "NodeListModel.h"
#include "PairRowNames.h"
#include "PortDefinitions.h"
#include "StatisticsListRates.h"

const STATISTICS_LIST_COLUMN PORT_ACTIVITY_LIST_COLUMNS[PORT_COLUMN_COUNT] = {
    {"Threat Level", "", 85, false, false},
    {"Category", "", 85, false, false},
    {"Addresses", "Node 1", 215, false, false},
    {"", "Node 2", 215, false, false},
    {"Protocol", "", 205, false, false},
    {"% Bandwidth", "", 85, true, true},
    {"Packets", "1 -> 2", 85, true, true},
    {"", "2 -> 1", 85, true, true},
    {"Bytes", "1 -> 2", 85, true, true},
    {"", "2 -> 1", 85, true, true},
    {"Duration", "", 85, true, false},
    {"First Seen", "", 190, false, false},  // a date with microseconds
};

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

}  // namespace

COLORREF ThreatLevelColour(int32_t threatLevel)
{
    switch (threatLevel) {
    case 1: return RGB(0, 128, 192);
    case 2: return RGB(128, 0, 0);
    case 3: return RGB(255, 0, 0);
    default: return LIST_WINDOW_TEXT_COLOUR;
    }
}

bool IsPortActivity(const ADDRESS_PAIR_STATISTICS& record)
{
    return (record.EtherType == 0x0800 || record.EtherType == 0x86DD) && record.PortCategory != -1;
}

void CPortActivityListModel::ComputeFigures(ADDRESS_PAIR_STATISTICS* record) const
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, m_Refresh.LinkSpeed);
}

void CPortActivityListModel::AddedRecord(ADDRESS_PAIR_STATISTICS* record)
{
    record->Address1TextSet = 0;
    record->Address2TextSet = 0;
    LookupPairRowNames(ListNames(m_Services.Names), record);
}

// A row keeps the threat level and category it was added with, besides its names.
void CPortActivityListModel::CarryOver(const ADDRESS_PAIR_STATISTICS& previous, ADDRESS_PAIR_STATISTICS* fresh) const
{
    CarryOverPairRowNames(previous, fresh);
    fresh->ThreatLevel = previous.ThreatLevel;
    fresh->PortCategory = previous.PortCategory;
}

void CPortActivityListModel::KeyOfRecord(const ADDRESS_PAIR_STATISTICS& record, RECORD_KEY* key) const
{
    PAIR_KEY pair{};
    CAddressPairs::BuildPairKey(&record, &pair);
    key->fill(0);
    std::memcpy(key->data(), &pair, sizeof pair);
}

void CPortActivityListModel::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    for (DWORD index : m_Order)
        LookupPairRowNames(ListNames(m_Services.Names), &m_Records[index]);
}

int CPortActivityListModel::CompareRecords(const ADDRESS_PAIR_STATISTICS& a, const ADDRESS_PAIR_STATISTICS& b,
                                           int column) const
{
    using ListGridSort::CompareDouble;
    const auto kind = [](const ADDRESS_PAIR_STATISTICS& r) {
        return static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(r.EtherType)));
    };
    int order = 0;
    switch (column) {
    case PORT_COLUMN_THREAT_LEVEL:
        order = a.ThreatLevel < b.ThreatLevel ? -1 : a.ThreatLevel > b.ThreatLevel ? 1 : 0;
        break;
    case PORT_COLUMN_CATEGORY:
        order = Sign(strcasecmp(Text(CPortDefinitions::GetCategoryName(a.PortCategory)),
                                Text(CPortDefinitions::GetCategoryName(b.PortCategory))));
        break;
    case PORT_COLUMN_NODE1:
        order = CompareListAddresses(kind(a), a.Address1, a.Address1Text, kind(b), b.Address1, b.Address1Text,
                                     m_SortByName);
        break;
    case PORT_COLUMN_NODE2:
        order = CompareListAddresses(kind(a), a.Address2, a.Address2Text, kind(b), b.Address2, b.Address2Text,
                                     m_SortByName);
        break;
    case PORT_COLUMN_PROTOCOL:
        order = Sign(strncasecmp(a.Name, b.Name, sizeof a.Name));
        break;
    case PORT_COLUMN_BANDWIDTH:
        order = CompareDouble(a.Total.Utilisation, b.Total.Utilisation);
        break;
    case PORT_COLUMN_PACKETS_1_TO_2:
        order = CompareDouble(a.FromAddress1.Packets, b.FromAddress1.Packets);
        break;
    case PORT_COLUMN_PACKETS_2_TO_1:
        order = CompareDouble(a.FromAddress2.Packets, b.FromAddress2.Packets);
        break;
    case PORT_COLUMN_BYTES_1_TO_2:
        order = CompareDouble(a.FromAddress1.Bytes, b.FromAddress1.Bytes);
        break;
    case PORT_COLUMN_BYTES_2_TO_1:
        order = CompareDouble(a.FromAddress2.Bytes, b.FromAddress2.Bytes);
        break;
    case PORT_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case PORT_COLUMN_FIRST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

std::string CPortActivityListModel::AddressText(int row, int side) const
{
    ADDRESS_PAIR_STATISTICS* record = RowRecordForNames(row);
    if (record == nullptr)
        return {};
    return PairRowAddressText(ListNames(m_Services.Names), record, side);
}

STATISTICS_LIST_CELL CPortActivityListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const ADDRESS_PAIR_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    // The direction columns are shares of all IPv4 traffic of the last refresh.
    const double packets = m_Refresh.TotalPackets;
    const double bytes = m_Refresh.TotalBytes;
    switch (column) {
    case PORT_COLUMN_THREAT_LEVEL:
        cell.Text = Text(CPortDefinitions::GetThreatLevelName(record->ThreatLevel));
        break;
    case PORT_COLUMN_CATEGORY:
        cell.Text = Text(CPortDefinitions::GetCategoryName(record->PortCategory));
        break;
    case PORT_COLUMN_NODE1:
        cell.Text = AddressText(row, 1);
        break;
    case PORT_COLUMN_NODE2:
        cell.Text = AddressText(row, 2);
        break;
    case PORT_COLUMN_PROTOCOL:
        cell.Text = std::string(record->Name, strnlen(record->Name, sizeof record->Name)) + VlanSuffix(record->VlanId);
        break;
    case PORT_COLUMN_BANDWIDTH:
        return PercentCell(formatter, record->Total.Utilisation);
    case PORT_COLUMN_PACKETS_1_TO_2:
        return CountShareCell(formatter, record->FromAddress1.Packets, packets);
    case PORT_COLUMN_PACKETS_2_TO_1:
        return CountShareCell(formatter, record->FromAddress2.Packets, packets);
    case PORT_COLUMN_BYTES_1_TO_2:
        return CountShareCell(formatter, record->FromAddress1.Bytes, bytes);
    case PORT_COLUMN_BYTES_2_TO_1:
        return CountShareCell(formatter, record->FromAddress2.Bytes, bytes);
    case PORT_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case PORT_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    default:
        break;
    }
    return cell;
}

COLORREF CPortActivityListModel::GetRowColour(int row) const
{
    const ADDRESS_PAIR_STATISTICS* record = GetRowRecord(row);
    return record != nullptr ? ThreatLevelColour(record->ThreatLevel) : LIST_WINDOW_TEXT_COLOUR;
}

bool CPortActivityListModel::IsCurrentIPv4() const
{
    const ADDRESS_PAIR_STATISTICS* record = GetRowRecord(m_CurrentRow);
    return record != nullptr && record->EtherType == 0x0800;
}
