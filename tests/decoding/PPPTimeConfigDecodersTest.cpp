// The PPP control, PPTP, RTP, BOOTP/DHCP and NTP decoders over hand-made frames: golden trees and
// summaries, the NTP time and reference texts, the places where the decoded view reaches each
// decoder, and every prefix of every frame decoded within its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BOOTPDecoder.h"
#include "NTPDecoder.h"
#include "PPPDecoder.h"
#include "PPPTimeConfigFrames.h"
#include "PPTPDecoder.h"
#include "PacketDissectorView.h"
#include "RTPDecoder.h"
#include "support/GoldenFile.h"
#include "support/TestNames.h"

namespace {

using namespace ppp_time_config_test;
using transport_test::DecodeRun;
using transport_test::InstalledServices;
using transport_test::RecordBuffer;

enum class Kind { PPP, PPTP, RTP, BOOTP, NTP };

struct DecoderCase {
    std::string Name;  // also the expected tree's file name under tests/data/ppp_time_config
    Bytes Frame;
    Kind Decoder;
    std::string Summary;  // after "UDP: " (PPP: replacing it); "<none>" when the decoder answers FALSE
    friend void PrintTo(const DecoderCase& c, std::ostream* out) { *out << c.Name; }
};

struct Decoders {
    CPPPDecoder PPP;
    CPPTPDecoder PPTP;
    CRTPDecoder RTP;
    CBOOTPDecoder BOOTP;
    CNTPDecoder NTP;
    CProtocolDecoder& Of(Kind kind)
    {
        switch (kind) {
        case Kind::PPP:
            return PPP;
        case Kind::PPTP:
            return PPTP;
        case Kind::RTP:
            return RTP;
        case Kind::BOOTP:
            return BOOTP;
        default:
            return NTP;
        }
    }
};

// Where the decoders are attached: the payload's first byte, as the dissector attaches them.
int AttachOffset(DecodeRun& run, size_t captured)
{
    const BYTE* payload = run.Packet.GetPayload(nullptr);
    if (payload == nullptr)
        return static_cast<int>(captured);
    return static_cast<int>(payload - run.Record.Frame());
}

// The summary the packet list would show: the decoder appends to the transport's part (the PPP
// decoder writes the whole line).
std::string SummaryOf(DecodeRun& run, CProtocolDecoder& decoder, Kind kind)
{
    decoder.Attach(&run.Packet, 0);
    if (!decoder.Recognise(0))
        return "<not recognised>";
    UINT length = 0;
    const BYTE* payload = run.Packet.GetPayload(&length);
    char text[DECODER_SUMMARY_TEXT_SIZE] = "UDP: ";
    if (!decoder.Summary(0, payload, length, text))
        return "<none>";
    const std::string line = text;
    if (kind == Kind::PPP)
        return line;
    EXPECT_EQ(line.rfind("UDP: ", 0), 0u) << "the transport's part was not kept";
    return line.substr(5);
}

std::vector<DecoderCase> PPPCases()
{
    return {
        {"ppp_lcp_configure_request", PPPFrame(0xC021, LcpRequest()), Kind::PPP, "PPP Link Control- Configuration Request"},
        {"ppp_lcp_behind_vlan_tag", PPPFrameBehindTag(0xC021, LcpRequest()), Kind::PPP,
         "PPP Link Control- Configuration Request"},
        {"ppp_ipcp_echo_request", PPPFrame(0x8021, {0x09, 0x11, 0x00, 0x08, 0xDE, 0xAD, 0xBE, 0xEF}), Kind::PPP,
         "PPP IP Control- Echo Request"},
        {"ppp_bap_call_request", PPPFrame(0xC02D, {0x01, 0x02, 0x00, 0x04}), Kind::PPP, "PPP Bandwidth Allocation- Call Request"},
        {"ppp_chap_challenge", PPPFrame(0xC223, {0x01, 0x07, 0x00, 0x0A, 0x04, 0x11, 0x22, 0x33, 0x44, 'z'}), Kind::PPP,
         "PPP CHAP- Challenge"},
        {"ppp_mux_code_3", PPPFrame(0x8059, {0x03, 0x01, 0x00, 0x04}), Kind::PPP, "PPP Mux Control- unknown"},
        {"ppp_lcp_code_14", PPPFrame(0xC021, {0x0E, 0x01, 0x00, 0x04}), Kind::PPP, "PPP Link Control- unknown"},
        {"ppp_ccp_reset_request", PPPFrame(0x80FD, {0x0E, 0x01, 0x00, 0x04}), Kind::PPP,
         "PPP Compression Control- Reset Request"},
        {"ppp_length_past_frame", FrameBuilder().Ethernet(0xC029).Raw({0x01, 0x03, 0x01, 0x00, 0xAA}).Get(), Kind::PPP,
         "PPP Callback Control- Callback Request"},
        {"ppp_two_bytes", FrameBuilder().Ethernet(0xC021).Raw({0x01, 0x05}).Get(), Kind::PPP, "<none>"},
        {"ppp_ends_after_type", FrameBuilder().Ethernet(0xC021).Get(), Kind::PPP, "<none>"},
    };
}

std::vector<DecoderCase> PPTPCases()
{
    const Bytes badCookie = PPTPHeader(16, 2, 0, 12).U16(0x4001).U16(0).Get();
    const Bytes echo = EchoRequest();
    const Bytes outgoing = OutgoingCallRequest();
    return {
        {"pptp_start_control_connection_request", OverTcp(kPPTPPort, StartControlConnectionRequest()), Kind::PPTP,
         "Start Control Connection Request (Control Message)"},
        {"pptp_echo_request", OverTcp(kPPTPPort, EchoRequest()), Kind::PPTP, "Echo Request (Control Message)"},
        {"pptp_call_disconnect_notify", OverTcp(kPPTPPort, CallDisconnectNotify()), Kind::PPTP,
         "Call Disconnect Notify (Control Message)"},
        {"pptp_management_message_bad_cookie", OverTcp(kPPTPPort, badCookie), Kind::PPTP,
         "Call Clear Request (Management Message)"},
        {"pptp_control_type_0", OverTcp(kPPTPPort, PPTPHeader(16, 1, kPPTPCookie, 0).U16(1).U16(2).Get()), Kind::PPTP,
         "Unknown control type (Control Message)"},
        {"pptp_control_type_16", OverTcp(kPPTPPort, PPTPHeader(16, 1, kPPTPCookie, 16).U16(1).U16(2).Get()), Kind::PPTP,
         "unknown (Control Message)"},
        {"pptp_eleven_bytes", OverTcp(kPPTPPort, Bytes(echo.begin(), echo.begin() + 11)), Kind::PPTP,
         "<none>"},
        {"pptp_two_messages_in_one_segment", OverTcp(kPPTPPort, Join({EchoRequest(), EchoReply()})), Kind::PPTP,
         "Echo Request (Control Message)"},
        {"pptp_outgoing_call_request_cut_at_60",
         OverTcp(kPPTPPort, Bytes(outgoing.begin(), outgoing.begin() + 60)), Kind::PPTP,
         "Outgoing Call Request (Control Message)"},
    };
}

std::vector<DecoderCase> RTPCases()
{
    const Bytes media = {0xFF, 0x7F, 0xFE, 0x7E};
    return {
        {"rtp_pcmu", OverUdp(kRTPPort, kRTPPort, Join({RtpHeader(0x80, 0, 1, 160, 77), media})), Kind::RTP,
         "PAY=g711U, SSRC= 77, SEQ: 1, TIME: 160"},
        {"rtp_two_contributing_sources_marker_dynamic_type",
         OverUdp(kRTPPort, 40000, Join({RtpHeader(0x82, 0x80 | 96, 65535, 4294967295u, 0xCAFEBABE),
                                        {0, 0, 0, 1, 0, 0, 0, 2}, media})),
         Kind::RTP, "PAY=unknown, SSRC= 3405691582, SEQ: 65535, TIME: 4294967295"},
        {"rtp_fifteen_contributing_sources_cut_at_20",
         OverUdp(kRTPPort, kRTPPort, Join({RtpHeader(0x8F, 8, 9, 8000, 1), {0, 0, 0, 1, 0, 0, 0, 2}})), Kind::RTP,
         "PAY=g711A, SSRC= 1, SEQ: 9, TIME: 8000"},
        {"rtp_padding_and_extension_bits", OverUdp(kRTPPort, kRTPPort, Join({RtpHeader(0xB0, 34, 2, 3, 4), media})),
         Kind::RTP, "PAY=h263, SSRC= 4, SEQ: 2, TIME: 3"},
        {"rtp_version_1", OverUdp(kRTPPort, kRTPPort, Join({RtpHeader(0x40, 0, 1, 160, 77), media})), Kind::RTP, "version 1"},
        {"rtp_version_0", OverUdp(kRTPPort, kRTPPort, RtpHeader(0x00, 0, 1, 160, 77)), Kind::RTP, "version 0"},
        {"rtp_eight_bytes", OverUdp(kRTPPort, kRTPPort, {0x80, 0, 0, 1, 0, 0, 0, 160}), Kind::RTP, "<none>"},
    };
}

std::vector<DecoderCase> BOOTPCases()
{
    BootpFields request;
    BootpFields reply;
    reply.Operation = 2;
    reply.Seconds = 0;
    reply.YourAddress = {192, 0, 2, 10};
    reply.ServerAddress = {192, 0, 2, 1};
    reply.GatewayAddress = {198, 51, 100, 254};
    BootpFields group = request;
    group.HardwareAddress = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
    const Bytes hostName = {12, 5, 'z', 'e', 'l', 'n', 'a'};
    const Bytes discover = {53, 1, 1};
    const Bytes parameters = {55, 4, 1, 3, 6, 15};
    // 240 + 13 option bytes, then 26 pads and a host name option of which 3 of 10 bytes are present.
    Bytes runsPast = Join({discover, hostName, {0xFF - 0xFF}});
    runsPast.resize(282 - 240 - 5, 0);
    runsPast = Join({runsPast, {12, 10, 'a', 'b', 'c'}});
    return {
        {"dhcp_minimum_282_bytes", OverUdp(68, 67, DhcpMessage(request, Join({discover, hostName, parameters}), 282)),
         Kind::BOOTP, "Request TRNS: 0x3903F326 HW: Type= 1, Length= 6 SECS: 4"},
        {"bootp_reply_without_cookie", OverUdp(67, 68, Join({BootpFixed(reply), Bytes(64, 0)})), Kind::BOOTP,
         "Reply TRNS: 0x3903F326 SECS: 0 IP: Your= 192.0.2.10, Server= 192.0.2.1, Gateway= 198.51.100.254"},
        {"dhcp_pads_end_and_fill", OverUdp(68, 67, DhcpMessage(request, Join({{0, 0}, discover, {255}}), 300)), Kind::BOOTP,
         "Request TRNS: 0x3903F326 HW: Type= 1, Length= 6 SECS: 4"},
        {"dhcp_option_past_the_end", OverUdp(68, 67, DhcpMessage(request, runsPast, 282)), Kind::BOOTP,
         "Request TRNS: 0x3903F326 HW: Type= 1, Length= 6 SECS: 4"},
        {"dhcp_group_hardware_address", OverUdp(68, 67, DhcpMessage(group, Join({discover, {255}}), 282)), Kind::BOOTP,
         "Request TRNS: 0x3903F326 HW: Type= 1, Length= 6 SECS: 4"},
        {"bootp_281_bytes", OverUdp(68, 67, Join({BootpFixed(request), Bytes(45, 0)})), Kind::BOOTP, "<none>"},
    };
}

std::vector<DecoderCase> NTPCases()
{
    NtpFields client;
    client.Poll = 3;
    client.Timestamps[3] = NtpTime(kNtp2000, 0x80000000u);
    NtpFields gps;
    gps.First = 0x24;  // version 4, server
    gps.Stratum = 1;
    gps.Poll = 4;
    gps.RootDelay = 0x00018000;
    gps.RootDispersion = 0x00000010;
    gps.Reference = {'G', 'P', 'S', 0};
    gps.Timestamps[0] = NtpTime(kNtp2000 + 37, 0);
    gps.Timestamps[1] = NtpTime(0x80000000u, 0);
    gps.Timestamps[2] = NtpTime(0, 1);
    gps.Timestamps[3] = NtpTime(kNtp2000, 0);
    NtpFields kiss = gps;
    kiss.Stratum = 0;
    kiss.Poll = 17;
    kiss.Precision = 0;
    kiss.Reference = {'R', 'A', 'T', 'E'};
    NtpFields unnamed = gps;
    unnamed.Reference = {'G', 'P', 'S', 'X'};
    unnamed.First = 0xDC;  // clock not synchronized, version 3, server
    NtpFields secondary = gps;
    secondary.Stratum = 3;
    secondary.Poll = 16;
    secondary.Precision = 0x02;
    secondary.Reference = {192, 0, 2, 123};
    const Bytes packet = NtpPacket(client);
    const Bytes autokeyEmpty = {0x82, 0x02, 0x00, 0x18, 0, 0, 0, 7, 0x5A, 0, 0, 1, 0x5A, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0};
    const Bytes autokeyValue = {0x02, 0x05, 0x00, 0x20, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3,
                                'a',  'b',  'c',  0,    0, 0, 0, 4, 0xDE, 0xAD, 0xBE, 0xEF};
    const Bytes autokeyBadValue = {0x02, 0x05, 0x00, 0x18, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 8, 0, 0, 0, 0};
    const Bytes autokeyBadSignature = {0x02, 0x05, 0x00, 0x18, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 9};
    const Bytes autokeyShort = {0xC2, 0x03, 0x00, 0x08, 0, 0, 0, 7};
    Bytes otherVersion = {0x01, 0x04, 0x00, 0x1C};
    otherVersion.resize(28, 0x77);
    const Bytes mac(20, 0x4D);
    Bytes control = {0x1E, 0xA2, 0x00, 0x01, 0x06, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24};
    control.resize(48, 'v');
    Bytes controlRequest = {0x16, 0x1F, 0x00, 0x02, 0, 0, 0x12, 0x34, 0, 0, 0, 0};
    controlRequest.resize(48, 0);
    Bytes privateResponse = {0x97, 0x85, 0x03, 0x0E};
    privateResponse.resize(48, 0);
    Bytes privateRequest = {0x17, 0x00, 0x02, 0x2A};
    privateRequest.resize(48, 0);
    auto ntp = [](const Bytes& message) { return OverUdp(kNTPPort, kNTPPort, message); };
    return {
        {"ntp_client_request", ntp(packet), Kind::NTP, ""},
        {"ntp_server_gps_timestamps", ntp(NtpPacket(gps)), Kind::NTP, ""},
        {"ntp_stratum_0_kiss_code_poll_17", ntp(NtpPacket(kiss)), Kind::NTP, ""},
        {"ntp_stratum_1_unnamed_source", ntp(NtpPacket(unnamed)), Kind::NTP, ""},
        {"ntp_stratum_3_address_poll_16", ntp(NtpPacket(secondary)), Kind::NTP, ""},
        {"ntp_twenty_bytes_after", ntp(Join({packet, mac})), Kind::NTP, ""},
        {"ntp_extension_length_below_8", ntp(Join({packet, {0x02, 0x01, 0x00, 0x04}, Bytes(20, 0x11)})), Kind::NTP, ""},
        {"ntp_extension_length_not_multiple_of_4", ntp(Join({packet, {0x02, 0x01, 0x00, 0x0A}, Bytes(20, 0x11)})), Kind::NTP,
         ""},
        {"ntp_autokey_empty_value_and_signature", ntp(Join({packet, autokeyEmpty})), Kind::NTP, ""},
        {"ntp_autokey_value_and_signature_then_mac", ntp(Join({packet, autokeyValue, mac})), Kind::NTP, ""},
        {"ntp_autokey_value_past_field", ntp(Join({packet, autokeyBadValue})), Kind::NTP, ""},
        {"ntp_autokey_signature_past_field", ntp(Join({packet, autokeyBadSignature})), Kind::NTP, ""},
        {"ntp_autokey_field_shorter_than_body", ntp(Join({packet, autokeyShort, otherVersion})), Kind::NTP, ""},
        {"ntp_extension_other_version_then_mac", ntp(Join({packet, otherVersion, mac})), Kind::NTP, ""},
        {"ntp_47_bytes", ntp(Bytes(packet.begin(), packet.end() - 1)), Kind::NTP, ""},
        {"ntp_control_response_more", ntp(control), Kind::NTP, "Control"},
        {"ntp_control_request_no_flags_unsettrap", ntp(controlRequest), Kind::NTP, "Control"},
        {"ntp_control_request_12_bytes", ntp(Bytes(controlRequest.begin(), controlRequest.begin() + 12)), Kind::NTP,
         "Control"},
        {"ntp_private_response_authenticated", ntp(privateResponse), Kind::NTP, "Private"},
        {"ntp_private_request", ntp(privateRequest), Kind::NTP, "Private"},
    };
}

std::vector<DecoderCase> AllCases()
{
    std::vector<DecoderCase> all;
    for (auto part : {PPPCases, PPTPCases, RTPCases, BOOTPCases, NTPCases})
        for (DecoderCase& c : part())
            all.push_back(std::move(c));
    return all;
}

std::string GoldenPath(const std::string& name)
{
    return std::string(ZELNA_TEST_DATA_DIR) + "/ppp_time_config/" + name + ".txt";
}

class PPPTimeConfigGolden : public ::testing::TestWithParam<DecoderCase> {
protected:
    InstalledServices m_Services;
    Decoders m_Decoders;
};

TEST_P(PPPTimeConfigGolden, TreeAndSummary)
{
    const DecoderCase& c = GetParam();
    DecodeRun run(c.Frame);
    CProtocolDecoder& decoder = m_Decoders.Of(c.Decoder);
    const int end = run.Decode(decoder, AttachOffset(run, c.Frame.size()));
    EXPECT_EQ(end, static_cast<int>(c.Frame.size())) << "every byte is in the tree";
    test_support::ExpectMatchesGoldenFile(GoldenPath(c.Name), run.Text());
    EXPECT_EQ(SummaryOf(run, decoder, c.Decoder), c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Frames, PPPTimeConfigGolden, ::testing::ValuesIn(AllCases()), test_support::ParamName());

// ---- NTP texts ---------------------------------------------------------------------------------

struct TimestampCase {
    const char* Name;
    uint32_t Seconds;
    uint32_t Fraction;
    const char* Text;
};

const TimestampCase kTimestamps[] = {
    {"zero", 0, 0, "(NULL)"},
    {"year_2000", kNtp2000, 0, "Jan  1, 2000 00:00:00.0000 UTC"},
    {"half_a_second", kNtp2000, 0x80000000u, "Jan  1, 2000 00:00:00.5000 UTC"},
    {"thirty_seven_seconds", kNtp2000 + 37, 0, "Jan  1, 2000 00:00:37.0000 UTC"},
    {"unix_epoch", 2208988800u, 0, "Jan  1, 1970 00:00:00.0000 UTC"},
    {"last_second_of_the_first_era", 0xFFFFFFFFu, 0, "Feb  7, 2036 06:28:15.0000 UTC"},
    {"second_era_starts_with_a_fraction", 0, 1, "Feb  7, 2036 06:28:16.0000 UTC"},
    {"last_second_before_2038", 61505151u, 0, "Jan 19, 2038 03:14:07.0000 UTC"},
    {"first_second_past_2038", 61505152u, 0, "(invalid timestamp)"},
    {"year_1968", 0x80000000u, 0, "(invalid timestamp)"},
};

class NTPTimestamp : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(NTPTimestamp, Text)
{
    char text[NTP_TIMESTAMP_TEXT_SIZE];
    EXPECT_STREQ(CNTPDecoder::FormatTimestamp(GetParam().Seconds, GetParam().Fraction, text), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Values, NTPTimestamp, ::testing::ValuesIn(kTimestamps), test_support::ParamName());

struct ReferenceCase {
    const char* Name;
    BYTE Identifier[4];
    const char* Text;
};

const ReferenceCase kReferences[] = {
    {"gps_three_letters", {'G', 'P', 'S', 0}, "Global Positioning Service"},
    {"gps_with_a_fourth_letter", {'G', 'P', 'S', 'X'}, "Unidentified source (GPSX)"},
    {"four_letter_key", {'L', 'O', 'C', 'L'}, "Uncalibrated local clock"},
    {"last_key", {'F', 'R', 'E', 'E'}, "(internal clock)"},
    {"two_letters", {'A', 'B', 0, 0}, "Unidentified source (AB)"},
    {"unprintable_bytes", {0x01, 'X', 0xFF, 'Y'}, "Unidentified source (.X.Y)"},
};

class NTPReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(NTPReference, Text)
{
    char text[NTP_REFERENCE_TEXT_SIZE];
    EXPECT_STREQ(CNTPDecoder::FormatReference(GetParam().Identifier, text), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, NTPReference, ::testing::ValuesIn(kReferences), test_support::ParamName());

// ---- Recognition -------------------------------------------------------------------------------

TEST(PPPTimeConfigRecognition, ByPortsAndEtherTypeOnly)
{
    InstalledServices services;
    Decoders decoders;
    auto recognised = [&](CProtocolDecoder& decoder, const Bytes& frame) {
        DecodeRun run(frame);
        decoder.Attach(&run.Packet, 0);
        return decoder.Recognise(0) != FALSE;
    };
    const Bytes ntp = NtpPacket(NtpFields{});
    EXPECT_TRUE(recognised(decoders.NTP, OverUdp(40000, kNTPPort, ntp)));
    EXPECT_FALSE(recognised(decoders.NTP, OverUdp(40000, 40001, ntp)));
    EXPECT_TRUE(recognised(decoders.BOOTP, OverUdp(40000, 68, Bytes(300, 0))));
    EXPECT_TRUE(recognised(decoders.BOOTP, OverUdp(67, 40000, Bytes(300, 0))));
    EXPECT_TRUE(recognised(decoders.RTP, OverUdp(kRTPPort, 40000, RtpHeader(0x40, 0, 0, 0, 0))));
    EXPECT_FALSE(recognised(decoders.RTP, OverTcp(kRTPPort, RtpHeader(0x80, 0, 0, 0, 0))))
        << "the RTP service is defined for UDP only";
    EXPECT_TRUE(recognised(decoders.PPTP, OverTcp(kPPTPPort, EchoRequest())));
    EXPECT_FALSE(recognised(decoders.PPTP, OverTcp(1724, EchoRequest())));
    EXPECT_TRUE(recognised(decoders.PPP, PPPFrameBehindTag(0xC223, LcpRequest())));
    EXPECT_FALSE(recognised(decoders.PPP, PPPFrame(0xC025, LcpRequest()))) << "link quality reports are not decoded";
    const Bytes pppoeLcp = FrameBuilder().Ethernet(0x8864).Raw({0x11, 0x00, 0x12, 0x34, 0x00, 0x0A, 0xC0, 0x21}).Raw(LcpRequest()).Get();
    EXPECT_FALSE(recognised(decoders.PPP, pppoeLcp)) << "PPP in PPPoE sessions stays with the dissector";
}

// ---- The decoded view reaches them -------------------------------------------------------------

// The top-level node titles of a decoded tree.
std::vector<std::string> NodeTitles(const COXTreeCtrl& tree)
{
    std::vector<std::string> titles;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        titles.emplace_back(tree.GetItemText(item, 0));
    return titles;
}

struct ViewCase {
    const char* Name;
    Bytes Frame;
    std::vector<std::string> Nodes;
    friend void PrintTo(const ViewCase& c, std::ostream* out) { *out << c.Name; }
};

class PPPTimeConfigView : public ::testing::TestWithParam<ViewCase> {
protected:
    InstalledServices m_Services;
};

TEST_P(PPPTimeConfigView, ReachesTheDecoder)
{
    CPacketDissectorView view;
    view.SetPortDefinitions(&m_Services.Ports());
    RecordBuffer record(GetParam().Frame);
    CPacket packet(1, record.Record(), record.Length(), 0);
    view.DecodePacket(&packet);
    EXPECT_EQ(NodeTitles(view.GetTree()), GetParam().Nodes);
}

std::vector<ViewCase> ViewCases()
{
    const std::vector<std::string> ip = {"Packet Summary", "Ethernet II", "IPv4"};
    auto with = [&](std::initializer_list<std::string> rest) {
        std::vector<std::string> nodes = ip;
        nodes.insert(nodes.end(), rest);
        nodes.push_back("Frame Check Sequence (FCS)");
        return nodes;
    };
    NtpFields time;
    time.Timestamps[3] = NtpTime(kNtp2000, 0);
    return {
        {"ppp_lcp", PPPFrame(0xC021, LcpRequest()),
         {"Packet Summary", "Ethernet II", "PPP Link Control Protocol", "Frame Check Sequence (FCS)"}},
        {"ppp_lcp_behind_vlan_tag", PPPFrameBehindTag(0xC021, LcpRequest()),
         {"Packet Summary", "Ethernet II", "802.1AD (VLAN)", "Ethernet II", "PPP Link Control Protocol",
          "Frame Check Sequence (FCS)"}},
        {"pptp", OverTcp(kPPTPPort, EchoRequest()),
         with({"Transmission Control Protocol (TCP)", "Point-to-Point Tunneling Protocol"})},
        {"rtp", OverUdp(kRTPPort, kRTPPort, RtpHeader(0x80, 0, 1, 2, 3)),
         with({"User Datagram Protocol", "Realtime Transport Protocol"})},
        {"bootp", OverUdp(68, 67, DhcpMessage(BootpFields{}, {53, 1, 1, 255}, 300)),
         with({"User Datagram Protocol", "Bootstrap Protocol (BOOTP)", "Dynamic Host Configuration Protocol",
               "Extra Bytes"})},
        {"ntp", OverUdp(kNTPPort, kNTPPort, NtpPacket(time)), with({"User Datagram Protocol", "Network Time Protocol"})},
    };
}

INSTANTIATE_TEST_SUITE_P(Frames, PPPTimeConfigView, ::testing::ValuesIn(ViewCases()), test_support::ParamName());

// ---- Damaged frames ----------------------------------------------------------------------------

void ExpectLinesInside(const COXTreeCtrl& tree, size_t captured, const std::string& where)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (!tree.HasItemData(item))
            continue;
        const FIELD_ITEM_DATA data = tree.GetItemData(item);
        EXPECT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured) << where << ": " << tree.GetItemText(item, 0);
    }
}

TEST(PPPTimeConfigDamaged, EveryPrefixOfEveryFrame)
{
    InstalledServices services;
    Decoders decoders;
    CPacketDissectorView view;
    view.SetPortDefinitions(&services.Ports());
    for (const DecoderCase& c : AllCases()) {
        for (size_t captured = 0; captured <= c.Frame.size(); ++captured) {
            const std::string where = c.Name + " cut at " + std::to_string(captured);
            DecodeRun run(c.Frame, captured);
            CProtocolDecoder& decoder = decoders.Of(c.Decoder);
            const int start = AttachOffset(run, captured);
            const int end = run.Decode(decoder, start);
            EXPECT_LE(end, static_cast<int>(captured)) << where;
            ExpectLinesInside(run.Tree, captured, where);
            SummaryOf(run, decoder, c.Decoder);
            view.DecodePacket(&run.Packet);
            ExpectLinesInside(view.GetTree(), captured, where + " in the view");
        }
    }
}

}  // namespace
