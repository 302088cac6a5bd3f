// The packet index record of each kind of frame, and every prefix of each frame under the sanitizers.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "FrameCopyTable.h"
#include "PacketIndex.h"
#include "PacketIndexer.h"
#include "document/DocumentFrames.h"
#include "support/TestNames.h"

namespace {

using namespace document_test;
using packet_test::RecordBuffer;

const Bytes kDstMac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const Bytes kSrcMac{0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
const Bytes kIPv6Src{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
const Bytes kIPv6Dst{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};

struct IndexCase {
    std::string Name;
    Bytes Frame;
    size_t Captured;  // SIZE_MAX: the whole frame
    int EtherType;
    int Protocol;
    int Detail;
    WORD AddressKind;
    Bytes Source;
    Bytes Destination;
    int SourcePort = 0;
    int DestinationPort = 0;
    int IpIdentification = 0xFFFF;
    int VlanId = -1;
};

Bytes Cut(const Bytes& frame, size_t length)
{
    return Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(std::min(length, frame.size())));
}

std::vector<IndexCase> IndexCases()
{
    std::vector<IndexCase> cases;
    cases.push_back({"IPv4_TCP", TcpFrame(40000, 80), SIZE_MAX, 0x0800, 6, 80, 2, {192, 0, 2, 1}, {192, 0, 2, 2},
                     40000, 80, 0x1234});
    cases.push_back({"IPv4_UDP", UdpFrame(5000, 53), SIZE_MAX, 0x0800, 17, 53, 2, {192, 0, 2, 1}, {192, 0, 2, 2},
                     5000, 53, 0x1234});
    cases.push_back({"IPv4_ICMP_echo", Ipv4Frame(1, {8, 0, 0, 0, 0, 1, 0, 1}), SIZE_MAX, 0x0800, 1, 8, 2,
                     {192, 0, 2, 1}, {192, 0, 2, 2}, 0, 0, 0x1234});
    cases.push_back({"IPv4_OSPF_hello", Ipv4Frame(89, {2, 1, 0, 44, 1, 1, 1, 1}), SIZE_MAX, 0x0800, 89, 1, 2,
                     {192, 0, 2, 1}, {192, 0, 2, 2}, 0, 0, 0x1234});
    cases.push_back({"IPv4_OSPF_one_payload_byte", Cut(Ipv4Frame(89, {2, 1, 0, 44}), 35), SIZE_MAX, 0x0800, 89, -1, 2,
                     {192, 0, 2, 1}, {192, 0, 2, 2}, 0, 0, 0x1234});
    cases.push_back({"IPv4_other_protocol", Ipv4Frame(47, {0, 0, 0x08, 0}), SIZE_MAX, 0x0800, 47, -1, 2,
                     {192, 0, 2, 1}, {192, 0, 2, 2}, 0, 0, 0x1234});
    cases.push_back({"IPv4_header_cut_at_19", TcpFrame(), 14 + 19, 0x0800, -1, -1, 0, {}, {}});
    {
        FrameBuilder b;
        b.Ethernet(0x8100).Tag(100, 0x0800).IPv4(17, 12).Udp(7, 9, 4).Fill(4);
        cases.push_back({"IPv4_in_VLAN_100", b.Get(), SIZE_MAX, 0x0800, 17, -1, 2, {192, 0, 2, 1}, {192, 0, 2, 2}, 7,
                         9, 0x1234, 100});
    }
    // The widest values of the record's narrow fields.
    cases.push_back({"IPv4_UDP_highest_ports", UdpFrame(65535, 65534), SIZE_MAX, 0x0800, 17, -1, 2, {192, 0, 2, 1},
                     {192, 0, 2, 2}, 65535, 65534, 0x1234});
    {
        FrameBuilder b;
        b.Ethernet(0x8100).Tag(4095, 0x0800).IPv4(17, 12).Udp(7, 9, 4).Fill(4);
        cases.push_back({"IPv4_in_VLAN_4095", b.Get(), SIZE_MAX, 0x0800, 17, -1, 2, {192, 0, 2, 1}, {192, 0, 2, 2}, 7,
                         9, 0x1234, 4095});
    }
    cases.push_back({"IPv6_UDP", Ipv6UdpFrame(), SIZE_MAX, 0x86DD, 17, -1, 3, kIPv6Src, kIPv6Dst, 1000, 2000, 12});
    // Stored with headers only: the payload length counts bytes that were not captured.
    cases.push_back({"IPv6_headers_only", Ipv6UdpFrame(), 14 + 48, 0x86DD, 17, -1, 3, kIPv6Src, kIPv6Dst, 1000, 2000,
                     12});
    cases.push_back({"IPv6_fixed_header_only", Ipv6UdpFrame(), 14 + 40, 0x86DD, -1, -1, 3, kIPv6Src, kIPv6Dst, 0, 0,
                     12});
    cases.push_back({"IPv6_cut_at_39", Ipv6UdpFrame(), 14 + 39, 0x86DD, -1, -1, 0, {}, {}});
    cases.push_back({"ARP_reply", ArpFrame(2), SIZE_MAX, 0x0806, -1, 2, 1, kSrcMac, kDstMac});
    cases.push_back({"ARP_operation_FFFF", ArpFrame(0xFFFF), SIZE_MAX, 0x0806, -1, 0xFFFF, 1, kSrcMac, kDstMac});
    cases.push_back({"ARP_cut_in_operation", ArpFrame(2), 14 + 7, 0x0806, -1, -1, 1, kSrcMac, kDstMac});
    {
        FrameBuilder b;
        b.Ethernet(0x8035).U16(1).U16(0x0800).U8(6).U8(4).U16(3).Fill(20, 0x11);
        cases.push_back({"RARP_request", b.Get(), SIZE_MAX, 0x8035, -1, 3, 1, kSrcMac, kDstMac});
    }
    cases.push_back({"IPX_SAP", IpxFrame(), SIZE_MAX, 0x8137, -1, 0x0452, 4, {0, 0, 0, 2, 6, 5, 4, 3, 2, 1},
                     {0, 0, 0, 1, 1, 2, 3, 4, 5, 6}, 0x4000, 0x0452});
    cases.push_back({"IPX_cut_in_source", IpxFrame(), 14 + 25, 0x8137, -1, -1, 0, {}, {}});
    cases.push_back({"AppleTalk_DDP", DdpFrame(), SIZE_MAX, 0x809B, -1, 2, 6, {0x00, 0x20, 0x30, 0x40},
                     {0x00, 0x10, 0x00, 0x30}});
    cases.push_back({"AppleTalk_DDP_cut_at_12", DdpFrame(), 14 + 8 + 12, 0x809B, -1, -1, 0, {}, {}});
    cases.push_back({"AARP_AppleTalk", AarpFrame(0x809B), SIZE_MAX, 0x80F3, -1, 1, 6, {0x0A, 0x0B, 0x0C},
                     {0x1A, 0x1B, 0x1C}});
    cases.push_back({"AARP_AppleTalk_cut_in_destination", AarpFrame(0x809B), 14 + 8 + 27, 0x80F3, -1, 1, 0, {}, {}});
    cases.push_back({"AARP_other_protocol", AarpFrame(0x0800), SIZE_MAX, 0x80F3, -1, 1, 1, kSrcMac, kDstMac});
    cases.push_back({"NetBIOS_with_SMB", NetBiosFrame(true), SIZE_MAX, 2, 1, 0x08, 1, kSrcMac, kDstMac});
    cases.push_back({"NetBIOS_without_SMB", NetBiosFrame(false), SIZE_MAX, 2, 0, 0x08, 1, kSrcMac, kDstMac});
    cases.push_back({"LLC_spanning_tree", Llc8023({0x42, 0x42, 0x03, 0, 0, 0, 0, 0, 0, 0}), SIZE_MAX, 3, -1, 0x4242, 1,
                     kSrcMac, kDstMac});
    cases.push_back({"LLC_saps_masked", Llc8023({0x43, 0x43, 0x03, 0, 0, 0}), SIZE_MAX, 3, -1, 0x4242, 1, kSrcMac,
                     kDstMac});
    // The SNAP protocol bytes 0x20 0x00 lie in memory as they came: read as a little-endian number.
    cases.push_back({"SNAP_other_protocol", Snap({0x00, 0x00, 0x0C, 0x20, 0x00}, {1, 2, 3, 4}), SIZE_MAX, 3, 0x0020,
                     0xAAAA, 1, kSrcMac, kDstMac});
    cases.push_back({"SNAP_protocol_FFFF", Snap({0x00, 0x00, 0x0C, 0xFF, 0xFF}, {1, 2, 3, 4}), SIZE_MAX, 3, 0xFFFF,
                     0xAAAA, 1, kSrcMac, kDstMac});
    cases.push_back({"LLC_saps_FEFE", Llc8023({0xFE, 0xFE, 0x03, 0, 0, 0}), SIZE_MAX, 3, -1, 0xFEFE, 1, kSrcMac,
                     kDstMac});
    cases.push_back({"SNAP_cut_after_OUI", Snap({0x00, 0x00, 0x0C, 0x20, 0x00}, {1, 2, 3, 4}), 14 + 6, 3, -1, 0xAAAA,
                     1, kSrcMac, kDstMac});
    {
        FrameBuilder b;
        b.Ethernet(0x0600).Fill(5, 0).U8(0x11).Fill(30, 0);
        cases.push_back({"XNS_0600", b.Get(), SIZE_MAX, 0x0600, -1, 0x11, 1, kSrcMac, kDstMac});
        cases.push_back({"XNS_0600_payload_29", b.Get(), 14 + 29, 0x0600, -1, -1, 1, kSrcMac, kDstMac});
    }
    {
        FrameBuilder b;
        b.Ethernet(0x88CC).Fill(30, 0x01);
        cases.push_back({"Other_EtherType", b.Get(), SIZE_MAX, 0x88CC, -1, -1, 1, kSrcMac, kDstMac});
    }
    return cases;
}

// Ports 53 and 80 and IPX sockets 0x452 and 0x453 have names.
class PacketIndexFields : public ::testing::TestWithParam<IndexCase> {
protected:
    packet_test::ScopedServices m_Services;
};

Bytes Padded(const Bytes& bytes)
{
    Bytes out = bytes;
    out.resize(16, 0);
    return out;
}

TEST_P(PacketIndexFields, RecordHoldsTheFieldsOfItsEtherType)
{
    const IndexCase& c = GetParam();
    RecordBuffer buffer(c.Frame, c.Captured);
    CPacketIndexer indexer;
    PACKET_INDEX_RECORD record;
    double total = 100.0;
    ASSERT_TRUE(indexer.BuildIndexRecord(buffer.Record(), static_cast<UINT>(buffer.Length()), &record, &total));
    const size_t captured = std::min(c.Captured, c.Frame.size());
    EXPECT_EQ(record.EtherType, c.EtherType);
    EXPECT_EQ(record.Protocol, c.Protocol);
    EXPECT_EQ(record.Detail, c.Detail);
    EXPECT_EQ(record.AddressKind, c.AddressKind);
    EXPECT_EQ(Bytes(record.SourceAddress, record.SourceAddress + 16), Padded(c.Source));
    EXPECT_EQ(Bytes(record.DestinationAddress, record.DestinationAddress + 16), Padded(c.Destination));
    EXPECT_EQ(record.SourcePort, c.SourcePort);
    EXPECT_EQ(record.DestinationPort, c.DestinationPort);
    EXPECT_EQ(record.IpIdentification, c.IpIdentification);
    EXPECT_EQ(record.VlanId, c.VlanId);
    EXPECT_EQ(record.CapturedLength, captured);
    EXPECT_EQ(record.SequenceNumber, 7u);
    EXPECT_EQ(record.Timestamp, 0x01D0000000000000ULL);
    EXPECT_EQ(record.Flags, 0);
    EXPECT_DOUBLE_EQ(total, 100.0 + static_cast<double>(captured));
    EXPECT_DOUBLE_EQ(record.TotalBytes, total);
}

// Every prefix of every frame: the record is built from the captured bytes alone (the buffer ends
// with them, so a read beyond is an error of the address sanitizer).
TEST_P(PacketIndexFields, EveryPrefixIsIndexedWithinItsCapturedBytes)
{
    const IndexCase& c = GetParam();
    CPacketIndexer indexer;
    double total = 0.0;
    double expected = 0.0;
    for (size_t length = 0; length <= c.Frame.size(); ++length) {
        RecordBuffer buffer(c.Frame, length);
        PACKET_INDEX_RECORD record;
        EXPECT_TRUE(indexer.BuildIndexRecord(buffer.Record(), static_cast<UINT>(buffer.Length()), &record, &total));
        expected += static_cast<double>(length);
        EXPECT_EQ(record.CapturedLength, length);
        EXPECT_DOUBLE_EQ(record.TotalBytes, expected);
        if (record.AddressKind == 0) {
            EXPECT_EQ(Bytes(record.SourceAddress, record.SourceAddress + 16), Bytes(16, 0)) << length;
        }
    }
}

// The packet index keeps the record compact (its addresses interned); what it gives back is byte for
// byte the record the indexer built, whatever the kind of address, and over a frame of every kind
// before it (the address table then holds the addresses of all of them).
TEST_P(PacketIndexFields, PacketIndexGivesBackTheRecordTheIndexerBuilt)
{
    const IndexCase& c = GetParam();
    CPacketIndex index;
    ASSERT_TRUE(index.Allocate(QUEUE_ARRAY_GROWABLE, 16));
    CPacketIndexer indexer;
    double total = 0.0;
    for (const IndexCase& other : IndexCases()) {
        RecordBuffer buffer(other.Frame, other.Captured);
        PACKET_INDEX_RECORD record;
        indexer.BuildIndexRecord(buffer.Record(), static_cast<UINT>(buffer.Length()), &record, &total);
        ASSERT_GE(index.Add(record), 0);
    }
    RecordBuffer buffer(c.Frame, c.Captured);
    buffer.Record()->CapturedLength = UINT32_MAX;  // held at the largest the record keeps
    buffer.Record()->SequenceNumber = (1ULL << 48) - 1;
    PACKET_INDEX_RECORD built;
    indexer.BuildIndexRecord(buffer.Record(), static_cast<UINT>(buffer.Length()), &built, &total);
    const LONG row = index.Add(built);
    ASSERT_GE(row, 0);
    PACKET_INDEX_RECORD read;
    std::memset(&read, 0xA5, sizeof(read));
    DWORD length = 0;
    ASSERT_TRUE(index.GetAt(row, &length, &read));
    EXPECT_EQ(length, sizeof(PACKET_INDEX_RECORD));
    EXPECT_EQ(std::memcmp(&read, &built, sizeof(built)), 0);
    EXPECT_EQ(read.CapturedLength, INDEX_MAX_CAPTURED_LENGTH);
}

INSTANTIATE_TEST_SUITE_P(EtherTypes, PacketIndexFields, ::testing::ValuesIn(IndexCases()), test_support::ParamName());

TEST(PacketIndexer, FlagBitZeroFollowsTheRecordsFirstWord)
{
    RecordBuffer buffer(UdpFrame());
    buffer.Record()->Reserved0 = 0x100;
    CPacketIndexer indexer;
    PACKET_INDEX_RECORD record;
    double total = 0.0;
    indexer.BuildIndexRecord(buffer.Record(), static_cast<UINT>(buffer.Length()), &record, &total);
    EXPECT_EQ(record.Flags, INDEX_FLAG_RESERVED_SET);
}

// A record that cannot be attached still gets an index record, so index and store stay aligned.
TEST(PacketIndexer, RecordTooShortForItsFrameKeepsHeaderFieldsAndCountsItsBytes)
{
    RecordBuffer buffer(UdpFrame());
    CPacketIndexer indexer;
    PACKET_INDEX_RECORD record;
    double total = 0.0;
    EXPECT_FALSE(indexer.BuildIndexRecord(buffer.Record(), PACKET_RECORD_HEADER_SIZE + 3, &record, &total));
    EXPECT_EQ(record.SequenceNumber, 7u);
    EXPECT_EQ(record.AddressKind, 0);
    EXPECT_EQ(record.Protocol, -1);
    EXPECT_DOUBLE_EQ(total, static_cast<double>(UdpFrame().size()));

    EXPECT_FALSE(indexer.BuildIndexRecord(buffer.Record(), PACKET_RECORD_HEADER_SIZE - 1, &record, &total));
    EXPECT_EQ(record.SequenceNumber, 0u);
    EXPECT_DOUBLE_EQ(record.TotalBytes, total);
}

// The record keeps each field in as few bits as its values need: the extremes of every field, set
// one at a time over a record whose other fields hold their own extremes, read back unchanged.
TEST(PacketIndexRecord, EveryFieldKeepsItsWidestValuesBesideTheOthers)
{
    struct FIELD {
        const char* Name;
        void (*Set)(PACKET_INDEX_RECORD&, long long);
        long long (*Get)(const PACKET_INDEX_RECORD&);
        std::vector<long long> Values;
    };
#define INDEX_FIELD(name, ...)                                                                      \
    FIELD                                                                                           \
    {                                                                                               \
        #name, [](PACKET_INDEX_RECORD& r, long long v) { r.name = v; },                              \
            [](const PACKET_INDEX_RECORD& r) { return static_cast<long long>(r.name); }, __VA_ARGS__ \
    }
    const FIELD fields[] = {
        INDEX_FIELD(SequenceNumber, {0, 1, (1LL << 48) - 1}),
        INDEX_FIELD(EtherType, {0, 2, 3, 0xFFFF}),
        INDEX_FIELD(Timestamp, {0, 0x01D0000000000000LL, LLONG_MAX}),
        INDEX_FIELD(SourcePort, {0, 0xFFFF}),
        INDEX_FIELD(DestinationPort, {0, 0xFFFF}),
        INDEX_FIELD(IpIdentification, {0, 0xFFFF}),
        INDEX_FIELD(VlanId, {-1, 0, 4095}),
        INDEX_FIELD(AddressKind, {INDEX_ADDRESS_NONE, INDEX_ADDRESS_MAC, INDEX_ADDRESS_IPV6, INDEX_ADDRESS_APPLETALK}),
        INDEX_FIELD(Protocol, {-1, 0, 255, 0xFFFF}),
        INDEX_FIELD(Detail, {-1, 0, 0xFEFE, 0xFFFF}),
        INDEX_FIELD(CapturedLength, {0, 262144, INDEX_MAX_CAPTURED_LENGTH}),
        INDEX_FIELD(Flags, {0, INDEX_FLAG_RESERVED_SET}),
    };
#undef INDEX_FIELD
    // The packet index's compact form keeps them as well.
    CPacketIndex index;
    ASSERT_TRUE(index.Allocate(QUEUE_ARRAY_GROWABLE, 16));
    for (const bool high : {false, true}) {
        PACKET_INDEX_RECORD record{};
        for (const FIELD& field : fields)
            field.Set(record, high ? field.Values.back() : field.Values.front());
        for (const FIELD& field : fields) {
            for (const long long value : field.Values) {
                PACKET_INDEX_RECORD changed = record;
                field.Set(changed, value);
                EXPECT_EQ(field.Get(changed), value) << field.Name;
                PACKET_INDEX_RECORD indexed{};
                ASSERT_TRUE(index.GetAt(index.Add(changed), nullptr, &indexed));
                EXPECT_EQ(std::memcmp(&indexed, &changed, sizeof(changed)), 0) << field.Name << " " << value;
                for (const FIELD& other : fields) {
                    if (&other != &field) {
                        EXPECT_EQ(other.Get(changed), other.Get(record)) << field.Name << " changed " << other.Name;
                    }
                }
            }
        }
    }
}

TEST(PacketIndexer, ACapturedLengthBeyondAnyFrameIsHeldAtTheLargest)
{
    RecordBuffer buffer(UdpFrame());
    buffer.Record()->CapturedLength = UINT32_MAX;
    buffer.Record()->SequenceNumber = (1ULL << 48) - 1;
    CPacketIndexer indexer;
    PACKET_INDEX_RECORD record;
    double total = 0.0;
    indexer.BuildIndexRecord(buffer.Record(), static_cast<UINT>(buffer.Length()), &record, &total);
    EXPECT_EQ(record.CapturedLength, INDEX_MAX_CAPTURED_LENGTH);
    EXPECT_EQ(record.SequenceNumber, (1ULL << 48) - 1);
    EXPECT_DOUBLE_EQ(total, static_cast<double>(UINT32_MAX));
}

// A long frame: the fields come from its out-of-line copy, and the byte total counts its whole
// captured length, not the bytes of the record that holds it.
TEST(PacketIndexer, LongFrameIsReadFromItsCopyAndCountsItsCapturedLength)
{
    FrameBuilder b;
    b.Ethernet(0x0800).IPv4(17, 8 + 3000).Udp(1, 2, 3000).Fill(3000, 0x33);
    const Bytes frame = b.Get();
    std::vector<BYTE> storage(MAX_PACKET_RECORD_SIZE, 0);
    auto* record = reinterpret_cast<PACKET_RECORD*>(storage.data());
    record->CapturedLength = static_cast<DWORD>(frame.size());
    std::memcpy(record->InlineFrame(), frame.data(), MAX_INLINE_FRAME_LENGTH);
    CFrameCopyRef copy = CFrameCopyRef::Create(frame.data(), static_cast<DWORD>(frame.size()));
    record->FrameCopy = copy.Handle();
    CPacketIndexer indexer;
    PACKET_INDEX_RECORD entry;
    double total = 0.0;
    ASSERT_TRUE(indexer.BuildIndexRecord(record, MAX_PACKET_RECORD_SIZE, &entry, &total));
    EXPECT_EQ(entry.Protocol, 17);
    EXPECT_EQ(entry.CapturedLength, frame.size());
    EXPECT_DOUBLE_EQ(total, static_cast<double>(frame.size()));
}

}  // namespace
