// The lists of single addresses: nodes, MAC addresses and bandwidth by IP.
#include <algorithm>
#include <cstring>

#include "Compare.h"
#include "NetworkNameRecord.h"
#include "NetworkNames.h"
#include "ProtocolStyles.h"
#include "CaptureDocument.h"
#include "StatisticsListColumns.h"
#include "StatisticsListKinds.h"
#include "StatisticsListRates.h"
#include "StatisticsSummaryModel.h"
#include "StatisticsTables.h"
#include "ViewServices.h"

using namespace ListColumns;

namespace {

using NODE = NODE_STATISTICS;
using MAC = MAC_ADDRESS_STATISTICS;

// Address and name texts are cut where the names database cuts them.
constexpr int ADDRESS_TEXT_WIDTH = 61;
constexpr int MAC_TEXT_WIDTH = 81;

// ---- Names ----------------------------------------------------------------------------------------

void LookupNodeName(CNetworkNames& names, NODE* record)
{
    record->DisplayName[0] = '\0';
    record->NameFound = names.LookupAddressName(static_cast<int>(record->EtherType), record->Address,
                                                record->DisplayName, ADDRESS_TEXT_WIDTH)
                            ? 1
                            : 0;
    if (record->NameFound == 0)
        record->DisplayName[0] = '\0';
}

bool NodeUnnamed(const NODE& record)
{
    return record.NameFound == 0;
}

// A name the database learnt since (a reverse look-up) shows as soon as the row is drawn.
void LookupMissingNodeName(CNetworkNames& names, NODE* record)
{
    if (record->NameFound == 0)
        LookupNodeName(names, record);
}

void LookupMacName(CNetworkNames& names, MAC* record)
{
    record->DisplayName[0] = '\0';
    if (!names.LookupAddressName(0, record->MacAddress, record->DisplayName, ADDRESS_TEXT_WIDTH))
        record->DisplayName[0] = '\0';
}

// The name type the database reports a new node under, or 0 for none: IP nodes only when they
// carry TCP or UDP.
uint32_t ObservedNameType(const NODE& record)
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

template <class R>
void ReportAddress(const CONTEXT& context, uint32_t type, const R& record, const BYTE* address)
{
    if (!context.Refresh.ReportNewAddresses || context.Services.Names == nullptr || type == 0)
        return;
    context.Services.Names->AddObservedAddress(static_cast<int>(type), record.MacAddress, address,
                                               static_cast<DWORD>(record.LastSeen),
                                               static_cast<DWORD>(record.LastSeen >> 32));
}

void AddedNode(const CONTEXT& context, NODE* record)
{
    LookupNodeName(ListNames(context.Services.Names), record);
    const uint32_t type = ObservedNameType(*record);
    ReportAddress(context, type, *record, type == NAME_TYPE_MAC ? record->MacAddress : record->Address);
}

void AddedBandwidthNode(const CONTEXT& context, NODE* record)
{
    LookupNodeName(ListNames(context.Services.Names), record);
}

void AddedMac(const CONTEXT& context, MAC* record)
{
    LookupMacName(ListNames(context.Services.Names), record);
    ReportAddress(context, NAME_TYPE_MAC, *record, record->MacAddress);
}

// ---- Address texts --------------------------------------------------------------------------------

// A node's address as the names database's display settings ask (with the name found for it).
std::string NodeAddressText(CNetworkNames& names, NODE* record, int side)
{
    if (side != 1)
        return {};
    LookupMissingNodeName(names, record);
    char text[ADDRESS_TEXT_WIDTH + 1] = {};
    names.FormatAddressDisplay(static_cast<int>(record->EtherType), record->Address, record->DisplayName, text,
                               ADDRESS_TEXT_WIDTH);
    return text;
}

// A MAC address itself (or a well-known or vendor form), never the kept name.
std::string MacText(CNetworkNames& names, const BYTE* mac, int width)
{
    char text[MAC_TEXT_WIDTH + 1] = {};
    names.FormatAddressDisplay(0, mac, "", text, std::min(width, MAC_TEXT_WIDTH));
    return text;
}

std::string MacAddressText(CNetworkNames& names, MAC* record, int side)
{
    return side == 1 ? MacText(names, record->MacAddress, ADDRESS_TEXT_WIDTH) : std::string();
}

// The node column: the address with " (ARP)", " (RARP)" and the VLAN, after the picture of its
// address family where the list shows one.
template <bool Pictured>
STATISTICS_LIST_CELL NodeAddressCell(const CONTEXT& context, NODE& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = NodeAddressText(ListNames(context.Services.Names), &record, 1) +
                NodeAddressMarks(record.EtherType, record.VlanId);
    if constexpr (Pictured)
        cell.Picture = GetAddressPicture(static_cast<int>(record.EtherType));
    return cell;
}

STATISTICS_LIST_CELL NodeMacCell(const CONTEXT& context, NODE& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = MacText(ListNames(context.Services.Names), record.MacAddress, MAC_TEXT_WIDTH);
    return cell;
}

STATISTICS_LIST_CELL MacAddressCell(const CONTEXT& context, MAC& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = MacText(ListNames(context.Services.Names), record.MacAddress, ADDRESS_TEXT_WIDTH) +
                VlanSuffix(record.VlanId);
    // A MAC address has the adapter's picture, whatever its frames carried.
    cell.Picture = GetAddressPicture(0);
    return cell;
}

// ---- Figures, keys, copies --------------------------------------------------------------------------

// Every frame counts for its source and for its destination: the shares are of twice the totals.
template <class R>
void AddressFigures(const STATISTICS_REFRESH& refresh, R* record)
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, refresh.LinkSpeed);
    record->PacketShare = ListShare(record->Total.Packets, 2.0 * refresh.TotalPackets);
    record->ByteShare = ListShare(record->Total.Bytes, 2.0 * refresh.TotalBytes);
}

void BandwidthFigures(const STATISTICS_REFRESH& refresh, NODE* record)
{
    AddressFigures(refresh, record);
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Received.Utilisation = AverageUtilisation(record->Received.Bytes, seconds, refresh.LinkSpeed);
    record->Sent.Utilisation = AverageUtilisation(record->Sent.Bytes, seconds, refresh.LinkSpeed);
}

void NodeKey(const NODE& record, std::span<BYTE> key)
{
    NODE_KEY node{};
    CStatisticsTables::MakeNodeKey(&record, &node);
    std::fill(key.begin(), key.end(), BYTE{0});
    std::memcpy(key.data(), &node, std::min(sizeof node, key.size()));
}

void MacKey(const MAC& record, std::span<BYTE> key)
{
    MAC_KEY mac{};
    CStatisticsTables::MakeMacKey(&record, &mac);
    std::fill(key.begin(), key.end(), BYTE{0});
    std::memcpy(key.data(), &mac, std::min(sizeof mac, key.size()));
}

// A fresh copy keeps the name its row already showed.
void CarryOverNodeName(const NODE& previous, NODE* fresh)
{
    std::memcpy(fresh->DisplayName, previous.DisplayName, sizeof fresh->DisplayName);
    fresh->NameFound = previous.NameFound;
    fresh->RowIndex = previous.RowIndex;
}

void CarryOverMacName(const MAC& previous, MAC* fresh)
{
    std::memcpy(fresh->DisplayName, previous.DisplayName, sizeof fresh->DisplayName);
    fresh->RowIndex = previous.RowIndex;
}

COLORREF NodeColour(const STATISTICS_LIST_SERVICES& services, const NODE& record)
{
    if (services.Styles == nullptr)
        return LIST_WINDOW_TEXT_COLOUR;
    return services.Styles->GetProtocolColor(static_cast<int>(record.EtherType), record.SubProtocol, record.Detail,
                                             record.Port1, record.Port2);
}

// ---- Orders ---------------------------------------------------------------------------------------

int NodeKind(const NODE& record)
{
    return static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(record.EtherType)));
}

int NodeAddressOrder(const CONTEXT& context, const NODE& a, const NODE& b)
{
    return CompareListAddresses(NodeKind(a), a.Address, a.DisplayName, NodeKind(b), b.Address, b.DisplayName,
                                context.SortByName);
}

// Nodes: the address, the VLAN, the EtherType.
int NodeTieBreak(const CONTEXT& context, const NODE& a, const NODE& b)
{
    int order = NodeAddressOrder(context, a, b);
    if (order == 0)
        order = ByVlan(context, a, b);
    if (order != 0)
        return order;
    return a.EtherType < b.EtherType ? -1 : a.EtherType > b.EtherType ? 1 : 0;
}

// Bandwidth rows: IPv4 and IPv6 nodes form two blocks in the protocols' order; then the address and
// the VLAN.
int BandwidthTieBreak(const CONTEXT& context, const NODE& a, const NODE& b)
{
    int order = CompareProtocolOrder(static_cast<int>(a.EtherType), static_cast<int>(b.EtherType));
    if (order != 0)
        return order < 0 ? -1 : 1;
    order = NodeAddressOrder(context, a, b);
    return order != 0 ? order : ByVlan(context, a, b);
}

int MacTieBreak(const CONTEXT& context, const MAC& a, const MAC& b)
{
    BYTE addressA[16] = {};
    BYTE addressB[16] = {};
    std::memcpy(addressA, a.MacAddress, sizeof a.MacAddress);
    std::memcpy(addressB, b.MacAddress, sizeof b.MacAddress);
    const int order = CompareListAddresses(static_cast<int>(NAME_TYPE_MAC), addressA, a.DisplayName,
                                           static_cast<int>(NAME_TYPE_MAC), addressB, b.DisplayName,
                                           context.SortByName);
    return order != 0 ? order : ByVlan(context, a, b);
}

bool ShowsIpNode(const NODE& record)
{
    return record.EtherType == 0x0800 || record.EtherType == 0x86DD;
}

// ---- The tables -----------------------------------------------------------------------------------

const STATISTICS_COLUMN_ROW<NODE> kNodeColumns[] = {
    {{"Protocol Address", "", 215, false, false, {0.0, 2.0, false}}, ByTieBreak, NodeAddressCell<true>},
    {{"MAC address", "", 170, false, false, {2.0, 1.5, false}}, ByMacAddress, NodeMacCell},
    {{"% Bandwidth", "", 85, true, true, {3.5, 0.6, true}}, ByNumber<kUtilisation>, PercentBarCell<kUtilisation>},
    {{"Packets", "% Total", 85, true, true, {4.1, 0.6, true}}, ByNumber<kTotalPackets>, PercentBarCell<kPacketShare>},
    {{"", "In", 85, true, true, {4.7, 0.6, true}}, ByNumber<kReceivedPackets>, CountCell<kReceivedPackets, kAllPackets>},
    {{"", "Out", 85, true, true, {5.3, 0.6, true}}, ByNumber<kSentPackets>, CountCell<kSentPackets, kAllPackets>},
    {{"Bytes", "% Total", 85, true, true, {5.9, 0.6, true}}, ByNumber<kTotalBytes>, PercentBarCell<kByteShare>},
    {{"", "In", 85, true, true, {6.5, 0.6, true}}, ByNumber<kReceivedBytes>, CountCell<kReceivedBytes, kAllBytes>},
    {{"", "Out", 85, true, true, {7.1, 0.6, true}}, ByNumber<kSentBytes>, CountCell<kSentBytes, kAllBytes>},
    {{"Duration", "", 85, true, false, {7.7, 0.7, true}}, ByDuration, DurationCell},
    {{"First Seen", "", 160, false, false, {8.4, 1.1, false}, true}, ByWhole<kFirstSeen>, TimeCell<kFirstSeen>},
};
static_assert(std::size(kNodeColumns) == NODE_COLUMN_COUNT);

const STATISTICS_COLUMN_ROW<MAC> kMacColumns[] = {
    {{"MAC address", "", 170, false, false, {0.0, 1.6, false}}, ByTieBreak, MacAddressCell},
    {{"% Bandwidth", "", 85, true, true, {1.6, 0.6, true}}, ByNumber<kUtilisation>, PercentBarCell<kUtilisation>},
    {{"Packets", "% Total", 85, true, true, NOT_PRINTED}, ByNumber<kTotalPackets>, PercentBarCell<kPacketShare>},
    {{"", "In", 85, true, true, {2.2, 0.7, true}}, ByNumber<kReceivedPackets>, CountCell<kReceivedPackets, kAllPackets>},
    {{"", "Out", 85, true, true, {2.9, 0.7, true}}, ByNumber<kSentPackets>, CountCell<kSentPackets, kAllPackets>},
    {{"Bytes", "% Total", 85, true, true, NOT_PRINTED}, ByNumber<kTotalBytes>, PercentBarCell<kByteShare>},
    {{"", "In", 85, true, true, {3.6, 0.7, true}}, ByNumber<kReceivedBytes>, CountCell<kReceivedBytes, kAllBytes>},
    {{"", "Out", 85, true, true, {4.1, 0.7, true}}, ByNumber<kSentBytes>, CountCell<kSentBytes, kAllBytes>},
    {{"Duration", "", 85, true, false, {4.8, 0.9, true}}, ByDuration, DurationCell},
    {{"First Seen", "", 160, false, false, {5.7, 1.1, false}, true}, ByWhole<kFirstSeen>, TimeCell<kFirstSeen>},
};
static_assert(std::size(kMacColumns) == MAC_COLUMN_COUNT);

// The in and out bars are shares of the same doubled bases as the totals.
const STATISTICS_COLUMN_ROW<NODE> kBandwidthColumns[] = {
    {{"IP Address", "", 215, false, false, {0.0, 1.9, false}}, ByTieBreak, NodeAddressCell<false>},
    {{"MAC address", "", 170, false, false, {1.9, 1.4, false}}, ByMacAddress, NodeMacCell},
    {{"Bandwidth", "% Total", 85, true, true, {3.3, 0.6, true}}, ByNumber<kUtilisation>, PercentBarCell<kUtilisation>},
    {{"", "In", 85, true, true, {3.9, 0.6, true}}, ByNumber<kReceivedUtilisation>,
     PercentBarCell<kReceivedUtilisation>},
    {{"", "Out", 85, true, true, {4.5, 0.6, true}}, ByNumber<kSentUtilisation>, PercentBarCell<kSentUtilisation>},
    {{"Packets", "% Total", 85, true, true, {5.1, 0.6, true}}, ByNumber<kPacketShare>, PercentBarCell<kPacketShare>},
    {{"", "In", 85, true, true, {5.7, 0.6, true}}, ByNumber<kReceivedPackets>,
     CountCell<kReceivedPackets, kBothEndsPackets>},
    {{"", "Out", 85, true, true, {6.3, 0.6, true}}, ByNumber<kSentPackets>, CountCell<kSentPackets, kBothEndsPackets>},
    {{"Bytes", "% Total", 85, true, true, NOT_PRINTED}, ByNumber<kByteShare>, PercentBarCell<kByteShare>},
    {{"", "In", 85, true, true, NOT_PRINTED}, ByNumber<kReceivedBytes>, CountCell<kReceivedBytes, kBothEndsBytes>},
    {{"", "Out", 85, true, true, {6.9, 0.6, true}}, ByNumber<kSentBytes>, CountCell<kSentBytes, kBothEndsBytes>},
    {{"Duration", "", 85, true, false, {7.5, 0.6, true}}, ByDuration, DurationCell},
    {{"First Seen", "", 160, false, false, {8.1, 0.6, true}, true}, ByWhole<kFirstSeen>, TimeCell<kFirstSeen>},
};
static_assert(std::size(kBandwidthColumns) == IP_BANDWIDTH_COLUMN_COUNT);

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

const STATISTICS_LIST_DESCRIPTOR<NODE_STATISTICS> NODE_LIST = {
    {StatisticsListKind::Nodes, SummaryRecordKind::Node, "Nodes", 200, "%s node(s)", false, true, 2,
     SORT_CAPTURE_NODE, SORT_GLOBAL_NODE, &CCaptureDocument::GetNodeTable, true, false, 31,
     STATISTICS_FILTERS_FIRST_PAGE},
    kNodeColumns,
    NodeKey,
    CarryOverNodeName,
    nullptr,
    AddressFigures<NODE>,
    AddedNode,
    LookupNodeName,
    NodeUnnamed,
    LookupMissingNodeName,
    NodeTieBreak,
    NodeColour,
    NodeAddressText,
    IsIPv4Record<NODE>,
};

const STATISTICS_LIST_DESCRIPTOR<MAC_ADDRESS_STATISTICS> MAC_ADDRESS_LIST = {
    {StatisticsListKind::MacAddresses, SummaryRecordKind::MacAddress, "MACAddresses", 200, "%s node(s)", false, true, 0,
     SORT_CAPTURE_MAC, SORT_GLOBAL_MAC, &CCaptureDocument::GetMacTable, true, false, 40,
     STATISTICS_FILTERS_FIRST_PAGE},
    kMacColumns,
    MacKey,
    CarryOverMacName,
    nullptr,
    AddressFigures<MAC>,
    AddedMac,
    LookupMacName,
    nullptr,
    nullptr,
    MacTieBreak,
    nullptr,
    MacAddressText,
    nullptr,
};

const STATISTICS_LIST_DESCRIPTOR<NODE_STATISTICS> IP_BANDWIDTH_LIST = {
    {StatisticsListKind::IPBandwidth, SummaryRecordKind::IPBandwidth, "BandwidthByIP", 200, "%s node(s)", true,
     true, 2,
     SORT_IP_BANDWIDTH, SORT_IP_BANDWIDTH, &CCaptureDocument::GetNodeTable, false, false, 58,
     STATISTICS_FILTERS_FIRST_PAGE},
    kBandwidthColumns,
    NodeKey,
    CarryOverNodeName,
    ShowsIpNode,
    BandwidthFigures,
    AddedBandwidthNode,
    LookupNodeName,
    NodeUnnamed,
    LookupMissingNodeName,
    BandwidthTieBreak,
    nullptr,
    NodeAddressText,
    nullptr,
};
