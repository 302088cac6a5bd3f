#include "RecordSummaryRows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

#include "ListCellFormat.h"
#include "StatisticsListKinds.h"
#include "ConnectionSummaryRows.h"
#include "PortActivitySummaryRows.h"
#include "ProtocolSummaryRows.h"
#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "EtherTypes.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"

namespace {

constexpr int ADDRESS_TEXT_CHARS = 260;  // the summary's address texts
constexpr int NAME_CHARS = 61;           // a looked-up name: at most 60 characters


// Row kinds of the tables: the "Summary" group over the text rows, a group row with the traffic
// captions, a text row, a counter row.
#define SUMMARY_GROUP(label) {label, 0, 1, 1, 1}
#define TRAFFIC_GROUP(label) {label, 1, 1, 0, 0}
#define TEXT_ROW(label) {label, 0, 0, 1, 0}
#define COUNTER_ROW(label) {label, 1, 0, 0, 0}
#define TABLE_END {"", 0, 0, 0, 0}

#define SIZE_ROWS                                                                                           \
    COUNTER_ROW("0 - 64 bytes"), COUNTER_ROW("65 - 127 bytes"), COUNTER_ROW("128 - 255 bytes"),             \
        COUNTER_ROW("256 - 511 bytes"), COUNTER_ROW("512 - 1023 bytes"), COUNTER_ROW("1024 - 1517 bytes"), \
        COUNTER_ROW("Oversize Packets")
#define TCP_ROWS COUNTER_ROW("TCP SYN Packets"), COUNTER_ROW("TCP FIN Packets"), COUNTER_ROW("TCP Reset Packets")

const SUMMARY_ROW_INFO NODE_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("Protocol Address"), TEXT_ROW("MAC Address"), TEXT_ROW("Time Started"),
    TEXT_ROW("Duration"),
    TRAFFIC_GROUP("Traffic"), COUNTER_ROW("Total Inbound"), COUNTER_ROW("Total Outbound"),
    TRAFFIC_GROUP("Packet Sizes"), SIZE_ROWS,
    TRAFFIC_GROUP("TCP Packets"), TCP_ROWS,
    TABLE_END,
};
const int NODE_SUMMARY_VALUE_MAP[] = {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19};

const SUMMARY_ROW_INFO IP_BANDWIDTH_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("IP Address"), TEXT_ROW("MAC Address"), TEXT_ROW("Time Started"),
    TEXT_ROW("Duration"),
    TRAFFIC_GROUP("Traffic"), COUNTER_ROW("Total Inbound"), COUNTER_ROW("Total Outbound"),
    TRAFFIC_GROUP("Packet Types"), COUNTER_ROW("Unicast Packets"), COUNTER_ROW("Broadcast Packets"),
    COUNTER_ROW("Multicast Packets"),
    TRAFFIC_GROUP("Packet Sizes"), SIZE_ROWS,
    TRAFFIC_GROUP("TCP Packets"), TCP_ROWS,
    TABLE_END,
};
const int IP_BANDWIDTH_SUMMARY_VALUE_MAP[] = {1, 2, 3, 4, 6, 7, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 21, 22, 23};

const SUMMARY_ROW_INFO MAC_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("MAC Address"), TEXT_ROW("Time Started"), TEXT_ROW("Duration"),
    TRAFFIC_GROUP("Traffic"), COUNTER_ROW("Total Inbound"), COUNTER_ROW("Total Outbound"),
    TRAFFIC_GROUP("Packet Types"), COUNTER_ROW("Unicast Packets"), COUNTER_ROW("Broadcast Packets"),
    COUNTER_ROW("Multicast Packets"),
    TRAFFIC_GROUP("Packet Sizes"), SIZE_ROWS,
    TRAFFIC_GROUP("TCP Packets"), TCP_ROWS,
    TRAFFIC_GROUP("IP Packets"), COUNTER_ROW("ARP"), COUNTER_ROW("EGP"), COUNTER_ROW("ICMP"),
    COUNTER_ROW("IGMP/DVMRP"), COUNTER_ROW("IGRP/EIGRP"), COUNTER_ROW("OSPF"), COUNTER_ROW("RARP"),
    COUNTER_ROW("TCP"), COUNTER_ROW("UDP"), COUNTER_ROW("Others"),
    TRAFFIC_GROUP("IPv6 Packets"), COUNTER_ROW("ICMPv6"), COUNTER_ROW("TCP"), COUNTER_ROW("UDP"),
    COUNTER_ROW("Others"),
    TRAFFIC_GROUP("NetBIOS Packets"), COUNTER_ROW("All types"),
    TRAFFIC_GROUP("LLC Packets"), COUNTER_ROW("All types"),
    TRAFFIC_GROUP("IPX Packets"), COUNTER_ROW("All types"),
    TRAFFIC_GROUP("AppleTalk Packets"), COUNTER_ROW("All types"),
    TABLE_END,
};
const int MAC_SUMMARY_VALUE_MAP[] = {1,  2,  3,  5,  6,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22,
                                     24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 35, 36, 37, 38, 40, 42, 44, 46};
// The protocol counters of the rows under "IP Packets" to "AppleTalk Packets", in value order. The
// "IGRP/EIGRP" row shows the EIGRP counter alone, and GGP, IGRP and other EtherTypes have no row.
const MAC_PROTOCOL_SLOT MAC_SUMMARY_PROTOCOLS[] = {
    MAC_ARP,    MAC_EGP,   MAC_ICMP,  MAC_IGMP,       MAC_EIGRP,   MAC_OSPF, MAC_RARP,
    MAC_TCP,    MAC_UDP,   MAC_OTHER_IPV4, MAC_ICMPV6, MAC_TCPV6, MAC_UDPV6, MAC_OTHER_IPV6,
    MAC_NETBIOS, MAC_LLC,  MAC_IPX,   MAC_APPLETALK,
};

const SUMMARY_ROW_INFO ADDRESS_PAIR_SUMMARY_ROWS[] = {
    SUMMARY_GROUP("Summary"), TEXT_ROW("Node 1"), TEXT_ROW("Node 2"), TEXT_ROW("Protocol"),
    TEXT_ROW("Time Started"), TEXT_ROW("Duration"),
    TRAFFIC_GROUP("Traffic"), COUNTER_ROW("Node 1 -> 2"), COUNTER_ROW("Node 2 -> 1"),
    TRAFFIC_GROUP("Packet Sizes"), SIZE_ROWS,
    TRAFFIC_GROUP("TCP Packets"), TCP_ROWS,
    TABLE_END,
};
const int ADDRESS_PAIR_SUMMARY_VALUE_MAP[] = {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20};

#undef SUMMARY_GROUP
#undef TRAFFIC_GROUP
#undef TEXT_ROW
#undef COUNTER_ROW
#undef TABLE_END
#undef SIZE_ROWS
#undef TCP_ROWS

std::vector<std::string> TrafficCaptions()
{
    return {std::begin(SUMMARY_TRAFFIC_CAPTIONS), std::end(SUMMARY_TRAFFIC_CAPTIONS)};
}

std::string FormatNumber(const SUMMARY_SOURCE& source, double value, int style)
{
    char text[LOCALE_TEXT_SIZE];
    if (source.Formatter != nullptr)
        return source.Formatter->FormatDouble(value, sizeof(text), text, style);
    std::snprintf(text, sizeof(text), style == NUMBER_STYLE_WHOLE ? "%.0f" : "%.3f", value);
    return text;
}

// The rates of a record's counters, over its active span.
void ComputeRates(std::initializer_list<STATISTICS_COUNTER*> counters, ULONGLONG firstSeen, ULONGLONG lastSeen,
                  double linkSpeed)
{
    const double seconds = ActiveSpanSeconds(firstSeen, lastSeen);
    for (STATISTICS_COUNTER* c : counters)
        ComputeSpanRates(c, seconds, linkSpeed);
}

void ComputeRates(std::span<STATISTICS_COUNTER> counters, ULONGLONG firstSeen, ULONGLONG lastSeen, double linkSpeed)
{
    const double seconds = ActiveSpanSeconds(firstSeen, lastSeen);
    for (STATISTICS_COUNTER& c : counters)
        ComputeSpanRates(&c, seconds, linkSpeed);
}

// Copies a held name of `size` bytes in front of the record's copy, as a cached name is kept.
void KeepName(char* name, const char* kept, size_t size)
{
    std::memcpy(name, kept, size);
    name[size - 1] = '\0';
}

}  // namespace

SUMMARY_SOURCE MakeSummarySource(CCaptureDocument& document)
{
    SUMMARY_SOURCE source;
    source.Document = &document;
    source.Formatter = document.Services().Formatter != nullptr ? document.Services().Formatter
                                                                : document.GetContext().Formatter;
    source.Names = document.Services().Names;
    if (document.GetContext().Engine != nullptr)
        source.LinkSpeed = static_cast<double>(document.GetContext().Engine->GetLinkSpeed());
    return source;
}

void ComputeSpanRates(STATISTICS_COUNTER* counter, double seconds, double linkSpeed)
{
    if (!(seconds > 0.0))
        seconds = 1.0;
    counter->BitsPerSecond = counter->Bytes / seconds * 8.0;
    counter->Utilisation = linkSpeed > 0.0 ? counter->BitsPerSecond / linkSpeed * 100.0 : 0.0;
}

// ---- The summary of one record kind ------------------------------------------------------------

CRecordSummaryRows::CRecordSummaryRows(std::span<const SUMMARY_ROW_INFO> table, std::span<const int> valueRows,
                                       int firstBar, int lastBar)
    : CRecordSummaryRows(table, TrafficCaptions(), valueRows, firstBar, lastBar)
{
}

CRecordSummaryRows::CRecordSummaryRows(std::span<const SUMMARY_ROW_INFO> table, std::vector<std::string> captions,
                                       std::span<const int> valueRows, int firstBar, int lastBar)
    : CSummaryGridRows(table, std::move(captions)), m_ValueRows(valueRows)
{
    for (int value = firstBar; value <= lastBar; ++value) {
        MakeBarCell(RowOfValue(value), 1);
        MakeBarCell(RowOfValue(value), 2);
    }
}

int CRecordSummaryRows::RowOfValue(int value) const
{
    return value >= 0 && value < GetValueCount() ? m_ValueRows[static_cast<size_t>(value)] : -1;
}

void CRecordSummaryRows::ShowText(int value, std::string text)
{
    SetCellText(RowOfValue(value), 1, std::move(text));
}

void CRecordSummaryRows::ShowCounter(const SUMMARY_SOURCE& source, int value, const STATISTICS_COUNTER& counter,
                                     const STATISTICS_COUNTER& total)
{
    const int row = RowOfValue(value);
    SetBarValue(row, 1, counter.Packets, total.Packets, FormatNumber(source, counter.Packets, NUMBER_STYLE_WHOLE));
    SetBarValue(row, 2, counter.Bytes, total.Bytes, FormatNumber(source, counter.Bytes, NUMBER_STYLE_WHOLE));
    SetCellText(row, 3, FormatNumber(source, counter.Utilisation, NUMBER_STYLE_3_DECIMALS));
    SetCellText(row, 4, FormatNumber(source, counter.BitsPerSecond, NUMBER_STYLE_3_DECIMALS));
}

std::string CRecordSummaryRows::NumberText(const SUMMARY_SOURCE& source, double value, int style)
{
    return FormatNumber(source, std::isfinite(value) ? value : 0.0, style);
}

void CRecordSummaryRows::ComputeRecordRates(std::span<STATISTICS_COUNTER> counters, ULONGLONG firstSeen,
                                            ULONGLONG lastSeen, double linkSpeed)
{
    ComputeRates(counters, firstSeen, lastSeen, linkSpeed);
}

std::string CRecordSummaryRows::TimeText(const SUMMARY_SOURCE& source, ULONGLONG time)
{
    char text[LOCALE_TEXT_SIZE] = {};
    if (source.Document != nullptr && source.Document->GetContext().Formatter != nullptr)
        return source.Document->FormatTimestamp(time, 0, text, TIME_PRECISION_MICROSECONDS);
    if (source.Formatter != nullptr)
        return source.Formatter->FormatDateTime(static_cast<int64_t>(time), sizeof(text), text,
                                                TIME_PRECISION_MICROSECONDS);
    return std::to_string(time);
}

std::string CRecordSummaryRows::ElapsedText(const SUMMARY_SOURCE& source, ULONGLONG first, ULONGLONG last)
{
    char text[LOCALE_TEXT_SIZE] = {};
    if (source.Formatter != nullptr)
        return source.Formatter->FormatElapsed(static_cast<int64_t>(first), static_cast<int64_t>(last), text,
                                               sizeof(text));
    return std::to_string(last >= first ? (last - first) / 10000000 : 0) + " s";
}

std::string CRecordSummaryRows::AddressWithName(const SUMMARY_SOURCE& source, int etherType, const BYTE* address,
                                                const char* name)
{
    char text[ADDRESS_TEXT_CHARS] = {};
    if (source.Names != nullptr) {
        source.Names->FormatAddressWithName(etherType, address, name, text, sizeof(text));
        return text;
    }
    CNetworkNames::FormatAddress(CNetworkNames::NameTypeFromEtherType(etherType), address, text, sizeof(text));
    return text;
}

std::string CRecordSummaryRows::MacAddressText(const SUMMARY_SOURCE& source, const BYTE* mac)
{
    char text[ADDRESS_TEXT_CHARS] = {};
    if (source.Names != nullptr) {
        source.Names->FormatAddressDisplay(0, mac, "", text, sizeof(text));
        return text;
    }
    CNetworkNames::FormatAddress(CNetworkNames::NameTypeFromEtherType(0), mac, text, sizeof(text));
    return text;
}

bool CRecordSummaryRows::LookupName(const SUMMARY_SOURCE& source, int etherType, const BYTE* address, char* name,
                                    size_t size)
{
    name[0] = '\0';
    if (source.Names == nullptr)
        return false;
    const int width = static_cast<int>(size < NAME_CHARS ? size : NAME_CHARS);
    return source.Names->LookupAddressName(etherType, address, name, width) != FALSE;
}

// ---- Nodes -----------------------------------------------------------------------------------------

CNodeSummaryRows::CNodeSummaryRows() : CRecordSummaryRows(NODE_SUMMARY_ROWS, NODE_SUMMARY_VALUE_MAP, 4, 12) {}

void CNodeSummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const NODE_STATISTICS*>(record));
}

void CNodeSummaryRows::ShowItem(const SUMMARY_SOURCE& source, const NODE_STATISTICS& record)
{
    char kept[sizeof(m_Record.DisplayName)];
    std::memcpy(kept, m_Record.DisplayName, sizeof(kept));
    m_Record = record;
    if (m_NameCached)
        KeepName(m_Record.DisplayName, kept, sizeof(kept));
    else
        m_NameCached = LookupName(source, static_cast<int>(m_Record.EtherType), m_Record.Address,
                                  m_Record.DisplayName, sizeof(m_Record.DisplayName));
    NODE_STATISTICS& n = m_Record;
    ComputeRates({&n.Total, &n.Received, &n.Sent, &n.Syn, &n.Fin, &n.Rst}, n.FirstSeen, n.LastSeen, source.LinkSpeed);
    ComputeRates(n.Sizes, n.FirstSeen, n.LastSeen, source.LinkSpeed);

    const NODE_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    std::string address;
    if (held) {
        address = AddressWithName(source, static_cast<int>(r.EtherType), r.Address, r.DisplayName) +
                  NodeAddressMarks(r.EtherType, r.VlanId);
    }
    ShowText(0, address);
    ShowText(1, held ? MacAddressText(source, r.MacAddress) : std::string());
    ShowText(2, held ? TimeText(source, r.FirstSeen) : std::string());
    ShowText(3, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowCounter(source, 4, r.Received, r.Total);
    ShowCounter(source, 5, r.Sent, r.Total);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        ShowCounter(source, 6 + s, r.Sizes[s], r.Total);
    ShowCounter(source, 13, r.Syn, r.Total);
    ShowCounter(source, 14, r.Fin, r.Total);
    ShowCounter(source, 15, r.Rst, r.Total);
}

// ---- IP nodes ----------------------------------------------------------------------------------------

CIPBandwidthSummaryRows::CIPBandwidthSummaryRows()
    : CRecordSummaryRows(IP_BANDWIDTH_SUMMARY_ROWS, IP_BANDWIDTH_SUMMARY_VALUE_MAP, 4, 15)
{
}

void CIPBandwidthSummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const NODE_STATISTICS*>(record));
}

void CIPBandwidthSummaryRows::ShowItem(const SUMMARY_SOURCE& source, const NODE_STATISTICS& record)
{
    char kept[sizeof(m_Record.DisplayName)];
    std::memcpy(kept, m_Record.DisplayName, sizeof(kept));
    m_Record = record;
    if (m_NameCached)
        KeepName(m_Record.DisplayName, kept, sizeof(kept));
    else
        m_NameCached = LookupName(source, static_cast<int>(m_Record.EtherType), m_Record.Address,
                                  m_Record.DisplayName, sizeof(m_Record.DisplayName));
    NODE_STATISTICS& n = m_Record;
    ComputeRates({&n.Total, &n.Received, &n.Sent, &n.Broadcast, &n.Multicast, &n.Unicast, &n.Syn, &n.Fin, &n.Rst},
                 n.FirstSeen, n.LastSeen, source.LinkSpeed);
    ComputeRates(n.Sizes, n.FirstSeen, n.LastSeen, source.LinkSpeed);

    const NODE_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    ShowText(0, held ? AddressWithName(source, static_cast<int>(r.EtherType), r.Address, r.DisplayName) +
                           VlanSuffix(r.VlanId)
                     : std::string());
    ShowText(1, held ? MacAddressText(source, r.MacAddress) : std::string());
    ShowText(2, held ? TimeText(source, r.FirstSeen) : std::string());
    ShowText(3, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowCounter(source, 4, r.Received, r.Total);
    ShowCounter(source, 5, r.Sent, r.Total);
    ShowCounter(source, 6, r.Unicast, r.Total);
    ShowCounter(source, 7, r.Broadcast, r.Total);
    ShowCounter(source, 8, r.Multicast, r.Total);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        ShowCounter(source, 9 + s, r.Sizes[s], r.Total);
    ShowCounter(source, 16, r.Syn, r.Total);
    ShowCounter(source, 17, r.Fin, r.Total);
    ShowCounter(source, 18, r.Rst, r.Total);
}

// ---- MAC addresses -----------------------------------------------------------------------------------

CMacAddressSummaryRows::CMacAddressSummaryRows()
    : CRecordSummaryRows(MAC_SUMMARY_ROWS, MAC_SUMMARY_VALUE_MAP, 3, 35)
{
}

void CMacAddressSummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const MAC_ADDRESS_STATISTICS*>(record));
}

void CMacAddressSummaryRows::ShowItem(const SUMMARY_SOURCE& source, const MAC_ADDRESS_STATISTICS& record)
{
    char kept[sizeof(m_Record.DisplayName)];
    std::memcpy(kept, m_Record.DisplayName, sizeof(kept));
    m_Record = record;
    if (m_NameCached)
        KeepName(m_Record.DisplayName, kept, sizeof(kept));
    else
        m_NameCached = LookupName(source, 0, m_Record.MacAddress, m_Record.DisplayName, sizeof(m_Record.DisplayName));
    MAC_ADDRESS_STATISTICS& m = m_Record;
    ComputeRates({&m.Total, &m.Received, &m.Sent, &m.Broadcast, &m.Multicast, &m.Unicast, &m.Syn, &m.Fin, &m.Rst},
                 m.FirstSeen, m.LastSeen, source.LinkSpeed);
    ComputeRates(m.Sizes, m.FirstSeen, m.LastSeen, source.LinkSpeed);
    ComputeRates(m.Protocols, m.FirstSeen, m.LastSeen, source.LinkSpeed);

    const MAC_ADDRESS_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    ShowText(0, held ? AddressWithName(source, 0, r.MacAddress, r.DisplayName) + VlanSuffix(r.VlanId)
                     : std::string());
    ShowText(1, held ? TimeText(source, r.FirstSeen) : std::string());
    ShowText(2, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowCounter(source, 3, r.Received, r.Total);
    ShowCounter(source, 4, r.Sent, r.Total);
    ShowCounter(source, 5, r.Unicast, r.Total);
    ShowCounter(source, 6, r.Broadcast, r.Total);
    ShowCounter(source, 7, r.Multicast, r.Total);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        ShowCounter(source, 8 + s, r.Sizes[s], r.Total);
    ShowCounter(source, 15, r.Syn, r.Total);
    ShowCounter(source, 16, r.Fin, r.Total);
    ShowCounter(source, 17, r.Rst, r.Total);
    int value = 18;
    for (MAC_PROTOCOL_SLOT slot : MAC_SUMMARY_PROTOCOLS)
        ShowCounter(source, value++, r.Protocols[slot], r.Total);
}

// ---- Address pairs ---------------------------------------------------------------------------------

CAddressPairSummaryRows::CAddressPairSummaryRows()
    : CRecordSummaryRows(ADDRESS_PAIR_SUMMARY_ROWS, ADDRESS_PAIR_SUMMARY_VALUE_MAP, 5, 13)
{
}

void CAddressPairSummaryRows::ShowRecord(const SUMMARY_SOURCE& source, const void* record)
{
    ShowItem(source, *static_cast<const ADDRESS_PAIR_STATISTICS*>(record));
}

void CAddressPairSummaryRows::ShowItem(const SUMMARY_SOURCE& source, const ADDRESS_PAIR_STATISTICS& record)
{
    char kept1[sizeof(m_Record.Address1Text)];
    char kept2[sizeof(m_Record.Address2Text)];
    std::memcpy(kept1, m_Record.Address1Text, sizeof(kept1));
    std::memcpy(kept2, m_Record.Address2Text, sizeof(kept2));
    m_Record = record;
    if (m_NameCached) {
        KeepName(m_Record.Address1Text, kept1, sizeof(kept1));
        KeepName(m_Record.Address2Text, kept2, sizeof(kept2));
    } else {
        // Both are looked up every time until both are known.
        const int etherType = static_cast<int>(m_Record.EtherType);
        const bool found1 =
            LookupName(source, etherType, m_Record.Address1, m_Record.Address1Text, sizeof(m_Record.Address1Text));
        const bool found2 =
            LookupName(source, etherType, m_Record.Address2, m_Record.Address2Text, sizeof(m_Record.Address2Text));
        m_NameCached = found1 && found2;
    }
    ADDRESS_PAIR_STATISTICS& p = m_Record;
    ComputeRates({&p.Total, &p.FromAddress1, &p.FromAddress2, &p.Syn, &p.Fin, &p.Rst}, p.FirstSeen, p.LastSeen,
                 source.LinkSpeed);
    ComputeRates(p.SizeClass, p.FirstSeen, p.LastSeen, source.LinkSpeed);

    const ADDRESS_PAIR_STATISTICS& r = m_Record;
    const bool held = r.FirstSeen != 0;
    const int etherType = static_cast<int>(r.EtherType);
    ShowText(0, held ? AddressWithName(source, etherType, r.Address1, r.Address1Text) : std::string());
    ShowText(1, held ? AddressWithName(source, etherType, r.Address2, r.Address2Text) : std::string());
    ShowText(2, held ? FormatPairProtocol(r) : std::string());
    ShowText(3, held ? TimeText(source, r.FirstSeen) : std::string());
    ShowText(4, held ? ElapsedText(source, r.FirstSeen, r.LastSeen) : std::string());
    ShowCounter(source, 5, r.FromAddress1, r.Total);
    ShowCounter(source, 6, r.FromAddress2, r.Total);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        ShowCounter(source, 7 + s, r.SizeClass[s], r.Total);
    ShowCounter(source, 14, r.Syn, r.Total);
    ShowCounter(source, 15, r.Fin, r.Total);
    ShowCounter(source, 16, r.Rst, r.Total);
}

std::unique_ptr<CRecordSummaryRows> MakeRecordSummaryRows(SummaryRecordKind kind)
{
    switch (kind) {
    case SummaryRecordKind::Node: return std::make_unique<CNodeSummaryRows>();
    case SummaryRecordKind::MacAddress: return std::make_unique<CMacAddressSummaryRows>();
    case SummaryRecordKind::IPBandwidth: return std::make_unique<CIPBandwidthSummaryRows>();
    case SummaryRecordKind::AddressPair: return std::make_unique<CAddressPairSummaryRows>();
    case SummaryRecordKind::Connection: return std::make_unique<CConnectionSummaryRows>();
    case SummaryRecordKind::PortActivity: return std::make_unique<CPortActivitySummaryRows>();
    case SummaryRecordKind::Protocol: return std::make_unique<CProtocolSummaryRows>();
    }
    return nullptr;
}
