// Follow stream: the exact texts of the four renderings, the direction box, search, and the scan that
// collects one conversation's payload from a capture document (both directions, cut frames, the
// 12 MB bound).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FollowStream.h"
#include "PacketListOperations.h"
#include "PacketListFrames.h"
#include "WindowMessages.h"

namespace {

using namespace list_ops_test;

std::vector<BYTE> B(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

struct RENDER_CASE {
    const char* Name;
    std::string Payload;
    std::string Expected;
};

class AsciiRendering : public ::testing::TestWithParam<RENDER_CASE> {};

TEST_P(AsciiRendering, GivesTheExactText)
{
    const std::vector<BYTE> payload = B(GetParam().Payload);
    EXPECT_EQ(RenderAscii(payload.data(), payload.size()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiRendering,
    ::testing::Values(
        RENDER_CASE{"RequestLineThenEmptyLine", "GET / HTTP/1.0\r\n\r\n", "GET / HTTP/1.0\r\n"},
        RENDER_CASE{"EmptyLineInside", "a\r\n\r\nb", "a\r\n\r\nb\r\n"},
        RENDER_CASE{"LastLineWithoutBreak", "abc", "abc\r\n"},
        RENDER_CASE{"BareLineFeeds", "a\nb\n", "a\r\nb\r\n"},
        RENDER_CASE{"LineFeedFirstAddsNothing", "\nab", "ab\r\n"},
        RENDER_CASE{"LoneLineFeedEndsTheFrame", "a\n\n", "a\r\n"},
        RENDER_CASE{"CarriageReturnLastStillBreaks", "a\r\r", "a\r\n\r\n"},
        RENDER_CASE{"UnprintableBytesAsDots", std::string("a\x01\x7F\xFF" "b", 5), "a...b\r\n"},
        RENDER_CASE{"TabIsADot", "a\tb", "a.b\r\n"}),
    [](const ::testing::TestParamInfo<RENDER_CASE>& info) { return std::string(info.param.Name); });

TEST(HexRendering, FullLineThenAShortLastLineAligned)
{
    std::vector<BYTE> payload;
    for (int i = 0; i < 17; ++i)
        payload.push_back(static_cast<BYTE>(0x41 + i));
    const std::string expected =
        "0000 41 42 43 44 45 46 47 48-49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\r\n"
        "0010 51 " + std::string(47, ' ') + "Q\r\n";
    EXPECT_EQ(RenderHex(payload.data(), payload.size()), expected);
}

TEST(HexRendering, ExactlySixteenBytesAndUnprintables)
{
    std::vector<BYTE> payload(16, 0x00);
    payload[0] = 'z';
    EXPECT_EQ(RenderHex(payload.data(), payload.size()),
              "0000 7A 00 00 00 00 00 00 00-00 00 00 00 00 00 00 00   z...............\r\n");
}

TEST(CArrayRendering, NumbersArraysPerSideAfterARestart)
{
    C_ARRAY_COUNTERS counters;
    const std::vector<BYTE> two{0x01, 0xAB};
    EXPECT_EQ(RenderCArray(two.data(), two.size(), true, &counters), "char peer0_0[] = { 0x01, 0xAB };\r\n");
    EXPECT_EQ(RenderCArray(two.data(), 1, true, &counters), "char peer1_0[] = { 0x01 };\r\n");
    EXPECT_EQ(RenderCArray(two.data(), 1, false, &counters), "char peer1_1[] = { 0x01 };\r\n");
    counters.Restart = true;
    EXPECT_EQ(RenderCArray(two.data(), 1, false, &counters), "char peer0_0[] = { 0x01 };\r\n");
}

TEST(CArrayRendering, BreaksAfterEverySixteenthByte)
{
    C_ARRAY_COUNTERS counters;
    const std::vector<BYTE> payload(17, 0x10);
    std::string expected = "char peer0_0[] = { 0x10,";
    for (int i = 1; i < 16; ++i)
        expected += " 0x10,";
    expected += "\r\n0x10 };\r\n";
    EXPECT_EQ(RenderCArray(payload.data(), payload.size(), true, &counters), expected);
}

TEST(TextPayload, ControlBytesFromTwentyCountAsText)
{
    const std::vector<BYTE> text{'a', '\t', '\r', '\n', 20, 31, 127};
    EXPECT_TRUE(IsTextPayload(text.data(), text.size()));
    const std::vector<BYTE> binary{'a', 19};
    EXPECT_FALSE(IsTextPayload(binary.data(), binary.size()));
    const std::vector<BYTE> high{'a', 128};
    EXPECT_FALSE(IsTextPayload(high.data(), high.size()));
}

TEST(FollowText, AutoShowsTextAsAsciiAndBinaryAsHexAndDirectionsCountTheirSide)
{
    const std::vector<FOLLOW_FRAME> frames{{true, B("hello\r\n")}, {false, {0x00, 0x01}}, {true, {}}};
    CFollowStreamText text;
    text.SetMode(FollowMode::Auto);
    text.Rebuild(frames);
    EXPECT_EQ(text.Text(), "hello\r\n0000 00 01 " + std::string(44, ' ') + "..\r\n");
    EXPECT_EQ(text.Segments().size(), 2u);
    EXPECT_TRUE(text.Segments()[0].FromA);
    EXPECT_FALSE(text.Segments()[1].FromA);
    EXPECT_EQ(text.TotalBytes(), 9u);
    EXPECT_EQ(text.BytesAToB(), 7u);
    EXPECT_EQ(text.BytesBToA(), 2u);

    text.SetDirection(FollowDirection::AToB);
    text.SetMode(FollowMode::CArrays);
    text.Rebuild(frames);
    EXPECT_EQ(text.Text(), "char peer0_0[] = { 0x68, 0x65, 0x6C, 0x6C, 0x6F, 0x0D, 0x0A };\r\n");
    EXPECT_EQ(text.TotalBytes(), 7u);
    EXPECT_EQ(text.BytesBToA(), 0u);
}

TEST(FollowText, DirectionEntriesCarryNamesAndGroupedCounts)
{
    CLocaleFormatter formatter("C");
    const std::vector<std::string> entries = MakeDirectionEntries("10.0.0.1:1000", "10.0.0.2:80", 1234567, 1000, 1234567 - 1000, nullptr);
    EXPECT_EQ(entries, (std::vector<std::string>{"Entire conversation (1234567 bytes)",
                                                  "10.0.0.1:1000 --> 10.0.0.2:80 (1000 bytes)",
                                                  "10.0.0.2:80 --> 10.0.0.1:1000 (1233567 bytes)"}));
    const std::vector<std::string> zero = MakeDirectionEntries("A", "B", 0, 0, 0, &formatter);
    EXPECT_EQ(zero[0], "Entire conversation (0 bytes)");
}

struct FIND_CASE {
    const char* Name;
    size_t From;
    bool Down;
    bool MatchCase;
    size_t Expected;
};

class FindInFollowText : public ::testing::TestWithParam<FIND_CASE> {};

TEST_P(FindInFollowText, FindsTheNextOccurrence)
{
    const std::string text = "User anna\r\nPASS Secret\r\nuser bob\r\n";
    EXPECT_EQ(FindInText(text, "user", GetParam().From, GetParam().Down, GetParam().MatchCase), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindInFollowText,
    ::testing::Values(FIND_CASE{"DownIgnoringCase", 0, true, false, 0},
                      FIND_CASE{"DownAfterTheFirst", 1, true, false, 24},
                      FIND_CASE{"DownMatchingCase", 0, true, true, 24},
                      FIND_CASE{"DownPastTheLast", 25, true, false, std::string::npos},
                      FIND_CASE{"UpFromTheEnd", 34, false, false, 24},
                      FIND_CASE{"UpBeforeTheSecond", 24, false, false, 0},
                      FIND_CASE{"UpMatchingCase", 24, false, true, std::string::npos}),
    [](const ::testing::TestParamInfo<FIND_CASE>& info) { return std::string(info.param.Name); });

TEST(FindInFollowTextEdges, EmptyOrLongerPatternFindsNothing)
{
    EXPECT_EQ(FindInText("abc", "", 0, true, false), std::string::npos);
    EXPECT_EQ(FindInText("abc", "abcd", 0, true, false), std::string::npos);
    EXPECT_EQ(FindInText("", "a", 0, false, false), std::string::npos);
}

// ---- Scan ------------------------------------------------------------------------------------------

class FollowScanTest : public DocumentFixture {
protected:
    FOLLOW_SCAN Scan(LONG row, IWindowHandle* progress = nullptr)
    {
        return ScanConversation(m_Document, ConversationOfRecord(Record(row)), nullptr, progress);
    }
    static std::vector<std::string> Payloads(const FOLLOW_SCAN& scan)
    {
        std::vector<std::string> out;
        for (const FOLLOW_FRAME& frame : scan.Frames)
            out.push_back(std::string(frame.FromA ? "A:" : "B:") + std::string(frame.Payload.begin(), frame.Payload.end()));
        return out;
    }
};

TEST_F(FollowScanTest, CollectsBothDirectionsInCaptureOrderWithRetransmissions)
{
    Add(Tcp(1, 1000, 2, 80, "GET /"));          // 0
    Add(Tcp(2, 80, 1, 1000, "200 OK"));         // 1
    Add(Tcp(1, 1001, 2, 80, "other"));          // 2: another connection
    Add(Udp(1, 1000, 2, 81, "udp"));            // 3: UDP between the hosts on another port
    Add(Icmp(2, 1));                            // 4: ICMP between the hosts belongs, its header shown
    Add(Tcp(1, 1000, 2, 80, "GET /"));          // 5: retransmitted
    Add(Tcp(1, 1000, 2, 80));                   // 6: no payload
    Add(Tcp(1, 1000, 2, 80, "cut"), kEthernet + 30);  // 7: cut inside the TCP header
    Add(Arp());                                  // 8
    const FOLLOW_SCAN scan = Scan(0);
    const std::string icmp("\x08\0\0\0\0\x01\0\x01ping", 12);
    EXPECT_EQ(Payloads(scan), (std::vector<std::string>{"A:GET /", "B:200 OK", "B:" + icmp, "A:GET /"}));
    EXPECT_EQ(scan.TotalBytes, 5u + 6u + 12u + 5u);
    EXPECT_FALSE(scan.Limited);
}

TEST_F(FollowScanTest, AUdpConversationLeavesOutOtherPorts)
{
    Add(Udp(1, 5000, 2, 53, "query"));
    Add(Udp(1, 5001, 2, 53, "other"));
    Add(Udp(2, 53, 1, 5000, "answer"));
    EXPECT_EQ(Payloads(Scan(2)), (std::vector<std::string>{"B:query", "A:answer"}));
}

// A conversation of the statistics tables (address 1 first) follows the same frames as one of its
// frames would, its first address as side A.
TEST_F(FollowScanTest, AConversationRecordFollowsItsFramesFromAddressOne)
{
    Add(Tcp(1, 1000, 2, 80, "GET /"));
    Add(Tcp(2, 80, 1, 1000, "200 OK"));
    Add(Tcp(1, 1001, 2, 80, "other"));
    const PACKET_INDEX_RECORD frame = Record(1);
    const PACKET_INDEX_RECORD pair =
        FrameRecordOfConversation(frame.EtherType, static_cast<int>(frame.Protocol), static_cast<int>(frame.Detail),
                                  frame.SourcePort, frame.DestinationPort, frame.SourceAddress,
                                  frame.DestinationAddress);
    EXPECT_EQ(pair.AddressKind, frame.AddressKind);
    const FOLLOW_SCAN scan = ScanConversation(m_Document, ConversationOfRecord(pair), nullptr, nullptr);
    EXPECT_EQ(Payloads(scan), (std::vector<std::string>{"B:GET /", "A:200 OK"}));
}

TEST_F(FollowScanTest, DamagedFramesCarryNothing)
{
    Add(Tcp(1, 1000, 2, 80, "fine"));
    Add(Tcp(1, 1000, 2, 80, "x"), kEthernet + 12);  // cut inside the IP header
    Add(Tcp(1, 1000, 2, 80, "y"), kEthernet);       // only the Ethernet header
    Bytes bad = Tcp(1, 1000, 2, 80, "z");
    bad[kEthernet + 2] = 0;  // IP total length 0
    bad[kEthernet + 3] = 10;
    Add(bad);
    EXPECT_EQ(Payloads(Scan(0)), (std::vector<std::string>{"A:fine"}));
}

TEST_F(FollowScanTest, ReportsProgressAndAStopEndsTheScan)
{
    for (int i = 0; i < 20; ++i)
        Add(Tcp(1, 1000, 2, 80, "data"));
    document_test::MessageLog progress;
    EXPECT_EQ(Scan(0, &progress).Frames.size(), 20u);
    EXPECT_TRUE(progress.Saw(QRX_WM_PROGRESS_BEGIN, 0));
    EXPECT_TRUE(progress.Saw(QRX_WM_PROGRESS_END, 0));
    std::atomic<bool> stop{true};
    const FOLLOW_SCAN stopped = ScanConversation(m_Document, ConversationOfRecord(Record(0)), &stop, nullptr);
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_TRUE(stopped.Frames.empty());
}

TEST_F(FollowScanTest, TheScanThreadPostsItsEnd)
{
    Add(Tcp(1, 1000, 2, 80, "abc"));
    document_test::MessageLog window;
    CFollowStreamScan scan;
    ASSERT_TRUE(scan.Start(m_Document, ConversationOfRecord(Record(0)), &window, nullptr));
    const FOLLOW_SCAN result = scan.Take();
    EXPECT_EQ(result.Frames.size(), 1u);
    EXPECT_TRUE(window.Saw(QRX_WM_WORKER_UPDATE, WORKER_UPDATE_FINISHED));
}

// The bound: a conversation of exactly 12 MB shows every frame and the message; one byte less none.
class FollowLimitTest : public FollowScanTest, public ::testing::WithParamInterface<int> {};

TEST_P(FollowLimitTest, TwelveMegabytesEndTheScan)
{
    ASSERT_TRUE(m_Document.GetPacketStore().Recreate(16 * 1024, FALSE, 0));
    const size_t chunk = 1400;
    const size_t full = FOLLOW_STREAM_LIMIT / chunk;
    // Exactly: the reply reaches the bound and the last frame is never read. One byte less: the
    // whole conversation, the last frame included, stays one byte under it.
    const size_t last = FOLLOW_STREAM_LIMIT - full * chunk - (GetParam() == 0 ? 0 : 11);
    for (size_t i = 0; i < full; ++i)
        Add(TcpPayload(1, 1000, 2, 80, chunk));
    Add(TcpPayload(2, 80, 1, 1000, last));
    Add(TcpPayload(1, 1000, 2, 80, 10));
    const FOLLOW_SCAN scan = Scan(0);
    EXPECT_EQ(scan.Limited, GetParam() == 0);
    EXPECT_EQ(scan.Frames.size(), full + (GetParam() == 0 ? 1 : 2));
    EXPECT_EQ(scan.TotalBytes, GetParam() == 0 ? FOLLOW_STREAM_LIMIT : FOLLOW_STREAM_LIMIT - 1);
    EXPECT_EQ(std::string(FOLLOW_STREAM_LIMIT_MESSAGE), "The Follow Stream feature can display a maximum of 12 MB of data.");
}

INSTANTIATE_TEST_SUITE_P(Bound, FollowLimitTest, ::testing::Values(0, -1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 0 ? "Exactly" : "OneByteLess");
                         });

}  // namespace
