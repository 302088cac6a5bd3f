// The SMB command decoders over hand-made blocks, one table of layouts per command family: request
// and response bytes -> the exact lines under the command node (and what falls to the closing
// dump); every prefix of every message decodes inside its bytes.
#include <gtest/gtest.h>

#include <cstring>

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
    const char* From;  // the lines are compared from the first that begins so
    const char* Tree;
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.Name;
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

class SMBCommandLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SMBCommandLayout, Lines)
{
    const LayoutCase& c = GetParam();
    const std::string tree = DecodeTree(c.Message);
    ShowActual(c.Name, LinesFrom(tree, c.From));
    EXPECT_EQ(LinesFrom(tree, c.From), c.Tree);
}

std::vector<LayoutCase> CoreFileCases();
std::vector<LayoutCase> WriteLockCases();
std::vector<LayoutCase> RawCases();
std::vector<LayoutCase> LockingCases();
std::vector<LayoutCase> TransactionCases();
std::vector<LayoutCase> CopyMoveCases();
std::vector<LayoutCase> AndXFileCases();

INSTANTIATE_TEST_SUITE_P(CoreFile, SMBCommandLayout, ::testing::ValuesIn(CoreFileCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(WriteLock, SMBCommandLayout, ::testing::ValuesIn(WriteLockCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(RawAndInformation, SMBCommandLayout, ::testing::ValuesIn(RawCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(LockingAndX, SMBCommandLayout, ::testing::ValuesIn(LockingCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(Transaction, SMBCommandLayout, ::testing::ValuesIn(TransactionCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(CopyMoveEchoClose, SMBCommandLayout, ::testing::ValuesIn(CopyMoveCases()), test_support::ParamName());
INSTANTIATE_TEST_SUITE_P(AndXFile, SMBCommandLayout, ::testing::ValuesIn(AndXFileCases()), test_support::ParamName());

// Every prefix of every layout message stays inside its bytes, in the tree and in the summary.
TEST(SMBCommandDamage, EveryPrefixOfEveryLayoutMessage)
{
    for (const auto& cases : {CoreFileCases(), WriteLockCases(), RawCases(), LockingCases(), TransactionCases(),
                              CopyMoveCases(), AndXFileCases()}) {
        for (const LayoutCase& c : cases) {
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

// ---- The tables of layouts ----------------------------------------------------------------------

std::vector<LayoutCase> CoreFileCases()
{
    std::vector<LayoutCase> c;
    c.push_back({"create_directory_request", Request(0x00, Block({}, Join({{4}, Text("\\NEW")}))),
                 "  Create Directory Request", R"(  Create Directory Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 6 @33+2
    Buffer Format: | [35]   | 4 (ASCII) @35+1
    Directory Name: | [36]   | \NEW @36+5
)"});
    c.push_back({"delete_directory_response_bytes_to_dump", Response(0x01, Block({}, {0xEE})),
                 "  Delete Directory Response", R"(  Delete Directory Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    c.push_back({"open_file_request", Request(0x02, Block({0x0042, 0x0016}, Join({{4}, Text("A.TXT")}))),
                 "  Open File Request", R"(  Open File Request |  | 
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
    c.push_back({"open_file_response", Response(0x02, Block({0x4001, 0x0021, 0, 0, 100, 0, 0x0002}, {})),
                 "  Open File Response", R"(  Open File Response |  | 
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
    c.push_back({"open_file_response_no_attributes", Response(0x02, Block({0x4001, 0, 0xFFFF, 0xFFFF, 0, 0, 0}, {})),
                 "  Open File Response", R"(  Open File Response |  | 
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
    c.push_back({"create_file_request", Request(0x03, Block({0x0020, 0, 0}, Join({{4}, Text("B")}))),
                 "  Create File Request", R"(  Create File Request |  | 
    Word Count: | [32]   | 3 @32+1
    File Attributes: | [33]   | 0x0020 @33+2
      0000000000100000 |  | Archive
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 3 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Filename: | [42]   | B @42+2
)"});
    c.push_back({"create_file_response", Response(0x03, Block({0x4002}, {})), "  Create File Response",
                 R"(  Create File Response |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4002 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"close_file_request", Request(0x04, Block({0x4001, 0xFFFF, 0xFFFF}, {})), "  Close File Request",
                 R"(  Close File Request |  | 
    Word Count: | [32]   | 3 @32+1
    FID: | [33]   | 0x4001 @33+2
    Last Write Time: | [35]   | 0xFFFFFFFF (no time specified) @35+4
    Byte Count: | [39]   | 0 @39+2
)"});
    c.push_back({"flush_file_request", Request(0x05, Block({0x4001}, {})), "  Flush File Buffers Request",
                 R"(  Flush File Buffers Request |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4001 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"delete_file_request_unicode", Request(0x06, Block({0x0006}, Join({{4}, Utf16("X")})), kLongNames | kUnicode),
                 "  Delete File Request", R"(  Delete File Request |  | 
    Word Count: | [32]   | 1 @32+1
    Search Attributes: | [33]   | 0x0006 @33+2
    Byte Count: | [35]   | 5 @35+2
    Buffer Format: | [37]   | 4 (ASCII) @37+1
    Filename: | [38]   | X @38+4
)"});
    c.push_back({"rename_file_request_8bit", Request(0x07, Block({0x0016}, Join({{4}, Text("AB"), {4}, Text("C")}))),
                 "  Rename File Request", R"(  Rename File Request |  | 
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
                 Request(0x07, Block({0x0016}, Join({{4}, Utf16("A"), {4}, {0}, Utf16("B")})), kLongNames | kUnicode),
                 "  Rename File Request", R"(  Rename File Request |  | 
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
    c.push_back({"get_file_attributes_request", Request(0x08, Block({}, Join({{4}, Text("\\")}))),
                 "  Get File Attributes Request", R"(  Get File Attributes Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 3 @33+2
    Buffer Format: | [35]   | 4 (ASCII) @35+1
    Filename: | [36]   | \ @36+2
)"});
    c.push_back({"get_file_attributes_response",
                 Response(0x08, Block({0x0010, 0, 0, Low(70000), High(70000), 1, 2, 3, 4, 5}, {0xEE})),
                 "  Get File Attributes Response", R"(  Get File Attributes Response |  | 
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
                 Request(0x09, Block({0x0001, 0, 0, 0, 0, 0, 0, 0}, Join({{4}, Text("F")}))),
                 "  Set File Attributes Request", R"(  Set File Attributes Request |  | 
    Word Count: | [32]   | 8 @32+1
    File Attributes: | [33]   | 0x0001 @33+2
      0000000000000001 |  | Read Only
    Last Write Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Reserved: | [39]   | 00 00 00 00 00 00 00 00 00 00  @39+10
    Byte Count: | [49]   | 3 @49+2
    Buffer Format: | [51]   | 4 (ASCII) @51+1
    Filename: | [52]   | F @52+2
)"});
    c.push_back({"read_file_request", Request(0x0A, Block({0x4001, 512, Low(4096), High(4096), 0}, {})),
                 "  Read File Request", R"(  Read File Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 512 @35+2
    Offset: | [37]   | 4096 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 0 @43+2
)"});
    {
        Bytes message = Response(0x0A, Block({3, 0, 0, 0, 0}, Join({{1}, {20, 0}, {0x61, 0x62, 0x63}})));
        c.push_back({"read_file_response_data_past_frame", message, "  Read File Response",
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
    c.push_back({"write_bytes_request", Request(0x0B, Block({0x4001, 3, 16, 0, 0}, Join({{1}, {3, 0}, {1, 2, 3}}))),
                 "  Write Bytes Request", R"(  Write Bytes Request |  | 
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
                 Request(0x0B, Block({0x4001, 3, 16, 0, 0}, Join({{1}, {40, 0}, {1, 2, 3}}))), "  Write Bytes Request",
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
    c.push_back({"write_bytes_response", Response(0x0B, Block({3}, {})), "  Write Bytes Response",
                 R"(  Write Bytes Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 3 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"lock_byte_range_request", Request(0x0C, Block({1, Low(65536), High(65536), 16, 0}, {})),
                 "  Lock Byte Range Request", R"(  Lock Byte Range Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x0001 @33+2
    Count: | [35]   | 65536 @35+4
    Offset: | [39]   | 16 @39+4
    Byte Count: | [43]   | 0 @43+2
)"});
    c.push_back({"unlock_byte_range_response", Response(0x0D, Block({}, {0xEE})), "  Unlock Byte Range Response",
                 R"(  Unlock Byte Range Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    c.push_back({"create_temporary_file_request", Request(0x0E, Block({0, 0, 0}, Join({{4}, Text("\\TMP")}))),
                 "  Create Temporary File Request", R"(  Create Temporary File Request |  | 
    Word Count: | [32]   | 3 @32+1
    Reserved: | [33]   | 0 @33+2
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 6 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Directory Name: | [42]   | \TMP @42+5
)"});
    c.push_back({"create_temporary_file_response", Response(0x0E, Block({0x4003}, Join({{4}, Text("T1")}))),
                 "  Create Temporary File Response", R"(  Create Temporary File Response |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4003 @33+2
    Byte Count: | [35]   | 4 @35+2
    Buffer Format: | [37]   | 4 (ASCII) @37+1
    Filename: | [38]   | T1 @38+3
)"});
    c.push_back({"create_new_file_request", Request(0x0F, Block({0x0021, 0, 0}, Join({{4}, Text("")}))),
                 "  Create File Request", R"(  Create File Request |  | 
    Word Count: | [32]   | 3 @32+1
    File Attributes: | [33]   | 0x0021 @33+2
      0000000000100000 |  | Archive
      0000000000000001 |  | Read Only
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 2 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Filename: | [42]   | (empty) @42+1
)"});
    c.push_back({"create_new_file_request_no_attributes", Request(0x0F, Block({0, 0, 0}, Join({{4}, Text("N")}))),
                 "  Create File Request", R"(  Create File Request |  | 
    Word Count: | [32]   | 3 @32+1
    File Attributes: | [33]   | 0x0000 @33+2
      0000000000000000 |  | (no flags)
    Creation Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 3 @39+2
    Buffer Format: | [41]   | 4 (ASCII) @41+1
    Filename: | [42]   | N @42+2
)"});
    c.push_back({"check_directory_request_unicode", Request(0x10, Block({}, Join({{4}, Utf16("\\D")})), kLongNames | kUnicode),
                 "  Check Directory Request", R"(  Check Directory Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 7 @33+2
    Buffer Format: | [35]   | 4 (ASCII) @35+1
    Directory Name: | [36]   | \D @36+6
)"});
    c.push_back({"process_exit_request", Request(0x11, Block({}, {0xEE})), "  Process Exit Request",
                 R"(  Process Exit Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 1 @33+2
Protocol Data |  | 
  0000 | [35]   | EE                                                . @35+1
)"});
    c.push_back({"seek_in_file_request", Request(0x12, Block({0x4001, 2, 10, 0}, {})), "  Seek in File Request",
                 R"(  Seek in File Request |  | 
    Word Count: | [32]   | 4 @32+1
    FID: | [33]   | 0x4001 @33+2
    Mode: | [35]   | 2 @35+2
    Offset: | [37]   | 10 @37+4
    Byte Count: | [41]   | 0 @41+2
)"});
    c.push_back({"seek_in_file_response", Response(0x12, Block({Low(100000), High(100000)}, {})),
                 "  Seek in File Response", R"(  Seek in File Response |  | 
    Word Count: | [32]   | 2 @32+1
    Offset: | [33]   | 100000 @33+4
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"lock_and_read_request", Request(0x13, Block({0x4001, 10, 0, 0, 0}, {})),
                 "  Lock and Read Bytes Request", R"(  Lock and Read Bytes Request |  | 
    Word Count: | [32]   | 5 @32+1
    FID: | [33]   | 0x4001 @33+2
    Count: | [35]   | 10 @35+2
    Offset: | [37]   | 0 @37+4
    Remaining: | [41]   | 0 @41+2
    Byte Count: | [43]   | 0 @43+2
)"});
    c.push_back({"lock_and_read_response", Response(0x13, Block({2, 0x0201, 0x0403, 0x0605, 0x0807}, Join({{1}, {2, 0}, {9, 9}}))),
                 "  Lock and Read Bytes Response", R"(  Lock and Read Bytes Response |  | 
    Word Count: | [32]   | 5 @32+1
    Count: | [33]   | 2 @33+2
    Reserved: | [35]   | 01 02 03 04 05 06 07 08  @35+8
    Byte Count: | [43]   | 5 @43+2
    Buffer Format: | [45]   | 1 (Data Block) @45+1
    Data Length: | [46]   | 2 @46+2
    Data: |  | 
      0000 | [48]   | 09 09                                             .. @48+2
)"});
    c.push_back({"write_and_unlock_request", Request(0x14, Block({0x4001, 1, 0, 0, 0}, Join({{1}, {1, 0}, {7}}))),
                 "  Write Bytes and Unlock Range Request", R"(  Write Bytes and Unlock Range Request |  | 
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
    c.push_back({"read_raw_request_10_words", Request(0x1A, Block({0x4001, 0, 0, 512, 0, 100, 0, 0, 1, 0}, {})),
                 "  Read Raw Bytes Request", R"(  Read Raw Bytes Request |  | 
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
    c.push_back({"read_raw_request_8_words", Request(0x1A, Block({0x4001, 0, 0, 512, 0, 100, 0, 0}, {})),
                 "  Read Raw Bytes Request", R"(  Read Raw Bytes Request |  | 
    Word Count: | [32]   | 8 @32+1
    FID: | [33]   | 0x4001 @33+2
    Offset: | [35]   | 0 @35+4
    Max Count: | [39]   | 512 @39+2
    Min Count: | [41]   | 0 @41+2
    Timeout: | [43]   | 100 @43+4
    Reserved: | [47]   | 0 @47+2
    Byte Count: | [49]   | 0 @49+2
)"});
    c.push_back({"read_raw_response_alone", Response(0x1A, Block({1}, {0xEE})), "  Read Raw Bytes Response",
                 R"(  Read Raw Bytes Response |  | 
Protocol Data |  | 
  0000 | [32]   | 01 01 00 01 00 EE                                 ...... @32+6
)"});
    c.push_back({"read_mpx_request", Request(0x1B, Block({0x4001, 0, 0, 512, 0, 0, 0, 0}, {})), "  READ_MPX Request",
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
    c.push_back({"read_mpx_response_padding", Response(0x1B, Block({0, 0, 10, 0, 0, 0, 10, 51}, Join({{0xAA, 0xAA}, Bytes(10, 0x31)}))),
                 "  READ_MPX Response", R"(  READ_MPX Response |  | 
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
    c.push_back({"read_mpx_response_no_padding", Response(0x1B, Block({0, 0, 10, 0, 0, 0, 10, 49}, Bytes(10, 0x31))),
                 "  READ_MPX Response", R"(  READ_MPX Response |  | 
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
    c.push_back({"write_raw_request", Request(0x1D, Block({0x4001, 4, 0, 0, 0, 0, 0, 1, 0, 0, 4, 59}, {1, 2, 3, 4})),
                 "  Write Raw Bytes Request", R"(  Write Raw Bytes Request |  | 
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
    c.push_back({"write_raw_response", Response(0x1D, Block({0}, {})), "  Write Raw Bytes Response",
                 R"(  Write Raw Bytes Response |  | 
    Word Count: | [32]   | 1 @32+1
    Remaining: | [33]   | 0 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"write_mpx_request_data_past_frame",
                 Request(0x1E, Block({0x4001, 4, 0, 0, 0, 0, 0, 1, 1, 0, 40, 59}, {1, 2, 3, 4})),
                 "  Write Block Multiplex Request", R"(  Write Block Multiplex Request |  | 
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
    c.push_back({"write_mpx_response", Response(0x1E, Block({1, 0}, {})), "  Write Block Multiplex Response",
                 R"(  Write Block Multiplex Response |  | 
    Word Count: | [32]   | 2 @32+1
    Response Mask: | [33]   | 1 @33+4
    Byte Count: | [37]   | 0 @37+2
)"});
    c.push_back({"write_complete_request", Request(0x20, Block({7}, {})), "  Write Complete Request",
                 R"(  Write Complete Request |  | 
    Word Count: | [32]   | 1 @32+1
    Remaining: | [33]   | 7 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"write_complete_response", Response(0x20, Block({7}, {})), "  Write Complete Response",
                 R"(  Write Complete Response |  | 
    Word Count: | [32]   | 1 @32+1
    Remaining: | [33]   | 7 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"set_file_information_request_no_times", Request(0x22, Block({0x4001, 0, 0, 0, 0, 0, 0}, {})),
                 "  Set File Information Request", R"(  Set File Information Request |  | 
    Word Count: | [32]   | 7 @32+1
    FID: | [33]   | 0x4001 @33+2
    Creation Time: | [35]   | 0x00000000 (no time specified) @35+4
    Last Access Time: | [39]   | 0x00000000 (no time specified) @39+4
    Last Write Time: | [43]   | 0x00000000 (no time specified) @43+4
    Byte Count: | [47]   | 0 @47+2
)"});
    c.push_back({"get_file_information_request", Request(0x23, Block({0x4001}, {})), "  Get File Information Request",
                 R"(  Get File Information Request |  | 
    Word Count: | [32]   | 1 @32+1
    FID: | [33]   | 0x4001 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"get_file_information_response",
                 Response(0x23, Block({0x3021, 0x6000, 0xFFFF, 0xFFFF, 0x3021, 0x003C, 1000, 0, 4096, 0, 0x0010}, {})),
                 "  Get File Information Response", R"(  Get File Information Response |  | 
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
    c.push_back({"large_files_one_lock", Request(0x24, LockingRequest(0xFF, 0, 0x10, 0, 0, 1, LargeRange(7, 5000000, 999999))),
                 "  Lock or Unlock Bytes Request", R"(  Lock or Unlock Bytes Request |  | 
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
                                                                         Join({SmallRange(1, 16, 4), SmallRange(2, 32, 8)}))),
                 "  Lock or Unlock Bytes Request", R"(  Lock or Unlock Bytes Request |  | 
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
    c.push_back({"no_ranges_no_flags", Request(0x24, LockingRequest(0xFF, 0, 0, 2, 0, 0, {})),
                 "  Lock or Unlock Bytes Request", R"(  Lock or Unlock Bytes Request |  | 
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
    c.push_back({"locks_past_frame", Request(0x24, LockingRequest(0xFF, 0, 0x11, 0, 0, 3, Cut(LargeRange(3, 1, 2), 9))),
                 "  Lock or Unlock Bytes Request", R"(  Lock or Unlock Bytes Request |  | 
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
    c.push_back({"response", Response(0x24, Join({Block({0x00FF, 0}, {})})), "  Lock or Unlock Bytes Response",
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
        c.push_back({"chained_to_read_andx", Request(0x24, Join({LockingRequest(0x2E, 51, 0, 0, 0, 0, {}), read})),
                     "  Lock or Unlock Bytes Request", R"(  Lock or Unlock Bytes Request |  | 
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
                 Request(0x25, TransactionRequest({1, 1, 2}, Utf16("\\mailslot\\b"), {0x0F, 0x01}, true), kLongNames | kUnicode),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
    c.push_back({"mailslot_8bit", Request(0x25, TransactionRequest({1, 1, 2}, Text("\\MAILSLOT\\BROWSE"), {0x0F, 0x01}, false)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
                 Request(0x25, TransactionRequest({}, Text("\\PIPE\\LANMAN"), {0x68, 0x00, 0x57, 0x72, 0x00}, false)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
                 Request(0x25, TransactionRequest({0x26, 0x4001}, Text("\\PIPE\\"), {5, 0, 11, 3}, false, 3)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
    c.push_back({"pipe_one_setup_word", Request(0x25, TransactionRequest({0x26}, Text("\\PIPE\\"), {5}, false)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
    c.push_back({"pipe_unknown_function", Request(0x25, TransactionRequest({0x36, 0x4001}, Text("\\PIPE\\"), {5}, false)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
    c.push_back({"pipe_without_setup", Request(0x25, TransactionRequest({}, Text("\\PIPE\\"), {5}, false)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
    c.push_back({"name_ends_the_bytes", Request(0x25, TransactionRequest({}, Text("\\OTHER"), {}, false)),
                 "  Transaction Request", R"(  Transaction Request |  | 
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
    c.push_back({"name_past_frame_shows_no_lines", Request(0x25, Cut(TransactionRequest({}, Text("\\OTHER"), {}, false), 31)),
                 "  Transaction Request", R"(  Transaction Request |  | 
Protocol Data |  | 
  0000 | [32]   | 0E 00 00 00 00 00 00 00-00 00 00 02 00 00 00 00   ................ @32+16
  0010 | [48]   | 00 00 00 00 00 46 00 00-00 00 00 00 00 07 00      .....F......... @48+15
)"});
    c.push_back({"response_no_setup", Response(0x25, Block({0, 3, 0, 0, 58, 0, 3, 58, 0, 0}, {0xAA, 1, 2, 3})),
                 "  Transaction Response", R"(  Transaction Response |  | 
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
    c.push_back({"response_two_setup_words", Response(0x25, Block({0, 1, 0, 0, 0, 0, 1, 0, 0, 0x0002, 7, 8}, {9})),
                 "  Transaction Response", R"(  Transaction Response |  | 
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
    c.push_back({"secondary_request", Request(0x26, Block({2, 2, 2, 51, 0, 2, 55, 0}, {1, 2, 0xCC, 0xCC, 3, 4})),
                 "  Secondary Transaction Request", R"(  Secondary Transaction Request |  | 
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
    c.push_back({"secondary_request_no_counts", Request(0x26, Block({0, 0, 0, 0, 0, 0, 0, 0}, {0xEE})),
                 "  Secondary Transaction Request", R"(  Secondary Transaction Request |  | 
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
    c.push_back({"secondary_response", Response(0x26, Block({1, 1, 0, 1, 56, 0, 1, 57, 0, 0}, {0xCC, 5, 6})),
                 "  Secondary Transaction Response", R"(  Secondary Transaction Response |  | 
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
    c.push_back({"copy_request_8bit", Request(0x29, Block({2, 0x0012, 0x0021}, Join({{4}, Text("SOURCE"), {4}, Text("T")}))),
                 "  Copy File Request", R"(  Copy File Request |  | 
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
                 Request(0x29, Block({2, 0x0007, 0}, Join({{4}, Utf16("S"), {4}, {0}, Utf16("T")})), kLongNames | kUnicode),
                 "  Copy File Request", R"(  Copy File Request |  | 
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
    c.push_back({"copy_response_no_name", Response(0x29, Block({1}, {})), "  Copy File Response",
                 R"(  Copy File Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 1 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"copy_response_error_name", Response(0x29, Block({0}, Join({{4}, Text("BAD")}))), "  Copy File Response",
                 R"(  Copy File Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 0 @33+2
    Byte Count: | [35]   | 5 @35+2
    Filename |  | 
      Buffer Format: | [37]   | 4 (ASCII) @37+1
      Filename: | [38]   | BAD @38+4
)"});
    c.push_back({"move_request", Request(0x2A, Block({2, 0x0001, 0x0004}, Join({{4}, Text("A"), {4}, Text("B")}))),
                 "  Rename File Request", R"(  Rename File Request |  | 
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
    c.push_back({"echo_request_no_data", Request(0x2B, Block({1}, {})), "  Ping the Server Request",
                 R"(  Ping the Server Request |  | 
    Word Count: | [32]   | 1 @32+1
    Echo Count: | [33]   | 1 @33+2
    Byte Count: | [35]   | 0 @35+2
    Data: |  | 
)"});
    c.push_back({"echo_response", Response(0x2B, Block({1}, {'p', 'i', 'n', 'g'})), "  Ping the Server Response",
                 R"(  Ping the Server Response |  | 
    Word Count: | [32]   | 1 @32+1
    Sequence Number: | [33]   | 1 @33+2
    Byte Count: | [35]   | 4 @35+2
    Data: |  | 
      0000 | [37]   | 70 69 6E 67                                       ping @37+4
)"});
    c.push_back({"write_and_close_6_words", Request(0x2C, Block({0x4001, 5, 0, 0, 0, 0}, {0xAA, 1, 2, 3, 4, 5})),
                 "  Write Bytes and Close File Request", R"(  Write Bytes and Close File Request |  | 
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
                 Request(0x2C, Block({0x4001, 2, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}, {1, 2})),
                 "  Write Bytes and Close File Request", R"(  Write Bytes and Close File Request |  | 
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
    c.push_back({"write_and_close_response", Response(0x2C, Block({5}, {})), "  Write Bytes and Close File Response",
                 R"(  Write Bytes and Close File Response |  | 
    Word Count: | [32]   | 1 @32+1
    Count: | [33]   | 5 @33+2
    Byte Count: | [35]   | 0 @35+2
)"});
    c.push_back({"close_and_tree_disconnect_request", Request(0x31, Block({0x4001, 0, 0}, {0xEE})),
                 "  Close and Tree Disconnect Request", R"(  Close and Tree Disconnect Request |  | 
    Word Count: | [32]   | 3 @32+1
    FID: | [33]   | 0x4001 @33+2
    Last Write Time: | [35]   | Jan  1, 1970 00:00:00.000000000 @35+4
    Byte Count: | [39]   | 1 @39+2
Protocol Data |  | 
  0000 | [41]   | EE                                                . @41+1
)"});
    c.push_back({"close_and_tree_disconnect_response", Response(0x31, Block({}, {0xEE})),
                 "  Close and Tree Disconnect Response", R"(  Close and Tree Disconnect Response |  | 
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
        c.push_back({"open_request_chained_to_read", Request(0x2D, Join({open, {0xCC}, read})), "  Open File And X Request",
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
    c.push_back({"open_request_unicode", Request(0x2D, OpenAndXRequest(0xFF, 0, Utf16("\\A"), true), kLongNames | kUnicode),
                 "  Open File And X Request", R"(  Open File And X Request |  | 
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
    c.push_back({"open_response", Response(0x2D, Block({0x00FF, 0, 0x4001, 0, 0, 0, 10, 0, 0x0042, 0xFFFF, 0, 0x8002, 1, 0, 0}, {})),
                 "  Open File And X Response", R"(  Open File And X Response |  | 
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
    c.push_back({"read_request_12_words", Request(0x2E, Block({0x00FF, 0, 0x4001, 16, 0, 10, 10, 0, 0, 0, 1, 0}, {})),
                 "  Read Bytes and X Request", R"(  Read Bytes and X Request |  | 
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
                 Response(0x2E, Block({0x00FF, 0, 0, 0, 0, 8, 60, 0, 0, 0, 0, 0}, Join({{0xAA}, Bytes(8, 0x44)}))),
                 "  Read Bytes and X Response", R"(  Read Bytes and X Response |  | 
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
                 Response(0x2E, Block({0x00FF, 0, 0, 0, 0, 0, 59, 1, 0, 0, 0, 0}, Bytes(5, 0x44))),
                 "  Read Bytes and X Response", R"(  Read Bytes and X Response |  | 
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
                 Response(0x2E, Block({0x00FF, 0, 0, 0, 0, 2, 59, 0xFFFF, 0xFFFF, 0, 0, 0}, {0x44, 0x45})),
                 "  Read Bytes and X Response", R"(  Read Bytes and X Response |  | 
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
                 Request(0x2F, Block({0x00FF, 0, 0x4001, 0, 0, 0, 0, 0x0009, 0, 0, 10, 64, 0, 0}, Join({{0xAA}, Bytes(10, 0x57)}))),
                 "  Write Bytes and X Request", R"(  Write Bytes and X Request |  | 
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
    c.push_back({"write_response", Response(0x2F, Block({0x00FF, 0, 10, 0, 0, 0}, {})), "  Write Bytes and X Response",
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

}  // namespace
