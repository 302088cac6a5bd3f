// The Syslog, Telnet and LPD decoders: their trees and summaries over the edge cases of their
// formats, and every prefix of those frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ApplicationTestSupport.h"
#include "LPDDecoder.h"
#include "SyslogDecoder.h"
#include "TelnetDecoder.h"

namespace {

using namespace app_test;

enum class Kind { Syslog, Telnet, LPD };

struct Case {
    const char* Name;
    Kind Decoder;
    Bytes Frame;
    const char* Tree;     // the decoder's lines, payload at 42 (UDP) or 54 (TCP)
    const char* Summary;  // "<none>": Summary answers FALSE
};

Bytes Syslog(const std::string& text)
{
    return UdpFrame(40000, 514, Text(text));
}

Bytes Pix(const std::string& text)
{
    return UdpFrame(40000, 4242, Text(text));
}

Bytes Telnet(const Bytes& payload)
{
    return TcpFrame(23, 40000, payload);
}

Bytes Lpd(const Bytes& payload, size_t fill = 0)
{
    return TcpFrame(40000, 515, payload, fill);
}

std::vector<Case> Cases()
{
    return {
        {"syslog_auth_crit", Kind::Syslog, Syslog("<34>Oct 11 22:14:15 su: failed\r\n"),
         "SYSLOG |  | \n"
         "  Facility: | [42]   | 4 (AUTH) @42+4\n"
         "  Level: | [42]   | 2 (CRIT) @42+4\n"
         "  Message: |  | \n"
         "    0001 | [46]   | Oct 11 22:14:15 su: failed @46+28\n",
         "AUTH.CRIT: Oct 11 22:14:15 su: failed"},
        {"syslog_local7_debug", Kind::Syslog, Syslog("<191>x"),
         "SYSLOG |  | \n"
         "  Facility: | [42]   | 23 (LOCAL7) @42+5\n"
         "  Level: | [42]   | 7 (DEBUG) @42+5\n"
         "  Message: |  | \n"
         "    0001 | [47]   | x @47+1\n",
         "LOCAL7.DEBUG: x"},
        {"syslog_facility_past_table", Kind::Syslog, Syslog("<1000>m"),
         "SYSLOG |  | \n"
         "  Facility: | [42]   | 125 (unknown) @42+6\n"
         "  Level: | [42]   | 0 (EMERG) @42+6\n"
         "  Message: |  | \n"
         "    0001 | [48]   | m @48+1\n",
         "unknown.EMERG: m"},
        {"syslog_five_digit_priority", Kind::Syslog, Syslog("<10000>m"),
         "SYSLOG |  | \n"
         "Protocol Data |  | \n"
         "  0001 | [42]   | <10000>m @42+8\n",
         ""},
        {"syslog_without_priority", Kind::Syslog, Syslog("plain text\n"),
         "SYSLOG |  | \n"
         "Protocol Data |  | \n"
         "  0001 | [42]   | plain text @42+11\n",
         ""},
        {"syslog_cisco_pix", Kind::Syslog, Pix("192.168.100.200..<167>%PIX-7-710005: x"),
         "SYSLOG (Cisco PIX) |  | \n"
         "  Address: | [42]   | 192.168.100.200 @42+17\n"
         "  Facility: | [59]   | 20 (LOCAL4) @59+5\n"
         "  Level: | [59]   | 7 (DEBUG) @59+5\n"
         "  Message: |  | \n"
         "    0001 | [64]   | %PIX-7-710005: x @64+16\n",
         "LOCAL4.DEBUG: %PIX-7-710005: x"},
        {"telnet_do_echo_then_data", Kind::Telnet, Telnet({255, 253, 1, 'h', 'i'}),
         "TELNET |  | \n"
         "  Data: |  | \n"
         "    Command | [54]   | <IAC><DO><01> @54+3\n"
         "    0000 | [57]   | 68 69                                             hi @57+2\n",
         "<none>"},
        {"telnet_subnegotiation", Kind::Telnet, Telnet({255, 250, 24, 0, 255, 240}),
         "TELNET |  | \n"
         "  Data: |  | \n"
         "    Command | [54]   | <IAC><SB><18><00> @54+4\n"
         "    Command | [58]   | <IAC><SE> @58+2\n",
         "<none>"},
        {"telnet_two_negotiations", Kind::Telnet, Telnet({255, 251, 1, 255, 251, 3}),
         "TELNET |  | \n"
         "  Data: |  | \n"
         "    Command | [54]   | <IAC><WILL><01> @54+3\n"
         "    Command | [57]   | <IAC><WILL><03> @57+3\n",
         "<none>"},
        // After a two-byte command the bytes are data again.
        {"telnet_nop_then_data", Kind::Telnet, Telnet({'a', 255, 241, 'b', 'c'}),
         "TELNET |  | \n"
         "  Data: |  | \n"
         "    0000 | [54]   | 61                                                a @54+1\n"
         "    Command | [55]   | <IAC><NOP> @55+2\n"
         "    0000 | [57]   | 62 63                                             bc @57+2\n",
         "<none>"},
        // IAC IAC is the data byte 0xFF; 0xF5 without IAC is data too.
        {"telnet_escaped_iac", Kind::Telnet, Telnet({'a', 255, 255, 0xF5, 'b'}),
         "TELNET |  | \n"
         "  Data: |  | \n"
         "    0000 | [54]   | 61                                                a @54+1\n"
         "    0000 | [55]   | FF FF F5 62                                       ...b @55+4\n",
         "<none>"},
        {"telnet_plain_data", Kind::Telnet, Telnet(Text("ls -l\r\n")),
         "TELNET |  | \n"
         "  Data: |  | \n"
         "    0000 | [54]   | 6C 73 20 2D 6C 0D 0A                              ls -l.. @54+7\n",
         "<none>"},
        {"lpd_response_success", Kind::LPD, Lpd({0}),
         "Line Printer Daemon Protocol |  | \n"
         "  Response Code: | [54]   | 0 (Success: accepted, proceed) @54+1\n",
         "LPR Response Success: accepted, proceed"},
        // One byte 2: a response in the tree, yet command 2 in the summary (the two read it apart).
        {"lpd_one_byte_two", Kind::LPD, Lpd({2}),
         "Line Printer Daemon Protocol |  | \n"
         "  Response Code: | [54]   | 2 (Queue temporarily full, retry later) @54+1\n",
         "LPR Receive a printer job"},
        {"lpd_receive_job", Kind::LPD, Lpd({2, 'l', 'p', '\n'}, 6),
         "Line Printer Daemon Protocol |  | \n"
         "  Command Code: | [54]   | 2 (Receive a printer job) @54+1\n"
         "  Queue Name: | [55]   | lp @55+3\n"
         "Extra Bytes |  | \n"
         "  0000 | [58]   | 00 00 00 00 00 00                                 ...... @58+6\n",
         "LPR Receive a printer job, Queue: lp"},
        {"lpd_long_queue_state", Kind::LPD, Lpd(Join({4}, Text("lp\nbob carol\n"))),
         "Line Printer Daemon Protocol |  | \n"
         "  Command Code: | [54]   | 4 (Send long form queue state) @54+1\n"
         "  Queue Name: | [55]   | lp @55+3\n"
         "  Data: |  | \n"
         "    0001 | [58]   | bob carol @58+10\n",
         "LPR Send long form queue state, Queue: lp"},
        {"lpd_queue_not_printable", Kind::LPD, Lpd({2, 'l', 0x01, '\n', 0xAB}),
         "Line Printer Daemon Protocol |  | \n"
         "  Command Code: | [54]   | 2 (Receive a printer job) @54+1\n"
         "  Options: |  | \n"
         "    0001 | [55]   | l\\001 @55+3\n"
         "  Data: |  | \n"
         "    0000 | [58]   | AB                                                . @58+1\n",
         "LPR Receive a printer job"},
        {"lpd_lprng_command", Kind::LPD, Lpd(Join({9}, Text("q\n"))),
         "Line Printer Daemon Protocol |  | \n"
         "  Command Code: | [54]   | 9 (LPRng lpq: verbose status information) @54+1\n"
         "  Queue Name: | [55]   | q @55+2\n",
         "LPRng LPRng lpq: verbose status information, Queue: q"},
        {"lpd_no_command", Kind::LPD, Lpd({0x20, 0x21}),
         "Line Printer Daemon Protocol |  | \n"
         "  Data: |  | \n"
         "    0000 | [54]   | 20 21                                              ! @54+2\n",
         "<none>"},
    };
}

struct Decoders {
    CSyslogDecoder Syslog;
    CTelnetDecoder Telnet;
    CLPDDecoder Lpd;
    CProtocolDecoder& Of(Kind kind)
    {
        return kind == Kind::Syslog ? static_cast<CProtocolDecoder&>(Syslog)
               : kind == Kind::Telnet ? static_cast<CProtocolDecoder&>(Telnet)
                                      : Lpd;
    }
};

class SyslogTelnetLPD : public ::testing::TestWithParam<Case> {
protected:
    InstalledServices m_Services;
    Decoders m_Decoders;
};

TEST_P(SyslogTelnetLPD, TreeAndSummary)
{
    const Case& c = GetParam();
    const AppResult result = RunDecoder(m_Decoders.Of(c.Decoder), c.Frame);
    EXPECT_TRUE(result.Recognised);
    EXPECT_EQ(result.Tree, c.Tree);
    EXPECT_EQ(result.Summary, c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Payloads, SyslogTelnetLPD, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(SyslogTelnetLPDDamage, EveryPrefixStaysInsideTheFrame)
{
    InstalledServices services;
    Decoders decoders;
    for (const Case& c : Cases())
        ExpectEveryPrefixInside(decoders.Of(c.Decoder), c.Frame, c.Name);
}

TEST(SyslogDecoder, CiscoPixNeedsItsMarkAndItsAngle)
{
    InstalledServices services;
    CSyslogDecoder syslog;
    // Bytes 15 to 17 must be "..<".
    EXPECT_FALSE(RunDecoder(syslog, Pix("192.168.100.200.x<167>message")).Recognised);
    // Long enough, marked, but no "<" follows the first ".." pair: only the node, no summary.
    const AppResult noAngle = RunDecoder(syslog, Pix("1..2...........<"));
    EXPECT_FALSE(noAngle.Recognised);
    const AppResult shortAddress = RunDecoder(syslog, Pix("10.0.0.1..aaaaa..<13>hello"));
    EXPECT_TRUE(shortAddress.Recognised);
    EXPECT_EQ(shortAddress.Summary, "USER.NOTICE: hello");
}

TEST(TelnetDecoder, LongCommandTextIsContinuedOnANewLine)
{
    InstalledServices services;
    CTelnetDecoder telnet;
    Bytes payload = {255, 250};
    payload.resize(2 + 100, 0x41);  // 100 option bytes of four characters each
    const AppResult result = RunDecoder(telnet, Telnet(payload));
    // "<IAC><SB>" and 61 "<41>" make 253 characters, the 62nd makes 257: the first line ends after
    // 64 bytes and the rest follow on a second.
    EXPECT_NE(result.Tree.find("@54+64\n"), std::string::npos) << result.Tree;
    EXPECT_NE(result.Tree.find("@118+38\n"), std::string::npos) << result.Tree;
}

TEST(LPDDecoder, QueueTextEscapesAndCuts)
{
    char out[16];
    const BYTE bytes[] = {'a', 0x07, 'b', '\n', 'z'};
    EXPECT_EQ(CLPDDecoder::FormatQueueText(bytes, sizeof(bytes), out, sizeof(out)), 4u);
    EXPECT_STREQ(out, "a\\007b");
    EXPECT_EQ(CLPDDecoder::FormatQueueText(bytes + 3, 2, out, sizeof(out)), 1u);
    EXPECT_STREQ(out, "(null)");
    // The text stops when its room is full; an escape without the room for it is dropped.
    char small[6];
    EXPECT_EQ(CLPDDecoder::FormatQueueText(bytes, 3, small, sizeof(small)), 2u);
    EXPECT_STREQ(small, "a\\007");
    char tiny[5];
    EXPECT_EQ(CLPDDecoder::FormatQueueText(bytes, 3, tiny, sizeof(tiny)), 3u);
    EXPECT_STREQ(tiny, "ab");
}

}  // namespace
