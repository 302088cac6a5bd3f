// Golden trees and summaries of the routing protocol decoders over hand-made frames; every prefix
// and damaged copy of those frames run through them under a hang guard; which packets each decoder
// claims; and the decoders reached through the decoded view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "BGPDecoder.h"
#include "EGPDecoder.h"
#include "HSRPDecoder.h"
#include "IGRPDecoder.h"
#include "OSPFDecoder.h"
#include "PIMDecoder.h"
#include "PacketDissectorView.h"
#include "RIPDecoder.h"
#include "RoutingFrames.h"
#include "TransportTestSupport.h"
#include "support/GoldenFile.h"
#include "support/TestNames.h"

namespace {

using namespace routing_test;
using transport_test::DecodeRun;
using transport_test::InstalledServices;
using packet_test::RecordBuffer;

enum class Kind { BGP, EGP, HSRP, IGRP, OSPF, PIM, RIP, RIPng };

// One object of each class, as a view owns them.
struct RoutingDecoders {
    CBGPDecoder Bgp;
    CEGPDecoder Egp;
    CHSRPDecoder Hsrp;
    CIGRPDecoder Igrp;
    COSPFDecoder Ospf;
    CPIMDecoder Pim;
    CRIPDecoder Rip;
    CRIPngDecoder Ripng;
    CProtocolDecoder& Of(Kind kind)
    {
        CProtocolDecoder* all[] = {&Bgp, &Egp, &Hsrp, &Igrp, &Ospf, &Pim, &Rip, &Ripng};
        return *all[static_cast<int>(kind)];
    }
};
constexpr Kind kAllKinds[] = {Kind::BGP, Kind::EGP, Kind::HSRP, Kind::IGRP, Kind::OSPF, Kind::PIM, Kind::RIP, Kind::RIPng};

// A list walk that never ends fails the test program instead of holding up the run.
class HangGuard {
public:
    explicit HangGuard(unsigned seconds)
    {
        std::signal(SIGALRM, [](int) {
            constexpr char kMessage[] = "a decoder's walk did not end: hang guard fired\n";
            (void)!write(2, kMessage, sizeof(kMessage) - 1);
            _exit(3);
        });
        alarm(seconds);
    }
    ~HangGuard()
    {
        alarm(0);
        std::signal(SIGALRM, SIG_DFL);
    }
};

// Where the decoders begin: the payload that the packet model finds (after the IP header for the
// protocols carried by IP, after TCP or UDP for the others); the frame's end when there is none.
int PayloadOffset(const Bytes& frame, size_t captured = SIZE_MAX)
{
    DecodeRun run(frame, captured);
    const BYTE* payload = run.Packet.GetPayload(nullptr);
    return payload != nullptr ? static_cast<int>(payload - run.Record.Frame())
                              : static_cast<int>(run.Packet.GetCapturedLength());
}

struct GoldenCase {
    const char* Name;  // also the expected tree's file name under tests/data/routing
    Bytes (*Frame)();
    Kind Decoder;
    const char* Summary;  // "" when the decoder gives none
};

const GoldenCase kCases[] = {
    {"bgp_keepalive", BgpKeepalive, Kind::BGP, "TYPE=4 (Keepalive), LENGTH=19"},
    {"bgp_open", BgpOpen, Kind::BGP, "TYPE=1 (Open), LENGTH=29, VER= 4"},
    {"bgp_notification", BgpNotification, Kind::BGP,
     "TYPE=3 (Notification), ERROR= 6 (Cease), SUBCODE= 2, LENGTH=21, VER= 6"},
    {"bgp_update", BgpUpdate, Kind::BGP, "TYPE=2 (Update), LENGTH=23, VER= 0"},
    {"bgp_headers_only", BgpHeadersOnly, Kind::BGP, ""},
    {"egp_nine_bytes", EgpNineBytes, Kind::EGP, "IP EGP HDR LEN= 20, TTL= 64"},
    {"egp_reachability_ten_bytes", EgpReachabilityTenBytes, Kind::EGP,
     "EGP TYPE: 1 (Net reachability message) CODE: 0 VERSION: 2, SYSTEM: 65001, SEQ: 7"},
    {"egp_reachability", EgpReachability, Kind::EGP,
     "EGP TYPE: 1 (Net reachability message) CODE: 0 GATEWAYS: INT= 3, EXT= 1 IP: 198.51.100.0 SYSTEM: 65001 SEQ: 7"},
    {"egp_poll", EgpPoll, Kind::EGP, "EGP TYPE: 2 (NR Poll) CODE: 0  IP: 203.0.113.0 SYSTEM: 65001 SEQ: 7"},
    {"egp_acquisition", EgpAcquisition, Kind::EGP,
     "EGP TYPE: 3 (Neighbor acquisition) CODE: 1 VERSION: 2, SYSTEM: 65001, SEQ: 7"},
    {"egp_hello", EgpHello, Kind::EGP, "EGP TYPE: 5 (Hello/I Heard You) CODE: 0 VERSION: 2, SYSTEM: 65001, SEQ: 7"},
    {"egp_error", EgpError, Kind::EGP, "EGP TYPE: 8 (Error) CODE: 0 REASON: 3, SYSTEM: 65001, SEQ: 7"},
    {"egp_headers_only", EgpHeadersOnly, Kind::EGP, "IP EGP HDR LEN= 20, TTL= 64"},
    {"hsrp_hello_defaults", HsrpHelloDefaults, Kind::HSRP, "HSRP Hello, State: Active, IP: 192.0.2.254"},
    {"hsrp_coup_capital_default", HsrpCoupCapitalDefault, Kind::HSRP, "HSRP Coup, State: unknown, IP: 192.0.2.254"},
    {"hsrp_resign_other_text", HsrpResignOtherText, Kind::HSRP, "HSRP Resign, State: Standby, IP: 192.0.2.254"},
    {"hsrp_advertise", HsrpAdvertise, Kind::HSRP, "HSRP Advertise, Type: HSRP interface state, State: Passive"},
    {"hsrp_opcode_7", HsrpOpcode7, Kind::HSRP, "HSRP Opcode: 7 (unknown)"},
    {"hsrp_eleven_bytes", HsrpElevenBytes, Kind::HSRP, ""},
    {"hsrp_hello_fourteen_bytes", HsrpHelloFourteenBytes, Kind::HSRP, "HSRP Hello, State: Active"},
    {"eigrp_hello", EigrpHello, Kind::IGRP, "EIGRP Hello VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_hello_acknowledging", EigrpHelloAcknowledging, Kind::IGRP, "EIGRP Hello VERSION: 2 AUTO: 100 SEQ: 9 ACK: 5"},
    {"eigrp_update_internal_route", EigrpUpdateInternalRoute, Kind::IGRP, "EIGRP Update VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_external_prefix_24", EigrpExternalPrefix24, Kind::IGRP, "EIGRP Update VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_external_prefix_40", EigrpExternalPrefix40, Kind::IGRP, "EIGRP Update VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_authentication", EigrpAuthentication, Kind::IGRP, "EIGRP Hello VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_zero_size_parameter", EigrpZeroSizeParameter, Kind::IGRP, "EIGRP Hello VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_size_past_message", EigrpSizePastMessage, Kind::IGRP, "EIGRP Hello VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"eigrp_ipx_and_appletalk", EigrpIpxAndAppleTalk, Kind::IGRP, "EIGRP Update VERSION: 2 AUTO: 100 SEQ: 9 ACK: 0"},
    {"igrp_first_byte_02_short", IgrpFirstByte02Short, Kind::IGRP,
     "IGRP Request VERSION: 0 AUTO: 100 TOT: 2 INT: 1 EXT: 3"},
    {"igrp_update_three_entries", IgrpUpdateThreeEntries, Kind::IGRP,
     "IGRP Update VERSION: 1 AUTO: 100 TOT: 1 INT: 1 EXT: 1"},
    {"igrp_request", IgrpRequest, Kind::IGRP, "IGRP Request VERSION: 1 AUTO: 100 TOT: 0 INT: 0 EXT: 0"},
    {"igrp_eleven_bytes", IgrpElevenBytes, Kind::IGRP, "IP IGRP HDR LEN= 20, TTL= 64"},
    {"ospf_hello", OspfHello, Kind::OSPF, "OSPF Hello VERSION: 2, LENGTH: 48, ROUTER: 192.0.2.1, AREA: 0.0.0.1"},
    {"ospf_database_description", OspfDatabaseDescription, Kind::OSPF,
     "OSPF Database description VERSION: 2, LENGTH: 32, ROUTER: 192.0.2.1, AREA: 0.0.0.1"},
    {"ospf_link_state_request", OspfLinkStateRequest, Kind::OSPF,
     "OSPF Link state request VERSION: 2, LENGTH: 36, ROUTER: 192.0.2.1, AREA: 0.0.0.1"},
    {"ospf_link_state_update", OspfLinkStateUpdate, Kind::OSPF,
     "OSPF Link state update VERSION: 2, LENGTH: 32, ROUTER: 192.0.2.1, AREA: 0.0.0.1"},
    {"ospf_link_state_ack", OspfLinkStateAck, Kind::OSPF,
     "OSPF Link state acknowledgement VERSION: 2, LENGTH: 44, ROUTER: 192.0.2.1, AREA: 0.0.0.1"},
    {"ospf_type_9", OspfType9, Kind::OSPF, "OSPF unknown VERSION: 2, LENGTH: 24, ROUTER: 192.0.2.1, AREA: 0.0.0.1"},
    {"ospf_twenty_three_bytes", OspfTwentyThreeBytes, Kind::OSPF, "IP OSPF HDR LEN= 20, TTL= 64"},
    {"pim_hello_options", PimHello, Kind::PIM, "PIMv2 Hello"},
    {"pim_join_prune", PimJoinPrune, Kind::PIM, "PIMv2 Join/Prune"},
    {"pim_graft_ack", PimGraftAck, Kind::PIM, "PIMv2 Graft-Ack"},
    {"pim_family_3", PimFamily3, Kind::PIM, "PIMv2 Register-Stop"},
    {"pim_register_ipv4", PimRegisterIPv4, Kind::PIM, "PIMv2 Register"},
    {"pim_register_dummy", PimRegisterDummy, Kind::PIM, "PIMv2 Register"},
    {"pim_version_1", PimVersion1, Kind::PIM, "PIMv1 Hello"},
    {"pim_assert", PimAssert, Kind::PIM, "PIMv2 Assert"},
    {"pim_bootstrap", PimBootstrap, Kind::PIM, "PIMv2 Bootstrap"},
    {"pim_candidate_rp", PimCandidateRP, Kind::PIM, "PIMv2 Candidate-RP-Advertisement"},
    {"pim_seven_bytes", PimSevenBytes, Kind::PIM, "IP PIM HDR LEN= 20, TTL= 64"},
    {"rip_v2_response", RipV2Response, Kind::RIP, "Response VER: 2 Table Entries= 3"},
    {"rip_v1_response", RipV1Response, Kind::RIP, "Response VER: 1 Table Entries= 1"},
    {"rip_request", RipRequest, Kind::RIP, "RIP CMD: 1 (Request) VER: 2"},
    {"rip_padded", RipPadded, Kind::RIP, "Response VER: 1 Table Entries= 1"},
    {"ripng_response", RipngResponse, Kind::RIPng, "Response VER: 1 Table Entries= 2"},
};

std::string GoldenPath(const char* name)
{
    return std::string(ZELNA_TEST_DATA_DIR) + "/routing/" + name + ".txt";
}

class RoutingGolden : public ::testing::TestWithParam<GoldenCase> {
protected:
    InstalledServices m_Services;
    RoutingDecoders m_Decoders;
};

TEST_P(RoutingGolden, TreeAndSummary)
{
    const GoldenCase& c = GetParam();
    const Bytes frame = c.Frame();
    DecodeRun run(frame);
    CProtocolDecoder& decoder = m_Decoders.Of(c.Decoder);
    const int end = run.Decode(decoder, PayloadOffset(frame));
    EXPECT_LE(end, static_cast<int>(frame.size()));
    test_support::ExpectMatchesGoldenFile(GoldenPath(c.Name), run.Text());
    EXPECT_EQ(run.Summary(decoder), c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Frames, RoutingGolden, ::testing::ValuesIn(kCases), test_support::ParamName());

// The summaries of the decoders that append keep the transport's part in front; those that replace
// the line write it from its first character.
TEST(RoutingSummaries, AppendOrReplace)
{
    InstalledServices services;
    RoutingDecoders decoders;
    const struct {
        Bytes Frame;
        Kind Decoder;
        bool Appends;
    } rows[] = {{BgpKeepalive(), Kind::BGP, true},  {HsrpHelloDefaults(), Kind::HSRP, true},
                {RipV2Response(), Kind::RIP, true}, {RipngResponse(), Kind::RIPng, true},
                {EgpHello(), Kind::EGP, false},     {EigrpHello(), Kind::IGRP, false},
                {OspfHello(), Kind::OSPF, false},   {PimHello(), Kind::PIM, false}};
    for (const auto& row : rows) {
        DecodeRun run(row.Frame);
        CProtocolDecoder& decoder = decoders.Of(row.Decoder);
        decoder.Attach(&run.Packet, 0);
        UINT length = 0;
        const BYTE* payload = run.Packet.GetPayload(&length);
        char text[DECODER_SUMMARY_TEXT_SIZE] = "UDP 1->2 ";
        ASSERT_TRUE(decoder.Summary(0, payload, length, text));
        EXPECT_EQ(std::strncmp(text, "UDP 1->2 ", 9) == 0, row.Appends) << text;
    }
}

// A transport part that already fills the line is not overrun.
TEST(RoutingSummaries, AppendStopsAtTheLineEnd)
{
    InstalledServices services;
    CBGPDecoder bgp;
    const Bytes frame = BgpNotification();
    DecodeRun run(frame);
    bgp.Attach(&run.Packet, 0);
    UINT length = 0;
    const BYTE* payload = run.Packet.GetPayload(&length);
    char text[DECODER_SUMMARY_TEXT_SIZE + 8];
    std::memset(text, 'x', DECODER_SUMMARY_TEXT_SIZE - 10);
    text[DECODER_SUMMARY_TEXT_SIZE - 10] = '\0';
    std::memset(text + DECODER_SUMMARY_TEXT_SIZE, '#', 8);
    ASSERT_TRUE(bgp.Summary(0, payload, length, text));
    EXPECT_EQ(std::strlen(text), static_cast<size_t>(DECODER_SUMMARY_TEXT_SIZE - 1));
    EXPECT_EQ(text[DECODER_SUMMARY_TEXT_SIZE], '#');
}

// Every line bound to bytes lies inside the captured frame.
void ExpectBoundLinesInside(const COXTreeCtrl& tree, size_t captured, const std::string& where)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (!tree.HasItemData(item))
            continue;
        const FIELD_ITEM_DATA data = tree.GetItemData(item);
        EXPECT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured) << where << ": " << tree.GetItemText(item, 0);
    }
}

void RunDamaged(RoutingDecoders& decoders, Kind kind, const Bytes& frame, size_t captured, const std::string& where)
{
    DecodeRun run(frame, captured);
    CProtocolDecoder& decoder = decoders.Of(kind);
    const int start = std::min(PayloadOffset(frame, captured), static_cast<int>(std::min(captured, frame.size())));
    const int end = run.Decode(decoder, start);
    EXPECT_GE(end, start) << where;
    EXPECT_LE(end, static_cast<int>(std::min(captured, frame.size()))) << where;
    ExpectBoundLinesInside(run.Tree, captured, where);
    run.Summary(decoder);
}

TEST(RoutingDamaged, EveryPrefixOfEveryFrame)
{
    HangGuard guard(120);
    InstalledServices services;
    RoutingDecoders decoders;
    for (const GoldenCase& c : kCases) {
        const Bytes frame = c.Frame();
        for (size_t captured = 0; captured <= frame.size(); ++captured)
            RunDamaged(decoders, c.Decoder, frame, captured, std::string(c.Name) + " cut at " + std::to_string(captured));
    }
}

TEST(RoutingDamaged, EveryByteFlipped)
{
    HangGuard guard(120);
    InstalledServices services;
    RoutingDecoders decoders;
    for (const GoldenCase& c : kCases) {
        const Bytes frame = c.Frame();
        for (size_t at = 14; at < frame.size(); ++at) {
            for (const BYTE value : {BYTE{0x00}, BYTE{0x01}, BYTE{0xFF}, static_cast<BYTE>(frame[at] ^ 0x0F)}) {
                Bytes damaged = frame;
                damaged[at] = value;
                RunDamaged(decoders, c.Decoder, damaged, damaged.size(),
                           std::string(c.Name) + " byte " + std::to_string(at) + " = " + std::to_string(value));
            }
        }
    }
}

// Which decoder claims which packet: the IP protocol number, or the service ports and the first
// byte of the payload.
TEST(RoutingRecognise, EachDecoderClaimsItsOwnPackets)
{
    InstalledServices services;
    RoutingDecoders decoders;
    Bytes ripCommand0 = RipV2Response();
    ripCommand0[42] = 0;
    Bytes ripCommand6 = RipV2Response();
    ripCommand6[42] = 6;
    Bytes ripngCommand3 = RipngResponse();
    ripngCommand3[62] = 3;
    const struct {
        const char* Name;
        Bytes Frame;
        int Claimant;  // a Kind, or -1 for none
    } rows[] = {
        {"bgp", BgpOpen(), static_cast<int>(Kind::BGP)},
        {"egp", EgpHello(), static_cast<int>(Kind::EGP)},
        {"hsrp", HsrpAdvertise(), static_cast<int>(Kind::HSRP)},
        {"eigrp", EigrpHello(), static_cast<int>(Kind::IGRP)},
        {"ospf", OspfHello(), static_cast<int>(Kind::OSPF)},
        {"pim", PimHello(), static_cast<int>(Kind::PIM)},
        {"rip", RipV2Response(), static_cast<int>(Kind::RIP)},
        {"ripng", RipngResponse(), static_cast<int>(Kind::RIPng)},
        {"rip command 0", ripCommand0, -1},
        {"rip command 6", ripCommand6, -1},
        {"ripng over IPv4", OverUdp(521, 521, {2, 1, 0, 0, 0}), -1},
        {"ripng command 3", ripngCommand3, -1},
        {"hsrp port on tcp", OverTcp(1985, 80, {0, 0, 0, 0}), -1},
        {"udp elsewhere", OverUdp(5000, 5001, {2, 2, 0, 0, 0}), -1},
    };
    for (const auto& row : rows) {
        DecodeRun run(row.Frame);
        for (const Kind kind : kAllKinds) {
            CProtocolDecoder& decoder = decoders.Of(kind);
            decoder.Attach(&run.Packet, 14);
            const bool claims = static_cast<int>(kind) == row.Claimant;
            EXPECT_EQ(decoder.Recognise(0), claims ? TRUE : FALSE) << row.Name << " / decoder " << static_cast<int>(kind);
            // A decoder that does not recognise the packet adds nothing and keeps the offset.
            if (!claims) {
                EXPECT_EQ(run.Decode(decoder, 14), 14) << row.Name;
                EXPECT_EQ(run.Tree.GetCount(), 0u) << row.Name;
            }
        }
    }
}

TEST(RoutingNames, FileLocalTables)
{
    EXPECT_STREQ(CHSRPDecoder::GetHSRPStateName(16), "Active");
    EXPECT_STREQ(CHSRPDecoder::GetHSRPStateName(0x110), "Active");  // the low byte is compared
    EXPECT_STREQ(CHSRPDecoder::GetHSRPAdvertTypeName(0x101), "unknown");  // the whole value
    EXPECT_STREQ(CIGRPDecoder::GetEIGRPParameterName(0x0303), "IPX external route");
    EXPECT_STREQ(CIGRPDecoder::GetEIGRPParameterName(0x0002), "Authentication data");
    EXPECT_STREQ(CIGRPDecoder::GetEIGRPExternalProtocolName(0x10B), "Connected link");
    EXPECT_STREQ(CPIMDecoder::GetPIMTypeName(8), "Candidate-RP-Advertisement");
    EXPECT_STREQ(CPIMDecoder::GetPIMTypeName(9), "unknown");
    EXPECT_STREQ(CRIPngDecoder::GetRIPngCommandName(3), "unknown");
}

TEST(RoutingPIM, EncodedAddressForms)
{
    char text[PIM_ADDRESS_TEXT_SIZE];
    const Bytes v6 = {2, 0, 0x04, 64, 0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(CPIMDecoder::FormatEncodedAddress(PIM_ADDRESS_SOURCE, CBoundedReader(v6.data(), v6.size()), 0, text), 20);
    EXPECT_STREQ(text, "2001:DB8::1/64 (S)");
    const Bytes v4 = Source4(0x02, 10, 1, 2, 3);
    EXPECT_EQ(CPIMDecoder::FormatEncodedAddress(PIM_ADDRESS_SOURCE, CBoundedReader(v4.data(), v4.size()), 0, text), 8);
    EXPECT_STREQ(text, "10.1.2.3/32 (W)");
    EXPECT_EQ(CPIMDecoder::FormatEncodedAddress(3, CBoundedReader(v4.data(), v4.size()), 0, text), -1);
    const Bytes encoding1 = {1, 1, 10, 0, 0, 1};
    EXPECT_EQ(CPIMDecoder::FormatEncodedAddress(PIM_ADDRESS_UNICAST, CBoundedReader(encoding1.data(), 6), 0, text), -1);
    // An address cut by the end of the message is a truncation, not a short text.
    EXPECT_THROW(CPIMDecoder::FormatEncodedAddress(PIM_ADDRESS_UNICAST, CBoundedReader(v4.data(), 5), 0, text),
                 CTruncatedInput);
}

// EIGRP carried by IPX: the IPX decoder gives the address of its data.
TEST(RoutingIGRP, DecodesDataAtAGivenAddress)
{
    InstalledServices services;
    const Bytes eigrp = Cat({EigrpHeader(5, 0), EigrpGeneral()});
    const Bytes frame = FrameBuilder().Ethernet(0x8137).Ipx(30 + static_cast<unsigned>(eigrp.size()), 4, 0x85BE, 0x85BE).Raw(eigrp).Get();
    DecodeRun run(frame);
    CIGRPDecoder igrp;
    igrp.SetOutput(&run.Tree, nullptr, FALSE);
    igrp.Attach(&run.Packet, 44);
    const auto data = reinterpret_cast<intptr_t>(run.Record.Frame() + 44);
    EXPECT_FALSE(igrp.Recognise(0));
    ASSERT_TRUE(igrp.Recognise(data));
    EXPECT_EQ(igrp.Decode(data), static_cast<int>(frame.size()));
    const std::string text = run.Text();
    EXPECT_NE(text.find("Enhanced IGRP"), std::string::npos) << text;
    EXPECT_NE(text.find("Hold Time: | [74]   | 15 @74+2"), std::string::npos) << text;
    // An address outside the frame is refused.
    const BYTE elsewhere[4] = {};
    EXPECT_FALSE(igrp.Recognise(reinterpret_cast<intptr_t>(elsewhere)));
}

// The decoded view hands each protocol to its decoder: by IP protocol number and by port.
TEST(RoutingView, EachDecoderIsReachedThroughTheDissector)
{
    InstalledServices services;
    const struct {
        Bytes Frame;
        const char* Node;
    } rows[] = {{BgpOpen(), "Border Gateway Protocol"},   {EgpHello(), "Exterior Gateway Protocol"},
                {HsrpHelloDefaults(), "Hot Standby Router Protocol"}, {EigrpHello(), "Enhanced IGRP"},
                {IgrpRequest(), "Interior Gateway Routing Protocol"}, {OspfHello(), "Open Shortest Path First"},
                {PimHello(), "Protocol Independent Multicast"},        {RipV2Response(), "Routing Information Protocol"},
                {RipngResponse(), "RIPng"}};
    CPacketDissectorView view;
    view.SetPortDefinitions(&services.Ports());
    for (const auto& row : rows) {
        RecordBuffer record(row.Frame);
        CPacket packet(1, record.Record(), record.Length(), 0);
        view.DecodePacket(&packet);
        const COXTreeCtrl& tree = view.GetTree();
        bool found = false;
        for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
            found = found || tree.GetItemText(item, 0) == row.Node;
        EXPECT_TRUE(found) << row.Node << "\n" << RenderTreeText(tree);
    }
}

}  // namespace
