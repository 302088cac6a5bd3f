// The activity log and HISTORY.DAT: numbering, clearing, the exact file bytes, old versions,
// damaged and truncated files, and the file's private mode.
#include <sys/stat.h>

#include <fstream>

#include "ActivityLog.h"
#include "SettingsFileHeader.h"
#include "ports/PortDefinitionsTestSupport.h"

namespace {

constexpr ULONGLONG kNow = 0x01D9000000000000ULL;
ULONGLONG FixedClock()
{
    return kNow;
}

const BYTE kMac[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

class HistoryFile : public TemporaryDataHome {
protected:
    std::vector<BYTE> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& path, const std::vector<BYTE>& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ACTIVITY_RECORD At(CActivityLog& log, LONG index)
    {
        ACTIVITY_RECORD record{};
        DWORD length = sizeof(record);
        EXPECT_TRUE(log.GetLog().GetAt(index, &length, &record));
        return record;
    }
    // A file of n application records of the version, numbered from 1.
    std::vector<BYTE> MakeFile(DWORD version, DWORD n, DWORD announced = 0xFFFFFFFF)
    {
        std::vector<ACTIVITY_RECORD> records(n);
        for (DWORD i = 0; i < n; ++i) {
            records[i] = ACTIVITY_RECORD{};
            records[i].Sequence = i + 1;
            records[i].Kind = ACTIVITY_FTP;
            records[i].VlanId = 7;
            std::snprintf(records[i].Text, sizeof(records[i].Text), "user%u", i + 1);
        }
        SETTINGS_FILE_HEADER header = MakeSettingsFileHeader(version, n, sizeof(ACTIVITY_RECORD), records.data());
        if (announced != 0xFFFFFFFF)
            header.RecordCount = announced;
        std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(&header),
                                reinterpret_cast<const BYTE*>(&header) + sizeof(header));
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(records.data()),
                     reinterpret_cast<const BYTE*>(records.data()) + n * sizeof(ACTIVITY_RECORD));
        return bytes;
    }
};

TEST_F(HistoryFile, LivesInTheUserDataFolder)
{
    CActivityLog log(FixedClock);
    EXPECT_EQ(log.GetHistoryPath(), m_Folder + "/zelna/HISTORY.DAT");
}

TEST_F(HistoryFile, ClearingStartsAgainWithTheAdapterLine)
{
    CActivityLog log(FixedClock);
    log.LogEvent("one");
    log.LogEvent("two");
    log.ClearActivityLog(kMac);
    ASSERT_EQ(log.GetLog().GetCount(), 1u);
    const ACTIVITY_RECORD record = At(log, 0);
    EXPECT_EQ(record.Sequence, 1u);
    EXPECT_EQ(record.Kind, ACTIVITY_ENGINE_EVENT);
    EXPECT_EQ(record.VlanId, -1);
    EXPECT_EQ(record.EtherType, 0);
    EXPECT_EQ(record.Time, kNow);
    EXPECT_STREQ(record.Text, "Opened network adapter (MAC address is 00:1A:2B:3C:4D:5E)");
}

TEST_F(HistoryFile, SavedByteForByteAfterClearingWithPrivateMode)
{
    CActivityLog log(FixedClock);
    log.ClearActivityLog(kMac);
    ASSERT_TRUE(log.SaveHistory());

    ACTIVITY_RECORD expected{};
    expected.Sequence = 1;
    expected.Kind = -1;
    expected.VlanId = -1;
    expected.Time = kNow;
    std::snprintf(expected.Text, sizeof(expected.Text), "%s",
                  "Opened network adapter (MAC address is 00:1A:2B:3C:4D:5E)");
    std::vector<BYTE> file = {'Q', 'R', 'X', 0, 0, 0, 0, 0, 0x02, 0x03, 0, 0, 1, 0, 0, 0, 0xD8, 0x01, 0, 0};
    const uint32_t crc = Crc32Update(sizeof(expected), 0xFFFFFFFFu, &expected);
    for (int i = 0; i < 4; ++i)
        file.push_back(static_cast<BYTE>(crc >> (8 * i)));
    file.insert(file.end(), reinterpret_cast<BYTE*>(&expected), reinterpret_cast<BYTE*>(&expected) + sizeof(expected));
    EXPECT_EQ(ReadFile(log.GetHistoryPath()), file);

    struct stat info {};
    ASSERT_EQ(stat(log.GetHistoryPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(HistoryFile, EmptyLogIsNotSavedAndTheOldFileStays)
{
    CActivityLog log(FixedClock);
    log.LogEvent("kept");
    ASSERT_TRUE(log.SaveHistory());
    const std::vector<BYTE> before = ReadFile(log.GetHistoryPath());
    CActivityLog empty(FixedClock);
    EXPECT_FALSE(empty.SaveHistory());
    EXPECT_EQ(ReadFile(log.GetHistoryPath()), before);
}

struct VersionCase {
    DWORD Version;
    DWORD Loaded;
    int32_t Vlan;
};

class HistoryVersions : public HistoryFile, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(HistoryVersions, LoadByVersion)
{
    CActivityLog log(FixedClock);
    WriteFile(log.GetHistoryPath(), MakeFile(GetParam().Version, 3));
    EXPECT_TRUE(log.LoadHistory());
    ASSERT_EQ(log.GetLog().GetCount(), GetParam().Loaded);
    if (GetParam().Loaded > 0) {
        EXPECT_EQ(At(log, 2).VlanId, GetParam().Vlan);
        EXPECT_STREQ(At(log, 2).Text, "user3");
        EXPECT_EQ(log.GetSequence(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HistoryVersions,
                         ::testing::Values(VersionCase{768, 0, 0}, VersionCase{769, 3, -1}, VersionCase{770, 3, 7}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             return "version_" + std::to_string(info.param.Version);
                         });

TEST_F(HistoryFile, SavedLogLoadsBackAndNumberingContinues)
{
    CActivityLog log(FixedClock);
    log.ClearActivityLog(kMac);
    log.LogEvent("second");
    ASSERT_TRUE(log.SaveHistory());
    CActivityLog again(FixedClock);
    ASSERT_TRUE(again.LoadHistory());
    ASSERT_EQ(again.GetLog().GetCount(), 2u);
    again.LogEvent("third");
    EXPECT_EQ(At(again, 2).Sequence, 3u);
}

TEST_F(HistoryFile, MoreRecordsThanTheRingKeepsLeavesTheLast)
{
    CActivityLog log(FixedClock);
    WriteFile(log.GetHistoryPath(), MakeFile(770, 1500));
    ASSERT_TRUE(log.LoadHistory());
    ASSERT_EQ(log.GetLog().GetCount(), 1000u);
    EXPECT_EQ(At(log, 0).Sequence, 501u);
    log.LogEvent("next");
    EXPECT_EQ(At(log, 999).Sequence, 1501u);
}

TEST_F(HistoryFile, AnnouncedRecordsBeyondTheFileLoadThosePresent)
{
    CActivityLog log(FixedClock);
    WriteFile(log.GetHistoryPath(), MakeFile(770, 2, 10));
    EXPECT_TRUE(log.LoadHistory());
    EXPECT_EQ(log.GetLog().GetCount(), 2u);
}

TEST_F(HistoryFile, DamagedFilesLoadNothingAndSaySo)
{
    CActivityLog log(FixedClock);
    std::vector<BYTE> badTag = MakeFile(770, 2);
    badTag[0] = 'X';
    std::vector<BYTE> badSize = MakeFile(770, 2);
    badSize[16] = 0xD9;
    for (const std::vector<BYTE>& file : {badTag, badSize, std::vector<BYTE>(10, 'Q')}) {
        WriteFile(log.GetHistoryPath(), file);
        log.LogEvent("before");
        EXPECT_FALSE(log.LoadHistory());
        EXPECT_EQ(log.GetLog().GetCount(), 0u);
        EXPECT_NE(log.GetLoadError().find("damaged"), std::string::npos);
    }
}

TEST_F(HistoryFile, MissingFileIsNothingToLoad)
{
    CActivityLog log(FixedClock);
    EXPECT_FALSE(log.LoadHistory());
    EXPECT_TRUE(log.GetLoadError().empty());
}

TEST_F(HistoryFile, EveryTruncationLoadsOnlyWholeRecords)
{
    CActivityLog log(FixedClock);
    const std::vector<BYTE> whole = MakeFile(770, 3);
    for (size_t cut = 0; cut <= whole.size(); cut += (cut < 48 ? 1 : 37)) {
        WriteFile(log.GetHistoryPath(), std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(cut)));
        const BOOL loaded = log.LoadHistory();
        EXPECT_EQ(loaded, cut >= sizeof(SETTINGS_FILE_HEADER) ? TRUE : FALSE) << cut;
        const size_t present = cut >= 24 ? (cut - 24) / sizeof(ACTIVITY_RECORD) : 0;
        EXPECT_EQ(log.GetLog().GetCount(), present) << cut;
    }
}

TEST_F(HistoryFile, TextFieldsAreTerminatedWhateverTheFileHeld)
{
    CActivityLog log(FixedClock);
    std::vector<BYTE> file = MakeFile(770, 1);
    std::fill(file.begin() + 24, file.begin() + 24 + 122, 'A');
    std::fill(file.begin() + 24 + 208, file.end(), 'B');
    WriteFile(log.GetHistoryPath(), file);
    ASSERT_TRUE(log.LoadHistory());
    const ACTIVITY_RECORD record = At(log, 0);
    EXPECT_EQ(std::strlen(record.SourceName), 60u);
    EXPECT_EQ(std::strlen(record.DestinationName), 60u);
    EXPECT_EQ(std::strlen(record.Text), 263u);
}

}  // namespace
