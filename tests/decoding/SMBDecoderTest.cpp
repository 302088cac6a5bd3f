// The SMB decoder over hand-made messages: the header and flag lines, the command nodes and the
// unknown-command decode, the AndX chain and its guard, the summary and its details, the shared
// field routines and code tables, and every prefix of every message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>

#include "DecoderLines.h"
#include "ICMPDecoder.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"
#include "SMBDecodeSupport.h"
#include "SMBDecoder.h"
#include "SMBTestSupport.h"
#include "TransportTestSupport.h"
#include "support/TestNames.h"

namespace {

using namespace smb_test;
// A stand-in AndX command decoder: the four AndX fields and nothing else, its next command and
// offset recorded for the chain walk.
size_t FakeAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    const CBoundedReader frame = smb.Frame();
    AddFormattedField(smb, "Word Count:", node, 1, TRUE, "%u", frame.U8(block));
    const BYTE next = frame.U8(block + 1);
    AddFormattedField(smb, "AndX Command:", node, 1, TRUE, "0x%2.2X", next);
    smb.Message().AndXCommand = next;
    AddFormattedField(smb, "AndX Reserved:", node, 1, TRUE, "%u", frame.U8(block + 2));
    const UINT offset = frame.LE16(block + 3);
    AddFormattedField(smb, "AndX Offset:", node, 2, TRUE, "%u", offset);
    smb.Message().AndXOffset = offset;
    return block + 5;
}

constexpr BYTE kSessionSetup = 0x73;
constexpr BYTE kTreeConnect = 0x75;

// Session Setup And X and Tree Connect And X decoded by the stand-in for the life of the object.
class FakeAndXDecoders {
public:
    FakeAndXDecoders()
    {
        ReplaceSMBCommandDecoder(kSessionSetup, &FakeAndX);
        ReplaceSMBCommandDecoder(kTreeConnect, &FakeAndX);
    }
    ~FakeAndXDecoders()
    {
        ReplaceSMBCommandDecoder(kSessionSetup, nullptr);
        ReplaceSMBCommandDecoder(kTreeConnect, nullptr);
    }
};

// An AndX block (Word Count 2, Byte Count 0) naming the next command and its offset.
Bytes AndXBlock(unsigned next, unsigned offset)
{
    return Block({next, offset}, {});
}

// ---- Whole trees ------------------------------------------------------------------------------

struct TreeCase {
    const char* Name;
    Bytes Message;
    const char* From;  // the tree is compared from the first line that begins so ("": the whole tree)
    const char* Tree;
    const char* Summary;
};

std::vector<TreeCase> TreeCases();

class SMBTree : public ::testing::TestWithParam<TreeCase> {
protected:
    FakeAndXDecoders m_AndX;
};

TEST_P(SMBTree, LinesAndSummary)
{
    const TreeCase& c = GetParam();
    const std::string tree = DecodeTree(c.Message);
    ShowActual(c.Name, tree + "summary: " + DecodeSummary(c.Message) + "\n");
    EXPECT_EQ(LinesFrom(tree, c.From), c.Tree);
    EXPECT_EQ(DecodeSummary(c.Message), c.Summary);
}

INSTANTIATE_TEST_SUITE_P(Messages, SMBTree, ::testing::ValuesIn(TreeCases()), test_support::ParamName());

// Every prefix of every message decodes inside its bytes and ends the frame's lines where they end.
TEST(SMBDamage, EveryPrefixOfEveryMessage)
{
    FakeAndXDecoders andX;
    for (const TreeCase& c : TreeCases()) {
        for (size_t n = 0; n <= c.Message.size(); ++n) {
            int end = -1;
            DecodeTree(c.Message, n, &end);
            EXPECT_GE(end, 0) << c.Name << " prefix " << n;
            EXPECT_LE(end, static_cast<int>(n)) << c.Name << " prefix " << n;
            DecodeSummary(c.Message, n);
        }
    }
}

TEST(SMBRecognise, ShortOrForeignMessagesAreNotSMB)
{
    const Bytes message = Smb(0x72, kCaseless, kLongNames, 0, {});
    int end = -1;
    EXPECT_EQ(DecodeTree(message, 31, &end), "");
    EXPECT_EQ(end, 0);
    EXPECT_EQ(DecodeSummary(message, 31), "<none>");
    Bytes foreign = message;
    foreign[0] = 0xFE;
    EXPECT_EQ(DecodeTree(foreign, SIZE_MAX, &end), "");
    EXPECT_EQ(DecodeSummary(foreign), "<none>");
}

TEST(SMBAndX, TheChainGoesOnlyForwardInsideTheFrame)
{
    size_t next = 0;
    EXPECT_TRUE(NextAndXBlock(14, 46, 40, 100, &next));
    EXPECT_EQ(next, 54u);
    EXPECT_FALSE(NextAndXBlock(14, 46, 32, 100, &next)) << "the block itself";
    EXPECT_FALSE(NextAndXBlock(14, 46, 10, 100, &next)) << "backwards";
    EXPECT_FALSE(NextAndXBlock(14, 46, 86, 100, &next)) << "at the frame's end";
    EXPECT_FALSE(NextAndXBlock(14, 46, 0xFFFF, 100, &next)) << "past the frame";
}

TEST(SMBCommands, EveryCodeHasADecoder)
{
    for (int code = 0; code < 256; ++code)
        EXPECT_NE(GetSMBCommandDecoder(static_cast<BYTE>(code)), nullptr) << code;
    EXPECT_EQ(GetSMBCommandDecoder(0xC4), &DecodeSMBUnknownCommand);
    const SMBCommandDecoder own = ReplaceSMBCommandDecoder(0x72, &FakeAndX);
    EXPECT_EQ(GetSMBCommandDecoder(0x72), &FakeAndX);
    EXPECT_EQ(ReplaceSMBCommandDecoder(0x72, nullptr), &FakeAndX);
    EXPECT_EQ(GetSMBCommandDecoder(0x72), own);
}

// ---- Summary details ------------------------------------------------------------------------------

namespace {
struct SummaryCase {
    const char* Name;
    Bytes Message;
    const char* Summary;
};
}  // namespace

class SMBSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(SMBSummary, Details)
{
    EXPECT_EQ(DecodeSummary(GetParam().Message), GetParam().Summary);
}

// A Transaction request's block: 14 words with the parameter offset in word 10 and the setup
// words, then the name and the bytes after it.
Bytes TransactionBlock(unsigned parameterOffset, const std::vector<unsigned>& setup, const Bytes& bytes)
{
    FrameBuilder b;
    b.U8(14 + static_cast<unsigned>(setup.size()));
    b.LE16(0).LE16(0).LE16(0).LE16(0).U8(0).U8(0).LE16(0);  // counts, maxima, setup maximum, flags
    b.LE16(0).LE16(0).LE16(0).LE16(0).LE16(parameterOffset).LE16(0).LE16(0);  // timeout .. data offset
    b.U8(static_cast<unsigned>(setup.size())).U8(0);
    for (unsigned word : setup)
        b.LE16(word);
    return b.LE16(static_cast<unsigned>(bytes.size())).Raw(bytes).Get();
}

std::vector<SummaryCase> SummaryCases()
{
    std::vector<SummaryCase> c;
    const Bytes fileName = Join({{0x04}, Text("\\DOCS\\A.TXT")});
    c.push_back({"create_directory_file_name", Smb(0x00, kCaseless, kLongNames, 0, Block({}, fileName)),
                 "SMB Create Directory Request, File: \\DOCS\\A.TXT"});
    c.push_back({"delete_file_unicode_name",
                 Smb(0x06, kCaseless, kLongNames | kUnicode, 0, Block({0x16}, Join({{0x04}, Utf16("B.TXT")}))),
                 "SMB Delete File Request, File: B.TXT"});
    c.push_back({"open_response_has_no_details",
                 Smb(0x02, kCaseless | kReply, kLongNames, 0, Block({0x4001, 0, 0, 0, 0, 0, 0}, {})),
                 "SMB Open File Response"});
    c.push_back({"close_file_fid", Smb(0x04, kCaseless, kLongNames, 0, Block({0x4001, 0xFFFF, 0xFFFF}, {})),
                 "SMB Close File Request, FID: 0x4001"});
    c.push_back({"close_without_words", Smb(0x04, kCaseless, kLongNames, 0, Block({}, {1})), "SMB Close File Request"});
    c.push_back({"locking_fid_after_andx", Smb(0x24, kCaseless, kLongNames, 0, Block({0xFF, 0, 0x4002, 0, 0, 0, 0, 0}, {})),
                 "SMB Lock or Unlock Bytes Request, FID: 0x4002"});
    c.push_back({"read_andx_16_bit_count",
                 Smb(0x2E, kCaseless, kLongNames, 0,
                     Block({0xFF, 0, 0x4003, 0x1000, 0, 0x0400, 0x0400, 0xFFFF, 0xFFFF, 0, 0}, {})),
                 "SMB Read Bytes and X Request, FID: 0x4003, 1024 byte(s) at offset 4096"});
    c.push_back({"read_andx_high_count",
                 Smb(0x2E, kCaseless, kLongNames, 0, Block({0xFF, 0, 0x4003, 0x1000, 0, 0x0400, 0x0400, 1, 0, 0, 0}, {})),
                 "SMB Read Bytes and X Request, FID: 0x4003, 66560 byte(s) at offset 4096"});
    c.push_back({"write_andx_count",
                 Smb(0x2F, kCaseless, kLongNames, 0, Block({0xFF, 0, 0x4004, 0x2000, 0, 0, 0, 0, 0, 1, 0x0010, 64, 0}, {})),
                 "SMB Write Bytes and X Request, FID: 0x4004, 65552 byte(s) at offset 8192"});
    c.push_back({"open_andx_name_unicode_aligned",
                 Smb(0x2D, kCaseless, kLongNames | kUnicode, 0,
                     Block({0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Join({{0}, Utf16("\\R.DOC")}))),
                 "SMB Open File And X Request, File: \\R.DOC"});
    c.push_back({"transaction_mailslot_write",
                 Smb(0x25, kCaseless, kLongNames, 0, TransactionBlock(0, {1, 1, 2}, Text("\\MAILSLOT\\BROWSE"))),
                 "SMB Transaction Request, Write Mail Slot"});
    c.push_back({"transaction_pipe_function",
                 Smb(0x25, kCaseless, kLongNames, 0, TransactionBlock(0, {0x26, 0x4005}, Text("\\PIPE\\"))),
                 "SMB Transaction Request, TransactNmPipe"});
    c.push_back({"transaction_lanman_call",
                 Smb(0x25, kCaseless, kLongNames, 0,
                     TransactionBlock(32 + 31 + 13 + 3, {}, Join({Text("\\PIPE\\LANMAN"), {0, 0, 0}, {104, 0}}))),
                 "SMB Transaction Request, NetServerEnum2"});
    c.push_back({"trans2_subcommand", Smb(0x32, kCaseless, kLongNames, 0, TransactionBlock(0, {1}, {0, 0, 0})),
                 "SMB Transaction2 Request, FIND_FIRST2"});
    c.push_back({"tree_connect_andx_path",
                 Smb(0x75, kCaseless, kLongNames, 0, Block({0xFF, 0, 0, 1}, Join({{0}, Text("\\\\SERVER\\IPC$"), Text("?????")}))),
                 "SMB Tree Connect And X Request, Path: \\\\SERVER\\IPC$"});
    {
        std::vector<unsigned> words(19, 0);
        words[18] = 1;  // function at block position 37
        c.push_back({"nt_transaction_function", Smb(0xA0, kCaseless, kLongNames, 0, Block(words, {})),
                     "SMB NT Transaction Request, NT_CREATE"});
    }
    {
        std::vector<unsigned> words(34, 0);
        words[2] = 0x0100;  // the FID 0x4001 at block position 6
        words[3] = 0x0040;
        c.push_back({"nt_create_response_fid", Smb(0xA2, kCaseless | kReply, kLongNames, 0, Block(words, {})),
                     "SMB NT Create And X Response, FID: 16385"});
        std::vector<unsigned> request(24, 0);
        c.push_back({"nt_create_request_name_aligned",
                     Smb(0xA2, kCaseless, kLongNames | kUnicode, 0, Block(request, Join({{0}, Utf16("\\F.TXT")}))),
                     "SMB NT Create And X Request, File: \\F.TXT"});
    }
    c.push_back({"dos_error_has_no_details",
                 Smb(0x2E, kCaseless | kReply, kLongNames, DosError(1, 5), Block({}, {})),
                 "SMB Read Bytes and X Response ERROR: Access denied"});
    c.push_back({"server_error_class", Smb(0x75, kCaseless | kReply, kLongNames, DosError(2, 2), Block({}, {})),
                 "SMB Tree Connect And X Response ERROR: Bad password"});
    c.push_back({"hardware_error_class", Smb(0x0B, kCaseless | kReply, kLongNames, DosError(3, 39), Block({}, {})),
                 "SMB Write Bytes Response ERROR: Disk full"});
    c.push_back({"other_error_class_not_named", Smb(0x0B, kCaseless | kReply, kLongNames, DosError(4, 39), Block({}, {})),
                 "SMB Write Bytes Response"});
    c.push_back({"nt_status_error", Smb(0x2D, kCaseless | kReply, kLongNames | kNTStatus, 0xC0000034, Block({}, {})),
                 "SMB Open File And X Response ERROR: STATUS_OBJECT_NAME_NOT_FOUND"});
    c.push_back({"header_only", Smb(0x2E, kCaseless, kLongNames, 0, {}), "SMB Read Bytes and X Request"});
    c.push_back({"details_past_the_message",
                 Smb(0x2E, kCaseless, kLongNames, 0, {12, 0xFF, 0}), "<none>SMB Read Bytes and X Request"});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Messages, SMBSummary, ::testing::ValuesIn(SummaryCases()), test_support::ParamName());

// ---- SMB over IPX ----------------------------------------------------------------------------------

// The header words 14-23 are the IPX fields only on the SMB-over-IPX sockets.
TEST(SMBOverIPX, TransportWordsFollowTheSocket)
{
    const Bytes message = Smb(0x72, kCaseless, kLongNames, 0, Block({}, {}));
    for (unsigned socket : {0x552u, 0x553u}) {
        const Bytes frame = FrameBuilder().Ethernet(0x8137).Ipx(30 + static_cast<unsigned>(message.size()), 4, socket, 0x4003)
                                .Raw(message).Get();
        DecodeRun run(frame);
        CSMBDecoder smb;
        run.Decode(smb, 14 + 30);
        const std::string tree = run.Text();
        const bool ipx = socket == 0x552;
        EXPECT_EQ(tree.find("  Key: | [58]   | 00 00 00 00  @58+4") != std::string::npos, ipx) << tree;
        EXPECT_EQ(tree.find("  Session ID (SID): | [62]   | 0 @62+2") != std::string::npos, ipx) << tree;
        EXPECT_EQ(tree.find("  Sequence Number: | [64]") != std::string::npos, ipx) << tree;
        EXPECT_EQ(tree.find("  Group ID: | [66]") != std::string::npos, ipx) << tree;
        EXPECT_EQ(tree.find("  Signature: | [58]") != std::string::npos, !ipx) << tree;
        EXPECT_EQ(tree.find("  Reserved: | [66]") != std::string::npos, !ipx) << tree;
    }
}

// ---- Field routines -----------------------------------------------------------------------------------

struct StringCase {
    const char* Name;
    Bytes Bytes_;
    bool Unicode;
    int MaxChars;
    size_t TextSize;
    const char* Text;
    size_t Consumed;
};

class SMBString : public ::testing::TestWithParam<StringCase> {};

TEST_P(SMBString, TextAndBytesConsumed)
{
    const StringCase& c = GetParam();
    char text[SMB_NAME_TEXT_SIZE];
    std::memset(text, 'Z', sizeof(text));
    const CBoundedReader bytes(c.Bytes_.data(), c.Bytes_.size());
    EXPECT_EQ(CSMBDecoder::ReadSMBString(bytes, 0, c.Unicode, text, c.TextSize, c.MaxChars), c.Consumed);
    EXPECT_STREQ(text, c.Text);
    EXPECT_LT(std::strlen(text), c.TextSize);
}

const StringCase kStringCases[] = {
    {"ascii_terminated", {'A', 'B', 'C', 0, 'X'}, false, 260, 261, "ABC", 4},
    {"ascii_empty", {0}, false, 260, 261, "(empty)", 1},
    {"ascii_at_character_limit_counts_the_next_byte", {'A', 'B', 'C', 'D'}, false, 3, 261, "ABC", 4},
    {"ascii_frame_ends_without_terminator", {'A', 'B'}, false, 260, 261, "AB", 2},
    {"unicode_terminated", {'A', 0, 'B', 0, 0, 0, 'X', 0}, true, 260, 261, "AB", 6},
    {"unicode_control_unit_escaped", {'A', 0, 9, 0, 0, 0}, true, 260, 261, "A\\009", 6},
    {"unicode_unit_0100_is_a_character", {0x00, 0x01, 0, 0}, true, 260, 261, "\xC4\x80", 4},
    {"unicode_at_character_limit_counts_two_bytes", {'A', 0, 'B', 0, 'C', 0}, true, 1, 261, "A", 4},
    {"unicode_odd_byte_at_frame_end", {'A', 0, 'B'}, true, 260, 261, "A", 2},
    {"unicode_empty", {0, 0}, true, 260, 261, "(empty)", 2},
    {"cut_text_still_counts_every_byte", {'A', 0, 1, 0, 2, 0, 0, 0}, true, 260, 6, "A\\001", 8},
};

INSTANTIATE_TEST_SUITE_P(Strings, SMBString, ::testing::ValuesIn(kStringCases), test_support::ParamName());

namespace {
struct TimeCase {
    const char* Name;
    UINT First;   // UTIME seconds, or the date word
    UINT Second;  // the time word (packed date and time only)
    bool Packed;
    const char* Text;
};
}  // namespace

class SMBTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(SMBTime, Text)
{
    const TimeCase& c = GetParam();
    char text[SMB_TIME_TEXT_SIZE];
    if (c.Packed)
        EXPECT_STREQ(CSMBDecoder::FormatDosDateTimeValue(c.First, c.Second, text), c.Text);
    else
        EXPECT_STREQ(CSMBDecoder::FormatUTimeValue(c.First, text), c.Text);
}

const TimeCase kTimeCases[] = {
    {"utime_epoch", 0, 0, false, "Jan  1, 1970 00:00:00.000000000"},
    {"utime_no_time", 0xFFFFFFFF, 0, false, "0xFFFFFFFF (no time specified)"},
    {"utime_high_bit_invalid", 0x80000000, 0, false, "0x80000000 (invalid time)"},
    {"utime_2001", 1000000000, 0, false, "Sep  9, 2001 01:46:40.000000000"},
    {"dos_new_year_2004", 0x3021, 0x6000, true, "Jan  1, 2004 12:00:00.000000000"},
    {"dos_two_second_field_30_invalid", 0x3021, 0x601E, true, "0x3021601e (invalid time)"},
    {"dos_feb_29_leap_year", 0x305D, 0, true, "Feb 29, 2004 00:00:00.000000000"},
    {"dos_feb_29_common_year_invalid", 0x2A5D, 0, true, "0x2a5d0000 (invalid time)"},
    {"dos_both_zero", 0, 0, true, "0x00000000 (no time specified)"},
    {"dos_both_ffff", 0xFFFF, 0xFFFF, true, "0xffffffff (no time specified)"},
    {"dos_month_13_invalid", 0x31A1, 0, true, "0x31a10000 (invalid time)"},
    {"dos_day_0_invalid", 0x3020, 0, true, "0x30200000 (invalid time)"},
};

INSTANTIATE_TEST_SUITE_P(Times, SMBTime, ::testing::ValuesIn(kTimeCases), test_support::ParamName());

// The field routines that add lines, over a message whose header starts the frame.
class SMBFieldLines : public ::testing::Test {
protected:
    std::string Run(const Bytes& frame, bool unicode, const std::function<void(CSMBDecoder&)>& body)
    {
        DecodeRun run(frame);
        CSMBDecoder smb;
        smb.SetOutput(&run.Tree, nullptr, FALSE);
        smb.Attach(&run.Packet, 0);
        smb.Message().Header = 0;
        smb.Message().IsUnicode = unicode;
        CProtocolDecoder::ReadGuard([&] { body(smb); });
        return run.Text();
    }
};

TEST_F(SMBFieldLines, PaddingByteOnlyBeforeUnicodeAtAnOddOffset)
{
    const Bytes frame(48, 0x5A);
    size_t next = 0;
    EXPECT_EQ(Run(frame, true, [&](CSMBDecoder& smb) { next = smb.AddPaddingByte(TVI_ROOT, 32, 3); }),
              "Padding: | [35]   | 0x5A @35+1\n");
    EXPECT_EQ(next, 4u);
    EXPECT_EQ(Run(frame, false, [&](CSMBDecoder& smb) { next = smb.AddPaddingByte(TVI_ROOT, 32, 3); }), "");
    EXPECT_EQ(next, 3u);
    EXPECT_EQ(Run(frame, true, [&](CSMBDecoder& smb) { next = smb.AddPaddingByte(TVI_ROOT, 32, 4); }), "");
    EXPECT_EQ(next, 4u);
}

TEST_F(SMBFieldLines, PaddedDataShowsThePaddingThenTheData)
{
    Bytes frame(40, 0x11);
    frame[30] = 0xAB;
    frame[31] = 0xCD;
    size_t next = 0;
    EXPECT_EQ(Run(frame, false, [&](CSMBDecoder& smb) { next = smb.AddPaddedData(TVI_ROOT, 10, 8, 20, 10); }),
              "Padding: | [30]   | AB CD  @30+2\n"
              "Data: |  | \n"
              "  0000 | [32]   | 11 11 11 11 11 11 11 11-                          ........ @32+8\n");
    EXPECT_EQ(next, 20u);
}

TEST_F(SMBFieldLines, DataLongerThanTheFrameStopsAtItsEnd)
{
    const Bytes frame(60, 0x22);
    const std::string text = Run(frame, false, [&](CSMBDecoder& smb) { smb.AddPaddedData(TVI_ROOT, 100, 100, 20, 0); });
    EXPECT_NE(text.find("  0010 | [36]   | 22 22 22 22 22 22 22 22-22 22 22 22 22 22 22 22"), std::string::npos) << text;
    EXPECT_NE(text.find("  0020 | [52]   | 22 22 22 22 22 22 22 22-    "), std::string::npos) << text;
    EXPECT_EQ(text.find("0030"), std::string::npos) << text;
}

TEST(SMBTransactionName, FollowsTheSetupWordsAndTheAlignment)
{
    const Bytes plain = Smb(0x25, kCaseless, kLongNames, 0, TransactionBlock(0, {1, 1, 2}, Text("\\MAILSLOT\\BROWSE")));
    char name[SMB_TRANSACTION_NAME_SIZE];
    EXPECT_TRUE(CSMBDecoder::GetTransactionName(CBoundedReader(plain.data(), plain.size()), 0, 32, false, name));
    EXPECT_STREQ(name, "\\MAILSLOT\\BROWSE");
    // No setup words: the name would begin at header offset 63, one further for 16-bit strings.
    const Bytes wide = Smb(0x25, kCaseless, kLongNames | kUnicode, 0, TransactionBlock(0, {}, Join({{0}, Utf16("\\PIPE\\")})));
    EXPECT_TRUE(CSMBDecoder::GetTransactionName(CBoundedReader(wide.data(), wide.size()), 0, 32, true, name));
    EXPECT_STREQ(name, "\\PIPE\\");
    EXPECT_FALSE(CSMBDecoder::GetTransactionName(CBoundedReader(plain.data(), 32 + 20), 0, 32, false, name));
    EXPECT_FALSE(CSMBDecoder::GetTransactionName(CBoundedReader(plain.data(), 32 + 37), 0, 32, false, name));
}

// ---- Code tables --------------------------------------------------------------------------------------

namespace {
struct NameCase {
    const char* Name;
    const char* (*Lookup)(UINT);
    UINT Code;
    const char* Text;
};
}  // namespace

class SMBCodeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SMBCodeName, Text)
{
    EXPECT_STREQ(GetParam().Lookup(GetParam().Code), GetParam().Text);
}

const NameCase kNameCases[] = {
    {"lanman_0", GetLANMANApiName, 0, "NetShareEnum"},
    {"lanman_104", GetLANMANApiName, 104, "NetServerEnum2"},
    {"lanman_318", GetLANMANApiName, 318, "I_WDASDSetInfo2"},
    {"lanman_260", GetLANMANApiName, 260, "NetUserSetAppSel"},
    {"lanman_256", GetLANMANApiName, 256, "NetAliasEnum"},
    {"lanman_60_gap", GetLANMANApiName, 60, "unknown"},
    {"lanman_213_gap", GetLANMANApiName, 213, "unknown"},
    {"lanman_240_gap", GetLANMANApiName, 240, "unknown"},
    {"lanman_290_gap", GetLANMANApiName, 290, "unknown"},
    {"lanman_319_past_end", GetLANMANApiName, 319, "unknown"},
    {"lanman_ffff", GetLANMANApiName, 0xFFFF, "unknown"},
    {"lanman_low_16_bits", GetLANMANApiName, 0x10068, "NetServerEnum2"},
    {"buffer_format_low_byte", GetSMBBufferFormatName, 0x104, "ASCII"},
    {"buffer_format_unknown", GetSMBBufferFormatName, 6, "unknown"},
    {"server_error_ffff", GetSMBServerErrorName, 65535, "Operation not supported"},
    {"server_error_22", GetSMBServerErrorName, 22, "Unknown SMB from NT v3.5 response"},
    {"hardware_error_39", GetSMBHardwareErrorName, 39, "Disk full"},
    {"hardware_error_37", GetSMBHardwareErrorName, 37, "unknown"},
    {"pipe_function_26", GetSMBPipeFunctionName, 0x26, "TransactNmPipe"},
    {"pipe_function_low_16_bits", GetSMBPipeFunctionName, 0x10054, "CallNamedPipe"},
    {"trans2_17", GetTrans2SubcommandName, 17, "REPORT_DFS_INCONSISTENCY"},
    {"trans2_15_gap", GetTrans2SubcommandName, 15, "unknown"},
    {"nt_transaction_8", GetSMBNTTransactionFunctionName, 8, "NT_SET_USER_QUOTA"},
    {"nt_transaction_0", GetSMBNTTransactionFunctionName, 0, "unknown"},
};

INSTANTIATE_TEST_SUITE_P(Tables, SMBCodeName, ::testing::ValuesIn(kNameCases), test_support::ParamName());

// ---- The cases of whole trees -----------------------------------------------------------------------

std::vector<TreeCase> TreeCases()
{
    std::vector<TreeCase> c;
    c.push_back({"exactly_32_bytes", Smb(0x72, kCaseless, kLongNames, 0, {}), "",
                 R"(Server Message Block |  | 
  Protocol ID: | [0]   | FF 53 4D 42  @0+4
  Command code: | [4]   | 0x72 (Negotiate Protocol) @4+1
  Error code class: | [5]   | 0x0 @5+1
  Reserved: | [6]   | 0x0 @6+1
  Error code: | [7]   | Error class indicates no error @7+2
  Flags: | [9]   | 0x18 @9+1
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [10]   | 0x0001 @10+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [12]   | 0x0000 (complete PID= 515) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Negotiate Protocol Request |  | 
)", "SMB Negotiate Protocol Request"});
    c.push_back({"empty_error_response_dos_class", Smb(0x2D, kCaseless | kReply, kLongNames, DosError(1, 2), Block({}, {})),
                 "  Error code",
                 R"(  Error code class: | [5]   | 0x1 @5+1
  Reserved: | [6]   | 0x0 @6+1
  Error code: | [7]   | 2 (File not found (pathname error)) @7+2
  Flags: | [9]   | 0x98 @9+1
    10000000 |  | Server response
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [10]   | 0x0001 @10+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [12]   | 0x0000 (complete PID= 515) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Open File And X Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 0 @33+2
)", "SMB Open File And X Response ERROR: File not found (pathname error)"});
    c.push_back({"server_error_class", Smb(0x75, kCaseless | kReply, kLongNames, DosError(2, 2), Block({}, {})), "  Error code",
                 R"(  Error code class: | [5]   | 0x2 @5+1
  Reserved: | [6]   | 0x0 @6+1
  Error code: | [7]   | 2 (Bad password) @7+2
  Flags: | [9]   | 0x98 @9+1
    10000000 |  | Server response
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [10]   | 0x0001 @10+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [12]   | 0x0000 (complete PID= 515) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Tree Connect And X Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 0 @33+2
)", "SMB Tree Connect And X Response ERROR: Bad password"});
    c.push_back({"unnamed_error_class", Smb(0x75, kCaseless | kReply, kLongNames, DosError(7, 2), Block({}, {})), "  Error code",
                 R"(  Error code class: | [5]   | 0x7 @5+1
  Reserved: | [6]   | 0x0 @6+1
  Error code: | [7]   | 2 @7+2
  Flags: | [9]   | 0x98 @9+1
    10000000 |  | Server response
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [10]   | 0x0001 @10+2
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [12]   | 0x0000 (complete PID= 515) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Tree Connect And X Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 0 @33+2
)", "SMB Tree Connect And X Response"});
    c.push_back({"nt_status_success", Smb(0x72, kCaseless | kReply, kLongNames | kNTStatus, 0, Block({}, {})), "  Error code",
                 R"(  Error code: | [5]   | 0 (STATUS_SUCCESS) @5+4
  Flags: | [9]   | 0x98 @9+1
    10000000 |  | Server response
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [10]   | 0x4001 @10+2
    0100000000000000 |  | 32-bit NT error codes
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [12]   | 0x0000 (complete PID= 515) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Negotiate Protocol Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 0 @33+2
)", "SMB Negotiate Protocol Response"});
    c.push_back({"nt_status_error_unicode",
                 Smb(0x72, kCaseless | kReply, kLongNames | kNTStatus | kUnicode, 0xC0000022, Block({}, {})), "  Error code",
                 R"(  Error code: | [5]   | 0xC0000022 (STATUS_ACCESS_DENIED) @5+4
  Flags: | [9]   | 0x98 @9+1
    10000000 |  | Server response
    00010000 |  | Pathnames are canonicalized
    00001000 |  | Pathnames are caseless
  Flags2: | [10]   | 0xC001 @10+2
    1000000000000000 |  | Using UNICODE strings
    0100000000000000 |  | 32-bit NT error codes
    0000000000000001 |  | Understands long filenames
  Process ID (High): | [12]   | 0x0000 (complete PID= 515) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Negotiate Protocol Response |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 0 @33+2
)", "SMB Negotiate Protocol Response ERROR: STATUS_ACCESS_DENIED"});
    c.push_back({"no_flags_and_complete_pid", Smb(0x71, 0, 0, 0, Block({}, {}), 1), "  Error code",
                 R"(  Error code class: | [5]   | 0x0 @5+1
  Reserved: | [6]   | 0x0 @6+1
  Error code: | [7]   | Error class indicates no error @7+2
  Flags: | [9]   | 0x0 @9+1
    00000000 |  | (no flags)
  Flags2: | [10]   | 0x0000 @10+2
    0000000000000000 |  | (no flags)
  Process ID (High): | [12]   | 0x0001 (complete PID= 66051) @12+2
  Signature: | [14]   | 00 00 00 00 00 00 00 00  @14+8
  Reserved: | [22]   | 00 00  @22+2
  Tree ID (TID): | [24]   | 1 @24+2
  Process ID (PID): | [26]   | 515 @26+2
  User ID (UID): | [28]   | 2048 @28+2
  Multiplex ID (MID): | [30]   | 5 @30+2
  Tree Disconnect Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 0 @33+2
)", "SMB Tree Disconnect Request"});
    c.push_back({"unknown_command_words_and_data",
                 Smb(0xC4, kCaseless, kLongNames, 0, Join({Block({0x1234, 0x5678}, {1, 2, 3, 4, 5}), {0xEE, 0xEE}})),
                 "  unknown Request",
                 R"(  unknown Request |  | 
    Word Count: | [32]   | 2 @32+1
    Parameter Words: |  | 
      0000 | [33]   | 34 12 78 56                                       4.xV @33+4
    Byte Count: | [37]   | 5 @37+2
    Data: |  | 
      0000 | [39]   | 01 02 03 04 05                                    ..... @39+5
Protocol Data |  | 
  0000 | [44]   | EE EE                                             .. @44+2
)", "SMB unknown Request"});
    {
        Bytes cut = Smb(0xC4, kCaseless, kLongNames, 0, Block({}, Bytes(20, 0x41)));
        cut[33] = 100;  // a Byte Count past the frame
        c.push_back({"unknown_command_data_past_frame", cut, "  unknown Request",
                 R"(  unknown Request |  | 
    Word Count: | [32]   | 0 @32+1
    Byte Count: | [33]   | 100 @33+2
    Data: |  | 
      0000 | [35]   | 41 41 41 41 41 41 41 41-41 41 41 41 41 41 41 41   AAAAAAAAAAAAAAAA @35+16
      0010 | [51]   | 41 41 41 41                                       AAAA @51+4
)", "SMB unknown Request"});
    }
    c.push_back({"parameter_words_past_frame", Smb(0xC4, kCaseless, kLongNames, 0, {5, 1, 2, 3}), "  unknown Request",
                 R"(  unknown Request |  | 
    Word Count: | [32]   | 5 @32+1
    Parameter Words: |  | 
      0000 | [33]   | 01 02 03                                          ... @33+3
)", "SMB unknown Request"});
    c.push_back({"andx_chain_of_two",
                 Smb(kSessionSetup, kCaseless, kLongNames, 0, Join({AndXBlock(kTreeConnect, 39), AndXBlock(0xFF, 0), {0xEE}})),
                 "  Session Setup And X Request",
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 0x75 @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 39 @35+2
  Tree Connect And X Request |  | 
    Word Count: | [39]   | 2 @39+1
    AndX Command: | [40]   | 0xFF @40+1
    AndX Reserved: | [41]   | 0 @41+1
    AndX Offset: | [42]   | 0 @42+2
Protocol Data |  | 
  0000 | [44]   | 00 00 EE                                          ... @44+3
)", "SMB Session Setup And X Request"});
    c.push_back({"andx_offset_backwards",
                 Smb(kSessionSetup, kCaseless, kLongNames, 0, Join({AndXBlock(kTreeConnect, 10), AndXBlock(0xFF, 0)})),
                 "  Session Setup And X Request",
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 0x75 @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 10 @35+2
Protocol Data |  | 
  0000 | [37]   | 00 00 02 FF 00 00 00 00-00                        ......... @37+9
)", "SMB Session Setup And X Request"});
    c.push_back({"andx_offset_equal_to_block",
                 Smb(kSessionSetup, kCaseless, kLongNames, 0, Join({AndXBlock(kTreeConnect, 32), AndXBlock(0xFF, 0)})),
                 "  Session Setup And X Request",
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 0x75 @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 32 @35+2
Protocol Data |  | 
  0000 | [37]   | 00 00 02 FF 00 00 00 00-00                        ......... @37+9
)", "SMB Session Setup And X Request"});
    c.push_back({"andx_offset_past_frame",
                 Smb(kSessionSetup, kCaseless, kLongNames, 0, Join({AndXBlock(kTreeConnect, 200), AndXBlock(0xFF, 0)})),
                 "  Session Setup And X Request",
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 0x75 @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 200 @35+2
Protocol Data |  | 
  0000 | [37]   | 00 00 02 FF 00 00 00 00-00                        ......... @37+9
)", "SMB Session Setup And X Request"});
    c.push_back({"andx_offset_at_frame_end",
                 Smb(kSessionSetup, kCaseless, kLongNames, 0, Join({AndXBlock(kTreeConnect, 41), {0xEE, 0xEE}})),
                 "  Session Setup And X Request",
                 R"(  Session Setup And X Request |  | 
    Word Count: | [32]   | 2 @32+1
    AndX Command: | [33]   | 0x75 @33+1
    AndX Reserved: | [34]   | 0 @34+1
    AndX Offset: | [35]   | 41 @35+2
Protocol Data |  | 
  0000 | [37]   | 00 00 EE EE                                       .... @37+4
)", "SMB Session Setup And X Request"});
    return c;
}

}  // namespace
