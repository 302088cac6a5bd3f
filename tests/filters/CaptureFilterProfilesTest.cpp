#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "CaptureFilterProfiles.h"
#include "EtherTypes.h"
#include "ProfileTestFolders.h"

namespace {
using Store = CCaptureFilterProfiles;
constexpr size_t kRecord = sizeof(CAPTURE_FILTER_PROFILE);
constexpr size_t kFileSize = 24 + 50 * kRecord;

std::unique_ptr<CAPTURE_FILTER_PROFILE> NewProfile(const char* name = "")
{
    auto p = std::make_unique<CAPTURE_FILTER_PROFILE>();
    Store::SetDefaults(p.get());
    std::strcpy(p->Name, name);
    return p;
}

DWORD WordAt(const std::vector<BYTE>& bytes, size_t offset)
{
    DWORD value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void PutWord(std::vector<BYTE>& bytes, size_t offset, DWORD value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

class CaptureFilterProfiles : public ProfileFoldersTest {
protected:
    // A store with profiles "alpha", "beta", "gamma" after "(default)".
    std::unique_ptr<Store> ThreeProfiles()
    {
        auto store = std::make_unique<Store>();
        for (const char* name : {"alpha", "beta", "gamma"}) {
            auto p = NewProfile();
            p->Buffer.SizeKB = static_cast<DWORD>(std::strlen(name)) * 1000;
            EXPECT_TRUE(store->SaveAs(name, *p));
        }
        return store;
    }
    std::string Name(const Store& store, int n)
    {
        auto p = std::make_unique<CAPTURE_FILTER_PROFILE>();
        store.GetProfile(n, p.get());
        return p->Name;
    }
};

TEST_F(CaptureFilterProfiles, FreshStoreHoldsOnlyTheDefaultProfile)
{
    Store store;
    EXPECT_EQ(store.GetCount(), 1);
    EXPECT_EQ(store.GetCurrent(), 0);
    EXPECT_TRUE(store.IsDefaultSelected());
    EXPECT_TRUE(store.IsCurrentFile());
    EXPECT_STREQ(store.GetWorking()->Name, "(default)");
    auto expected = NewProfile("(default)");
    EXPECT_EQ(std::memcmp(store.GetWorking(), expected.get(), kRecord), 0);
    EXPECT_FALSE(store.IsModified(*expected));
    expected->Buffer.SizeKB = 1;
    EXPECT_TRUE(store.IsModified(*expected));
}

TEST_F(CaptureFilterProfiles, FreshSaveIsByteExact)
{
    FakeIndexSetting index;
    Store store;
    store.SetIndexSetting(&index);
    ASSERT_TRUE(store.Save());
    const std::vector<BYTE> file = ReadBytes(UserFile("CAPTURE.FLT"));
    ASSERT_EQ(file.size(), kFileSize);
    EXPECT_EQ(kFileSize, 750824u);
    const BYTE tag[8] = {'Q', 'R', 'X', 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(file.data(), tag, 8), 0);
    EXPECT_EQ(WordAt(file, 8), 0x502u);
    EXPECT_EQ(WordAt(file, 12), 50u);
    EXPECT_EQ(WordAt(file, 16), 15016u);
    // The register without the final complement: zlib's CRC-32 with its complement undone.
    const uLong crc = crc32(0, file.data() + 24, static_cast<uInt>(file.size() - 24));
    EXPECT_EQ(WordAt(file, 20), static_cast<DWORD>(crc ^ 0xFFFFFFFFu));
    auto first = NewProfile("(default)");
    EXPECT_EQ(std::memcmp(file.data() + 24, first.get(), kRecord), 0);
    auto unused = NewProfile();
    for (int i = 1; i < 50; ++i)
        EXPECT_EQ(std::memcmp(file.data() + 24 + i * kRecord, unused.get(), kRecord), 0) << i;
    EXPECT_TRUE(index.Stored);
    EXPECT_EQ(index.Value, 0u);
    EXPECT_EQ(std::filesystem::status(UserFile("CAPTURE.FLT")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(CaptureFilterProfiles, SaveLoadSaveIsIdentical)
{
    FakeIndexSetting index;
    auto store = ThreeProfiles();
    store->SetIndexSetting(&index);
    store->SelectProfile(2);
    ASSERT_TRUE(store->Save());
    const std::vector<BYTE> first = ReadBytes(UserFile("CAPTURE.FLT"));

    Store loaded;
    loaded.SetIndexSetting(&index);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 4);
    EXPECT_EQ(loaded.GetCurrent(), 2);
    EXPECT_STREQ(loaded.GetWorking()->Name, "beta");
    EXPECT_EQ(loaded.GetWorking()->Buffer.SizeKB, 4000u);
    ASSERT_TRUE(loaded.Save());
    EXPECT_EQ(ReadBytes(UserFile("CAPTURE.FLT")), first);
}

TEST_F(CaptureFilterProfiles, FieldsNothingReadsSurviveTheRoundTrip)
{
    Store store;
    auto p = NewProfile();
    p->Reserved0 = 0x11111111;
    p->Reserved13032 = 0x22222222;
    std::strcpy(p->DataFilePath, "/elsewhere/DATA.TXT");
    p->SecondCaptureFile.KeepCount = 77;
    std::strcpy(p->SecondCaptureFile.BaseFileName, "second");
    ASSERT_TRUE(store.SaveAs("keep", *p));
    ASSERT_TRUE(store.Save());
    Store loaded;
    ASSERT_TRUE(loaded.Load());
    auto back = std::make_unique<CAPTURE_FILTER_PROFILE>();
    loaded.GetProfile(1, back.get());
    std::strcpy(p->Name, "keep");
    EXPECT_EQ(std::memcmp(back.get(), p.get(), kRecord), 0);
}

TEST_F(CaptureFilterProfiles, SavedDefaultProfileInTheFileIsNeverUsed)
{
    Store store;
    ASSERT_TRUE(store.Save());
    std::vector<BYTE> file = ReadBytes(UserFile("CAPTURE.FLT"));
    PutWord(file, 24 + offsetof(CAPTURE_FILTER_PROFILE, Buffer.SizeKB), 1);
    WriteBytes(UserFile("CAPTURE.FLT"), file);
    Store loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetWorking()->Buffer.SizeKB, 2048u);
    EXPECT_STREQ(loaded.GetWorking()->Name, "(default)");
}

TEST_F(CaptureFilterProfiles, SaveAsReplacesANameInAnyLetterCase)
{
    auto store = ThreeProfiles();
    auto p = NewProfile();
    p->Buffer.SizeKB = 99;
    ASSERT_TRUE(store->SaveAs("BETA", *p));
    EXPECT_EQ(store->GetCount(), 4);
    EXPECT_EQ(store->GetCurrent(), 2);
    EXPECT_EQ(Name(*store, 2), "BETA");
    EXPECT_EQ(store->GetWorking()->Buffer.SizeKB, 99u);
    EXPECT_FALSE(store->IsModified(*store->GetWorking()));
}

TEST_F(CaptureFilterProfiles, SaveAsCutsLongNamesAndRefusesEmptyOnes)
{
    Store store;
    auto p = NewProfile();
    const std::string longName(100, 'n');
    ASSERT_TRUE(store.SaveAs(longName.c_str(), *p));
    EXPECT_EQ(std::string(store.GetWorking()->Name), longName.substr(0, 80));
    // A multi-byte character is never cut in half.
    const std::string utf8 = std::string(79, 'x') + "\xC3\xA9";
    ASSERT_TRUE(store.SaveAs(utf8.c_str(), *p));
    EXPECT_EQ(std::string(store.GetWorking()->Name), std::string(79, 'x'));
    EXPECT_FALSE(store.SaveAs("", *p));
    EXPECT_EQ(store.GetMessageId(), MSG_VALUE_REQUIRED);
    EXPECT_EQ(store.GetCount(), 3);
}

TEST_F(CaptureFilterProfiles, TheFiftyFirstProfileIsRefused)
{
    Store store;
    auto p = NewProfile();
    for (int i = 1; i < 50; ++i)
        ASSERT_TRUE(store.SaveAs((std::string("p") + std::to_string(i)).c_str(), *p));
    EXPECT_EQ(store.GetCount(), 50);
    auto before = std::make_unique<CAPTURE_FILTER_PROFILE>();
    store.GetWorkingCopy(before.get());
    p->Buffer.SizeKB = 5;
    EXPECT_FALSE(store.SaveAs("one too many", *p));
    EXPECT_EQ(store.GetMessageId(), MSG_TOO_MANY_PROFILES);
    EXPECT_EQ(store.GetMessage(), "You have defined the maximum of 50 profiles. You can delete unused profiles. ");
    EXPECT_EQ(std::memcmp(store.GetWorking(), before.get(), kRecord), 0);
    EXPECT_EQ(store.GetCount(), 50);
    // A name already stored is still replaced.
    EXPECT_TRUE(store.SaveAs("P7", *p));
}

TEST_F(CaptureFilterProfiles, DeleteMakesTheSuccessorOrPredecessorCurrent)
{
    auto store = ThreeProfiles();
    EXPECT_FALSE(store->DeleteProfile(0));
    EXPECT_EQ(store->GetMessageId(), MSG_DEFAULT_NOT_DELETABLE);
    EXPECT_EQ(store->GetMessage(), "The default filter settings cannot be deleted.");

    store->SelectProfile(2);
    ASSERT_TRUE(store->DeleteProfile(2));
    EXPECT_EQ(store->GetCount(), 3);
    EXPECT_EQ(store->GetCurrent(), 2);
    EXPECT_STREQ(store->GetWorking()->Name, "gamma");

    ASSERT_TRUE(store->DeleteProfile(2));  // the last one
    EXPECT_EQ(store->GetCount(), 2);
    EXPECT_EQ(store->GetCurrent(), 1);
    EXPECT_STREQ(store->GetWorking()->Name, "alpha");
    auto last = std::make_unique<CAPTURE_FILTER_PROFILE>();
    store->GetProfile(49, last.get());
    EXPECT_TRUE(std::all_of(reinterpret_cast<BYTE*>(last.get()), reinterpret_cast<BYTE*>(last.get()) + kRecord,
                            [](BYTE b) { return b == 0; }));
    EXPECT_FALSE(store->DeleteProfile(5));
}

// The store holds its named profiles and counts the entries after them that repeat one record or
// are cleared: every one of the file's fifty entries still comes back as the fifty-record array the
// operations made of it, an unnamed entry of a loaded file included.
TEST_F(CaptureFilterProfiles, EveryEntryOfTheFileFollowsTheStoreOperations)
{
    std::vector<CAPTURE_FILTER_PROFILE> model(50);
    for (CAPTURE_FILTER_PROFILE& entry : model)
        Store::SetDefaults(&entry);
    std::strcpy(model[0].Name, "(default)");
    auto store = ThreeProfiles();
    size_t n = 1;
    for (const char* name : {"alpha", "beta", "gamma"}) {
        std::strcpy(model[n].Name, name);
        model[n++].Buffer.SizeKB = static_cast<DWORD>(std::strlen(name)) * 1000;
    }
    const auto cleared = [] {
        CAPTURE_FILTER_PROFILE entry;
        std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
        return entry;
    };
    const auto expectModel = [&](const Store& kept, const char* step) {
        const std::vector<BYTE> image = kept.BuildFileImage();
        ASSERT_EQ(image.size(), kFileSize) << step;
        for (size_t i = 0; i < 50; ++i)
            EXPECT_EQ(std::memcmp(image.data() + 24 + i * kRecord, &model[i], kRecord), 0) << step << ": entry " << i;
    };
    expectModel(*store, "three saved");
    ASSERT_TRUE(store->DeleteProfile(1));
    model.erase(model.begin() + 1);
    model.push_back(cleared());
    ASSERT_TRUE(store->DeleteProfile(2));
    model.erase(model.begin() + 2);
    model.push_back(cleared());
    expectModel(*store, "two deleted");
    auto delta = NewProfile();
    ASSERT_TRUE(store->SaveAs("delta", *delta));
    std::strcpy(model[2].Name, "delta");
    expectModel(*store, "one added over a default entry");

    // A file whose unnamed entries hold bytes of their own keeps them where the named ones leave them.
    std::vector<BYTE> file = store->BuildFileImage();
    auto odd = NewProfile();
    odd->Buffer.SizeKB = 7;
    std::memcpy(file.data() + 24 + 10 * kRecord, odd.get(), kRecord);
    model[10] = *odd;
    SETTINGS_FILE_HEADER header;
    std::memcpy(&header, file.data(), sizeof(header));
    header = MakeSettingsFileHeader(header.Version, header.RecordCount, header.RecordSize, file.data() + 24);
    std::memcpy(file.data(), &header, sizeof(header));
    WriteBytes(UserFile("CAPTURE.FLT"), file);
    Store loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 3);
    expectModel(loaded, "loaded");
    ASSERT_TRUE(loaded.DeleteProfile(2));
    model.erase(model.begin() + 2);
    model.push_back(cleared());
    expectModel(loaded, "loaded, one deleted");
}

TEST_F(CaptureFilterProfiles, BackupAndRestoreKeepTheSavedCopy)
{
    auto store = ThreeProfiles();
    store->SelectProfile(1);
    store->Backup();
    store->SelectProfile(3);
    store->GetWorking()->Buffer.SizeKB = 1;
    store->Restore();
    EXPECT_EQ(store->GetCurrent(), 1);
    EXPECT_STREQ(store->GetWorking()->Name, "alpha");
    // The saved copy is still gamma's: the restored working profile differs from it.
    EXPECT_TRUE(store->IsModified(*store->GetWorking()));
}

TEST_F(CaptureFilterProfiles, MissingUserFileFallsBackToTheShippedDefaults)
{
    auto shipped = ThreeProfiles();
    auto p = NewProfile();
    std::strcpy(p->CaptureFile.FileName, "/shipping/host/capture.zcf");
    std::strcpy(p->CaptureFile.BaseFileName, "/shipping/host/series");
    std::strcpy(p->DataFilePath, "C:\\shipping\\DATA.TXT");
    shipped->SaveAs("beta", *p);
    WriteBytes(ShippedFile("CAPTURE.DEF"), shipped->BuildFileImage());

    Store store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetMessageId(), 0u);
    EXPECT_EQ(store.GetCount(), 4);
    auto beta = std::make_unique<CAPTURE_FILTER_PROFILE>();
    store.GetProfile(2, beta.get());
    EXPECT_STREQ(beta->Name, "beta");
    EXPECT_EQ(beta->CaptureFile.FileName[0], '\0');
    EXPECT_EQ(beta->CaptureFile.BaseFileName[0], '\0');
    EXPECT_EQ(std::string(beta->DataFilePath), Store::DefaultDataFilePath());
}

TEST_F(CaptureFilterProfiles, NeitherFileLeavesTheBuiltInState)
{
    auto store = ThreeProfiles();
    EXPECT_FALSE(store->Load());
    EXPECT_EQ(store->GetCount(), 4);
    Store fresh;
    EXPECT_FALSE(fresh.Load());
    EXPECT_EQ(fresh.GetCount(), 1);
}

TEST_F(CaptureFilterProfiles, OldFileIsReplacedByTheShippedDefaults)
{
    auto shipped = ThreeProfiles();
    WriteBytes(ShippedFile("CAPTURE.DEF"), shipped->BuildFileImage());
    std::vector<BYTE> old = Store().BuildFileImage();
    PutWord(old, 8, 0x400);
    WriteBytes(UserFile("CAPTURE.FLT"), old);

    Store store;
    ASSERT_TRUE(store.Load());
    EXPECT_FALSE(store.IsCurrentFile());
    EXPECT_EQ(store.GetMessageId(), MSG_OLD_FILTERS);
    EXPECT_EQ(store.GetCount(), 4);

    std::filesystem::remove(ShippedFile("CAPTURE.DEF"));
    Store without;
    EXPECT_FALSE(without.Load());
    EXPECT_FALSE(without.IsCurrentFile());
}

// An older file stored a shorter record; what it lacks takes the defaults.
struct OldVersion {
    DWORD Version;
    size_t RecordBytes;
};

class CaptureFilterOldVersions : public CaptureFilterProfiles, public ::testing::WithParamInterface<OldVersion> {};

TEST_P(CaptureFilterOldVersions, ShorterRecordsGainTheNewFieldsAtTheirDefaults)
{
    const OldVersion v = GetParam();
    auto p = NewProfile("old");
    p->Buffer.SizeKB = 4321;
    p->AddressRuleCount = 1;
    for (DIAGNOSIS_EVENT_SETTING& s : p->Diagnosis)
        s = {0, 0xFF, 3, {}, 7, 0};
    p->PayloadStoreCapacity = 1;
    std::strcpy(p->DataFilePath, "/x");
    std::vector<BYTE> file(24 + 50 * v.RecordBytes, 0);
    const SETTINGS_FILE_HEADER header = MakeSettingsFileHeader(v.Version, 50, static_cast<DWORD>(v.RecordBytes),
                                                               file.data() + 24);
    std::memcpy(file.data(), &header, 24);
    std::memcpy(file.data() + 24 + v.RecordBytes, p.get(), v.RecordBytes);
    WriteBytes(UserFile("CAPTURE.FLT"), file);

    Store store;
    ASSERT_TRUE(store.Load()) << store.GetMessage();
    ASSERT_EQ(store.GetCount(), 2);
    auto back = std::make_unique<CAPTURE_FILTER_PROFILE>();
    store.GetProfile(1, back.get());
    auto expected = NewProfile();
    std::memcpy(expected.get(), p.get(), v.RecordBytes);
    EXPECT_EQ(std::memcmp(back.get(), expected.get(), kRecord), 0);
    EXPECT_EQ(back->Buffer.SizeKB, 4321u);
    EXPECT_EQ(back->Diagnosis[7].Enabled, 0u);
    EXPECT_EQ(back->Diagnosis[3].Threshold, 1000);
    EXPECT_TRUE(store.IsCurrentFile());
}

INSTANTIATE_TEST_SUITE_P(CaptureFilterProfiles, CaptureFilterOldVersions,
                         ::testing::Values(OldVersion{0x500, 12744}, OldVersion{0x501, 13044}),
                         [](const ::testing::TestParamInfo<OldVersion>& info) {
                             char name[32];
                             std::snprintf(name, sizeof(name), "version_0x%X", info.param.Version);
                             return std::string(name);
                         });

TEST_F(CaptureFilterProfiles, StoredIndexOutsideTheProfilesFallsBackToDefault)
{
    auto store = ThreeProfiles();
    ASSERT_TRUE(store->Save());
    for (DWORD stored : {3u, 4u, 49u, 0xFFFFFFFFu}) {
        FakeIndexSetting index;
        index.Stored = true;
        index.Value = stored;
        Store loaded;
        loaded.SetIndexSetting(&index);
        ASSERT_TRUE(loaded.Load());
        EXPECT_EQ(loaded.GetCurrent(), stored == 3u ? 3 : 0) << stored;
    }
}

TEST_F(CaptureFilterProfiles, ProfilesBehindAGapAreKept)
{
    auto store = ThreeProfiles();
    std::vector<BYTE> file = store->BuildFileImage();
    std::memset(file.data() + 24 + 2 * kRecord + offsetof(CAPTURE_FILTER_PROFILE, Name), 0, 244);
    WriteBytes(UserFile("CAPTURE.FLT"), file);
    Store loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(Name(loaded, 1), "alpha");
    EXPECT_EQ(Name(loaded, 2), "gamma");
}

TEST_F(CaptureFilterProfiles, TextFieldsAreTerminatedAfterLoading)
{
    auto store = ThreeProfiles();
    std::vector<BYTE> file = store->BuildFileImage();
    BYTE* record = file.data() + 24 + kRecord;
    std::memset(record + offsetof(CAPTURE_FILTER_PROFILE, Name), 'N', 244);
    std::memset(record + offsetof(CAPTURE_FILTER_PROFILE, PortRules), 'P', 84);
    std::memset(record + offsetof(CAPTURE_FILTER_PROFILE, CaptureFile.FileName), 'F', 260);
    std::memset(record + offsetof(CAPTURE_FILTER_PROFILE, DataFilePath), 'D', 260);
    WriteBytes(UserFile("CAPTURE.FLT"), file);
    Store loaded;
    ASSERT_TRUE(loaded.Load());
    auto p = std::make_unique<CAPTURE_FILTER_PROFILE>();
    loaded.GetProfile(1, p.get());
    EXPECT_EQ(std::strlen(p->Name), 243u);
    EXPECT_EQ(std::strlen(p->PortRules[0].ProtocolName), 83u);
    EXPECT_EQ(std::strlen(p->CaptureFile.FileName), 259u);
    EXPECT_EQ(std::strlen(p->DataFilePath), 259u);
}

// A damaged user file is refused with a message, and the shipped defaults take its place.
struct Damage {
    const char* Name;
    void (*Apply)(std::vector<BYTE>& file);
};

class CaptureFilterDamagedFiles : public CaptureFilterProfiles, public ::testing::WithParamInterface<Damage> {};

TEST_P(CaptureFilterDamagedFiles, AreRefusedForTheShippedDefaults)
{
    auto shipped = ThreeProfiles();
    WriteBytes(ShippedFile("CAPTURE.DEF"), shipped->BuildFileImage());
    Store user;
    auto p = NewProfile();
    user.SaveAs("mine", *p);
    std::vector<BYTE> file = user.BuildFileImage();
    GetParam().Apply(file);
    WriteBytes(UserFile("CAPTURE.FLT"), file);

    Store store;
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetMessageId(), MSG_PROFILES_FILE_DAMAGED) << GetParam().Name;
    EXPECT_NE(store.GetMessage().find("CAPTURE.FLT"), std::string::npos);
    EXPECT_NE(store.GetMessage().find("shipped defaults are used"), std::string::npos);
    EXPECT_EQ(store.GetCount(), 4);
    // The damaged file is kept aside, so that the next Save does not destroy it.
    EXPECT_FALSE(std::filesystem::exists(UserFile("CAPTURE.FLT")));
    EXPECT_EQ(ReadBytes(UserFile("CAPTURE.FLT.damaged")), file);
    EXPECT_EQ(Name(store, 1), "alpha");
}

constexpr size_t kSecond = 24 + kRecord;
INSTANTIATE_TEST_SUITE_P(
    CaptureFilterProfiles, CaptureFilterDamagedFiles,
    ::testing::Values(
        Damage{"Empty", [](std::vector<BYTE>& f) { f.clear(); }},
        Damage{"HeaderOnly", [](std::vector<BYTE>& f) { f.resize(24); }},
        Damage{"ShortHeader", [](std::vector<BYTE>& f) { f.resize(23); }},
        Damage{"OneByteShort", [](std::vector<BYTE>& f) { f.pop_back(); }},
        Damage{"OneByteLong", [](std::vector<BYTE>& f) { f.push_back(0); }},
        Damage{"WrongTag", [](std::vector<BYTE>& f) { f[0] = 'X'; }},
        Damage{"WrongRecordSize", [](std::vector<BYTE>& f) { PutWord(f, 16, 15000); }},
        Damage{"RecordSizeOfOtherVersion", [](std::vector<BYTE>& f) { PutWord(f, 16, 13044); }},
        Damage{"CountZero", [](std::vector<BYTE>& f) { PutWord(f, 12, 0); }},
        Damage{"Count51", [](std::vector<BYTE>& f) { PutWord(f, 12, 51); }},
        Damage{"HugeCount", [](std::vector<BYTE>& f) { PutWord(f, 12, 0xFFFFFFFF); }},
        Damage{"AddressRuleCount21",
               [](std::vector<BYTE>& f) { PutWord(f, kSecond + offsetof(CAPTURE_FILTER_PROFILE, AddressRuleCount), 21); }},
        Damage{"PortRuleCountHuge",
               [](std::vector<BYTE>& f) { PutWord(f, kSecond + offsetof(CAPTURE_FILTER_PROFILE, PortRuleCount), 0x80000000); }},
        Damage{"PatternCount21",
               [](std::vector<BYTE>& f) { PutWord(f, kSecond + offsetof(CAPTURE_FILTER_PROFILE, DataPatternCount), 21); }},
        Damage{"PatternLength33",
               [](std::vector<BYTE>& f) {
                   PutWord(f, kSecond + offsetof(CAPTURE_FILTER_PROFILE, DataPatterns) + 19 * sizeof(DATA_PATTERN) +
                                  offsetof(DATA_PATTERN, Length), 33);
               }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(CaptureFilterProfiles, EveryTruncationIsRefused)
{
    Store user;
    auto p = NewProfile();
    user.SaveAs("mine", *p);
    const std::vector<BYTE> full = user.BuildFileImage();
    std::set<size_t> lengths;
    for (size_t n = 0; n <= 64; ++n)
        lengths.insert(n);
    for (size_t n = 0; n < full.size(); n += 7919)
        lengths.insert(n);
    for (int i = 1; i <= 50; ++i) {
        for (size_t d : {size_t{0}, size_t{1}, kRecord / 2})
            lengths.insert(24 + i * kRecord - d);
    }
    lengths.erase(full.size());
    for (size_t n : lengths) {
        WriteBytes(UserFile("CAPTURE.FLT"), std::vector<BYTE>(full.begin(), full.begin() + n));
        Store store;
        EXPECT_FALSE(store.Load()) << n;
        EXPECT_EQ(store.GetMessageId(), MSG_PROFILES_FILE_DAMAGED) << n;
        EXPECT_EQ(store.GetCount(), 1) << n;
    }
}

TEST_F(CaptureFilterProfiles, AFailedSaveKeepsThePreviousFile)
{
    FakeIndexSetting index;
    auto store = ThreeProfiles();
    store->SetIndexSetting(&index);
    ASSERT_TRUE(store->Save());
    const std::vector<BYTE> before = ReadBytes(UserFile("CAPTURE.FLT"));
    const int writes = index.Writes;
    // A file size limit stands in for a full disk: writes past it fail with EFBIG.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
    store->DeleteProfile(3);
    const BOOL saved = store->Save();
    signal(SIGXFSZ, oldHandler);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(store->GetMessageId(), MSG_PROFILES_FILE_NOT_WRITTEN);
    EXPECT_EQ(index.Writes, writes);
    EXPECT_EQ(ReadBytes(UserFile("CAPTURE.FLT")), before);
}

// --- builders ---------------------------------------------------------------------------------------

// Port definitions of a few services: id -> {transport 6 or 17, ports}.
class FakePorts : public IServiceMatcher {
public:
    BOOL MatchService(UINT a, UINT b, int ipProtocol, int service) const override
    {
        auto it = m_Services.find(service);
        if (it == m_Services.end() || it->second.first != ipProtocol)
            return FALSE;
        return it->second.second.count(a) || it->second.second.count(b);
    }
    std::map<int, std::pair<int, std::set<UINT>>> m_Services = {
        {12, {6, {21}}}, {13, {6, {20}}},   {18, {6, {80, 8080}}}, {4, {17, {67}}},
        {5, {17, {68}}}, {7, {17, {53}}},   {49, {17, {520}}},     {50, {17, {521}}},
        {60, {6, {25}}}, {21, {6, {220}}},  {37, {6, {522}}},      {73, {6, {1503}}},
        {57, {17, {5060}}},
    };
};

struct ItemCase {
    const char* Name;
    CAPTURE_ITEM Item;
    std::vector<int> Rows;  // exactly these rows set; {-1} = all rows
    bool ManualPortRule;
};

const BYTE kIp1[16] = {10, 0, 0, 1};
const BYTE kIp2[16] = {10, 0, 0, 2};

class CaptureFilterFromItem : public CaptureFilterProfiles, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(CaptureFilterFromItem, SetsTheRowsOfTheItem)
{
    const ItemCase& c = GetParam();
    auto store = ThreeProfiles();
    auto out = std::make_unique<CAPTURE_FILTER_PROFILE>();
    ASSERT_TRUE(store->MakeFromItem(FakePorts(), c.Item, out.get()));
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        const bool expected = c.Rows == std::vector<int>{-1} ||
                              std::find(c.Rows.begin(), c.Rows.end(), row) != c.Rows.end();
        EXPECT_EQ(out->ProtocolFlags[row], expected ? 1u : 0u) << c.Name << " row " << row;
    }
    EXPECT_EQ(out->PortRuleCount, c.ManualPortRule ? 1u : 0u);
    if (c.ManualPortRule) {
        const PORT_FILTER_RULE& rule = out->PortRules[0];
        const LONG transport = c.Item.SubType == 6 ? 0 : 1;
        EXPECT_STREQ(rule.ProtocolName, "(manual)");
        EXPECT_EQ(rule.Ports[0].Port, c.Item.Port1);
        EXPECT_EQ(rule.Ports[0].Transport, transport);
        EXPECT_EQ(rule.Ports[1].Port, c.Item.Port2);
        EXPECT_EQ(rule.Ports[1].Transport, transport);
        EXPECT_EQ(rule.Ports[2].Port, -1);
    }
    // It becomes the default profile and the working profile.
    EXPECT_EQ(store->GetCurrent(), 0);
    EXPECT_EQ(store->GetCount(), 4);
    EXPECT_STREQ(out->Name, "(default)");
    EXPECT_EQ(std::memcmp(store->GetWorking(), out.get(), kRecord), 0);
    auto stored = std::make_unique<CAPTURE_FILTER_PROFILE>();
    store->GetProfile(0, stored.get());
    EXPECT_EQ(std::memcmp(stored.get(), out.get(), kRecord), 0);
}

CAPTURE_ITEM Item(int type, int sub = -1, int link = -1, int port1 = -1, int port2 = -1)
{
    CAPTURE_ITEM item;
    item.EtherType = type;
    item.SubType = sub;
    item.LinkType = link;
    item.Port1 = port1;
    item.Port2 = port2;
    item.Address1 = kIp1;
    item.Address2 = kIp2;
    return item;
}

std::vector<int> Range(int first, int last, std::vector<int> more = {})
{
    for (int r = first; r <= last; ++r)
        more.push_back(r);
    return more;
}

INSTANTIATE_TEST_SUITE_P(
    CaptureFilterProfiles, CaptureFilterFromItem,
    ::testing::Values(
        ItemCase{"Everything", Item(0), {-1}, false},
        ItemCase{"NetBIOS", Item(ETHERTYPE_NETBEUI), {ROW_NETBIOS}, false},
        ItemCase{"LlcAny", Item(ETHERTYPE_OTHER_LLC), {ROW_SPANNING_TREE, ROW_CDP, ROW_CGMP, ROW_LLC}, false},
        ItemCase{"SpanningTree", Item(ETHERTYPE_OTHER_LLC, -1, 0x4242), {ROW_SPANNING_TREE}, false},
        ItemCase{"Cdp", Item(ETHERTYPE_OTHER_LLC, 0x2000, 0xAAAA), {ROW_CDP}, false},
        ItemCase{"Cgmp", Item(ETHERTYPE_OTHER_LLC, 0x2001, 0xAAAA), {ROW_CGMP}, false},
        ItemCase{"OtherSnap", Item(ETHERTYPE_OTHER_LLC, 0x2002, 0xAAAA), {ROW_LLC}, false},
        ItemCase{"CdpIdWithoutSnap", Item(ETHERTYPE_OTHER_LLC, 0x2000, 0x0404), {ROW_LLC}, false},
        ItemCase{"Xns3", Item(ETHERTYPE_XNS, -1, 3), {ROW_XNS_ERROR}, false},
        ItemCase{"XnsOther", Item(ETHERTYPE_XNS, -1, 9), {}, false},
        ItemCase{"Icmp", Item(ETHERTYPE_IPV4, 1), Range(ROW_ICMP, ROW_ICMP_OTHER, {ROW_IPV4}), false},
        ItemCase{"Igmp", Item(ETHERTYPE_IPV4, 2), {ROW_IPV4, ROW_IPV4_IGMP}, false},
        ItemCase{"Ospf", Item(ETHERTYPE_IPV4, 89), {ROW_IPV4, ROW_IPV4_OSPF}, false},
        ItemCase{"Ipv4Family", Item(ETHERTYPE_IPV4, -1), Range(ROW_IPV4, ROW_IPV4_OTHER), false},
        ItemCase{"Ipv4Other", Item(ETHERTYPE_IPV4, 50), {ROW_IPV4, ROW_IPV4_OTHER}, false},
        ItemCase{"Http", Item(ETHERTYPE_IPV4, 6, -1, 3000, 8080), {ROW_IPV4, ROW_TCP_HTTP}, false},
        ItemCase{"FtpBeforeHttp", Item(ETHERTYPE_IPV4, 6, -1, 21, 80), {ROW_IPV4, ROW_TCP_FTP}, false},
        ItemCase{"TcpNoMatch", Item(ETHERTYPE_IPV4, 6, -1, 4000, 5000), {ROW_IPV4, ROW_TCP_OTHER}, true},
        // Rows that frames never land on are still selected from a list row.
        ItemCase{"NetMeeting", Item(ETHERTYPE_IPV4, 6, -1, 522, 4000), {ROW_IPV4, ROW_TCP_NETMEETING}, false},
        ItemCase{"T120", Item(ETHERTYPE_IPV4, 6, -1, 4000, 1503), {ROW_IPV4, ROW_TCP_T120}, false},
        ItemCase{"T120OnIpv6", Item(ETHERTYPE_IPV6, 6, -1, 4000, 1503), {ROW_IPV6, ROW_TCP6_T120}, false},
        ItemCase{"NetMeetingNotOnIpv6", Item(ETHERTYPE_IPV6, 6, -1, 522, 4000), {ROW_IPV6, ROW_TCP6_OTHER}, true},
        ItemCase{"SipNotSelected", Item(ETHERTYPE_IPV4, 17, -1, 5060, 5060), {ROW_IPV4, ROW_UDP_OTHER}, true},
        ItemCase{"BootpAndDhcp", Item(ETHERTYPE_IPV4, 17, -1, 68, 67), {ROW_IPV4, ROW_UDP_BOOTP, ROW_UDP_DHCP}, false},
        ItemCase{"BootpAndDhcpOnIpv6", Item(ETHERTYPE_IPV6, 17, -1, 67, 4000), {ROW_IPV6, ROW_UDP6_BOOTP, ROW_UDP6_DHCP}, false},
        ItemCase{"Rip", Item(ETHERTYPE_IPV4, 17, -1, 520, 520), {ROW_IPV4, ROW_UDP_RIP}, false},
        ItemCase{"UdpNoMatch", Item(ETHERTYPE_IPV4, 17, -1, 4000, 5000), {ROW_IPV4, ROW_UDP_OTHER}, true},
        ItemCase{"Arp", Item(ETHERTYPE_ARP), {ROW_ARP}, false},
        ItemCase{"Decnet", Item(ETHERTYPE_DECNET_PHASE_IV), {ROW_DECNET_PHASE_IV}, false},
        ItemCase{"Rarp", Item(ETHERTYPE_RARP), {ROW_RARP}, false},
        ItemCase{"AppleTalk", Item(ETHERTYPE_APPLETALK), {ROW_APPLETALK}, false},
        ItemCase{"AppleTalkArp", Item(ETHERTYPE_AARP), {ROW_APPLETALK_ARP}, false},
        ItemCase{"IpxAll", Item(ETHERTYPE_IPX), Range(ROW_IPX_DIAGNOSTIC, ROW_IPX_OTHER), false},
        ItemCase{"Ipx456", Item(ETHERTYPE_IPX, -1, -1, 0x4000, 0x456), {ROW_IPX_DIAGNOSTIC}, false},
        ItemCase{"Ncp2222", Item(ETHERTYPE_IPX, 0x2222, -1, 0x451, 0x4003), {ROW_NCP_REQUEST}, false},
        ItemCase{"NcpOtherFallsThrough", Item(ETHERTYPE_IPX, 0x1234, -1, 0x451, 0x453), {ROW_IPX_RIP}, false},
        ItemCase{"NcpOtherElse", Item(ETHERTYPE_IPX, 0x1234, -1, 0x451, 0x4003), {ROW_IPX_OTHER}, false},
        ItemCase{"Nlsp24", Item(ETHERTYPE_IPX, 24, -1, 0x9001, 0x9001), {ROW_NLSP_CSNP}, false},
        ItemCase{"Ipx552", Item(ETHERTYPE_IPX, -1, -1, 0x552, 0x4000), {ROW_IPX_NMPI}, false},
        ItemCase{"Ipx9086", Item(ETHERTYPE_IPX, -1, -1, 0x9086, 0x4000), {ROW_IPX_PING}, false},
        ItemCase{"IpxOther", Item(ETHERTYPE_IPX, -1, -1, 0x4001, 0x4000), {ROW_IPX_OTHER}, false},
        ItemCase{"Icmpv6", Item(ETHERTYPE_IPV6, 58), Range(ROW_IPV6, ROW_ICMPV6_OTHER), false},
        ItemCase{"Ipv6Family", Item(ETHERTYPE_IPV6, -1), Range(ROW_IPV4_OTHER, ROW_IPV6_OTHER), false},
        ItemCase{"Ipv6Ftp", Item(ETHERTYPE_IPV6, 6, -1, 21, 4000), {ROW_IPV6, ROW_TCP6_FTP}, false},
        ItemCase{"Ipv6Imap3NotTested", Item(ETHERTYPE_IPV6, 6, -1, 220, 4000), {ROW_IPV6, ROW_TCP6_OTHER}, true},
        ItemCase{"RipngOnIpv6", Item(ETHERTYPE_IPV6, 17, -1, 521, 521), {ROW_IPV6, ROW_UDP6_RIPNG}, false},
        ItemCase{"RipngNotOnIpv4", Item(ETHERTYPE_IPV4, 17, -1, 521, 521), {ROW_IPV4, ROW_UDP_OTHER}, true},
        ItemCase{"Ipv6Other", Item(ETHERTYPE_IPV6, 50), {ROW_IPV6, ROW_IPV6_OTHER}, false},
        ItemCase{"PppoeDiscovery", Item(ETHERTYPE_PPPOE_DISCOVERY), {ROW_PPPOE_DISCOVERY}, false},
        ItemCase{"PppoeSession", Item(ETHERTYPE_PPPOE_SESSION), {ROW_PPPOE_SESSION}, false},
        ItemCase{"Unknown", Item(0x1234), {ROW_OTHER_ETHERNET}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

namespace {
struct AddressCase {
    int EtherType;
    DWORD Kind;
    size_t Length;
};
}  // namespace

TEST_F(CaptureFilterProfiles, ItemAddressRuleFollowsTheEtherType)
{
    const BYTE a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const BYTE b[16] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
    for (AddressCase c : {AddressCase{0x0800, ADDRESS_KIND_IPV4, 4}, AddressCase{0x8137, ADDRESS_KIND_IPX, 10},
                          AddressCase{0x86DD, ADDRESS_KIND_IPV6, 16}, AddressCase{0x0806, ADDRESS_KIND_MAC, 6}}) {
        Store store;
        CAPTURE_ITEM item;
        item.EtherType = c.EtherType;
        item.Address1 = a;
        item.Address2 = b;
        auto out = std::make_unique<CAPTURE_FILTER_PROFILE>();
        ASSERT_TRUE(store.MakeFromItem(FakePorts(), item, out.get()));
        const ADDRESS_FILTER_RULE& rule = out->AddressRules[0];
        EXPECT_EQ(out->AddressRuleCount, 1u);
        EXPECT_EQ(rule.Nodes.Kind, c.Kind);
        EXPECT_EQ(rule.Nodes.Direction, 0u);
        BYTE expected1[16] = {}, expected2[16] = {};
        std::memcpy(expected1, a, c.Length);
        std::memcpy(expected2, b, c.Length);
        EXPECT_EQ(std::memcmp(rule.Nodes.Address1, expected1, 16), 0) << c.EtherType;
        EXPECT_EQ(std::memcmp(rule.Nodes.Address2, expected2, 16), 0) << c.EtherType;
        EXPECT_EQ(rule.MyAddress, 0u);
        EXPECT_EQ(rule.AnyAddress, 0u);
    }
    Store store;
    CAPTURE_ITEM item;
    item.EtherType = 0x0800;
    auto out = std::make_unique<CAPTURE_FILTER_PROFILE>();
    ASSERT_TRUE(store.MakeFromItem(FakePorts(), item, out.get()));
    EXPECT_EQ(out->AddressRules[0].MyAddress, 1u);
    EXPECT_EQ(out->AddressRules[0].AnyAddress, 1u);
}

TEST_F(CaptureFilterProfiles, WizardAnswersBecomeTheDefaultProfile)
{
    CAPTURE_WIZARD_SETTINGS w;
    Store::WizardDefaults(&w);
    w.Buffer.SizeKB = 8192;
    w.PayloadOnly = 1;
    w.AddressRuleOn = 1;
    w.AddressRule.Nodes.Kind = ADDRESS_KIND_IPV4;
    std::strcpy(w.AddressRule.Nodes.Node1Text, "10.0.0.1");
    w.PortRuleOn = 1;
    w.PortRule.Ports[0] = {80, 0};

    auto store = ThreeProfiles();
    store->SelectProfile(2);
    auto out = std::make_unique<CAPTURE_FILTER_PROFILE>();
    ASSERT_TRUE(store->MakeFromWizard(w, out.get()));
    EXPECT_EQ(store->GetCurrent(), 0);
    EXPECT_STREQ(out->Name, "(default)");
    EXPECT_EQ(out->Buffer.SizeKB, 8192u);
    EXPECT_EQ(out->PayloadOnly, 1u);
    EXPECT_EQ(out->AddressRuleCount, 1u);
    EXPECT_STREQ(out->AddressRules[0].Nodes.Node1Text, "10.0.0.1");
    EXPECT_EQ(out->PortRuleCount, 1u);
    EXPECT_EQ(out->PortRules[0].Ports[0].Port, 80);
    EXPECT_EQ(std::memcmp(out->ProtocolFlags, w.ProtocolFlags, sizeof(w.ProtocolFlags)), 0);
    EXPECT_EQ(std::memcmp(store->GetWorking(), out.get(), kRecord), 0);

    // Without the IPv4 TCP and UDP rows the port rule is left out.
    w.ProtocolFlags[ROW_TCP] = 0;
    w.ProtocolFlags[ROW_UDP] = 0;
    ASSERT_TRUE(store->MakeFromWizard(w, out.get()));
    EXPECT_EQ(out->PortRuleCount, 0u);
    w.AddressRuleOn = 0;
    ASSERT_TRUE(store->MakeFromWizard(w, out.get()));
    EXPECT_EQ(out->AddressRuleCount, 0u);
    EXPECT_EQ(store->GetCount(), 4);
}
}  // namespace
