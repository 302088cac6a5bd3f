// The SMB command decoders over hand-made messages, one table of layouts per command family: request
// and response bytes -> the exact lines after the SMB header (the command nodes, and what falls to
// the closing dump). The families: core file commands, writes and locks, raw and information, Locking
// AndX, Transaction, copy/move/echo/close, the AndX file commands, negotiate/session/tree (every word
// count their layouts tell apart, and the Session Setup -> Tree Connect chain), Transaction2, the NT
// commands, search and print. Every prefix of every message decodes inside its bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "SMBBlockLines.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"
#include "SMBDecodeSupport.h"
#include "SMBTestSupport.h"
#include "support/TestNames.h"

namespace {

using namespace smb_test;

struct LayoutCase {
    const char* Name;
    Bytes Message;
    const char* Lines;  // every line after the header's last (Multiplex ID)
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.Name;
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

// The two words of a 32-bit value, low word first.
unsigned Low(unsigned value) { return value & 0xFFFF; }
unsigned High(unsigned value) { return value >> 16; }

Bytes Request(unsigned command, const Bytes& block, unsigned flags2 = kLongNames)
{
    return Smb(command, kCaseless, flags2, 0, block);
}

Bytes Response(unsigned command, const Bytes& block, unsigned flags2 = kLongNames)
{
    return Smb(command, kCaseless | kReply, flags2, 0, block);
}

Bytes Cut(Bytes message, size_t length)
{
    message.resize(length);
    return message;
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

class SMBCommandLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SMBCommandLayout, Lines)
{
    const LayoutCase& c = GetParam();
    const std::string lines = CommandLines(DecodeTree(c.Message));
    ShowActual(c.Name, lines);
    EXPECT_EQ(lines, c.Lines);
}

std::vector<LayoutCase> CoreFileCases();
std::vector<LayoutCase> WriteLockCases();
std::vector<LayoutCase> RawCases();
std::vector<LayoutCase> LockingCases();
std::vector<LayoutCase> TransactionCases();
std::vector<LayoutCase> CopyMoveCases();
std::vector<LayoutCase> AndXFileCases();
std::vector<LayoutCase> SessionCases();
std::vector<LayoutCase> Transaction2Cases();
std::vector<LayoutCase> NTCases();
std::vector<LayoutCase> SearchPrintCases();

INSTANTIATE_TEST_SUITE_P(CoreFile, SMBCommandLayout, ::testing::ValuesIn(CoreFileCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(WriteLock, SMBCommandLayout, ::testing::ValuesIn(WriteLockCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(RawAndInformation, SMBCommandLayout, ::testing::ValuesIn(RawCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(LockingAndX, SMBCommandLayout, ::testing::ValuesIn(LockingCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(Transaction, SMBCommandLayout, ::testing::ValuesIn(TransactionCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(CopyMoveEchoClose, SMBCommandLayout, ::testing::ValuesIn(CopyMoveCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(AndXFile, SMBCommandLayout, ::testing::ValuesIn(AndXFileCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(Session, SMBCommandLayout, ::testing::ValuesIn(SessionCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(Transaction2, SMBCommandLayout, ::testing::ValuesIn(Transaction2Cases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(NT, SMBCommandLayout, ::testing::ValuesIn(NTCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(SearchPrint, SMBCommandLayout, ::testing::ValuesIn(SearchPrintCases()), test_support::ParamName());

// Every prefix of every layout message stays inside its bytes, in the tree and in the summary.
TEST(SMBCommandDamage, EveryPrefixOfEveryLayoutMessage)
{
    for (auto family : {CoreFileCases, WriteLockCases, RawCases, LockingCases, TransactionCases, CopyMoveCases,
                        AndXFileCases, SessionCases, Transaction2Cases, NTCases, SearchPrintCases}) {
        for (const LayoutCase& c : family()) {
            for (size_t n = 0; n <= c.Message.size(); ++n) {
                int end = -1;
                DecodeTree(c.Message, n, &end);
                EXPECT_GE(end, 0) << c.Name << " prefix " << n;
                EXPECT_LE(end, static_cast<int>(n)) << c.Name << " prefix " << n;
                DecodeSummary(c.Message, n);
            }
        }
    }
}

// The codes that these families decode have decoders of their own; the codes between them that no
// family names stay with the unknown-command decode.
TEST(SMBCommandTable, FamiliesOwnTheirCodes)
{
    const int own[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                       0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x1A, 0x1B, 0x1D, 0x1E, 0x20, 0x22, 0x23,
                       0x24, 0x25, 0x26, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x31};
    for (int code : own)
        EXPECT_NE(GetSMBCommandDecoder(static_cast<BYTE>(code)), &DecodeSMBUnknownCommand) << code;
    for (int code : {0x15, 0x19, 0x1C, 0x1F, 0x21, 0x27, 0x28, 0x30})
        EXPECT_EQ(GetSMBCommandDecoder(static_cast<BYTE>(code)), &DecodeSMBUnknownCommand) << code;
}

namespace {
struct NameCase {
    const char* Name;
    const char* (*Lookup)(UINT);
    UINT Code;
    const char* Text;
};

void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.Name;
}
}  // namespace

class SMBCommandName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SMBCommandName, Text)
{
    EXPECT_STREQ(GetParam().Lookup(GetParam().Code), GetParam().Text);
}

const NameCase kNameCases[] = {
    {"andx_read", &GetSMBAndXCommandName, 0x2E, "Read AndX"},
    {"andx_none", &GetSMBAndXCommandName, 0xFF, "unknown"},
    {"andx_invalid", &GetSMBAndXCommandName, 0xFE, "SMBinvalid"},
    {"andx_low_byte", &GetSMBAndXCommandName, 0x175, "Tree Connect AndX"},
    {"oplock_level_2", &GetSMBOplockLevelName, 1, "Level 2 oplock currently held by client"},
    {"oplock_other", &GetSMBOplockLevelName, 2, "unknown"},
    {"open_function_low_bits", &GetSMBOpenFunctionName, 0x0012, "Truncate file if it exists"},
    {"open_function_unknown", &GetSMBOpenFunctionName, 0x0007, "unknown"},
    {"open_action_oplock", &GetSMBOpenActionName, 0x8002, "The file did not exist but was created and an OpLock was granted"},
    {"open_action_unknown", &GetSMBOpenActionName, 0x0004, "unknown"},
    {"file_type_pipe", &GetSMBFileTypeName, 2, "Named pipe in message mode"},
    {"file_type_unknown", &GetSMBFileTypeName, 0xFFFF, "unknown"},
};

INSTANTIATE_TEST_SUITE_P(Tables, SMBCommandName, ::testing::ValuesIn(kNameCases), test_support::ParamName());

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

// ---- Core file commands, writes and locks, raw and information, Locking AndX, Transaction,
// copy, move, echo and close, the AndX file commands ----------------------------------------------

std::vector<LayoutCase> CoreFileCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"create_directory_request", Request(0x00, Block({}, Join({{4}, Text("\\NEW")}))), R"(  Create Directory Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 6 @33+2
    Buffer Format: | [35]   | 4 (ASCII) @35+1
    Directory Name: | [36]   | \NEW @36+5
)"});
    c.push_back({"delete_directory_response_bytes_to_dump", Response(0x01, Block({}, {0xEE})), R"(  Delete Directory Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    c.push_back({"open_file_request", Request(0x02, Block({0x0042, 0x0016}, Join({{4}, Text("A.TXT")}))), R"(  Open File Request |  | 
    Word Count: | [32]   | 2 @32+1
    Desired Access: | [33]   | 0x0042 @33+2
      0000000001110000 |  | Sharing Mode
      0000000000000111 |  | Access Mode
    Search Attributes: | [35]   | 0x0016 @35+2
      0000000000010000 |  | Directory
      0000000000000100 |  | System
      0000000000000010 |  | Hidden
    Byte Count: | [37]   | 7 @37+2
    Buffer Format: | [39]   | 4 (ASCII) @39+1
    Filename: | [40]   | A.TXT @40+6
)"});
    c.push_back({"open_file_response", Response(0x02, Block({0x4001, 0x0021, 0, 0, 100, 0, 0x0002}, {})), R"(  Open File Response |  | 
    Word Count: | [32]   | 7 @32+1
    FID: | [33]   | 0x4001 @33+2
    File Attributes: | [35]   | 0x0021 @35+2
      0000000000100000 |  | Archive
      0000000000000001 |  | Read Only
    Last Write Time: | [37]   | Jan  1, 1970 00:00:00.000000000 @37+4
    Data Size: | [41]   | 100 @41+4
    Granted Access: | [45]   | 2 @45+2
      0000000000000111 |  | Access Mode
    Byte Count: | [47]   | 0 @47+2
)"});
    c.push_back({"open_file_response_no_attributes", Response(0x02, Block({0x4001, 0, 0xFFFF, 0xFFFF, 0, 0, 0}, {})), R"(  Open File Response |  | 
    Word Count: | [32]   | 7 @32+1
    FID: | [33]   | 0x4001 @33+2
    File Attributes: | [35]   | 0x0000 @35+2
      0000000000000000 |  | (no flags)
    Last Write Time: | [37]   | 0xFFFFFFFF (no time specified) @37+4
    Data Size: | [41]   | 0 @41+4
    Granted Access: | [45]   | 0 @45+2
      0000000000000000 |  | (no flags)
    Byte Count: | [47]   | 0 @47+2
)"});
    c.push_back({"create_file_request", Request(0x03, Block({0x0020, 0, 0}, Join({{4}, Text("B")}))), R"(  Create File Request |  | 
    Word Count: | [32]   | 3 @32+1
    File Attributes: | [33]   | 0x0020 @33+2
      0000000000100000 |  | Archive
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 3 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Filename: | [42]   | B @42+2
)"});
    c.push_back({"create_file_response", Response(0x03, Block({0x4002}, {})),
                 R"(  Create File Response |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4002 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"close_file_request", Request(0x04, Block({0x4001, 0xFFFF, 0xFFFF}, {})),
                 R"(  Close File Request |  | 
    Word Count: | [32]   | 3 @32+1
    FID: | [33]   | 0x4001 @33+2
    Last Write Time: | [35]   | 0xFFFFFFFF (no time specified) @35+4
    Byte Count: | [39]   | 0 @39+2
)"});
    c.push_back({"flush_file_request", Request(0x05, Block({0x4001}, {})),
                 R"(  Flush File Buffers Request |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4001 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"delete_file_request_unicode", Request(0x06, Block({0x0006}, Join({{4}, Utf16("X")})), kLongNames | kUnicode), R"(  Delete File Request |  | 
    Word Count: | [32]   | 1 @32+1
    Search Attributes: | [33]   | 0x0006 @33+2
    Byte Count: | [35]   | 5 @35+2
    Buffer Format: | [37]   | 4 (ASCII) @37+1
    Filename: | [38]   | X @38+4
)"});
    c.push_back({"rename_file_request_8bit", Request(0x07, Block({0x0016}, Join({{4}, Text("AB"), {4}, Text("C")}))), R"(  Rename File Request |  | 
    Word Count: | [32]   | 1 @32+1
    Search Attributes: | [33]   | 0x0016 @33+2
    Byte Count: | [35]   | 7 @35+2
    Old Filename |  | 
      Buffer Format: | [37]   | 4 (ASCII) @37+1
      Filename: | [38]   | AB @38+3
    New Filename |  | 
      Buffer Format: | [41]   | 4 (ASCII) @41+1
      Filename: | [42]   | C @42+2
)"});
    c.push_back({"rename_file_request_unicode_new_name_padded",
                 Request(0x07, Block({0x0016}, Join({{4}, Utf16("A"), {4}, {0}, Utf16("B")})), kLongNames | kUnicode), R"(  Rename File Request |  | 
    Word Count: | [32]   | 1 @32+1
    Search Attributes: | [33]   | 0x0016 @33+2
    Byte Count: | [35]   | 11 @35+2
    Old Filename |  | 
      Buffer Format: | [37]   | 4 (ASCII) @37+1
      Filename: | [38]   | A @38+4
    New Filename |  | 
      Buffer Format: | [42]   | 4 (ASCII) @42+1
      Filename: | [44]   | B @44+4
    Padding: | [43]   | 0x00 @43+1
)"});
    c.push_back({"get_file_attributes_request", Request(0x08, Block({}, Join({{4}, Text("\\")}))), R"(  Get File Attributes Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 3 @33+2
    Buffer Format: | [35]   | 4 (ASCII) @35+1
    Filename: | [36]   | \ @36+2
)"});
    c.push_back({"get_file_attributes_response",
                 Response(0x08, Block({0x0010, 0, 0, Low(70000), High(70000), 1, 2, 3, 4, 5}, {0xEE})), R"(  Get File Attributes Response |  | 
    Word Count: | [32]   | 10 @32+1
    File Attributes: | [33]   | 0x0010 @33+2
      0000000000010000 |  | Directory
    Last Write Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    File Size: | [39]   | 70000 @39+4
    Reserved: | [43]   | 01 00 02 00 03 00 04 00 05 00  @43+10
    Byte Count: | [53]   | 1 @53+2
Protocol Data |  | 
  0000 | [55]   | EE                                                . @55+1
)"});
    c.push_back({"set_file_attributes_request",
                 Request(0x09, Block({0x0001, 0, 0, 0, 0, 0, 0, 0}, Join({{4}, Text("F")}))), R"(  Set File Attributes Request |  | 
    Word Count: | [32]   | 8 @32+1
    File Attributes: | [33]   | 0x0001 @33+2
      0000000000000001 |  | Read Only
    Last Write Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Reserved: | [39]   | 00 00 00 00 00 00 00 00 00 00  @39+10
    Byte Count: | [49]   | 3 @49+2
    Buffer Format: | [51]   | 4 (ASCII) @51+1
    Filename: | [52]   | F @52+2
)"});
    c.push_back({"read_file_request", Request(0x0A, Block({0x4001, 512, Low(4096), High(4096), 0}, {})), R"(  Read File Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 512 @35+2
    Offset: | [37]   | 4096 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 0 @43+2
)"});
    {
        Bytes message = Response(0x0A, Block({3, 0, 0, 0, 0}, Join({{1}, {20, 0}, {0x61, 0x62, 0x63}})));
        c.push_back({"read_file_response_data_past_frame", message,
                     R"(  Read File Response |  | 
    Word Count: | [32]   | 5 @32+1
    Count: | [33]   | 3 @33+2
    Reserved: | [35]   | 00 00 00 00 00 00 00 00  @35+8
    Byte Count: | [43]   | 6 @43+2
    Buffer Format: | [45]   | 1 (Data Block) @45+1
    Data Length: | [46]   | 20 @46+2
    Data: |  | 
      0000 | [48]   | 61 62 63                                          abc @48+3
)"});
    }
    return c;
}

std::vector<LayoutCase> WriteLockCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"write_bytes_request", Request(0x0B, Block({0x4001, 3, 16, 0, 0}, Join({{1}, {3, 0}, {1, 2, 3}}))), R"(  Write Bytes Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 3 @35+2
    Offset: | [37]   | 16 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 6 @43+2
    Buffer Format: | [45]   | 1 (Data Block) @45+1
    Data Length: | [46]   | 3 @46+2
    Data: |  | 
      0000 | [48]   | 01 02 03                                          ... @48+3
)"});
    c.push_back({"write_bytes_request_data_past_frame",
                 Request(0x0B, Block({0x4001, 3, 16, 0, 0}, Join({{1}, {40, 0}, {1, 2, 3}}))),
                 R"(  Write Bytes Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 3 @35+2
    Offset: | [37]   | 16 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 6 @43+2
    Buffer Format: | [45]   | 1 (Data Block) @45+1
    Data Length: | [46]   | 40 @46+2
    Data: |  | 
      0000 | [48]   | 01 02 03                                          ... @48+3
)"});
    c.push_back({"write_bytes_response", Response(0x0B, Block({3}, {})),
                 R"(  Write Bytes Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 3 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"lock_byte_range_request", Request(0x0C, Block({1, Low(65536), High(65536), 16, 0}, {})), R"(  Lock Byte Range Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x0001 @33+2
    Count: | [35]   | 65536 @35+4
    Offset: | [39]   | 16 @39+4
    Byte Count: | [43]   | 0 @43+2
)"});
    c.push_back({"unlock_byte_range_response", Response(0x0D, Block({}, {0xEE})),
                 R"(  Unlock Byte Range Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    c.push_back({"create_temporary_file_request", Request(0x0E, Block({0, 0, 0}, Join({{4}, Text("\\TMP")}))), R"(  Create Temporary File Request |  | 
    Word Count: | [32]   | 3 @32+1
    Reserved: | [33]   | 0 @33+2
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 6 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Directory Name: | [42]   | \TMP @42+5
)"});
    c.push_back({"create_temporary_file_response", Response(0x0E, Block({0x4003}, Join({{4}, Text("T1")}))), R"(  Create Temporary File Response |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4003 @33+2
    Byte Count: | [35]   | 4 @35+2
    Buffer Format: | [37]   | 4 (ASCII) @37+1
    Filename: | [38]   | T1 @38+3
)"});
    c.push_back({"create_new_file_request", Request(0x0F, Block({0x0021, 0, 0}, Join({{4}, Text("")}))), R"(  Create File Request |  | 
    Word Count: | [32]   | 3 @32+1
    File Attributes: | [33]   | 0x0021 @33+2
      0000000000100000 |  | Archive
      0000000000000001 |  | Read Only
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 2 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Filename: | [42]   | (empty) @42+1
)"});
    c.push_back({"create_new_file_request_no_attributes", Request(0x0F, Block({0, 0, 0}, Join({{4}, Text("N")}))), R"(  Create File Request |  | 
    Word Count: | [32]   | 3 @32+1
    File Attributes: | [33]   | 0x0000 @33+2
      0000000000000000 |  | (no flags)
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 3 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Filename: | [42]   | N @42+2
)"});
    c.push_back({"check_directory_request_unicode", Request(0x10, Block({}, Join({{4}, Utf16("\\D")})), kLongNames | kUnicode), R"(  Check Directory Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 7 @33+2
    Buffer Format: | [35]   | 4 (ASCII) @35+1
    Directory Name: | [36]   | \D @36+6
)"});
    c.push_back({"process_exit_request", Request(0x11, Block({}, {0xEE})),
                 R"(  Process Exit Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    c.push_back({"seek_in_file_request", Request(0x12, Block({0x4001, 2, 10, 0}, {})),
                 R"(  Seek in File Request |  | 
    Word Count: | [32]   | 4 @32+1
    FID: | [33]   | 0x4001 @33+2
    Mode: | [35]   | 2 @35+2
    Offset: | [37]   | 10 @37+4
    Byte Count: | [41]   | 0 @41+2
)"});
    c.push_back({"seek_in_file_response", Response(0x12, Block({Low(100000), High(100000)}, {})), R"(  Seek in File Response |  | 
    Word Count: | [32]   | 2 @32+1
    Offset: | [33]   | 100000 @33+4
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"lock_and_read_request", Request(0x13, Block({0x4001, 10, 0, 0, 0}, {})), R"(  Lock and Read Bytes Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 10 @35+2
    Offset: | [37]   | 0 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 0 @43+2
)"});
    c.push_back({"lock_and_read_response", Response(0x13, Block({2, 0x0201, 0x0403, 0x0605, 0x0807}, Join({{1}, {2, 0}, {9, 9}}))), R"(  Lock and Read Bytes Response |  | 
    Word Count: | [32]   | 5 @32+1
    Count: | [33]   | 2 @33+2
    Reserved: | [35]   | 01 02 03 04 05 06 07 08  @35+8
    Byte Count: | [43]   | 5 @43+2
    Buffer Format: | [45]   | 1 (Data Block) @45+1
    Data Length: | [46]   | 2 @46+2
    Data: |  | 
      0000 | [48]   | 09 09                                             .. @48+2
)"});
    c.push_back({"write_and_unlock_request", Request(0x14, Block({0x4001, 1, 0, 0, 0}, Join({{1}, {1, 0}, {7}}))), R"(  Write Bytes and Unlock Range Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 1 @35+2
    Offset: | [37]   | 0 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 4 @43+2
    Buffer Format: | [45]   | 1 (Data Block) @45+1
    Data Length: | [46]   | 1 @46+2
    Data: |  | 
      0000 | [48]   | 07                                                . @48+1
)"});
    return c;
}

std::vector<LayoutCase> RawCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"read_raw_request_10_words", Request(0x1A, Block({0x4001, 0, 0, 512, 0, 100, 0, 0, 1, 0}, {})), R"(  Read Raw Bytes Request |  | 
    Word Count: | [32]   | 10 @32+1
    FID: | [33]   | 0x4001 @33+2
    Offset: | [35]   | 0 @35+4
    Max Count: | [39]   | 512 @39+2
    Min Count: | [41]   | 0 @41+2
    Timeout: | [43]   | 100 @43+4
    Reserved: | [47]   | 0 @47+2
    Offset High: | [49]   | 1 @49+4
    Byte Count: | [53]   | 0 @53+2
)"});
    c.push_back({"read_raw_request_8_words", Request(0x1A, Block({0x4001, 0, 0, 512, 0, 100, 0, 0}, {})), R"(  Read Raw Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    FID: | [33]   | 0x4001 @33+2
    Offset: | [35]   | 0 @35+4
    Max Count: | [39]   | 512 @39+2
    Min Count: | [41]   | 0 @41+2
    Timeout: | [43]   | 100 @43+4
    Reserved: | [47]   | 0 @47+2
    Byte Count: | [49]   | 0 @49+2
)"});
    c.push_back({"read_raw_response_alone", Response(0x1A, Block({1}, {0xEE})),
                 R"(  Read Raw Bytes Response |  | 
Protocol Data |  | 
  0000 | [32]   | 01 01 00 01 00 EE                                 ...... @32+6
)"});
    c.push_back({"read_mpx_request", Request(0x1B, Block({0x4001, 0, 0, 512, 0, 0, 0, 0}, {})),
                 R"(  READ_MPX Request |  | 
    Word Count: | [32]   | 8 @32+1
    FID: | [33]   | 0x4001 @33+2
    Offset: | [35]   | 0 @35+4
    Max Count: | [39]   | 512 @39+2
    Min Count: | [41]   | 0 @41+2
    Reserved1: | [43]   | 0 @43+4
    Reserved2: | [47]   | 0 @47+2
    Byte Count: | [49]   | 0 @49+2
)"});
    c.push_back({"read_mpx_response_padding", Response(0x1B, Block({0, 0, 10, 0, 0, 0, 10, 51}, Join({{0xAA, 0xAA}, Bytes(10, 0x31)}))), R"(  READ_MPX Response |  | 
    Word Count: | [32]   | 8 @32+1
    Offset: | [33]   | 0 @33+4
    Count: | [37]   | 10 @37+2
    Reserved: | [39]   | 0 @39+2
    Data Compaction Mode: | [41]   | 0 @41+2
    Reserved: | [43]   | 0 @43+2
    Data Length: | [45]   | 10 @45+2
    Data Offset: | [47]   | 51 @47+2
    Byte Count: | [49]   | 12 @49+2
    Padding: | [51]   | AA AA  @51+2
    Data: |  | 
      0000 | [53]   | 31 31 31 31 31 31 31 31-31 31                     1111111111 @53+10
)"});
    c.push_back({"read_mpx_response_no_padding", Response(0x1B, Block({0, 0, 10, 0, 0, 0, 10, 49}, Bytes(10, 0x31))), R"(  READ_MPX Response |  | 
    Word Count: | [32]   | 8 @32+1
    Offset: | [33]   | 0 @33+4
    Count: | [37]   | 10 @37+2
    Reserved: | [39]   | 0 @39+2
    Data Compaction Mode: | [41]   | 0 @41+2
    Reserved: | [43]   | 0 @43+2
    Data Length: | [45]   | 10 @45+2
    Data Offset: | [47]   | 49 @47+2
    Byte Count: | [49]   | 10 @49+2
    Data: |  | 
      0000 | [51]   | 31 31 31 31 31 31 31 31-31 31                     1111111111 @51+10
)"});
    c.push_back({"write_raw_request", Request(0x1D, Block({0x4001, 4, 0, 0, 0, 0, 0, 1, 0, 0, 4, 59}, {1, 2, 3, 4})), R"(  Write Raw Bytes Request |  | 
    Word Count: | [32]   | 12 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 4 @35+2
    Reserved1: | [37]   | 0 @37+2
    Offset: | [39]   | 0 @39+4
    Timeout: | [43]   | 0 @43+4
    Write Mode: | [47]   | 1 @47+2
    Reserved2: | [49]   | 0 @49+4
    Data Length: | [53]   | 4 @53+2
    Data Offset: | [55]   | 59 @55+2
    Byte Count: | [57]   | 4 @57+2
    Data: |  | 
      0000 | [59]   | 01 02 03 04                                       .... @59+4
)"});
    c.push_back({"write_raw_response", Response(0x1D, Block({0}, {})),
                 R"(  Write Raw Bytes Response |  | 
    Word Count: | [32]   | 1 @32+1
    Remaining: | [33]   | 0 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"write_mpx_request_data_past_frame",
                 Request(0x1E, Block({0x4001, 4, 0, 0, 0, 0, 0, 1, 1, 0, 40, 59}, {1, 2, 3, 4})), R"(  Write Block Multiplex Request |  | 
    Word Count: | [32]   | 12 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 4 @35+2
    Reserved1: | [37]   | 0 @37+2
    Offset: | [39]   | 0 @39+4
    Timeout: | [43]   | 0 @43+4
    Write Mode: | [47]   | 1 @47+2
    Request Mask: | [49]   | 1 @49+4
    Data Length: | [53]   | 40 @53+2
    Data Offset: | [55]   | 59 @55+2
    Byte Count: | [57]   | 4 @57+2
    Data: |  | 
      0000 | [59]   | 01 02 03 04                                       .... @59+4
)"});
    c.push_back({"write_mpx_response", Response(0x1E, Block({1, 0}, {})),
                 R"(  Write Block Multiplex Response |  | 
    Word Count: | [32]   | 2 @32+1
    Response Mask: | [33]   | 1 @33+4
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"write_complete_request", Request(0x20, Block({7}, {})),
                 R"(  Write Complete Request |  | 
    Word Count: | [32]   | 1 @32+1
    Remaining: | [33]   | 7 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"write_complete_response", Response(0x20, Block({7}, {})),
                 R"(  Write Complete Response |  | 
    Word Count: | [32]   | 1 @32+1
    Remaining: | [33]   | 7 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"set_file_information_request_no_times", Request(0x22, Block({0x4001, 0, 0, 0, 0, 0, 0}, {})), R"(  Set File Information Request |  | 
    Word Count: | [32]   | 7 @32+1
    FID: | [33]   | 0x4001 @33+2
    Creation Time: | [35]   | 0x00000000 (no time specified) @35+4
    Last Access Time: | [39]   | 0x00000000 (no time specified) @39+4
    Last Write Time: | [43]   | 0x00000000 (no time specified) @43+4
    Byte Count: | [47]   | 0 @47+2
)"});
    c.push_back({"get_file_information_request", Request(0x23, Block({0x4001}, {})),
                 R"(  Get File Information Request |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4001 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"get_file_information_response",
                 Response(0x23, Block({0x3021, 0x6000, 0xFFFF, 0xFFFF, 0x3021, 0x003C, 1000, 0, 4096, 0, 0x0010}, {})), R"(  Get File Information Response |  | 
    Word Count: | [32]   | 11 @32+1
    Creation Time: | [33]   | Jan  1, 2004 12:00:00.000000000 @33+4
    Last Access Time: | [37]   | 0xffffffff (no time specified) @37+4
    Last Write Time: | [41]   | Jan  1, 2004 00:01:56.000000000 @41+4
    File Data Size: | [45]   | 1000 @45+4
    File Allocation Size: | [49]   | 4096 @49+4
    File Attributes: | [53]   | 0x0010 @53+2
      0000000000010000 |  | Directory
    Byte Count: | [55]   | 0 @55+2
)"});
    return c;
}

// A Locking AndX request: the AndX words, the FID, lock type and oplock level, the timeout and the
// two counts, then ranges.
Bytes LockingRequest(unsigned next, unsigned offset, unsigned type, unsigned oplock, unsigned unlocks, unsigned locks,
                     const Bytes& ranges)
{
    FrameBuilder b;
    b.U8(8).U8(next).U8(0).LE16(offset).LE16(0x4001).U8(type).U8(oplock).LE16(Low(5000)).LE16(High(5000));
    b.LE16(unlocks).LE16(locks).LE16(static_cast<unsigned>(ranges.size())).Raw(ranges);
    return b.Get();
}

Bytes LargeRange(unsigned pid, unsigned long long offset, unsigned long long length)
{
    FrameBuilder b;
    b.LE16(pid).LE16(0);
    b.LE16(Low(static_cast<unsigned>(offset >> 32))).LE16(High(static_cast<unsigned>(offset >> 32)));
    b.LE16(Low(static_cast<unsigned>(offset))).LE16(High(static_cast<unsigned>(offset)));
    b.LE16(Low(static_cast<unsigned>(length >> 32))).LE16(High(static_cast<unsigned>(length >> 32)));
    b.LE16(Low(static_cast<unsigned>(length))).LE16(High(static_cast<unsigned>(length)));
    return b.Get();
}

Bytes SmallRange(unsigned pid, unsigned offset, unsigned length)
{
    return FrameBuilder().LE16(pid).LE16(Low(offset)).LE16(High(offset)).LE16(Low(length)).LE16(High(length)).Get();
}

std::vector<LayoutCase> LockingCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"large_files_one_lock", Request(0x24, LockingRequest(0xFF, 0, 0x10, 0, 0, 1, LargeRange(7, 5000000, 999999))), R"(  Lock or Unlock Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    Lock Type: | [39]   | 16 @39+1
      00010000 |  | Large Files
    Oplock Level: | [40]   | 0 (Client is not holding oplock on this file) @40+1
    Timeout: | [41]   | 5000 @41+4
    Number Of Unlocks: | [45]   | 0 @45+2
    Number Of Locks: | [47]   | 1 @47+2
    Byte Count: | [49]   | 20 @49+2
    Lock Range #1 |  | 
      PID: | [51]   | 7 @51+2
      Offset: | [55]   | 5.000M @55+8
      Length: | [63]   | 999,999 @63+8
)"});
    c.push_back({"shared_unlock_and_lock", Request(0x24, LockingRequest(0xFF, 0, 0x01, 1, 1, 1,
                                                                         Join({SmallRange(1, 16, 4), SmallRange(2, 32, 8)}))), R"(  Lock or Unlock Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    Lock Type: | [39]   | 1 @39+1
      00000001 |  | Shared
    Oplock Level: | [40]   | 1 (Level 2 oplock currently held by client) @40+1
    Timeout: | [41]   | 5000 @41+4
    Number Of Unlocks: | [45]   | 1 @45+2
    Number Of Locks: | [47]   | 1 @47+2
    Byte Count: | [49]   | 20 @49+2
    Unlock Range #1 |  | 
      PID: | [51]   | 1 @51+2
      Offset: | [53]   | 16 @53+4
      Length: | [57]   | 4 @57+4
    Lock Range #1 |  | 
      PID: | [61]   | 2 @61+2
      Offset: | [63]   | 32 @63+4
      Length: | [67]   | 8 @67+4
)"});
    c.push_back({"no_ranges_no_flags", Request(0x24, LockingRequest(0xFF, 0, 0, 2, 0, 0, {})), R"(  Lock or Unlock Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    Lock Type: | [39]   | 0 @39+1
      00000000 |  | (no flags)
    Oplock Level: | [40]   | 2 (unknown) @40+1
    Timeout: | [41]   | 5000 @41+4
    Number Of Unlocks: | [45]   | 0 @45+2
    Number Of Locks: | [47]   | 0 @47+2
    Byte Count: | [49]   | 0 @49+2
)"});
    c.push_back({"locks_past_frame", Request(0x24, LockingRequest(0xFF, 0, 0x11, 0, 0, 3, Cut(LargeRange(3, 1, 2), 9))), R"(  Lock or Unlock Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    Lock Type: | [39]   | 17 @39+1
      00010000 |  | Large Files
      00000001 |  | Shared
    Oplock Level: | [40]   | 0 (Client is not holding oplock on this file) @40+1
    Timeout: | [41]   | 5000 @41+4
    Number Of Unlocks: | [45]   | 0 @45+2
    Number Of Locks: | [47]   | 3 @47+2
    Byte Count: | [49]   | 9 @49+2
    Lock Range #1 |  | 
      PID: | [51]   | 3 @51+2
Protocol Data |  | 
  0000 | [53]   | 00 00 00 00 00 00 01                              ....... @53+7
)"});
    c.push_back({"response", Response(0x24, Join({Block({0x00FF, 0}, {})})),
                 R"(  Lock or Unlock Bytes Response |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Byte Count: | [37]   | 0 @37+2
)"});
    {
        // The lock request's block ends at header offset 32 + 19; the read request follows it.
        const Bytes read = Block({0x00FF, 0, 0x4001, 0, 0, 512, 512, 0, 0, 0}, {});
        c.push_back({"chained_to_read_andx", Request(0x24, Join({LockingRequest(0x2E, 51, 0, 0, 0, 0, {}), read})), R"(  Lock or Unlock Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    AndX Command: | [33]   | 46 (Read AndX) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 51 @35+2
    FID: | [37]   | 0x4001 @37+2
    Lock Type: | [39]   | 0 @39+1
      00000000 |  | (no flags)
    Oplock Level: | [40]   | 0 (Client is not holding oplock on this file) @40+1
    Timeout: | [41]   | 5000 @41+4
    Number Of Unlocks: | [45]   | 0 @45+2
    Number Of Locks: | [47]   | 0 @47+2
    Byte Count: | [49]   | 0 @49+2
  Read Bytes and X Request |  | 
    Word Count: | [51]   | 10 @51+1
    AndX Command: | [52]   | 255 (unknown) @52+1
    AndX Reserved: | [53]   | 0 @53+1
    AndX Offset: | [54]   | 0 @54+2
    FID: | [56]   | 0x4001 @56+2
    Offset: | [58]   | 0 @58+4
    Max Count: | [62]   | 512 @62+2
    Min Count: | [64]   | 512 @64+2
    Max Count High: | [66]   | 0 @66+4
    Remaining: | [70]   | 0 @70+2
    Byte Count: | [72]   | 0 @72+2
)"});
    }
    return c;
}

// A Transaction request with the given setup words and name, then its parameters and data; the
// parameter offset points right after the name (padding adds to it).
Bytes TransactionRequest(const std::vector<unsigned>& setup, const Bytes& name, const Bytes& data, bool unicode,
                         unsigned padding = 0)
{
    const unsigned nameAt = 32 + 31 + 2 * static_cast<unsigned>(setup.size()) + (unicode ? 1 : 0);
    const unsigned parameterOffset = nameAt + static_cast<unsigned>(name.size()) + padding;
    FrameBuilder b;
    b.U8(14 + static_cast<unsigned>(setup.size()));
    b.LE16(static_cast<unsigned>(data.size())).LE16(0).LE16(0).LE16(0).U8(0).U8(0).LE16(0x0002).LE16(0).LE16(0).LE16(0);
    b.LE16(static_cast<unsigned>(data.size())).LE16(parameterOffset).LE16(0).LE16(0);
    b.U8(static_cast<unsigned>(setup.size())).U8(0);
    for (unsigned word : setup)
        b.LE16(word);
    b.LE16((unicode ? 1u : 0u) + static_cast<unsigned>(name.size()) + padding + static_cast<unsigned>(data.size()));
    if (unicode)
        b.U8(0);
    b.Raw(name).Fill(padding, 0xCC).Raw(data);
    return b.Get();
}

std::vector<LayoutCase> TransactionCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"mailslot_unicode_lower_case",
                 Request(0x25, TransactionRequest({1, 1, 2}, Utf16("\\mailslot\\b"), {0x0F, 0x01}, true), kLongNames | kUnicode), R"(  Transaction Request |  | 
    Word Count: | [32]   | 17 @32+1
    Total Parameter Count: | [33]   | 2 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 2 @51+2
    Parameter Offset: | [53]   | 94 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 3 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 1 (Write Mail Slot) @61+2
    Setup: |  | 
      0000 | [63]   | 01 00 02 00                                       .... @63+4
    Byte Count: | [67]   | 27 @67+2
    Padding: | [69]   | 0x00 @69+1
    Name: | [70]   | \mailslot\b @70+24
    Mailslot Write |  | 
      0000 | [94]   | 0F 01                                             .. @94+2
)"});
    c.push_back({"mailslot_8bit", Request(0x25, TransactionRequest({1, 1, 2}, Text("\\MAILSLOT\\BROWSE"), {0x0F, 0x01}, false)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 17 @32+1
    Total Parameter Count: | [33]   | 2 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 2 @51+2
    Parameter Offset: | [53]   | 86 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 3 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 1 (Write Mail Slot) @61+2
    Setup: |  | 
      0000 | [63]   | 01 00 02 00                                       .... @63+4
    Byte Count: | [67]   | 19 @67+2
    Name: | [69]   | \MAILSLOT\BROWSE @69+17
    Mailslot Write |  | 
      0000 | [86]   | 0F 01                                             .. @86+2
)"});
    c.push_back({"lanman_server_enum",
                 Request(0x25, TransactionRequest({}, Text("\\PIPE\\LANMAN"), {0x68, 0x00, 0x57, 0x72, 0x00}, false)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 14 @32+1
    Total Parameter Count: | [33]   | 5 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 5 @51+2
    Parameter Offset: | [53]   | 76 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 0 @59+1
    Reserved: | [60]   | 0 @60+1
    Byte Count: | [61]   | 18 @61+2
    Name: | [63]   | \PIPE\LANMAN @63+13
    LANMAN Remote API Request |  | 
      Function Code: | [76]   | 104 (NetServerEnum2) @76+2
      Data: |  | 
        0000 | [78]   | 57 72 00                                          Wr. @78+3
)"});
    c.push_back({"pipe_transact_padding_to_parameters",
                 Request(0x25, TransactionRequest({0x26, 0x4001}, Text("\\PIPE\\"), {5, 0, 11, 3}, false, 3)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 16 @32+1
    Total Parameter Count: | [33]   | 4 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 4 @51+2
    Parameter Offset: | [53]   | 77 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 2 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 38 (TransactNmPipe) @61+2
    Setup: |  | 
      0000 | [63]   | 01 40                                             .@ @63+2
    Byte Count: | [65]   | 14 @65+2
    Name: | [67]   | \PIPE\ @67+7
    Padding: | [74]   | CC CC CC  @74+3
    TransactNmPipe Request |  | 
      0000 | [77]   | 05 00 0B 03                                       .... @77+4
)"});
    c.push_back({"pipe_one_setup_word", Request(0x25, TransactionRequest({0x26}, Text("\\PIPE\\"), {5}, false)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 15 @32+1
    Total Parameter Count: | [33]   | 1 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 1 @51+2
    Parameter Offset: | [53]   | 72 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 1 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 38 (TransactNmPipe) @61+2
    Setup: |  | 
    Byte Count: | [63]   | 8 @63+2
    Name: | [65]   | \PIPE\ @65+7
    TransactNmPipe Request |  | 
      0000 | [72]   | 05                                                . @72+1
)"});
    c.push_back({"pipe_unknown_function", Request(0x25, TransactionRequest({0x36, 0x4001}, Text("\\PIPE\\"), {5}, false)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 16 @32+1
    Total Parameter Count: | [33]   | 1 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 1 @51+2
    Parameter Offset: | [53]   | 74 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 2 @59+1
    Reserved: | [60]   | 0 @60+1
    Subcommand Code | [61]   | 54 (unknown) @61+2
    Setup: |  | 
      0000 | [63]   | 01 40                                             .@ @63+2
    Byte Count: | [65]   | 8 @65+2
    Name: | [67]   | \PIPE\ @67+7
    Data: |  | 
      0000 | [74]   | 05                                                . @74+1
)"});
    c.push_back({"pipe_without_setup", Request(0x25, TransactionRequest({}, Text("\\PIPE\\"), {5}, false)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 14 @32+1
    Total Parameter Count: | [33]   | 1 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 1 @51+2
    Parameter Offset: | [53]   | 70 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 0 @59+1
    Reserved: | [60]   | 0 @60+1
    Byte Count: | [61]   | 8 @61+2
    Name: | [63]   | \PIPE\ @63+7
    Data: |  | 
      0000 | [70]   | 05                                                . @70+1
)"});
    c.push_back({"name_ends_the_bytes", Request(0x25, TransactionRequest({}, Text("\\OTHER"), {}, false)), R"(  Transaction Request |  | 
    Word Count: | [32]   | 14 @32+1
    Total Parameter Count: | [33]   | 0 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Max Parameter Count: | [37]   | 0 @37+2
    Max Data Count: | [39]   | 0 @39+2
    Max Setup Count: | [41]   | 0 @41+1
    Reserved: | [42]   | 0 @42+1
    Flags: | [43]   | 0x0002 @43+2
      0000000000000010 |  | One Way Transaction
    Timeout: | [45]   | 0 @45+4
    Reserved: | [49]   | 0 @49+2
    Parameter Count: | [51]   | 0 @51+2
    Parameter Offset: | [53]   | 70 @53+2
    Data Count: | [55]   | 0 @55+2
    Data Offset: | [57]   | 0 @57+2
    Setup Count: | [59]   | 0 @59+1
    Reserved: | [60]   | 0 @60+1
    Byte Count: | [61]   | 7 @61+2
    Name: | [63]   | \OTHER @63+7
)"});
    c.push_back({"name_past_frame_shows_no_lines", Request(0x25, Cut(TransactionRequest({}, Text("\\OTHER"), {}, false), 31)), R"(  Transaction Request |  | 
Protocol Data |  | 
  0000 | [32]   | 0E 00 00 00 00 00 00 00-00 00 00 02 00 00 00 00   ................ @32+16
  0010 | [48]   | 00 00 00 00 00 46 00 00-00 00 00 00 00 07 00      .....F......... @48+15
)"});
    c.push_back({"response_no_setup", Response(0x25, Block({0, 3, 0, 0, 58, 0, 3, 58, 0, 0}, {0xAA, 1, 2, 3})), R"(  Transaction Response |  | 
    Word Count: | [32]   | 10 @32+1
    Total Parameter Count: | [33]   | 0 @33+2
    Total Data Count: | [35]   | 3 @35+2
    Reserved: | [37]   | 0 @37+2
    Parameter Count: | [39]   | 0 @39+2
    Parameter Offset: | [41]   | 58 @41+2
    Parameter Displacement: | [43]   | 0 @43+2
    Data Count: | [45]   | 3 @45+2
    Data Offset: | [47]   | 58 @47+2
    Data Displacement: | [49]   | 0 @49+2
    Setup Count: | [51]   | 0 @51+1
    Reserved: | [52]   | 0 @52+1
    Byte Count: | [53]   | 4 @53+2
    Padding: | [55]   | AA 01 02  @55+3
    Data: |  | 
      0000 | [58]   | 03                                                . @58+1
)"});
    c.push_back({"response_two_setup_words", Response(0x25, Block({0, 1, 0, 0, 0, 0, 1, 0, 0, 0x0002, 7, 8}, {9})), R"(  Transaction Response |  | 
    Word Count: | [32]   | 12 @32+1
    Total Parameter Count: | [33]   | 0 @33+2
    Total Data Count: | [35]   | 1 @35+2
    Reserved: | [37]   | 0 @37+2
    Parameter Count: | [39]   | 0 @39+2
    Parameter Offset: | [41]   | 0 @41+2
    Parameter Displacement: | [43]   | 0 @43+2
    Data Count: | [45]   | 1 @45+2
    Data Offset: | [47]   | 0 @47+2
    Data Displacement: | [49]   | 0 @49+2
    Setup Count: | [51]   | 2 @51+1
    Reserved: | [52]   | 0 @52+1
    Setup: |  | 
      0000 | [53]   | 07 00 08 00                                       .... @53+4
    Byte Count: | [57]   | 1 @57+2
    Data: |  | 
      0000 | [59]   | 09                                                . @59+1
)"});
    c.push_back({"secondary_request", Request(0x26, Block({2, 2, 2, 51, 0, 2, 55, 0}, {1, 2, 0xCC, 0xCC, 3, 4})), R"(  Secondary Transaction Request |  | 
    Word Count: | [32]   | 8 @32+1
    Total Parameter Count: | [33]   | 2 @33+2
    Total Data Count: | [35]   | 2 @35+2
    Parameter Count: | [37]   | 2 @37+2
    Parameter Offset: | [39]   | 51 @39+2
    Parameter Displacement: | [41]   | 0 @41+2
    Data Count: | [43]   | 2 @43+2
    Data Offset: | [45]   | 55 @45+2
    Data Displacement: | [47]   | 0 @47+2
    Byte Count: | [49]   | 6 @49+2
    Parameters: |  | 
      0000 | [51]   | 01 02                                             .. @51+2
    Padding: | [53]   | CC CC  @53+2
    Data: |  | 
      0000 | [55]   | 03 04                                             .. @55+2
)"});
    c.push_back({"secondary_request_no_counts", Request(0x26, Block({0, 0, 0, 0, 0, 0, 0, 0}, {0xEE})), R"(  Secondary Transaction Request |  | 
    Word Count: | [32]   | 8 @32+1
    Total Parameter Count: | [33]   | 0 @33+2
    Total Data Count: | [35]   | 0 @35+2
    Parameter Count: | [37]   | 0 @37+2
    Parameter Offset: | [39]   | 0 @39+2
    Parameter Displacement: | [41]   | 0 @41+2
    Data Count: | [43]   | 0 @43+2
    Data Offset: | [45]   | 0 @45+2
    Data Displacement: | [47]   | 0 @47+2
    Byte Count: | [49]   | 1 @49+2
Protocol Data |  | 
  0000 | [51]   | EE                                                . @51+1
)"});
    c.push_back({"secondary_response", Response(0x26, Block({1, 1, 0, 1, 56, 0, 1, 57, 0, 0}, {0xCC, 5, 6})), R"(  Secondary Transaction Response |  | 
    Word Count: | [32]   | 10 @32+1
    Total Parameter Count: | [33]   | 1 @33+2
    Total Data Count: | [35]   | 1 @35+2
    Reserved: | [37]   | 0 @37+2
    Parameter Count: | [39]   | 1 @39+2
    Parameter Offset: | [41]   | 56 @41+2
    Parameter Displacement: | [43]   | 0 @43+2
    Data Count: | [45]   | 1 @45+2
    Data Offset: | [47]   | 57 @47+2
    Data Displacement: | [49]   | 0 @49+2
    Setup Count: | [51]   | 0 @51+1
    Reserved2: | [52]   | 0 @52+1
    Byte Count: | [53]   | 3 @53+2
    Padding: | [55]   | CC  @55+1
    Parameters: |  | 
      0000 | [56]   | 05                                                . @56+1
    Data: |  | 
      0000 | [57]   | 06                                                . @57+1
)"});
    return c;
}

std::vector<LayoutCase> CopyMoveCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"copy_request_8bit", Request(0x29, Block({2, 0x0012, 0x0021}, Join({{4}, Text("SOURCE"), {4}, Text("T")}))), R"(  Copy File Request |  | 
    Word Count: | [32]   | 3 @32+1
    Tid2: | [33]   | 0x0002 @33+2
    Open Function: | [35]   | 0x0012 (Truncate file if it exists) @35+2
    Flags: | [37]   | 0x0021 @37+2
      0000000000100000 |  | Is tree copy
      0000000000000001 |  | Must be file
    Byte Count: | [39]   | 11 @39+2
    Source Filename |  | 
      Buffer Format: | [41]   | 4 (ASCII) @41+1
      Filename: | [42]   | SOURCE @42+7
    Target Filename |  | 
      Buffer Format: | [49]   | 4 (ASCII) @49+1
      Filename: | [50]   | T @50+2
)"});
    c.push_back({"copy_request_unicode",
                 Request(0x29, Block({2, 0x0007, 0}, Join({{4}, Utf16("S"), {4}, {0}, Utf16("T")})), kLongNames | kUnicode), R"(  Copy File Request |  | 
    Word Count: | [32]   | 3 @32+1
    Tid2: | [33]   | 0x0002 @33+2
    Open Function: | [35]   | 0x0007 (unknown) @35+2
    Flags: | [37]   | 0x0000 @37+2
      0000000000000000 |  | (no flags)
    Byte Count: | [39]   | 11 @39+2
    Source Filename |  | 
      Buffer Format: | [41]   | 4 (ASCII) @41+1
      Filename: | [42]   | S @42+4
    Target Filename |  | 
      Buffer Format: | [46]   | 4 (ASCII) @46+1
      Filename: | [48]   | T @48+4
    Padding: | [47]   | 0x00 @47+1
)"});
    c.push_back({"copy_response_no_name", Response(0x29, Block({1}, {})),
                 R"(  Copy File Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 1 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"copy_response_error_name", Response(0x29, Block({0}, Join({{4}, Text("BAD")}))),
                 R"(  Copy File Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 0 @33+2
    Byte Count: | [35]   | 5 @35+2
    Filename |  | 
      Buffer Format: | [37]   | 4 (ASCII) @37+1
      Filename: | [38]   | BAD @38+4
)"});
    c.push_back({"move_request", Request(0x2A, Block({2, 0x0001, 0x0004}, Join({{4}, Text("A"), {4}, Text("B")}))), R"(  Rename File Request |  | 
    Word Count: | [32]   | 3 @32+1
    Tid2: | [33]   | 0x0002 @33+2
    Open Function: | [35]   | 0x0001 (Open file if it exists) @35+2
    Flags: | [37]   | 0x0004 @37+2
    Byte Count: | [39]   | 6 @39+2
    Old Filename |  | 
      Buffer Format: | [41]   | 4 (ASCII) @41+1
      Filename: | [42]   | A @42+2
    New Filename |  | 
      Buffer Format: | [44]   | 4 (ASCII) @44+1
      Filename: | [45]   | B @45+2
)"});
    c.push_back({"echo_request_no_data", Request(0x2B, Block({1}, {})),
                 R"(  Ping the Server Request |  | 
    Word Count: | [32]   | 1 @32+1
    Echo Count: | [33]   | 1 @33+2
    Byte Count: | [35]   | 0 @35+2
    Data: |  | 
)"});
    c.push_back({"echo_response", Response(0x2B, Block({1}, {'p', 'i', 'n', 'g'})),
                 R"(  Ping the Server Response |  | 
    Word Count: | [32]   | 1 @32+1
    Sequence Number: | [33]   | 1 @33+2
    Byte Count: | [35]   | 4 @35+2
    Data: |  | 
      0000 | [37]   | 70 69 6E 67                                       ping @37+4
)"});
    c.push_back({"write_and_close_6_words", Request(0x2C, Block({0x4001, 5, 0, 0, 0, 0}, {0xAA, 1, 2, 3, 4, 5})), R"(  Write Bytes and Close File Request |  | 
    Word Count: | [32]   | 6 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 5 @35+2
    Offset: | [37]   | 0 @37+4
    Last Write Time: | [41]   | Jan  1, 1970 00:00:00.000000000 @41+4
    Byte Count: | [45]   | 6 @45+2
    Padding: | [47]   | AA  @47+1
    Data: |  | 
      0000 | [48]   | 01 02 03 04 05                                    ..... @48+5
)"});
    c.push_back({"write_and_close_12_words",
                 Request(0x2C, Block({0x4001, 2, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}, {1, 2})), R"(  Write Bytes and Close File Request |  | 
    Word Count: | [32]   | 12 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 2 @35+2
    Offset: | [37]   | 0 @37+4
    Last Write Time: | [41]   | Jan  1, 1970 00:00:00.000000000 @41+4
    Reserved: | [45]   | 01 00 02 00 03 00 04 00 05 00 06 00  @45+12
    Byte Count: | [57]   | 2 @57+2
    Data: |  | 
      0000 | [59]   | 01 02                                             .. @59+2
)"});
    c.push_back({"write_and_close_response", Response(0x2C, Block({5}, {})),
                 R"(  Write Bytes and Close File Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 5 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"close_and_tree_disconnect_request", Request(0x31, Block({0x4001, 0, 0}, {0xEE})), R"(  Close and Tree Disconnect Request |  | 
    Word Count: | [32]   | 3 @32+1
    FID: | [33]   | 0x4001 @33+2
    Last Write Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 1 @39+2
Protocol Data |  | 
  0000 | [41]   | EE                                                . @41+1
)"});
    c.push_back({"close_and_tree_disconnect_response", Response(0x31, Block({}, {0xEE})), R"(  Close and Tree Disconnect Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    return c;
}

// An Open File And X request whose next command and offset are given, with the name.
Bytes OpenAndXRequest(unsigned next, unsigned offset, const Bytes& name, bool unicode)
{
    FrameBuilder b;
    b.U8(15).U8(next).U8(0).LE16(offset);
    b.LE16(0x0006).LE16(0x0042).LE16(0x0016).LE16(0x0021).LE16(0).LE16(0).LE16(0x0011);
    b.LE16(Low(4096)).LE16(High(4096)).LE16(0).LE16(0).LE16(0).LE16(0);
    b.LE16(static_cast<unsigned>(name.size()) + (unicode ? 1 : 0));
    if (unicode)
        b.U8(0);
    return b.Raw(name).Get();
}

std::vector<LayoutCase> AndXFileCases()
{
    std::vector<LayoutCase> c;
    {
        // The open block ends at header offset 32 + 33 + 4 = 69; the read block follows at 70.
        const Bytes open = OpenAndXRequest(0x2E, 70, Text("\\A1"), false);
        const Bytes read = Block({0x00FF, 0, 0x4001, 0, 0, 100, 100, 0xFFFF, 0xFFFF, 0}, {});
        c.push_back({"open_request_chained_to_read", Request(0x2D, Join({open, {0xCC}, read})),
                     R"(  Open File And X Request |  | 
    Word Count: | [32]   | 15 @32+1
    AndX Command: | [33]   | 46 (Read AndX) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 70 @35+2
    Flags: | [37]   | 0x0006 @37+2
      0000000000000100 |  | Batch Oplock
      0000000000000010 |  | Exclusive Oplock
    Desired Access: | [39]   | 0x0042 @39+2
      0000000001110000 |  | Sharing Mode
      0000000000000111 |  | Access Mode
    Search Attributes: | [41]   | 0x0016 @41+2
      0000000000010000 |  | Directory
      0000000000000100 |  | System
      0000000000000010 |  | Hidden
    File Attributes: | [43]   | 0x0021 @43+2
      0000000000100000 |  | Archive
      0000000000000001 |  | Read Only
    Creation Time: | [45]   | Jan  1, 1970 00:00:00.000000000 @45+4
    Open Function: | [49]   | 0x0011 (Open file if it exists) @49+2
    Allocation Size: | [51]   | 4096 @51+4
    Timeout: | [55]   | 0 @55+4
    Reserved: | [59]   | 00 00 00 00  @59+4
    Byte Count: | [63]   | 4 @63+2
    Filename: | [65]   | \A1 @65+4
  Read Bytes and X Request |  | 
    Word Count: | [70]   | 10 @70+1
    AndX Command: | [71]   | 255 (unknown) @71+1
    AndX Reserved: | [72]   | 0 @72+1
    AndX Offset: | [73]   | 0 @73+2
    FID: | [75]   | 0x4001 @75+2
    Offset: | [77]   | 0 @77+4
    Max Count: | [81]   | 100 @81+2
    Min Count: | [83]   | 100 @83+2
    Max Count High: | [85]   | 4294967295 @85+4
    Remaining: | [89]   | 0 @89+2
    Byte Count: | [91]   | 0 @91+2
)"});
    }
    c.push_back({"open_request_unicode", Request(0x2D, OpenAndXRequest(0xFF, 0, Utf16("\\A"), true), kLongNames | kUnicode), R"(  Open File And X Request |  | 
    Word Count: | [32]   | 15 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Flags: | [37]   | 0x0006 @37+2
      0000000000000100 |  | Batch Oplock
      0000000000000010 |  | Exclusive Oplock
    Desired Access: | [39]   | 0x0042 @39+2
      0000000001110000 |  | Sharing Mode
      0000000000000111 |  | Access Mode
    Search Attributes: | [41]   | 0x0016 @41+2
      0000000000010000 |  | Directory
      0000000000000100 |  | System
      0000000000000010 |  | Hidden
    File Attributes: | [43]   | 0x0021 @43+2
      0000000000100000 |  | Archive
      0000000000000001 |  | Read Only
    Creation Time: | [45]   | Jan  1, 1970 00:00:00.000000000 @45+4
    Open Function: | [49]   | 0x0011 (Open file if it exists) @49+2
    Allocation Size: | [51]   | 4096 @51+4
    Timeout: | [55]   | 0 @55+4
    Reserved: | [59]   | 00 00 00 00  @59+4
    Byte Count: | [63]   | 7 @63+2
    Padding: | [65]   | 0x00 @65+1
    Filename: | [66]   | \A @66+6
)"});
    c.push_back({"open_response", Response(0x2D, Block({0x00FF, 0, 0x4001, 0, 0, 0, 10, 0, 0x0042, 0xFFFF, 0, 0x8002, 1, 0, 0}, {})), R"(  Open File And X Response |  | 
    Word Count: | [32]   | 15 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    File Attributes: | [39]   | 0x0000 @39+2
      0000000000000000 |  | (no flags)
    Last Write Time: | [41]   | Jan  1, 1970 00:00:00.000000000 @41+4
    Data Size: | [45]   | 10 @45+4
    Granted Access: | [49]   | 66 @49+2
      0000000001110000 |  | Sharing Mode
      0000000000000111 |  | Access Mode
    File Type: | [51]   | 65535 (unknown) @51+2
    Device State: | [53]   | 0x0000 @53+2
    Action: | [55]   | 0x8002 (The file did not exist but was created and an OpLock was granted) @55+2
    Server File Handle: | [57]   | 1 @57+4
    Reserved: | [61]   | 0x0000 @61+2
    Byte Count: | [63]   | 0 @63+2
)"});
    c.push_back({"read_request_12_words", Request(0x2E, Block({0x00FF, 0, 0x4001, 16, 0, 10, 10, 0, 0, 0, 1, 0}, {})), R"(  Read Bytes and X Request |  | 
    Word Count: | [32]   | 12 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    Offset: | [39]   | 16 @39+4
    Max Count: | [43]   | 10 @43+2
    Min Count: | [45]   | 10 @45+2
    Max Count High: | [47]   | 0 @47+4
    Remaining: | [51]   | 0 @51+2
    Offset High: | [53]   | 1 @53+4
    Byte Count: | [57]   | 0 @57+2
)"});
    c.push_back({"read_response_padding",
                 Response(0x2E, Block({0x00FF, 0, 0, 0, 0, 8, 60, 0, 0, 0, 0, 0}, Join({{0xAA}, Bytes(8, 0x44)}))), R"(  Read Bytes and X Response |  | 
    Word Count: | [32]   | 12 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Remaining: | [37]   | 0 @37+2
    Data Compaction Mode: | [39]   | 0 @39+2
    Reserved: | [41]   | 0 @41+2
    Data Length: | [43]   | 8 @43+2
    Data Offset: | [45]   | 60 @45+2
    Data Length High: | [47]   | 0 @47+4
    Reserved: | [51]   | 00 00 00 00 00 00  @51+6
    Byte Count: | [57]   | 9 @57+2
    Padding: | [59]   | AA  @59+1
    Data: |  | 
      0000 | [60]   | 44 44 44 44 44 44 44 44-                          DDDDDDDD @60+8
)"});
    c.push_back({"read_response_data_past_frame",
                 Response(0x2E, Block({0x00FF, 0, 0, 0, 0, 0, 59, 1, 0, 0, 0, 0}, Bytes(5, 0x44))), R"(  Read Bytes and X Response |  | 
    Word Count: | [32]   | 12 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Remaining: | [37]   | 0 @37+2
    Data Compaction Mode: | [39]   | 0 @39+2
    Reserved: | [41]   | 0 @41+2
    Data Length: | [43]   | 0 @43+2
    Data Offset: | [45]   | 59 @45+2
    Data Length High: | [47]   | 1 @47+4
    Reserved: | [51]   | 00 00 00 00 00 00  @51+6
    Byte Count: | [57]   | 5 @57+2
    Data: |  | 
      0000 | [59]   | 44 44 44 44 44                                    DDDDD @59+5
)"});
    c.push_back({"read_response_no_high_part",
                 Response(0x2E, Block({0x00FF, 0, 0, 0, 0, 2, 59, 0xFFFF, 0xFFFF, 0, 0, 0}, {0x44, 0x45})), R"(  Read Bytes and X Response |  | 
    Word Count: | [32]   | 12 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Remaining: | [37]   | 0 @37+2
    Data Compaction Mode: | [39]   | 0 @39+2
    Reserved: | [41]   | 0 @41+2
    Data Length: | [43]   | 2 @43+2
    Data Offset: | [45]   | 59 @45+2
    Data Length High: | [47]   | 4294967295 @47+4
    Reserved: | [51]   | 00 00 00 00 00 00  @51+6
    Byte Count: | [57]   | 2 @57+2
    Data: |  | 
      0000 | [59]   | 44 45                                             DE @59+2
)"});
    c.push_back({"write_request_14_words",
                 Request(0x2F, Block({0x00FF, 0, 0x4001, 0, 0, 0, 0, 0x0009, 0, 0, 10, 64, 0, 0}, Join({{0xAA}, Bytes(10, 0x57)}))), R"(  Write Bytes and X Request |  | 
    Word Count: | [32]   | 14 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    FID: | [37]   | 0x4001 @37+2
    Offset: | [39]   | 0 @39+4
    Reserved: | [43]   | 0x0000 @43+4
    Write Mode: | [47]   | 0x0009 @47+2
      0000000000001000 |  | Message Start
      0000000000000001 |  | Write Through
    Remaining: | [49]   | 0 @49+2
    Data Length High: | [51]   | 0 @51+2
    Data Length Low: | [53]   | 10 @53+2
    Data Offset: | [55]   | 64 @55+2
    Data Offset High: | [57]   | 0 @57+4
    Byte Count: | [61]   | 11 @61+2
    Padding: | [63]   | AA  @63+1
    Data: |  | 
      0000 | [64]   | 57 57 57 57 57 57 57 57-57 57                     WWWWWWWWWW @64+10
)"});
    c.push_back({"write_response", Response(0x2F, Block({0x00FF, 0, 10, 0, 0, 0}, {})),
                 R"(  Write Bytes and X Response |  | 
    Word Count: | [32]   | 6 @32+1
    AndX Command: | [33]   | 255 (unknown) @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 0 @35+2
    Count: | [37]   | 10 @37+2
    Remaining: | [39]   | 0 @39+2
    Reserved: | [41]   | 0 @41+4
    Byte Count: | [45]   | 0 @45+2
)"});
    return c;
}

// ---- Negotiate, session and tree commands -------------------------------------------------------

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
