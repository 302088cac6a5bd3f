#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "ArchiveBuffer.h"
#include "Buffer.h"
#include "ListNode.h"

TEST(Buffer, GrowsByTheRequestPlus1024)
{
    BUFFER buffer;
    ASSERT_TRUE(buffer_init(&buffer, 1500));
    EXPECT_TRUE(buffer_ensure_space(&buffer, 1400));
    EXPECT_EQ(buffer.allocated, 1500);
    EXPECT_TRUE(buffer_ensure_space(&buffer, 2000));
    EXPECT_EQ(buffer.allocated, 4524);
    std::memset(buffer.data, 0x5A, 4524);  // every byte is ours
    EXPECT_FALSE(buffer_ensure_space(&buffer, -1));
    EXPECT_FALSE(buffer_ensure_space(&buffer, INT32_MAX - 100));
    EXPECT_EQ(buffer.allocated, 4524);
    buffer_free(&buffer);
    EXPECT_EQ(buffer.data, nullptr);
}

TEST(Buffer, MovesLiveBytesToTheFront)
{
    BUFFER buffer;
    ASSERT_TRUE(buffer_init(&buffer, 100));
    std::memcpy(buffer.data + 60, "live", 4);
    buffer.start = 60;
    buffer.firstFree = 64;
    EXPECT_TRUE(buffer_ensure_space(&buffer, 50));  // 36 free at the end; 60 freed at the front
    EXPECT_EQ(buffer.allocated, 100);
    EXPECT_EQ(buffer.start, 0);
    EXPECT_EQ(buffer.firstFree, 4);
    EXPECT_EQ(std::memcmp(buffer.data, "live", 4), 0);
    buffer_free(&buffer);
}

TEST(BoundedList, BoundAndOrder)
{
    LIST_NODE* head = ListCreate(2);
    ASSERT_NE(head, nullptr);
    LIST_NODE* first = ListAppend(head, 664);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<BYTE*>(first->payload)[663], 0);
    ASSERT_NE(ListAppend(head, 664), nullptr);
    EXPECT_EQ(ListAppend(head, 664), nullptr);
    EXPECT_EQ(head->count, 2);
    ListRemove(head, first);
    LIST_NODE* third = ListAppend(head, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->payload, nullptr);
    EXPECT_EQ(head->count, 2);
    EXPECT_EQ(head->prev, third);
    ListDestroy(head);
}

TEST(BoundedList, InsertAfterTheHeadGoesFirst)
{
    LIST_NODE* head = ListCreate(LIST_UNBOUNDED);
    LIST_NODE* a = ListAppend(head, 4);
    LIST_NODE* b = ListInsertAfter(head, head, 4);
    EXPECT_EQ(head->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, head);
    EXPECT_EQ(a->prev, b);
    EXPECT_EQ(b->prev, head);
    ListDestroy(head);
}

TEST(BoundedList, RemoveAllAndForeignHeads)
{
    LIST_NODE* head = ListCreate(5);
    ListRemoveAll(head);
    EXPECT_EQ(head->count, 0);
    EXPECT_EQ(head->maxItems, 5);
    EXPECT_EQ(head->next, head);
    for (int i = 0; i < 5; ++i)
        ListAppend(head, 16);
    ListRemoveAll(head);
    EXPECT_EQ(head->count, 0);
    EXPECT_EQ(head->prev, head);
    ListDestroy(head);

    LIST_NODE notFromTheHeap{};
    EXPECT_EQ(ListAppend(&notFromTheHeap, 4), nullptr);
    EXPECT_EQ(ListAppend(nullptr, 4), nullptr);
    ListRemoveAll(nullptr);
    ListDestroy(&notFromTheHeap);
}

namespace {
// A file in memory; it may fail once a given number of bytes has been read.
class CMemoryArchive : public IArchiveSource {
public:
    explicit CMemoryArchive(size_t size, size_t failAt = SIZE_MAX) : m_Bytes(size), m_FailAt(failAt)
    {
        for (size_t i = 0; i < size; ++i)
            m_Bytes[i] = static_cast<BYTE>(i * 31 + 7);
    }
    int64_t Read(void* buffer, uint32_t bytes) override
    {
        if (m_Position >= m_FailAt)
            throw std::runtime_error("disk error");
        const size_t n = std::min<size_t>(bytes, m_Bytes.size() - m_Position);
        if (n > 0)
            std::memcpy(buffer, m_Bytes.data() + m_Position, n);
        m_Position += n;
        return static_cast<int64_t>(n);
    }
    uint64_t GetPosition() const override { return m_Position; }
    const BYTE* At(size_t offset) const { return m_Bytes.data() + offset; }

private:
    std::vector<BYTE> m_Bytes;
    size_t m_FailAt;
    size_t m_Position = 0;
};
}  // namespace

TEST(ArchiveBuffer, ReadAcrossABlockBoundary)
{
    CMemoryArchive archive(4096 + 100);
    CArchiveBuffer reader;
    BOOL restart = TRUE;
    std::vector<BYTE> out(4096);
    ASSERT_EQ(reader.Read(archive, 4056, out.data(), restart), 1);
    EXPECT_FALSE(restart);
    EXPECT_EQ(reader.GetBytesLeft(), 40u);
    EXPECT_EQ(reader.GetPosition(archive), 4056u);
    ASSERT_EQ(reader.Read(archive, 57, out.data(), restart), 1);
    EXPECT_EQ(std::memcmp(out.data(), archive.At(4056), 57), 0);
    EXPECT_EQ(reader.GetBytesLeft(), 83u);
    EXPECT_EQ(reader.GetPosition(archive), 4113u);
}

TEST(ArchiveBuffer, ArchiveEndingFirst)
{
    CMemoryArchive archive(4096);
    CArchiveBuffer reader;
    BOOL restart = TRUE;
    std::vector<BYTE> out(4096, 0);
    ASSERT_EQ(reader.Read(archive, 4056, out.data(), restart), 1);
    std::fill(out.begin(), out.end(), 0);
    EXPECT_EQ(reader.Read(archive, 57, out.data(), restart), 0);
    EXPECT_EQ(std::memcmp(out.data(), archive.At(4056), 40), 0);
    EXPECT_EQ(out[40], 0);
    EXPECT_EQ(reader.Read(archive, 1, out.data(), restart), 0);
}

TEST(ArchiveBuffer, PositionAfterTheFirstRead)
{
    CMemoryArchive archive(10000);
    CArchiveBuffer reader;
    BOOL restart = TRUE;
    std::vector<BYTE> out(10000);
    ASSERT_EQ(reader.Read(archive, 100, out.data(), restart), 1);
    EXPECT_EQ(reader.GetPosition(archive), 100u);
    // A read longer than several blocks.
    ASSERT_EQ(reader.Read(archive, 9000, out.data(), restart), 1);
    EXPECT_EQ(std::memcmp(out.data(), archive.At(100), 9000), 0);
    EXPECT_EQ(reader.GetPosition(archive), 9100u);
    // Exactly the rest of the file.
    ASSERT_EQ(reader.Read(archive, 900, out.data(), restart), 1);
    EXPECT_EQ(reader.GetPosition(archive), 10000u);
    EXPECT_EQ(reader.Read(archive, 1, out.data(), restart), 0);
}

TEST(ArchiveBuffer, FailedReadsGiveMinusOne)
{
    CMemoryArchive failing(10000, 4096);
    CArchiveBuffer reader;
    BOOL restart = TRUE;
    std::vector<BYTE> out(8192);
    EXPECT_EQ(reader.Read(failing, 5000, out.data(), restart), -1);

    CMemoryArchive failsAtOnce(100, 0);
    restart = TRUE;
    EXPECT_EQ(reader.Read(failsAtOnce, 10, out.data(), restart), -1);

    CMemoryArchive empty(0);
    restart = TRUE;
    EXPECT_EQ(reader.Read(empty, 10, out.data(), restart), 0);
}
