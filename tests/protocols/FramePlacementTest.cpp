// Real frames through the callers that place them on protocol rows: the dashboard and minute rows,
// the capture filter, the start trigger and the statistics filter's flags.
#include <gtest/gtest.h>

#include <string>

#include "CaptureFilter.h"
#include "Packet.h"
#include "PortService.h"
#include "ProtocolRows.h"
#include "StatisticsFilterRules.h"
#include "packet/PacketFrames.h"

namespace {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

// A frame attached to a parser for the life of the object.
class Attached {
public:
    explicit Attached(const Bytes& frame) : m_Record(frame), m_Packet(1, m_Record.Record(), m_Record.Length()) {}
    CPacket& Packet() { return m_Packet; }

private:
    RecordBuffer m_Record;
    CPacket m_Packet;
};

int ClassifiedRow(RowClassification kind, int service, CPacket& packet)
{
    int row = NO_PROTOCOL_ROW;
    const ProtocolRowResult result = CCaptureFilter::ClassifyProtocolRow(kind, nullptr, service, &packet, &row);
    return result == ProtocolRowResult::Row ? row : NO_PROTOCOL_ROW;
}

Bytes TcpFrame()
{
    return FrameBuilder().Ethernet(ETHERTYPE_IPV4).IPv4(IP_PROTOCOL_TCP, 20).Tcp(40000, 1503).Get();
}

namespace {
struct ServiceCase {
    const char* Name;
    int Service;
    PROTOCOL_ROW FrameRow;
    PROTOCOL_ROW CaptureFilterRow;
    PROTOCOL_ROW StartTriggerRow;
};
}  // namespace

class ServicePlacement : public ::testing::TestWithParam<ServiceCase> {};

// The service is the caller's; the port pair of the frame plays no part here.
TEST_P(ServicePlacement, EachCallerPlacesTheServiceItsWay)
{
    const ServiceCase& c = GetParam();
    Attached frame(TcpFrame());
    const PROTOCOL_ROWS rows = PlaceProtocolRows(frame.Packet(), c.Service);
    EXPECT_EQ(rows.Group, ROW_TCP);
    EXPECT_EQ(rows.Leaf, c.FrameRow);
    EXPECT_EQ(ClassifiedRow(RowClassification::CaptureFilter, c.Service, frame.Packet()), c.CaptureFilterRow);
    EXPECT_EQ(ClassifiedRow(RowClassification::StartTrigger, c.Service, frame.Packet()), c.StartTriggerRow);
}

INSTANTIATE_TEST_SUITE_P(
    TcpOverIpv4, ServicePlacement,
    ::testing::Values(ServiceCase{"NetMeeting", PORT_SERVICE_NETMEETING, ROW_TCP_OTHER, ROW_TCP_OTHER, ROW_TCP_NETMEETING},
                      ServiceCase{"T120", PORT_SERVICE_T120, ROW_TCP_OTHER, ROW_TCP_T120, ROW_TCP_T120},
                      ServiceCase{"Http", PORT_SERVICE_HTTP, ROW_TCP_HTTP, ROW_TCP_HTTP, ROW_TCP_HTTP},
                      ServiceCase{"NoService", PORT_SERVICE_NONE, ROW_TCP_OTHER, ROW_TCP_OTHER, ROW_TCP_OTHER}),
    [](const auto& info) { return std::string(info.param.Name); });

struct LlcCase {
    const char* Name;
    Bytes Frame;
    PROTOCOL_ROW Row;
    int StatisticsFlag;
};

// An 802.3 frame: the length field, then the LLC header and what follows it.
Bytes Llc(const Bytes& llcAndData)
{
    Bytes data = llcAndData;
    data.resize(46, 0);
    return FrameBuilder().Ethernet(static_cast<unsigned>(data.size())).Raw(data).Get();
}

class LlcPlacement : public ::testing::TestWithParam<LlcCase> {};

// One reading of the LLC header answers the tree's row and the statistics filter's flag alike.
TEST_P(LlcPlacement, TreeRowAndStatisticsFlagAgree)
{
    const LlcCase& c = GetParam();
    Attached frame(c.Frame);
    ASSERT_EQ(frame.Packet().GetEtherType(), ETHERTYPE_OTHER_LLC);
    EXPECT_EQ(PlaceLlcRow(frame.Packet()), c.Row);
    EXPECT_EQ(PlaceProtocolRows(frame.Packet(), PORT_SERVICE_NONE).Leaf, c.Row);
    EXPECT_EQ(ClassifiedRow(RowClassification::CaptureFilter, PORT_SERVICE_NONE, frame.Packet()), c.Row);
    EXPECT_EQ(CStatisticsFilterRules::ProtocolFlagOf(frame.Packet()), c.StatisticsFlag);
}

INSTANTIATE_TEST_SUITE_P(
    OtherLlc, LlcPlacement,
    ::testing::Values(
        LlcCase{"SpanningTree", Llc({0x42, 0x42, 0x03}), ROW_SPANNING_TREE, STATISTICS_SPANNING_TREE},
        LlcCase{"Cdp", Llc({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20, 0x00}), ROW_CDP, STATISTICS_CDP},
        LlcCase{"Cgmp", Llc({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20, 0x01}), ROW_CGMP, STATISTICS_CGMP},
        LlcCase{"OtherSnap", Llc({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x20, 0x04}), ROW_LLC, STATISTICS_LLC},
        LlcCase{"OtherSaps", Llc({0x04, 0x04, 0x03}), ROW_LLC, STATISTICS_LLC},
        // The access points' low bits are cleared to find the frame's kind, but the spanning tree
        // is told by the bytes as captured.
        LlcCase{"SpanningTreeResponse", Llc({0x42, 0x43, 0x03}), ROW_LLC, STATISTICS_LLC}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
