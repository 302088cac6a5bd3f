#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PortDefinitions.h"
#include "PortDefinitionsTestSupport.h"
#include "SettingsFileHeader.h"

namespace {
constexpr size_t kFileSize = 188024;
constexpr size_t kHeaderSize = sizeof(SETTINGS_FILE_HEADER);

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

SETTINGS_FILE_HEADER HeaderOf(const std::vector<unsigned char>& bytes)
{
    SETTINGS_FILE_HEADER header{};
    std::memcpy(&header, bytes.data(), sizeof(header));
    return header;
}

void PutVersion(std::vector<unsigned char>* bytes, uint32_t version)
{
    std::memcpy(bytes->data() + offsetof(SETTINGS_FILE_HEADER, Version), &version, 4);
}

PORT_DEFINITION Custom(const char* name, int32_t port)
{
    PORT_DEFINITION record = MakeClearedPortDefinition();
    std::strncpy(record.Name, name, sizeof(record.Name) - 1);
    record.Category = 7;
    record.ThreatLevel = 2;
    record.Entries[0] = {port, PORT_TRANSPORT_UDP};
    record.Protected = 1;
    record.Style.Colour = 0x00123456;
    return record;
}

// What a store that had to fall back shows: the built-ins, not the custom definition.
void ExpectBuiltIns(const CPortDefinitions& store)
{
    EXPECT_EQ(store.GetCount(), 662);
    char text[PORT_NAME_SIZE];
    EXPECT_TRUE(store.GetPortName(80, 6, text, sizeof(text)));
    EXPECT_STREQ(text, "HTTP");
    EXPECT_FALSE(store.IsKnownPort(45678, 17));
}

class PortDefinitionsFile : public TemporaryDataHome {
protected:
    // A saved file holding one custom definition (UDP 45678) and nothing else.
    std::vector<unsigned char> SaveCustomFile()
    {
        CPortDefinitions store;
        store.SetRecords({Custom("Custom Service", 45678)});
        EXPECT_TRUE(store.Save());
        return ReadBytes(CPortDefinitions::GetFilePath());
    }

    static void ExpectCustom(const CPortDefinitions& store)
    {
        EXPECT_EQ(store.GetCount(), 1);
        char text[PORT_NAME_SIZE];
        EXPECT_TRUE(store.GetPortName(45678, 17, text, sizeof(text)));
        EXPECT_STREQ(text, "Custom Service");
        EXPECT_FALSE(store.IsKnownPort(80, 6));
    }
};
}  // namespace

TEST_F(PortDefinitionsFile, LivesInTheUserDataFolder)
{
    EXPECT_EQ(CPortDefinitions::GetFilePath(), m_Folder + "/zelna/IPPORTS.DEF");
}

TEST_F(PortDefinitionsFile, FreshStartUsesBuiltInsAndSavesWholeFile)
{
    CPortDefinitions store;
    EXPECT_TRUE(store.Load());
    ExpectBuiltIns(store);
    ASSERT_TRUE(store.Save());

    const std::vector<unsigned char> bytes = ReadBytes(CPortDefinitions::GetFilePath());
    ASSERT_EQ(bytes.size(), kFileSize);
    const unsigned char tag[8] = {'Q', 'R', 'X', 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), tag, 8), 0);
    const SETTINGS_FILE_HEADER header = HeaderOf(bytes);
    EXPECT_EQ(header.Version, 1281u);
    EXPECT_EQ(header.RecordCount, 1000u);
    EXPECT_EQ(header.RecordSize, 188u);
    // The register without its final complement: the complement of the standard CRC-32.
    const uLong standard = crc32(crc32(0, nullptr, 0), bytes.data() + kHeaderSize, kFileSize - kHeaderSize);
    EXPECT_EQ(header.Crc, static_cast<uint32_t>(~standard));

    // The first record is the first built-in row; record 662 on are cleared records.
    PORT_DEFINITION first{}, unused{};
    std::memcpy(&first, bytes.data() + kHeaderSize, sizeof(first));
    std::memcpy(&unused, bytes.data() + kHeaderSize + 662 * sizeof(PORT_DEFINITION), sizeof(unused));
    EXPECT_STREQ(first.Name, "America Online 1");
    const PORT_DEFINITION cleared = MakeClearedPortDefinition();
    EXPECT_EQ(std::memcmp(&unused, &cleared, sizeof(cleared)), 0);
    struct stat info {};
    ASSERT_EQ(stat(CPortDefinitions::GetFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PortDefinitionsFile, RoundTripIsByteExact)
{
    const std::vector<unsigned char> saved = SaveCustomFile();
    ASSERT_EQ(saved.size(), kFileSize);

    CPortDefinitions reloaded;
    EXPECT_TRUE(reloaded.Load());
    ExpectCustom(reloaded);
    std::vector<PORT_DEFINITION> records;
    ASSERT_EQ(reloaded.GetSortedRecords(&records), 1);
    const PORT_DEFINITION expected = Custom("Custom Service", 45678);
    EXPECT_EQ(std::memcmp(&records[0], &expected, sizeof(expected)), 0);

    ASSERT_TRUE(std::remove(CPortDefinitions::GetFilePath().c_str()) == 0);
    ASSERT_TRUE(reloaded.Save());
    EXPECT_EQ(ReadBytes(CPortDefinitions::GetFilePath()), saved);
}

TEST_F(PortDefinitionsFile, WrongTagCountSizeOrCheckValueStillLoads)
{
    std::vector<unsigned char> bytes = SaveCustomFile();
    bytes[0] = 'Z';
    for (size_t at : {offsetof(SETTINGS_FILE_HEADER, RecordCount), offsetof(SETTINGS_FILE_HEADER, RecordSize),
                      offsetof(SETTINGS_FILE_HEADER, Crc)})
        bytes[at] ^= 0x5A;
    PutVersion(&bytes, 1300);  // a newer version is read as well
    bytes.resize(kFileSize + 1000, 0xEE);  // and bytes past the records are ignored
    WriteBytes(CPortDefinitions::GetFilePath(), bytes);
    CPortDefinitions store;
    EXPECT_TRUE(store.Load());
    ExpectCustom(store);
}

TEST_F(PortDefinitionsFile, OlderOrNegativeVersionFallsBack)
{
    for (uint32_t version : {1280u, 0u, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(version);
        std::vector<unsigned char> bytes = SaveCustomFile();
        PutVersion(&bytes, version);
        WriteBytes(CPortDefinitions::GetFilePath(), bytes);
        CPortDefinitions store;
        EXPECT_TRUE(store.Load());
        ExpectBuiltIns(store);
    }
}

TEST_F(PortDefinitionsFile, FileWith999RecordsFallsBack)
{
    std::vector<unsigned char> bytes = SaveCustomFile();
    bytes.resize(kHeaderSize + 999 * sizeof(PORT_DEFINITION));
    WriteBytes(CPortDefinitions::GetFilePath(), bytes);
    CPortDefinitions store;
    EXPECT_TRUE(store.Load());
    ExpectBuiltIns(store);
}

// Every length short of the whole file gives the built-ins, never a part of the file. One store
// is reused, so each load also replaces definitions that another load had published.
TEST_F(PortDefinitionsFile, EveryTruncationFallsBack)
{
    const std::vector<unsigned char> saved = SaveCustomFile();
    const std::string path = CPortDefinitions::GetFilePath();
    CPortDefinitions store;
    // Every byte of the header and of the first and last records, and both sides of every 50th
    // record boundary between them.
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= kHeaderSize + sizeof(PORT_DEFINITION); ++length)
        lengths.push_back(length);
    for (size_t record = 50; record < 1000; record += 50) {
        const size_t boundary = kHeaderSize + record * sizeof(PORT_DEFINITION);
        lengths.insert(lengths.end(), {boundary - 1, boundary, boundary + 1});
    }
    for (size_t length = kFileSize - sizeof(PORT_DEFINITION); length < kFileSize; ++length)
        lengths.push_back(length);
    for (size_t length : lengths) {
        WriteBytes(path, std::vector<unsigned char>(saved.begin(), saved.begin() + static_cast<long>(length)));
        ASSERT_TRUE(store.Load());
        ASSERT_EQ(store.GetCount(), 662) << length;
        ASSERT_FALSE(store.IsKnownPort(45678, 17)) << length;
    }
    WriteBytes(path, saved);
    store.Load();
    ExpectCustom(store);
}

TEST_F(PortDefinitionsFile, UnterminatedNamesAndOddValuesAreSafe)
{
    std::vector<unsigned char> bytes = SaveCustomFile();
    PORT_DEFINITION hostile{};
    std::memset(&hostile, 0xFF, sizeof(hostile));
    std::memset(hostile.Name, 'A', sizeof(hostile.Name));
    hostile.Entries[1] = {80, PORT_TRANSPORT_TCP};
    for (int i = 0; i < 1000; i += 3)
        std::memcpy(bytes.data() + kHeaderSize + i * sizeof(PORT_DEFINITION), &hostile, sizeof(hostile));
    WriteBytes(CPortDefinitions::GetFilePath(), bytes);

    CPortDefinitions store;
    EXPECT_TRUE(store.Load());
    char text[PORT_NAME_SIZE];
    EXPECT_TRUE(store.GetPortPairName(80, 50000, 6, text, sizeof(text)));
    EXPECT_EQ(std::string(text), std::string(83, 'A'));
    int threat = 0;
    const int category = store.GetPortCategory(80, 6, &threat);
    EXPECT_EQ(category, -1);  // 0xFFFFFFFF as read
    EXPECT_STREQ(CPortDefinitions::GetCategoryName(category), "unknown");
    EXPECT_STREQ(CPortDefinitions::GetThreatLevelName(threat), "unknown");
    std::vector<PORT_DEFINITION> sorted;
    EXPECT_EQ(store.GetSortedRecords(&sorted), store.GetCount());
    for (const PORT_DEFINITION& record : sorted)
        EXPECT_EQ(record.Name[PORT_NAME_SIZE - 1], '\0');
}

TEST_F(PortDefinitionsFile, UnreadableOrSpecialFilesFallBack)
{
    const std::string path = CPortDefinitions::GetFilePath();
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);  // a folder where the file should be
    {
        CPortDefinitions store;
        EXPECT_TRUE(store.Load());
        ExpectBuiltIns(store);
        EXPECT_FALSE(store.Save());  // and it cannot be replaced
    }
    ASSERT_EQ(rmdir(path.c_str()), 0);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // a pipe must not block start-up
    {
        CPortDefinitions store;
        EXPECT_TRUE(store.Load());
        ExpectBuiltIns(store);
    }
}

TEST_F(PortDefinitionsFile, FailedSaveKeepsPreviousFile)
{
    const std::vector<unsigned char> saved = SaveCustomFile();
    const std::string folder = m_Folder + "/zelna";
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    CPortDefinitions store;
    store.ResetToDefaults();
    const bool wrote = store.Save();
    chmod(folder.c_str(), 0700);
    if (geteuid() != 0) {  // root writes anyway
        EXPECT_FALSE(wrote);
    }
    if (!wrote) {
        EXPECT_EQ(ReadBytes(CPortDefinitions::GetFilePath()), saved);
    }
}
