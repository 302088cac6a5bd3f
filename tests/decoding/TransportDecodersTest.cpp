// Golden trees and summaries of the TCP, UDP, ICMP and IGMP decoders over hand-made frames, and
// every prefix and damaged copy of those frames run through the decoders.
#include <gtest/gtest.h>

#include <functional>

#include "ICMPDecoder.h"
#include "IGMPDecoder.h"
#include "TCPDecoder.h"
#include "TransportFrames.h"
#include "UDPDecoder.h"
#include "support/GoldenFile.h"

namespace {

using namespace transport_test;

enum class Kind { TCP, UDP, ICMP, IGMP };

struct GoldenCase {
    const char* Name;  // also the expected tree's file name under tests/data/transport
    Bytes (*Frame)();
    Kind Decoder;
    const char* Summary;  // "" when the decoder writes none
};

const GoldenCase kCases[] = {
    {"tcp_syn_options", SynWithOptions, Kind::TCP, ""},
    {"tcp_push_timestamps", PushWithTimestamps, Kind::TCP, ""},
    {"tcp_header_longer_than_frame", TcpHeaderLongerThanFrame, Kind::TCP, ""},
    {"tcp_zero_ip_checksum", TcpZeroIPChecksum, Kind::TCP, ""},
    {"tcp_end_of_options", TcpEndOfOptions, Kind::TCP, ""},
    {"tcp_long_options", TcpLongOptions, Kind::TCP, ""},
    {"tcp_over_ipv6", TcpOverIPv6, Kind::TCP, ""},
    {"udp_zero_checksum", UdpZeroChecksum, Kind::UDP, ""},
    {"udp_empty_at_frame_end", UdpEmptyAtFrameEnd, Kind::UDP, ""},
    {"icmp_echo", IcmpEcho, Kind::ICMP, "ICMP Echo Request CODE: 0 ID: 512 SEQ: 7"},
    {"icmp_port_unreachable", IcmpPortUnreachable, Kind::ICMP,
     "ICMP Destination Unreachable CODE: 3 (Port unreachable) ERR IP: 198.51.100.9"},
    {"icmp_time_exceeded_tcp", IcmpTimeExceededTcp, Kind::ICMP, "ICMP Time Exceeded CODE: 0 (TTL exceeded in transit)"},
    {"icmp_parameter_problem", IcmpParameterProblem, Kind::ICMP, "ICMP Parameter Problem OFFSET: 0"},
    {"icmp_redirect", IcmpRedirect, Kind::ICMP, "ICMP Redirect CODE: 1 (To target host) GATEWAY IP: 192.0.2.254"},
    {"icmp_router_advertisement", IcmpRouterAdvertisement, Kind::ICMP, "ICMP Router Advertisement CODE: 0"},
    {"icmp_router_advertisement_short", IcmpRouterAdvertisementShort, Kind::ICMP, "ICMP Router Advertisement CODE: 0"},
    {"icmp_timestamp_reply", IcmpTimestampReply, Kind::ICMP,
     "ICMP Timestamp Reply ID: 258 SEQ: 3 TIMES: OR= 65536, RX= 131072, TX= 4294967295"},
    {"icmp_information_request", IcmpInformationRequest, Kind::ICMP, "ICMP Information Request ID: 2571 SEQ: 9"},
    {"icmp_photuris", IcmpPhoturis, Kind::ICMP, "ICMP Photuris CODE: 1"},
    {"icmp_headers_only", IcmpHeadersOnly, Kind::ICMP, "IP ICMP HDR LEN= 20, TTL= 64"},
    {"icmp_three_bytes", IcmpThreeBytes, Kind::ICMP, "IP ICMP HDR LEN= 20, TTL= 64"},
    {"igmp_query", IgmpQuery, Kind::IGMP, "IGMP Membership Query MAX RESP TIME: 10.000 sec, GRP ADDR= 0.0.0.0"},
    {"igmp_v2_report", IgmpV2Report, Kind::IGMP, "IGMP V2 Membership Report GRP ADDR= 239.1.2.3"},
    {"dvmrp_request", Dvmrp, Kind::IGMP, "DVMRP Request MAJ VER: 3 MIN VER: 255"},
    {"igmp_short", IgmpShort, Kind::IGMP, "IP IGMP HDR LEN= 20, TTL= 64"},
    {"igmp_headers_only", IgmpHeadersOnly, Kind::IGMP, "IP IGMP HDR LEN= 20, TTL= 64"},
};

// One decoder of each class, as a view owns them.
struct Decoders {
    CTCPDecoder Tcp;
    CUDPDecoder Udp;
    CICMPDecoder Icmp;
    CIGMPDecoder Igmp;
    CProtocolDecoder& Of(Kind kind)
    {
        switch (kind) {
        case Kind::TCP:
            return Tcp;
        case Kind::UDP:
            return Udp;
        case Kind::ICMP:
            return Icmp;
        default:
            return Igmp;
        }
    }
};

std::string GoldenPath(const char* name)
{
    return std::string(ZELNA_TEST_DATA_DIR) + "/transport/" + name + ".txt";
}

class TransportGolden : public ::testing::TestWithParam<GoldenCase> {
protected:
    InstalledServices m_Services;
    Decoders m_Decoders;
};

TEST_P(TransportGolden, TreeAndSummary)
{
    const GoldenCase& c = GetParam();
    const Bytes frame = c.Frame();
    DecodeRun run(frame);
    CProtocolDecoder& decoder = m_Decoders.Of(c.Decoder);
    const int end = run.Decode(decoder, TransportOffset(frame));
    EXPECT_LE(end, static_cast<int>(frame.size()));
    test_support::ExpectMatchesGoldenFile(GoldenPath(c.Name), run.Text());
    EXPECT_EQ(run.Summary(decoder), c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Frames, TransportGolden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.Name); });

// Every line bound to bytes lies inside the captured frame.
void ExpectLinesInside(const COXTreeCtrl& tree, size_t captured, const std::string& where)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (!tree.HasItemData(item))
            continue;
        const FIELD_ITEM_DATA data = tree.GetItemData(item);
        EXPECT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured) << where << ": " << tree.GetItemText(item, 0);
    }
}

void RunDamaged(Decoders& decoders, Kind kind, const Bytes& frame, size_t captured, const std::string& where)
{
    DecodeRun run(frame, captured);
    CProtocolDecoder& decoder = decoders.Of(kind);
    const int start = static_cast<int>(std::min<size_t>(TransportOffset(frame), captured));
    const int end = run.Decode(decoder, start);
    EXPECT_GE(end, start) << where;
    EXPECT_LE(end, static_cast<int>(captured)) << where;
    ExpectLinesInside(run.Tree, captured, where);
    run.Summary(decoder);
}

TEST(TransportDamaged, EveryPrefixOfEveryFrame)
{
    InstalledServices services;
    Decoders decoders;
    for (const GoldenCase& c : kCases) {
        const Bytes frame = c.Frame();
        for (size_t captured = 0; captured <= frame.size(); ++captured)
            RunDamaged(decoders, c.Decoder, frame, captured, std::string(c.Name) + " cut at " + std::to_string(captured));
    }
}

TEST(TransportDamaged, EveryByteFlipped)
{
    InstalledServices services;
    Decoders decoders;
    for (const GoldenCase& c : kCases) {
        const Bytes frame = c.Frame();
        for (size_t at = 14; at < frame.size(); ++at) {
            for (const BYTE value : {BYTE{0x00}, BYTE{0xFF}, static_cast<BYTE>(frame[at] ^ 0x0F)}) {
                Bytes damaged = frame;
                damaged[at] = value;
                RunDamaged(decoders, c.Decoder, damaged, damaged.size(),
                           std::string(c.Name) + " byte " + std::to_string(at) + " = " + std::to_string(value));
            }
        }
    }
}

TEST(TransportDecoders, RecogniseByProtocolOnly)
{
    InstalledServices services;
    Decoders decoders;
    const struct {
        Bytes Frame;
        Kind Yes;
    } rows[] = {{SynWithOptions(), Kind::TCP}, {TcpOverIPv6(), Kind::TCP}, {UdpZeroChecksum(), Kind::UDP},
                {IcmpEcho(), Kind::ICMP},       {IgmpQuery(), Kind::IGMP}};
    for (const auto& row : rows) {
        DecodeRun run(row.Frame);
        for (const Kind kind : {Kind::TCP, Kind::UDP, Kind::ICMP, Kind::IGMP}) {
            CProtocolDecoder& decoder = decoders.Of(kind);
            decoder.Attach(&run.Packet, 0);
            EXPECT_EQ(decoder.Recognise(0), kind == row.Yes ? TRUE : FALSE);
            // A decoder that does not recognise the packet adds nothing and keeps the offset.
            if (kind != row.Yes) {
                EXPECT_EQ(run.Decode(decoder, 14), 14);
                EXPECT_EQ(run.Tree.GetCount(), 0u);
            }
        }
    }
}

TEST(TransportDecoders, WithoutPortDefinitionsPortsAreUnknown)
{
    const Bytes frame = SynWithOptions();
    DecodeRun run(frame);
    CTCPDecoder tcp;
    run.Decode(tcp, TransportOffset(frame));
    EXPECT_NE(run.Text().find("Destination Port: | [36]   | 80 (unknown)"), std::string::npos);
}

// A user-made definition name may hold 83 characters; the port lines show it whole.
TEST(TransportDecoders, LongestDefinitionNameFitsThePortLine)
{
    InstalledServices services;
    std::vector<PORT_DEFINITION> records;
    CPortDefinitions::GetBuiltInRecords(&records);
    PORT_DEFINITION mine = records.front();
    const std::string name(PORT_NAME_SIZE - 1, 'N');
    std::snprintf(mine.Name, sizeof(mine.Name), "%s", name.c_str());
    mine.Entries[0] = {40000, PORT_TRANSPORT_UDP};
    for (int i = 1; i < PORT_ENTRY_COUNT; ++i)
        mine.Entries[i] = {PORT_NONE, PORT_TRANSPORT_TCP};
    records.insert(records.begin(), mine);
    services.Ports().SetRecords(records);
    const Bytes frame = UdpZeroChecksum();
    DecodeRun run(frame);
    CUDPDecoder udp;
    run.Decode(udp, TransportOffset(frame));
    EXPECT_NE(run.Text().find("Destination Port: | [36]   | 40000 (" + name + ") @36+2"), std::string::npos)
        << run.Text();
}

TEST(TransportDecoders, QuotedHeadersTooShortSayInvalid)
{
    InstalledServices services;
    const Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(1, 12).Raw({3, 3, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}).Get();
    DecodeRun run(frame);
    CTCPDecoder tcp;
    CUDPDecoder udp;
    tcp.SetOutput(&run.Tree, nullptr, FALSE);
    udp.SetOutput(&run.Tree, nullptr, FALSE);
    tcp.Attach(&run.Packet, 42);
    udp.Attach(&run.Packet, 42);
    const BYTE* quoted = run.Record.Frame() + 42;
    HTREEITEM node = 0;
    EXPECT_EQ(tcp.AddQuotedTCPHeader(&run.Packet, quoted, 6, &node), 42);
    EXPECT_NE(node, 0u);
    EXPECT_EQ(udp.AddQuotedUDPHeader(&run.Packet, quoted, 17, &node), 42);
    EXPECT_EQ(run.Text(),
              "Transmission Control Protocol (TCP) |  | \n(invalid TCP header size) |  | \n"
              "User Datagram Protocol |  | \n(invalid UDP header size) |  | \n");
}

TEST(TransportDecoders, OptionNamesAndFlagTable)
{
    EXPECT_STREQ(CTCPDecoder::GetTCPOptionName(19), "MD5 Signature");
    EXPECT_STREQ(CTCPDecoder::GetTCPOptionName(0x103), "WSOPT");  // the low byte is compared
    EXPECT_STREQ(CTCPDecoder::GetTCPOptionName(16), "unknown");
    EXPECT_EQ(CTCPDecoder::GetFlagTable().size(), 9u);
}

}  // namespace
