// A saved file says what the packet list showed: each frame's time, saved in the own format or as
// libpcap and loaded again, reads as it read before, for a live capture's times (tenths of a
// microsecond, which the list cuts) and for frames loaded from microsecond and nanosecond files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaptureFileSaver.h"
#include "LocaleFormatter.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "document/DocumentCaptureFixture.h"

namespace {

using namespace document_test;
using capture_files_test::FileDocument;
using capture_files_test::StoredFrames;
using capture_files_test::TempFolder;

constexpr ULONGLONG kEpochTicks = 116444736000000000ULL;
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;
constexpr uint32_t kSecond = 1700000000u;
constexpr ULONGLONG kBase = kEpochTicks + kSecond * kTicksPerSecond;

// Live times whose tenths of a microsecond would round up (7, 9, 5) or stay (1, 0), at the end of a
// second too.
const ULONGLONG kLiveTimes[] = {kBase + 3952279, kBase + 3952271, kBase + 3952275,
                                kBase + 3952270, kBase + 9999999, kBase + kTicksPerSecond + 5};
// The same instants as nanosecond and microsecond files hold them (the list shows both the same).
const uint32_t kNanoseconds[] = {395227999, 395227100, 395227500, 395227000, 999999999, 500};
const uint32_t kMicroseconds[] = {395227, 395228, 395229, 999999, 0, 1};

// The absolute time of each stored frame as the packet list writes it.
std::vector<std::string> ListTimes(CCaptureDocument& document)
{
    CLocaleFormatter formatter("C");
    std::vector<std::string> times;
    for (const auto& frame : StoredFrames(document)) {
        char text[80] = {};
        formatter.FormatDateTime(static_cast<int64_t>(frame.Timestamp), sizeof(text), text, TIME_PRECISION_MICROSECONDS);
        times.push_back(text);
    }
    return times;
}

// Saves the document as the filter says, loads the file and gives its frames' times as listed.
std::vector<std::string> TimesAfterSave(CCaptureDocument& document, int filter, TempFolder& folder)
{
    const std::string path = folder.File(filter == SAVE_FILTER_OWN ? "saved.zcf" : "saved.pcap");
    const CAPTURE_SAVE_RESULT saved = SaveCaptureDocumentAs(document, filter, path, nullptr);
    EXPECT_TRUE(saved.Saved) << saved.Message << " " << saved.Detail;
    FileDocument loaded;
    const CAPTURE_LOAD_RESULT result = loaded.Load(path);
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
    return ListTimes(loaded.Get());
}

void PutLE32(std::vector<BYTE>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A libpcap file of microseconds, or a pcapng file whose interface counts microseconds or (with its
// time stamp resolution option) nanoseconds; one 60-byte frame per time.
std::string WriteSourceFile(TempFolder& folder, const std::string& kind)
{
    const Bytes frame = HostFrame(7);
    const auto length = static_cast<uint32_t>(frame.size());
    const bool pcapng = kind != "pcap";
    const bool nano = kind == "pcapng-ns";
    std::vector<BYTE> file;
    if (pcapng) {
        for (uint32_t v : {0x0A0D0D0Au, 28u, 0x1A2B3C4Du, 0x00000001u, 0xFFFFFFFFu, 0xFFFFFFFFu, 28u})
            PutLE32(file, v);
        if (nano) {
            // if_tsresol (9) of one byte, 9: nanoseconds; then the end of the options.
            for (uint32_t v : {1u, 32u, 1u, 65535u, 9u | (1u << 16), 9u, 0u, 32u})
                PutLE32(file, v);
        } else {
            for (uint32_t v : {1u, 20u, 1u, 65535u, 20u})
                PutLE32(file, v);
        }
    } else {
        for (uint32_t v : {0xA1B2C3D4u, 0x00040002u, 0u, 0u, 65535u, 1u})
            PutLE32(file, v);
    }
    for (size_t i = 0; i < std::size(kMicroseconds); ++i) {
        const uint32_t seconds = kSecond + static_cast<uint32_t>(i / 4);
        if (pcapng) {
            const uint64_t units = nano ? uint64_t{seconds} * 1000000000 + kNanoseconds[i]
                                        : uint64_t{seconds} * 1000000 + kMicroseconds[i];
            for (uint32_t v : {6u, 32 + length, 0u, static_cast<uint32_t>(units >> 32), static_cast<uint32_t>(units),
                               length, length})
                PutLE32(file, v);
            file.insert(file.end(), frame.begin(), frame.end());
            PutLE32(file, 32 + length);
        } else {
            for (uint32_t v : {seconds, kMicroseconds[i], length, length})
                PutLE32(file, v);
            file.insert(file.end(), frame.begin(), frame.end());
        }
    }
    const std::string path = folder.File("source." + kind);
    FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out != nullptr) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    return path;
}

void ExpectSameTimes(const std::vector<std::string>& shown, const std::vector<std::string>& saved)
{
    ASSERT_EQ(saved.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(saved[i], shown[i]) << "frame " << i + 1;
}

}  // namespace

TEST_F(DocumentCapture, ALiveCaptureSavedShowsTheTimesTheListShowed)
{
    Start();
    ULONGLONG sequence = 0;
    for (ULONGLONG time : kLiveTimes) {
        FAKE_FRAME frame{++sequence, 60, 60, HostFrame(static_cast<unsigned>(sequence))};
        frame.Timestamp = time;
        m_Source->Queue(frame);
    }
    ASSERT_TRUE(WaitUntil([&] { return Stored() == sequence; }));
    m_Engine.StopCapture();
    m_Document.OnStopCapture();

    const std::vector<std::string> shown = ListTimes(m_Document);
    ASSERT_EQ(shown.size(), std::size(kLiveTimes));
    EXPECT_NE(shown[0].find(".395227"), std::string::npos) << shown[0];
    TempFolder folder;
    for (int filter : {SAVE_FILTER_OWN, SAVE_FILTER_LIBPCAP}) {
        SCOPED_TRACE(ForeignFileTypeName(filter) != nullptr ? ForeignFileTypeName(filter) : "own");
        ExpectSameTimes(shown, TimesAfterSave(m_Document, filter, folder));
    }
}

class SavedFileTimes : public ::testing::TestWithParam<const char*> {};

TEST_P(SavedFileTimes, AreTheTimesTheListShowed)
{
    TempFolder folder;
    FileDocument source;
    const CAPTURE_LOAD_RESULT result = source.Load(WriteSourceFile(folder, GetParam()));
    ASSERT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
    const std::vector<std::string> shown = ListTimes(source.Get());
    ASSERT_EQ(shown.size(), std::size(kMicroseconds));
    for (int filter : {SAVE_FILTER_OWN, SAVE_FILTER_LIBPCAP}) {
        SCOPED_TRACE(ForeignFileTypeName(filter) != nullptr ? ForeignFileTypeName(filter) : "own");
        ExpectSameTimes(shown, TimesAfterSave(source.Get(), filter, folder));
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SavedFileTimes, ::testing::Values("pcap", "pcapng", "pcapng-ns"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });
