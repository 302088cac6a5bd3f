#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "ProtocolStyles.h"
#include "SettingsFileHeader.h"
#include "UserFolders.h"
#include "support/GoldenFile.h"
#include "support/TemporaryConfigHome.h"

namespace {

constexpr size_t kHeaderSize = sizeof(SETTINGS_FILE_HEADER);
constexpr size_t kFileSize = kHeaderSize + PROTOCOL_STYLE_COUNT * sizeof(PROTOCOL_STYLE);
constexpr COLORREF kStoredColor = 0x00123456;

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    ASSERT_TRUE(WriteFileAtomically(path, bytes.data(), bytes.size()));
}

PROTOCOL_STYLE StoredStyle()
{
    PROTOCOL_STYLE style{};
    style.Colour = kStoredColor;
    std::strcpy(style.FaceName, "Courier");
    style.PointSize = 10;
    style.Weight = 700;
    return style;
}

// A header of the version (tag, count, size and check value deliberately wrong: none is tested),
// then `records` copies of StoredStyle and `extra` bytes of one more.
std::vector<unsigned char> StylesFile(uint32_t version, int records, size_t extra = 0)
{
    SETTINGS_FILE_HEADER header{};
    std::memcpy(header.Tag, "XYZ", 3);
    header.Version = version;
    header.RecordCount = 5;
    header.RecordSize = 7;
    header.Crc = 0;
    std::vector<unsigned char> bytes(kHeaderSize);
    std::memcpy(bytes.data(), &header, kHeaderSize);
    const PROTOCOL_STYLE style = StoredStyle();
    const auto* raw = reinterpret_cast<const unsigned char*>(&style);
    for (int i = 0; i < records; ++i)
        bytes.insert(bytes.end(), raw, raw + sizeof(style));
    bytes.insert(bytes.end(), raw, raw + extra);
    return bytes;
}

std::vector<PROTOCOL_STYLE> Defaults()
{
    PROTOCOL_STYLE table[PROTOCOL_STYLE_COUNT] = {};
    SetDefaultProtocolStyles(table);
    return {std::begin(table), std::end(table)};
}

void ExpectSameStyle(const PROTOCOL_STYLE& actual, const PROTOCOL_STYLE& expected, int row)
{
    EXPECT_EQ(actual.Colour, expected.Colour) << "row " << row;
    EXPECT_STREQ(actual.FaceName, expected.FaceName) << "row " << row;
    EXPECT_EQ(actual.PointSize, expected.PointSize) << "row " << row;
    EXPECT_EQ(actual.Weight, expected.Weight) << "row " << row;
}

void ExpectDefaultsFrom(const CProtocolStyles& styles, int first)
{
    const std::vector<PROTOCOL_STYLE> defaults = Defaults();
    for (int row = first; row < PROTOCOL_STYLE_COUNT; ++row)
        ExpectSameStyle(styles.GetStyles()[row], defaults[row], row);
}

class ProtocolStylesFile : public test_support::TemporaryConfigHome {
protected:
    std::string Path() const { return CProtocolStyles::GetFilePath(); }
};

}  // namespace

TEST(ProtocolStyleDefaults, ColorGroupsAndFont)
{
    const std::vector<PROTOCOL_STYLE> table = Defaults();
    for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row) {
        EXPECT_STREQ(table[row].FaceName, "Arial");
        EXPECT_EQ(table[row].PointSize, 8);
        EXPECT_EQ(table[row].Weight, 400);
    }
    struct Expected {
        int first, last;
        COLORREF colour;
    };
    const Expected groups[] = {
        {ROW_ICMP, ROW_ICMP_OTHER, 0x000080},         {ROW_ICMPV6, ROW_ICMPV6_OTHER, 0x000080},
        {ROW_UDP_BOOTP, ROW_UDP_DHCP, 0xFF0000},      {ROW_UDP6_BOOTP, ROW_UDP6_DHCP, 0xFF0000},
        {ROW_UDP_DNS, ROW_UDP_DNS, 0x800000},         {ROW_UDP6_DNS, ROW_UDP6_DNS, 0x800000},
        {ROW_TCP_HTTPS, ROW_TCP_HTTPS, 0xFF0080},     {ROW_TCP6_HTTPS, ROW_TCP6_HTTPS, 0xFF0080},
        {ROW_IPX, ROW_IPX_OTHER, 0xA00000},
    };
    std::vector<COLORREF> expected(PROTOCOL_STYLE_COUNT, 0);
    for (const Expected& group : groups)
        for (int row = group.first; row <= group.last; ++row)
            expected[row] = group.colour;
    const PROTOCOL_ROW textServices[] = {
        ROW_TCP_FTP,   ROW_TCP_GOPHER, ROW_TCP_IMAP3,  ROW_TCP_IMAP4,   ROW_TCP_IRC,    ROW_TCP_NNTP,   ROW_TCP_POP,
        ROW_TCP_RTELNET, ROW_TCP_SMTP, ROW_TCP_TELNET, ROW_UDP_TFTP,    ROW_TCP6_FTP,   ROW_TCP6_IMAP4, ROW_TCP6_IRC,
        ROW_TCP6_NNTP, ROW_TCP6_POP,   ROW_TCP6_RTELNET, ROW_TCP6_SMTP, ROW_TCP6_TELNET, ROW_UDP6_TFTP,
    };
    for (const PROTOCOL_ROW row : textServices)
        expected[row] = 0x404080;
    for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row)
        EXPECT_EQ(table[row].Colour, expected[row]) << "row " << row << " " << GetProtocolName(row);
}

TEST_F(ProtocolStylesFile, FreshFileHasHeaderChecksumAndDefaults)
{
    CProtocolStyles styles;
    EXPECT_FALSE(styles.LoadProtocolStyles());  // no file yet: the defaults
    ASSERT_TRUE(styles.SaveProtocolStyles());

    const std::vector<unsigned char> bytes = ReadFile(ConfigFolder() + "/PROTOCOL.STY");
    ASSERT_EQ(bytes.size(), 13944u);
    const unsigned char expectedHeader[20] = {'Q', 'R', 'X', 0, 0, 0, 0, 0, 0x00, 0x05, 0, 0, 232, 0, 0, 0, 60, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), expectedHeader, sizeof(expectedHeader)), 0);
    uint32_t stored = 0;
    std::memcpy(&stored, bytes.data() + 20, 4);
    const uint32_t standard = static_cast<uint32_t>(crc32(0, bytes.data() + kHeaderSize, 13920));
    EXPECT_EQ(stored, ~standard);  // the register without the final complement

    PROTOCOL_STYLE icmp;
    std::memcpy(&icmp, bytes.data() + kHeaderSize + ROW_ICMP * sizeof(PROTOCOL_STYLE), sizeof(icmp));
    EXPECT_EQ(icmp.Colour, 0x000080u);
    EXPECT_STREQ(icmp.FaceName, "Arial");
    EXPECT_EQ(icmp.PointSize, 8);
    EXPECT_EQ(icmp.Weight, 400);

    test_support::ExpectMatchesGoldenFile(std::string(ZELNA_TEST_DATA_DIR) + "/application/PROTOCOL.STY",
                                          std::string(bytes.begin(), bytes.end()));
}

TEST_F(ProtocolStylesFile, SavedColorsLoadBack)
{
    CProtocolStyles saved;
    saved.SetDefaultProtocolStyles();
    saved.SetProtocolColor(ROW_TCP_HTTP, 0x00ABCDEF);
    saved.SetProtocolColor(PROTOCOL_STYLE_COUNT, 0x00FFFFFF);  // outside the table: ignored
    saved.SetProtocolColor(-1, 0x00FFFFFF);
    ASSERT_TRUE(saved.SaveProtocolStyles());

    CProtocolStyles loaded;
    ASSERT_TRUE(loaded.LoadProtocolStyles());
    EXPECT_EQ(loaded.GetStyles()[ROW_TCP_HTTP].Colour, 0x00ABCDEFu);
    EXPECT_EQ(std::memcmp(loaded.GetStyles().data(), saved.GetStyles().data(), PROTOCOL_STYLE_COUNT * sizeof(PROTOCOL_STYLE)), 0);
}

TEST_F(ProtocolStylesFile, ShortHeaderLeavesDefaults)
{
    std::vector<unsigned char> bytes = StylesFile(1280, 0);
    bytes.resize(kHeaderSize - 1);
    WriteFile(Path(), bytes);
    CProtocolStyles styles;
    EXPECT_FALSE(styles.LoadProtocolStyles());
    ExpectDefaultsFrom(styles, 0);
}

TEST_F(ProtocolStylesFile, OlderVersionIsIgnored)
{
    WriteFile(Path(), StylesFile(1279, PROTOCOL_STYLE_COUNT));
    CProtocolStyles styles;
    EXPECT_TRUE(styles.LoadProtocolStyles());
    ExpectDefaultsFrom(styles, 0);
}

// The version is compared signed: a huge unsigned value is a negative, older one.
TEST_F(ProtocolStylesFile, VersionComparedSigned)
{
    WriteFile(Path(), StylesFile(0xFFFFFFFFu, PROTOCOL_STYLE_COUNT));
    CProtocolStyles styles;
    EXPECT_TRUE(styles.LoadProtocolStyles());
    ExpectDefaultsFrom(styles, 0);
}

// Tag, count, record size and check value of the file are all wrong and still nothing is refused.
TEST_F(ProtocolStylesFile, HundredRecordsSetTheirRowsOnly)
{
    WriteFile(Path(), StylesFile(1280, 100));
    CProtocolStyles styles;
    EXPECT_TRUE(styles.LoadProtocolStyles());
    for (int row = 0; row < 100; ++row)
        ExpectSameStyle(styles.GetStyles()[row], StoredStyle(), row);
    ExpectDefaultsFrom(styles, 100);
}

TEST_F(ProtocolStylesFile, BytesAfterTheLastRecordAreIgnored)
{
    WriteFile(Path(), StylesFile(1280, PROTOCOL_STYLE_COUNT + 3));
    CProtocolStyles styles;
    EXPECT_TRUE(styles.LoadProtocolStyles());
    ExpectSameStyle(styles.GetStyles()[PROTOCOL_STYLE_COUNT - 1], StoredStyle(), PROTOCOL_STYLE_COUNT - 1);
}

TEST_F(ProtocolStylesFile, RecordCutShortKeepsTheBytesThatArrived)
{
    WriteFile(Path(), StylesFile(1281, 100, 2));
    CProtocolStyles styles;
    EXPECT_TRUE(styles.LoadProtocolStyles());
    const PROTOCOL_STYLE& cut = styles.GetStyles()[100];
    EXPECT_EQ(cut.Colour, kStoredColor & 0xFFFF);  // the default of row 100 is black
    EXPECT_STREQ(cut.FaceName, "Arial");
    ExpectDefaultsFrom(styles, 101);
}

TEST_F(ProtocolStylesFile, UnterminatedFaceBecomesArial)
{
    std::vector<unsigned char> bytes = StylesFile(1280, PROTOCOL_STYLE_COUNT);
    const size_t face = kHeaderSize + 7 * sizeof(PROTOCOL_STYLE) + offsetof(PROTOCOL_STYLE, FaceName);
    std::memset(bytes.data() + face, 'W', 44);
    WriteFile(Path(), bytes);

    CProtocolStyles styles;
    EXPECT_TRUE(styles.LoadProtocolStyles());
    const PROTOCOL_STYLE& style = styles.GetStyles()[7];
    EXPECT_STREQ(style.FaceName, "Arial");
    EXPECT_EQ(style.Colour, kStoredColor);
    EXPECT_EQ(style.PointSize, 10);
    ExpectSameStyle(styles.GetStyles()[8], StoredStyle(), 8);
}

TEST_F(ProtocolStylesFile, DeletedFileRestoresDefaultsAndIsWrittenAgain)
{
    CProtocolStyles styles;
    WriteFile(Path(), StylesFile(1280, PROTOCOL_STYLE_COUNT));
    ASSERT_TRUE(styles.LoadProtocolStyles());
    ASSERT_EQ(styles.GetStyles()[0].Colour, kStoredColor);

    ASSERT_EQ(std::remove(Path().c_str()), 0);
    EXPECT_FALSE(styles.LoadProtocolStyles());
    ExpectDefaultsFrom(styles, 0);
    EXPECT_TRUE(styles.SaveProtocolStyles());
    EXPECT_EQ(ReadFile(Path()).size(), kFileSize);
}

TEST_F(ProtocolStylesFile, PipeInPlaceIsNotWaitedOn)
{
    ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
    CProtocolStyles styles;
    EXPECT_FALSE(styles.LoadProtocolStyles());
    ExpectDefaultsFrom(styles, 0);
}

// A write that stops part way (here: the file size limit, which binds root too) must leave the
// previous file whole.
TEST_F(ProtocolStylesFile, FailedSaveKeepsThePreviousFile)
{
    const std::vector<unsigned char> previous = StylesFile(1280, PROTOCOL_STYLE_COUNT);
    WriteFile(Path(), previous);

    CProtocolStyles styles;
    styles.SetDefaultProtocolStyles();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL saved = styles.SaveProtocolStyles();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(Path()), previous);
    for (const auto& entry : std::filesystem::directory_iterator(ConfigFolder()))
        EXPECT_EQ(entry.path().filename(), "PROTOCOL.STY") << "a temporary file was left behind";
}
