#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <regex>

#include "CaptureDump.h"
#include "CaptureFileSaver.h"
#include "CaptureFileTestSupport.h"

using namespace capture_files_test;

TEST(CaptureZip, ArchivePathReplacesTheExtension)
{
    const struct {
        const char* path;
        const char* zip;
    } rows[] = {
        {"/a/b/capture.zcf", "/a/b/capture.ZIP"},
        {"/a/b/capture", "/a/b/capture.ZIP"},
        {"/a.d/capture", "/a.d/capture.ZIP"},
        {"/a/b/x.y.cap", "/a/b/x.y.ZIP"},
        {"capture.zip", "capture.ZIP"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZipPathFor(row.path), row.zip) << row.path;
}

TEST(CaptureZip, OnlyACaptureNamedLikeItsArchiveWouldBeReplaced)
{
    const struct {
        const char* path;
        bool replaced;
    } rows[] = {
        {"/a/cap.zip", true}, {"/a/cap.ZIP", true}, {"/a/cap.Zip", true},
        {"/a/cap.zcf", false}, {"/a/cap", false},   {"/a/zip", false},
        {"/a/cap.zip.zcf", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ZipWouldReplaceCapture(row.path), row.replaced) << row.path;
}

TEST(CaptureZip, CommentNamesTheProgramAndTheTime)
{
    EXPECT_EQ(ZipComment("Veltrix/Ethernet", 3, 7, 2026, 9, 5, 1), "Veltrix/Ethernet (Created 03/07/2026 at 09:05:01)");
}

TEST(CaptureZip, TheCaptureFileGoesIntoTheArchiveAndIsRemoved)
{
    TempFolder folder;
    const std::vector<BYTE> content(100000, 0x5A);
    WriteBytes(folder.File("cap.zcf"), content);
    std::string zipPath;
    ASSERT_TRUE(SaveAsZip(folder.File("cap.zcf"), &zipPath));
    EXPECT_EQ(zipPath, folder.File("cap.ZIP"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("cap.zcf")));
    EXPECT_EQ(std::filesystem::status(zipPath).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    int error = 0;
    zip_t* archive = zip_open(zipPath.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "cap.zcf");
    int length = 0;
    const char* comment = zip_get_archive_comment(archive, &length, 0);
    ASSERT_NE(comment, nullptr);
    EXPECT_TRUE(std::regex_match(std::string(comment, static_cast<size_t>(length)),
                                 std::regex(R"(Veltrix/Ethernet \(Created \d\d/\d\d/\d{4} at \d\d:\d\d:\d\d\))")))
        << comment;
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    ASSERT_NE(entry, nullptr);
    std::vector<BYTE> unpacked(content.size() + 10);
    EXPECT_EQ(zip_fread(entry, unpacked.data(), unpacked.size()), static_cast<zip_int64_t>(content.size()));
    unpacked.resize(content.size());
    EXPECT_EQ(unpacked, content);
    zip_fclose(entry);
    zip_discard(archive);
}

// An archive named like the capture file would overwrite it: refused, the capture file stays.
TEST(CaptureZip, ACaptureNamedLikeItsArchiveIsKept)
{
    TempFolder folder;
    WriteBytes(folder.File("cap.zip"), {1, 2, 3});
    WriteBytes(folder.File("CAP.ZIP"), {4});
    EXPECT_FALSE(SaveAsZip(folder.File("cap.zip")));
    EXPECT_EQ(ReadBytes(folder.File("cap.zip")), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(ReadBytes(folder.File("CAP.ZIP")), (std::vector<BYTE>{4}));
}

TEST(CaptureZip, AMissingCaptureFileMakesNoArchive)
{
    TempFolder folder;
    EXPECT_FALSE(SaveAsZip(folder.File("none.zcf")));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(CaptureDumpTime, FileTimesKeepTheirWholeMicroseconds)
{
    constexpr ULONGLONG kEpoch = 116444736000000000ULL;
    const struct {
        ULONGLONG ticks;
        int64_t seconds;
        int32_t micro;
    } rows[] = {
        {kEpoch, 0, 0},
        {kEpoch + 4, 0, 0},
        // A live capture's tenths of a microsecond are cut, as the packet list shows the time.
        {kEpoch + 5, 0, 0},
        {kEpoch + 9, 0, 0},
        {kEpoch + 10, 0, 1},
        {kEpoch + 10000000 - 1, 0, 999999},
        {kEpoch + 12345678, 1, 234567},
        {kEpoch - 4, -1, 999999},
        {kEpoch - 10, -1, 999999},
        {kEpoch - 11, -1, 999998},
        {kEpoch + 40000000000000000ULL, 4000000000, 0},
        // Times from a file or the wire fill all 64 bits: their distance from 1970 leaves the signed range.
        {0, -11644473600, 0},
        {0x7FFFFFFFFFFFFFFFULL, 910692730085, 477580},
        {0x8000000000000000ULL, 910692730085, 477580},
        {0xFFFFFFFFFFFFFFFFULL, 1833029933770, 955161},
    };
    for (const auto& row : rows) {
        int64_t seconds = 0;
        int32_t micro = 0;
        FileTimeToTimeval(row.ticks, &seconds, &micro);
        EXPECT_EQ(seconds, row.seconds) << row.ticks;
        EXPECT_EQ(micro, row.micro) << row.ticks;
    }
}

// Save As waits for an idle engine; Save as ZIP only for the end of capturing (paused or waiting
// for a trigger will do); neither for the global summary or an empty store.
TEST(CaptureSaveCommands, EnabledByEngineStateKindAndStoredFrames)
{
    const struct {
        int state;
        bool global;
        unsigned long records;
        bool saveAs, saveAsZip;
    } rows[] = {
        {1, false, 5, true, true},   {0, false, 5, false, false}, {2, false, 5, false, true},
        {3, false, 5, false, true},  {1, true, 5, false, false},  {1, false, 0, false, false},
        {3, true, 5, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CanSaveAs(row.state, row.global, row.records), row.saveAs) << row.state << row.global << row.records;
        EXPECT_EQ(CanSaveAsZip(row.state, row.global, row.records), row.saveAsZip) << row.state << row.global << row.records;
    }
}
