// Every reader over every prefix of every fixture frame, and over frames with damaged bytes. Run
// under the address sanitizer, a read past the captured bytes fails the test; the answers must also
// stay inside the captured bytes.
#include <gtest/gtest.h>

#include <memory>

#include "Packet.h"
#include "PacketFixtures.h"

using namespace packet_test;

namespace {

void ExpectInside(const BYTE* pointer, UINT length, const BYTE* frame, UINT captured)
{
    if (pointer == nullptr)
        return;
    ASSERT_GE(pointer, frame);
    ASSERT_LE(static_cast<UINT>(pointer - frame) + length, captured);
}

void ExerciseEveryReader(CPacket& packet)
{
    UINT captured = 0;
    const BYTE* frame = packet.GetFrame(&captured);
    char text[PACKET_TEXT_SIZE];
    UINT length = 0;

    packet.GetRawEtherType();
    packet.Get8023Length();
    packet.HasVLANTag();
    packet.HasServiceVLANTag();
    packet.GetVLANID();
    packet.GetFrameFormat();
    packet.GetLLCHeader();
    packet.GetSNAPHeader();
    packet.GetEtherType();
    packet.IsPPPoEIP();
    ExpectInside(packet.GetPPPoEHeader(&length), 0, frame, captured);
    BYTE* ip = packet.GetIPHeader(&length);
    ExpectInside(ip, length, frame, captured);
    if (ip != nullptr) {
        int next = 0;
        ExpectInside(packet.WalkIPv6Headers(ip, &next, &length), 0, frame, captured);
    }
    ExpectInside(packet.GetTransportHeader(&length), length, frame, captured);
    packet.GetIPProtocol();
    packet.GetSourcePort();
    packet.GetDestinationPort();
    packet.GetServicePort();
    packet.HasKnownService();
    ExpectInside(packet.GetIPXHeader(&length), length, frame, captured);
    packet.GetIPXSourceSocket();
    packet.GetIPXDestinationSocket();
    packet.GetIPXWellKnownSocket();
    packet.IsSPX();
    BYTE* payload = packet.GetPayload(&length);
    ExpectInside(payload, length, frame, captured);
    if (payload != nullptr) {
        CPacket::IsBERSequence(payload, static_cast<int>(length));
        UINT pos = 0;
        CPacket::ReadBERLength(payload, &pos, length);
        CPacket::GetBERValue(payload, 0, static_cast<int>(length));
        CPacket::SkipString(payload, payload + length);
        CPacket::GetHexText(payload, static_cast<int>(length), text, sizeof(text));
        CPacket::GetPrintableText(payload, static_cast<int>(length), text, sizeof(text));
    }
    UINT offset = 0;
    packet.GetPayloadOffset(&offset);
    EXPECT_LE(offset, captured);
    packet.ComputeTransportChecksum();
    ExpectInside(packet.GetNetBIOSData(&length), length, frame, captured);
    packet.GetNetBEUICommand();
    packet.IsNetBEUISessionFrame();
    BYTE command = 0;
    packet.FindSMBHeader(&command);
    ExpectInside(packet.GetAppleTalkData(&length), length, frame, captured);
    packet.GetSourceMACText(text);
    packet.GetDestinationMACText(text);
    packet.GetEtherTypeText(text);
    packet.GetProtocolText(text);
    packet.GetPortPairText(packet.GetSourcePort(), packet.GetDestinationPort(), packet.GetIPProtocol(), text,
                           sizeof(text));
    packet.GetFrameCRCText(text);
}

void ExerciseFrame(const Bytes& frame, size_t captured, int medium)
{
    RecordBuffer record(frame, captured);
    CPacket packet;
    ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), medium), 1);
    ExerciseEveryReader(packet);
}

TEST(PacketTruncation, EveryPrefixOfEveryFixture)
{
    for (bool withServices : {false, true}) {
        std::unique_ptr<ScopedServices> services;
        if (withServices)
            services = std::make_unique<ScopedServices>();
        for (const Fixture& fixture : AllFixtures()) {
            SCOPED_TRACE(fixture.Name);
            for (size_t captured = 0; captured <= fixture.Frame.size(); ++captured) {
                SCOPED_TRACE(captured);
                ExerciseFrame(fixture.Frame, captured, fixture.Medium);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(PacketTruncation, DamagedBytesOfEveryFixture)
{
    ScopedServices services;
    const BYTE damage[] = {0x00, 0xFF, 0x01, 0x80, 0x3F};
    for (const Fixture& fixture : AllFixtures()) {
        SCOPED_TRACE(fixture.Name);
        for (size_t at = 0; at < fixture.Frame.size(); ++at) {
            for (BYTE value : damage) {
                Bytes damaged = fixture.Frame;
                damaged[at] = value;
                ExerciseFrame(damaged, SIZE_MAX, fixture.Medium);
                // Damage in two places at once reaches combinations one byte cannot.
                if (at + 3 < damaged.size()) {
                    damaged[at + 3] = static_cast<BYTE>(~value);
                    ExerciseFrame(damaged, SIZE_MAX, fixture.Medium);
                }
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(PacketTruncation, EveryMediumOnEveryFixture)
{
    for (const Fixture& fixture : AllFixtures())
        for (int medium : {0, 1})
            for (size_t captured : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, SIZE_MAX})
                ExerciseFrame(fixture.Frame, captured, medium);
}

}  // namespace
