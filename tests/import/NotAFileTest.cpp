// Every reader of capture files (the reader itself, the replay of a file as an adapter, the decode
// program's walk over a file) refuses a path that names no regular file, at once and with the message
// the program's loader shows. A named pipe above all: its open would wait for a writer for good.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "CaptureTreeText.h"
#include "PacketDissectorView.h"
#include "ReplayPacketSource.h"
#include "support/FifoRelease.h"
#include "support/TempFolder.h"
#include "support/TestNames.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPrompt = std::chrono::milliseconds(1500);

// One reader: its message for the path, "" when it read the file.
struct Reader {
    const char* Name;
    std::function<std::string(const std::string& path)> Read;
};

std::string OpenDirectly(const std::string& path)
{
    int error = 0;
    std::string text;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0, &text);
    EXPECT_EQ(file == nullptr, error != 0);
    CloseCaptureFile(file);
    return text;
}

std::string Replay(const std::string& path)
{
    std::vector<REPLAY_FRAME> frames;
    std::string text;
    EXPECT_FALSE(LoadReplayFrames(path, &frames, &text));
    EXPECT_TRUE(frames.empty());
    return text;
}

std::string Decode(const std::string& path)
{
    CPacketDissectorView view;
    return DecodeCaptureFile(path, view, [](int, CPacket&) { ADD_FAILURE() << "a frame was decoded"; });
}

const Reader kReaders[] = {
    {"CaptureFileReader", OpenDirectly},
    {"Replay", Replay},
    {"DecodeProgram", Decode},
};

// What a case makes at the path, and what the message says of it (the path in place of %s).
struct Kind {
    const char* Name;
    const char* Says;
};

const Kind kKinds[] = {
    {"NamedPipe", "%s is a named pipe (FIFO), not a file: only files can be loaded."},
    {"Folder", "%s is a folder, not a file: only files can be loaded."},
    {"Missing", "The file %s does not exist."},
};

class NotAFile : public ::testing::TestWithParam<std::tuple<Reader, Kind>> {};

TEST_P(NotAFile, IsRefusedAtOnceWithTheLoadersMessage)
{
    const auto& [reader, kind] = GetParam();
    test_support::TempFolder folder;
    const std::string path = folder.File("trace.pcap");
    // Should the reader open the pipe all the same, the pipe is released after 3 s and the case
    // fails instead of hanging.
    std::unique_ptr<test_support::FifoRelease> fifo;
    if (std::string(kind.Name) == "NamedPipe") {
        fifo = std::make_unique<test_support::FifoRelease>(path);
        ASSERT_TRUE(fifo->Made());
    } else if (std::string(kind.Name) == "Folder") {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    }
    const auto begin = Clock::now();
    const std::string text = reader.Read(path);
    EXPECT_LT(Clock::now() - begin, kPrompt);
    if (fifo != nullptr) {
        EXPECT_FALSE(fifo->ReleasedAReader()) << "the reader waited on the pipe";
    }
    std::string expected = kind.Says;
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(text, expected);
}

INSTANTIATE_TEST_SUITE_P(CaptureFileReaders, NotAFile, ::testing::Combine(::testing::ValuesIn(kReaders), ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                             return test_support::TestName(std::string(std::get<0>(info.param).Name) + "_" +
                                                           std::get<1>(info.param).Name);
                         });

}  // namespace
