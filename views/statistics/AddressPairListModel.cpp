#include "AddressPairListModel.h"

#include <strings.h>

#include <cstring>

#include "AddressPairs.h"
#include "EtherTypes.h"
#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "NodeListModel.h"
#include "PairRowNames.h"
#include "ProtocolStyles.h"
#include "StatisticsListRates.h"

const STATISTICS_LIST_COLUMN ADDRESS_PAIR_LIST_COLUMNS[PAIR_COLUMN_COUNT] = {
    {"Addresses", "Node 1", 215, false, false},
    {"", "Node 2", 215, false, false},
    {"Protocol", "", 205, false, false},
    {"% Bandwidth", "", 85, true, true},
    {"Packets", "1 -> 2", 85, true, true},
    {"", "2 -> 1", 85, true, true},
    {"Bytes", "1 -> 2", 85, true, true},
    {"", "2 -> 1", 85, true, true},
    {"Duration", "", 85, true, false},
    {"First Seen", "", 160, false, false},
};

namespace {
int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}
}  // namespace

std::string FormatProtocolWithPorts(const char* name, size_t size, DWORD etherType, int32_t ipProtocol, DWORD port1,
                                    DWORD port2)
{
    const std::string protocol(name, strnlen(name, size));
    const bool ip = IsIPEtherType(static_cast<int>(etherType));
    const bool ports = ipProtocol == 6 || ipProtocol == 17;
    if (!ip || !ports || protocol.find("<->") != std::string::npos)
        return protocol;
    return protocol + " (" + std::to_string(port1) + "<->" + std::to_string(port2) + ")";
}

std::string FormatPairProtocol(const ADDRESS_PAIR_STATISTICS& record)
{
    return FormatProtocolWithPorts(record.Name, sizeof record.Name, record.EtherType, record.SubProtocol, record.Port1,
                                   record.Port2);
}

void CAddressPairListModel::LookupNames(ADDRESS_PAIR_STATISTICS* record) const
{
    LookupPairRowNames(ListNames(m_Services.Names), record);
}

void CAddressPairListModel::ComputeFigures(ADDRESS_PAIR_STATISTICS* record) const
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, m_Refresh.LinkSpeed);
}

void CAddressPairListModel::AddedRecord(ADDRESS_PAIR_STATISTICS* record)
{
    record->Address1TextSet = 0;
    record->Address2TextSet = 0;
    LookupNames(record);
}

void CAddressPairListModel::CarryOver(const ADDRESS_PAIR_STATISTICS& previous, ADDRESS_PAIR_STATISTICS* fresh) const
{
    CarryOverPairRowNames(previous, fresh);
}

void CAddressPairListModel::KeyOfRecord(const ADDRESS_PAIR_STATISTICS& record, RECORD_KEY* key) const
{
    PAIR_KEY pair{};
    CAddressPairs::BuildPairKey(&record, &pair);
    key->fill(0);
    std::memcpy(key->data(), &pair, sizeof pair);
}

void CAddressPairListModel::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    for (DWORD index : m_Order)
        LookupNames(&m_Records[index]);
}

int CAddressPairListModel::CompareRecords(const ADDRESS_PAIR_STATISTICS& a, const ADDRESS_PAIR_STATISTICS& b,
                                          int column) const
{
    using ListGridSort::CompareDouble;
    const int kindA = static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(a.EtherType)));
    const int kindB = static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(b.EtherType)));
    int order = 0;
    switch (column) {
    case PAIR_COLUMN_ADDRESS1:
        order = CompareListAddresses(kindA, a.Address1, a.Address1Text, kindB, b.Address1, b.Address1Text,
                                     m_SortByName);
        break;
    case PAIR_COLUMN_ADDRESS2:
        order = CompareListAddresses(kindA, a.Address2, a.Address2Text, kindB, b.Address2, b.Address2Text,
                                     m_SortByName);
        break;
    case PAIR_COLUMN_PROTOCOL:
        order = Sign(strncasecmp(a.Name, b.Name, sizeof a.Name));
        break;
    case PAIR_COLUMN_BANDWIDTH:
        order = CompareDouble(a.Total.Utilisation, b.Total.Utilisation);
        break;
    case PAIR_COLUMN_PACKETS_1_TO_2:
        order = CompareDouble(a.FromAddress1.Packets, b.FromAddress1.Packets);
        break;
    case PAIR_COLUMN_PACKETS_2_TO_1:
        order = CompareDouble(a.FromAddress2.Packets, b.FromAddress2.Packets);
        break;
    case PAIR_COLUMN_BYTES_1_TO_2:
        order = CompareDouble(a.FromAddress1.Bytes, b.FromAddress1.Bytes);
        break;
    case PAIR_COLUMN_BYTES_2_TO_1:
        order = CompareDouble(a.FromAddress2.Bytes, b.FromAddress2.Bytes);
        break;
    case PAIR_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case PAIR_COLUMN_FIRST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    case PAIR_COLUMN_LAST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.LastSeen), static_cast<int64_t>(b.LastSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

std::string CAddressPairListModel::AddressText(int row, int side) const
{
    ADDRESS_PAIR_STATISTICS* record = RowRecordForNames(row);
    if (record == nullptr)
        return {};
    return PairRowAddressText(ListNames(m_Services.Names), record, side);
}

STATISTICS_LIST_CELL CAddressPairListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const ADDRESS_PAIR_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    const double packets = m_Refresh.TotalPackets;
    const double bytes = m_Refresh.TotalBytes;
    switch (column) {
    case PAIR_COLUMN_ADDRESS1:
        cell.Text = AddressText(row, 1);
        break;
    case PAIR_COLUMN_ADDRESS2:
        cell.Text = AddressText(row, 2);
        break;
    case PAIR_COLUMN_PROTOCOL:
        cell.Text = std::string(record->Name, strnlen(record->Name, sizeof record->Name)) + VlanSuffix(record->VlanId);
        break;
    case PAIR_COLUMN_BANDWIDTH:
        return PercentCell(formatter, record->Total.Utilisation);
    case PAIR_COLUMN_PACKETS_1_TO_2:
        return CountShareCell(formatter, record->FromAddress1.Packets, packets);
    case PAIR_COLUMN_PACKETS_2_TO_1:
        return CountShareCell(formatter, record->FromAddress2.Packets, packets);
    case PAIR_COLUMN_BYTES_1_TO_2:
        return CountShareCell(formatter, record->FromAddress1.Bytes, bytes);
    case PAIR_COLUMN_BYTES_2_TO_1:
        return CountShareCell(formatter, record->FromAddress2.Bytes, bytes);
    case PAIR_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case PAIR_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    case PAIR_COLUMN_LAST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->LastSeen);
        break;
    default:
        break;
    }
    return cell;
}

COLORREF CAddressPairListModel::GetRowColour(int row) const
{
    const ADDRESS_PAIR_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr || m_Services.Styles == nullptr)
        return LIST_WINDOW_TEXT_COLOUR;
    return m_Services.Styles->GetProtocolColor(static_cast<int>(record->EtherType), record->SubProtocol,
                                               record->Detail, record->Port1, record->Port2);
}

bool CAddressPairListModel::IsCurrentIPv4() const
{
    const ADDRESS_PAIR_STATISTICS* record = GetRowRecord(m_CurrentRow);
    return record != nullptr && record->EtherType == 0x0800;
}
