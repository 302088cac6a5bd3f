#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "SettingsStore.h"
#include "UserFolders.h"
#include "support/TemporaryConfigHome.h"
#include "support/TestNames.h"

namespace {
class SettingsStoreTest : public test_support::TemporaryConfigHome {
protected:
    std::string StorePath() const { return ConfigHome() + "/zelna/zelna.settings"; }

    void WriteStoreFile(const std::string& text) const
    {
        std::filesystem::create_directories(ConfigHome() + "/zelna");
        std::ofstream(StorePath(), std::ios::binary | std::ios::trunc) << text;
    }
    std::string ReadStoreFile() const
    {
        std::ifstream in(StorePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The file's text as a freshly loaded store writes it back.
    std::string Rewritten(const std::string& text) const
    {
        WriteStoreFile(text);
        CSettingsStore store;
        EXPECT_TRUE(store.Load());
        return store.Format();
    }
};

TEST_F(SettingsStoreTest, WritesOneSectionPerKeyInTheReadableForm)
{
    CSettingsStore store;
    EXPECT_EQ(store.GetPath(), StorePath());
    const BYTE bytes[] = {0x01, 0xAB, 0x00};
    ASSERT_TRUE(store.SetDword("Settings", "VersionNumber", 0x06030000));
    ASSERT_TRUE(store.SetDword("Settings", "PingSize", 60));
    ASSERT_TRUE(store.SetBinary("Settings", "TCPFlagsChart", bytes, sizeof bytes));
    ASSERT_TRUE(store.SetBinary("Settings", "Empty", nullptr, 0));
    ASSERT_TRUE(store.SetString("Network Adapter", "ServiceName", "eth0"));
    ASSERT_TRUE(store.SetDword("Windows\\Splitters\\Packets", "Row0Cur", 120));
    ASSERT_TRUE(store.Save());

    EXPECT_EQ(ReadStoreFile(),
              "[Settings]\n"
              "\"VersionNumber\"=dword:06030000\n"
              "\"PingSize\"=dword:0000003c\n"
              "\"TCPFlagsChart\"=hex:01,ab,00\n"
              "\"Empty\"=hex:\n"
              "\n"
              "[Network Adapter]\n"
              "\"ServiceName\"=\"eth0\"\n"
              "\n"
              "[Windows\\Splitters\\Packets]\n"
              "\"Row0Cur\"=dword:00000078\n");
}

TEST_F(SettingsStoreTest, SavedValuesLoadBackAndAMissingValueIsToldFromZero)
{
    {
        CSettingsStore store;
        const std::vector<BYTE> bytes = {9, 8, 7};
        store.SetDword("Settings", "Zero", 0);
        store.SetDword("Settings", "Big", 0xFFFFFFFF);
        store.SetString("Network Adapter", "Description", "Intel \"PRO\"\\1000");
        store.SetBinary("Settings", "Chart", bytes.data(), bytes.size());
        ASSERT_TRUE(store.Save());
    }
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    DWORD value = 77;
    EXPECT_TRUE(store.QueryDword("Settings", "Zero", &value));
    EXPECT_EQ(value, 0u);
    EXPECT_TRUE(store.QueryDword("Settings", "Big", &value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    value = 77;
    EXPECT_FALSE(store.QueryDword("Settings", "Absent", &value));
    EXPECT_FALSE(store.QueryDword("Absent Key", "Zero", &value));
    EXPECT_EQ(value, 77u);
    std::string text;
    EXPECT_TRUE(store.QueryString("Network Adapter", "Description", &text));
    EXPECT_EQ(text, "Intel \"PRO\"\\1000");
    std::vector<BYTE> bytes;
    EXPECT_TRUE(store.QueryBinary("Settings", "Chart", &bytes));
    EXPECT_EQ(bytes, (std::vector<BYTE>{9, 8, 7}));
    // A value of another type is no answer to the query.
    EXPECT_FALSE(store.QueryString("Settings", "Zero", &text));
    EXPECT_FALSE(store.QueryDword("Settings", "Chart", &value));
}

TEST_F(SettingsStoreTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling)
{
    CSettingsStore store;
    store.SetDword("Settings", "PingTTL", 1);
    store.SetDword("SETTINGS", "pingttl", 2);
    DWORD value = 0;
    EXPECT_TRUE(store.QueryDword("settings", "PINGTTL", &value));
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(store.Format(), "[Settings]\n\"PingTTL\"=dword:00000002\n");
}

TEST_F(SettingsStoreTest, ASetReplacesAValueOfAnotherTypeInPlace)
{
    CSettingsStore store;
    store.SetDword("K", "A", 1);
    store.SetDword("K", "B", 2);
    store.SetString("K", "A", "text");
    EXPECT_EQ(store.Format(), "[K]\n\"A\"=\"text\"\n\"B\"=dword:00000002\n");
    EXPECT_TRUE(store.DeleteValue("K", "a"));
    EXPECT_FALSE(store.DeleteValue("K", "a"));
    EXPECT_FALSE(store.DeleteValue("Absent", "B"));
    EXPECT_EQ(store.Format(), "[K]\n\"B\"=dword:00000002\n");
}

TEST_F(SettingsStoreTest, InvalidKeyPathsNamesAndSizesAreRefused)
{
    CSettingsStore store;
    for (const char* path : {"", "\\Settings", "Settings\\", "A\\\\B", "Line\nBreak", "Tab\there"})
        EXPECT_FALSE(store.SetDword(path, "Name", 1)) << path;
    EXPECT_FALSE(store.SetDword(std::string(CSettingsStore::MAX_NAME_CHARS + 1, 'k'), "Name", 1));
    EXPECT_FALSE(store.SetDword("Settings", "", 1));
    EXPECT_FALSE(store.SetDword("Settings", std::string(CSettingsStore::MAX_NAME_CHARS + 1, 'n'), 1));
    EXPECT_FALSE(store.SetString("Settings", "S", std::string(CSettingsStore::MAX_STRING_BYTES + 1, 's')));
    const std::vector<BYTE> big(CSettingsStore::MAX_BINARY_BYTES + 1);
    EXPECT_FALSE(store.SetBinary("Settings", "B", big.data(), big.size()));
    EXPECT_EQ(store.Format(), "");
}

TEST_F(SettingsStoreTest, SubKeysAreListedOnceAndDeletedWithEverythingBelow)
{
    CSettingsStore store;
    store.SetDword("Settings", "ResetToolbars", 0);
    store.SetDword("Settings\\BCGToolBar-59392", "Visible", 1);
    store.SetDword("Settings\\BCGToolBar-59392\\Buttons", "Count", 3);
    store.SetDword("Settings\\bcgpane", "Width", 10);
    store.SetDword("Settings\\Grid", "Width", 20);
    store.SetDword("SettingsOther", "Width", 30);
    store.SetDword("Windows\\Splitters\\Packets", "Row0Cur", 1);

    EXPECT_EQ(store.EnumSubKeys("Settings"), (std::vector<std::string>{"BCGToolBar-59392", "bcgpane", "Grid"}));
    EXPECT_EQ(store.EnumSubKeys("Windows"), (std::vector<std::string>{"Splitters"}));
    EXPECT_TRUE(store.KeyExists("Windows"));
    EXPECT_TRUE(store.KeyExists("windows\\splitters"));
    EXPECT_FALSE(store.KeyExists("Window"));

    EXPECT_TRUE(store.DeleteSubKey("Settings", "BCGTOOLBAR-59392"));
    EXPECT_FALSE(store.DeleteSubKey("Settings", "BCGToolBar-59392"));
    EXPECT_FALSE(store.KeyExists("Settings\\BCGToolBar-59392\\Buttons"));
    EXPECT_EQ(store.EnumSubKeys("Settings"), (std::vector<std::string>{"bcgpane", "Grid"}));
    EXPECT_TRUE(store.KeyExists("SettingsOther"));
    DWORD value = 0;
    EXPECT_TRUE(store.QueryDword("Settings", "ResetToolbars", &value));
}

TEST_F(SettingsStoreTest, CreatedKeyIsKeptEvenWithoutValues)
{
    CSettingsStore store;
    CSettingsKey missing(store, "Network Adapter", false);
    EXPECT_FALSE(missing.IsOpen());
    CSettingsKey created(store, "Network Adapter", true);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_TRUE(CSettingsKey(store, "Network Adapter", false).IsOpen());
    EXPECT_FALSE(CSettingsKey(store, "Bad\\", true).IsOpen());
    EXPECT_EQ(store.Format(), "[Network Adapter]\n");
}

struct EscapeCase {
    const char* Name;
    std::string Text;
    std::string Written;
};

class SettingsStoreEscapeTest : public SettingsStoreTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(SettingsStoreEscapeTest, TextIsEscapedOnOneLineAndReadBackUnchanged)
{
    const EscapeCase& row = GetParam();
    {
        CSettingsStore store;
        store.SetString("K", row.Text.empty() ? "empty" : row.Text, row.Text);
        ASSERT_TRUE(store.Save());
    }
    const std::string name = row.Text.empty() ? "\"empty\"" : row.Written;
    EXPECT_EQ(ReadStoreFile(), "[K]\n" + name + "=" + row.Written + "\n");
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    std::string text;
    ASSERT_TRUE(store.QueryString("K", row.Text.empty() ? "empty" : row.Text, &text));
    EXPECT_EQ(text, row.Text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsStoreEscapeTest,
    ::testing::Values(EscapeCase{"Plain", "eth0", "\"eth0\""}, EscapeCase{"Empty", "", "\"\""},
                      EscapeCase{"Quote", "a\"b", "\"a\\\"b\""}, EscapeCase{"Backslash", "C:\\x", "\"C:\\\\x\""},
                      EscapeCase{"LineBreaks", "a\r\nb", "\"a\\r\\nb\""}, EscapeCase{"Tab", "a\tb", "\"a\\tb\""},
                      EscapeCase{"ControlAndDelete", std::string("\x01\x1f\x7f", 3), "\"\\x01\\x1f\\x7f\""},
                      EscapeCase{"Zero", std::string("a\0b", 3), "\"a\\x00b\""},
                      EscapeCase{"Utf8", "Ger\xc3\xa4t", "\"Ger\xc3\xa4t\""},
                      EscapeCase{"LooksLikeAHeader", "]\n[Settings]", "\"]\\n[Settings]\""}),
    test_support::ParamName());

TEST_F(SettingsStoreTest, LinesItDoesNotUnderstandStayInTheirSection)
{
    const std::string file =
        "; written by hand\n"
        "[Settings]\n"
        "\"PingSize\"=dword:00000040\n"
        "\"Future\"=qword:0000000000000001\n"
        "# a note\n"
        "\n"
        "[Broken header\n"
        "\"Hidden\"=dword:00000001\n"
        "[Network Adapter]\n"
        "\"ServiceName\"=\"eth0\"\n";
    WriteStoreFile(file);
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    // The value under the broken header belongs to no key, least of all the one above it.
    DWORD value = 0;
    EXPECT_FALSE(store.QueryDword("Settings", "Hidden", &value));
    store.SetDword("Settings", "PingTTL", 255);
    store.SetDword("Settings", "PingSize", 32);
    store.SetString("Network Adapter", "Description", "Card");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadStoreFile(),
              "; written by hand\n"
              "\n"
              "[Settings]\n"
              "\"PingSize\"=dword:00000020\n"
              "\"Future\"=qword:0000000000000001\n"
              "# a note\n"
              "\"PingTTL\"=dword:000000ff\n"
              "\n"
              "[Broken header\n"
              "\"Hidden\"=dword:00000001\n"
              "\n"
              "[Network Adapter]\n"
              "\"ServiceName\"=\"eth0\"\n"
              "\"Description\"=\"Card\"\n");
    // What was kept reads the same way again.
    EXPECT_EQ(Rewritten(ReadStoreFile()), ReadStoreFile());
}

TEST_F(SettingsStoreTest, RepeatedSectionsAndValuesMergeIntoTheFirst)
{
    EXPECT_EQ(Rewritten("[K]\n\"A\"=dword:1\n[Other]\n\"B\"=dword:2\n[k]\n\"a\"=dword:3\n\"C\"=dword:4\r\n"),
              "[K]\n\"A\"=dword:00000003\n\"C\"=dword:00000004\n\n[Other]\n\"B\"=dword:00000002\n");
}

struct BrokenLineCase {
    const char* Name;
    std::string Line;
};

class SettingsStoreBrokenLineTest : public SettingsStoreTest, public ::testing::WithParamInterface<BrokenLineCase> {};

TEST_P(SettingsStoreBrokenLineTest, IsKeptAsTextAndNeverBecomesAValue)
{
    const std::string file = "[K]\n" + GetParam().Line + "\n\"After\"=dword:00000001\n";
    WriteStoreFile(file);
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    DWORD value = 0;
    std::string text;
    std::vector<BYTE> bytes;
    EXPECT_FALSE(store.QueryDword("K", "A", &value));
    EXPECT_FALSE(store.QueryString("K", "A", &text));
    EXPECT_FALSE(store.QueryBinary("K", "A", &bytes));
    EXPECT_TRUE(store.QueryDword("K", "After", &value));
    EXPECT_EQ(store.Format(), file);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsStoreBrokenLineTest,
    ::testing::Values(BrokenLineCase{"DwordTooLong", "\"A\"=dword:123456789"},
                      BrokenLineCase{"DwordEmpty", "\"A\"=dword:"},
                      BrokenLineCase{"DwordNotHex", "\"A\"=dword:00zz"},
                      BrokenLineCase{"DwordTrailingText", "\"A\"=dword:00000001 ; note"},
                      BrokenLineCase{"HexSingleDigits", "\"A\"=hex:1,2"},
                      BrokenLineCase{"HexTrailingComma", "\"A\"=hex:01,"},
                      BrokenLineCase{"HexOtherSeparator", "\"A\"=hex:01;02"},
                      BrokenLineCase{"StringUnterminated", "\"A\"=\"open"},
                      BrokenLineCase{"StringUnknownEscape", "\"A\"=\"\\q\""},
                      BrokenLineCase{"StringShortHexEscape", "\"A\"=\"\\x4\""},
                      BrokenLineCase{"StringRawControl", "\"A\"=\"a\tb\""},
                      BrokenLineCase{"StringTrailingText", "\"A\"=\"a\" b"},
                      BrokenLineCase{"NoValue", "\"A\""},
                      BrokenLineCase{"NoEquals", "\"A\" dword:00000001"},
                      BrokenLineCase{"UnquotedName", "A=dword:00000001"},
                      BrokenLineCase{"EmptyName", "\"\"=dword:00000001"},
                      BrokenLineCase{"NameUnterminated", "\"A=dword:00000001"},
                      BrokenLineCase{"BinaryGarbage", std::string("\"A\xff\0\x01=", 6)}),
    test_support::ParamName());

TEST_F(SettingsStoreTest, OverlongLinesAndValuesAreKeptAsText)
{
    std::string longHex = "\"A\"=hex:00";
    for (size_t i = 1; i <= CSettingsStore::MAX_BINARY_BYTES; ++i)
        longHex += ",00";
    const std::string longString = "\"B\"=\"" + std::string(CSettingsStore::MAX_STRING_BYTES + 1, 's') + "\"";
    const std::string longLine = "\"C\"=\"" + std::string(CSettingsStore::MAX_LINE_CHARS, 'c') + "\"";
    const std::string file = "[K]\n" + longHex + "\n" + longString + "\n" + longLine + "\n";
    WriteStoreFile(file);
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    std::vector<BYTE> bytes;
    std::string text;
    EXPECT_FALSE(store.QueryBinary("K", "A", &bytes));
    EXPECT_FALSE(store.QueryString("K", "B", &text));
    EXPECT_FALSE(store.QueryString("K", "C", &text));
    EXPECT_EQ(store.Format(), file);
}

TEST_F(SettingsStoreTest, AFileAboveTheSizeBoundIsNotReadAndTheStoreStaysEmpty)
{
    WriteStoreFile("[K]\n\"A\"=dword:00000001\n" + std::string(CSettingsStore::MAX_FILE_BYTES, ';'));
    CSettingsStore store;
    store.SetDword("Old", "Value", 1);
    EXPECT_FALSE(store.Load());
    EXPECT_EQ(store.Format(), "");
}

// Near the size bound a file holds tens of thousands of names; reading it must cost about its length.
TEST_F(SettingsStoreTest, AFileOfManyKeysAndValuesIsReadWhole)
{
    std::string file;
    for (int i = 0; i < 20000; ++i)
        file += "[K" + std::to_string(i) + "]\n\"V\"=dword:1\n";
    file += "[Many]\n";
    for (int i = 0; i < 20000; ++i)
        file += "\"V" + std::to_string(i) + "\"=dword:2\n";
    ASSERT_LT(file.size(), CSettingsStore::MAX_FILE_BYTES);
    WriteStoreFile(file);
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    DWORD value = 0;
    EXPECT_TRUE(store.QueryDword("K19999", "V", &value));
    EXPECT_TRUE(store.QueryDword("Many", "V19999", &value));
    EXPECT_EQ(value, 2u);
}

TEST_F(SettingsStoreTest, AMissingFileIsAnEmptyStore)
{
    CSettingsStore store;
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(store.Format(), "");
    EXPECT_FALSE(std::filesystem::exists(StorePath()));
}

TEST_F(SettingsStoreTest, AFolderInPlaceOfTheFileFailsTheLoad)
{
    std::filesystem::create_directories(StorePath());
    CSettingsStore store;
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(store.Save());
}

TEST_F(SettingsStoreTest, SavedFileIsPrivateToTheUser)
{
    CSettingsStore store(Root() + "/fresh/folder/zelna.settings");
    store.SetDword("K", "A", 1);
    ASSERT_TRUE(store.Save());
    struct stat info {};
    ASSERT_EQ(stat(store.GetPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((Root() + "/fresh/folder").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A full disk during the write: the file size limit makes the write fail for root too.
TEST_F(SettingsStoreTest, AFailedSaveKeepsThePreviousFile)
{
    WriteStoreFile("[K]\n\"A\"=dword:00000001\n");
    const std::string before = ReadStoreFile();
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    std::vector<BYTE> bytes(CSettingsStore::MAX_BINARY_BYTES, 0x5A);
    ASSERT_TRUE(store.SetBinary("K", "Big", bytes.data(), bytes.size()));

    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = store.Save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadStoreFile(), before);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(ConfigHome() + "/zelna"))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, AFailedSaveIntoAReadOnlyFolderKeepsThePreviousFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    WriteStoreFile("[K]\n\"A\"=dword:00000001\n");
    CSettingsStore store;
    ASSERT_TRUE(store.Load());
    store.SetDword("K", "A", 2);
    const std::string folder = ConfigHome() + "/zelna";
    chmod(folder.c_str(), 0500);
    const bool saved = store.Save();
    chmod(folder.c_str(), 0700);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadStoreFile(), "[K]\n\"A\"=dword:00000001\n");
}

TEST_F(SettingsStoreTest, ReadersOnOtherThreadsSeeWholeValues)
{
    CSettingsStore store;
    store.SetString("Network Adapter", "ServiceName", "eth0");
    std::thread writer([&store] {
        for (int i = 0; i < 2000; ++i) {
            store.SetString("Network Adapter", "ServiceName", i % 2 ? "eth0" : "enp3s0");
            store.SetDword("Settings", "Counter", static_cast<DWORD>(i));
        }
    });
    int bad = 0;
    for (int i = 0; i < 2000; ++i) {
        std::string name;
        if (!store.QueryString("Network Adapter", "ServiceName", &name) || (name != "eth0" && name != "enp3s0"))
            ++bad;
        store.Format();
    }
    writer.join();
    EXPECT_EQ(bad, 0);
}
}  // namespace
