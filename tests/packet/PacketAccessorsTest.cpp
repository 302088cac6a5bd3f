// The layer readers and field accessors against the getters they stand beside, over every prefix of
// every fixture frame: a cut frame gives an empty or shorter reader and absent fields, never bytes
// past the capture. Then the IPX sub-protocol of each well-known socket, behind the SPX headers and
// within the IPX length field.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "Packet.h"
#include "PacketFixtures.h"

using namespace packet_test;

namespace {

std::string TestName(const char* text)
{
    std::string name;
    for (const char* p = text; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// Where the addresses lie in a network header of the full frame's ether type.
struct AddressPlace {
    UINT Source = 0;
    UINT Destination = 0;
    UINT Length = 0;
    bool Ipx = false;
};

AddressPlace PlaceOf(int etherType)
{
    switch (etherType) {
    case 0x0800:
        return {12, 16, 4, false};
    case 0x86DD:
        return {8, 24, 16, false};
    case 0x8137:
        return {18, 6, 10, true};
    default:
        return {};
    }
}

class PacketAccessors : public testing::TestWithParam<Fixture> {
protected:
    // Every prefix of the fixture, attached.
    template <typename Check>
    void ForEveryPrefix(Check check)
    {
        const Fixture& fixture = GetParam();
        for (size_t captured = 0; captured <= fixture.Frame.size(); ++captured) {
            SCOPED_TRACE(captured);
            RecordBuffer record(fixture.Frame, captured);
            CPacket packet;
            ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), fixture.Medium), 1);
            check(packet);
        }
    }
};

// The reader holds exactly the getter's bytes, and they lie inside the capture.
void ExpectSpan(const CBoundedReader& reader, const BYTE* pointer, size_t length, CPacket& packet)
{
    UINT captured = 0;
    const BYTE* frame = packet.GetFrame(&captured);
    EXPECT_EQ(reader.Data(), pointer);
    EXPECT_EQ(reader.Length(), pointer != nullptr ? length : 0u);
    if (reader.Length() > 0) {
        EXPECT_GE(reader.Data(), frame);
        EXPECT_LE(reader.Data() + reader.Length(), frame + captured);
    }
}

TEST_P(PacketAccessors, LayerReadersHoldTheGettersBytes)
{
    ForEveryPrefix([](CPacket& packet) {
        UINT captured = 0;
        const BYTE* end = packet.GetFrame(&captured) + captured;
        UINT length = 0;
        const BYTE* ip = packet.GetIPHeader(&length);
        ExpectSpan(packet.GetIPReader(), ip, length, packet);
        length = 0;
        const BYTE* ipx = packet.GetIPXHeader(&length);
        ExpectSpan(packet.GetIPXReader(), ipx, length, packet);
        length = 0;
        const BYTE* transport = packet.GetTransportHeader(&length);
        ExpectSpan(packet.GetTransportReader(), transport, length, packet);
        length = 0;
        const BYTE* payload = packet.GetPayload(&length);
        ExpectSpan(packet.GetPayloadReader(), payload, length, packet);
        length = 0;
        const BYTE* appleTalk = packet.GetAppleTalkData(&length);
        ExpectSpan(packet.GetAppleTalkReader(), appleTalk, length, packet);
        const BYTE* llc = packet.GetLLCHeader();
        ExpectSpan(packet.GetLLCReader(), llc, llc != nullptr ? static_cast<size_t>(end - llc) : 0, packet);
        ExpectSpan(packet.GetSNAPReader(), packet.GetSNAPHeader(), 5, packet);
        // The network reader runs from the IP or IPX header to the end of the capture.
        const BYTE* network = ip != nullptr ? ip : ipx;
        ExpectSpan(packet.GetNetworkReader(), network, network != nullptr ? static_cast<size_t>(end - network) : 0,
                   packet);
    });
}

TEST_P(PacketAccessors, AddressesComeFromAWholeNetworkHeader)
{
    RecordBuffer whole(GetParam().Frame);
    CPacket full;
    ASSERT_EQ(full.Attach(0, whole.Record(), whole.Length(), GetParam().Medium), 1);
    const AddressPlace place = PlaceOf(full.GetEtherType());
    ForEveryPrefix([&place](CPacket& packet) {
        const BYTE* header = place.Ipx ? packet.GetIPXHeader(nullptr) : packet.GetIPHeader(nullptr);
        PACKET_ADDRESSES addresses;
        addresses.Length = 99;
        const BOOL found = packet.GetNetworkAddresses(&addresses);
        ASSERT_EQ(found != FALSE, place.Length != 0 && header != nullptr);
        if (!found) {
            EXPECT_EQ(addresses.Source, nullptr);
            EXPECT_EQ(addresses.Length, 0u);
            return;
        }
        EXPECT_EQ(addresses.Source, header + place.Source);
        EXPECT_EQ(addresses.Destination, header + place.Destination);
        EXPECT_EQ(addresses.Length, place.Length);
        EXPECT_TRUE(packet.GetNetworkReader().Has(place.Destination, place.Length));
        EXPECT_TRUE(packet.GetNetworkReader().Has(place.Source, place.Length));
    });
}

TEST_P(PacketAccessors, TcpFlagsNeedTheWholeTcpHeader)
{
    ForEveryPrefix([](CPacket& packet) {
        const int etherType = packet.GetEtherType();
        UINT length = 0;
        const BYTE* tcp = packet.GetTransportHeader(&length);
        const bool whole = (etherType == 0x0800 || etherType == 0x86DD) && packet.GetIPProtocol() == 6 &&
                           tcp != nullptr && length >= 20;
        EXPECT_EQ(packet.GetTcpFlags(), whole ? tcp[13] : -1);
    });
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PacketAccessors, testing::ValuesIn(AllFixtures()),
                         [](const testing::TestParamInfo<Fixture>& info) { return TestName(info.param.Name); });

// A TCP segment after two IPv6 extension headers, behind a VLAN tag: the transport reader starts
// after the extension headers and the flags are found there.
TEST(PacketAccessorsIPv6, ExtensionHeadersAreWalkedBehindATag)
{
    const Bytes frame = FrameBuilder()
                            .Ethernet(0x8100)
                            .Tag(7, 0x86DD)
                            .IPv6(0, 16 + 20)
                            .IPv6Extension(60, 0)
                            .IPv6Extension(6, 0)
                            .Tcp(443, 50000)
                            .Get();
    RecordBuffer record(frame);
    CPacket packet;
    ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), 0), 1);
    const BYTE* base = record.Frame();
    EXPECT_EQ(packet.GetNetworkReader().Data(), base + 18);
    EXPECT_EQ(packet.GetTransportReader().Data(), base + 18 + 40 + 16);
    EXPECT_EQ(packet.GetTransportReader().Length(), 20u);
    EXPECT_EQ(packet.GetTcpFlags(), 0x18);
    PACKET_ADDRESSES addresses;
    ASSERT_TRUE(packet.GetNetworkAddresses(&addresses));
    EXPECT_EQ(addresses.Source, base + 18 + 8);
    EXPECT_EQ(addresses.Source[15], 1);
    EXPECT_EQ(addresses.Destination[15], 2);
    // One byte short of the TCP header: the flags are absent, the ports are still there.
    RecordBuffer cut(frame, frame.size() - 1);
    CPacket shorter;
    ASSERT_EQ(shorter.Attach(0, cut.Record(), cut.Length(), 0), 1);
    EXPECT_EQ(shorter.GetTcpFlags(), -1);
    EXPECT_EQ(shorter.GetTransportReader().Length(), 19u);
    EXPECT_EQ(shorter.GetSourcePort(), 443);
}

// ---- IPX sub-protocol --------------------------------------------------------------------------

namespace {
struct IpxCase {
    const char* Name;
    unsigned Socket;        // the destination socket, which the sub-protocol is asked for
    unsigned PacketType;    // 5: SPX
    Bytes AfterHeader;      // SPX header and data
    int LengthFieldCut;     // bytes of AfterHeader the IPX length field leaves out
    size_t CapturedCut;     // bytes of the frame not captured
    int Expected;
};
}  // namespace

const IpxCase kIpxCases[] = {
    {"NCP request type is little-endian", 0x451, 17, {0x22, 0x11, 0x00}, 0, 0, 0x1122},
    {"SAP operation", 0x452, 4, {0x00, 0x02}, 0, 0, 2},
    {"RIP operation", 0x453, 1, {0x00, 0x01}, 0, 0, 1},
    {"NetBIOS packet type is the second byte", 0x455, 20, {0xAA, 0x07}, 0, 0, 7},
    {"NLSP packet type is the fifth byte", 0x9001, 0, {1, 2, 3, 4, 0x0F}, 0, 0, 0x0F},
    {"NLSP data one byte short", 0x9001, 0, {1, 2, 3, 4}, 0, 0, -1},
    {"Socket without a sub-protocol", 0x4000, 4, {0x00, 0x02}, 0, 0, -1},
    {"SPX header of 12 bytes is skipped", 0x452, 5, {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03}, 0, 0, 3},
    {"SPX II header of 14 bytes is skipped", 0x452, 5,
     {0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0x00, 0x04}, 0, 0, 4},
    {"SPX without its connection control byte", 0x452, 5, {0x00, 0x02}, 2, 0, -1},
    {"Data past the IPX length field is not read", 0x452, 4, {0x00, 0x02}, 1, 0, -1},
    {"Data cut by the capture", 0x452, 4, {0x00, 0x02}, 0, 1, -1},
};

class IpxSubProtocol : public testing::TestWithParam<IpxCase> {};

TEST_P(IpxSubProtocol, ReadsTheDataBehindTheHeaders)
{
    const IpxCase& c = GetParam();
    const unsigned length = 30 + static_cast<unsigned>(c.AfterHeader.size()) - static_cast<unsigned>(c.LengthFieldCut);
    const Bytes frame = FrameBuilder().Ethernet(0x8137).Ipx(length, c.PacketType, c.Socket, 0x4000).Raw(c.AfterHeader).Get();
    RecordBuffer record(frame, frame.size() - c.CapturedCut);
    CPacket packet;
    ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), 0), 1);
    EXPECT_EQ(packet.GetIPXSubProtocol(static_cast<int>(c.Socket)), c.Expected);
    EXPECT_EQ(packet.GetIPXSubProtocol(-1), -1);
}

INSTANTIATE_TEST_SUITE_P(Sockets, IpxSubProtocol, testing::ValuesIn(kIpxCases),
                         [](const testing::TestParamInfo<IpxCase>& info) { return TestName(info.param.Name); });

TEST(IpxSubProtocolEncapsulations, EveryEncapsulationReadsTheSameData)
{
    const Bytes data = {0x00, 0x02};
    const std::vector<Bytes> frames = {
        FrameBuilder().Ethernet(0x8137).Ipx(32, 4, 0x452, 0x4000).Raw(data).Get(),
        FrameBuilder().Ethernet(35).Raw({0xE0, 0xE0, 0x03}).Ipx(32, 4, 0x452, 0x4000).Raw(data).Get(),
        FrameBuilder().Ethernet(40).Raw({0xAA, 0xAA, 0x03, 0, 0, 0, 0x81, 0x37}).Ipx(32, 4, 0x452, 0x4000).Raw(data)
            .Get(),
    };
    for (const Bytes& frame : frames) {
        RecordBuffer record(frame);
        CPacket packet;
        ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), 0), 1);
        EXPECT_EQ(packet.GetIPXSubProtocol(0x452), 2);
    }
    // A frame without IPX has none.
    RecordBuffer tcp(UntaggedTcp());
    CPacket packet;
    ASSERT_EQ(packet.Attach(0, tcp.Record(), tcp.Length(), 0), 1);
    EXPECT_EQ(packet.GetIPXSubProtocol(0x452), -1);
}

}  // namespace
