#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Packet.h"
#include "PacketFixtures.h"

using namespace packet_test;

namespace {

Bytes FixtureNamed(const char* name)
{
    for (const Fixture& f : AllFixtures())
        if (std::strcmp(f.Name, name) == 0)
            return f.Frame;
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

TEST(PacketFields, IntegerReaders)
{
    const BYTE be[] = {0x00, 0x50};
    const BYTE le[] = {0x50, 0x00};
    EXPECT_EQ(CPacket::GetBigEndian(be, 2), 80u);
    EXPECT_EQ(CPacket::ReadBigEndian(be, 2), 80u);
    EXPECT_EQ(CPacket::GetLittleEndian(le, 2), 80u);
    EXPECT_EQ(CPacket::ReadLittleEndian(le, 2), 80u);
    EXPECT_EQ(CPacket::GetBigEndian(be, 0), 0u);
    // An SNMP 64-bit counter: eight bytes never shift by 32 or more in a 32-bit register.
    const BYTE counter[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(CPacket::GetBigEndian64(counter, 8), 0x0102030405060708ULL);
    EXPECT_EQ(CPacket::GetBigEndian(counter, 8), 0x05060708u);
    EXPECT_EQ(CPacket::GetLittleEndian64(counter, 8), 0x0807060504030201ULL);
    EXPECT_EQ(CPacket::GetLittleEndian(counter, 5), 0x04030201u);
}

TEST(PacketFields, SkipString)
{
    const BYTE text[] = {'a', 'b', 0, 'c', 'd'};
    EXPECT_EQ(CPacket::SkipString(text, text + 5), text + 3);
    EXPECT_EQ(CPacket::SkipString(text + 3, text + 5), text + 5);
    EXPECT_EQ(CPacket::SkipString(text + 5, text + 5), text + 5);
}

TEST(PacketFields, Dumps)
{
    const BYTE bytes[] = {0x41, 0x0A, 0x42};
    char out[8];
    EXPECT_STREQ(CPacket::GetPrintableText(bytes, 3, out, 3), "A.");
    const BYTE two[] = {0x01, 0x02};
    EXPECT_STREQ(CPacket::GetHexText(two, 2, out, 7), "01 02 ");
    EXPECT_STREQ(CPacket::GetHexText(two, 2, out, 6), "01 ");
    EXPECT_STREQ(CPacket::GetHexText(two, 0, out, 7), "");
}

TEST(PacketFields, InternetChecksumVectors)
{
    // The worked example of the Internet checksum: words 0001 F203 F4F5 F6F7 sum to DDF2.
    const BYTE words[] = {0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(CPacket::InternetChecksum(8, words, nullptr), 0x220D);
    // The field's bytes count as zero wherever it is.
    const BYTE withField[] = {0x00, 0x01, 0xF2, 0x03, 0xAB, 0xCD, 0xF4, 0xF5, 0xF6, 0xF7};
    EXPECT_EQ(CPacket::InternetChecksum(10, withField, withField + 4), 0x220D);
    // A field at an odd position, or half outside the range, counts as zero all the same.
    BYTE odd[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE};
    BYTE zeroed[] = {0x12, 0x34, 0x56, 0x00, 0x00, 0xBC, 0xDE};
    EXPECT_EQ(CPacket::InternetChecksum(7, odd, odd + 3), CPacket::InternetChecksum(7, zeroed, nullptr));
    BYTE lastZeroed[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x00};
    EXPECT_EQ(CPacket::InternetChecksum(7, odd, odd + 6), CPacket::InternetChecksum(7, lastZeroed, nullptr));
    // A header carrying its own correct checksum sums to zero.
    const Bytes frame = FixtureNamed("untagged IPv4 TCP");
    EXPECT_EQ(CPacket::InternetChecksum(20, frame.data() + 14, nullptr), 0);
}

// Long blocks of bytes near 0xFF, so that the sum gathered several words at a time carries as much
// as it ever can; every length up to past a full block (of the wide steps too) and every field position, against the
// word by word sum.
TEST(PacketFields, InternetChecksumMatchesWordSums)
{
    Bytes data(2200);
    uint32_t seed = 12345;
    for (BYTE& b : data) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<BYTE>(0xF0 | (seed >> 24));
    }
    auto reference = [&](size_t n, intptr_t field) {
        uint64_t sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const bool zero = static_cast<intptr_t>(i) == field || static_cast<intptr_t>(i) == field + 1;
            sum += static_cast<uint64_t>(zero ? 0 : data[i]) << ((i & 1) == 0 ? 8 : 0);
        }
        while (sum > 0xFFFF)
            sum = (sum & 0xFFFF) + (sum >> 16);
        return static_cast<WORD>(~sum & 0xFFFF);
    };
    for (size_t n : {0, 1, 7, 8, 15, 16, 17, 31, 33, 63, 64, 65, 80, 97, 1023, 1024, 1025, 1040, 1041, 2047, 2048, 2078, 2200})
        for (intptr_t field : {-1, 0, 1, 6, 15, 16, 1023, 1024, 2077})
            if (field <= static_cast<intptr_t>(n)) {
                const BYTE* at = field >= 0 ? data.data() + field : nullptr;
                EXPECT_EQ(CPacket::InternetChecksum(static_cast<int>(n), data.data(), at), reference(n, field >= 0 ? field : -5))
                    << n << " bytes, field at " << field;
            }
}

// One's-complement sum over the pseudo header and the segment as sent, checksum field included:
// a correct checksum makes it 0xFFFF.
uint32_t VerifySum(const Bytes& frame, size_t ip, size_t segment, size_t length, unsigned protocol, bool v6)
{
    uint64_t sum = 0;
    if (v6) {
        for (size_t i = 8; i < 40; i += 2)
            sum += (frame[ip + i] << 8) | frame[ip + i + 1];
        sum += (length >> 16) + (length & 0xFFFF) + protocol;
    } else {
        for (size_t i = 12; i < 20; i += 2)
            sum += (frame[ip + i] << 8) | frame[ip + i + 1];
        sum += length + protocol;
    }
    for (size_t i = 0; i < length; i += 2)
        sum += (frame[segment + i] << 8) | (i + 1 < length ? frame[segment + i + 1] : 0);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum);
}

WORD ChecksumOf(const Bytes& frame)
{
    RecordBuffer record(frame);
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    return packet.ComputeTransportChecksum();
}

void Store(Bytes& frame, size_t at, WORD value)
{
    frame[at] = static_cast<BYTE>(value >> 8);
    frame[at + 1] = static_cast<BYTE>(value);
}

TEST(PacketFields, TransportChecksumVerifies)
{
    struct Case {
        const char* Name;
        Bytes Frame;
        size_t Ip;
        size_t Segment;
        size_t Field;
        unsigned Protocol;
        bool V6;
    };
    const Case cases[] = {
        {"IPv4 TCP", FixtureNamed("untagged IPv4 TCP"), 14, 34, 34 + 16, 6, false},
        {"IPv4 TCP odd length", FrameBuilder().Ethernet(0x0800).IPv4(6, 21).Tcp(7, 8).U8(0x5A).Get(), 14, 34, 50, 6, false},
        {"IPv4 UDP over SNAP", FixtureNamed("802.3 SNAP IPv4 UDP"), 22, 42, 48, 17, false},
        {"IPv4 TCP over PPPoE", FixtureNamed("PPPoE session IPv4 TCP"), 22, 42, 58, 6, false},
        {"IPv6 UDP after hop-by-hop", FixtureNamed("IPv6 hop-by-hop UDP"), 14, 62, 68, 17, true},
        {"IPv6 TCP after two headers", FixtureNamed("IPv6 two extension headers TCP"), 14, 78, 94, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Bytes frame = c.Frame;
        const WORD checksum = ChecksumOf(frame);
        ASSERT_NE(checksum, 0);
        Store(frame, c.Field, checksum);
        const size_t length = frame.size() - c.Segment;
        EXPECT_EQ(VerifySum(frame, c.Ip, c.Segment, length, c.Protocol, c.V6), 0xFFFFu);
        EXPECT_EQ(ChecksumOf(frame), checksum);  // the field itself does not count
    }
}

TEST(PacketFields, UdpChecksumSpecialValues)
{
    Bytes frame = FrameBuilder().Ethernet(0x0800).IPv4(17, 10).Udp(1, 2, 2).U16(0).Get();
    frame[40] = frame[41] = 0;
    EXPECT_EQ(ChecksumOf(frame), 0);  // no checksum sent: nothing computed
    Store(frame, 40, 0x1111);
    // A data word equal to the checksum computed without it brings the sum to zero, sent as FFFF.
    const WORD withoutData = ChecksumOf(frame);
    Store(frame, 42, withoutData);
    EXPECT_EQ(ChecksumOf(frame), 0xFFFF);
}

TEST(PacketFields, TransportChecksumRefusesTruncatedDatagram)
{
    Bytes frame = FixtureNamed("untagged IPv4 TCP");
    RecordBuffer record(frame, frame.size() - 1);
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    EXPECT_EQ(packet.ComputeTransportChecksum(), 0);
}

TEST(PacketFields, BerElements)
{
    const BYTE integer[] = {0x02, 0x01, 0x05};
    UINT pos = 0;
    EXPECT_EQ(CPacket::ReadBERLength(integer, &pos, 3), 5);
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(CPacket::ReadBERLength(integer, &pos, 3), -1);  // at the limit

    const BYTE sequence[] = {0x30, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    pos = 0;
    EXPECT_EQ(CPacket::ReadBERLength(sequence, &pos, sizeof(sequence)), 12);
    EXPECT_EQ(pos, 2u);

    const BYTE overlong[] = {0x02, 0x05, 0x01};
    pos = 0;
    EXPECT_EQ(CPacket::ReadBERLength(overlong, &pos, 3), -1);

    const BYTE snmp[] = {0x30, 0x03, 0x02, 0x01, 0x00, 0x04, 0x00};
    EXPECT_TRUE(CPacket::IsBERSequence(snmp, sizeof(snmp)));
    EXPECT_FALSE(CPacket::IsBERSequence(snmp, 6));

    // Long-form lengths, indefinite form and 64-bit counters.
    const BYTE longForm[] = {0x04, 0x82, 0x00, 0x03, 'a', 'b', 'c'};
    EXPECT_EQ(CPacket::SkipBERElement(longForm, 0, 7), 7);
    EXPECT_EQ(CPacket::GetBERValue(longForm, 0, 7), 3);
    EXPECT_EQ(CPacket::SkipBERElement(longForm, 0, 3), -1);  // length bytes cut
    const BYTE indefinite[] = {0x04, 0x80, 'x', 'y', 0x00, 0x00};
    pos = 0;
    EXPECT_EQ(CPacket::ReadBERLength(indefinite, &pos, 6), 0);
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(CPacket::GetBERValue(indefinite, 0, 4), -1);  // no terminator before the limit
    const BYTE counter64[] = {0x46, 0x08, 0, 0, 0, 1, 0, 0, 0, 2};
    pos = 0;
    EXPECT_EQ(CPacket::ReadBERLength(counter64, &pos, sizeof(counter64)), 2);
    const BYTE huge[] = {0x04, 0x89, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(CPacket::SkipBERElement(huge, 0, sizeof(huge)), -1);
    EXPECT_EQ(CPacket::GetBERValue(huge, 0, sizeof(huge)), -1);
    const BYTE constructedLong[] = {0x30, 0x81};
    pos = 0;
    EXPECT_EQ(CPacket::ReadBERLength(constructedLong, &pos, 2), -1);
}

TEST(PacketFields, Texts)
{
    ScopedServices services;
    char out[PACKET_TEXT_SIZE];
    EXPECT_TRUE(CPacket::GetIPXSocketText(0x552, out));
    EXPECT_STREQ(out, "NMPI");
    EXPECT_FALSE(CPacket::GetIPXSocketText(0x4000, out));
    EXPECT_STREQ(out, "Socket #: 16384");
    EXPECT_STREQ(CPacket::GetIPProtocolText(59, out), "59");
    EXPECT_STREQ(CPacket::GetIPProtocolText(6, out), "TCP");

    struct Case {
        const char* Fixture;
        const char* Protocol;
        const char* EtherType;
    };
    const Case cases[] = {
        {"IPv6 no next header", "#59", "IPv6"},
        {"untagged IPv4 TCP", "TCP", "IP"},
        {"ARP", "0x2054", "ARP"},
        {"802.3 LLC spanning tree", "0x38", "0x0026"},
        {"802.3 SNAP IPX", "0x33079", "0x002B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fixture);
        RecordBuffer record(FixtureNamed(c.Fixture));
        CPacket packet;
        packet.Attach(0, record.Record(), record.Length(), 0);
        EXPECT_STREQ(packet.GetProtocolText(out), c.Protocol);
        EXPECT_STREQ(packet.GetProtocolText(out), c.Protocol);
        EXPECT_STREQ(packet.GetEtherTypeText(out), c.EtherType);
    }

    RecordBuffer unknown(FrameBuilder().Ethernet(0x0800).IPv4(200, 4).Fill(4).Get());
    CPacket packet;
    packet.Attach(0, unknown.Record(), unknown.Length(), 0);
    EXPECT_STREQ(packet.GetProtocolText(out), "#200");
    EXPECT_STREQ(packet.GetDestinationMACText(out), "00:11:22:33:44:55");
    EXPECT_STREQ(packet.GetSourceMACText(out), "66:77:88:99:AA:BB");
    Bytes broadcast = FixtureNamed("ARP");
    std::memset(broadcast.data(), 0xFF, 6);
    RecordBuffer arp(broadcast);
    packet.Attach(0, arp.Record(), arp.Length(), 0);
    EXPECT_STREQ(packet.GetDestinationMACText(out), "Ethernet Broadcast");
}

TEST(PacketFields, TextsWithoutServicesShowNumbers)
{
    char out[PACKET_TEXT_SIZE];
    RecordBuffer record(FixtureNamed("untagged IPv4 TCP"));
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    EXPECT_STREQ(packet.GetProtocolText(out), "#6");
    EXPECT_STREQ(packet.GetEtherTypeText(out), "0x0800");
    EXPECT_FALSE(packet.GetPortPairText(1234, 80, 6, out, sizeof(out)));
    EXPECT_STREQ(out, "80<->1234");
}

TEST(PacketFields, PortPairTextKeepsTheFirstNamedPair)
{
    ScopedServices services;
    char out[PACKET_TEXT_SIZE];
    RecordBuffer record(FixtureNamed("untagged IPv4 TCP"));
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    EXPECT_FALSE(packet.GetPortPairText(1, 2, 6, out, sizeof(out)));
    EXPECT_STREQ(out, "1<->2");
    EXPECT_TRUE(packet.GetPortPairText(1234, 80, 6, out, sizeof(out)));
    EXPECT_STREQ(out, "HTTP");
    EXPECT_TRUE(packet.GetPortPairText(5000, 53, 17, out, sizeof(out)));
    EXPECT_STREQ(out, "HTTP");
}

TEST(PacketFields, FrameCrcText)
{
    char out[PACKET_TEXT_SIZE];
    // CRC-32 of "123456789" is CBF43926: sent least significant byte first.
    RecordBuffer digits(Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    CPacket packet;
    packet.Attach(0, digits.Record(), digits.Length(), 0);
    EXPECT_STREQ(packet.GetFrameCRCText(out), "0x2639F4CB");
    // CRC-32 of 7C 00 is C2532405: the first byte loses its leading zero.
    RecordBuffer shortFrame(Bytes{0x7C, 0x00});
    packet.Attach(0, shortFrame.Record(), shortFrame.Length(), 0);
    EXPECT_STREQ(packet.GetFrameCRCText(out), "0x52453C2");
}

TEST(PacketFields, SmbAndNetBiosLocators)
{
    RecordBuffer tcp(FixtureNamed("IPv4 TCP to port 139 with SMB"));
    CPacket packet;
    packet.Attach(0, tcp.Record(), tcp.Length(), 0);
    BYTE command = 0;
    EXPECT_TRUE(packet.FindSMBHeader(&command));
    EXPECT_EQ(command, 0x72);
    EXPECT_EQ(packet.GetNetBEUICommand(), -1);

    RecordBuffer netbios(FixtureNamed("802.3 NetBIOS"));
    packet.Attach(0, netbios.Record(), netbios.Length(), 0);
    UINT length = 0;
    EXPECT_EQ(packet.GetNetBIOSData(&length), netbios.Frame() + 17);
    EXPECT_EQ(length, 48u);
    EXPECT_EQ(packet.GetNetBEUICommand(), 0x08);
    EXPECT_TRUE(packet.IsNetBEUISessionFrame());
    EXPECT_FALSE(packet.FindSMBHeader(&command));

    RecordBuffer raw(FixtureNamed("raw 802.3 IPX"));
    packet.Attach(0, raw.Record(), raw.Length(), 0);
    EXPECT_EQ(packet.GetNetBEUICommand(), 0);
}

TEST(PacketFields, AppleTalkData)
{
    RecordBuffer record(FixtureNamed("SNAP AppleTalk"));
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    UINT length = 0;
    EXPECT_EQ(packet.GetAppleTalkData(&length), record.Frame() + 22);
    EXPECT_EQ(length, 20u);
    RecordBuffer tcp(FixtureNamed("untagged IPv4 TCP"));
    packet.Attach(0, tcp.Record(), tcp.Length(), 0);
    length = 77;
    EXPECT_EQ(packet.GetAppleTalkData(&length), nullptr);
    EXPECT_EQ(length, 77u);
}

}  // namespace
