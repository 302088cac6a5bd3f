#include "NodeListModel.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "NetworkNameRecord.h"
#include "NetworkNames.h"
#include "ProtocolStyles.h"
#include "StatisticsListRates.h"
#include "StatisticsTables.h"

const STATISTICS_LIST_COLUMN NODE_LIST_COLUMNS[NODE_COLUMN_COUNT] = {
    {"Protocol Address", "", 215, false, false},
    {"MAC address", "", 170, false, false},
    {"% Bandwidth", "", 85, true, true},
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
// Address and name texts are cut where the names database cuts them.
constexpr int ADDRESS_TEXT_WIDTH = 61;
constexpr int MAC_TEXT_WIDTH = 81;

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The name type the database reports a new node under, or 0 for none: IP nodes only when they
// carry TCP or UDP.
uint32_t ObservedNameType(const NODE_STATISTICS& record)
{
    switch (record.EtherType) {
    case 0x0800:
    case 0x86DD:
        if (record.SubProtocol != 6 && record.SubProtocol != 17)
            return 0;
        return record.EtherType == 0x0800 ? NAME_TYPE_IPV4 : NAME_TYPE_IPV6;
    case 0x8137:
        return NAME_TYPE_IPX;
    case 0x809B:
    case 0x80F3:
        return NAME_TYPE_APPLETALK;
    default:
        return NAME_TYPE_MAC;
    }
}
}  // namespace

int CompareListAddresses(int kindA, const BYTE* addressA, const char* nameA, int kindB, const BYTE* addressB,
                         const char* nameB, bool byName)
{
    const bool namedA = byName && nameA[0] != '\0';
    const bool namedB = byName && nameB[0] != '\0';
    if (namedA != namedB)
        return namedA ? 1 : -1;
    if (namedA)
        return Sign(strcasecmp(nameA, nameB));
    if (kindA != kindB)
        return kindA < kindB ? -1 : 1;
    return Sign(std::memcmp(addressA, addressB, 16));
}

void CNodeListModel::LookupName(NODE_STATISTICS* record) const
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

void CNodeListModel::ComputeFigures(NODE_STATISTICS* record) const
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, m_Refresh.LinkSpeed);
    // Every frame counts for its source and for its destination.
    record->PacketShare = ListShare(record->Total.Packets, 2.0 * m_Refresh.TotalPackets);
    record->ByteShare = ListShare(record->Total.Bytes, 2.0 * m_Refresh.TotalBytes);
}

void CNodeListModel::AddedRecord(NODE_STATISTICS* record)
{
    LookupName(record);
    if (!m_Refresh.ReportNewAddresses || m_Services.Names == nullptr)
        return;
    const uint32_t type = ObservedNameType(*record);
    if (type == 0)
        return;
    const BYTE* address = type == NAME_TYPE_MAC ? record->MacAddress : record->Address;
    m_Services.Names->AddObservedAddress(static_cast<int>(type), record->MacAddress, address,
                                         static_cast<DWORD>(record->LastSeen),
                                         static_cast<DWORD>(record->LastSeen >> 32));
}

void CarryOverNodeName(const NODE_STATISTICS& previous, NODE_STATISTICS* fresh)
{
    std::memcpy(fresh->DisplayName, previous.DisplayName, sizeof fresh->DisplayName);
    fresh->NameFound = previous.NameFound;
    fresh->RowIndex = previous.RowIndex;
}

void NodeRecordKey(const NODE_STATISTICS& record, std::span<BYTE> key)
{
    NODE_KEY node{};
    CStatisticsTables::MakeNodeKey(&record, &node);
    std::fill(key.begin(), key.end(), BYTE{0});
    std::memcpy(key.data(), &node, std::min(sizeof node, key.size()));
}

void CNodeListModel::CarryOver(const NODE_STATISTICS& previous, NODE_STATISTICS* fresh) const
{
    CarryOverNodeName(previous, fresh);
}

void CNodeListModel::KeyOfRecord(const NODE_STATISTICS& record, RECORD_KEY* key) const
{
    NodeRecordKey(record, *key);
}

void CNodeListModel::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    for (DWORD index : m_Order)
        LookupName(&m_Records[index]);
}

int CNodeListModel::CompareRecords(const NODE_STATISTICS& a, const NODE_STATISTICS& b, int column) const
{
    int order = 0;
    switch (column) {
    case NODE_COLUMN_MAC:
        order = Sign(std::memcmp(a.MacAddress, b.MacAddress, sizeof a.MacAddress));
        break;
    case NODE_COLUMN_BANDWIDTH:
        order = ListGridSort::CompareDouble(a.Total.Utilisation, b.Total.Utilisation);
        break;
    case NODE_COLUMN_PACKETS_SHARE:
        order = ListGridSort::CompareDouble(a.Total.Packets, b.Total.Packets);
        break;
    case NODE_COLUMN_PACKETS_IN:
        order = ListGridSort::CompareDouble(a.Received.Packets, b.Received.Packets);
        break;
    case NODE_COLUMN_PACKETS_OUT:
        order = ListGridSort::CompareDouble(a.Sent.Packets, b.Sent.Packets);
        break;
    case NODE_COLUMN_BYTES_SHARE:
        order = ListGridSort::CompareDouble(a.Total.Bytes, b.Total.Bytes);
        break;
    case NODE_COLUMN_BYTES_IN:
        order = ListGridSort::CompareDouble(a.Received.Bytes, b.Received.Bytes);
        break;
    case NODE_COLUMN_BYTES_OUT:
        order = ListGridSort::CompareDouble(a.Sent.Bytes, b.Sent.Bytes);
        break;
    case NODE_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case NODE_COLUMN_FIRST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    order = CompareListAddresses(static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(a.EtherType))),
                                 a.Address, a.DisplayName,
                                 static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(b.EtherType))),
                                 b.Address, b.DisplayName, m_SortByName);
    if (order != 0)
        return order;
    if (a.VlanId != b.VlanId)
        return a.VlanId < b.VlanId ? -1 : 1;
    return a.EtherType < b.EtherType ? -1 : a.EtherType > b.EtherType ? 1 : 0;
}

std::string CNodeListModel::FormatAddress(const NODE_STATISTICS& record) const
{
    char text[ADDRESS_TEXT_WIDTH + 1] = {};
    ListNames(m_Services.Names)
        .FormatAddressDisplay(static_cast<int>(record.EtherType), record.Address, record.DisplayName, text,
                              ADDRESS_TEXT_WIDTH);
    std::string address = text;
    if (record.EtherType == 0x0806)
        address += " (ARP)";
    else if (record.EtherType == 0x8035)
        address += " (RARP)";
    return address + VlanSuffix(record.VlanId);
}

std::string CNodeListModel::GetRowAddressText(int row) const
{
    NODE_STATISTICS* record = RowRecordForNames(row);
    if (record == nullptr)
        return {};
    // A name the database learnt since (a reverse look-up) shows as soon as the row is drawn.
    if (record->NameFound == 0)
        LookupName(record);
    char text[ADDRESS_TEXT_WIDTH + 1] = {};
    ListNames(m_Services.Names)
        .FormatAddressDisplay(static_cast<int>(record->EtherType), record->Address, record->DisplayName, text,
                              ADDRESS_TEXT_WIDTH);
    return text;
}

STATISTICS_LIST_CELL CNodeListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const NODE_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    const double packets = m_Refresh.TotalPackets;
    const double bytes = m_Refresh.TotalBytes;
    switch (column) {
    case NODE_COLUMN_ADDRESS:
        if (record->NameFound == 0)
            LookupName(RowRecordForNames(row));
        cell.Text = FormatAddress(*record);
        break;
    case NODE_COLUMN_MAC: {
        char text[MAC_TEXT_WIDTH + 1] = {};
        ListNames(m_Services.Names).FormatAddressDisplay(0, record->MacAddress, "", text, MAC_TEXT_WIDTH);
        cell.Text = text;
        break;
    }
    case NODE_COLUMN_BANDWIDTH:
        return PercentCell(formatter, record->Total.Utilisation);
    case NODE_COLUMN_PACKETS_SHARE:
        return PercentCell(formatter, record->PacketShare);
    case NODE_COLUMN_PACKETS_IN:
        return CountShareCell(formatter, record->Received.Packets, packets);
    case NODE_COLUMN_PACKETS_OUT:
        return CountShareCell(formatter, record->Sent.Packets, packets);
    case NODE_COLUMN_BYTES_SHARE:
        return PercentCell(formatter, record->ByteShare);
    case NODE_COLUMN_BYTES_IN:
        return CountShareCell(formatter, record->Received.Bytes, bytes);
    case NODE_COLUMN_BYTES_OUT:
        return CountShareCell(formatter, record->Sent.Bytes, bytes);
    case NODE_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case NODE_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    default:
        break;
    }
    return cell;
}

COLORREF CNodeListModel::GetRowColour(int row) const
{
    const NODE_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr || m_Services.Styles == nullptr)
        return LIST_WINDOW_TEXT_COLOUR;
    return m_Services.Styles->GetProtocolColor(static_cast<int>(record->EtherType), record->SubProtocol,
                                               record->Detail, record->Port1, record->Port2);
}

bool CNodeListModel::IsCurrentIPv4() const
{
    const NODE_STATISTICS* record = GetRowRecord(m_CurrentRow);
    return record != nullptr && record->EtherType == 0x0800;
}
