#include <gtest/gtest.h>

#include <vector>

#include "FrameCopyTable.h"
#include "PacketRecord.h"

namespace {
TEST(FrameCopyTable, CopyLivesUntilLastReference)
{
    CFrameCopyTable& table = CFrameCopyTable::Instance();
    const size_t before = table.LiveCopies();
    std::vector<BYTE> frame(3000, 0x5A);
    const DWORD handle = table.Create(frame.data(), static_cast<DWORD>(frame.size()));
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(table.AddRef(handle));  // a queued copy of the record
    EXPECT_TRUE(table.Release(handle));  // the store drops its record
    DWORD length = 0;
    const BYTE* data = table.Data(handle, &length);
    ASSERT_NE(data, nullptr);  // still held by the queued copy
    EXPECT_EQ(length, 3000u);
    EXPECT_EQ(data[2999], 0x5A);
    EXPECT_TRUE(table.Release(handle));
    EXPECT_EQ(table.Data(handle), nullptr);
    EXPECT_FALSE(table.Release(handle));
    EXPECT_EQ(table.LiveCopies(), before);
}

TEST(FrameCopyTable, UnknownHandlesNameNothing)
{
    CFrameCopyTable& table = CFrameCopyTable::Instance();
    EXPECT_EQ(table.Data(0), nullptr);
    EXPECT_EQ(table.Data(0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(table.AddRef(0));
}

TEST(PacketRecord, StoredSizeIsBounded)
{
    EXPECT_EQ(StoredRecordSize(60), 117u);
    EXPECT_EQ(StoredRecordSize(2048), 2105u);
    EXPECT_EQ(StoredRecordSize(2078), 2105u);
    EXPECT_EQ(MAX_PACKET_RECORD_SIZE, 2105u);
}
}  // namespace
