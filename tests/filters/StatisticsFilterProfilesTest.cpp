#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "ProfileTestFolders.h"
#include "StatisticsFilterProfiles.h"

namespace {
using Store = CStatisticsFilterProfiles;
constexpr size_t kRecord = sizeof(NETWORK_STATISTICS_FILTER);
constexpr size_t kOldRecord = 8040;

std::unique_ptr<NETWORK_STATISTICS_FILTER> NewFilter(const char* name = "")
{
    auto f = std::make_unique<NETWORK_STATISTICS_FILTER>();
    std::memset(static_cast<void*>(f.get()), 0xA5, kRecord);
    Store::SetDefaults(f.get());
    std::strcpy(f->Name, name);
    return f;
}

DWORD WordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    DWORD value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class StatisticsFilterProfiles : public ProfileFoldersTest {};

TEST_F(StatisticsFilterProfiles, Defaults)
{
    auto f = NewFilter();
    for (DWORD flag : f->ProtocolFlags)
        EXPECT_EQ(flag, 1u);
    EXPECT_EQ(f->SubnetCount, 0u);
    EXPECT_EQ(f->LocalMac, 1u);
    for (DWORD application : f->HistoryApplications)
        EXPECT_EQ(application, 1u);
    EXPECT_EQ(f->HistoryAddress.FilterOn, 0u);
    EXPECT_EQ(f->HistoryWord, 0u);
    EXPECT_EQ(f->HistorySwitch, 1u);
    EXPECT_EQ(f->PortActivityWord, 0u);
    EXPECT_EQ(f->PortActivitySwitch, 1u);
    const std::vector<int> categories =
        ParseKindTable("0:0 2-4:0 9:0 12:0 14:0 20-21:0", PORT_ACTIVITY_CATEGORIES, 1);
    for (int c = 0; c < PORT_ACTIVITY_CATEGORIES; ++c)
        EXPECT_EQ(f->PortActivityCategories[c], static_cast<DWORD>(categories[c])) << c;
    const DWORD options[4] = {0, 1, 1, 1};
    EXPECT_EQ(std::memcmp(f->PortActivityOptions, options, sizeof(options)), 0);
    for (DWORD flag : f->PortActivityFlags)
        EXPECT_EQ(flag, 1u);
    for (BYTE b : f->Reserved2380)
        ASSERT_EQ(b, 0);
    for (const SUBNET_FILTER_RULE& rule : f->Subnets)
        EXPECT_EQ(rule.Padding[0] | rule.Padding[1] | rule.Padding[2], 0);
}

TEST_F(StatisticsFilterProfiles, FreshSaveIsByteExactAndRoundTrips)
{
    FakeIndexSetting index;
    Store store;
    store.SetIndexSetting(&index);
    auto f = NewFilter();
    f->SubnetCount = 1;
    std::strcpy(f->Subnets[0].Text, "192.168.1.255");
    ASSERT_TRUE(store.SaveAs("Lab", *f));
    ASSERT_TRUE(store.Save());
    const std::vector<BYTE> file = ReadBytes(UserFile("NetworkStatistics.FLT"));
    ASSERT_EQ(file.size(), 475424u);
    EXPECT_EQ(std::memcmp(file.data(), "QRX\0\0\0\0\0", 8), 0);
    EXPECT_EQ(WordAt(file, 8), 0x501u);
    EXPECT_EQ(WordAt(file, 12), 50u);
    EXPECT_EQ(WordAt(file, 16), 9508u);
    const uLong crc = crc32(0, file.data() + 24, static_cast<uInt>(file.size() - 24));
    EXPECT_EQ(WordAt(file, 20), static_cast<DWORD>(crc ^ 0xFFFFFFFFu));
    EXPECT_EQ(index.Value, 1u);

    Store loaded;
    loaded.SetIndexSetting(&index);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetCurrent(), 1);
    EXPECT_STREQ(loaded.GetWorking()->Subnets[0].Text, "192.168.1.255");
    // A named filter current after start-up is not "modified" when nothing changed.
    EXPECT_FALSE(loaded.IsModified(*loaded.GetWorking()));
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadBytes(UserFile("NetworkStatistics.FLT")), file);
}

TEST_F(StatisticsFilterProfiles, StoreOperationsFollowTheCaptureStore)
{
    Store store;
    auto f = NewFilter();
    ASSERT_TRUE(store.SaveAs("one", *f));
    ASSERT_TRUE(store.SaveAs("two", *f));
    ASSERT_TRUE(store.SaveAs("ONE", *f));
    EXPECT_EQ(store.GetCount(), 3);
    EXPECT_EQ(store.GetCurrent(), 1);
    EXPECT_FALSE(store.DeleteProfile(0));
    EXPECT_EQ(store.GetMessageId(), MSG_DEFAULT_NOT_DELETABLE);
    ASSERT_TRUE(store.DeleteProfile(1));
    EXPECT_STREQ(store.GetWorking()->Name, "two");
    for (int i = 0; i < 48; ++i)
        ASSERT_TRUE(store.SaveAs((std::string("f") + std::to_string(i)).c_str(), *f));
    EXPECT_FALSE(store.SaveAs("full", *f));
    EXPECT_EQ(store.GetMessageId(), MSG_TOO_MANY_PROFILES);
}

// Builds an 8040-byte record of version 0x500 with recognisable values in each moved block.
std::vector<BYTE> OldRecord(const char* name)
{
    std::vector<BYTE> r(kOldRecord, 0);
    std::strcpy(reinterpret_cast<char*>(r.data()), name);
    for (int i = 0; i < 32; ++i)
        r[84 + 4 * i] = static_cast<BYTE>(i % 2);
    std::strcpy(reinterpret_cast<char*>(r.data() + 212), "10.1.255.255");
    r[2372] = 1;  // subnet count
    r[2376] = 0;  // local MAC off
    r[2380] = 0x31;
    r[2384] = 0x32;
    r[4544] = 0x33;
    for (int i = 0; i < 33; ++i)
        r[4548 + 4 * i] = static_cast<BYTE>(100 + i);
    std::strcpy(reinterpret_cast<char*>(r.data() + 4680), "172.16.0.1");
    r[4680 + 647] = 0x34;
    r[5328] = 0x35;
    r[5332] = 0;  // history switch off
    std::strcpy(reinterpret_cast<char*>(r.data() + 5336), "192.168.0.9");
    for (size_t i = 5336 + 108; i < kOldRecord; ++i)
        r[i] = static_cast<BYTE>(i * 7);
    return r;
}

TEST_F(StatisticsFilterProfiles, Version0x500RecordsAreConverted)
{
    std::vector<BYTE> file(24 + 50 * kOldRecord, 0);
    const std::vector<BYTE> old = OldRecord("old lab");
    std::memcpy(file.data() + 24 + kOldRecord, old.data(), kOldRecord);
    const SETTINGS_FILE_HEADER header = MakeSettingsFileHeader(0x500, 50, kOldRecord, file.data() + 24);
    std::memcpy(file.data(), &header, 24);
    WriteBytes(UserFile("NetworkStatistics.FLT"), file);

    Store store;
    ASSERT_TRUE(store.Load()) << store.GetMessage();
    ASSERT_EQ(store.GetCount(), 2);
    auto f = std::make_unique<NETWORK_STATISTICS_FILTER>();
    store.GetProfile(1, f.get());
    EXPECT_STREQ(f->Name, "old lab");
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(f->ProtocolFlags[i], static_cast<DWORD>(i % 2));
    EXPECT_STREQ(f->Subnets[0].Text, "10.1.255.255");
    EXPECT_EQ(f->SubnetCount, 1u);
    EXPECT_EQ(f->LocalMac, 0u);
    const auto* bytes = reinterpret_cast<const BYTE*>(f.get());
    EXPECT_EQ(bytes[2380], 0x31);
    EXPECT_EQ(bytes[2384], 0x32);
    EXPECT_EQ(bytes[4544], 0x33);
    const int kept[22] = {0, 1, 4, 5, 6, 7, 8, 9, 11, 13, 15, 19, 20, 21, 22, 23, 24, 26, 27, 28, 31, 32};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(f->HistoryApplications[i], static_cast<DWORD>(100 + kept[i])) << i;
    EXPECT_STREQ(f->HistoryAddress.Text, "172.16.0.1");
    EXPECT_EQ(bytes[4636 + 647], 0x34);
    EXPECT_EQ(f->HistoryWord, 0x35u);
    EXPECT_EQ(f->HistorySwitch, 0u);
    EXPECT_EQ(std::memcmp(bytes + 6804, old.data() + 5336, 2704), 0);
    // What the old record did not hold keeps its default.
    EXPECT_EQ(bytes[5300], 0);
}

TEST_F(StatisticsFilterProfiles, DamagedFilesFallBackAndTruncationsAreRefused)
{
    Store shipped;
    auto f = NewFilter();
    shipped.SaveAs("shipped", *f);
    WriteBytes(ShippedFile("NetworkStatistics.DEF"), shipped.BuildFileImage());

    Store user;
    user.SaveAs("mine", *f);
    std::vector<BYTE> file = user.BuildFileImage();
    file[24 + kRecord + offsetof(NETWORK_STATISTICS_FILTER, SubnetCount)] = 21;
    WriteBytes(UserFile("NetworkStatistics.FLT"), file);
    Store loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetMessageId(), MSG_PROFILES_FILE_DAMAGED);
    EXPECT_STREQ(loaded.GetWorking()->Name, "(default)");
    EXPECT_EQ(loaded.GetCount(), 2);

    std::filesystem::remove(ShippedFile("NetworkStatistics.DEF"));
    const std::vector<BYTE> full = user.BuildFileImage();
    for (size_t n = 0; n < full.size(); n += (n < 64 ? 1 : 4999)) {
        WriteBytes(UserFile("NetworkStatistics.FLT"), std::vector<BYTE>(full.begin(), full.begin() + n));
        Store store;
        EXPECT_FALSE(store.Load()) << n;
        EXPECT_EQ(store.GetCount(), 1);
    }
}

TEST_F(StatisticsFilterProfiles, OlderThan0x500UsesTheShippedDefaults)
{
    Store shipped;
    auto f = NewFilter();
    shipped.SaveAs("shipped", *f);
    WriteBytes(ShippedFile("NetworkStatistics.DEF"), shipped.BuildFileImage());
    std::vector<BYTE> old = Store().BuildFileImage();
    const DWORD version = 0x4FF;
    std::memcpy(old.data() + 8, &version, 4);
    WriteBytes(UserFile("NetworkStatistics.FLT"), old);
    Store store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetCount(), 2);
}
}  // namespace
