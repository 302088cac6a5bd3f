// The SMB command decoders over hand-made messages, one table of layouts a command family: the
// negotiate, session and tree commands (every word count their layouts tell apart, and the Session
// Setup -> Tree Connect chain), Transaction2, the NT commands, search and print; every prefix of
// every message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <regex>

#include "SMBBlockLines.h"
#include "SMBDecoder.h"
#include "SMBTestSupport.h"
#include "TransportTestSupport.h"
#include "support/TestNames.h"

namespace {

using namespace smb_test;
using transport_test::DecodeRun;

std::string DecodeTree(const Bytes& message, size_t captured = SIZE_MAX, int* end = nullptr)
{
    DecodeRun run(message, captured);
    CSMBDecoder smb;
    smb.SetOutput(&run.Tree, nullptr, FALSE);
    smb.Attach(&run.Packet, 0);
    const intptr_t header = reinterpret_cast<intptr_t>(run.Record.Frame());
    const int reached = smb.Recognise(header) ? smb.Decode(header) : smb.GetOffset();
    if (end != nullptr)
        *end = reached;
    return run.Text();
}

// The lines from the first command node on (the header's lines are the SMB decoder's own tests'),
// with the NT times, which are shown in the machine's time zone, as "<local time>".
std::string CommandLines(const std::string& tree)
{
    const size_t at = tree.find("Multiplex ID (MID):");
    const std::string lines = at == std::string::npos ? tree : tree.substr(tree.find('\n', at) + 1);
    static const std::regex localTime(R"(\d+/\d+/\d+ \d+:\d+:\d+\.\d+ @)");
    return std::regex_replace(lines, localTime, "<local time> @");
}

FrameBuilder& LE32(FrameBuilder& b, uint32_t value)
{
    return b.LE16(value & 0xFFFF).LE16(value >> 16);
}

constexpr unsigned kNegotiate = 0x72;
constexpr unsigned kSessionSetup = 0x73;
constexpr unsigned kLogoff = 0x74;
constexpr unsigned kTreeConnect = 0x70;
constexpr unsigned kTreeDisconnect = 0x71;
constexpr unsigned kTreeConnectAndX = 0x75;
constexpr unsigned kRequest = kCaseless;
constexpr unsigned kResponse = kCaseless | kReply;

const Bytes kGuid = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                     0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};

Bytes NTNegotiateResponse(const Bytes& blob)
{
    FrameBuilder b;
    b.U8(17).LE16(5).U8(0x03).LE16(50).LE16(1);
    LE32(b, 16644);
    LE32(b, 65536);
    LE32(b, 0);
    LE32(b, 0x8000F3FD);
    LE32(b, 0x1D2C3B4A).LE16(0x8000).LE16(0x01C0);  // an NT time in 2000
    b.LE16(0xFFC4).U8(0).LE16(static_cast<unsigned>(16 + blob.size())).Raw(kGuid).Raw(blob);
    return b.Get();
}

// Session setup with 13 words: 8-bit passwords and names.
Bytes SessionSetup13(unsigned next, unsigned offset, const Bytes& names)
{
    const Bytes bytes = Join({Text("pw", false), Bytes{'x', 0}, names});
    return Block({next, offset, 4356, 50, 0, 0x5678, 0x1234, 2, 2, 0, 0, 0x00D4, 0}, bytes);
}

struct LayoutCase {
    const char* Name;
    Bytes Message;
    const char* Lines;
};

class SMBSessionTreeNTLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SMBSessionTreeNTLayout, Lines)
{
    const LayoutCase& c = GetParam();
    const std::string lines = CommandLines(DecodeTree(c.Message));
    if (std::getenv("ZELNA_PRINT_ACTUAL") != nullptr)
        std::cout << "---- " << c.Name << "\n" << lines << "----\n";
    EXPECT_EQ(lines, c.Lines);
}

std::vector<LayoutCase> SessionCases();
std::vector<LayoutCase> Transaction2Cases();
std::vector<LayoutCase> NTCases();
std::vector<LayoutCase> SearchPrintCases();

INSTANTIATE_TEST_SUITE_P(Session, SMBSessionTreeNTLayout, ::testing::ValuesIn(SessionCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(Transaction2, SMBSessionTreeNTLayout, ::testing::ValuesIn(Transaction2Cases()),
                         test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(NT, SMBSessionTreeNTLayout, ::testing::ValuesIn(NTCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(SearchPrint, SMBSessionTreeNTLayout, ::testing::ValuesIn(SearchPrintCases()),
                         test_support::ParamName());

TEST(SMBCommandDamage, EveryPrefixOfEveryMessage)
{
    std::vector<LayoutCase> all;
    for (auto family : {SessionCases, Transaction2Cases, NTCases, SearchPrintCases})
        for (LayoutCase& c : family())
            all.push_back(std::move(c));
    for (const LayoutCase& c : all) {
        for (size_t n = 0; n <= c.Message.size(); ++n) {
            int end = -1;
            DecodeTree(c.Message, n, &end);
            EXPECT_GE(end, 0) << c.Name << " prefix " << n;
            EXPECT_LE(end, static_cast<int>(n)) << c.Name << " prefix " << n;
        }
    }
}

TEST(SMBGuid, BytesInStoredOrder)
{
    char text[40];
    EXPECT_STREQ(FormatGUID(kGuid.data(), text), "{01020304-0506-0708-090A-0B0C0D0E0F10}");
}

TEST(SMBAndXNames, ShortNamesAndUnknown)
{
    EXPECT_STREQ(GetSMBAndXCommandName(0x75), "Tree Connect AndX");
    EXPECT_STREQ(GetSMBAndXCommandName(0x173), "Session Setup AndX");
    EXPECT_STREQ(GetSMBAndXCommandName(0xFF), "unknown");
}

std::vector<LayoutCase> SessionCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"negotiate_request_two_dialects",
                 Smb(kNegotiate, kRequest, kLongNames, 0,
                     Block({}, Join({{2}, Text("PC NETWORK PROGRAM 1.0"), {2}, Text("NT LM 0.12")}))),
                 R"(  Negotiate Protocol Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 36 @33+2
    Dialect #1 |  | 
      Buffer Format: | [35]   | 2 (Dialect) @35+1
      Name: | [36]   | PC NETWORK PROGRAM 1.0 @36+23
    Dialect #2 |  | 
      Buffer Format: | [59]   | 2 (Dialect) @59+1
      Name: | [60]   | NT LM 0.12 @60+11
)"});
    c.push_back({"negotiate_response_1_word",
                 Smb(kNegotiate, kResponse, kLongNames, 0, Block({0xFFFF}, {})), R"(  Negotiate Protocol Response |  | 
    Word Count: | [32]   | 1 @32+1
    Dialect Index: | [33]   | 65535 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"negotiate_response_13_words",
                 Smb(kNegotiate, kResponse, kLongNames, 0,
                     Block({1, 0x0003, 4356, 50, 1, 0x0003, 0x5678, 0x1234, 0x6000, 0x2A21, 0xFFC4, 8, 0},
                           Join({{1, 2, 3, 4, 5, 6, 7, 8}, Text("DOMAIN")}))),
                 R"(  Negotiate Protocol Response |  | 
    Word Count: | [32]   | 13 @32+1
    Dialect Index: | [33]   | 1 @33+2
    Security Mode: | [35]   | 0x0003 @35+2
      00000010 |  | Encrypted password
      00000001 |  | User security
    Max Buffer Size: | [37]   | 4356 @37+2
    Max MPX Count: | [39]   | 50 @39+2
    Max Number Vcs: | [41]   | 1 @41+2
    Raw Mode: | [43]   | 3 @43+2
      0000000000000010 |  | Write Raw is supported
      0000000000000001 |  | Read Raw is supported
    Session Key: | [45]   | 0x12345678 @45+4
    System Time: | [49]   | Jan  1, 2001 12:00:00.000000000 @49+4
    System Timezone: | [53]   | 65476 minutes from UTC @53+2
    Encryption Key Length: | [55]   | 8 @55+2
    Reserved: | [57]   | 0 @57+2
    Byte Count (BCC): | [59]   | 15 @59+2
    Encryption Key: |  | 
      0000 | [61]   | 01 02 03 04 05 06 07 08-                          ........ @61+8
Protocol Data |  | 
  0000 | [69]   | 44 4F 4D 41 49 4E 00                              DOMAIN. @69+7
)"});
    c.push_back({"negotiate_response_17_words_no_blob",
                 Smb(kNegotiate, kResponse, kLongNames | kUnicode, 0, NTNegotiateResponse({})), R"(  Negotiate Protocol Response |  | 
    Word Count: | [32]   | 17 @32+1
    Dialect Index: | [33]   | 5 @33+2
    Security Mode: | [35]   | 0x03 @35+1
      00000010 |  | Encrypted password
      00000001 |  | User security
    Max MPX Count: | [36]   | 50 @36+2
    Max Number Vcs: | [38]   | 1 @38+2
    Max Buffer Size: | [40]   | 16644 @40+4
    Max Raw Buffer: | [44]   | 65536 @44+4
    Session Key: | [48]   | 0x00000000 @48+4
    Capabilities: | [52]   | 0x8000F3FD @52+4
      10000000000000000000000000000000 |  | Extended security exchanges
      00000000000000001000000000000000 |  | Large Write AndX
      00000000000000000100000000000000 |  | Large Read AndX
      00000000000000000010000000000000 |  | NT info level passthrough
      00000000000000000001000000000000 |  | Dfs
      00000000000000000000001000000000 |  | NT Find
      00000000000000000000000100000000 |  | Lock and Read
      00000000000000000000000010000000 |  | Level 2 oplocks
      00000000000000000000000001000000 |  | NT status codes
      00000000000000000000000000100000 |  | RPC remote APIs
      00000000000000000000000000010000 |  | NT SMBs
      00000000000000000000000000001000 |  | Large files
      00000000000000000000000000000100 |  | Unicode strings
      00000000000000000000000000000001 |  | Raw Mode
    System Time: | [56]   | <local time> @56+8
    System Timezone: | [64]   | 65476 minutes from UTC @64+2
    Key Length: | [66]   | 0 @66+1
    Byte Count (BCC): | [67]   | 16 @67+2
    Server GUID: | [69]   | {01020304-0506-0708-090A-0B0C0D0E0F10} @69+16
    Security Blob: |  | 
)"});
    c.push_back({"negotiate_response_17_words_blob",
                 Smb(kNegotiate, kResponse, kLongNames | kUnicode, 0, NTNegotiateResponse({0x60, 0x28, 0x06})), R"(  Negotiate Protocol Response |  | 
    Word Count: | [32]   | 17 @32+1
    Dialect Index: | [33]   | 5 @33+2
    Security Mode: | [35]   | 0x03 @35+1
      00000010 |  | Encrypted password
      00000001 |  | User security
    Max MPX Count: | [36]   | 50 @36+2
    Max Number Vcs: | [38]   | 1 @38+2
    Max Buffer Size: | [40]   | 16644 @40+4
    Max Raw Buffer: | [44]   | 65536 @44+4
    Session Key: | [48]   | 0x00000000 @48+4
    Capabilities: | [52]   | 0x8000F3FD @52+4
      10000000000000000000000000000000 |  | Extended security exchanges
      00000000000000001000000000000000 |  | Large Write AndX
      00000000000000000100000000000000 |  | Large Read AndX
      00000000000000000010000000000000 |  | NT info level passthrough
      00000000000000000001000000000000 |  | Dfs
      00000000000000000000001000000000 |  | NT Find
      00000000000000000000000100000000 |  | Lock and Read
      00000000000000000000000010000000 |  | Level 2 oplocks
      00000000000000000000000001000000 |  | NT status codes
      00000000000000000000000000100000 |  | RPC remote APIs
      00000000000000000000000000010000 |  | NT SMBs
      00000000000000000000000000001000 |  | Large files
      00000000000000000000000000000100 |  | Unicode strings
      00000000000000000000000000000001 |  | Raw Mode
    System Time: | [56]   | <local time> @56+8
    System Timezone: | [64]   | 65476 minutes from UTC @64+2
    Key Length: | [66]   | 0 @66+1
    Byte Count (BCC): | [67]   | 19 @67+2
    Server GUID: | [69]   | {01020304-0506-0708-090A-0B0C0D0E0F10} @69+16
    Security Blob: |  | 
      0000 | [85]   | 60 28 06                                          `(. @85+3
)"});
    c.push_back({"session_setup_request_10_words",
                 Smb(kSessionSetup, kRequest, kLongNames, 0,
                     Block({0xFF, 0, 4356, 50, 0, 0x5678, 0x1234, 3, 0, 0},
                           Join({{'a', 1, 'b'}, Text("GUEST"), Text("WORKGROUP"), Text("DOS"), Text("LM")}))),
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 10 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Max Buffer Size: | [37]   | 4356 @37+2
    Max Mpx Count: | [39]   | 50 @39+2
    Vc Number: | [41]   | 0 @41+2
    Session Key: | [43]   | 0x12345678 @43+4
    Password Length: | [47]   | 3 @47+2
    Reserved: | [49]   | 0x00000000 @49+4
    Byte Count: | [53]   | 26 @53+2
    Password: | [55]   | a.b @55+3
    Account Name: | [58]   | GUEST @58+6
    Primary Domain: | [64]   | WORKGROUP @64+10
    Native OS: | [74]   | DOS @74+4
    Native LAN Manager: | [78]   | LM @78+3
)"});
    c.push_back({"session_setup_request_12_words_win_text_unicode_flag",
                 Smb(kSessionSetup, kRequest, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 4356, 50, 0, 0, 0, 2, 0, 0, 0xD4, 0x8000},
                           Join({{0x60, 0x00}, Text("Windows 2000 2195"), Text("Windows 2000 5.0")}))),
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 12 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Max Buffer Size: | [37]   | 4356 @37+2
    Max Mpx Count: | [39]   | 50 @39+2
    Vc Number: | [41]   | 0 @41+2
    Session Key: | [43]   | 0x00000000 @43+4
    Security Blob Length: | [47]   | 2 @47+2
    Reserved: | [49]   | 0x00000000 @49+4
    Capabilities: | [53]   | 0x800000D4 @53+4
      10000000000000000000000000000000 |  | Extended security exchanges
      00000000000000000000000010000000 |  | Level 2 oplocks
      00000000000000000000000001000000 |  | NT status codes
      00000000000000000000000000010000 |  | NT SMBs
      00000000000000000000000000000100 |  | Unicode strings
    Byte Count: | [57]   | 37 @57+2
    Security Blob: |  | 
      0000 | [59]   | 60 00                                             `. @59+2
    Native OS: | [61]   | Windows 2000 2195 @61+18
    Native LAN Manager: | [79]   | Windows 2000 5.0 @79+17
)"});
    c.push_back({"session_setup_request_12_words_unicode_padded",
                 Smb(kSessionSetup, kRequest, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 4356, 50, 0, 0, 0, 2, 0, 0, 0xD4, 0x8000},
                           Join({{0x60, 0x00}, {0}, Utf16("Unix"), Utf16("Samba"), Utf16("DOM")}))),
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 12 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Max Buffer Size: | [37]   | 4356 @37+2
    Max Mpx Count: | [39]   | 50 @39+2
    Vc Number: | [41]   | 0 @41+2
    Session Key: | [43]   | 0x00000000 @43+4
    Security Blob Length: | [47]   | 2 @47+2
    Reserved: | [49]   | 0x00000000 @49+4
    Capabilities: | [53]   | 0x800000D4 @53+4
      10000000000000000000000000000000 |  | Extended security exchanges
      00000000000000000000000010000000 |  | Level 2 oplocks
      00000000000000000000000001000000 |  | NT status codes
      00000000000000000000000000010000 |  | NT SMBs
      00000000000000000000000000000100 |  | Unicode strings
    Byte Count: | [57]   | 33 @57+2
    Security Blob: |  | 
      0000 | [59]   | 60 00                                             `. @59+2
    Padding: | [61]   | 0x00 @61+1
    Native OS: | [62]   | Unix @62+10
    Native LAN Manager: | [72]   | Samba @72+12
    Primary Domain: | [84]   | DOM @84+8
)"});
    c.push_back({"session_setup_request_13_words",
                 Smb(kSessionSetup, kRequest, kLongNames, 0,
                     SessionSetup13(0xFF, 0, Join({Text("ALICE"), Text("WORKGROUP"), Text("Unix"), Text("Samba")}))),
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 13 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Max Buffer Size: | [37]   | 4356 @37+2
    Max Mpx Count: | [39]   | 50 @39+2
    Vc Number: | [41]   | 0 @41+2
    Session Key: | [43]   | 0x12345678 @43+4
    Password Length (ANSI): | [47]   | 2 @47+2
    Password Length (Unicode): | [49]   | 2 @49+2
    Reserved: | [51]   | 0x00000000 @51+4
    Capabilities: | [55]   | 0x000000D4 @55+4
      00000000000000000000000010000000 |  | Level 2 oplocks
      00000000000000000000000001000000 |  | NT status codes
      00000000000000000000000000010000 |  | NT SMBs
      00000000000000000000000000000100 |  | Unicode strings
    Byte Count: | [59]   | 31 @59+2
    Password (ANSI): | [61]   | pw @61+2
    Password (Unicode): | [63]   | x. @63+2
    Account Name: | [65]   | ALICE @65+6
    Primary Domain: | [71]   | WORKGROUP @71+10
    Native OS: | [81]   | Unix @81+5
    Native LAN Manager: | [86]   | Samba @86+6
)"});
    c.push_back({"session_setup_response_3_words_guest_no_domain",
                 Smb(kSessionSetup, kResponse, kLongNames, 0,
                     Block({0xFF, 0, 1}, Join({Text("Unix"), Text("Samba")}))),
                 R"(  Session Setup And X Response |  | 
    Word Count: | [32]   | 3 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Action: | [37]   | Client logged in as guest @37+2
    Byte Count: | [39]   | 11 @39+2
    Native OS: | [41]   | Unix @41+5
    Native LAN Manager: | [46]   | Samba @46+6
)"});
    c.push_back({"session_setup_response_4_words_unicode",
                 Smb(kSessionSetup, kResponse, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 0, 2}, Join({{0xA1, 0x07}, {0}, Utf16("Unix"), Utf16("Samba"), Utf16("DOM")}))),
                 R"(  Session Setup And X Response |  | 
    Word Count: | [32]   | 4 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Action: | [37]   | Client not logged in as guest @37+2
    Security Blob Length: | [39]   | 2 @39+2
    Byte Count: | [41]   | 33 @41+2
    Security Blob: |  | 
      0000 | [43]   | A1 07                                             .. @43+2
    Padding: | [45]   | 0 @45+1
    Native OS: | [46]   | Unix @46+10
    Native LAN Manager: | [56]   | Samba @56+12
    Primary Domain: | [68]   | DOM @68+8
)"});
    c.push_back({"logoff_request_ends_the_chain",
                 Smb(kLogoff, kRequest, kLongNames, 0, Join({Block({0xFF, 0}, {}), Block({}, {})})), R"(  User Logoff And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Byte Count: | [37]   | 0 @37+2
Protocol Data |  | 
  0000 | [39]   | 00 00 00                                          ... @39+3
)"});
    c.push_back({"tree_connect_request_unicode_no_padding",
                 Smb(kTreeConnect, kRequest, kLongNames | kUnicode, 0,
                     Block({}, Join({{4}, Utf16("\\\\SRV\\C"), {4}, Utf16(""), {4}, Utf16("A:")}))),
                 R"(  Tree Connect Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 27 @33+2
    Server Name/Share Name |  | 
      Buffer Format: | [35]   | 4 (ASCII) @35+1
      Path: | [36]   | \\SRV\C @36+16
    Password |  | 
      Buffer Format: | [52]   | 4 (ASCII) @52+1
      Password: | [53]   | (empty) @53+2
    Service |  | 
      Buffer Format: | [55]   | 4 (ASCII) @55+1
      Name: | [56]   | A: @56+6
)"});
    c.push_back({"tree_connect_response",
                 Smb(kTreeConnect, kResponse, kLongNames, 0, Block({4356, 7}, {})), R"(  Tree Connect Response |  | 
    Word Count: | [32]   | 2 @32+1
    Max Buffer Size: | [33]   | 4356 @33+2
    Tree ID: | [35]   | 7 @35+2
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"tree_disconnect_request",
                 Smb(kTreeDisconnect, kRequest, kLongNames, 0, Block({}, {0})), R"(  Tree Disconnect Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | 00                                                . @35+1
)"});
    c.push_back({"tree_connect_andx_request_no_password_unicode_padded",
                 Smb(kTreeConnectAndX, kRequest, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 0x0001, 0}, Join({{0}, Utf16("\\\\SRV\\IPC$"), Text("?????")}))),
                 R"(  Tree Connect And X Request |  | 
    Word Count: | [32]   | 4 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Flags: | [37]   | 0x0001 @37+2
      0000000000000001 |  | Disconnect TID
    Password Length: | [39]   | 0 @39+2
    Byte Count: | [41]   | 29 @41+2
    Padding: | [43]   | 0x00 @43+1
    Path: | [44]   | \\SRV\IPC$ @44+22
    Service: | [66]   | ????? @66+6
)"});
    c.push_back({"tree_connect_andx_request_one_byte_password",
                 Smb(kTreeConnectAndX, kRequest, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 0, 1}, Join({{0}, Utf16("\\\\SRV\\IPC$"), Text("IPC")}))),
                 R"(  Tree Connect And X Request |  | 
    Word Count: | [32]   | 4 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Flags: | [37]   | 0x0000 @37+2
      0000000000000000 |  | (no flags)
    Password Length: | [39]   | 1 @39+2
    Byte Count: | [41]   | 27 @41+2
    Password: | [43]   | 00  @43+1
    Path: | [44]   | \\SRV\IPC$ @44+22
    Service: | [66]   | IPC @66+4
)"});
    c.push_back({"tree_connect_andx_response_2_words",
                 Smb(kTreeConnectAndX, kResponse, kLongNames, 0, Block({0xFF, 0}, {})), R"(  Tree Connect And X Response |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"tree_connect_andx_response_3_words",
                 Smb(kTreeConnectAndX, kResponse, kLongNames, 0,
                     Block({0xFF, 0, 0x0003}, Join({Text("IPC"), Text("")}))),
                 R"(  Tree Connect And X Response |  | 
    Word Count: | [32]   | 3 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Optional Support: | [37]   | 0x0003 @37+2
    Byte Count: | [39]   | 5 @39+2
Protocol Data |  | 
  0000 | [41]   | 49 50 43 00 00                                    IPC.. @41+5
)"});
    c.push_back({"tree_connect_andx_response_7_words_unicode",
                 Smb(kTreeConnectAndX, kResponse, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 0x0001, 0x01FF, 0x001F, 0, 0}, Join({Text("IPC"), {0}, Utf16("NTFS")}))),
                 R"(  Tree Connect And X Response |  | 
    Word Count: | [32]   | 7 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Optional Support: | [37]   | 0x0001 @37+2
      0000000000000001 |  | Search Bits
    Word Parameter: | [39]   | 0x01FF @39+2
    Word Parameter: | [41]   | 0x001F @41+2
    Word Parameter: | [43]   | 0x0000 @43+2
    Word Parameter: | [45]   | 0x0000 @45+2
    Byte Count: | [47]   | 15 @47+2
    Service: | [49]   | IPC @49+4
    Padding: | [53]   | 0 @53+1
    Native File System: | [54]   | NTFS @54+10
)"});
    c.push_back({"tree_connect_andx_response_7_words_service_only",
                 Smb(kTreeConnectAndX, kResponse, kLongNames, 0,
                     Block({0xFF, 0, 0x0000, 0, 0, 0, 0}, Text("IPC"))),
                 R"(  Tree Connect And X Response |  | 
    Word Count: | [32]   | 7 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Optional Support: | [37]   | 0x0000 @37+2
      0000000000000000 |  | (no flags)
    Word Parameter: | [39]   | 0x0000 @39+2
    Word Parameter: | [41]   | 0x0000 @41+2
    Word Parameter: | [43]   | 0x0000 @43+2
    Word Parameter: | [45]   | 0x0000 @45+2
    Byte Count: | [47]   | 4 @47+2
    Service: | [49]   | IPC @49+4
)"});
    {
        // Session Setup And X -> Tree Connect And X in one request: the second block follows the
        // first one's bytes.
        const Bytes tree = Block({0xFF, 0, 0, 1}, Join({{0}, Text("\\\\SRV\\IPC$"), Text("?????")}));
        const Bytes setup = SessionSetup13(kTreeConnectAndX, 0, Join({Text("ALICE"), Text("WG"), Text("Unix"), Text("Samba")}));
        const Bytes chained = SessionSetup13(kTreeConnectAndX, static_cast<unsigned>(32 + setup.size()),
                                             Join({Text("ALICE"), Text("WG"), Text("Unix"), Text("Samba")}));
        c.push_back({"chain_session_setup_then_tree_connect",
                     Smb(kSessionSetup, kRequest, kLongNames, 0, Join({chained, tree})), R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 13 @32+1
    AndX Command: | [33]   | 117 (Tree Connect AndX) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 85 @35+2
    Max Buffer Size: | [37]   | 4356 @37+2
    Max Mpx Count: | [39]   | 50 @39+2
    Vc Number: | [41]   | 0 @41+2
    Session Key: | [43]   | 0x12345678 @43+4
    Password Length (ANSI): | [47]   | 2 @47+2
    Password Length (Unicode): | [49]   | 2 @49+2
    Reserved: | [51]   | 0x00000000 @51+4
    Capabilities: | [55]   | 0x000000D4 @55+4
      00000000000000000000000010000000 |  | Level 2 oplocks
      00000000000000000000000001000000 |  | NT status codes
      00000000000000000000000000010000 |  | NT SMBs
      00000000000000000000000000000100 |  | Unicode strings
    Byte Count: | [59]   | 24 @59+2
    Password (ANSI): | [61]   | pw @61+2
    Password (Unicode): | [63]   | x. @63+2
    Account Name: | [65]   | ALICE @65+6
    Primary Domain: | [71]   | WG @71+3
    Native OS: | [74]   | Unix @74+5
    Native LAN Manager: | [79]   | Samba @79+6
  Tree Connect And X Request |  | 
    Word Count: | [85]   | 4 @85+1
    AndX Command: | [86]   | 255 (unknown) @86+1
    AndX Reserved: | [87]   | 0 @87+1
    AndX Offset: | [88]   | 0 @88+2
    Flags: | [90]   | 0x0000 @90+2
      0000000000000000 |  | (no flags)
    Password Length: | [92]   | 1 @92+2
    Byte Count: | [94]   | 18 @94+2
    Password: | [96]   | 00  @96+1
    Path: | [97]   | \\SRV\IPC$ @97+11
    Service: | [108]   | ????? @108+6
)"});
    }
    {
        // A chained block at an odd offset from the header: the padding before a 16-bit string
        // follows the block's real place.
        const Bytes logoff = Block({kTreeConnectAndX, 39}, {});
        const Bytes tree = Block({0xFF, 0, 0, 1}, Join({{0}, {0}, Utf16("\\\\S\\X"), Text("IPC")}));
        c.push_back({"chain_logoff_then_tree_connect_at_an_odd_offset",
                     Smb(kLogoff, kRequest, kLongNames | kUnicode, 0, Join({logoff, tree})),
                     R"(  User Logoff And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 117 (Tree Connect AndX) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 39 @35+2
    Byte Count: | [37]   | 0 @37+2
  Tree Connect And X Request |  | 
    Word Count: | [39]   | 4 @39+1
    AndX Command: | [40]   | 255 (unknown) @40+1
    AndX Reserved: | [41]   | 0 @41+1
    AndX Offset: | [42]   | 0 @42+2
    Flags: | [44]   | 0x0000 @44+2
      0000000000000000 |  | (no flags)
    Password Length: | [46]   | 1 @46+2
    Byte Count: | [48]   | 18 @48+2
    Password: | [50]   | 00  @50+1
    Padding: | [51]   | 0x00 @51+1
    Path: | [52]   | \\S\X @52+12
    Service: | [64]   | IPC @64+4
)"});
    }
    return c;
}

// ---- Transaction2 -----------------------------------------------------------------------------

// A Transaction2 request with the given setup words (the first is the subcommand) and byte section.
Bytes Trans2Request(unsigned parameterOffset, const std::vector<unsigned>& setup, const Bytes& bytes)
{
    std::vector<unsigned> words = {12, 0, 10, 4096, 0, 0, 0, 0, 0, 12, parameterOffset, 0, 0,
                                   static_cast<unsigned>(setup.size())};
    words.insert(words.end(), setup.begin(), setup.end());
    return Block(words, bytes);
}

const Bytes kFindFirstParameters = {0x16, 0, 0x56, 0x05, 6, 0, 4, 1, 0, 0, 0, 0, '\\', '*', 0};

std::vector<LayoutCase> Transaction2Cases()
{
    std::vector<LayoutCase> c;
    c.push_back({"request_find_first2_after_a_gap",
                 Smb(0x32, kRequest, kLongNames, 0, Trans2Request(68, {1}, Join({{0, 0, 0}, kFindFirstParameters}))),
                 R"(  Transaction2 Request |  | 
    Word Count: | [32]   | 15 @32+1
    Total Parameter Count: | [33]   | 12 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 10 @37+2
    Max Data Count: | [39]   | 4096 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0000 @43+2
      0000000000000000 |  | (no flags)
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 12 @51+2
    Parameter Offset: | [53]   | 68 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 1 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 1 (FIND_FIRST2) @61+2
    Byte Count: | [63]   | 18 @63+2
    Padding: | [65]   | 00 00 00  @65+3
    FIND_FIRST2 Request |  | 
      0000 | [68]   | 16 00 56 05 06 00 04 01-00 00 00 00 5C 2A 00      ..V.........\*. @68+15
)"});
    c.push_back({"request_set_fs_quota_goes_under_data",
                 Smb(0x32, kRequest, kLongNames, 0, Trans2Request(65, {4}, {1, 2, 3, 4})), R"(  Transaction2 Request |  | 
    Word Count: | [32]   | 15 @32+1
    Total Parameter Count: | [33]   | 12 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 10 @37+2
    Max Data Count: | [39]   | 4096 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0000 @43+2
      0000000000000000 |  | (no flags)
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 12 @51+2
    Parameter Offset: | [53]   | 65 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 1 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 4 (SET_FS_QUOTA) @61+2
    Byte Count: | [63]   | 4 @63+2
    Data: |  | 
      0000 | [65]   | 01 02 03 04                                       .... @65+4
)"});
    c.push_back({"request_without_setup_words",
                 Smb(0x32, kRequest, kLongNames, 0, Trans2Request(60, {}, {1, 2, 3, 4})), R"(  Transaction2 Request |  | 
    Word Count: | [32]   | 14 @32+1
    Total Parameter Count: | [33]   | 12 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 10 @37+2
    Max Data Count: | [39]   | 4096 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0000 @43+2
      0000000000000000 |  | (no flags)
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 12 @51+2
    Parameter Offset: | [53]   | 60 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 0 @59+1
    Reserved: | [60]   | 0 @60+1
    Byte Count: | [61]   | 4 @61+2
    Data: |  | 
      0000 | [63]   | 01 02 03 04                                       .... @63+4
)"});
    c.push_back({"request_with_three_setup_words",
                 Smb(0x32, kRequest, kLongNames, 0, Trans2Request(0, {5, 0xAAAA, 0xBBBB}, {9, 9})), R"(  Transaction2 Request |  | 
    Word Count: | [32]   | 17 @32+1
    Total Parameter Count: | [33]   | 12 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 10 @37+2
    Max Data Count: | [39]   | 4096 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0000 @43+2
      0000000000000000 |  | (no flags)
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 12 @51+2
    Parameter Offset: | [53]   | 0 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 3 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 5 (QUERY_PATH_INFO) @61+2
    Setup: |  | 
      0000 | [63]   | AA AA BB BB                                       .... @63+4
    Byte Count: | [67]   | 2 @67+2
    QUERY_PATH_INFO Request |  | 
      0000 | [69]   | 09 09                                             .. @69+2
)"});
    c.push_back({"request_whose_bytes_are_all_gap",
                 Smb(0x32, kRequest, kLongNames, 0, Trans2Request(68, {1}, {0, 0, 0})), R"(  Transaction2 Request |  | 
    Word Count: | [32]   | 15 @32+1
    Total Parameter Count: | [33]   | 12 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 10 @37+2
    Max Data Count: | [39]   | 4096 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0000 @43+2
      0000000000000000 |  | (no flags)
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 12 @51+2
    Parameter Offset: | [53]   | 68 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 1 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 1 (FIND_FIRST2) @61+2
    Byte Count: | [63]   | 3 @63+2
    Padding: | [65]   | 00 00 00  @65+3
)"});
    c.push_back({"response_after_a_gap",
                 Smb(0x32, kResponse, kLongNames, 0, Block({2, 0, 0, 2, 56, 0, 0, 0, 0, 0}, {0, 0x10, 0x00})), R"(  Transaction2 Response |  | 
    Word Count: | [32]   | 10 @32+1
    Total Parameter Count: | [33]   | 2 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Reserved: | [37]   | 0 @37+2
    Parameter Count: | [39]   | 2 @39+2
    Parameter Offset: | [41]   | 56 @41+2
    Parameter Displacement: | [43]   | 0 @43+2
    Data Count: | [45]   | 0 @45+2
    Data Offset: | [47]   | 0 @47+2
    Data Displacement: | [49]   | 0 @49+2
    Setup Count: | [51]   | 0 @51+1
    Reserved: | [52]   | 0 @52+1
    Byte Count: | [53]   | 3 @53+2
    Padding: | [55]   | 00  @55+1
    Data: |  | 
      0000 | [56]   | 10 00                                             .. @56+2
)"});
    c.push_back({"secondary_request_data_only",
                 Smb(0x33, kRequest, kLongNames, 0,
                     Block({0, 10, 0, 0, 0, 10, 54, 0, 7}, Join({{0xEE}, Text("ABCDEFGHI")}))),
                 R"(  Secondary Transaction2 Request |  | 
    Word Count: | [32]   | 9 @32+1
    Total Parameter Count: | [33]   | 0 @33+2
    Total Data Count: | [35]   | 10 @35+2
    Parameter Count: | [37]   | 0 @37+2
    Parameter Offset: | [39]   | 0 @39+2
    Parameter Displacement: | [41]   | 0 @41+2
    Data Count: | [43]   | 10 @43+2
    Data Offset: | [45]   | 54 @45+2
    Data Displacement: | [47]   | 0 @47+2
    File Handle: | [49]   | 7 @49+2
    Byte Count: | [51]   | 11 @51+2
    Padding: | [53]   | EE  @53+1
    Data: |  | 
      0000 | [54]   | 41 42 43 44 45 46 47 48-49 00                     ABCDEFGHI. @54+10
)"});
    c.push_back({"secondary_response_both_areas",
                 Smb(0x33, kResponse, kLongNames, 0,
                     Block({2, 2, 0, 2, 56, 0, 2, 58, 0, 0}, {0xEE, 1, 2, 3, 4})),
                 R"(  Secondary Transaction2 Response |  | 
    Word Count: | [32]   | 10 @32+1
    Total Parameter Count: | [33]   | 2 @33+2
    Total Data Count: | [35]   | 2 @35+2
    Reserved: | [37]   | 0 @37+2
    Parameter Count: | [39]   | 2 @39+2
    Parameter Offset: | [41]   | 56 @41+2
    Parameter Displacement: | [43]   | 0 @43+2
    Data Count: | [45]   | 2 @45+2
    Data Offset: | [47]   | 58 @47+2
    Data Displacement: | [49]   | 0 @49+2
    Setup Count: | [51]   | 0 @51+1
    Reserved: | [52]   | 0 @52+1
    Byte Count: | [53]   | 5 @53+2
    Padding: | [55]   | EE  @55+1
    Parameters: |  | 
      0000 | [56]   | 01 02                                             .. @56+2
    Data: |  | 
      0000 | [58]   | 03 04                                             .. @58+2
)"});
    c.push_back({"close_search_request", Smb(0x34, kRequest, kLongNames, 0, Block({0x0800}, {})), R"(  Close Search Request |  | 
    Word Count: | [32]   | 1 @32+1
    Find Handle: | [33]   | 2048 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"find_notify_close_response", Smb(0x35, kResponse, kLongNames, 0, Block({}, {0})), R"(  Find Notify Close Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | 00                                                . @35+1
)"});
    return c;
}

// ---- NT commands ------------------------------------------------------------------------------

// An NT Create And X request; bytes is its byte section (the name, after a padding byte if any).
Bytes NTCreateRequest(unsigned next, unsigned offset, const Bytes& bytes)
{
    FrameBuilder b;
    b.U8(24).U8(next).U8(0).LE16(offset).U8(0).LE16(static_cast<unsigned>(bytes.size()));
    LE32(b, 0x16);
    LE32(b, 0);
    LE32(b, 0x00120089);
    LE32(b, 4096);
    LE32(b, 0);
    LE32(b, 0x80);
    LE32(b, 7);
    LE32(b, 1);
    LE32(b, 0x40);
    LE32(b, 0x00010002);
    b.U8(3);
    return b.LE16(static_cast<unsigned>(bytes.size())).Raw(bytes).Get();
}

Bytes NTCreateResponse(uint32_t action)
{
    FrameBuilder b;
    b.U8(34).U8(0xFF).U8(0).LE16(0).U8(1).LE16(0x4001);
    LE32(b, action);
    for (int i = 0; i < 4; ++i)
        LE32(b, 0x1D2C3B4A).LE16(0x8000).LE16(0x01C0);
    LE32(b, 0x30);
    LE32(LE32(b, 0x00200000), 0);
    LE32(LE32(b, 1234), 0);
    return b.LE16(0x0102).LE16(0x0005).U8(2).LE16(0).Get();
}

// An NT Transaction request: function, setup words, parameter offset and byte section.
Bytes NTTransactionRequest(unsigned function, const std::vector<unsigned>& setup, uint32_t parameterOffset,
                           const Bytes& bytes)
{
    FrameBuilder b;
    b.U8(static_cast<unsigned>(19 + setup.size())).U8(0).LE16(0);
    for (uint32_t value : {4u, 0u, 4u, 0u, 4u, parameterOffset, 0u, 0u})
        LE32(b, value);
    b.U8(static_cast<unsigned>(setup.size())).LE16(function);
    for (unsigned word : setup)
        b.LE16(word);
    return b.LE16(static_cast<unsigned>(bytes.size())).Raw(bytes).Get();
}

Bytes NTTransactionResponse(uint32_t parameterOffset, const Bytes& bytes)
{
    FrameBuilder b;
    b.U8(18).U8(0).U8(0).U8(0);
    for (uint32_t value : {4u, 0u, 4u, parameterOffset, 0u, 0u, 0u, 0u})
        LE32(b, value);
    return b.U8(0).LE16(static_cast<unsigned>(bytes.size())).Raw(bytes).Get();
}

Bytes SecondaryNTTransactionRequest(uint32_t parameters, uint32_t data, const Bytes& bytes)
{
    FrameBuilder b;
    b.U8(18).U8(0).U8(0).U8(0);
    for (uint32_t value : {parameters, data, parameters, 72u, 0u, data, 0u, 0u})
        LE32(b, value);
    return b.U8(0).LE16(static_cast<unsigned>(bytes.size())).Raw(bytes).Get();
}

Bytes Filler(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(i);
    return bytes;
}

std::vector<LayoutCase> NTCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"create_request_unicode_padded_name",
                 Smb(0xA2, kRequest, kLongNames | kUnicode, 0, NTCreateRequest(0xFF, 0, Join({{0}, Utf16("\\a.txt")}))), R"(  NT Create And X Request |  | 
    Word Count: | [32]   | 24 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Reserved: | [37]   | 0 @37+1
    Name Length: | [38]   | 15 @38+2
    Flags: | [40]   | 0x00000016 @40+4
      00000000000000000000000000010000 |  | Extended Response
      00000000000000000000000000000100 |  | Batch Oplock
      00000000000000000000000000000010 |  | Exclusive Oplock
    Root Directory File Handle: | [44]   | 0 @44+4
    Desired Access: | [48]   | 0x00120089 @48+4
      00000000000100000000000000000000 |  | Synchronize
      00000000000000100000000000000000 |  | Read Control
      00000000000000000000000010000000 |  | Read Attributes
      00000000000000000000000000001000 |  | Read EA
      00000000000000000000000000000001 |  | Read
    Allocation Size: | [52]   | 4,096 @52+8
    File Attributes: | [60]   | 0x00000080 @60+4
      00000000000000000000000010000000 |  | Normal
    Share Access: | [64]   | 0x00000007 @64+4
      0000000000000100 |  | Delete
      0000000000000010 |  | Write
      0000000000000001 |  | Read
    Create Disposition: | [68]   | 1 @68+4
    Create Options: | [72]   | 0x00000040 @72+4
      00000000000000000000000001000000 |  | Non-directory file
    Impersonation Level: | [76]   | 65538 (Impersonation) @76+4
    Security Flags: | [80]   | 3 @80+1
      00000010 |  | Effective Only
      00000001 |  | Context Tracking
    Byte Count: | [81]   | 15 @81+2
    Padding: | [83]   | 0x00 @83+1
    Name: | [84]   | \a.txt @84+14
)"});
    c.push_back({"create_request_8_bit_name",
                 Smb(0xA2, kRequest, kLongNames, 0, NTCreateRequest(0xFF, 0, Text("\\a.txt"))), R"(  NT Create And X Request |  | 
    Word Count: | [32]   | 24 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Reserved: | [37]   | 0 @37+1
    Name Length: | [38]   | 7 @38+2
    Flags: | [40]   | 0x00000016 @40+4
      00000000000000000000000000010000 |  | Extended Response
      00000000000000000000000000000100 |  | Batch Oplock
      00000000000000000000000000000010 |  | Exclusive Oplock
    Root Directory File Handle: | [44]   | 0 @44+4
    Desired Access: | [48]   | 0x00120089 @48+4
      00000000000100000000000000000000 |  | Synchronize
      00000000000000100000000000000000 |  | Read Control
      00000000000000000000000010000000 |  | Read Attributes
      00000000000000000000000000001000 |  | Read EA
      00000000000000000000000000000001 |  | Read
    Allocation Size: | [52]   | 4,096 @52+8
    File Attributes: | [60]   | 0x00000080 @60+4
      00000000000000000000000010000000 |  | Normal
    Share Access: | [64]   | 0x00000007 @64+4
      0000000000000100 |  | Delete
      0000000000000010 |  | Write
      0000000000000001 |  | Read
    Create Disposition: | [68]   | 1 @68+4
    Create Options: | [72]   | 0x00000040 @72+4
      00000000000000000000000001000000 |  | Non-directory file
    Impersonation Level: | [76]   | 65538 (Impersonation) @76+4
    Security Flags: | [80]   | 3 @80+1
      00000010 |  | Effective Only
      00000001 |  | Context Tracking
    Byte Count: | [81]   | 7 @81+2
    Name: | [83]   | \a.txt @83+7
)"});
    c.push_back({"create_response", Smb(0xA2, kResponse, kLongNames, 0, NTCreateResponse(0x8001)), R"(  NT Create And X Response |  | 
    Word Count: | [32]   | 34 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Oplock Level: | [37]   | 1 @37+1
    File Handle: | [38]   | 16385 @38+2
    Create Action: | [40]   | 32769 (The file existed and was opened and an OpLock was granted) @40+4
    Creation Time: | [44]   | <local time> @44+8
    Last Access Time: | [52]   | <local time> @52+8
    Last Modified Time: | [60]   | <local time> @60+8
    Change Time: | [68]   | <local time> @68+8
    File Attributes: | [76]   | 0x00000030 @76+4
      00000000000000000000000000100000 |  | Archive
      00000000000000000000000000010000 |  | Directory
    Allocation Size: | [80]   | 2.097M @80+8
    End Of File: | [88]   | 1,234 @88+8
    File Type: | [96]   | 258 (Named pipe in message mode) @96+2
    Device State: | [98]   | 0x0005 @98+2
    Is Directory: | [100]   | Yes @100+1
    Byte Count: | [101]   | 0 @101+2
)"});
    c.push_back({"create_response_action_past_16_bits",
                 Smb(0xA2, kResponse, kLongNames, 0, NTCreateResponse(0x00018001)), R"(  NT Create And X Response |  | 
    Word Count: | [32]   | 34 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Oplock Level: | [37]   | 1 @37+1
    File Handle: | [38]   | 16385 @38+2
    Create Action: | [40]   | 98305 (unknown) @40+4
    Creation Time: | [44]   | <local time> @44+8
    Last Access Time: | [52]   | <local time> @52+8
    Last Modified Time: | [60]   | <local time> @60+8
    Change Time: | [68]   | <local time> @68+8
    File Attributes: | [76]   | 0x00000030 @76+4
      00000000000000000000000000100000 |  | Archive
      00000000000000000000000000010000 |  | Directory
    Allocation Size: | [80]   | 2.097M @80+8
    End Of File: | [88]   | 1,234 @88+8
    File Type: | [96]   | 258 (Named pipe in message mode) @96+2
    Device State: | [98]   | 0x0005 @98+2
    Is Directory: | [100]   | Yes @100+1
    Byte Count: | [101]   | 0 @101+2
)"});
    c.push_back({"transaction_request_create_after_a_gap",
                 Smb(0xA0, kRequest, kLongNames, 0, NTTransactionRequest(1, {}, 76, Filler(80))), R"(  NT Transaction Request |  | 
    Word Count: | [32]   | 19 @32+1
    Max Setup Count: | [33]   | 0 @33+1
    Reserved: | [34]   | 0 @34+2
    Total Parameter Count: | [36]   | 4 @36+4
    Total Data Count: | [40]   | 0 @40+4
    Max Parameter Count: | [44]   | 4 @44+4
    Max Data Count: | [48]   | 0 @48+4
    Parameter Count: | [52]   | 4 @52+4
    Parameter Offset: | [56]   | 76 @56+4
    Data Count: | [60]   | 0 @60+4
    Data Offset: | [64]   | 0 @64+4
    Setup Count: | [68]   | 0 @68+1
    Function: | [69]   | 1 (NT_CREATE) @69+2
    Byte Count: | [71]   | 80 @71+2
    Padding: | [73]   | 00 01 02  @73+3
    NT_CREATE Request |  | 
      0000 | [76]   | 03 04 05 06 07 08 09 0A-0B 0C 0D 0E 0F 10 11 12   ................ @76+16
      0010 | [92]   | 13 14 15 16 17 18 19 1A-1B 1C 1D 1E 1F 20 21 22   ............. !" @92+16
      0020 | [108]   | 23 24 25 26 27 28 29 2A-2B 2C 2D 2E 2F 30 31 32   #$%&'()*+,-./012 @108+16
      0030 | [124]   | 33 34 35 36 37 38 39 3A-3B 3C 3D 3E 3F 40 41 42   3456789:;<=>?@AB @124+16
      0040 | [140]   | 43 44 45 46 47 48 49 4A-4B 4C 4D 4E 4F            CDEFGHIJKLMNO @140+13
)"});
    c.push_back({"transaction_request_unknown_function_with_setup",
                 Smb(0xA0, kRequest, kLongNames, 0, NTTransactionRequest(9, {0x1111, 0x2222}, 0, Filler(3))), R"(  NT Transaction Request |  | 
    Word Count: | [32]   | 21 @32+1
    Max Setup Count: | [33]   | 0 @33+1
    Reserved: | [34]   | 0 @34+2
    Total Parameter Count: | [36]   | 4 @36+4
    Total Data Count: | [40]   | 0 @40+4
    Max Parameter Count: | [44]   | 4 @44+4
    Max Data Count: | [48]   | 0 @48+4
    Parameter Count: | [52]   | 4 @52+4
    Parameter Offset: | [56]   | 0 @56+4
    Data Count: | [60]   | 0 @60+4
    Data Offset: | [64]   | 0 @64+4
    Setup Count: | [68]   | 2 @68+1
    Function: | [69]   | 9 (unknown) @69+2
    Setup: |  | 
      0000 | [71]   | 11 11 22 22                                       .."" @71+4
    Byte Count: | [75]   | 3 @75+2
    Data: |  | 
      0000 | [77]   | 00 01 02                                          ... @77+3
)"});
    c.push_back({"transaction_response", Smb(0xA0, kResponse, kLongNames, 0, NTTransactionResponse(72, Filler(5))), R"(  NT Transaction Response |  | 
    Word Count: | [32]   | 18 @32+1
    Reserved: | [33]   | 00 00 00  @33+3
    Total Parameter Count: | [36]   | 4 @36+4
    Total Data Count: | [40]   | 0 @40+4
    Parameter Count: | [44]   | 4 @44+4
    Parameter Offset: | [48]   | 72 @48+4
    Parameter Displacement: | [52]   | 0 @52+4
    Data Count: | [56]   | 0 @56+4
    Data Offset: | [60]   | 0 @60+4
    Data Displacement: | [64]   | 0 @64+4
    Setup Count: | [68]   | 0 @68+1
    Byte Count: | [69]   | 5 @69+2
    Padding: | [71]   | 00  @71+1
    Data: |  | 
      0000 | [72]   | 01 02 03 04                                       .... @72+4
)"});
    c.push_back({"secondary_request_both_areas",
                 Smb(0xA1, kRequest, kLongNames, 0, SecondaryNTTransactionRequest(2, 3, Filler(7))), R"(  Secondary NT Transaction Request |  | 
    Word Count: | [32]   | 18 @32+1
    Reserved: | [33]   | 00 00 00  @33+3
    Total Parameter Count: | [36]   | 2 @36+4
    Total Data Count: | [40]   | 3 @40+4
    Parameter Count: | [44]   | 2 @44+4
    Parameter Offset: | [48]   | 72 @48+4
    Parameter Displacement: | [52]   | 0 @52+4
    Data Count: | [56]   | 3 @56+4
    Data Offset: | [60]   | 0 @60+4
    Data Displacement: | [64]   | 0 @64+4
    Reserved: | [68]   | 0 @68+1
    Byte Count: | [69]   | 7 @69+2
    Padding: | [71]   | 0 @71+1
    Parameters: |  | 
      0000 | [72]   | 01 02                                             .. @72+2
    Data: |  | 
      0000 | [74]   | 03 04 05                                          ... @74+3
Protocol Data |  | 
  0000 | [77]   | 06                                                . @77+1
)"});
    c.push_back({"secondary_request_parameters_none",
                 Smb(0xA1, kRequest, kLongNames, 0, SecondaryNTTransactionRequest(0, 3, Filler(4))), R"(  Secondary NT Transaction Request |  | 
    Word Count: | [32]   | 18 @32+1
    Reserved: | [33]   | 00 00 00  @33+3
    Total Parameter Count: | [36]   | 0 @36+4
    Total Data Count: | [40]   | 3 @40+4
    Parameter Count: | [44]   | 0 @44+4
    Parameter Offset: | [48]   | 72 @48+4
    Parameter Displacement: | [52]   | 0 @52+4
    Data Count: | [56]   | 3 @56+4
    Data Offset: | [60]   | 0 @60+4
    Data Displacement: | [64]   | 0 @64+4
    Reserved: | [68]   | 0 @68+1
    Byte Count: | [69]   | 4 @69+2
    Padding: | [71]   | 0 @71+1
    Data: |  | 
      0000 | [72]   | 01 02 03                                          ... @72+3
)"});
    c.push_back({"cancel_request", Smb(0xA4, kRequest, kLongNames, 0, Block({}, {0})), R"(  NT Cancel Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | 00                                                . @35+1
)"});
    c.push_back({"rename_request_unicode",
                 Smb(0xA5, kRequest, kLongNames | kUnicode, 0,
                     Block({0x16, 0x0103, 0, 0}, Join({{4}, Utf16("A"), {4}, {0}, Utf16("B")}))),
                 R"(  unknown Request |  | 
    Word Count: | [32]   | 4 @32+1
    Search Attributes: | [33]   | 0x0016 @33+2
    Level of Interest: | [35]   | 259 @35+2
    Cluster Count: | [37]   | 0 @37+4
    Byte Count: | [41]   | 11 @41+2
    Old Filename |  | 
      Buffer Format: | [43]   | 4 (ASCII) @43+1
      Filename: | [44]   | A @44+4
    New Filename |  | 
      Buffer Format: | [48]   | 4 (ASCII) @48+1
      Filename: | [50]   | B @50+4
    Padding: | [49]   | 0x00 @49+1
)"});
    {
        // NT Create And X chained to a User Logoff And X block.
        const Bytes create = NTCreateRequest(kLogoff, 0, Text("\\a.txt"));
        const Bytes chained = NTCreateRequest(kLogoff, static_cast<unsigned>(32 + create.size()), Text("\\a.txt"));
        c.push_back({"create_request_chained",
                     Smb(0xA2, kRequest, kLongNames, 0, Join({chained, Block({0xFF, 0}, {})})), R"(  NT Create And X Request |  | 
    Word Count: | [32]   | 24 @32+1
    AndX Command: | [33]   | 116 (Logoff AndX) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 90 @35+2
    Reserved: | [37]   | 0 @37+1
    Name Length: | [38]   | 7 @38+2
    Flags: | [40]   | 0x00000016 @40+4
      00000000000000000000000000010000 |  | Extended Response
      00000000000000000000000000000100 |  | Batch Oplock
      00000000000000000000000000000010 |  | Exclusive Oplock
    Root Directory File Handle: | [44]   | 0 @44+4
    Desired Access: | [48]   | 0x00120089 @48+4
      00000000000100000000000000000000 |  | Synchronize
      00000000000000100000000000000000 |  | Read Control
      00000000000000000000000010000000 |  | Read Attributes
      00000000000000000000000000001000 |  | Read EA
      00000000000000000000000000000001 |  | Read
    Allocation Size: | [52]   | 4,096 @52+8
    File Attributes: | [60]   | 0x00000080 @60+4
      00000000000000000000000010000000 |  | Normal
    Share Access: | [64]   | 0x00000007 @64+4
      0000000000000100 |  | Delete
      0000000000000010 |  | Write
      0000000000000001 |  | Read
    Create Disposition: | [68]   | 1 @68+4
    Create Options: | [72]   | 0x00000040 @72+4
      00000000000000000000000001000000 |  | Non-directory file
    Impersonation Level: | [76]   | 65538 (Impersonation) @76+4
    Security Flags: | [80]   | 3 @80+1
      00000010 |  | Effective Only
      00000001 |  | Context Tracking
    Byte Count: | [81]   | 7 @81+2
    Name: | [83]   | \a.txt @83+7
  User Logoff And X Request |  | 
    Word Count: | [90]   | 2 @90+1
    AndX Command: | [91]   | 255 (unknown) @91+1
    AndX Reserved: | [92]   | 0 @92+1
    AndX Offset: | [93]   | 0 @93+2
    Byte Count: | [95]   | 0 @95+2
)"});
    }
    return c;
}

// ---- Search and print -------------------------------------------------------------------------

Bytes ResumeKeyBytes(const char* name)
{
    return Join({{0}, Text(name, false), {1, 2, 3, 4, 5}, {6, 7, 8, 9}});
}

Bytes DirectoryEntryBytes(const char* key, unsigned attributes, const char* name)
{
    Bytes entry = Join({ResumeKeyBytes(key), {static_cast<BYTE>(attributes)}, {0x20, 0x6A, 0x21, 0x2A},
                        {0x39, 0x30, 0, 0}});
    Bytes padded = Text(name);
    padded.resize(13, ' ');
    return Join({entry, padded});
}

Bytes QueueEntryBytes(unsigned number, const char* name)
{
    Bytes padded = Text(name);
    padded.resize(16, 0);
    return Join({{0x21, 0x2A, 0x20, 0x6A}, {1}, {static_cast<BYTE>(number), 0}, {0x00, 0x10, 0, 0}, {0}, padded});
}

std::vector<LayoutCase> SearchPrintCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"disk_attributes_response",
                 Smb(0x80, kResponse, kLongNames, 0, Block({1000, 64, 512, 100, 0}, {})), R"(  Get Disk Attributes Response |  | 
    Word Count: | [32]   | 5 @32+1
    Units: | [33]   | 1000 @33+2
    Bytes Per Unit: | [35]   | 64 @35+2
    Block Size: | [37]   | 512 @37+2
    Free Units: | [39]   | 100 @39+2
    Reserved: | [41]   | 0 @41+2
    Byte Count: | [43]   | 0 @43+2
)"});
    c.push_back({"search_request_without_resume_key",
                 Smb(0x81, kRequest, kLongNames, 0, Block({10, 0x16}, Join({{4}, Text("\\*.*"), {5}, {0, 0}}))), R"(  Search Directory Request |  | 
    Word Count: | [32]   | 2 @32+1
    Max Count: | [33]   | 10 @33+2
    Search Attributes: | [35]   | 0x0016 @35+2
    Byte Count: | [37]   | 9 @37+2
    Filename |  | 
      Buffer Format: | [39]   | 4 (ASCII) @39+1
      Filename: | [40]   | \*.* @40+5
    Buffer Format: | [45]   | 5 (Variable Block) @45+1
    Resume Key Length: | [46]   | 0 @46+2
)"});
    c.push_back({"search_request_with_resume_key",
                 Smb(0x81, kRequest, kLongNames, 0,
                     Block({10, 0x16}, Join({{4}, Text(""), {5}, {21, 0}, ResumeKeyBytes("FILE    TXT")}))),
                 R"(  Search Directory Request |  | 
    Word Count: | [32]   | 2 @32+1
    Max Count: | [33]   | 10 @33+2
    Search Attributes: | [35]   | 0x0016 @35+2
    Byte Count: | [37]   | 26 @37+2
    Filename |  | 
      Buffer Format: | [39]   | 4 (ASCII) @39+1
      Filename: | [40]   | (empty) @40+1
    Buffer Format: | [41]   | 5 (Variable Block) @41+1
    Resume Key Length: | [42]   | 21 @42+2
    Resume Key: |  | 
      Reserved: | [44]   | 0 @44+1
      Filename: | [45]   | FILE    TXT @45+11
      Reserved for Server: | [56]   | 01 02 03 04 05  @56+5
      Reserved for Consumer: | [61]   | 06 07 08 09  @61+4
)"});
    c.push_back({"search_response_two_entries",
                 Smb(0x81, kResponse, kLongNames, 0,
                     Block({2}, Join({{5, 86, 0}, DirectoryEntryBytes("FILE    TXT", 0x30, "FILE.TXT"),
                                      DirectoryEntryBytes("B          ", 0x00, "B")}))),
                 R"(  Search Directory Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 2 @33+2
    Byte Count: | [35]   | 89 @35+2
    Buffer Format: | [37]   | 5 (Variable Block) @37+1
    Data Length: | [38]   | 86 @38+2
    Directory Entry #1 |  | 
      Resume Key: |  | 
        Reserved: | [40]   | 0 @40+1
        Filename: | [41]   | FILE    TXT @41+11
        Reserved for Server: | [52]   | 01 02 03 04 05  @52+5
        Reserved for Consumer: | [57]   | 06 07 08 09  @57+4
      File Attributes: | [61]   | 0x30 @61+1
        00100000 |  | Archive
        00010000 |  | Directory
      Last Write Time: | [62]   | Jan  1, 2001 13:17:00.000000000 @62+4
      File Size: | [66]   | 12345 @66+4
      Filename: | [70]   | FILE.TXT @70+13
    Directory Entry #2 |  | 
      Resume Key: |  | 
        Reserved: | [83]   | 0 @83+1
        Filename: | [84]   | B           @84+11
        Reserved for Server: | [95]   | 01 02 03 04 05  @95+5
        Reserved for Consumer: | [100]   | 06 07 08 09  @100+4
      File Attributes: | [104]   | 0x00 @104+1
        00000000 |  | (no flags)
      Last Write Time: | [105]   | Jan  1, 2001 13:17:00.000000000 @105+4
      File Size: | [109]   | 12345 @109+4
      Filename: | [113]   | B @113+13
)"});
    c.push_back({"search_response_no_entries", Smb(0x81, kResponse, kLongNames, 0, Block({0}, {5, 0, 0})), R"(  Search Directory Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 0 @33+2
    Byte Count: | [35]   | 3 @35+2
    Buffer Format: | [37]   | 5 (Variable Block) @37+1
    Data Length: | [38]   | 0 @38+2
)"});
    c.push_back({"find_close_response_empty_data", Smb(0x84, kResponse, kLongNames, 0, Block({0}, {5, 0, 0})), R"(  Find Close Response |  | 
    Word Count: | [32]   | 1 @32+1
    Reserved: | [33]   | 0 @33+2
    Byte Count: | [35]   | 3 @35+2
    Buffer Format: | [37]   | 5 (Variable Block) @37+1
    Data Length: | [38]   | 0 @38+2
    Data: |  | 
)"});
    c.push_back({"create_print_spool_file_request",
                 Smb(0xC0, kRequest, kLongNames, 0, Block({0, 1}, Join({{4}, Text("job")}))), R"(  Create Print Spool file Request |  | 
    Word Count: | [32]   | 2 @32+1
    Setup Length: | [33]   | 0x0000 @33+2
    Mode: | [35]   | 1 @35+2
    Byte Count: | [37]   | 5 @37+2
    Buffer Format: | [39]   | 4 (ASCII) @39+1
    Identifier String: | [40]   | job @40+4
)"});
    c.push_back({"write_to_print_file_request",
                 Smb(0xC1, kRequest, kLongNames, 0, Block({0x4001}, Join({{1}, {5, 0}, Text("hello", false)}))), R"(  Write to Print File Request |  | 
    Word Count: | [32]   | 1 @32+1
    File Handle: | [33]   | 16385 @33+2
    Byte Count: | [35]   | 8 @35+2
    Buffer Format: | [37]   | 1 (Data Block) @37+1
    Data Length: | [38]   | 5 @38+2
    Data: |  | 
      0000 | [40]   | 68 65 6C 6C 6F                                    hello @40+5
)"});
    c.push_back({"close_and_spool_request", Smb(0xC2, kRequest, kLongNames, 0, Block({0x4001}, {})), R"(  Close and Spool Print Job Request |  | 
    Word Count: | [32]   | 1 @32+1
    File Handle: | [33]   | 16385 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"printer_queue_request", Smb(0xC3, kRequest, kLongNames, 0, Block({10, 0}, {})), R"(  Get Printer Queue Entries Request |  | 
    Word Count: | [32]   | 2 @32+1
    Max Count: | [33]   | 0x000A @33+2
    Start Index: | [35]   | 0 @35+2
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"printer_queue_response_two_entries",
                 Smb(0xC3, kResponse, kLongNames, 0,
                     Block({2, 0}, Join({{1, 56, 0}, QueueEntryBytes(1, "alice"), QueueEntryBytes(2, "bob")}))),
                 R"(  Get Printer Queue Entries Response |  | 
    Word Count: | [32]   | 2 @32+1
    Count: | [33]   | 2 @33+2
    Restart Index: | [35]   | 0 @35+2
    Byte Count: | [37]   | 59 @37+2
    Buffer Format: | [39]   | 1 (Data Block) @39+1
    Data Length: | [40]   | 56 @40+2
    Queue Entry #0 |  | 
      File Time: | [42]   | Jan  1, 2001 13:17:00.000000000 @42+4
      Status: | [46]   | 1 @46+1
      Spool File Number: | [47]   | 1 @47+2
      Spool File Size: | [49]   | 4096 @49+4
      Reserved: | [53]   | 0 @53+1
      Reserved: | [54]   | alice........... @54+16
    Queue Entry #1 |  | 
      File Time: | [70]   | Jan  1, 2001 13:17:00.000000000 @70+4
      Status: | [74]   | 1 @74+1
      Spool File Number: | [75]   | 2 @75+2
      Spool File Size: | [77]   | 4096 @77+4
      Reserved: | [81]   | 0 @81+1
      Reserved: | [82]   | bob............. @82+16
)"});
    c.push_back({"unknown_command_bytes_only", Smb(0xD0, kRequest, kLongNames, 0, Block({}, Text("message", false))), R"(  Send Single Block Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 7 @33+2
    Data: |  | 
      0000 | [35]   | 6D 65 73 73 61 67 65                              message @35+7
)"});
    c.push_back({"unknown_command_with_parameter_words", Smb(0xE0, kRequest, kLongNames, 0, Block({7, 8}, {1})), R"(  unknown Request |  | 
    Word Count: | [32]   | 2 @32+1
    Parameter Words: |  | 
      0000 | [33]   | 07 00 08 00                                       .... @33+4
    Byte Count: | [37]   | 1 @37+2
    Data: |  | 
      0000 | [39]   | 01                                                . @39+1
)"});
    return c;
}

}  // namespace
