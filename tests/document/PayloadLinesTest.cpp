// The payload lines of a capture document: which frames give lines under the profile's data
// section, how their data is broken into text, hex or size lines, the store's capacity, and a
// capture file loaded as the program loads one filling them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CaptureFilterProfiles.h"
#include "PacketIndexer.h"
#include "PayloadLines.h"
#include "QueueArray.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "packet/PacketFrames.h"
#include "support/TestNames.h"

namespace {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

Bytes Data(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes TcpFrame(const Bytes& data)
{
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + static_cast<unsigned>(data.size())).Tcp(3372, 80).Raw(data).Get();
}

Bytes UdpFrame(const Bytes& data)
{
    const auto n = static_cast<unsigned>(data.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + n).Udp(1025, 514, n).Raw(data).Get();
}

Bytes IcmpFrame(const Bytes& data)
{
    return FrameBuilder().Ethernet(0x0800).IPv4(1, static_cast<unsigned>(data.size())).Raw(data).Get();
}

Bytes IpxFrame(const Bytes& data)
{
    const auto n = static_cast<unsigned>(data.size());
    return FrameBuilder().Ethernet(0x8137).Ipx(30 + n, 4, 0x0452, 0x4000).Raw(data).Get();
}

// A line as "kind@offset text", the bytes of a hex line in hex.
std::string Render(const PAYLOAD_LINE& line)
{
    std::string text = std::to_string(line.Kind) + "@" + std::to_string(line.Offset) + " ";
    if (line.Kind == PAYLOAD_LINE_HEX || line.Kind == PAYLOAD_LINE_HEX_OF_TEXT) {
        for (DWORD i = 0; i < line.Length; ++i) {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%02X", static_cast<BYTE>(line.Text[i]));
            text += hex;
        }
    } else {
        text += std::string(line.Text, line.Length);
    }
    return text;
}

// The lines of one frame under the settings, rendered; line numbers and caller values checked on the way.
std::vector<std::string> Lines(const PAYLOAD_LINE_SETTINGS& settings, const Bytes& frame)
{
    RecordBuffer record(frame);
    CPacket packet;
    EXPECT_TRUE(packet.Attach(0, record.Record(), record.Length(), 0));
    PACKET_INDEX_RECORD facts{};
    double total = 0;
    CPacketIndexer indexer;
    indexer.BuildIndexRecord(packet, record.Record(), record.Length(), &facts, &total);
    std::vector<std::string> rendered;
    for (const PAYLOAD_LINE& line : MakePayloadLines(settings, packet, facts, 41, 42)) {
        EXPECT_EQ(line.LineNumber, rendered.size());
        EXPECT_EQ(line.Value1, 41u);
        EXPECT_EQ(line.Value2, 42u);
        EXPECT_EQ(line.Timestamp, facts.Timestamp);
        EXPECT_EQ(line.EtherType, facts.EtherType);
        rendered.push_back(Render(line));
    }
    return rendered;
}

PAYLOAD_LINE_SETTINGS Settings(DWORD kind = PAYLOAD_DATA_TCP)
{
    PAYLOAD_LINE_SETTINGS s;
    s.Capacity = 100;
    s.DataKind = kind;
    s.SizeThreshold = 1024;
    s.MaxBytes = 1024;
    return s;
}

struct LinesCase {
    const char* Name;
    PAYLOAD_LINE_SETTINGS Settings;
    Bytes Frame;
    std::vector<std::string> Lines;
};

void PrintTo(const LinesCase& c, std::ostream* out)
{
    *out << c.Name;
}

class PayloadLineBreaks : public ::testing::TestWithParam<LinesCase> {};

TEST_P(PayloadLineBreaks, Lines)
{
    const LinesCase& c = GetParam();
    EXPECT_EQ(Lines(c.Settings, c.Frame), c.Lines);
}

std::vector<LinesCase> BreakCases()
{
    std::vector<LinesCase> c;
    c.push_back({"crlf_ends_lines_and_the_last_one_stops", Settings(), TcpFrame(Data("ab\r\ncd\r\n")),
                 {"3@0 ab", "3@4 cd"}});
    c.push_back({"lone_lf_and_lone_cr_end_lines_too", Settings(), TcpFrame(Data("a\nb\rc")), {"3@0 a", "3@2 b", "3@4 c"}});
    c.push_back({"an_empty_line_between_two_ends", Settings(), TcpFrame(Data("a\r\n\r\nb")), {"3@0 a", "3@3 ", "3@5 b"}});
    c.push_back({"one_line_is_followed_by_an_empty_one", Settings(), TcpFrame(Data("hello")), {"3@0 hello", "3@5 "}});
    c.push_back({"one_line_with_its_end_likewise", Settings(), TcpFrame(Data("hello\r\n")), {"3@0 hello", "3@7 "}});
    c.push_back({"longer_than_80_breaks_every_80", Settings(), TcpFrame(Data(std::string(100, 'x'))),
                 {"3@0 " + std::string(80, 'x'), "3@80 " + std::string(20, 'x')}});
    c.push_back({"exactly_80_is_one_line", Settings(), TcpFrame(Data(std::string(80, 'y'))),
                 {"3@0 " + std::string(80, 'y'), "3@80 "}});
    c.push_back({"tab_and_delete_count_as_text_and_show_as_dots", Settings(), TcpFrame(Data("a\tb\x7F" "c\r\nd")),
                 {"3@0 a.b.c", "3@7 d"}});
    Bytes binary;
    for (int i = 0; i < 20; ++i)
        binary.push_back(static_cast<BYTE>(i));
    c.push_back({"data_that_is_not_text_as_hex", Settings(), TcpFrame(binary),
                 {"256@0 000102030405060708090A0B0C0D0E0F", "256@16 10111213"}});
    PAYLOAD_LINE_SETTINGS hex = Settings();
    hex.HexSwitch = 1;
    c.push_back({"the_hex_switch_shows_text_as_hex", hex, TcpFrame(Data("GET /\r\n")), {"0@0 474554202F0D0A", "0@7 "}});
    PAYLOAD_LINE_SETTINGS size = Settings();
    size.SizeThresholdSwitch = 1;
    size.SizeThreshold = 10;
    c.push_back({"past_the_threshold_only_the_size", size, TcpFrame(Data(std::string(30, 'z'))),
                 {"1@0 Packet size is 30 (0x1E) bytes", "0@30 "}});
    c.push_back({"at_the_threshold_the_data", size, TcpFrame(Data(std::string(10, 'z'))),
                 {"3@0 zzzzzzzzzz", "3@10 "}});
    PAYLOAD_LINE_SETTINGS sizeMode = Settings();
    sizeMode.SizeMode = 1;
    sizeMode.HexSwitch = 1;
    c.push_back({"size_mode_one_gives_binary_its_size", sizeMode, TcpFrame(binary),
                 {"1@0 Packet size is 20 (0x14) bytes", "0@20 "}});
    c.push_back({"size_mode_one_gives_text_as_text_even_with_the_hex_switch", sizeMode, TcpFrame(Data("ok\r\nno")),
                 {"3@0 ok", "3@4 no"}});
    PAYLOAD_LINE_SETTINGS limited = Settings();
    limited.MaxBytesSwitch = 1;
    limited.MaxBytes = 5;
    c.push_back({"the_maximum_bytes_cut_the_data", limited, TcpFrame(Data("hello world")), {"3@0 hello", "3@5 "}});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Frames, PayloadLineBreaks, ::testing::ValuesIn(BreakCases()), test_support::ParamName());

namespace {
struct KindCase {
    const char* Name;
    DWORD Kind;
    bool Tcp, Udp, Icmp, Ipx;
};

void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.Name;
}
}  // namespace

class PayloadDataKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(PayloadDataKinds, TakeTheirFrames)
{
    const KindCase& c = GetParam();
    const Bytes data = Data("data\r\nmore");
    EXPECT_EQ(!Lines(Settings(c.Kind), TcpFrame(data)).empty(), c.Tcp);
    EXPECT_EQ(!Lines(Settings(c.Kind), UdpFrame(data)).empty(), c.Udp);
    EXPECT_EQ(!Lines(Settings(c.Kind), IcmpFrame(data)).empty(), c.Icmp);
    EXPECT_EQ(!Lines(Settings(c.Kind), IpxFrame(data)).empty(), c.Ipx);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PayloadDataKinds,
                         ::testing::Values(KindCase{"tcp", PAYLOAD_DATA_TCP, true, false, false, false},
                                           KindCase{"udp", PAYLOAD_DATA_UDP, false, true, false, false},
                                           KindCase{"tcp_and_udp", PAYLOAD_DATA_TCP_AND_UDP, true, true, false, false},
                                           KindCase{"netbios", PAYLOAD_DATA_NETBIOS, false, false, false, false},
                                           KindCase{"ipx", PAYLOAD_DATA_IPX, false, false, false, true},
                                           KindCase{"other", PAYLOAD_DATA_OTHER, false, false, true, false}),
                         test_support::ParamName());

TEST(PayloadLines, FramesWithoutDataOrWithACutIPHeaderGiveNone)
{
    EXPECT_TRUE(Lines(Settings(), TcpFrame({})).empty());
    // The IPv4 total length says 19 bytes: shorter than a header.
    Bytes cut = TcpFrame(Data("data"));
    cut[16] = 0;
    cut[17] = 19;
    EXPECT_TRUE(Lines(Settings(), cut).empty());
}

// Every prefix of a frame: the lines read nothing past the captured bytes.
TEST(PayloadLines, EveryPrefixStaysInsideTheCapturedBytes)
{
    const Bytes frame = TcpFrame(Data("GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    for (size_t n = 0; n <= frame.size(); ++n) {
        RecordBuffer record(frame, n);
        CPacket packet;
        if (!packet.Attach(0, record.Record(), record.Length(), 0))
            continue;
        PACKET_INDEX_RECORD facts{};
        for (const PAYLOAD_LINE& line : MakePayloadLines(Settings(), packet, facts, 0, 0))
            EXPECT_LE(54 + line.Offset, n) << "prefix " << n << ": " << Render(line);
    }
}

// The store keeps the first lines up to its capacity: a frame begun is cut there, later ones add none.
TEST(PayloadLines, TheStoreStopsAtItsCapacity)
{
    CQueueArray store;
    ASSERT_TRUE(store.Allocate(3, sizeof(PAYLOAD_LINE), 0));
    PAYLOAD_LINE_SETTINGS settings = Settings();
    settings.Capacity = 3;
    const auto add = [&](const std::string& text, ULONGLONG row) {
        RecordBuffer record(TcpFrame(Data(text)));
        CPacket packet;
        EXPECT_TRUE(packet.Attach(0, record.Record(), record.Length(), 0));
        return StorePayloadLines(store, settings, packet, PACKET_INDEX_RECORD{}, row, 0);
    };
    EXPECT_EQ(add("a\nb", 0), 2);
    EXPECT_EQ(add("c\nd", 1), 1);
    EXPECT_EQ(add("e\nf", 2), 0);
    ASSERT_EQ(store.GetCount(), 3u);
    PAYLOAD_LINE line{};
    DWORD length = 0;
    ASSERT_TRUE(store.GetAt(2, &length, &line));
    EXPECT_STREQ(line.Text, "c");
    EXPECT_EQ(line.Value1, 1u);
}

// A capture file opened as the program opens one: the document's default profile takes TCP data as
// text lines, the first request of the capture among them.
TEST(PayloadLines, ALoadedCaptureFillsTheDocumentsLines)
{
    capture_files_test::FileDocument document;
    const CAPTURE_LOAD_RESULT result = document.Load(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/ppa_http.cap");
    ASSERT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
    CQueueArray& lines = document->GetPayloadLines();
    ASSERT_GT(lines.GetCount(), 2u);
    EXPECT_LE(lines.GetCount(), document->GetCaptureProfile().PayloadStoreCapacity);
    std::vector<PAYLOAD_LINE> stored(lines.GetCount());
    for (DWORD i = 0; i < lines.GetCount(); ++i)
        ASSERT_TRUE(lines.GetAt(static_cast<LONG>(i), nullptr, &stored[i]));

    const PAYLOAD_LINE& first = stored[0];
    EXPECT_EQ(Render(first), "3@0 GET /download.html HTTP/1.1");
    EXPECT_EQ(Render(stored[1]), "3@29 Host: www.ethereal.com");
    EXPECT_EQ(first.SourcePort, 3372);
    EXPECT_EQ(first.DestinationPort, 80);
    EXPECT_EQ(first.Protocol, 6);
    EXPECT_EQ(first.EtherType, 0x0800);
    // The frame's row in the packet index, and its record there.
    PACKET_INDEX_RECORD indexed{};
    ASSERT_TRUE(document->GetPacketIndex().GetAt(static_cast<LONG>(first.Value1), nullptr, &indexed));
    EXPECT_EQ(indexed.SequenceNumber, first.Value2);
    EXPECT_EQ(indexed.Timestamp, first.Timestamp);
    EXPECT_EQ(indexed.SourcePort, 3372);
}

}  // namespace
