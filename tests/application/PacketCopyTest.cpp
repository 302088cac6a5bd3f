// A frame copied out of a circular store stays whole after the store overwrites its slot, long
// frames included (their out-of-line bytes are freed with the slot's reference).
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "PacketCopy.h"
#include "PacketRecord.h"

namespace {

constexpr DWORD kSlot = MAX_PACKET_RECORD_SIZE + 7;
constexpr DWORD kLongLength = 3000;

class PacketCopyTest : public testing::Test {
protected:
    // Four slots: the fifth frame overwrites the first.
    PacketCopyTest() : m_Store(((4 * kSlot) + 1023) / 1024, TRUE, kSlot) {}

    // Frame n: every byte n, captured length 60 + n, or a long frame kept out of line.
    void Add(ULONGLONG number, bool longFrame = false)
    {
        const DWORD captured = longFrame ? kLongLength : static_cast<DWORD>(60 + number);
        const std::vector<BYTE> frame(captured, static_cast<BYTE>(number));
        std::vector<BYTE> record(StoredRecordSize(captured));
        PACKET_RECORD header{};
        header.SequenceNumber = number;
        header.Timestamp = 1000 + number;
        header.CapturedLength = captured;
        header.WireLength = captured;
        if (longFrame)
            header.FrameCopy = CFrameCopyRef::Create(frame.data(), captured).Detach();
        std::memcpy(record.data(), &header, sizeof(header));
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), record.size() - PACKET_RECORD_OVERHEAD);
        ASSERT_GT(m_Store.Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
    }

    static void ExpectFrame(CPacketCopy& copy, BYTE value, UINT length)
    {
        UINT shown = 0;
        const BYTE* bytes = copy.GetShownBytes(false, &shown);
        ASSERT_EQ(shown, length);
        ASSERT_NE(bytes, nullptr);
        for (UINT i = 0; i < shown; ++i)
            ASSERT_EQ(bytes[i], value) << i;
    }

    CPacketArray m_Store;
};

TEST_F(PacketCopyTest, KeepsTheFrameAfterTheStoreOverwritesIt)
{
    for (ULONGLONG n = 1; n <= 4; ++n)
        Add(n);
    CPacketCopy copy;
    ASSERT_TRUE(copy.CopyFrom(m_Store, 2));
    for (ULONGLONG n = 5; n <= 9; ++n)
        Add(n);
    EXPECT_EQ(copy.GetNumber(), 2u);
    EXPECT_EQ(copy.GetPreviousTimestamp(), 1001u);
    ExpectFrame(copy, 2, 62);
}

TEST_F(PacketCopyTest, KeepsALongFrameWhoseSlotIsReused)
{
    Add(1, true);
    const size_t live = CFrameCopyTable::Instance().LiveCopies();
    {
        CPacketCopy copy;
        ASSERT_TRUE(copy.CopyFrom(m_Store, 1));
        for (ULONGLONG n = 2; n <= 6; ++n)
            Add(n);
        // The store gave its reference back; the copy's keeps the bytes.
        EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), live);
        ExpectFrame(copy, 1, kLongLength);
    }
    EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), live - 1);
}

TEST_F(PacketCopyTest, ADroppedFrameIsNotCopied)
{
    for (ULONGLONG n = 1; n <= 6; ++n)
        Add(n);
    CPacketCopy copy;
    EXPECT_FALSE(copy.CopyFrom(m_Store, 2));
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_FALSE(copy.CopyFrom(m_Store, 7));
    ASSERT_TRUE(copy.CopyFrom(m_Store, 3));
    ExpectFrame(copy, 3, 63);
    EXPECT_EQ(copy.GetPreviousTimestamp(), 0u);  // the oldest frame held
    // A failed copy keeps the frame it had.
    EXPECT_FALSE(copy.CopyFrom(m_Store, 1));
    EXPECT_EQ(copy.GetNumber(), 3u);
}

TEST_F(PacketCopyTest, HeadersOnlyShowsTheBytesBeforeThePayload)
{
    // An Ethernet II, IPv4 and UDP frame: 14 + 20 + 8 header bytes, then 18 of payload.
    std::vector<BYTE> frame(60, 0);
    frame[12] = 0x08;
    frame[14] = 0x45;
    frame[16] = 0;
    frame[17] = 46;
    frame[23] = 17;
    frame[38] = 0;
    frame[39] = 26;
    std::vector<BYTE> record(StoredRecordSize(60));
    PACKET_RECORD header{};
    header.SequenceNumber = 1;
    header.CapturedLength = 60;
    header.WireLength = 60;
    std::memcpy(record.data(), &header, sizeof(header));
    std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), frame.size());
    ASSERT_GT(m_Store.Add(record.data(), static_cast<DWORD>(record.size()), PACKET_STORE_APPEND), 0);
    CPacketCopy copy;
    ASSERT_TRUE(copy.CopyFrom(m_Store, 1));
    UINT shown = 0;
    copy.GetShownBytes(true, &shown);
    EXPECT_EQ(shown, 42u);
    copy.GetShownBytes(false, &shown);
    EXPECT_EQ(shown, 60u);
}

}  // namespace
