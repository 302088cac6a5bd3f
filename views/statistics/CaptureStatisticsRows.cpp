#include "CaptureStatisticsRows.h"

#include "LocaleFormatter.h"
#include "PairRecords.h"
#include "StatisticsTexts.h"

namespace {

using K = CounterRowKind;

constexpr COUNTER_ROW kRows[] = {
    {"Capture Summary", K::SummaryGroup, -1},
    {"Time Started", K::Text, CAPTURE_TEXT_TIME_STARTED},
    {"Elapsed Time", K::Text, CAPTURE_TEXT_ELAPSED},
    {"Time Finished", K::Text, CAPTURE_TEXT_TIME_FINISHED},
    {"Packets Captured", K::Text, CAPTURE_TEXT_PACKETS_CAPTURED},
    {"Bytes Captured", K::Text, CAPTURE_TEXT_BYTES_CAPTURED},
    {"Packets Seen", K::Text, CAPTURE_TEXT_PACKETS_SEEN},
    {"Bytes Seen", K::Text, CAPTURE_TEXT_BYTES_SEEN},
    {"Buffer Size", K::Text, CAPTURE_TEXT_BUFFER_SIZE},
    {"Packet Types", K::TrafficGroup, -1},
    {"Broadcast Packets", K::Traffic, SLOT_BROADCAST},
    {"Multicast Packets", K::Traffic, SLOT_MULTICAST},
    {"Unicast Packets", K::Traffic, SLOT_UNICAST},
    {"Packet Sizes", K::TrafficGroup, -1},
    {"0 - 64 bytes", K::Traffic, SLOT_SIZE_0_64},
    {"65 - 127 bytes", K::Traffic, SLOT_SIZE_65_127},
    {"128 - 255 bytes", K::Traffic, SLOT_SIZE_128_255},
    {"256 - 511 bytes", K::Traffic, SLOT_SIZE_256_511},
    {"512 - 1023 bytes", K::Traffic, SLOT_SIZE_512_1023},
    {"1024 - 1517 bytes", K::Traffic, SLOT_SIZE_1024_1517},
    {"Oversize Packets", K::Traffic, SLOT_OVERSIZE},
    {"Diagnosis by Layer", K::NarrowGroup, -1},
    {"Application", K::Count, DIAGNOSIS_GROUP_APPLICATION},
    {"Network", K::Count, DIAGNOSIS_GROUP_NETWORK},
    {"Transport", K::Count, DIAGNOSIS_GROUP_TRANSPORT},
    {"Diagnosis by Severity", K::NarrowGroup, -1},
    {"Information", K::Count, CAPTURE_COUNT_FIRST_SEVERITY + 0},
    {"Notices", K::Count, CAPTURE_COUNT_FIRST_SEVERITY + 1},
    {"Warnings", K::Count, CAPTURE_COUNT_FIRST_SEVERITY + 2},
    {"Critical Errors", K::Count, CAPTURE_COUNT_FIRST_SEVERITY + 3},
    {"IP Packets", K::TrafficGroup, -1},
    {"ARP", K::Traffic, SLOT_ARP},
    {"EGP", K::Traffic, SLOT_EGP},
    {"ICMP", K::Traffic, SLOT_ICMP},
    {"IGMP/DVMRP", K::Traffic, SLOT_IGMP},
    {"IGRP/EIGRP", K::Traffic, COUNTER_SOURCE_IGP_AND_EIGRP},
    {"OSPF", K::Traffic, SLOT_OSPF},
    {"RARP", K::Traffic, SLOT_RARP},
    {"TCP", K::Traffic, SLOT_TCP},
    {"UDP", K::Traffic, SLOT_UDP},
    {"Others", K::Traffic, SLOT_OTHER_IPV4},
    {"IPv6 Packets", K::TrafficGroup, -1},
    {"ICMPv6", K::Traffic, SLOT_ICMPV6},
    {"TCP", K::Traffic, SLOT_TCPV6},
    {"UDP", K::Traffic, SLOT_UDPV6},
    {"Others", K::Traffic, SLOT_OTHER_IPV6},
    {"NetBIOS Packets", K::TrafficGroup, -1},
    {"All types", K::Traffic, SLOT_NETBIOS},
    {"LLC Packets", K::TrafficGroup, -1},
    {"All types", K::Traffic, SLOT_LLC},
    {"IPX Packets", K::TrafficGroup, -1},
    {"DIAGNOSTIC", K::Traffic, SLOT_IPX_DIAGNOSTIC},
    {"IPXWAN", K::Traffic, SLOT_IPX_WAN},
    {"NetBIOS", K::Traffic, SLOT_IPX_NETBIOS},
    {"NCP", K::Traffic, SLOT_IPX_NCP},
    {"NDS", K::Traffic, SLOT_IPX_NDS},
    {"NLSP", K::Traffic, SLOT_IPX_NLSP},
    {"NMPI", K::Traffic, SLOT_IPX_NMPI},
    {"PING", K::Traffic, SLOT_IPX_PING},
    {"RIP", K::Traffic, SLOT_IPX_RIP},
    {"SAP", K::Traffic, SLOT_IPX_SAP},
    {"SNMP", K::Traffic, SLOT_IPX_SNMP},
    {"SNMP (TRAP)", K::Traffic, SLOT_IPX_SNMP_TRAP},
    {"SERIALIZATION", K::Traffic, SLOT_IPX_SERIALIZATION},
    {"SPX", K::Traffic, SLOT_IPX_SPX},
    {"Others", K::Traffic, SLOT_IPX_OTHER},
    {"AppleTalk Packets", K::TrafficGroup, -1},
    {"All types", K::Traffic, SLOT_APPLETALK},
};
static_assert(std::size(kRows) == 68);

}  // namespace

CCaptureStatisticsRows::CCaptureStatisticsRows() : CCounterSummaryRows(kRows, "Events") {}

bool CCaptureStatisticsRows::ShowStatistics(const CAPTURE_HEADER& header, const NETWORK_STATISTICS& statistics,
                                            int captureState, const COUNTER_SHOW_CONTEXT& context, bool force)
{
    m_Header = header;
    m_Statistics = statistics;
    const bool started = IsTimeSet(m_Header.StartTime);
    auto timeText = [&context](ULONGLONG time) { return context.FormatTime ? context.FormatTime(time) : std::string(); };
    auto text = [this](int which, std::string value) { SetCellText(FindRow(CounterRowKind::Text, which), 1, std::move(value)); };
    text(CAPTURE_TEXT_TIME_STARTED, started ? timeText(m_Header.StartTime) : std::string());
    text(CAPTURE_TEXT_ELAPSED, started ? FormatElapsedSpan(static_cast<LONGLONG>(m_Header.Duration)) : std::string());
    text(CAPTURE_TEXT_TIME_FINISHED,
         started ? FormatCaptureFinished(captureState, timeText(m_Header.StopTime)) : std::string());
    if (!CountersDue(force))
        return false;

    const CLocaleFormatter* formatter = context.Formatter;
    text(CAPTURE_TEXT_PACKETS_CAPTURED, FormatCapturedPackets(formatter, m_Header));
    text(CAPTURE_TEXT_BYTES_CAPTURED, FormatStatisticsNumber(formatter, m_Header.BytesStored, NUMBER_STYLE_WHOLE));
    text(CAPTURE_TEXT_PACKETS_SEEN, FormatStatisticsNumber(formatter, m_Header.FramesCounted, NUMBER_STYLE_WHOLE));
    text(CAPTURE_TEXT_BYTES_SEEN, FormatStatisticsNumber(formatter, m_Header.BytesCounted, NUMBER_STYLE_WHOLE));
    text(CAPTURE_TEXT_BUFFER_SIZE, FormatBufferSize(formatter, m_Header));
    for (int layer = 0; layer < 3; ++layer)
        SetCellText(FindRow(CounterRowKind::Count, layer), 1,
                    FormatStatisticsNumber(formatter, m_Statistics.DiagnosisByGroup[layer], NUMBER_STYLE_WHOLE));
    for (int severity = 0; severity < 4; ++severity)
        SetCellText(FindRow(CounterRowKind::Count, CAPTURE_COUNT_FIRST_SEVERITY + severity), 1,
                    FormatStatisticsNumber(formatter, m_Statistics.DiagnosisBySeverity[severity], NUMBER_STYLE_WHOLE));
    ShowTrafficRows(&m_Statistics, SpanSecondsForRates(static_cast<LONGLONG>(m_Header.Duration)), context.LinkSpeed,
                    formatter);
    return true;
}

void MeasureRunningCapture(CAPTURE_HEADER* header, int captureState, ULONGLONG now)
{
    if (captureState == 0 && IsTimeSet(header->StartTime) && now > header->StartTime)
        header->Duration = now - header->StartTime;
}
