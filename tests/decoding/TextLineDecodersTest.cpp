// The text-line decoders: which payloads their summaries accept, the summary text and its cut, the
// numbered text lines of the tree, the titles, and every prefix of the fixture frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ApplicationTestSupport.h"
#include "PortService.h"
#include "TextLineDecoder.h"

namespace {

using namespace app_test;

enum class Kind { FTP, HTTP, IMAP, IRC, MSN, NNTP, POP3, RTSP, SIP, SMTP, SSDP, XML };

struct Decoders {
    CFTPDecoder Ftp;
    CHTTPDecoder Http;
    CIMAPDecoder Imap;
    CIRCDecoder Irc;
    CMSNDecoder Msn;
    CNNTPDecoder Nntp;
    CPOP3Decoder Pop3;
    CRTSPDecoder Rtsp;
    CSIPDecoder Sip;
    CSMTPDecoder Smtp;
    CSSDPDecoder Ssdp;
    CXMLServicesDecoder Xml;
    CTextLineDecoder& Of(Kind kind)
    {
        CTextLineDecoder* all[] = {&Ftp, &Http, &Imap, &Irc, &Msn, &Nntp, &Pop3, &Rtsp, &Sip, &Smtp, &Ssdp, &Xml};
        return *all[static_cast<int>(kind)];
    }
};

// A frame to the decoder's built-in port (the XML services to the port the fixture gives them).
Bytes FrameFor(Kind kind, const Bytes& payload, size_t fill = 0)
{
    switch (kind) {
    case Kind::FTP: return TcpFrame(40000, 21, payload, fill);
    case Kind::HTTP: return TcpFrame(40000, 80, payload, fill);
    case Kind::IMAP: return TcpFrame(143, 40000, payload, fill);
    case Kind::IRC: return TcpFrame(40000, 6667, payload, fill);
    case Kind::MSN: return TcpFrame(1863, 40000, payload, fill);
    case Kind::NNTP: return TcpFrame(119, 40000, payload, fill);
    case Kind::POP3: return TcpFrame(40000, 110, payload, fill);
    case Kind::RTSP: return TcpFrame(554, 40000, payload, fill);
    case Kind::SIP: return UdpFrame(5061, 5061, payload, fill);
    case Kind::SMTP: return TcpFrame(25, 40000, payload, fill);
    case Kind::SSDP: return UdpFrame(40000, 1900, payload, fill);
    default: return TcpFrame(40000, 40080, payload, fill);
    }
}

// The built-in definitions, and "XML Services <3>" on TCP port 40080.
class TextLineTest : public ::testing::Test {
protected:
    TextLineTest()
    {
        std::vector<PORT_DEFINITION> records;
        CPortDefinitions::GetBuiltInRecords(&records);
        for (PORT_DEFINITION& record : records)
            if (std::strcmp(record.Name, "XML Services <3>") == 0)
                record.Entries[0] = {40080, PORT_TRANSPORT_TCP};
        m_Services.Ports().SetRecords(records);
    }
    InstalledServices m_Services;
    Decoders m_Decoders;
};

namespace {
struct SummaryCase {
    const char* Name;
    Kind Decoder;
    const char* Payload;
    size_t Length;  // 0: strlen(Payload)
    const char* Summary;
};
}  // namespace

const SummaryCase kSummaryCases[] = {
    {"ftp_keyword_is_a_prefix", Kind::FTP, "USERS x\r\n", 0, "USERS x"},
    {"ftp_pass_shows_its_argument", Kind::FTP, "PASS secret\r\n", 0, "PASS secret"},
    {"ftp_command_cut_before_line_feed", Kind::FTP, "USER anonymous", 0, "<none>"},
    {"ftp_needs_six_bytes", Kind::FTP, "PWD\r\n", 0, "<none>"},
    {"ftp_reply_with_dash", Kind::FTP, "230-Welcome\r\n", 0, "230-Welcome"},
    {"ftp_reply_with_two_digits", Kind::FTP, "12 text\r\n", 0, "<none>"},
    {"ftp_binary_payload", Kind::FTP, "USER \x01x\r\n", 0, "<none>"},
    {"nntp_reply_needs_blank", Kind::NNTP, "230-Welcome\r\n", 0, "<none>"},
    {"nntp_reply", Kind::NNTP, "200 news.example ready\r\n", 0, "200 news.example ready"},
    {"nntp_two_digit_reply", Kind::NNTP, "12 text\r\n", 0, "<none>"},
    {"nntp_command", Kind::NNTP, "GROUP comp.lang.c\r\n", 0, "GROUP comp.lang.c"},
    {"smtp_digits_to_end", Kind::SMTP, "220", 0, "220"},
    {"smtp_leading_blank_no_digits", Kind::SMTP, " hello\r\n", 0, " hello"},
    {"smtp_auth_plain", Kind::SMTP, "AUTH PLAIN dGVzdA==\r\n", 0, "AUTH PLAIN dGVzdA=="},
    {"smtp_digits_then_letter", Kind::SMTP, "220x\r\n", 0, "<none>"},
    {"imap_tagged_login", Kind::IMAP, "a1 LOGIN user pw\r\n", 0, "a1 LOGIN user pw"},
    {"imap_untagged_keyword", Kind::IMAP, "LOGIN x y\r\n", 0, "<none>"},
    {"imap_star_ok", Kind::IMAP, "* OK ready\r\n", 0, "* OK ready"},
    {"irc_prefix_line", Kind::IRC, ":server 001 nick :Welcome\r\n", 0, ":server 001 nick :Welcome"},
    {"irc_blank_after_colon", Kind::IRC, ": server 001\r\n", 0, "<none>"},
    {"irc_me_matches_message", Kind::IRC, "MESSAGE x\r\n", 0, "MESSAGE x"},
    {"msn_any_printable_text", Kind::MSN, "VER 1 MSNP8 CVR0\r\n", 0, "VER 1 MSNP8 CVR0"},
    {"msn_binary", Kind::MSN, "\x01\x02\x03", 0, "<none>"},
    {"pop3_status", Kind::POP3, "+OK POP3 ready\r\n", 0, "+OK POP3 ready"},
    {"pop3_error_status", Kind::POP3, "-ERR no\r\n", 0, "-ERR no"},
    {"pop3_command", Kind::POP3, "RETR 1\r\n", 0, "RETR 1"},
    {"http_request", Kind::HTTP, "GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n", 0, "GET /index.html HTTP/1.1"},
    {"http_m_prefix", Kind::HTTP, "M-POST /x HTTP/1.1\r\n", 0, "M-POST /x HTTP/1.1"},
    {"http_one_character_target", Kind::HTTP, "GET /\r\n", 0, "GET /"},
    {"http_longer_target_without_version", Kind::HTTP, "GET /index.html\r\n", 0, "<none>"},
    {"http_binary_body", Kind::HTTP, "POST /u HTTP/1.0\r\n\r\n\x01\x02\xFF", 0, "POST /u HTTP/1.0"},
    {"http_tab_target", Kind::HTTP, "GET \t/ HTTP/1.0\r\n", 0, "<none>"},
    {"http_status", Kind::HTTP, "HTTP/1.1 200 OK\r\n", 0, "HTTP/1.1 200 OK"},
    {"http_status_too_short", Kind::HTTP, "HTTP/1.", 0, "<none>"},
    {"http_summary_stops_at_tab", Kind::HTTP, "GET / HTTP/1.0\tmore\r\n", 0, "GET / HTTP/1.0"},
    {"http_status_with_tab", Kind::HTTP, "HTTP/1.1 200 OK\tmore\r\n", 0, "<none>"},
    {"rtsp_options_not_in_table", Kind::RTSP, "OPTIONS * RTSP/1.0\r\n", 0, "<none>"},
    {"rtsp_describe", Kind::RTSP, "DESCRIBE rtsp://x/y RTSP/1.0\r\n", 0, "DESCRIBE rtsp://x/y RTSP/1.0"},
    {"rtsp_status", Kind::RTSP, "RTSP/1.0 200 OK\r\n", 0, "RTSP/1.0 200 OK"},
    {"sip_status", Kind::SIP, "SIP/2.0 200 OK\r\n", 0, "SIP/2.0 200 OK"},
    {"sip_invite", Kind::SIP, "INVITE sip:bob@example.org SIP/2.0\r\n", 0, "INVITE sip:bob@example.org SIP/2.0"},
    {"sip_unknown_method", Kind::SIP, "FETCH sip:x SIP/2.0\r\n", 0, "<none>"},
    {"ssdp_m_search", Kind::SSDP, "M-SEARCH * HTTP/1.1\r\nMX: 2\r\n", 0, "M-SEARCH * HTTP/1.1"},
    {"ssdp_response", Kind::SSDP, "HTTP/1.1 200 OK\r\n", 0, "HTTP/1.1 200 OK"},
    {"xml_services_request", Kind::XML, "POST /soap HTTP/1.1\r\n", 0, "POST /soap HTTP/1.1"},
};

class TextLineSummary : public TextLineTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(TextLineSummary, AcceptsAndQuotesTheFirstLine)
{
    const SummaryCase& c = GetParam();
    const size_t n = c.Length != 0 ? c.Length : std::strlen(c.Payload);
    const AppResult result = RunDecoder(m_Decoders.Of(c.Decoder), FrameFor(c.Decoder, Bytes(c.Payload, c.Payload + n)));
    EXPECT_TRUE(result.Recognised);
    EXPECT_EQ(result.Summary, c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Payloads, TextLineSummary, ::testing::ValuesIn(kSummaryCases),
                         [](const ::testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.Name); });

TEST_F(TextLineTest, SummaryIsCutToTheLineRoom)
{
    const Bytes frame = FrameFor(Kind::HTTP, Text("GET /" + std::string(200, 'a') + " HTTP/1.1\r\n"));
    DecodeRun run(frame);
    CHTTPDecoder& http = m_Decoders.Http;
    http.Attach(&run.Packet, 0);
    ASSERT_TRUE(http.Recognise(0));
    UINT length = 0;
    const BYTE* payload = run.Packet.GetPayload(&length);
    char text[APPLICATION_SUMMARY_SIZE + 40];
    const std::string transport(150, 'T');
    std::snprintf(text, sizeof(text), "%s", transport.c_str());
    ASSERT_TRUE(http.Summary(0, payload, length, text));
    EXPECT_EQ(std::string(text), transport + "GET /aaaa");
    EXPECT_EQ(std::strlen(text), 159u);
}

TEST_F(TextLineTest, TreeShowsNumberedLinesAndExtraBytes)
{
    const AppResult result = RunDecoder(m_Decoders.Ftp, FrameFor(Kind::FTP, Text("USER bob\r\nPASS x\r\npartial"), 4));
    EXPECT_EQ(result.Tree,
              "File Transfer Protocol |  | \n"
              "  0001 | [54]   | USER bob @54+10\n"
              "  0002 | [64]   | PASS x @64+8\n"
              "  0003 | [72]   | partial @72+7\n"
              "Extra Bytes |  | \n"
              "  0000 | [79]   | 00 00 00 00                                       .... @79+4\n");
    EXPECT_EQ(result.End, 83);
}

TEST_F(TextLineTest, LongLinesAreShownEightyCharactersAtATime)
{
    const std::string line(170, 'x');
    const AppResult result = RunDecoder(m_Decoders.Smtp, FrameFor(Kind::SMTP, Text(line + "\r\n")));
    EXPECT_EQ(result.Tree,
              "Simple Mail Transfer Protocol |  | \n"
              "  0001 | [54]   | " + line.substr(0, 80) + " @54+80\n"
              "  0002 | [134]   | " + line.substr(0, 80) + " @134+80\n"
              "  0003 | [214]   | xxxxxxxxxx @214+12\n");
}

TEST_F(TextLineTest, PayloadCutByTheCaptureIsShownAsFarAsCaptured)
{
    const Bytes frame = FrameFor(Kind::POP3, Text("+OK a long greeting line\r\n"));
    const AppResult result = RunDecoder(m_Decoders.Pop3, frame, 60);
    EXPECT_EQ(result.Tree,
              "Post Office Protocol v3 |  | \n"
              "  0001 | [54]   | +OK a  @54+6\n");
    EXPECT_EQ(result.End, 60);
}

TEST_F(TextLineTest, HeadersOnlyWithoutPayload)
{
    const Bytes frame = TcpFrame(40000, 21, {});
    DecodeRun run(frame);
    EXPECT_EQ(run.Decode(m_Decoders.Ftp, 54), 54);
    EXPECT_EQ(run.Text(), "File Transfer Protocol |  | \n  (headers only) |  | \n");
    EXPECT_EQ(run.Summary(m_Decoders.Ftp), "");
}

TEST_F(TextLineTest, TitlesFollowTheServiceOfThePortPair)
{
    EXPECT_EQ(RunDecoder(m_Decoders.Xml, FrameFor(Kind::XML, Text("x"))).Tree.substr(0, 20), "XML Services <3> |  ");
    EXPECT_EQ(RunDecoder(m_Decoders.Imap, TcpFrame(220, 40000, Text("x"))).Tree.substr(0, 39),
              "Internet Message Access Protocol v3 |  ");
    EXPECT_EQ(RunDecoder(m_Decoders.Imap, TcpFrame(143, 40000, Text("x"))).Tree.substr(0, 39),
              "Internet Message Access Protocol v4 |  ");
}

TEST_F(TextLineTest, RecognisedByTheirPortsOnly)
{
    // SIP is UDP 5061 alone; HTTP is TCP 80 and 8080; the XML services have no built-in ports.
    EXPECT_FALSE(RunDecoder(m_Decoders.Sip, UdpFrame(5060, 5060, Text("SIP/2.0 200 OK\r\n"))).Recognised);
    EXPECT_TRUE(RunDecoder(m_Decoders.Http, TcpFrame(8080, 40000, Text("x"))).Recognised);
    EXPECT_FALSE(RunDecoder(m_Decoders.Http, UdpFrame(80, 40000, Text("GET / HTTP/1.0\r\n"))).Recognised);
    EXPECT_FALSE(RunDecoder(m_Decoders.Xml, TcpFrame(40000, 40081, Text("x"))).Recognised);
    // A pair that also matches a lower service is not the MSN decoder's.
    EXPECT_FALSE(RunDecoder(m_Decoders.Msn, TcpFrame(21, 1863, Text("x"))).Recognised);
    // IRC's range without definitions.
    EXPECT_TRUE(RunDecoder(m_Decoders.Irc, TcpFrame(6665, 40000, Text("x"))).Recognised);
    // The payload is never looked at.
    EXPECT_TRUE(RunDecoder(m_Decoders.Ftp, TcpFrame(40000, 21, Bytes{0xFF, 0x00})).Recognised);
}

TEST_F(TextLineTest, EveryPrefixStaysInsideTheFrame)
{
    for (const SummaryCase& c : kSummaryCases) {
        const size_t n = c.Length != 0 ? c.Length : std::strlen(c.Payload);
        ExpectEveryPrefixInside(m_Decoders.Of(c.Decoder), FrameFor(c.Decoder, Bytes(c.Payload, c.Payload + n), 6), c.Name);
    }
}

}  // namespace
