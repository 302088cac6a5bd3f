// What a load says of a path that names no capture file it could read: a missing file, a folder, a
// named pipe or a socket. None of them may hold the loading thread: a named pipe's open would wait
// for a writer for good.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "CaptureFileTestSupport.h"
#include "SettingsStore.h"
#include "support/FifoRelease.h"
#include "support/TestNames.h"

using namespace capture_files_test;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPrompt = std::chrono::milliseconds(1500);

// Keeps whatever the case made at the path alive for the load (a FIFO's releaser, a socket).
using Made = std::shared_ptr<void>;

struct PathCase {
    const char* Name;
    std::function<Made(const std::string& path)> Make;
    const char* Says;  // the message, the path in place of %s
};

Made Nothing(const std::string&)
{
    return nullptr;
}

Made Fifo(const std::string& path)
{
    auto fifo = std::make_shared<test_support::FifoRelease>(path);
    EXPECT_TRUE(fifo->Made());
    return fifo;
}

Made Folder(const std::string& path)
{
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    return nullptr;
}

Made Socket(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    return std::shared_ptr<void>(nullptr, [fd](void*) { close(fd); });
}

const PathCase kPathCases[] = {
    {"Missing", Nothing, "The file %s does not exist."},
    {"NamedPipe", Fifo, "%s is a named pipe (FIFO), not a file: only files can be loaded."},
    {"Folder", Folder, "%s is a folder, not a file: only files can be loaded."},
    {"Socket", Socket, "%s is a socket, not a file: only files can be loaded."},
};

class CapturePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(CapturePath, IsRefusedAtOnceWithWhatItIs)
{
    TempFolder folder;
    const std::string path = folder.File("trace.pcap");
    const Made made = GetParam().Make(path);
    FileDocument document;
    const auto begin = Clock::now();
    const auto result = document.Load(path);
    EXPECT_LT(Clock::now() - begin, kPrompt);
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Refused);
    std::string expected = GetParam().Says;
    expected.replace(expected.find("%s"), 2, path);
    EXPECT_EQ(result.Message, expected);
    EXPECT_EQ(document->GetLoadState(), DOCUMENT_NOT_LOADED);
}

INSTANTIATE_TEST_SUITE_P(CaptureFiles, CapturePath, ::testing::ValuesIn(kPathCases), test_support::ParamName());

TEST(CaptureFolder, AFileInAFolderThatIsNotThereIsMissing)
{
    TempFolder folder;
    FileDocument document;
    const auto result = document.Load(folder.File("gone/trace.pcap"));
    EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Refused);
    EXPECT_EQ(result.Message, "The file " + folder.File("gone/trace.pcap") + " does not exist.");
}

// The settings file read at start: a named pipe in its place is not read, and the start goes on.
TEST(SettingsFile, ANamedPipeInItsPlaceIsNotWaitedFor)
{
    TempFolder folder;
    test_support::FifoRelease fifo(folder.File("zelna.settings"));
    ASSERT_TRUE(fifo.Made());
    CSettingsStore store(fifo.Path());
    EXPECT_FALSE(store.Load());
    EXPECT_FALSE(fifo.ReleasedAReader()) << "the settings store waited on the pipe";
}

}  // namespace
