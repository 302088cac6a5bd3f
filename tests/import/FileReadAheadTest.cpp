// The thread that reads a file ahead of its consumer: the consumer sees the file's bytes in order,
// whole runs across the chunks' ends, the end where the file ends, and a restart from any offset.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FileReadAhead.h"
#include "support/TempFolder.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr size_t kLongest = 20000;

std::vector<BYTE> Pattern(size_t bytes)
{
    std::vector<BYTE> data(bytes);
    for (size_t i = 0; i < bytes; ++i)
        data[i] = static_cast<BYTE>(i * 131 + i / 251);
    return data;
}

class FileReadAheadTest : public ::testing::Test {
protected:
    void Write(const std::vector<BYTE>& data)
    {
        m_Path = m_Folder.File("data.bin");
        std::ofstream(m_Path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        m_File = open(m_Path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(m_File, 0);
    }
    void TearDown() override
    {
        m_Ahead.Stop();
        if (m_File >= 0)
            close(m_File);
    }
    // Everything from the thread's start on, taken the way a record parser takes it: `want` bytes at
    // a time, the unread rest carried into the next run whenever fewer are held.
    std::vector<BYTE> ReadAll(size_t want)
    {
        std::vector<BYTE> got;
        const BYTE* run = nullptr;
        size_t held = 0, read = 0;
        for (;;) {
            if (held - read < want) {
                bool end = false;
                const BYTE* tail = run + read;
                const size_t tailBytes = held - read;
                const bool taken = m_Ahead.Next(tail, tailBytes, &run, &held, &end) != FALSE;
                EXPECT_TRUE(taken);
                if (!taken)
                    return got;
                read = 0;
                if (end) {
                    got.insert(got.end(), run, run + held);
                    return got;
                }
                continue;
            }
            got.insert(got.end(), run + read, run + read + want);
            read += want;
        }
    }

    test_support::TempFolder m_Folder;
    std::string m_Path;
    int m_File = -1;
    CFileReadAhead m_Ahead;
};

struct ReadCase {
    const char* Name;
    size_t FileBytes;
    size_t Offset;
    size_t Want;  // bytes taken at a time; whole runs of up to kLongest across chunk ends
    int Threads = 1;
};

const ReadCase kReadCases[] = {
    {"EmptyFile", 0, 0, 100},
    {"LessThanAChunk", 1000, 0, 7},
    {"ExactlyTwoChunks", 2 * kChunk, 0, 4096},
    {"ManyChunksInOddSteps", 10 * kChunk + 123, 0, 1531},
    {"ManyChunksInLongestSteps", 7 * kChunk + 5, 0, kLongest - 1},
    {"FromAnOffset", 5 * kChunk, 24, 997},
    {"FromBeyondTheEnd", 1000, 5000, 10},
    // Chunks filled by two threads, each its own, still come in order, the last one short or empty.
    {"TwoThreadsEmptyFile", 0, 0, 100, 2},
    {"TwoThreadsLessThanAChunk", 1000, 0, 7, 2},
    {"TwoThreadsExactlyThreeChunks", 3 * kChunk, 0, 4096, 2},
    {"TwoThreadsManyChunksInOddSteps", 10 * kChunk + 123, 0, 1531, 2},
    {"TwoThreadsInLongestSteps", 7 * kChunk + 5, 24, kLongest - 1, 2},
};

class FileReadAheadCases : public FileReadAheadTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FileReadAheadCases, GivesTheFileInOrder)
{
    const ReadCase& c = GetParam();
    const std::vector<BYTE> data = Pattern(c.FileBytes);
    Write(data);
    ASSERT_TRUE(m_Ahead.Start(m_File, c.Offset, kChunk, kLongest, c.Threads));
    const std::vector<BYTE> expected(data.begin() + static_cast<std::ptrdiff_t>(std::min(c.Offset, data.size())),
                                     data.end());
    EXPECT_EQ(ReadAll(c.Want), expected);
    // At the end it stays at the end.
    const BYTE* run = nullptr;
    size_t held = 1;
    bool end = false;
    const BYTE tail = 0;
    EXPECT_TRUE(m_Ahead.Next(&tail, 0, &run, &held, &end));
    EXPECT_EQ(run, &tail);
    EXPECT_TRUE(end);
    EXPECT_EQ(held, 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, FileReadAheadCases, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.Name); });

// Stopped in the middle (the thread possibly waiting for room) and started again from elsewhere.
TEST_F(FileReadAheadTest, StopsAnywhereAndStartsAgain)
{
    const std::vector<BYTE> data = Pattern(9 * kChunk);
    Write(data);
    ASSERT_TRUE(m_Ahead.Start(m_File, 0, kChunk, kLongest));
    const BYTE* run = nullptr;
    size_t held = 0;
    bool end = false;
    ASSERT_TRUE(m_Ahead.Next(nullptr, 0, &run, &held, &end));
    EXPECT_EQ(held, kChunk);
    EXPECT_EQ(std::memcmp(run, data.data(), held), 0);
    m_Ahead.Stop();
    EXPECT_FALSE(m_Ahead.IsRunning());
    ASSERT_TRUE(m_Ahead.Start(m_File, 3 * kChunk + 10, kChunk, kLongest));
    EXPECT_EQ(ReadAll(333), std::vector<BYTE>(data.begin() + 3 * kChunk + 10, data.end()));
    // Started again on two threads after one and stopped while they wait for room, then on one.
    ASSERT_TRUE(m_Ahead.Start(m_File, 0, kChunk, kLongest, 2));
    ASSERT_TRUE(m_Ahead.Next(nullptr, 0, &run, &held, &end));
    EXPECT_EQ(std::memcmp(run, data.data(), held), 0);
    m_Ahead.Stop();
    ASSERT_TRUE(m_Ahead.Start(m_File, 5, kChunk, kLongest));
    EXPECT_EQ(ReadAll(4001), std::vector<BYTE>(data.begin() + 5, data.end()));
}

TEST_F(FileReadAheadTest, ATailLongerThanItsRoomIsRefused)
{
    Write(Pattern(4 * kChunk));
    ASSERT_TRUE(m_Ahead.Start(m_File, 0, kChunk, kLongest));
    const BYTE* run = nullptr;
    size_t held = 0;
    bool end = false;
    ASSERT_TRUE(m_Ahead.Next(nullptr, 0, &run, &held, &end));
    const BYTE* again = nullptr;
    EXPECT_FALSE(m_Ahead.Next(run, kLongest + 1, &again, &held, &end));
}

TEST_F(FileReadAheadTest, RefusesAFileThatIsNotOpenOrACountOfThreadsItHasNot)
{
    EXPECT_FALSE(m_Ahead.Start(-1, 0, kChunk, kLongest));
    EXPECT_FALSE(m_Ahead.IsRunning());
    Write(Pattern(1000));
    EXPECT_FALSE(m_Ahead.Start(m_File, 0, kChunk, kLongest, 0));
    EXPECT_FALSE(m_Ahead.Start(m_File, 0, kChunk, kLongest, CFileReadAhead::kMaxThreads + 1));
    EXPECT_FALSE(m_Ahead.IsRunning());
}

}  // namespace
