// Stores and queues that are themselves static give their long-frame references back while the
// program exits, after main. They are made before the copy table is first used, so they are destroyed
// after anything that the table's first use registers for exit: the table must still be there for
// them. This needs a process of its own, as the check runs after every test has returned.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "PacketRecord.h"
#include "QueueArray.h"

namespace {
void CheckEveryCopyGivenBack()
{
    const size_t live = CFrameCopyTable::Instance().LiveCopies();
    if (live != 0) {
        std::fprintf(stderr, "%zu long-frame copies were still held after the static holders ended\n", live);
        std::_Exit(EXIT_FAILURE);
    }
}

// Registered before the holders below are made, so it runs after they are destroyed.
const int g_CheckRegistered = std::atexit(CheckEveryCopyGivenBack);
CPacketArray g_Store(64, FALSE, 0);
CQueue g_Queue;

std::vector<BYTE> LongRecord(const CFrameCopyRef& copy, DWORD capturedLength)
{
    std::vector<BYTE> record(StoredRecordSize(capturedLength));
    PACKET_RECORD header{};
    header.FrameCopy = copy.Handle();
    header.CapturedLength = capturedLength;
    header.WireLength = capturedLength;
    std::memcpy(record.data(), &header, sizeof(header));
    return record;
}

TEST(FrameCopyTableExit, StaticHoldersMadeBeforeTheTableReleaseAfterMain)
{
    ASSERT_EQ(g_CheckRegistered, 0);
    ASSERT_TRUE(g_Queue.Allocate(4, 2048));
    const std::vector<BYTE> frame(3000, 0x2D);
    // The table's first use: it is made only now, after the holders.
    CFrameCopyRef stored = CFrameCopyRef::Create(frame.data(), 3000);
    CFrameCopyRef queued = stored.Share();
    ASSERT_TRUE(stored);
    ASSERT_TRUE(queued);
    const auto record = LongRecord(stored, 3000);
    ASSERT_GT(g_Store.Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
    stored.Detach();
    ASSERT_TRUE(g_Queue.Put(static_cast<DWORD>(record.size()), record.data()));
    queued.Detach();

    // Both holders keep the copy past main; they give it back at exit.
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), 1u);
}
}  // namespace
