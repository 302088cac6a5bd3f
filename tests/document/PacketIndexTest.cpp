// The packet index over its compact records: a ring that runs long over ever new addresses keeps its
// address table bounded and its records whole (hidden ones too), and a flag changes in place; a
// growable index gives back every record as added, those its short entries hold (across groups, read
// in any order) and those that do not fit them (time jumps, sequence gaps, long frames, byte totals
// that are not the running sum, more kinds than its table holds, the fields' extreme values).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PacketIndex.h"

namespace {

// A record of frame n from one new IPv4 address to another.
PACKET_INDEX_RECORD RecordOf(DWORD n)
{
    PACKET_INDEX_RECORD record;
    std::memset(&record, 0, sizeof(record));
    record.SequenceNumber = n;
    record.EtherType = 0x0800;
    record.Timestamp = 0x01D0000000000000ULL + n;
    record.TotalBytes = 60.0 * n;
    record.AddressKind = INDEX_ADDRESS_IPV4;
    const DWORD source = 0x0A000000u + 2 * n, destination = source + 1;
    std::memcpy(record.SourceAddress, &source, 4);
    std::memcpy(record.DestinationAddress, &destination, 4);
    record.SourcePort = static_cast<WORD>(n);
    record.VlanId = -1;
    record.Protocol = 17;
    record.Detail = -1;
    record.CapturedLength = 60;
    return record;
}

void ExpectRecords(CPacketIndex& index, const std::vector<DWORD>& frames)
{
    ASSERT_EQ(index.GetCount(), frames.size());
    for (size_t row = 0; row < frames.size(); ++row) {
        PACKET_INDEX_RECORD read{};
        ASSERT_TRUE(index.GetAt(static_cast<LONG>(row), nullptr, &read));
        const PACKET_INDEX_RECORD expected = RecordOf(frames[row]);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0) << "row " << row << ", frame " << frames[row];
    }
}

TEST(PacketIndex, ARingOverNewAddressesKeepsItsAddressesBoundedAndItsRecordsWhole)
{
    constexpr DWORD kSlots = 8;
    constexpr DWORD kMostAddresses = kSlots * CPacketIndex::kRingAddressesPerSlot + CPacketIndex::kRingSlack + 2;
    CPacketIndex index;
    ASSERT_TRUE(index.Allocate(kSlots, 0));
    DWORD frame = 0;
    DWORD most = 0;
    for (; frame < 3 * kMostAddresses; ++frame) {
        ASSERT_GE(index.Add(RecordOf(frame)), 0);
        most = std::max(most, index.GetAddresses().GetCount());
    }
    EXPECT_LE(most, kMostAddresses);
    std::vector<DWORD> held;
    for (DWORD n = frame - kSlots; n < frame; ++n)
        held.push_back(n);
    ExpectRecords(index, held);

    // A hidden record keeps its addresses through a rebuild of the table: hidden just before the
    // add that rebuilds it.
    constexpr DWORD kRebuildAt = kSlots * CPacketIndex::kRingAddressesPerSlot + CPacketIndex::kRingSlack;
    while (index.GetAddresses().GetCount() + 2 < kRebuildAt)
        ASSERT_GE(index.Add(RecordOf(frame++)), 0);
    index.BeginHide();
    index.MarkHidden(3);
    index.EndHide();
    const DWORD before = index.GetAddresses().GetCount();
    for (int add = 0; add < 2; ++add)
        ASSERT_GE(index.Add(RecordOf(frame++)), 0);
    EXPECT_LT(index.GetAddresses().GetCount(), before);  // rebuilt
    index.UnhideAll();
    held.clear();
    for (DWORD n = frame - kSlots; n < frame; ++n)
        held.push_back(n);
    ExpectRecords(index, held);
}

TEST(PacketIndex, SetFlagsChangesTheFlagsAlone)
{
    CPacketIndex index;
    ASSERT_TRUE(index.Allocate(QUEUE_ARRAY_GROWABLE, 4));
    for (DWORD n = 0; n < 3; ++n)
        ASSERT_EQ(index.Add(RecordOf(n)), static_cast<LONG>(n));
    EXPECT_TRUE(index.SetFlags(1, INDEX_FLAG_RESERVED_SET));
    EXPECT_FALSE(index.SetFlags(3, INDEX_FLAG_RESERVED_SET));
    PACKET_INDEX_RECORD expected = RecordOf(1);
    expected.Flags = INDEX_FLAG_RESERVED_SET;
    PACKET_INDEX_RECORD read{};
    ASSERT_TRUE(index.GetAt(1, nullptr, &read));
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0);
    EXPECT_TRUE(index.SetFlags(1, 0));
    ExpectRecords(index, {0, 1, 2});
}

// ---- A growable index's short entries -----------------------------------------------------------

// Frame n of a capture in step: sequence numbers and times rising, the byte total the running sum of
// the captured lengths, few addresses.
std::vector<PACKET_INDEX_RECORD> InStep(DWORD frames, ULONGLONG firstTime = 0x01D0000000000000ULL,
                                        ULONGLONG firstSequence = 1000)
{
    std::vector<PACKET_INDEX_RECORD> records;
    double total = 0.0;
    for (DWORD n = 0; n < frames; ++n) {
        PACKET_INDEX_RECORD record;
        std::memset(&record, 0, sizeof(record));
        record.SequenceNumber = (firstSequence + n) & ((1ULL << 48) - 1);
        record.EtherType = 0x0800;
        record.Timestamp = firstTime + 1000ULL * n;
        record.CapturedLength = 60 + n % 7;
        total += record.CapturedLength;
        record.TotalBytes = total;
        record.AddressKind = INDEX_ADDRESS_IPV4;
        const DWORD source = 0x0A000000u + n % 5, destination = 0x0A000100u + n % 3;
        std::memcpy(record.SourceAddress, &source, 4);
        std::memcpy(record.DestinationAddress, &destination, 4);
        record.SourcePort = static_cast<WORD>(1024 + n);
        record.DestinationPort = 53;
        record.IpIdentification = static_cast<WORD>(n * 7);
        record.VlanId = -1;
        record.Protocol = 17;
        record.Detail = 53;
        record.Flags = n % 11 == 0 ? INDEX_FLAG_RESERVED_SET : 0;
        records.push_back(record);
    }
    return records;
}

// The byte totals made the running sum of the captured lengths again from `from` on, after a change.
void RunningTotalsFrom(std::vector<PACKET_INDEX_RECORD>& records, size_t from)
{
    for (size_t n = std::max<size_t>(from, 1); n < records.size(); ++n)
        records[n].TotalBytes = records[n - 1].TotalBytes + records[n].CapturedLength;
}

void ExpectSameRecord(const PACKET_INDEX_RECORD& read, const PACKET_INDEX_RECORD& added, size_t row)
{
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(read.SequenceNumber, added.SequenceNumber);
    EXPECT_EQ(read.EtherType, added.EtherType);
    EXPECT_EQ(read.Timestamp, added.Timestamp);
    EXPECT_EQ(std::memcmp(&read.TotalBytes, &added.TotalBytes, sizeof(double)), 0)
        << read.TotalBytes << " for " << added.TotalBytes;
    EXPECT_EQ(std::memcmp(read.SourceAddress, added.SourceAddress, sizeof(read.SourceAddress)), 0);
    EXPECT_EQ(std::memcmp(read.DestinationAddress, added.DestinationAddress, sizeof(read.DestinationAddress)), 0);
    EXPECT_EQ(read.SourcePort, added.SourcePort);
    EXPECT_EQ(read.DestinationPort, added.DestinationPort);
    EXPECT_EQ(read.IpIdentification, added.IpIdentification);
    EXPECT_EQ(read.VlanId, added.VlanId);
    EXPECT_EQ(read.AddressKind, added.AddressKind);
    EXPECT_EQ(read.Protocol, added.Protocol);
    EXPECT_EQ(read.Detail, added.Detail);
    EXPECT_EQ(read.CapturedLength, added.CapturedLength);
    EXPECT_EQ(read.Flags, added.Flags);
    EXPECT_EQ(std::memcmp(&read, &added, sizeof(read)), 0);
}

struct SHORT_ENTRY_CASE {
    const char* Name;
    std::function<std::vector<PACKET_INDEX_RECORD>()> Records;
    DWORD Whole;  // records that do not fit a short entry
};

constexpr DWORD kGroup = CPacketIndex::kGroupRecords;

const SHORT_ENTRY_CASE kShortEntryCases[] = {
    {"InStepOverSeveralGroups", [] { return InStep(3 * kGroup + 5); }, 0},
    {"TimeGoingBackALittle",
     [] {
         auto records = InStep(2 * kGroup);
         records[kGroup + 3].Timestamp = records[kGroup].Timestamp - 5;  // before the group's first
         return records;
     },
     0},
    {"TimeJumpingForwardMidGroup",
     [] {
         // Beyond a signed 32-bit offset from the group's first time: the rest of its group is held
         // whole, and the next group starts from the new time.
         auto records = InStep(3 * kGroup);
         for (size_t n = kGroup + 8; n < records.size(); ++n)
             records[n].Timestamp += 3000000000ULL;
         return records;
     },
     kGroup - 8},
    {"TimeAtTheEndsOfAnOffset",
     [] {
         // A signed 32-bit offset from the group's first time, each way, and one tick beyond.
         auto records = InStep(2 * kGroup);
         const ULONGLONG first = records[0].Timestamp;
         records[5].Timestamp = first - (1ULL << 31) - 1;
         records[6].Timestamp = first - (1ULL << 31);
         records[7].Timestamp = first + (1ULL << 31) - 1;
         records[8].Timestamp = first + (1ULL << 31);
         return records;
     },
     2},
    {"TimeWrappingPastItsLargestValue", [] { return InStep(2 * kGroup, ~0ULL - 10 * 1000ULL); }, 0},
    {"SequenceGapMidGroup",
     [] {
         auto records = InStep(3 * kGroup);
         for (size_t n = kGroup + 20; n < records.size(); ++n)
             records[n].SequenceNumber += 5;
         return records;
     },
     kGroup - 20},
    {"SequenceWrappingItsFortyEightBits", [] { return InStep(2 * kGroup, 0x01D0000000000000ULL, (1ULL << 48) - kGroup - 7); }, 0},
    {"FramesLongerThanAShortEntryHolds",
     [] {
         auto records = InStep(2 * kGroup + 3);
         records[4].CapturedLength = CPacketIndex::kShortMaxCaptured + 1;
         records[5].CapturedLength = CPacketIndex::kShortMaxCaptured;
         records[kGroup].CapturedLength = INDEX_MAX_CAPTURED_LENGTH;  // a group's first
         records[2 * kGroup - 1].CapturedLength = CPacketIndex::kShortMaxCaptured + 1;  // a group's last
         RunningTotalsFrom(records, 0);
         return records;
     },
     3},
    {"ByteTotalStartingAgainMidGroup",
     [] {
         auto records = InStep(2 * kGroup);
         records[12].TotalBytes = records[12].CapturedLength;
         RunningTotalsFrom(records, 13);
         return records;
     },
     1},
    {"ByteTotalsNotWhole",
     [] {
         auto records = InStep(3 * kGroup);
         records[kGroup + 2].TotalBytes += 0.25;
         RunningTotalsFrom(records, kGroup + 3);
         records[2 * kGroup + 9].TotalBytes = -0.0;
         return records;
     },
     // The record off the sum, the zero whose sign no sum gives, and the record after it, whose total
     // follows the sum the zero broke; the next group's first record is its group's base, fraction and all.
     3},
    {"MoreKindsThanTheTableHolds",
     [] {
         auto records = InStep(CPacketIndex::kMostKinds + 40);
         for (size_t n = 0; n < records.size(); ++n) {
             records[n].Protocol = static_cast<LONGLONG>(n % 4096);
             records[n].VlanId = static_cast<int16_t>(n / 4096);
         }
         return records;
     },
     40},
    {"ExtremeFieldValues",
     [] {
         auto records = InStep(2 * kGroup);
         for (size_t n = 0; n < records.size(); ++n) {
             PACKET_INDEX_RECORD& record = records[n];
             const bool high = n % 2 == 0;
             record.EtherType = high ? 0xFFFF : 0;
             record.AddressKind = high ? 7 : 0;
             record.VlanId = static_cast<int16_t>(high ? 4095 : -4096);
             record.Protocol = high ? 65535 : -65536;
             record.Detail = high ? 65535 : -65536;
             record.SourcePort = record.DestinationPort = record.IpIdentification = high ? 0xFFFF : 0;
             record.CapturedLength = high ? CPacketIndex::kShortMaxCaptured : 0;
             record.Flags = high ? 1 : 0;
         }
         RunningTotalsFrom(records, 0);
         return records;
     },
     0},
};

class ShortEntryTest : public ::testing::TestWithParam<SHORT_ENTRY_CASE> {
protected:
    void SetUp() override
    {
        m_Added = GetParam().Records();
        ASSERT_TRUE(m_Index.Allocate(QUEUE_ARRAY_GROWABLE, 16));
        for (size_t n = 0; n < m_Added.size(); ++n)
            ASSERT_EQ(m_Index.Add(m_Added[n]), static_cast<LONG>(n));
    }
    void ExpectRow(LONG row, const PACKET_INDEX_RECORD& added)
    {
        PACKET_INDEX_RECORD read;
        std::memset(&read, 0xA5, sizeof(read));
        ASSERT_TRUE(m_Index.GetAt(row, nullptr, &read));
        ExpectSameRecord(read, added, static_cast<size_t>(row));
    }

    CPacketIndex m_Index;
    std::vector<PACKET_INDEX_RECORD> m_Added;
};

TEST_P(ShortEntryTest, GivesBackEachRecordAsAddedInOrderAndBackwards)
{
    EXPECT_EQ(m_Index.GetSlotBytes(), sizeof(PACKET_INDEX_SHORT_ENTRY));
    EXPECT_EQ(m_Index.GetWholeCount(), GetParam().Whole);
    for (size_t n = 0; n < m_Added.size(); ++n)
        ExpectRow(static_cast<LONG>(n), m_Added[n]);
    for (size_t n = m_Added.size(); n-- > 0;)
        ExpectRow(static_cast<LONG>(n), m_Added[n]);
    PACKET_INDEX_RECORD read;
    EXPECT_FALSE(m_Index.GetAt(static_cast<LONG>(m_Added.size()), nullptr, &read));
}

TEST_P(ShortEntryTest, HiddenRecordsAndChangedFlagsLeaveTheOthersAsAdded)
{
    // Every third record hidden, then the visible ones read in order and every fifth one's flag set.
    // Records added meanwhile go in the slots after the hidden ones (and show once they show again).
    m_Index.BeginHide();
    std::vector<PACKET_INDEX_RECORD> shown;
    for (size_t n = 0; n < m_Added.size(); ++n) {
        if (n % 3 == 1)
            m_Index.MarkHidden(static_cast<LONG>(n));
        else
            shown.push_back(m_Added[n]);
    }
    m_Index.EndHide();
    // Records in step with the last one, across a group's end: they fit short entries as well as
    // they would in an index without hidden records.
    const size_t hideEdited = m_Added.size();
    CPacketIndex unhidden;
    ASSERT_TRUE(unhidden.Allocate(QUEUE_ARRAY_GROWABLE, 16));
    for (const PACKET_INDEX_RECORD& record : m_Added)
        ASSERT_GE(unhidden.Add(record), 0);
    for (DWORD n = 0; n < kGroup + 3; ++n) {
        PACKET_INDEX_RECORD next = m_Added.back();
        next.SequenceNumber = (next.SequenceNumber + 1) & ((1ULL << 48) - 1);
        next.Timestamp += 10;
        next.TotalBytes += next.CapturedLength;
        ASSERT_GE(m_Index.Add(next), 0);
        ASSERT_GE(unhidden.Add(next), 0);
        m_Added.push_back(next);
    }
    EXPECT_EQ(m_Index.GetWholeCount(), unhidden.GetWholeCount());
    for (size_t row = 0; row < shown.size(); row += 5) {
        shown[row].Flags = shown[row].Flags ^ 1;
        ASSERT_TRUE(m_Index.SetFlags(static_cast<LONG>(row), shown[row].Flags));
    }
    for (size_t row = 0; row < shown.size(); ++row)
        ExpectRow(static_cast<LONG>(row), shown[row]);
    m_Index.UnhideAll();
    ASSERT_EQ(m_Index.GetCount(), m_Added.size());
    for (size_t n = 0, row = 0; n < m_Added.size(); ++n) {
        if (n < hideEdited && n % 3 != 1 && row++ % 5 == 0)
            m_Added[n].Flags = m_Added[n].Flags ^ 1;
        ExpectRow(static_cast<LONG>(n), m_Added[n]);
    }
}

TEST_P(ShortEntryTest, AResetIndexStartsItsGroupsAgain)
{
    // Records read before the reset leave nothing behind for the ones added after it.
    PACKET_INDEX_RECORD read;
    ASSERT_TRUE(m_Index.GetAt(static_cast<LONG>(m_Added.size() / 2), nullptr, &read));
    m_Index.Reset();
    const std::vector<PACKET_INDEX_RECORD> again = InStep(kGroup + 3, 0x01D1000000000000ULL, 7);
    for (size_t n = 0; n < again.size(); ++n)
        ASSERT_EQ(m_Index.Add(again[n]), static_cast<LONG>(n));
    EXPECT_EQ(m_Index.GetWholeCount(), 0u);
    for (size_t n = 0; n < again.size(); ++n)
        ExpectRow(static_cast<LONG>(n), again[n]);
}

INSTANTIATE_TEST_SUITE_P(PacketIndex, ShortEntryTest, ::testing::ValuesIn(kShortEntryCases),
                         [](const ::testing::TestParamInfo<SHORT_ENTRY_CASE>& info) { return std::string(info.param.Name); });

TEST(PacketIndex, AGrowableIndexKeepsFrameOfAFileInAShortEntry)
{
    // A loaded file's frames: each in 24 bytes and its share of the group's 24.
    CPacketIndex index;
    ASSERT_TRUE(index.Allocate(QUEUE_ARRAY_GROWABLE, 16));
    ASSERT_TRUE(index.ReserveSlots(1000));
    for (const PACKET_INDEX_RECORD& record : InStep(1000))
        ASSERT_GE(index.Add(record), 0);
    EXPECT_EQ(index.GetSlotBytes(), 24u);
    EXPECT_EQ(index.GetWholeCount(), 0u);
    EXPECT_LT(static_cast<double>(index.GetTableBytesHeld() - index.GetAddresses().GetBytesHeld()) / 1000, 1.0);
}

}  // namespace
