#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "NamesTestSupport.h"
#include "NetworkNames.h"
#include "SettingsFileHeader.h"
#include "UserFolders.h"

namespace {
constexpr ULONGLONG kDay = 10000000ULL * 86400ULL;
constexpr ULONGLONG kNow = 133000000000000000ULL;

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::vector<unsigned char> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

template <typename Record>
std::vector<unsigned char> MakeNamesFile(DWORD version, const std::vector<Record>& records, DWORD count)
{
    SETTINGS_FILE_HEADER header = MakeSettingsFileHeader(version, static_cast<DWORD>(records.size()), sizeof(Record),
                                                         records.data());
    header.RecordCount = count;
    std::vector<unsigned char> bytes(reinterpret_cast<const unsigned char*>(&header),
                                     reinterpret_cast<const unsigned char*>(&header) + sizeof(header));
    for (const Record& r : records)
        bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&r),
                     reinterpret_cast<const unsigned char*>(&r) + sizeof(r));
    return bytes;
}

class NamesFilesTest : public NamesFolders {};

TEST_F(NamesFilesTest, SavedFileIsReadBackByteForByte)
{
    std::vector<NETWORK_NAME_RECORD> records;
    for (int i = 0; i < 50; ++i) {
        NETWORK_NAME_RECORD r = MakeIPv4Record(10, 0, 0, static_cast<BYTE>(i), "");
        std::snprintf(r.Name, sizeof(r.Name), "host-%d", i);
        r.LastUpdated = UInt64ToFileTime(kNow - static_cast<ULONGLONG>(i) * 1000);
        r.MacAddress[5] = static_cast<BYTE>(i);
        r.Reserved1 = 0x11223344;  // carried unchanged
        r.Reserved2 = 0x55667788;
        r.UserNamed = i % 2;
        records.push_back(r);
    }
    const std::vector<unsigned char> original = MakeNamesFile(0x501, records, 50);
    CNetworkNames first;
    WriteBytes(first.GetHistoryPath(), original);
    ASSERT_TRUE(first.LoadHistoryAt(kNow));
    EXPECT_EQ(first.GetCount(), 50);
    ASSERT_TRUE(first.SaveHistory());
    EXPECT_EQ(ReadBytes(first.GetHistoryPath()), original);

    struct stat info {};
    ASSERT_EQ(stat(first.GetHistoryPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(NamesFilesTest, OlderFormIsConvertedAndItsIPv6RecordsSkipped)
{
    std::vector<NETWORK_NAME_RECORD_V500> old(3);
    std::memset(old.data(), 0, old.size() * sizeof(old[0]));
    const uint32_t types[3] = {NAME_TYPE_IPX, NAME_TYPE_IPV6, NAME_TYPE_IPV4};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(old[i].Name, sizeof(old[i].Name), "old-%d", i);
        old[i].State = NAME_STATE_STORED;
        old[i].LastUpdated = UInt64ToFileTime(kNow);
        old[i].Type = types[i];
        old[i].AddressLength = NameTypeAddressLength(types[i]);
        for (int b = 0; b < 10; ++b)
            old[i].ProtocolAddress[b] = static_cast<BYTE>(0xA0 + b);
        old[i].Reserved1 = 7;
        old[i].ListIndex = 8;
        old[i].UserNamed = 1;
    }
    CNetworkNames names;
    WriteBytes(names.GetHistoryPath(), MakeNamesFile(0x500, old, 3));
    ASSERT_TRUE(names.LoadHistoryAt(kNow));
    const auto records = names.GetRecordsOfType(-1);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].Name, "old-0");
    EXPECT_EQ(records[0].Type, NAME_TYPE_IPX);
    EXPECT_EQ(records[0].ProtocolAddress[9], 0xA9);
    EXPECT_EQ(records[0].ProtocolAddress[10], 0);
    EXPECT_EQ(records[0].Reserved1, 7u);
    EXPECT_EQ(records[0].UserNamed, 1);
    EXPECT_STREQ(records[1].Name, "old-2");

    // Written back in the current form.
    ASSERT_TRUE(names.SaveHistory());
    const auto saved = ReadBytes(names.GetHistoryPath());
    ASSERT_EQ(saved.size(), 24u + 2 * 320u);
    SETTINGS_FILE_HEADER header;
    std::memcpy(&header, saved.data(), sizeof(header));
    EXPECT_EQ(header.Version, 0x501u);
    EXPECT_EQ(header.RecordSize, 320u);
    EXPECT_EQ(header.Crc, SettingsFileCrc(saved.data() + 24, 2 * 320));
}

TEST_F(NamesFilesTest, AgeingAtTheDayBoundary)
{
    struct Case {
        ULONGLONG Age;
        int32_t UserNamed;
        DWORD RemoveNames, RemoveAfterDays;
        bool Kept;
    };
    const Case cases[] = {
        {10 * kDay + 23 * 3600 * 10000000ULL, 0, 1, 10, true},  // 10 days 23 hours under the default
        {11 * kDay - 2, 0, 1, 10, true},
        {11 * kDay - 1, 0, 1, 10, false},  // the one extra tick makes it eleven whole days
        {30 * kDay, 1, 1, 10, true},       // user-named never ages
        {30 * kDay, 0, 0, 10, true},
        {30 * kDay, 0, 1, 0, true},
        {0, 0, 1, 10, true},
    };
    for (const Case& c : cases) {
        NETWORK_NAME_RECORD r = MakeIPv4Record(10, 0, 0, 1, "aged");
        r.LastUpdated = UInt64ToFileTime(kNow - c.Age);
        r.UserNamed = c.UserNamed;
        CNetworkNames names;
        NETWORK_NAME_OPTIONS options;
        options.RemoveNames = c.RemoveNames;
        options.RemoveAfterDays = c.RemoveAfterDays;
        names.SetOptions(options);
        WriteBytes(names.GetHistoryPath(), MakeNamesFile(0x501, std::vector<NETWORK_NAME_RECORD>{r}, 1));
        ASSERT_TRUE(names.LoadHistoryAt(kNow));
        EXPECT_EQ(names.GetCount(), c.Kept ? 1 : 0) << "age " << c.Age;
    }
}

TEST_F(NamesFilesTest, ShortFilesKeepWhatWasReadAndOldVersionsAreIgnored)
{
    std::vector<NETWORK_NAME_RECORD> records = {MakeIPv4Record(1, 1, 1, 1, "a"), MakeIPv4Record(2, 2, 2, 2, "b")};
    for (NETWORK_NAME_RECORD& r : records)
        r.LastUpdated = UInt64ToFileTime(kNow);
    std::vector<unsigned char> bytes = MakeNamesFile(0x501, records, 5);
    {
        CNetworkNames names;
        WriteBytes(names.GetHistoryPath(), bytes);
        EXPECT_FALSE(names.LoadHistoryAt(kNow));
        EXPECT_EQ(names.GetCount(), 2);
    }
    // Every prefix of a file loads what it holds and never reads past it.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        CNetworkNames names;
        WriteBytes(names.GetHistoryPath(), std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        names.LoadHistoryAt(kNow);
        EXPECT_EQ(names.GetCount(), cut < 24 ? 0 : static_cast<int>((cut - 24) / 320));
    }
    {
        CNetworkNames names;
        WriteBytes(names.GetHistoryPath(), MakeNamesFile(0x4FF, records, 2));
        EXPECT_TRUE(names.LoadHistoryAt(kNow));
        EXPECT_EQ(names.GetCount(), 0);
    }
    {
        // A name without its terminator is cut, not read past.
        NETWORK_NAME_RECORD r = MakeIPv4Record(3, 3, 3, 3, "");
        std::memset(r.Name, 'x', sizeof(r.Name));
        r.LastUpdated = UInt64ToFileTime(kNow);
        CNetworkNames names;
        WriteBytes(names.GetHistoryPath(), MakeNamesFile(0x501, std::vector<NETWORK_NAME_RECORD>{r}, 1));
        ASSERT_TRUE(names.LoadHistoryAt(kNow));
        char name[300];
        const BYTE address[4] = {3, 3, 3, 3};
        ASSERT_TRUE(names.LookupName(NAME_TYPE_IPV4, address, name));
        EXPECT_EQ(std::strlen(name), NETWORK_NAME_MAX_CHARS);
    }
}

TEST_F(NamesFilesTest, NothingToSaveDeletesTheFile)
{
    CNetworkNames names;
    WriteBytes(names.GetHistoryPath(), {1, 2, 3});
    NETWORK_NAME_RECORD fromFile = MakeIPv4Record(9, 9, 9, 9, "f");
    fromFile.State |= NAME_STATE_FROM_FILE;
    names.ReplaceAll({fromFile});
    EXPECT_FALSE(names.SaveHistory());
    struct stat info {};
    EXPECT_NE(stat(names.GetHistoryPath().c_str(), &info), 0);
}

TEST_F(NamesFilesTest, ListsSkipHostileLines)
{
    const std::string longName(61, 'n');
    const std::string longLine(5000, 'z');
    WriteShipped("VENDOR.INI", "0x00000C,\"Cisco Systems, Inc\"\r\n"
                               "0x00D0EF,IGT\n"
                               "0x00d0e0,lower case hex\n"
                               "0x00G000,bad hex\n"
                               "0x0000000001234567890,key of 21\n"
                               "0x000001," + longName + "\n"
                               "0x000002\n"
                               ",no key\n"
                               "0x000003,\n"
                               "0x000004,\"unterminated\n"
                               "0x000005,ctl\x01here\n" + longLine + "\n"
                               "0x000006,\"say \"\"hi\"\"\",extra column\n"
                               "0x00000C,a second name for a listed prefix\n");
    WriteShipped("IPMLTCST.INI", "224.0.0.5,OSPF All Routers\n"
                                 "224.0.0.6 no comma\n"
                                 "not-an-address,Nowhere\n");
    WriteShipped("MACNAMES.INI", "0x00000C,Cisco\n");
    CNetworkNames names;
    ASSERT_TRUE(names.LoadVendorNames());
    ASSERT_TRUE(names.LoadMulticastNames());
    ASSERT_TRUE(names.LoadMacNames());
    EXPECT_EQ(names.GetVendorNameCount(), 3u);
    char out[MAC_NAME_TEXT_SIZE];
    const BYTE cisco[6] = {0x00, 0x00, 0x0C, 1, 2, 3};
    EXPECT_STREQ(names.GetVendorName(cisco, out), "Cisco Systems, Inc");
    const BYTE quoted[6] = {0x00, 0x00, 0x06, 1, 2, 3};
    EXPECT_STREQ(names.GetVendorName(quoted, out), "say \"hi\"");
    const BYTE lower[6] = {0x00, 0xD0, 0xE0, 1, 2, 3};
    EXPECT_STREQ(names.GetVendorName(lower, out), "unknown vendor");
    EXPECT_EQ(names.GetMulticastNameCount(), 2u);
    const BYTE broadcast[4] = {255, 255, 255, 255};
    char name[64];
    EXPECT_TRUE(names.LookupAddressName(0x0800, broadcast, name, sizeof(name)));
    EXPECT_STREQ(name, "Nowhere");
}

TEST_F(NamesFilesTest, MissingListsLeaveEmptyTables)
{
    CNetworkNames names;
    EXPECT_FALSE(names.LoadVendorNames());
    EXPECT_FALSE(names.LoadMacNames());
    char out[MAC_NAME_TEXT_SIZE];
    const BYTE stp[6] = {0x01, 0x80, 0xC2, 0, 0, 0};
    EXPECT_FALSE(names.GetWellKnownMacName(stp, out));
    EXPECT_STREQ(names.GetVendorName(stp, out), "unknown vendor");
}

TEST_F(NamesFilesTest, VendorIniIsGeneratedFromTheRegistryAtBuildTime)
{
    unsetenv("ZELNA_DATA_DIR");
    CNetworkNames names;
    ASSERT_TRUE(names.LoadVendorNames()) << "VENDOR.INI missing in " << names.GetDataFolder();
    EXPECT_GT(names.GetVendorNameCount(), 20000u);
    char out[MAC_NAME_TEXT_SIZE];
    const BYTE cisco[6] = {0x00, 0x00, 0x0C, 0x12, 0x34, 0x56};
    EXPECT_STREQ(names.GetVendorName(cisco, out), "Cisco Systems, Inc");
    const BYTE intel[6] = {0x00, 0x1B, 0x21, 0, 0, 1};
    EXPECT_STREQ(names.GetVendorName(intel, out), "Intel Corporate");
    ASSERT_TRUE(names.LoadMacNames());
    ASSERT_TRUE(names.LoadMulticastNames());
    const BYTE ospf[4] = {224, 0, 0, 5};
    char name[64];
    EXPECT_TRUE(names.LookupAddressName(0x0800, ospf, name, sizeof(name)));
}
}  // namespace
