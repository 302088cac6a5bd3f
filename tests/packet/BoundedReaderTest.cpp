#include <gtest/gtest.h>

#include <cstdint>

#include "BoundedReader.h"

namespace {
const BYTE kBytes[] = {0x00, 0x50, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

TEST(BoundedReader, ReadsBothByteOrders)
{
    CBoundedReader r(kBytes, sizeof(kBytes));
    EXPECT_EQ(r.BE16(0), 80);
    EXPECT_EQ(r.LE16(0), 0x5000);
    EXPECT_EQ(r.BE32(2), 0x12345678u);
    EXPECT_EQ(r.LE32(2), 0x78563412u);
    EXPECT_EQ(r.BE64(2), 0x123456789ABCDEF0ULL);
    EXPECT_EQ(r.BigEndian(0, 0), 0u);
}

TEST(BoundedReader, ReadPastEndThrowsTruncation)
{
    CBoundedReader r(kBytes, sizeof(kBytes));
    EXPECT_THROW(r.U8(10), CTruncatedInput);
    EXPECT_THROW(r.BE16(9), CTruncatedInput);
    EXPECT_THROW(r.Bytes(SIZE_MAX, 2), CTruncatedInput);
    EXPECT_THROW(r.BigEndian(0, 9), CTruncatedInput);
    EXPECT_FALSE(r.Has(5, SIZE_MAX));
    EXPECT_TRUE(r.Has(10, 0));
}

TEST(BoundedReader, TailIsClamped)
{
    CBoundedReader r(kBytes, sizeof(kBytes));
    EXPECT_EQ(r.Tail(4, 100).Length(), 6u);
    EXPECT_EQ(r.Tail(4, 2).Length(), 2u);
    EXPECT_EQ(r.Tail(10).Length(), 0u);
    EXPECT_THROW(r.Tail(11), CTruncatedInput);
    EXPECT_EQ(CBoundedReader(nullptr, 50).Length(), 0u);
}
TEST(BoundedReader, FieldsPastTheEndAnswerAbsent)
{
    CBoundedReader r(kBytes, sizeof(kBytes));
    EXPECT_EQ(r.U8Or(9, -1), 0xF0);
    EXPECT_EQ(r.U8Or(10, -1), -1);
    EXPECT_EQ(r.BE16Or(8, -1), 0xDEF0);
    EXPECT_EQ(r.BE16Or(9, -1), -1);
    EXPECT_EQ(r.LE16Or(0, -1), 0x5000);
    EXPECT_EQ(r.LE16Or(SIZE_MAX, 7), 7);
    EXPECT_EQ(CBoundedReader().U8Or(0, -2), -2);
}
}  // namespace
