// The packet index over its compact records: a ring that runs long over ever new addresses keeps its
// address table bounded and its records whole (hidden ones too), and a flag changes in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

}  // namespace
