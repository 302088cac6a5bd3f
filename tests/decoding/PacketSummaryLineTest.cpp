// The packet list's summary lines: hand-made frames of every rule to their exact lines, with the
// program's port definitions and name tables; every prefix of each frame must still give a line
// without reading past the captured bytes (the sanitizer builds catch any such read).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PacketSummaryLine.h"
#include "decoding/TransportTestSupport.h"

namespace {

using transport_test::Bytes;
using transport_test::FrameBuilder;
using transport_test::RecordBuffer;

struct SummaryCase {
    const char* name;
    Bytes frame;
    std::string expected;
    PACKET_SUMMARY_OPTIONS options = {};
};

// Ethernet, IPv4 and a TCP header with the given flags and sequence numbers, then data.
Bytes TcpFrame(unsigned source, unsigned destination, unsigned flags, const Bytes& data)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(6, 20 + static_cast<unsigned>(data.size()));
    b.U16(source).U16(destination).U16(0).U16(1000).U16(0).U16(2000).U8(0x50).U8(flags).U16(8192).U16(0).U16(0);
    return b.Raw(data).Get();
}

Bytes UdpFrame(unsigned source, unsigned destination, const Bytes& data)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 8 + static_cast<unsigned>(data.size())).Udp(source, destination,
                                                                          static_cast<unsigned>(data.size()));
    return b.Raw(data).Get();
}

Bytes Text(const char* text, bool terminated = true)
{
    Bytes bytes(text, text + std::strlen(text));
    if (terminated)
        bytes.push_back(0);
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An 802.3 frame: the length field, then the LLC bytes.
Bytes LlcFrame(const Bytes& llc)
{
    FrameBuilder b;
    b.Ethernet(static_cast<unsigned>(llc.size()));
    return b.Raw(llc).Get();
}

Bytes FragmentFrame()
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 40).Fill(40);
    Bytes frame = b.Get();
    frame[14 + 6] = 0x20;  // more fragments, offset 185 x 8
    frame[14 + 7] = 185;
    return frame;
}

Bytes IPv6EchoRequest()
{
    FrameBuilder b;
    b.Ethernet(0x86DD).IPv6(58, 12).U8(128).U8(0).U16(0).U16(77).U16(3).Fill(4);
    return b.Get();
}

Bytes SmbFrame(unsigned port)
{
    Bytes smb = {0x00, 0x00, 0x00, 0x40, 0xFF, 'S', 'M', 'B', 0x72};
    smb.resize(68, 0);
    return TcpFrame(50000, port, 0x18, smb);
}

std::vector<SummaryCase> Cases()
{
    PACKET_SUMMARY_OPTIONS noDetails;
    noDetails.ShowTCPDetails = FALSE;
    PACKET_SUMMARY_OPTIONS headersOnly;
    headersOnly.HeadersOnly = TRUE;
    return {
        {"ArpThroughItsDecoder", FrameBuilder().Ethernet(0x0806).Fill(28).Get(), "ARP Who has 165.165.165.165? Tell 165.165.165.165"},
        {"IPv4Fragment", FragmentFrame(), "UDP (fragmented), Offset= 1480"},
        {"TcpShortPayload", FrameBuilder().Ethernet(0x0800).IPv4(6, 19).Fill(19).Get(), "IP TCP [19] TTL= 64"},
        {"IPv6TcpShortPayload", FrameBuilder().Ethernet(0x86DD).IPv6(6, 19).Fill(19).Get(), "IPv6 TCP [19] TTL= 64"},
        {"ICMPv6EchoRequest", IPv6EchoRequest(), "ICMPv6 TYPE: 128 (Echo Request) CODE: 0 ID: 77 SEQ: 3"},
        {"IcmpEcho", FrameBuilder().Ethernet(0x0800).IPv4(1, 8).U8(8).U8(0).U16(0).U16(9).U16(4).Get(),
         "ICMP Echo Request CODE: 0 ID: 9 SEQ: 4"},
        {"TcpSynAckDetails", TcpFrame(80, 51000, 0x12, {}), "TCP HTTP (80->51000) SEQ=1000, ACK=2000, Window= 8192/SYN/ACK"},
        {"TcpNoDetails", TcpFrame(80, 51000, 0x12, {}), "TCP HTTP (80->51000)", noDetails},
        {"TcpUnknownPortsNoFlags", TcpFrame(40001, 40000, 0x00, {}), "TCP 40000<->40001 SEQ=1000, ACK=2000, Window= 8192/",
         {}},
        {"TcpDataUnknownPorts", TcpFrame(40001, 40000, 0x18, Text("abc", false)),
         "TCP 40001->40000 SEQ=1000, ACK=2000, Window= 8192/PSH/ACK"},
        {"TcpDataKnownPortNoDetails", TcpFrame(51000, 80, 0x18, Text("GET", false)), "TCP HTTP (51000->80)", noDetails},
        {"SmbOver139", SmbFrame(139), "TCP NetBIOS Session (50000->139) SMB Negotiate Protocol Request"},
        {"SmbOver445", SmbFrame(445), "TCP SMB <MS> (50000->445) SMB Negotiate Protocol Request"},
        {"TftpReadRequest", UdpFrame(1024, 69, Concat(Concat({0, 1}, Text("boot.bin")), Text("octet"))),
         "UDP TFTP (1024->69)  RRQ boot.bin, MODE octet"},
        {"TftpError", UdpFrame(69, 1024, Concat({0, 5, 0, 1}, Text("File not found"))),
         "UDP TFTP (69->1024)  ERROR CODE 1,TEXT File not found"},
        {"TftpUnterminatedName", UdpFrame(1024, 69, Concat({0, 2}, Text("abc", false))),
         "UDP TFTP (1024->69)  WRQ abc, MODE "},
        {"TftpTooShort", UdpFrame(1024, 69, {0, 3, 0, 1}), "UDP TFTP (1024->69) CHECKSUM= 0x1111"},
        {"UdpUnknownPorts", UdpFrame(40000, 40001, Text("x")), "UDP (40000->40001) CHECKSUM= 0x1111"},
        {"UdpNoData", UdpFrame(53, 40001, {}), "UDP DNS (53->40001) "},
        {"UdpHeadersOnly", FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + 20).Udp(53, 40001, 20).Get(),
         "UDP DNS (53->40001)  <headers only>", headersOnly},
        {"IPOtherProtocol", FrameBuilder().Ethernet(0x0800).IPv4(50, 8).Fill(8).Get(), "IP SIPP-ESP HDR LEN= 20, TTL= 64"},
        {"IPNoPayload", FrameBuilder().Ethernet(0x0800).IPv4(50, 0).Get(), "IP SIPP-ESP [0]"},
        {"IPNoPayloadHeadersOnly", FrameBuilder().Ethernet(0x0800).IPv4(50, 0).Get(), "IP SIPP-ESP [0] <headers only>",
         headersOnly},
        {"GgpRoutingUpdate", FrameBuilder().Ethernet(0x0800).IPv4(3, 8).U8(12).U8(0).U16(5).U8(0).U8(2).U8(0).U8(3).Get(),
         "GGP TYPE: 12 (Routing Update) SEQ: 5 DISTANCES: 2 NETS: 3"},
        {"SnapKnownType", LlcFrame({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x60, 0x03, 1, 2}), "SNAP DECNET Phase IV"},
        {"SnapUnknownType", LlcFrame({0xAA, 0xAA, 0x03, 0x00, 0x00, 0x0C, 0x7F, 0xFE, 1, 2}),
         "SNAP ORG: 0x00000C (unknown vendor) PID: 0x7FFE"},
        {"LlcUFrame", LlcFrame({0x42, 0x43, 0x03, 0, 0, 0}), "LLC UC: 0x03 (UI), DSAP: Bridge Spanning Tree, SSAP: Bridge Spanning Tree"},
        {"LlcSFrame", LlcFrame({0x04, 0x04, 0x01, 0x0A, 0, 0}), "LLC SC: Receiver Ready N(R)= 5, DSAP: SNA Path Control, SSAP: SNA Path Control"},
        {"LlcIFrame", LlcFrame({0x04, 0x05, 0x06, 0x0A, 0, 0}),
         "LLC INFO: N(S)= 3, N(R)= 5, DSAP: 0x04 (SNA Path Control), SSAP: 0x05 (SNA Path Control)"},
        {"PPPoEDiscovery", FrameBuilder().Ethernet(0x8863).U8(0x11).U8(0x09).U16(0).U16(4).Fill(4).Get(),
         "PPPoE Discovery CODE: 0x9 (PADI) SESS ID: 0 LEN: 4"},
        {"PPPoESession", FrameBuilder().Ethernet(0x8864).U8(0x11).U8(0).U16(7).U16(2).U16(0xC021).Get(),
         "PPPoE Session SESS ID: 7 LEN:    2 PROT: 49185 (LCP)"},
        {"PPPoEIPv4", FrameBuilder().Ethernet(0x8864).U8(0x11).U8(0).U16(7).U16(30).U16(0x0021).IPv4(50, 8).Fill(8).Get(),
         "IP SIPP-ESP HDR LEN= 20, TTL= 64 <PPPoE>"},
        {"Xns", FrameBuilder().Ethernet(0x0600).U16(0xFFFF).U16(30).U8(0).U8(4).U16(0).U16(1).U16(2).Fill(6).U16(0).U16(3)
                    .Fill(8).Get(),
         "XNS IDP TYPE: 4 (Packet Exchange) LEN: 30 NET (SRC: 3, DEST: 1)"},
        {"UnknownEtherType", FrameBuilder().Ethernet(0x88B5).Fill(10).Get(), "unknown (0x88B5)"},
    };
}

class PacketSummaryLineTest : public testing::TestWithParam<SummaryCase> {
protected:
    std::string Build(const Bytes& frame, size_t captured = SIZE_MAX)
    {
        RecordBuffer record(frame, captured);
        CPacket packet(1, record.Record(), record.Length(), 0);
        char text[PACKET_SUMMARY_TEXT_SIZE];
        std::memset(text, '#', sizeof(text));
        m_Builder.BuildSummary(0, &packet, text);
        EXPECT_LT(strnlen(text, sizeof(text)), sizeof(text));
        return text;
    }

    transport_test::InstalledServices m_Services;
    CPacketSummaryBuilder m_Builder;
    CPacketSummaryDecoders m_Decoders{m_Builder};
};

TEST_P(PacketSummaryLineTest, GivesTheExactLine)
{
    m_Builder.SetOptions(GetParam().options);
    EXPECT_EQ(Build(GetParam().frame), GetParam().expected);
}

TEST_P(PacketSummaryLineTest, EveryPrefixStaysInsideTheCapturedBytes)
{
    m_Builder.SetOptions(GetParam().options);
    for (size_t captured = 0; captured < GetParam().frame.size(); ++captured)
        Build(GetParam().frame, captured);
}

INSTANTIATE_TEST_SUITE_P(Frames, PacketSummaryLineTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

// A decoder that answers every frame with a fixed text, as an installed decoder class would.
class CFixedSummaryDecoder : public CProtocolDecoder {
public:
    BOOL Recognise(intptr_t) override { return TRUE; }
    BOOL Summary(int context, const BYTE*, UINT, char* text) override
    {
        std::snprintf(text, 64, "FIXED %d", context);
        return Answer;
    }
    BOOL Answer = TRUE;
};

TEST(PacketSummaryDecoders, AnInstalledDecoderReplacesTheFallbackLine)
{
    transport_test::InstalledServices services;
    CPacketSummaryBuilder builder;
    CFixedSummaryDecoder arp;
    builder.SetDecoder(DecoderSlot::ARP, &arp);
    RecordBuffer record(FrameBuilder().Ethernet(0x0806).Fill(28).Get());
    CPacket packet(1, record.Record(), record.Length(), 0);
    char text[PACKET_SUMMARY_TEXT_SIZE];
    EXPECT_STREQ(builder.BuildSummary(42, &packet, text), "FIXED 42");
    arp.Answer = FALSE;
    EXPECT_STREQ(builder.BuildSummary(42, &packet, text), "ARP (0x0806)");
}

TEST(PacketSummaryDecoders, AnApplicationDecoderAppendsToThePortText)
{
    transport_test::InstalledServices services;
    CPacketSummaryBuilder builder;
    CFixedSummaryDecoder http;
    builder.SetApplicationDecoder(ApplicationDecoder::HTTP, &http);
    RecordBuffer record(TcpFrame(51000, 80, 0x18, Text("GET / HTTP/1.0", false)));
    CPacket packet(1, record.Record(), record.Length(), 0);
    char text[PACKET_SUMMARY_TEXT_SIZE];
    EXPECT_STREQ(builder.BuildSummary(3, &packet, text), "TCP HTTP (51000->80) FIXED 3");
    PACKET_SUMMARY_OPTIONS options;
    options.ShowProtocolSummary = FALSE;
    builder.SetOptions(options);
    EXPECT_STREQ(builder.BuildSummary(3, &packet, text), "TCP HTTP (51000->80) SEQ=1000, ACK=2000, Window= 8192/PSH/ACK");
}

}  // namespace
