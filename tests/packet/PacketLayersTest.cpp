#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FrameCopyTable.h"
#include "Packet.h"
#include "PacketFixtures.h"

using namespace packet_test;

namespace {

struct Expected {
    const char* Name;
    int EtherType;
    int Format;
    int IPProtocol;
    int Source;
    int Destination;
    int PayloadAt;  // from the stored frame's first byte; -1 for NULL
    UINT PayloadLength;
    UINT StoredOffset;  // GetPayloadOffset
    int VlanId;
};

// One row per fixture of AllFixtures(), in its order.
const Expected kExpected[] = {
    {"untagged IPv4 TCP", 0x0800, 1, 6, 1234, 80, 54, 5, 54, -1},
    {"VLAN 0x8100 IPv4 UDP", 0x0800, 1, 17, 53, 5353, 46, 4, 46, 100},
    {"VLAN 0x8100 then 0x9100 IPv4 TCP", 0x0800, 1, 6, 4000, 139, 62, 3, 62, 10},
    {"service tag 0x88A8", 0x88A8, 1, -1, -1, -1, 14, 44, 58, -1},
    {"802.3 LLC spanning tree", 3, 2, -1, -1, -1, 17, 35, 17, -1},
    {"802.3 SNAP IPv4 UDP", 0x0800, 5, 17, 1000, 53, 50, 2, 50, -1},
    {"raw 802.3 IPX", 0x8137, 4, -1, -1, -1, 44, 5, 44, -1},
    {"Ethernet II IPX", 0x8137, 1, -1, -1, -1, 44, 5, 44, -1},
    {"802.3 LLC E0 IPX", 0x8137, 2, -1, -1, -1, 47, 5, 47, -1},
    {"802.3 SNAP IPX", 0x8137, 5, -1, -1, -1, 52, 5, 52, -1},
    {"PPPoE session IPv4 TCP", 0x0800, 1, 6, 5000, 80, 62, 3, 62, -1},
    {"IPv6 hop-by-hop UDP", 0x86DD, 1, 17, 546, 547, 70, 4, 70, -1},
    {"IPv6 two extension headers TCP", 0x86DD, 1, 6, 80, 40000, 98, 6, 98, -1},
    {"IPv6 no next header", 0x86DD, 1, -1, -1, -1, -1, 4, 58, -1},
    {"medium 1 IPv4 TCP", 0x0800, 1, 6, 1234, 80, 56, 5, 56, -1},
    {"ARP", 0x0806, 1, -1, -1, -1, 14, 28, 42, -1},
    {"IPv6 ICMPv6", 0x86DD, 1, 58, -1, -1, 54, 8, 62, -1},
    {"802.3 NetBIOS", 2, 2, -1, -1, -1, 61, 4, 61, -1},
    {"IPv4 ICMP", 0x0800, 1, 1, 0x0800, 0, 34, 8, 42, -1},
    {"IPv4 UDP empty with pad", 0x0800, 1, 17, 1, 2, 42, 0, 42, -1},
    {"IPv4 UDP empty without pad", 0x0800, 1, 17, 1, 2, -1, 0, 42, -1},
    {"VLAN IPv4 UDP empty without pad", 0x0800, 1, 17, 1, 2, -1, 0, 46, 5},
    {"IPv4 TCP to port 139 with SMB", 0x0800, 1, 6, 1025, 139, 54, 9, 54, -1},
    {"SNAP AppleTalk", 0x809B, 5, -1, -1, -1, 22, 20, 35, -1},
};

TEST(PacketLayers, FixtureTable)
{
    const auto fixtures = AllFixtures();
    ASSERT_EQ(fixtures.size(), std::size(kExpected));
    for (size_t i = 0; i < fixtures.size(); ++i) {
        const Expected& e = kExpected[i];
        SCOPED_TRACE(e.Name);
        ASSERT_STREQ(fixtures[i].Name, e.Name);
        RecordBuffer record(fixtures[i].Frame);
        CPacket packet;
        ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), fixtures[i].Medium), 1);
        EXPECT_EQ(packet.GetEtherType(), e.EtherType);
        EXPECT_EQ(packet.GetFrameFormat(), e.Format);
        EXPECT_EQ(packet.GetIPProtocol(), e.IPProtocol);
        EXPECT_EQ(packet.GetSourcePort(), e.Source);
        EXPECT_EQ(packet.GetDestinationPort(), e.Destination);
        EXPECT_EQ(packet.GetVLANID(), e.VlanId);
        UINT length = 12345;
        BYTE* payload = packet.GetPayload(&length);
        if (e.PayloadAt < 0)
            EXPECT_EQ(payload, nullptr);
        else
            EXPECT_EQ(payload, record.Frame() + e.PayloadAt);
        EXPECT_EQ(length, e.PayloadLength);
        UINT offset = 0;
        EXPECT_EQ(packet.GetPayloadOffset(&offset), record.Frame());
        EXPECT_EQ(offset, e.StoredOffset);
        // A second call answers from the cache with the same result.
        UINT again = 0;
        EXPECT_EQ(packet.GetPayload(&again), payload);
        EXPECT_EQ(again, length);
    }
}

CPacket* Attached(CPacket& packet, RecordBuffer& record, int medium = 0)
{
    EXPECT_EQ(packet.Attach(1, record.Record(), record.Length(), medium), 1);
    return &packet;
}

Bytes FixtureNamed(const char* name)
{
    for (const Fixture& f : AllFixtures())
        if (std::strcmp(f.Name, name) == 0)
            return f.Frame;
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

TEST(PacketLayers, TwoVlanTagsFindIPv4After22Bytes)
{
    RecordBuffer record(FixtureNamed("VLAN 0x8100 then 0x9100 IPv4 TCP"));
    CPacket packet;
    Attached(packet, record);
    UINT length = 0;
    EXPECT_EQ(packet.GetIPHeader(&length), record.Frame() + 22);
    EXPECT_EQ(length, 43u);
    EXPECT_TRUE(packet.HasVLANTag());
    EXPECT_FALSE(packet.HasServiceVLANTag());
    EXPECT_EQ(packet.GetRawEtherType(), 0x0800u);
}

TEST(PacketLayers, ServiceTagIsNotSteppedOver)
{
    RecordBuffer record(FixtureNamed("service tag 0x88A8"));
    CPacket packet;
    Attached(packet, record);
    EXPECT_TRUE(packet.HasServiceVLANTag());
    EXPECT_FALSE(packet.HasVLANTag());
    EXPECT_EQ(packet.GetIPHeader(nullptr), nullptr);
}

TEST(PacketLayers, LlcAndSnapHeaders)
{
    RecordBuffer stp(FixtureNamed("802.3 LLC spanning tree"));
    CPacket packet;
    Attached(packet, stp);
    EXPECT_EQ(packet.GetLLCHeader(), stp.Frame() + 14);
    EXPECT_EQ(packet.GetSNAPHeader(), nullptr);
    EXPECT_EQ(packet.Get8023Length(), 38u);
    EXPECT_EQ(packet.HasKnownService(), -1);

    RecordBuffer snap(FixtureNamed("802.3 SNAP IPv4 UDP"));
    Attached(packet, snap);
    EXPECT_EQ(packet.GetSNAPHeader(), snap.Frame() + 17);
    EXPECT_EQ(packet.GetIPHeader(nullptr), snap.Frame() + 22);
}

TEST(PacketLayers, LlcOnlyFrameIsOtherLlcWithLlcPayload)
{
    RecordBuffer record(FrameBuilder().Ethernet(3).Raw({0xF0, 0xF0, 0x03}).Fill(43, 0).Get());
    CPacket packet;
    Attached(packet, record);
    EXPECT_EQ(packet.GetEtherType(), ETHERTYPE_OTHER_LLC);
    UINT length = 0;
    EXPECT_EQ(packet.GetPayload(&length), record.Frame() + 14);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(packet.ComputeTransportChecksum(), 0);
}

TEST(PacketLayers, RawIpxIsAlwaysSpx)
{
    RecordBuffer record(FixtureNamed("raw 802.3 IPX"));
    CPacket packet;
    Attached(packet, record);
    EXPECT_TRUE(packet.IsSPX());
    RecordBuffer e0(FixtureNamed("802.3 LLC E0 IPX"));
    Attached(packet, e0);
    EXPECT_FALSE(packet.IsSPX());
}

TEST(PacketLayers, IpxSameAnswersInEveryEncapsulation)
{
    ScopedServices services;
    for (const char* name : {"raw 802.3 IPX", "Ethernet II IPX", "802.3 LLC E0 IPX", "802.3 SNAP IPX"}) {
        SCOPED_TRACE(name);
        RecordBuffer record(FixtureNamed(name));
        CPacket packet;
        Attached(packet, record);
        UINT length = 0;
        ASSERT_NE(packet.GetIPXHeader(&length), nullptr);
        EXPECT_EQ(length, 35u);
        EXPECT_EQ(packet.GetIPXSourceSocket(), 0x4000);
        EXPECT_EQ(packet.GetIPXDestinationSocket(), 0x452);
        EXPECT_EQ(packet.GetIPXWellKnownSocket(), 0x452);
        EXPECT_EQ(packet.HasKnownService(), 0);  // only the source side counts
        EXPECT_EQ(packet.GetIPHeader(nullptr), nullptr);
        EXPECT_EQ(packet.GetTransportHeader(nullptr), nullptr);
    }
}

TEST(PacketLayers, PPPoESessionCarriesIPv4)
{
    RecordBuffer record(FixtureNamed("PPPoE session IPv4 TCP"));
    CPacket packet;
    Attached(packet, record);
    EXPECT_TRUE(packet.IsPPPoEIP());
    UINT pppoeLength = 0;
    BYTE* pppoe = packet.GetPPPoEHeader(&pppoeLength);
    ASSERT_EQ(pppoe, record.Frame() + 14);
    EXPECT_EQ(pppoeLength, 51u);
    UINT length = 0;
    EXPECT_EQ(packet.GetTransportHeader(&length), pppoe + 8 + 20);
    EXPECT_EQ(length, 23u);
}

TEST(PacketLayers, IPv6WalkPassesExtensionHeaders)
{
    RecordBuffer record(FixtureNamed("IPv6 hop-by-hop UDP"));
    CPacket packet;
    Attached(packet, record);
    UINT length = 0;
    BYTE* ip = packet.GetIPHeader(&length);
    ASSERT_EQ(ip, record.Frame() + 14);
    EXPECT_EQ(length, 40u);
    EXPECT_EQ(packet.GetTransportHeader(&length), ip + 48);
    EXPECT_EQ(length, 12u);
    int next = 0;
    EXPECT_EQ(packet.WalkIPv6Headers(ip, &next, &length), ip + 48);
    EXPECT_EQ(next, 17);
    // A pointer outside the attached frame is refused rather than walked.
    BYTE elsewhere[64] = {};
    EXPECT_EQ(packet.WalkIPv6Headers(elsewhere, &next, &length), nullptr);
}

TEST(PacketLayers, IPv6NoNextHeader)
{
    RecordBuffer record(FixtureNamed("IPv6 no next header"));
    CPacket packet;
    Attached(packet, record);
    UINT length = 0;
    EXPECT_EQ(packet.GetTransportHeader(&length), record.Frame() + 14);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(packet.GetServicePort(), -1);
}

TEST(PacketLayers, ICMPv6HasNoPorts)
{
    ScopedServices services;
    RecordBuffer record(FixtureNamed("IPv6 ICMPv6"));
    CPacket packet;
    Attached(packet, record);
    UINT length = 0;
    EXPECT_EQ(packet.GetTransportHeader(&length), record.Frame() + 54);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(packet.GetServicePort(), -1);
    EXPECT_EQ(packet.HasKnownService(), 0);
}

TEST(PacketLayers, MediumOneShiftsOffsetsButNotTheFrame)
{
    RecordBuffer record(FixtureNamed("medium 1 IPv4 TCP"));
    CPacket packet;
    Attached(packet, record, 1);
    UINT length = 0;
    EXPECT_EQ(packet.GetFrame(&length), record.Frame());
    EXPECT_EQ(length, 61u);
    EXPECT_EQ(packet.GetDestinationMAC(), record.Frame() + 2);
    EXPECT_EQ(packet.GetIPHeader(nullptr), record.Frame() + 16);
}

TEST(PacketLayers, ReattachAnswersForTheNewRecord)
{
    RecordBuffer tcp(FixtureNamed("untagged IPv4 TCP"));
    RecordBuffer arp(FixtureNamed("ARP"));
    CPacket packet;
    Attached(packet, tcp);
    UINT length = 0;
    packet.GetPayload(&length);
    char text[PACKET_TEXT_SIZE];
    packet.GetProtocolText(text);
    EXPECT_EQ(packet.GetSourcePort(), 1234);
    Attached(packet, arp);
    EXPECT_EQ(packet.GetSourcePort(), -1);
    EXPECT_EQ(packet.GetEtherType(), 0x0806);
    EXPECT_EQ(packet.GetPayload(&length), arp.Frame() + 14);
    EXPECT_STREQ(packet.GetProtocolText(text), "0x2054");
}

TEST(PacketLayers, AttachRefusesWhatCannotBeRead)
{
    RecordBuffer tcp(FixtureNamed("untagged IPv4 TCP"));
    CPacket packet;
    Attached(packet, tcp);
    RecordBuffer arp(FixtureNamed("ARP"));
    EXPECT_EQ(packet.Attach(0, nullptr, 100, 0), 0);
    EXPECT_EQ(packet.Attach(0, arp.Record(), arp.Length() - 1, 0), 0);
    EXPECT_EQ(packet.Attach(0, arp.Record(), 20, 0), 0);
    EXPECT_EQ(packet.GetRecord(), tcp.Record());
    EXPECT_EQ(packet.GetSourcePort(), 1234);
}

TEST(PacketLayers, RecordAccessors)
{
    RecordBuffer record(FixtureNamed("ARP"));
    CPacket packet(1, record.Record(), record.Length(), 0);
    ULONGLONG value = 0;
    EXPECT_EQ(*packet.GetSequenceNumber(&value), 7u);
    EXPECT_EQ(*packet.GetTimestamp(&value), 0x01D0000000000000ULL);
    EXPECT_EQ(packet.GetCapturedLength(), 42u);
}

TEST(PacketLayers, ServicePortTriesTheLowerPortFirst)
{
    ScopedServices services;
    RecordBuffer record(FixtureNamed("untagged IPv4 TCP"));
    CPacket packet;
    Attached(packet, record);
    EXPECT_EQ(packet.GetServicePort(), 80);
    EXPECT_EQ(packet.HasKnownService(), 0);
    RecordBuffer dns(FixtureNamed("VLAN 0x8100 IPv4 UDP"));
    Attached(packet, dns);
    EXPECT_EQ(packet.GetServicePort(), 53);
    EXPECT_EQ(packet.HasKnownService(), 1);
}

TEST(PacketLayers, WithoutServicesPortsAreUnknown)
{
    RecordBuffer record(FixtureNamed("untagged IPv4 TCP"));
    CPacket packet;
    Attached(packet, record);
    EXPECT_EQ(packet.GetServicePort(), -1);
    EXPECT_EQ(packet.HasKnownService(), 0);
    EXPECT_EQ(packet.GetIPXWellKnownSocket(), -1);
}

// ---- Lengths from header fields are clamped to the captured bytes ------------------------------

TEST(PacketLayers, Ipv4TotalLengthBeyondCaptureIsClamped)
{
    Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(17, 1480).Udp(1, 2, 1472).Fill(10).Get();
    RecordBuffer record(frame);
    CPacket packet;
    Attached(packet, record);
    UINT length = 0;
    EXPECT_EQ(packet.GetPayload(&length), record.Frame() + 42);
    EXPECT_EQ(length, 10u);
    EXPECT_NE(packet.GetIPHeader(&length), nullptr);
    EXPECT_EQ(length, 38u);
    EXPECT_NE(packet.GetTransportHeader(&length), nullptr);
    EXPECT_EQ(length, 18u);
    EXPECT_EQ(packet.ComputeTransportChecksum(), 0);
}

TEST(PacketLayers, LengthFieldsBelowTheirHeaderAreMalformed)
{
    struct Case {
        const char* Name;
        Bytes Frame;
    };
    Bytes shortIp = FrameBuilder().Ethernet(0x0800).IPv4(6, 20).Tcp(1, 2).Fill(8).Get();
    shortIp[16] = 0;
    shortIp[17] = 10;  // total length 10 < IHL 20
    Bytes shortUdp = FrameBuilder().Ethernet(20 + 3).Raw({0x06, 0x06, 0x03}).IPv4(17, 8).Udp(1, 2, 0).Fill(8).Get();
    shortUdp[14 + 3 + 20 + 4] = 0;
    shortUdp[14 + 3 + 20 + 5] = 4;  // UDP length 4 < 8
    const Case cases[] = {
        {"IPv4 total length below IHL", shortIp},
        {"UDP length field below 8 over SAP 06", shortUdp},
        {"IPX length below 30", FrameBuilder().Ethernet(0x8137).Ipx(12, 4, 1, 2).Fill(8).Get()},
        {"TCP header longer than the segment", FrameBuilder().Ethernet(0x0800).IPv4(6, 12).Tcp(1, 2).Get()},
        {"IPv6 extension header past the payload",
         FrameBuilder().Ethernet(0x86DD).IPv6(0, 4).IPv6Extension(17, 2).Udp(1, 2, 0).Get()},
        {"NetBIOS header longer than the 802.3 length",
         FrameBuilder().Ethernet(10).Raw({0xF0, 0xF0, 0x03}).LE16(44).Fill(50).Get()},
        {"802.3 length below the LLC and SNAP headers",
         FrameBuilder().Ethernet(6).Raw({0xAA, 0xAA, 0x03, 0, 0, 0, 0x12, 0x34}).Fill(40).Get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordBuffer record(c.Frame);
        CPacket packet;
        Attached(packet, record);
        UINT length = 999;
        EXPECT_EQ(packet.GetPayload(&length), nullptr);
        EXPECT_EQ(length, 0u);
    }
}

TEST(PacketLayers, IPv6PayloadLengthBeyondCaptureIsClamped)
{
    Bytes frame = FrameBuilder().Ethernet(0x86DD).IPv6(17, 1000).Udp(1, 2, 992).Fill(6).Get();
    RecordBuffer record(frame);
    CPacket packet;
    Attached(packet, record);
    UINT length = 0;
    EXPECT_EQ(packet.GetPayload(&length), record.Frame() + 62);
    EXPECT_EQ(length, 6u);
    EXPECT_EQ(packet.GetTransportHeader(&length), record.Frame() + 54);
    EXPECT_EQ(length, 14u);
    EXPECT_EQ(packet.GetIPHeader(&length), record.Frame() + 14);
    EXPECT_EQ(length, 40u);
}

TEST(PacketLayers, SpxPayloadNeedsBytesAfterTheHeaders)
{
    auto frame = [](size_t extra) {
        return FrameBuilder().Ethernet(3 + 50).Raw({0xE0, 0xE0, 0x03}).Ipx(50, 5, 1, 2).Fill(12, 0).Fill(extra).Get();
    };
    RecordBuffer exact(frame(0));
    CPacket packet;
    Attached(packet, exact);
    UINT length = 0;
    EXPECT_EQ(packet.GetPayload(&length), nullptr);
    RecordBuffer oneMore(frame(1));
    Attached(packet, oneMore);
    EXPECT_EQ(packet.GetPayload(&length), oneMore.Frame() + 14 + 3 + 42);
    EXPECT_EQ(length, 1u);  // the IPX length says 8, one byte was captured
}

TEST(PacketLayers, PayloadOffsetStopsAtTheCapturedLength)
{
    // Cut inside the TCP header: nothing beyond the capture is counted as header.
    Bytes frame = UntaggedTcp();
    RecordBuffer record(frame, 44);
    CPacket packet;
    Attached(packet, record);
    UINT offset = 0;
    packet.GetPayloadOffset(&offset);
    EXPECT_EQ(offset, 44u);
}

TEST(PacketLayers, PayloadOffsetOfVlanTcpAndPppoe)
{
    RecordBuffer tagged(FixtureNamed("VLAN 0x8100 then 0x9100 IPv4 TCP"));
    CPacket packet;
    Attached(packet, tagged);
    UINT offset = 0;
    packet.GetPayloadOffset(&offset);
    EXPECT_EQ(offset, 22u + 20 + 20);
    RecordBuffer discovery(FrameBuilder().Ethernet(0x8864).Raw({0x11, 0x00, 0x00, 0x01}).U16(10).U16(0xC021).Fill(8).Get());
    Attached(packet, discovery);
    packet.GetPayloadOffset(&offset);
    EXPECT_EQ(offset, 20u);
}

TEST(PacketLayers, TruncatedVlanTagLeavesTheTagType)
{
    RecordBuffer record(FrameBuilder().Ethernet(0x8100).U8(0).Get());
    CPacket packet;
    Attached(packet, record);
    EXPECT_EQ(packet.GetEtherType(), 0x8100);
    EXPECT_EQ(packet.GetVLANID(), -1);
}

TEST(PacketLayers, TooShortForATypeField)
{
    RecordBuffer record(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    CPacket packet;
    Attached(packet, record);
    EXPECT_EQ(packet.GetEtherType(), -1);
    EXPECT_EQ(packet.GetFrameFormat(), -1);
    EXPECT_NE(packet.GetDestinationMAC(), nullptr);
    EXPECT_NE(packet.GetSourceMAC(), nullptr);
    UINT length = 5;
    EXPECT_EQ(packet.GetPayload(&length), nullptr);
    EXPECT_EQ(length, 0u);
}

// ---- Long frames are read from their out-of-line copy -----------------------------------------

TEST(PacketLayers, LongFrameReadsTheCopy)
{
    const Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + 2958).Udp(7, 9, 2958).Fill(2958).Get();
    ASSERT_EQ(frame.size(), 3000u);
    std::vector<BYTE> storage(MAX_PACKET_RECORD_SIZE);
    auto* record = reinterpret_cast<PACKET_RECORD*>(storage.data());
    record->CapturedLength = 3000;
    record->WireLength = 3000;
    std::memcpy(record->InlineFrame(), frame.data(), MAX_INLINE_FRAME_LENGTH);
    CFrameCopyRef copy = CFrameCopyRef::Create(frame.data(), 3000);
    record->FrameCopy = copy.Handle();
    ASSERT_NE(record->FrameCopy, 0u);

    CPacket packet;
    ASSERT_EQ(packet.Attach(0, record, static_cast<int>(storage.size()), 0), 1);
    UINT length = 0;
    BYTE* payload = packet.GetPayload(&length);
    EXPECT_EQ(length, 2958u);
    EXPECT_EQ(payload, copy.Data() + 42);

    // A handle that names no copy falls back to the inline bytes, never past them.
    copy.Reset();
    ASSERT_EQ(packet.Attach(0, record, static_cast<int>(storage.size()), 0), 1);
    packet.GetFrame(&length);
    EXPECT_EQ(length, MAX_INLINE_FRAME_LENGTH);
    packet.GetPayload(&length);
    EXPECT_EQ(length, MAX_INLINE_FRAME_LENGTH - 42);
}

}  // namespace
