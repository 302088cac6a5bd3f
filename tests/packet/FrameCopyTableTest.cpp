#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "FrameCopyTable.h"
#include "PacketRecord.h"

// The counting below the handle: a friend of the table, so that its answers for unknown and freed
// handles are checked where only CFrameCopyRef may ask.
class FrameCopyTableTest : public ::testing::Test {
protected:
    static CFrameCopyTable& Table() { return CFrameCopyTable::Instance(); }
    static DWORD Create(const BYTE* frame, DWORD length) { return Table().Create(frame, length); }
    static BOOL AddRef(DWORD handle) { return Table().AddRef(handle); }
    static BOOL Release(DWORD handle) { return Table().Release(handle); }
};

namespace {
TEST_F(FrameCopyTableTest, CopyLivesUntilLastReference)
{
    CFrameCopyTable& table = Table();
    const size_t before = table.LiveCopies();
    std::vector<BYTE> frame(3000, 0x5A);
    const DWORD handle = Create(frame.data(), static_cast<DWORD>(frame.size()));
    ASSERT_NE(handle, 0u);
    EXPECT_TRUE(AddRef(handle));  // a queued copy of the record
    EXPECT_TRUE(Release(handle));  // the store drops its record
    DWORD length = 0;
    const BYTE* data = table.Data(handle, &length);
    ASSERT_NE(data, nullptr);  // still held by the queued copy
    EXPECT_EQ(length, 3000u);
    EXPECT_EQ(data[2999], 0x5A);
    EXPECT_TRUE(Release(handle));
    EXPECT_EQ(table.Data(handle), nullptr);
    EXPECT_FALSE(Release(handle));
    EXPECT_EQ(table.LiveCopies(), before);
}

TEST_F(FrameCopyTableTest, UnknownHandlesNameNothing)
{
    CFrameCopyTable& table = Table();
    EXPECT_EQ(table.Data(0), nullptr);
    EXPECT_EQ(table.Data(0xFFFFFFFFu), nullptr);
    EXPECT_FALSE(AddRef(0));
}

// The handle's moves and shares: each reference is given back once, by whoever holds it last.
class FrameCopyRefTest : public ::testing::Test {
protected:
    CFrameCopyTable& Table = CFrameCopyTable::Instance();
    size_t LiveBefore = Table.LiveCopies();
    std::vector<BYTE> Frame = std::vector<BYTE>(2500, 0x6B);
    void TearDown() override { EXPECT_EQ(Table.LiveCopies(), LiveBefore); }
    CFrameCopyRef NewCopy() { return CFrameCopyRef::Create(Frame.data(), static_cast<DWORD>(Frame.size())); }
};

TEST_F(FrameCopyRefTest, MovedFromHandleReleasesNothing)
{
    CFrameCopyRef first = NewCopy();
    ASSERT_TRUE(first);
    const DWORD handle = first.Handle();
    CFrameCopyRef second = std::move(first);
    EXPECT_FALSE(first);  // NOLINT(bugprone-use-after-move): the moved-from state is what is checked
    first.Reset();
    ASSERT_NE(second.Data(), nullptr);  // the move handed the reference on, the reset gave none back
    EXPECT_EQ(second.Handle(), handle);

    CFrameCopyRef third;
    third = std::move(second);
    EXPECT_FALSE(second);  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(Table.LiveCopies(), LiveBefore + 1);
    CFrameCopyRef& alias = third;
    third = std::move(alias);  // a self-move keeps the reference
    EXPECT_NE(third.Data(), nullptr);
    third.Reset();
    EXPECT_EQ(Table.Data(handle), nullptr);
    third.Reset();  // a second reset releases nothing more
    EXPECT_EQ(Table.LiveCopies(), LiveBefore);
}

TEST_F(FrameCopyRefTest, MoveAssignmentGivesBackTheOverwrittenReference)
{
    CFrameCopyRef kept = NewCopy();
    CFrameCopyRef overwritten = NewCopy();
    const DWORD overwrittenHandle = overwritten.Handle();
    overwritten = std::move(kept);
    EXPECT_EQ(Table.Data(overwrittenHandle), nullptr);
    EXPECT_EQ(Table.LiveCopies(), LiveBefore + 1);
}

TEST_F(FrameCopyRefTest, SharesKeepTheCopyUntilTheLastGoes)
{
    CFrameCopyRef store = NewCopy();
    CFrameCopyRef queued = store.Share();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued.Handle(), store.Handle());
    store.Reset();
    DWORD length = 0;
    const BYTE* data = queued.Data(&length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(length, 2500u);
    EXPECT_EQ(data[2499], 0x6B);
    EXPECT_FALSE(store.Share());  // an empty handle shares nothing
}

// A record carries the reference as its raw value between Detach and Adopt; it is given back once.
TEST_F(FrameCopyRefTest, DetachedReferenceTravelsInARecordUntilAdopted)
{
    PACKET_RECORD record{};
    record.FrameCopy = NewCopy().Detach();
    ASSERT_NE(record.FrameCopy, 0u);
    EXPECT_NE(Table.Data(record.FrameCopy), nullptr);
    {
        CFrameCopyRef other = CFrameCopyRef::ShareOf(record.FrameCopy);
        ASSERT_TRUE(other);
    }
    EXPECT_NE(Table.Data(record.FrameCopy), nullptr);
    const CFrameCopyRef adopted = CFrameCopyRef::Adopt(record.FrameCopy);
    EXPECT_EQ(adopted.Handle(), record.FrameCopy);
}

TEST_F(FrameCopyRefTest, FreedAndEmptyHandlesCannotBeShared)
{
    DWORD handle = 0;
    {
        const CFrameCopyRef gone = NewCopy();
        handle = gone.Handle();
    }
    EXPECT_FALSE(CFrameCopyRef::ShareOf(handle));
    EXPECT_FALSE(CFrameCopyRef::ShareOf(0));
    EXPECT_FALSE(CFrameCopyRef::Adopt(0));
    EXPECT_EQ(CFrameCopyRef().Data(), nullptr);
}

TEST(PacketRecord, StoredSizeIsBounded)
{
    EXPECT_EQ(StoredRecordSize(60), 117u);
    EXPECT_EQ(StoredRecordSize(2048), 2105u);
    EXPECT_EQ(StoredRecordSize(2078), 2105u);
    EXPECT_EQ(MAX_PACKET_RECORD_SIZE, 2105u);
}

TEST(PacketRecord, FrameCopyIsReadOnlyFromAWholeHeader)
{
    PACKET_RECORD record{};
    record.FrameCopy = 0x1234;
    EXPECT_EQ(FrameCopyOfRecord(&record, PACKET_RECORD_HEADER_SIZE), 0x1234u);
    EXPECT_EQ(FrameCopyOfRecord(&record, PACKET_RECORD_HEADER_SIZE - 1), 0u);
}
}  // namespace
