// The header facts gathered in one pass against the getters asked one by one on a freshly attached
// packet: every frame of every corpus capture, and every prefix and damaged variant of hand-made
// frames of the kinds the one-pass gathering leaves to the getters or reads itself (tags, IPv4
// options and bad lengths, IPv6 extension headers, PPPoE, 802.3, IPX). The packet that gathered
// must also answer every getter afterwards as a fresh one does: the gathering keeps its answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "FrameFacts.h"
#include "WiretapLibrary.h"
#include "packet/PacketFixtures.h"
#include "support/Corpus.h"

using namespace packet_test;
namespace fs = std::filesystem;

namespace {

FRAME_FACTS FactsByGetters(CPacket& packet)
{
    FRAME_FACTS f;
    f.Packet = &packet;
    f.Captured = packet.GetCapturedLength();
    f.Length = f.Captured;
    f.SizeClass = SizeClassOf(f.Captured);
    f.SourceMac = packet.GetSourceMAC();
    f.DestinationMac = packet.GetDestinationMAC();
    f.DestinationClass = DestinationClassOf(f.DestinationMac);
    f.EtherType = packet.GetEtherType();
    f.VlanId = packet.GetVLANID();
    f.IPHeader = packet.GetIPHeader(nullptr);
    f.IPProtocol = packet.GetIPProtocol();
    f.SourcePort = packet.GetSourcePort();
    f.DestinationPort = packet.GetDestinationPort();
    f.TcpFlags = -1;
    if (f.IsIP() && f.IPProtocol == 6) {
        UINT length = 0;
        const BYTE* tcp = packet.GetTransportHeader(&length);
        if (tcp != nullptr && length >= 20)
            f.TcpFlags = tcp[13];
    }
    UINT length = 0;
    f.Payload = packet.GetPayload(&length);
    f.PayloadLength = f.Payload != nullptr ? length : 0;
    return f;
}

void ExpectSameFacts(const FRAME_FACTS& actual, const FRAME_FACTS& expected)
{
    EXPECT_EQ(actual.Captured, expected.Captured);
    EXPECT_EQ(actual.Length, expected.Length);
    EXPECT_EQ(actual.SizeClass, expected.SizeClass);
    EXPECT_EQ(actual.DestinationClass, expected.DestinationClass);
    EXPECT_EQ(actual.SourceMac, expected.SourceMac);
    EXPECT_EQ(actual.DestinationMac, expected.DestinationMac);
    EXPECT_EQ(actual.EtherType, expected.EtherType);
    EXPECT_EQ(actual.VlanId, expected.VlanId);
    EXPECT_EQ(actual.IPHeader, expected.IPHeader);
    EXPECT_EQ(actual.IPProtocol, expected.IPProtocol);
    EXPECT_EQ(actual.SourcePort, expected.SourcePort);
    EXPECT_EQ(actual.DestinationPort, expected.DestinationPort);
    EXPECT_EQ(actual.TcpFlags, expected.TcpFlags);
    EXPECT_EQ(actual.Payload, expected.Payload);
    EXPECT_EQ(actual.PayloadLength, expected.PayloadLength);
}

// What the getters that read the kept layer, transport and payload answers say, lengths included.
struct GetterAnswers {
    std::vector<long long> Values;
    void Add(long long v) { Values.push_back(v); }
    void Add(const BYTE* p, const BYTE* base) { Values.push_back(p == nullptr ? -1 : p - base); }
};

GetterAnswers AskGetters(CPacket& packet)
{
    GetterAnswers a;
    UINT frameLength = 0;
    const BYTE* base = packet.GetFrame(&frameLength);
    UINT length = 12345;
    a.Add(packet.GetRawEtherType());
    a.Add(packet.Get8023Length());
    a.Add(packet.GetFrameFormat());
    a.Add(packet.GetLLCHeader(), base);
    a.Add(packet.GetSNAPHeader(), base);
    a.Add(packet.GetEtherType());
    a.Add(packet.IsPPPoEIP());
    length = 12345;
    a.Add(packet.GetPPPoEHeader(&length), base);
    a.Add(length);
    length = 12345;
    a.Add(packet.GetIPHeader(&length), base);
    a.Add(length);
    length = 12345;
    a.Add(packet.GetTransportHeader(&length), base);
    a.Add(length);
    PACKET_ADDRESSES addresses;
    a.Add(packet.GetNetworkAddresses(&addresses));
    a.Add(addresses.Source, base);
    a.Add(addresses.Destination, base);
    a.Add(addresses.Length);
    const CBoundedReader network = packet.GetNetworkReader();
    a.Add(network.Data(), base);
    a.Add(static_cast<long long>(network.Length()));
    a.Add(packet.GetVLANID());
    a.Add(packet.GetIPProtocol());
    a.Add(packet.GetSourcePort());
    a.Add(packet.GetDestinationPort());
    a.Add(packet.GetServicePort());
    a.Add(packet.HasKnownService());
    length = 12345;
    a.Add(packet.GetIPXHeader(&length), base);
    a.Add(length);
    a.Add(packet.GetIPXSourceSocket());
    a.Add(packet.GetIPXDestinationSocket());
    a.Add(packet.IsSPX());
    length = 12345;
    a.Add(packet.GetPayload(&length), base);
    a.Add(length);
    UINT offset = 0;
    packet.GetPayloadOffset(&offset);
    a.Add(offset);
    a.Add(packet.ComputeTransportChecksum());
    char text[PACKET_TEXT_SIZE];
    a.Add(static_cast<long long>(std::hash<std::string>{}(packet.GetProtocolText(text))));
    return a;
}

// One record checked both ways: gathered first, and gathered after a getter already asked.
void CheckRecord(PACKET_RECORD* record, int recordLength, int medium)
{
    CPacket fresh;
    ASSERT_EQ(fresh.Attach(1, record, recordLength, medium), 1);
    const FRAME_FACTS expected = FactsByGetters(fresh);

    CPacket gathered;
    ASSERT_EQ(gathered.Attach(1, record, recordLength, medium), 1);
    FRAME_FACTS facts;
    GatherFrameHeaders(gathered, &facts);
    EXPECT_EQ(facts.Packet, &gathered);
    ExpectSameFacts(facts, expected);
    // The fixed IP header the facts offer without checks lies inside the captured bytes.
    const CBoundedReader fixed = facts.IPFixedHeader();
    EXPECT_EQ(fixed.Data(), expected.IPHeader);
    if (fixed.Data() != nullptr) {
        EXPECT_TRUE(fresh.GetNetworkReader().Has(0, fixed.Length()));
    }

    CPacket reference;
    ASSERT_EQ(reference.Attach(1, record, recordLength, medium), 1);
    EXPECT_EQ(AskGetters(gathered).Values, AskGetters(reference).Values);

    // Gathered keeping the layers, as the processing step does: the same facts, and every getter
    // afterwards answers from the layers kept as a fresh packet does from the bytes.
    CPacket keeping;
    ASSERT_EQ(keeping.Attach(1, record, recordLength, medium), 1);
    FRAME_FACTS kept;
    GatherFrameHeaders(keeping, &kept, HeaderFactsKeep::AnswersAndLayers);
    ExpectSameFacts(kept, expected);
    EXPECT_EQ(AskGetters(keeping).Values, AskGetters(reference).Values);

    // Gathered keeping nothing, as the intake does: the same facts, and every getter afterwards works
    // its answer out from the bytes; the service port of the facts' ports is the getter's.
    CPacket bare;
    ASSERT_EQ(bare.Attach(1, record, recordLength, medium), 1);
    FRAME_FACTS unkept;
    GatherFrameHeaders(bare, &unkept, HeaderFactsKeep::Nothing);
    ExpectSameFacts(unkept, expected);
    CPacket ported;
    ASSERT_EQ(ported.Attach(1, record, recordLength, medium), 1);
    EXPECT_EQ(bare.GetServicePortOf(unkept.SourcePort, unkept.DestinationPort, unkept.IPProtocol),
              ported.GetServicePort());
    EXPECT_EQ(AskGetters(bare).Values, AskGetters(reference).Values);

    CPacket asked;
    ASSERT_EQ(asked.Attach(1, record, recordLength, medium), 1);
    asked.GetEtherType();
    FRAME_FACTS afterGetter;
    GatherFrameHeaders(asked, &afterGetter);
    ExpectSameFacts(afterGetter, expected);

    // Gathered twice over one attachment: the second time finds the transport answers kept and the
    // link layer not yet worked out, and must still agree, as must every getter afterwards.
    CPacket twice;
    ASSERT_EQ(twice.Attach(1, record, recordLength, medium), 1);
    FRAME_FACTS first;
    GatherFrameHeaders(twice, &first);
    FRAME_FACTS second;
    GatherFrameHeaders(twice, &second);
    ExpectSameFacts(second, expected);
    EXPECT_EQ(AskGetters(twice).Values, AskGetters(reference).Values);

    // The same object attached again must not keep the previous frame's answers.
    gathered.Attach(1, record, recordLength, medium);
    FRAME_FACTS again;
    GatherFrameHeaders(gathered, &again);
    ExpectSameFacts(again, expected);
}

void CheckFrame(const Bytes& frame, size_t captured, int medium)
{
    RecordBuffer record(frame, captured);
    CheckRecord(record.Record(), record.Length(), medium);
}

Bytes Ipv4Header(unsigned ihlWords, unsigned total, unsigned protocol, unsigned fragment = 0)
{
    FrameBuilder b;
    b.U8(0x40 | (ihlWords & 0x0F)).U8(0).U16(total).U16(0x1234).U16(fragment).U8(64).U8(protocol).U16(0);
    b.Raw({10, 0, 0, 1, 10, 0, 0, 2});
    for (unsigned i = 5; i < ihlWords; ++i)
        b.Raw({0x01, 0x01, 0x01, 0x01});
    return b.Get();
}

Bytes TcpHeader(unsigned dataOffsetWords, unsigned flags = 0x18)
{
    FrameBuilder b;
    b.U16(40000).U16(443).U16(0).U16(1).U16(0).U16(2).U8(dataOffsetWords << 4).U8(flags).U16(1000).U16(0).U16(0);
    for (unsigned i = 5; i < dataOffsetWords; ++i)
        b.Raw({0x01, 0x01, 0x01, 0x01});
    return b.Get();
}

// Frames the one-pass gathering reads itself, or must hand over to the getters.
std::vector<Fixture> AwkwardFrames()
{
    std::vector<Fixture> f = AllFixtures();
    f.push_back({"IPv4 options TCP",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(7, 28 + 24 + 6, 6)).Raw(TcpHeader(6)).Fill(6).Get(),
                 0});
    f.push_back({"IPv4 header length 4",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(4, 40, 6)).Raw(TcpHeader(5)).Get(), 0});
    f.push_back({"IPv4 header length 0",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(0, 40, 17)).Udp(1, 2, 0).Fill(20).Get(), 0});
    f.push_back({"IPv4 total below header",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 12, 6)).Raw(TcpHeader(5)).Get(), 0});
    f.push_back({"IPv4 total covers no TCP header",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 30, 6)).Raw(TcpHeader(5)).Fill(6).Get(), 0});
    f.push_back({"IPv4 TCP data offset 2",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 46, 6)).Raw(TcpHeader(2)).Fill(6).Get(), 0});
    f.push_back({"IPv4 TCP data offset 15",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 20 + 60 + 4, 6)).Raw(TcpHeader(15)).Fill(4).Get(),
                 0});
    f.push_back({"IPv4 TCP total beyond capture",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 1500, 6)).Raw(TcpHeader(5)).Fill(10).Get(), 0});
    f.push_back({"IPv4 UDP length below header",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 26, 17)).Udp(7, 9, 0).Get(), 0});
    f.push_back({"IPv4 UDP empty datagram with pad",
                 FrameBuilder().Ethernet(0x0800).IPv4(17, 8).Udp(67, 68, 0).Fill(18, 0).Get(), 0});
    f.push_back({"IPv4 ICMP total covers the header only",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 20, 1)).Fill(26, 0).Get(), 0});
    f.push_back({"IPv4 TCP total ends inside the header",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 20 + 19, 6)).Raw(TcpHeader(5)).Fill(8).Get(), 0});
    f.push_back({"IPv4 fragment", FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 36, 17, 0x00B9)).Fill(16).Get(), 0});
    f.push_back({"IPv4 GRE", FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 28, 47)).Fill(8).Get(), 0});
    f.push_back({"IPv4 TCP minimum frame with pad",
                 FrameBuilder().Ethernet(0x0800).Raw(Ipv4Header(5, 40, 6)).Raw(TcpHeader(5, 0x02)).Fill(6, 0).Get(),
                 0});
    f.push_back({"0x8100 tag IPv4 TCP options",
                 FrameBuilder().Ethernet(0x8100).Tag(0xFFF, 0x0800).Raw(Ipv4Header(6, 24 + 20 + 3, 6))
                     .Raw(TcpHeader(5)).Fill(3).Get(),
                 0});
    f.push_back({"0x9100 tag IPv6 UDP",
                 FrameBuilder().Ethernet(0x9100).Tag(7, 0x86DD).IPv6(17, 12).Udp(5353, 5353, 4).Fill(4).Get(), 0});
    f.push_back({"0x8100 tag ARP", FrameBuilder().Ethernet(0x8100).Tag(3, 0x0806).Fill(28).Get(), 0});
    f.push_back({"0x8100 tag short inner type", FrameBuilder().Ethernet(0x8100).Tag(3, 0x0040).Fill(20).Get(), 0});
    f.push_back({"0x8100 tag PPPoE session IPv4",
                 FrameBuilder().Ethernet(0x8100).Tag(9, 0x8864).Raw({0x11, 0x00, 0x00, 0x01}).U16(30).U16(0x0021)
                     .IPv4(17, 8).Udp(1, 2, 0).Get(),
                 0});
    f.push_back({"0x8100 tag IPX", FrameBuilder().Ethernet(0x8100).Tag(9, 0x8137).Ipx(32, 5, 0x451, 0x4001).Fill(4).Get(),
                 0});
    f.push_back({"PPPoE discovery", FrameBuilder().Ethernet(0x8863).Raw({0x11, 0x09, 0x00, 0x00}).U16(4).Fill(4).Get(),
                 0});
    f.push_back({"PPPoE session not IP",
                 FrameBuilder().Ethernet(0x8864).Raw({0x11, 0x00, 0x00, 0x01}).U16(6).U16(0xC021).Fill(4).Get(), 0});
    f.push_back({"IPv6 TCP", FrameBuilder().Ethernet(0x86DD).IPv6(6, 20 + 4).Raw(TcpHeader(5)).Fill(4).Get(), 0});
    f.push_back({"IPv6 TCP header only", FrameBuilder().Ethernet(0x86DD).IPv6(6, 20).Raw(TcpHeader(5)).Get(), 0});
    f.push_back({"IPv6 payload length beyond capture",
                 FrameBuilder().Ethernet(0x86DD).IPv6(17, 900).Udp(1, 2, 892).Fill(8).Get(), 0});
    f.push_back({"IPv6 fragment header",
                 FrameBuilder().Ethernet(0x86DD).IPv6(44, 8 + 8).IPv6Extension(17, 0).Fill(8).Get(), 0});
    f.push_back({"IPv6 authentication header",
                 FrameBuilder().Ethernet(0x86DD).IPv6(51, 16 + 8).U8(6).U8(2).Fill(14, 0).Fill(8).Get(), 0});
    f.push_back({"IPv6 extension longer than payload",
                 FrameBuilder().Ethernet(0x86DD).IPv6(0, 8).IPv6Extension(6, 3).Raw(TcpHeader(5)).Get(), 0});
    f.push_back({"IPv6 header only", FrameBuilder().Ethernet(0x86DD).IPv6(6, 0).Get(), 0});
    f.push_back({"SNAP IPv6 UDP",
                 FrameBuilder().Ethernet(8 + 40 + 12).Raw({0xAA, 0xAA, 0x03, 0, 0, 0, 0x86, 0xDD}).IPv6(17, 12)
                     .Udp(1, 2, 4).Fill(4).Get(),
                 0});
    f.push_back({"802.3 LLC 06 IPv4 UDP",
                 FrameBuilder().Ethernet(3 + 20 + 12).Raw({0x06, 0x06, 0x03}).IPv4(17, 12).Udp(9, 10, 4).Fill(4).Get(),
                 0});
    f.push_back({"802.3 LLC length equal to header", FrameBuilder().Ethernet(3).Raw({0x42, 0x42, 0x03}).Fill(20).Get(),
                 0});
    f.push_back({"broadcast ARP", FrameBuilder().Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6})
                                      .U16(0x0806).Fill(46).Get(),
                 0});
    f.push_back({"multicast IPv4 UDP", FrameBuilder().Raw({0x01, 0x00, 0x5E, 0, 0, 0xFB, 1, 2, 3, 4, 5, 6}).U16(0x0800)
                                           .IPv4(17, 12).Udp(5353, 5353, 4).Fill(4).Get(),
                 0});
    f.push_back({"medium 1 tagged IPv4 UDP",
                 FrameBuilder().U16(0x1040).Ethernet(0x8100).Tag(12, 0x0800).IPv4(17, 8).Udp(1, 2, 0).Get(), 1});
    return f;
}

TEST(FrameHeaders, EveryPrefixOfAwkwardFrames)
{
    for (bool withServices : {false, true}) {
        std::unique_ptr<ScopedServices> services;
        if (withServices)
            services = std::make_unique<ScopedServices>();
        for (const Fixture& fixture : AwkwardFrames()) {
            SCOPED_TRACE(fixture.Name);
            for (size_t captured = 0; captured <= fixture.Frame.size(); ++captured) {
                SCOPED_TRACE(captured);
                CheckFrame(fixture.Frame, captured, fixture.Medium);
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST(FrameHeaders, DamagedBytesOfAwkwardFrames)
{
    ScopedServices services;
    const BYTE damage[] = {0x00, 0xFF, 0x01, 0x80, 0x3F, 0x45, 0x06, 0x11};
    for (const Fixture& fixture : AwkwardFrames()) {
        SCOPED_TRACE(fixture.Name);
        for (size_t at = 0; at < fixture.Frame.size(); ++at) {
            for (BYTE value : damage) {
                SCOPED_TRACE(testing::Message() << "byte " << at << " = " << int(value));
                Bytes frame = fixture.Frame;
                frame[at] = value;
                CheckFrame(frame, SIZE_MAX, fixture.Medium);
                // Damage and truncation together: the frame cut just after the damaged byte.
                CheckFrame(frame, at + 1, fixture.Medium);
                if (HasFailure())
                    return;
            }
        }
    }
}

// One packet object attached to one frame after another, as the intake reuses its parsers: what an
// earlier frame left (its link layer worked out by the getters, or only its transport kept by the
// gathering) must never show through in the next frame's facts or getters.
TEST(FrameHeaders, ReusedPacketAcrossDifferentFrames)
{
    ScopedServices services;
    const std::vector<Fixture> fixtures = AwkwardFrames();
    std::vector<RecordBuffer> records;
    for (const Fixture& fixture : fixtures)
        records.emplace_back(fixture.Frame, SIZE_MAX);
    CPacket reused;
    for (bool askFirst : {false, true}) {
        for (size_t step = 1; step < 4; ++step) {
            for (size_t i = 0; i < fixtures.size(); ++i) {
                const size_t k = (i * step) % fixtures.size();
                SCOPED_TRACE(testing::Message() << fixtures[k].Name << " after step " << step);
                ASSERT_EQ(reused.Attach(1, records[k].Record(), records[k].Length(), fixtures[k].Medium), 1);
                CPacket fresh;
                ASSERT_EQ(fresh.Attach(1, records[k].Record(), records[k].Length(), fixtures[k].Medium), 1);
                FRAME_FACTS facts;
                GatherFrameHeaders(reused, &facts);
                ExpectSameFacts(facts, FactsByGetters(fresh));
                // Every other frame is also asked everything, so the next one finds all worked out.
                if (askFirst || i % 2 == 0) {
                    EXPECT_EQ(AskGetters(reused).Values, AskGetters(fresh).Values);
                }
                if (HasFailure())
                    return;
            }
        }
    }
}

// A packet that was never attached answers as the getters do: nothing.
TEST(FrameHeaders, NeverAttachedPacketHasNoFacts)
{
    CPacket packet;
    FRAME_FACTS facts;
    GatherFrameHeaders(packet, &facts);
    EXPECT_EQ(facts.Captured, 0u);
    EXPECT_EQ(facts.SourceMac, nullptr);
    EXPECT_EQ(facts.EtherType, -1);
    EXPECT_EQ(facts.Payload, nullptr);
    EXPECT_EQ(facts.PayloadLength, 0u);
}

struct CorpusRecord {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE];
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

TEST(FrameHeaders, EveryFrameOfTheCorpus)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    const fs::path files = test_support::SharedCorpus() / "files";
    InitWiretapLibrary();
    ScopedServices services;
    auto record = std::make_unique<CorpusRecord>();
    size_t frames = 0;
    for (const auto& entry : fs::directory_iterator(files)) {
        if (!entry.is_regular_file())
            continue;
        int error = 0;
        CAPTURE_FILE* file = OpenCaptureFile(entry.path().c_str(), &error, 0);
        if (file == nullptr)
            continue;
        if (!IsEthernetCaptureFile(file)) {
            CloseCaptureFile(file);
            continue;
        }
        int64_t offset = 0;
        int number = 0;
        while (ReadCaptureFile(file, &error, &offset, record->Record())) {
            ++number;
            ++frames;
            SCOPED_TRACE(entry.path().filename().string() + " frame " + std::to_string(number));
            CheckRecord(record->Record(), static_cast<int>(StoredRecordSize(record->Record()->CapturedLength)), 0);
            if (HasFailure())
                break;
        }
        CloseCaptureFile(file);
        if (HasFailure())
            return;
    }
    EXPECT_GT(frames, 1000u);
}

}  // namespace
