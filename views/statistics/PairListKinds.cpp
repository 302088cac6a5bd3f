// The lists of two addresses (conversations, connections, port activity) and the protocol list.
#include <algorithm>
#include <cstring>

#include "AddressPairs.h"
#include "CodeNames.h"
#include "Compare.h"
#include "EtherTypes.h"
#include "NetworkNames.h"
#include "PairRowNames.h"
#include "PortDefinitions.h"
#include "ProtocolStyles.h"
#include "CaptureDocument.h"
#include "StatisticsListColumns.h"
#include "StatisticsListKinds.h"
#include "StatisticsListRates.h"
#include "StatisticsSummaryModel.h"
#include "StatisticsTables.h"
#include "TcpConnections.h"
#include "ViewServices.h"

using namespace ListColumns;

namespace {

using PAIR = ADDRESS_PAIR_STATISTICS;
using CONNECTION = TCP_PAIR_STATISTICS;
using PROTOCOL = PROTOCOL_STATISTICS;

const char* Text(const char* text)
{
    return text != nullptr ? text : "";
}

// ---- Names of the two ends ------------------------------------------------------------------------

template <class R>
void AddedPair(const CONTEXT& context, R* record)
{
    record->Address1TextSet = 0;
    record->Address2TextSet = 0;
    LookupPairRowNames(ListNames(context.Services.Names), record);
}

template <class R>
bool PairUnnamed(const R& record)
{
    return record.Address1TextSet == 0 || record.Address2TextSet == 0;
}

// The port activity items name the nodes by the names found for them, nothing else.
std::string PortActivityAddressText(CNetworkNames&, PAIR* record, int side)
{
    const char* name = side == 2 ? record->Address2Text : record->Address1Text;
    return std::string(name, strnlen(name, sizeof record->Address1Text));
}

template <int Side, class R>
STATISTICS_LIST_CELL NodeCell(const CONTEXT& context, R& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = PairRowAddressText(ListNames(context.Services.Names), &record, Side);
    return cell;
}

template <class R>
int EndKind(const R& record)
{
    return static_cast<int>(CNetworkNames::NameTypeFromEtherType(static_cast<int>(record.EtherType)));
}

template <int Side, class R>
int ByNode(const CONTEXT& context, const R& a, const R& b)
{
    const bool first = Side == 1;
    return CompareListAddresses(EndKind(a), first ? a.Address1 : a.Address2, first ? a.Address1Text : a.Address2Text,
                                EndKind(b), first ? b.Address1 : b.Address2, first ? b.Address1Text : b.Address2Text,
                                context.SortByName);
}

// Connections: IPv4 before IPv6, in the protocols' order, then the address.
template <int Side>
int ByConnectionNode(const CONTEXT& context, const CONNECTION& a, const CONNECTION& b)
{
    const int order = CompareProtocolOrder(static_cast<int>(a.EtherType), static_cast<int>(b.EtherType));
    return order != 0 ? order : ByNode<Side>(context, a, b);
}

// ---- Figures, keys, copies ------------------------------------------------------------------------

void PairFigures(const STATISTICS_REFRESH& refresh, PAIR* record)
{
    const double seconds = ActiveSpanSeconds(record->FirstSeen, record->LastSeen);
    record->Total.Utilisation = AverageUtilisation(record->Total.Bytes, seconds, refresh.LinkSpeed);
}

// The shares are of every frame the document counted; a document without frames shows 0.
void ProtocolFigures(const STATISTICS_REFRESH& refresh, PROTOCOL* record)
{
    record->PacketShare = ListShare(record->Total.Packets, refresh.TotalPackets);
    record->ByteShare = ListShare(record->Total.Bytes, refresh.TotalBytes);
}

template <class K>
void CopyKey(const K& from, std::span<BYTE> key)
{
    std::fill(key.begin(), key.end(), BYTE{0});
    std::memcpy(key.data(), &from, std::min(sizeof from, key.size()));
}

void PairKey(const PAIR& record, std::span<BYTE> key)
{
    PAIR_KEY pair{};
    CAddressPairs::BuildPairKey(&record, &pair);
    CopyKey(pair, key);
}

void ConnectionKey(const CONNECTION& record, std::span<BYTE> key)
{
    TCP_PAIR_KEY pair{};
    CTcpConnections::BuildTcpPairKey(&record, &pair);
    CopyKey(pair, key);
}

void ProtocolKey(const PROTOCOL& record, std::span<BYTE> key)
{
    PROTOCOL_KEY protocol{};
    CStatisticsTables::MakeProtocolKey(&record, &protocol);
    CopyKey(protocol, key);
}

// A row keeps the threat level and category it was added with, besides its names.
void CarryOverPortActivity(const PAIR& previous, PAIR* fresh)
{
    CarryOverPairRowNames(previous, fresh);
    fresh->ThreatLevel = previous.ThreatLevel;
    fresh->PortCategory = previous.PortCategory;
}

void CarryOverProtocol(const PROTOCOL& previous, PROTOCOL* fresh)
{
    fresh->RowIndex = previous.RowIndex;
}

template <class R>
COLORREF ProtocolColour(const STATISTICS_LIST_SERVICES& services, const R& record)
{
    if (services.Styles == nullptr)
        return LIST_WINDOW_TEXT_COLOUR;
    return services.Styles->GetProtocolColor(static_cast<int>(record.EtherType), record.SubProtocol, record.Detail,
                                             static_cast<int>(record.Port1), static_cast<int>(record.Port2));
}

COLORREF PortActivityColour(const STATISTICS_LIST_SERVICES&, const PAIR& record)
{
    return ThreatLevelColour(record.ThreatLevel);
}

std::string ProtocolRowText(CNetworkNames&, PROTOCOL* record, int side)
{
    return side == 1 ? std::string(record->Name, strnlen(record->Name, sizeof record->Name)) : std::string();
}

// ---- Connection columns ---------------------------------------------------------------------------

std::string StateName(const CONNECTION& record)
{
    return Text(GetTCPConnectionStateName(record.ConnectionState));
}

int ByState(const CONTEXT&, const CONNECTION& a, const CONNECTION& b)
{
    return Sign(strcasecmp(StateName(a).c_str(), StateName(b).c_str()));
}

STATISTICS_LIST_CELL StateCell(const CONTEXT&, CONNECTION& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = StateName(record);
    return cell;
}

inline constexpr auto kRetransmissions1 = [](const CONNECTION& r) { return r.Retransmissions1; };
inline constexpr auto kRetransmissions2 = [](const CONNECTION& r) { return r.Retransmissions2; };
inline constexpr auto kAckTime1 = [](const CONNECTION& r) { return r.AverageAckTime1; };
inline constexpr auto kAckTime2 = [](const CONNECTION& r) { return r.AverageAckTime2; };

// An average written as the span it is: the formatter's elapsed text from tick 1 to the average.
template <int Side>
STATISTICS_LIST_CELL AckTimeCell(const CONTEXT& context, CONNECTION& record)
{
    STATISTICS_LIST_CELL cell;
    const ULONGLONG average = Side == 1 ? ConnectionAverageAckTime(record.AverageAckTime1, record.AckCount1)
                                        : ConnectionAverageAckTime(record.AverageAckTime2, record.AckCount2);
    cell.Text = FormatListElapsed(context.Services.Formatter, 1, average);
    return cell;
}

// ---- Port activity columns ------------------------------------------------------------------------

inline constexpr auto kThreatLevel = [](const PAIR& r) { return r.ThreatLevel; };

int ByCategory(const CONTEXT&, const PAIR& a, const PAIR& b)
{
    return Sign(strcasecmp(Text(CPortDefinitions::GetCategoryName(a.PortCategory)),
                           Text(CPortDefinitions::GetCategoryName(b.PortCategory))));
}

STATISTICS_LIST_CELL ThreatLevelCell(const CONTEXT&, PAIR& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = Text(CPortDefinitions::GetThreatLevelName(record.ThreatLevel));
    return cell;
}

STATISTICS_LIST_CELL CategoryCell(const CONTEXT&, PAIR& record)
{
    STATISTICS_LIST_CELL cell;
    cell.Text = Text(CPortDefinitions::GetCategoryName(record.PortCategory));
    return cell;
}

// ---- The tables -----------------------------------------------------------------------------------

const STATISTICS_COLUMN_ROW<PAIR> kPairColumns[] = {
    {{"Addresses", "Node 1", 215, false, false, {0.0, 1.8, false}}, ByNode<1>, NodeCell<1>},
    {{"", "Node 2", 215, false, false, {1.8, 1.8, false}}, ByNode<2>, NodeCell<2>},
    {{"Protocol", "", 205, false, false, {3.6, 1.5, false}}, ByProtocolName, PicturedProtocolNameCell},
    {{"% Bandwidth", "", 85, true, true, {5.1, 0.6, true}}, ByNumber<kUtilisation>, PercentBarCell<kUtilisation>},
    {{"Packets", "1 -> 2", 85, true, true, {5.7, 0.6, true}}, ByNumber<kPackets1To2>,
     CountCell<kPackets1To2, kAllPackets>},
    {{"", "2 -> 1", 85, true, true, {6.3, 0.6, true}}, ByNumber<kPackets2To1>, CountCell<kPackets2To1, kAllPackets>},
    {{"Bytes", "1 -> 2", 85, true, true, NOT_PRINTED}, ByNumber<kBytes1To2>, CountCell<kBytes1To2, kAllBytes>},
    {{"", "2 -> 1", 85, true, true, NOT_PRINTED}, ByNumber<kBytes2To1>, CountCell<kBytes2To1, kAllBytes>},
    {{"Duration", "", 85, true, false, {6.9, 0.6, true}}, ByDuration, DurationCell},
    {{"First Seen", "", 160, false, false, {7.5, 0.6, true}, true}, ByWhole<kFirstSeen>, TimeCell<kFirstSeen>},
};
static_assert(std::size(kPairColumns) == PAIR_COLUMN_COUNT);

const STATISTICS_COLUMN_ROW<CONNECTION> kConnectionColumns[] = {
    {{"Addresses", "Node 1", 215, false, false, {0.0, 1.8, false}}, ByConnectionNode<1>, NodeCell<1>},
    {{"", "Node 2", 215, false, false, {1.8, 1.8, false}}, ByConnectionNode<2>, NodeCell<2>},
    {{"Protocol", "", 175, false, false, {3.6, 1.5, false}}, ByProtocolName, PicturedProtocolNameCell},
    {{"State", "", 100, false, false, {5.1, 0.6, false}}, ByState, StateCell},  // wide enough for "ESTABLISHED"
    {{"Packets", "1 -> 2", 85, true, true, {5.7, 0.6, true}}, ByNumber<kPackets1To2>,
     CountCell<kPackets1To2, kAllPackets>},
    {{"", "2 -> 1", 85, true, true, {6.3, 0.6, true}}, ByNumber<kPackets2To1>, CountCell<kPackets2To1, kAllPackets>},
    {{"Bytes", "1 -> 2", 85, true, true, NOT_PRINTED}, ByNumber<kBytes1To2>, CountCell<kBytes1To2, kAllBytes>},
    {{"", "2 -> 1", 85, true, true, NOT_PRINTED}, ByNumber<kBytes2To1>, CountCell<kBytes2To1, kAllBytes>},
    {{"Retransmissions", "Node 1", 85, true, false, {6.9, 0.6, true}}, ByNumber<kRetransmissions1>,
     WholeCell<kRetransmissions1>},
    {{"", "Node 2", 85, true, false, {7.5, 0.6, true}}, ByNumber<kRetransmissions2>, WholeCell<kRetransmissions2>},
    {{"Average ACK Time", "Node 1", 85, true, false, {8.1, 0.6, true}}, ByWhole<kAckTime1>, AckTimeCell<1>},
    {{"", "Node 2", 85, true, false, {8.7, 1.0, true}}, ByWhole<kAckTime2>, AckTimeCell<2>},
    {{"Duration", "", 85, true, false, NOT_PRINTED}, ByDuration, DurationCell},
    {{"First Seen", "", 190, false, false, NOT_PRINTED, true}, ByWhole<kFirstSeen>, TimeCell<kFirstSeen>},  // a date with microseconds
};
static_assert(std::size(kConnectionColumns) == CONNECTION_COLUMN_COUNT);

// The direction columns are shares of all IPv4 traffic of the last refresh.
const STATISTICS_COLUMN_ROW<PAIR> kPortActivityColumns[] = {
    {{"Threat Level", "", 85, false, false, {0.0, 0.5, false}}, ByWhole<kThreatLevel>, ThreatLevelCell},
    {{"Category", "", 85, false, false, {0.5, 0.8, false}}, ByCategory, CategoryCell},
    {{"Addresses", "Node 1", 215, false, false, {1.3, 2.0, false}}, ByNode<1>, NodeCell<1>},
    {{"", "Node 2", 215, false, false, {3.3, 2.0, false}}, ByNode<2>, NodeCell<2>},
    {{"Protocol", "", 205, false, false, {5.3, 1.0, false}}, ByProtocolName, ProtocolNameCell},
    {{"% Bandwidth", "", 85, true, true, {6.3, 0.6, true}}, ByNumber<kUtilisation>, PercentBarCell<kUtilisation>},
    {{"Packets", "1 -> 2", 85, true, true, NOT_PRINTED}, ByNumber<kPackets1To2>, CountCell<kPackets1To2, kAllPackets>},
    {{"", "2 -> 1", 85, true, true, NOT_PRINTED}, ByNumber<kPackets2To1>, CountCell<kPackets2To1, kAllPackets>},
    {{"Bytes", "1 -> 2", 85, true, true, NOT_PRINTED}, ByNumber<kBytes1To2>, CountCell<kBytes1To2, kAllBytes>},
    {{"", "2 -> 1", 85, true, true, {6.9, 0.6, true}}, ByNumber<kBytes2To1>, CountCell<kBytes2To1, kAllBytes>},
    {{"Duration", "", 85, true, false, {7.5, 0.8, true}}, ByDuration, DurationCell},
    {{"First Seen", "", 190, false, false, {8.3, 0.6, false}, true}, ByWhole<kFirstSeen>,
     TimeCell<kFirstSeen>},  // a date with microseconds
};
static_assert(std::size(kPortActivityColumns) == PORT_COLUMN_COUNT);

const STATISTICS_COLUMN_ROW<PROTOCOL> kProtocolColumns[] = {
    {{"Protocol", "", 205, false, false, {0.0, 2.5, false}}, ByProtocolName, PicturedProtocolNameCell},
    {{"Packets", "% Total", 85, true, true, {2.5, 0.8, true}}, ByNumber<kPacketShare>, PercentBarCell<kPacketShare>},
    {{"", "Count", 85, true, false, {3.3, 0.8, true}}, ByNumber<kTotalPackets>, WholeCell<kTotalPackets>},
    {{"Bytes", "% Total", 85, true, true, {4.1, 0.8, true}}, ByNumber<kByteShare>, PercentBarCell<kByteShare>},
    {{"", "Count", 85, true, false, {4.9, 0.8, true}}, ByNumber<kTotalBytes>, WholeCell<kTotalBytes>},
    {{"Duration", "", 85, true, false, {5.7, 0.8, true}}, ByDuration, DurationCell},
    {{"First Seen", "", 190, false, false, {6.5, 1.0, false}, true}, ByWhole<kFirstSeen>,
     TimeCell<kFirstSeen>},  // a date with microseconds
};
static_assert(std::size(kProtocolColumns) == PROTOCOL_COLUMN_COUNT);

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

ULONGLONG ConnectionAverageAckTime(ULONGLONG average, ULONGLONG samples)
{
    return samples >= 2 ? average : 0;
}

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

const STATISTICS_LIST_DESCRIPTOR<ADDRESS_PAIR_STATISTICS> ADDRESS_PAIR_LIST = {
    {StatisticsListKind::AddressPairs, SummaryRecordKind::AddressPair, "Conversations", 200, "%s conversation(s)",
     false, true, 4,
     SORT_CAPTURE_ADDRESS_PAIRS, SORT_GLOBAL_ADDRESS_PAIRS, &CCaptureDocument::GetPairTable, true, false, 27,
     STATISTICS_FILTERS_FIRST_PAGE},
    kPairColumns,
    PairKey,
    CarryOverPairRowNames<PAIR>,
    nullptr,
    PairFigures,
    AddedPair<PAIR>,
    LookupPairRowNames<PAIR>,
    PairUnnamed<PAIR>,
    LookupPairRowNames<PAIR>,
    ByVlan<PAIR>,
    ProtocolColour<PAIR>,
    PairRowAddressText<PAIR>,
    IsIPv4Record<PAIR>,
};

const STATISTICS_LIST_DESCRIPTOR<TCP_PAIR_STATISTICS> CONNECTION_LIST = {
    {StatisticsListKind::Connections, SummaryRecordKind::Connection, "Connections", 209, "%s connection(s)", false,
     true, 4,
     SORT_CAPTURE_TCP_PAIRS, SORT_GLOBAL_TCP_PAIRS, &CCaptureDocument::GetTcpPairTable, true, false, 55,
     STATISTICS_FILTERS_FIRST_PAGE},
    kConnectionColumns,
    ConnectionKey,
    CarryOverPairRowNames<CONNECTION>,
    nullptr,
    nullptr,
    AddedPair<CONNECTION>,
    LookupPairRowNames<CONNECTION>,
    PairUnnamed<CONNECTION>,
    LookupPairRowNames<CONNECTION>,
    ByVlan<CONNECTION>,
    ProtocolColour<CONNECTION>,
    PairRowAddressText<CONNECTION>,
    IsIPv4Record<CONNECTION>,
};

// Port activity sorts by its headings and its own schedule only; its filters command opens the sheet
// on the page of its own rules.
const STATISTICS_LIST_DESCRIPTOR<ADDRESS_PAIR_STATISTICS> PORT_ACTIVITY_LIST = {
    {StatisticsListKind::PortActivity, SummaryRecordKind::PortActivity, "PortActivity", 199, "%s conversation(s)",
     true, false, 6,
     SORT_PORT_ACTIVITY, SORT_PORT_ACTIVITY, &CCaptureDocument::GetPairTable, false, true, 57,
     STATISTICS_FILTERS_PORT_ACTIVITY_PAGE},
    kPortActivityColumns,
    PairKey,
    CarryOverPortActivity,
    IsPortActivity,
    PairFigures,
    AddedPair<PAIR>,
    LookupPairRowNames<PAIR>,
    PairUnnamed<PAIR>,
    LookupPairRowNames<PAIR>,
    ByVlan<PAIR>,
    PortActivityColour,
    PortActivityAddressText,
    IsIPv4Record<PAIR>,
};

const STATISTICS_LIST_DESCRIPTOR<PROTOCOL_STATISTICS> PROTOCOL_LIST = {
    {StatisticsListKind::Protocols, SummaryRecordKind::Protocol, "Protocols", 199, "%s protocol(s)", false, true, 0,
     SORT_CAPTURE_PROTOCOL, SORT_GLOBAL_PROTOCOL, &CCaptureDocument::GetProtocolTable, true, false, 33,
     STATISTICS_FILTERS_FIRST_PAGE},
    kProtocolColumns,
    ProtocolKey,
    CarryOverProtocol,
    nullptr,
    ProtocolFigures,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    ByVlan<PROTOCOL>,
    ProtocolColour<PROTOCOL>,
    ProtocolRowText,
    nullptr,
};
