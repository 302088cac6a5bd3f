#include "TimeChartDefinition.h"

namespace {

constexpr CHART_COLOUR kUnicast{255, 199, 0};
constexpr CHART_COLOUR kMulticast{81, 121, 214};
constexpr CHART_COLOUR kBroadcast{102, 204, 102};
// The line charts' colours, series after series.
constexpr CHART_COLOUR kLine0{255, 128, 0};
constexpr CHART_COLOUR kLine1{0, 128, 255};
constexpr CHART_COLOUR kLine2{0, 160, 0};
constexpr CHART_COLOUR kLine3{0, 0, 255};
constexpr CHART_COLOUR kLine4{128, 0, 0};
constexpr CHART_COLOUR kLine5{0, 128, 0};
constexpr CHART_COLOUR kLine6{128, 0, 255};

constexpr TIME_CHART_SERIES kTrafficSeries[] = {
    {"Average (Unicast)", kUnicast},
    {"Average (Multicast)", kMulticast},
    {"Average (Broadcast)", kBroadcast},
};
constexpr TIME_CHART_SERIES kSizeSeries[] = {
    {"0 - 64", kLine0},     {"65 - 127", kLine1},  {"128 - 255", kLine2}, {"256 - 511", kLine3},
    {"512 - 1023", kLine4}, {"1024-1517", kLine5}, {"Oversize", kLine6},
};
constexpr TIME_CHART_SERIES kIcmpSeries[] = {
    {"Dest Unreachable", kLine0}, {"Source Quench", kLine1}, {"Redirect", kLine2},
    {"Echo Request", kLine3},     {"Time Exceeded", kLine4}, {"Parameter Problem", kLine5},
};
constexpr TIME_CHART_SERIES kTcpFlagSeries[] = {
    {"FIN specified", kLine0}, {"PSH specified", kLine1}, {"RST specified", kLine2},
    {"SYN specified", kLine3}, {"URG specified", kLine4},
};
constexpr TIME_CHART_SERIES kPhysicalErrorSeries[] = {
    {"CRC Errors", kLine0},
    {"Alignment Errors", kLine1},
    {"Overrun Errors", kLine2},
    {"Underrun Errors", kLine3},
};
constexpr TIME_CHART_SERIES kCollisionSeries[] = {
    {"One Collision", {255, 128, 0}}, {"More Collisions", {0, 128, 255}}, {"Max Collisions", {0, 160, 0}},
    {"Late Collisions", {0, 0, 255}}, {"Deferrals", {128, 0, 0}},
};

constexpr double kMinute = 60.0;

bool BitsPerSecond(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    values[0] = sample.UnicastBytes * 8.0 / kMinute;
    values[1] = sample.MulticastBytes * 8.0 / kMinute;
    values[2] = sample.BroadcastBytes * 8.0 / kMinute;
    return true;
}

bool PacketsPerSecond(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    values[0] = sample.UnicastPackets / kMinute;
    values[1] = sample.MulticastPackets / kMinute;
    values[2] = sample.BroadcastPackets / kMinute;
    return true;
}

// A share of an unknown link speed (0: the adapter is not open or tells none) is no value at all.
bool NetworkBandwidth(const ACTIVITY_STATISTICS& sample, double linkSpeed, double* values)
{
    if (!(linkSpeed > 0.0))
        return false;
    values[0] = sample.UnicastBytes * 8.0 / kMinute / linkSpeed * 100.0;
    values[1] = sample.MulticastBytes * 8.0 / kMinute / linkSpeed * 100.0;
    values[2] = sample.BroadcastBytes * 8.0 / kMinute / linkSpeed * 100.0;
    return true;
}

bool SizesOverTime(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    for (int size = 0; size < SIZE_CLASSES; ++size)
        values[size] = sample.SizeCounts[size] / kMinute;
    return true;
}

bool IcmpErrors(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    for (int type = 0; type < ICMP_TYPE_COUNTS; ++type)
        values[type] = sample.IcmpTypeCounts[type] / kMinute;
    return true;
}

bool TcpFlags(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    for (int flag = 0; flag < TCP_FLAG_COUNTS; ++flag)
        values[flag] = sample.TcpFlagCounts[flag] / kMinute;
    return true;
}

bool PhysicalErrors(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    for (int counter = 0; counter < 4; ++counter)
        values[counter] = sample.NicErrors[counter] / kMinute;
    return true;
}

// One, more and maximum collisions, late collisions and deferrals: the adapter counters 6 to 10.
bool Collisions(const ACTIVITY_STATISTICS& sample, double, double* values)
{
    for (int counter = 0; counter < 5; ++counter)
        values[counter] = sample.NicErrors[6 + counter] / kMinute;
    return true;
}

constexpr size_t kTraffic = offsetof(ACTIVITY_STATISTICS, ItemTime);
constexpr size_t kIcmp = offsetof(ACTIVITY_STATISTICS, IcmpTime);
constexpr size_t kSizes = offsetof(ACTIVITY_STATISTICS, SizeTime);
constexpr size_t kTcpFlags = offsetof(ACTIVITY_STATISTICS, TcpFlagsTime);
constexpr size_t kNicErrors = offsetof(ACTIVITY_STATISTICS, NicErrorsTime);
constexpr size_t kProtocols = offsetof(ACTIVITY_STATISTICS, ProtocolTime);

const TIME_CHART_DEFINITION kDefinitions[] = {
    {TimeChartKind::BitsPerSecond, "CBitsPerSecondView", "Bits per Second", CHART_BITS_PER_SECOND,
     ChartGallery::Bars, 1, kTrafficSeries, "Bits/Second", "#,##0", 0, false, "%.3f", "%.3f", true, 42, true, true,
     false, kTraffic, ACTIVITY_TRAFFIC_GROUP_SIZE, &BitsPerSecond, -1},
    {TimeChartKind::PacketsPerSecond, "CPacketsPerSecondView", "Packets per Second", CHART_PACKETS_PER_SECOND,
     ChartGallery::Bars, 1, kTrafficSeries, "Packets/Second", "#,##0.0", 1, false, "%.1f", "%.1f", true, 43, false,
     true, false, kTraffic, ACTIVITY_TRAFFIC_GROUP_SIZE, &PacketsPerSecond, -1},
    {TimeChartKind::NetworkBandwidth, "CNetworkBandwidthView", "Utilization", CHART_NETWORK_BANDWIDTH,
     ChartGallery::Bars, 1, kTrafficSeries, "Percentage of Bandwidth", "##0.000", 3, false, "%.3f", "%.3f", true, 44,
     true, true, true, kTraffic, ACTIVITY_TRAFFIC_GROUP_SIZE, &NetworkBandwidth, -1},
    {TimeChartKind::SizesOverTime, "CSizesOverTimeView", "Sizes over Time", CHART_SIZES_OVER_TIME,
     ChartGallery::Lines, 2, kSizeSeries, "Packets/Second", "#,##0.0", 1, false, "%.1f", "%.1f", true, 45, true,
     false, false, kSizes, ACTIVITY_SIZE_GROUP_SIZE, &SizesOverTime, -1},
    {TimeChartKind::IcmpErrors, "CICMPErrorView", "ICMP Insight", CHART_ICMP_ERRORS, ChartGallery::Lines, 2,
     kIcmpSeries, "Packets/Second", "#,##0.0", 1, false, "%.1f", "%.1f", true, 59, true, true, false, kIcmp,
     ACTIVITY_ICMP_GROUP_SIZE, &IcmpErrors, -1},
    {TimeChartKind::TcpFlags, "CTCPFlagsView", "TCP Insight", CHART_TCP_FLAGS, ChartGallery::Lines, 2, kTcpFlagSeries,
     "Packets/Second", "#,##0.0", 1, true, "%.1f", "%.1f", true, 60, false, true, false, kTcpFlags,
     ACTIVITY_TCP_FLAGS_GROUP_SIZE, &TcpFlags, -1},
    // No window of its own in the list of chart tabs elsewhere; here it has one, beside the others.
    {TimeChartKind::PhysicalErrors, "CPhysicalErrorView", "Physical Errors", CHART_PHYSICAL_ERRORS,
     ChartGallery::Lines, 2, kPhysicalErrorSeries, "Packets/Second", "#,##0.0", 1, false, "%.1f", "%.1f", true, 0,
     true, false, false, kNicErrors, ACTIVITY_NIC_ERRORS_GROUP_SIZE, &PhysicalErrors, -1},
    // Linux keeps none of its counters: it gets no tab, and its labels are UTC times.
    {TimeChartKind::Ethernet802_3Errors, "C802_3ErrorView", nullptr, CHART_ETHERNET_802_3_ERRORS, ChartGallery::Lines,
     2, kCollisionSeries, "Packets/Second", "#,##0.0", 1, false, "%.3f", "%.1f", false, 0, true, true, false,
     kNicErrors, ACTIVITY_NIC_ERRORS_GROUP_SIZE, &Collisions, -1},
    // The protocols the user chose; the history keeps every protocol's bytes so that another
    // choice redraws every minute held.
    {TimeChartKind::CustomChart1, "CCustomChartView", "Custom Chart #1", CHART_CUSTOM_1, ChartGallery::Lines, 2, {},
     "Bits/Second", "#,##0", 0, true, "%.1f", "%.1f", true, 61, true, true, false, kProtocols,
     ACTIVITY_PROTOCOL_GROUP_SIZE, nullptr, 0},
    {TimeChartKind::CustomChart2, "CCustomChartView2", "Custom Chart #2", CHART_CUSTOM_2, ChartGallery::Lines, 2, {},
     "Bits/Second", "#,##0", 0, true, "%.1f", "%.1f", true, 61, true, true, false, kProtocols,
     ACTIVITY_PROTOCOL_GROUP_SIZE, nullptr, 1},
};
static_assert(std::size(kDefinitions) == TIME_CHART_KIND_COUNT);

}  // namespace

std::span<const TIME_CHART_DEFINITION> TimeChartDefinitions()
{
    return kDefinitions;
}

const TIME_CHART_DEFINITION& GetTimeChartDefinition(TimeChartKind kind)
{
    return kDefinitions[static_cast<int>(kind)];
}
