// A loaded file's store keeps records short where their header holds nothing but numbers, times and
// lengths; every reader still sees the whole PACKET_RECORD, byte for byte as a store of whole records
// hands it out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FrameCopyTable.h"
#include "Packet.h"
#include "PacketArray.h"
#include "PacketRecord.h"

namespace {

struct ShortRecordCase {
    std::string Name;
    DWORD Captured;
    DWORD Wire;
    // The sequence number is the record's index + 1 plus this.
    ULONGLONG SequenceShift;
    DWORD Reserved0;
    BYTE Reserved1Last;  // the last of the 20 reserved bytes
    DWORD Reserved2;
    BYTE Trailing;
    bool LongFrame;  // captured beyond 2048 bytes: the first 2048 inline and a counted copy
    bool Short;      // whether the store can keep it short
};

std::ostream& operator<<(std::ostream& out, const ShortRecordCase& c)
{
    return out << c.Name;
}

// The whole record of a case, stored as record `index`. A long frame's record carries a new copy.
std::vector<BYTE> RecordOf(const ShortRecordCase& c, DWORD index)
{
    const DWORD inlineBytes = c.Captured > MAX_INLINE_FRAME_LENGTH ? MAX_INLINE_FRAME_LENGTH : c.Captured;
    std::vector<BYTE> frame(c.Captured);
    for (DWORD i = 0; i < c.Captured; ++i)
        frame[i] = static_cast<BYTE>(i * 13 + index + 1);
    PACKET_RECORD header{};
    header.Reserved0 = c.Reserved0;
    header.Reserved1[19] = c.Reserved1Last;
    header.Reserved2 = c.Reserved2;
    header.SequenceNumber = index + 1 + c.SequenceShift;
    header.Timestamp = 0x01D9000000000000ULL + index * 977;
    header.CapturedLength = c.Captured;
    header.WireLength = c.Wire;
    if (c.LongFrame)
        header.FrameCopy = CFrameCopyRef::Create(frame.data(), c.Captured).Detach();
    std::vector<BYTE> record(StoredRecordSize(c.Captured));
    std::memcpy(record.data(), &header, sizeof(header));
    if (inlineBytes > 0)
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), inlineBytes);
    record.back() = c.Trailing;
    return record;
}

const ShortRecordCase kCases[] = {
    {"Empty", 0, 0, 0, 0, 0, 0, 0, false, true},
    {"Short", 60, 60, 0, 0, 0, 0, 0, false, true},
    {"CutShorterThanTheWire", 96, 1514, 0, 0, 0, 0, 0, false, true},
    {"SequenceNotFromOne", 70, 70, 41, 0, 0, 0, 0, false, true},
    {"Inline2048", 2048, 2048, 0, 0, 0, 0, 0, false, true},
    {"LongFrameWithCopy", 3000, 3000, 0, 0, 0, 0, 0, true, false},
    {"Reserved0Set", 60, 60, 0, 5, 0, 0, 0, false, false},
    {"Reserved1Set", 60, 60, 0, 0, 0x80, 0, 0, false, false},
    {"Reserved2Set", 60, 60, 0, 0, 0, 0x01000000, 0, false, false},
    {"TrailingByteSet", 60, 60, 0, 0, 0, 0, 0xEE, false, false},
};

// Writes the record in place and commits it, as the file loader does (room for the longest record
// while there is, then room for this one); where its frame lies now.
const BYTE* CommitInPlace(CPacketArray& store, const std::vector<BYTE>& record)
{
    BYTE* place = store.ReserveAppend(MAX_PACKET_RECORD_SIZE);
    if (place == nullptr)
        place = store.ReserveAppend(static_cast<DWORD>(record.size()));
    if (place == nullptr)
        return nullptr;
    std::memcpy(place, record.data(), record.size());
    const BYTE* frame = nullptr;
    if (store.CommitAppend(static_cast<DWORD>(record.size()), &frame) != static_cast<LONG>(record.size()))
        return nullptr;
    return frame;
}

class ShortRecords : public ::testing::TestWithParam<ShortRecordCase> {
protected:
    void TearDown() override { EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), m_LiveBefore); }
    size_t m_LiveBefore = CFrameCopyTable::Instance().LiveCopies();
};

// Each case as record 2 of 3 (between short ones), read back whole and in every prefix a reader asks
// for, equal to what a store of whole records gives.
TEST_P(ShortRecords, ReadBackAsTheWholeRecord)
{
    const ShortRecordCase& c = GetParam();
    const ShortRecordCase plain{"", 64, 64, 0, 0, 0, 0, 0, false, true};
    CPacketArray whole(64, FALSE, 0);
    CPacketArray shortened(64, FALSE, 0);
    shortened.SetShortRecords(TRUE);
    std::vector<std::vector<BYTE>> records;
    for (DWORD i = 0; i < 3; ++i) {
        records.push_back(RecordOf(i == 1 ? c : plain, i));
        ASSERT_NE(CommitInPlace(whole, records.back()), nullptr);
        // The stores share a long frame's copy: each holds a reference.
        if (i == 1 && c.LongFrame)
            CFrameCopyRef::ShareOf(FrameCopyOfRecord(records[1].data(), static_cast<DWORD>(records[1].size()))).Detach();
        const BYTE* frame = CommitInPlace(shortened, records.back());
        ASSERT_NE(frame, nullptr);
        // The frame pointer names the inline frame bytes wherever they lie.
        const DWORD inlineBytes = static_cast<DWORD>(records.back().size()) - PACKET_RECORD_OVERHEAD;
        EXPECT_EQ(std::memcmp(frame, records.back().data() + PACKET_RECORD_HEADER_SIZE, inlineBytes), 0);
    }
    const size_t saved = (whole.GetUsedBytes() - shortened.GetUsedBytes()) - 2 * (PACKET_RECORD_OVERHEAD - 12);
    const size_t expected = !c.Short ? 0 : c.SequenceShift != 0 ? PACKET_RECORD_OVERHEAD - 20 : PACKET_RECORD_OVERHEAD - 12;
    EXPECT_EQ(saved, expected);

    for (LONG n = 0; n < 3; ++n) {
        const auto& record = records[n];
        const auto size = static_cast<DWORD>(record.size());
        EXPECT_EQ(shortened.GetLength(n), static_cast<LONG>(size));
        for (DWORD ask : {0u, 4u, 44u, 56u, 57u, 60u, size - 1, size, size + 100}) {
            std::vector<BYTE> fromWhole(ask + 1, 0xCC);
            std::vector<BYTE> fromShort(ask + 1, 0xCC);
            const LONG a = whole.Get(n, fromWhole.data(), ask);
            const LONG b = shortened.Get(n, fromShort.data(), ask);
            EXPECT_EQ(a, b) << "record " << n << " asked " << ask;
            EXPECT_EQ(fromWhole, fromShort) << "record " << n << " asked " << ask;
        }
        std::vector<BYTE> back(MAX_PACKET_RECORD_SIZE);
        ASSERT_EQ(shortened.Get(n, back.data(), MAX_PACKET_RECORD_SIZE), static_cast<LONG>(size));
        back.resize(size);
        EXPECT_EQ(back, record) << "record " << n;
    }
}

// Replace takes bytes of the same form: a short record's frame and times change, a record whose
// bytes would need the whole form is refused and stays as it was.
TEST_P(ShortRecords, ReplaceKeepsTheFormOrRefuses)
{
    const ShortRecordCase& c = GetParam();
    if (c.LongFrame)
        GTEST_SKIP() << "a long frame's record is held whole; PacketArrayFrameCopy covers its Replace";
    CPacketArray store(64, FALSE, 0);
    store.SetShortRecords(TRUE);
    const auto record = RecordOf(c, 0);
    ASSERT_NE(CommitInPlace(store, record), nullptr);
    const auto size = static_cast<DWORD>(record.size());

    std::vector<BYTE> changed = record;
    for (DWORD i = PACKET_RECORD_HEADER_SIZE; i + 1 < size; ++i)
        changed[i] ^= 0x5A;
    changed[offsetof(PACKET_RECORD, Timestamp)] ^= 1;
    EXPECT_EQ(store.Replace(0, changed.data(), size), static_cast<LONG>(size));
    std::vector<BYTE> back(size);
    ASSERT_EQ(store.Get(0, back.data(), size), static_cast<LONG>(size));
    EXPECT_EQ(back, changed);

    std::vector<BYTE> reserved = changed;
    reserved[offsetof(PACKET_RECORD, Reserved1) + 3] ^= 0x10;
    const LONG replaced = store.Replace(0, reserved.data(), size);
    ASSERT_EQ(store.Get(0, back.data(), size), static_cast<LONG>(size));
    if (c.Short) {
        EXPECT_EQ(replaced, -1);
        EXPECT_EQ(back, changed);
    } else {
        EXPECT_EQ(replaced, static_cast<LONG>(size));
        EXPECT_EQ(back, reserved);
    }
    EXPECT_EQ(store.Replace(0, changed.data(), size - 1), -1);
}

INSTANTIATE_TEST_SUITE_P(PacketArray, ShortRecords, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ShortRecordCase>& info) { return info.param.Name; });

TEST(PacketArrayShortForm, OnlyRecordsCommittedInPlaceOfAGrowingStoreAreShortened)
{
    const ShortRecordCase plain{"", 100, 100, 0, 0, 0, 0, 0, false, true};
    CPacketArray store(64, FALSE, 0);
    store.SetShortRecords(TRUE);
    const auto first = RecordOf(plain, 0);
    ASSERT_EQ(store.Add(first.data(), static_cast<DWORD>(first.size()), PACKET_STORE_APPEND), 157);
    EXPECT_EQ(store.GetUsedBytes(), PACKET_STORE_HEADER_AREA + 157u);
    const auto second = RecordOf(plain, 1);
    const BYTE* kept = store.LockedAppendAhead(second.data(), static_cast<DWORD>(second.size()), 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept, second.data(), second.size()), 0);  // handed out as a PACKET_RECORD
    ASSERT_NE(CommitInPlace(store, RecordOf(plain, 2)), nullptr);
    EXPECT_EQ(store.GetUsedBytes(), PACKET_STORE_HEADER_AREA + 2 * 157u + 112u);

    // A circular store keeps its slots whole; Recreate turns the short form off.
    CPacketArray circular(64, TRUE, MAX_PACKET_RECORD_SIZE);
    circular.SetShortRecords(TRUE);
    EXPECT_EQ(circular.CommitAppend(157), 0);
    ASSERT_TRUE(store.Recreate(64, FALSE, 0));
    ASSERT_NE(CommitInPlace(store, RecordOf(plain, 0)), nullptr);
    EXPECT_EQ(store.GetUsedBytes(), PACKET_STORE_HEADER_AREA + 157u);
}

TEST(PacketArrayShortForm, DescriptorKeepsOffsetInGroupAndForm)
{
    const DWORD farthest = (PACKET_STORE_GROUP_RECORDS - 1) * PACKET_STORE_MAX_RECORD;
    const ARRAY_ELEMENT_DESCRIPTOR d = ARRAY_ELEMENT_DESCRIPTOR::Growing(farthest, 3);
    EXPECT_EQ(d.OffsetInGroup(), farthest);
    EXPECT_EQ(d.Form(), 3u);
    EXPECT_EQ(ARRAY_ELEMENT_DESCRIPTOR::Growing(farthest, 0).Form(), 0u);
}

// A store filled to its last byte with short records: each comes back whole.
TEST(PacketArrayShortForm, ShortRecordsFillTheBlockAndComeBackWhole)
{
    CPacketArray store(4, FALSE, 0);  // 4096 bytes of records
    store.SetShortRecords(TRUE);
    const ShortRecordCase small{"", 20, 20, 0, 0, 0, 0, 0, false, true};
    std::vector<std::vector<BYTE>> records;
    for (DWORD i = 0;; ++i) {
        auto record = RecordOf(small, i);
        if (store.ReserveAppend(static_cast<DWORD>(record.size())) == nullptr)
            break;
        ASSERT_NE(CommitInPlace(store, record), nullptr);
        records.push_back(std::move(record));
    }
    // Each short record takes 32 bytes; the last one still needed the room of a whole one (77).
    EXPECT_EQ(records.size(), (4096u - 77u) / 32u + 1u);
    for (size_t n = 0; n < records.size(); ++n) {
        std::vector<BYTE> back(records[n].size());
        ASSERT_EQ(store.Get(static_cast<LONG>(n), back.data(), static_cast<DWORD>(back.size())), 77);
        EXPECT_EQ(back, records[n]) << n;
    }
}

// A packet attached to a header and frame bytes apart reads as one attached to the whole record.
TEST(PacketArrayShortForm, PacketAttachedByPartsReadsAsTheWholeRecord)
{
    const ShortRecordCase c{"", 64, 80, 6, 0, 0, 0, 0, false, true};
    auto record = RecordOf(c, 3);
    // An IPv4 frame, so that the parse goes past the link layer.
    record[PACKET_RECORD_HEADER_SIZE + 12] = 0x08;
    record[PACKET_RECORD_HEADER_SIZE + 13] = 0x00;
    record[PACKET_RECORD_HEADER_SIZE + 14] = 0x45;
    auto* whole = reinterpret_cast<PACKET_RECORD*>(record.data());
    CPacket a;
    ASSERT_TRUE(a.Attach(0, whole, static_cast<int>(record.size()), 0));
    PACKET_RECORD header;
    std::memcpy(&header, record.data(), sizeof(header));
    std::vector<BYTE> frame(record.begin() + PACKET_RECORD_HEADER_SIZE, record.end() - 1);
    CPacket b;
    ASSERT_TRUE(b.AttachParts(&header, frame.data(), static_cast<UINT>(frame.size()), 0));
    UINT lengthA = 0;
    UINT lengthB = 0;
    const BYTE* frameA = a.GetFrame(&lengthA);
    const BYTE* frameB = b.GetFrame(&lengthB);
    ASSERT_EQ(lengthA, lengthB);
    EXPECT_EQ(std::memcmp(frameA, frameB, lengthA), 0);
    EXPECT_EQ(a.GetEtherType(), b.GetEtherType());
    ULONGLONG ta = 0, tb = 0, sa = 0, sb = 0;
    EXPECT_EQ(*a.GetTimestamp(&ta), *b.GetTimestamp(&tb));
    EXPECT_EQ(*a.GetSequenceNumber(&sa), *b.GetSequenceNumber(&sb));
    EXPECT_EQ(b.GetCapturedLength(), 64u);
    // Fewer inline bytes than the captured length do not attach.
    CPacket c2;
    EXPECT_FALSE(c2.AttachParts(&header, frame.data(), 63, 0));
    EXPECT_FALSE(c2.AttachParts(nullptr, frame.data(), 64, 0));
}

}  // namespace
