#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaptureHeader.h"
#include "CaptureTestSupport.h"
#include "FrameFacts.h"
#include "Packet.h"

using namespace capture_test;

namespace {

// A frame counted into the capture header by its gathered facts counts as the packet's getters
// count it: by direction, destination kind and length, also when only headers are kept.
struct HeaderCountCase {
    const char* Name;
    BYTE Destination[6];
    bool FromAdapter;
    size_t FrameBytes;  // a UDP frame of this size, or a frame cut short of its MAC addresses when below 14
    DWORD HeadersOnly;
};

class HeaderCountsFromFacts : public ::testing::TestWithParam<HeaderCountCase> {};

TEST_P(HeaderCountsFromFacts, EqualThoseFromThePacket)
{
    const HeaderCountCase& c = GetParam();
    Bytes frame = UdpFrame(c.FrameBytes < 60 ? 60 : c.FrameBytes);
    std::memcpy(frame.data(), c.Destination, 6);
    if (!c.FromAdapter)
        frame[11] ^= 0x01;
    if (c.FrameBytes < 14)
        frame.resize(c.FrameBytes);
    QueuedRecord queued(frame);
    CPacket packet;
    ASSERT_TRUE(packet.Attach(0, queued.Record(), static_cast<int>(queued.Length()), 0));

    CAPTURE_HEADER byPacket{};
    byPacket.HeadersOnly = c.HeadersOnly;
    byPacket.BytesStored = 5.0;  // counts add to what the header holds
    CAPTURE_HEADER byFacts = byPacket;
    UpdateHeaderCounters(&byPacket, kAdapter, &packet);
    FRAME_FACTS facts;
    GatherFrameHeaders(packet, &facts);
    UpdateHeaderCounters(&byFacts, kAdapter, facts);
    EXPECT_EQ(std::memcmp(&byFacts, &byPacket, sizeof(CAPTURE_HEADER)), 0);
    EXPECT_EQ(byFacts.FramesStored, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, HeaderCountsFromFacts,
    ::testing::Values(
        HeaderCountCase{"OwnUnicast", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, true, 100, 0},
        HeaderCountCase{"OwnBroadcast", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, 100, 0},
        HeaderCountCase{"OthersMulticast", {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}, false, 300, 0},
        HeaderCountCase{"OthersBroadcast", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 60, 0},
        HeaderCountCase{"OthersUnicastHeadersOnly", {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, false, 1514, 1},
        HeaderCountCase{"AlmostBroadcast", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, false, 100, 0},
        HeaderCountCase{"CutShortOfItsAddresses", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true, 8, 0}),
    [](const ::testing::TestParamInfo<HeaderCountCase>& info) { return std::string(info.param.Name); });

}  // namespace
