#include "MacAddressListModel.h"

#include <cstring>

#include "ListCellFormat.h"
#include "ListGridRules.h"
#include "LocaleFormatter.h"
#include "NetworkNameRecord.h"
#include "NetworkNames.h"
#include "NodeListModel.h"
#include "StatisticsListRates.h"
#include "StatisticsTables.h"

const STATISTICS_LIST_COLUMN MAC_LIST_COLUMNS[MAC_COLUMN_COUNT] = {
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
constexpr int ADDRESS_TEXT_WIDTH = 61;
}  // namespace

void CMacAddressListModel::LookupName(MAC_ADDRESS_STATISTICS* record) const
{
    record->DisplayName[0] = '\0';
    if (!ListNames(m_Services.Names).LookupAddressName(0, record->MacAddress, record->DisplayName, ADDRESS_TEXT_WIDTH))
        record->DisplayName[0] = '\0';
}

void CMacAddressListModel::ComputeFigures(MAC_ADDRESS_STATISTICS* record) const
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, m_Refresh.LinkSpeed);
    record->PacketShare = ListShare(record->Total.Packets, 2.0 * m_Refresh.TotalPackets);
    record->ByteShare = ListShare(record->Total.Bytes, 2.0 * m_Refresh.TotalBytes);
}

void CMacAddressListModel::AddedRecord(MAC_ADDRESS_STATISTICS* record)
{
    LookupName(record);
    if (m_Refresh.ReportNewAddresses && m_Services.Names != nullptr)
        m_Services.Names->AddObservedAddress(static_cast<int>(NAME_TYPE_MAC), record->MacAddress, record->MacAddress,
                                             static_cast<DWORD>(record->LastSeen),
                                             static_cast<DWORD>(record->LastSeen >> 32));
}

void CMacAddressListModel::CarryOver(const MAC_ADDRESS_STATISTICS& previous, MAC_ADDRESS_STATISTICS* fresh) const
{
    std::memcpy(fresh->DisplayName, previous.DisplayName, sizeof fresh->DisplayName);
    fresh->RowIndex = previous.RowIndex;
}

void CMacAddressListModel::KeyOfRecord(const MAC_ADDRESS_STATISTICS& record, RECORD_KEY* key) const
{
    MAC_KEY mac{};
    CStatisticsTables::MakeMacKey(&record, &mac);
    key->fill(0);
    std::memcpy(key->data(), &mac, sizeof mac);
}

void CMacAddressListModel::BeforeSort()
{
    m_SortByName = ListSortsByName(m_Services.Names);
    for (DWORD index : m_Order)
        LookupName(&m_Records[index]);
}

int CMacAddressListModel::CompareRecords(const MAC_ADDRESS_STATISTICS& a, const MAC_ADDRESS_STATISTICS& b,
                                         int column) const
{
    int order = 0;
    switch (column) {
    case MAC_COLUMN_BANDWIDTH:
        order = ListGridSort::CompareDouble(a.Total.Utilisation, b.Total.Utilisation);
        break;
    case MAC_COLUMN_PACKETS_SHARE:
        order = ListGridSort::CompareDouble(a.Total.Packets, b.Total.Packets);
        break;
    case MAC_COLUMN_PACKETS_IN:
        order = ListGridSort::CompareDouble(a.Received.Packets, b.Received.Packets);
        break;
    case MAC_COLUMN_PACKETS_OUT:
        order = ListGridSort::CompareDouble(a.Sent.Packets, b.Sent.Packets);
        break;
    case MAC_COLUMN_BYTES_SHARE:
        order = ListGridSort::CompareDouble(a.Total.Bytes, b.Total.Bytes);
        break;
    case MAC_COLUMN_BYTES_IN:
        order = ListGridSort::CompareDouble(a.Received.Bytes, b.Received.Bytes);
        break;
    case MAC_COLUMN_BYTES_OUT:
        order = ListGridSort::CompareDouble(a.Sent.Bytes, b.Sent.Bytes);
        break;
    case MAC_COLUMN_DURATION:
        order = ListGridSort::CompareDuration(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(a.LastSeen),
                                              static_cast<int64_t>(b.FirstSeen), static_cast<int64_t>(b.LastSeen));
        break;
    case MAC_COLUMN_FIRST_SEEN:
        order = ListGridSort::CompareInt64(static_cast<int64_t>(a.FirstSeen), static_cast<int64_t>(b.FirstSeen));
        break;
    default:
        break;
    }
    if (order != 0)
        return order;
    BYTE addressA[16] = {};
    BYTE addressB[16] = {};
    std::memcpy(addressA, a.MacAddress, sizeof a.MacAddress);
    std::memcpy(addressB, b.MacAddress, sizeof b.MacAddress);
    order = CompareListAddresses(static_cast<int>(NAME_TYPE_MAC), addressA, a.DisplayName,
                                 static_cast<int>(NAME_TYPE_MAC), addressB, b.DisplayName, m_SortByName);
    if (order != 0)
        return order;
    return a.VlanId < b.VlanId ? -1 : a.VlanId > b.VlanId ? 1 : 0;
}

std::string CMacAddressListModel::GetRowAddressText(int row) const
{
    const MAC_ADDRESS_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return {};
    char text[ADDRESS_TEXT_WIDTH + 1] = {};
    // The list shows the address itself (or a well-known or vendor form), never the kept name.
    ListNames(m_Services.Names).FormatAddressDisplay(0, record->MacAddress, "", text, ADDRESS_TEXT_WIDTH);
    return text;
}

STATISTICS_LIST_CELL CMacAddressListModel::GetCell(int row, int column) const
{
    STATISTICS_LIST_CELL cell;
    const MAC_ADDRESS_STATISTICS* record = GetRowRecord(row);
    if (record == nullptr)
        return cell;
    const CLocaleFormatter* formatter = m_Services.Formatter;
    const double packets = m_Refresh.TotalPackets;
    const double bytes = m_Refresh.TotalBytes;
    switch (column) {
    case MAC_COLUMN_ADDRESS:
        cell.Text = GetRowAddressText(row) + VlanSuffix(record->VlanId);
        break;
    case MAC_COLUMN_BANDWIDTH:
        return PercentCell(formatter, record->Total.Utilisation);
    case MAC_COLUMN_PACKETS_SHARE:
        return PercentCell(formatter, record->PacketShare);
    case MAC_COLUMN_PACKETS_IN:
        return CountShareCell(formatter, record->Received.Packets, packets);
    case MAC_COLUMN_PACKETS_OUT:
        return CountShareCell(formatter, record->Sent.Packets, packets);
    case MAC_COLUMN_BYTES_SHARE:
        return PercentCell(formatter, record->ByteShare);
    case MAC_COLUMN_BYTES_IN:
        return CountShareCell(formatter, record->Received.Bytes, bytes);
    case MAC_COLUMN_BYTES_OUT:
        return CountShareCell(formatter, record->Sent.Bytes, bytes);
    case MAC_COLUMN_DURATION:
        cell.Text = FormatListElapsed(formatter, record->FirstSeen, record->LastSeen);
        break;
    case MAC_COLUMN_FIRST_SEEN:
        cell.Text = FormatListTimestamp(m_Services, record->FirstSeen);
        break;
    default:
        break;
    }
    return cell;
}
