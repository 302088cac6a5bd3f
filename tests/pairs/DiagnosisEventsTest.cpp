// A capture's diagnosis events over their compact records: every field of an event comes back as it
// was added, whatever its addresses, and a ring that runs long over ever new addresses keeps its
// address table bounded and its events whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "DiagnosisEvents.h"

namespace {

// An event with a value in every field, from one address to another.
DIAGNOSIS_EVENT EventOf(ULONGLONG n, const std::vector<BYTE>& source, const std::vector<BYTE>& destination)
{
    DIAGNOSIS_EVENT event;
    std::memset(&event, 0, sizeof(event));
    event.Sequence = n;
    event.Packet = 2 * n + 1;
    event.RelatedPacket = n;
    event.Time = 0x01D0000000000000ULL + n;
    event.Kind = static_cast<WORD>(37 + n % 12);
    event.Group = DIAGNOSIS_GROUP_TRANSPORT;
    event.Value = 1.5 * static_cast<double>(n);
    event.SourcePort = 1024 + static_cast<DWORD>(n % 60000);
    event.DestinationPort = 80;
    event.EtherType = 0x0800;
    event.IPProtocol = 6;
    event.VlanId = -1;
    std::copy(source.begin(), source.end(), event.SourceAddress);
    std::copy(destination.begin(), destination.end(), event.DestinationAddress);
    return event;
}

std::vector<BYTE> Ipv4(DWORD n)
{
    return {10, static_cast<BYTE>(n >> 16), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n)};
}

void ExpectSame(const DIAGNOSIS_EVENT& read, const DIAGNOSIS_EVENT& expected)
{
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof(read)), 0)
        << "sequence " << read.Sequence << " (" << expected.Sequence << "), packet " << read.Packet << " ("
        << expected.Packet << "), port " << read.SourcePort << " (" << expected.SourcePort << ")";
}

struct RoundTripCase {
    const char* Name;
    std::vector<BYTE> Source;
    std::vector<BYTE> Destination;
    // The widest values each field keeps, or the narrowest.
    bool Widest;
};

class DiagnosisEventRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DiagnosisEventRoundTrip, GivesBackEveryFieldOfTheEvent)
{
    const RoundTripCase& c = GetParam();
    DIAGNOSIS_EVENT event = EventOf(7, c.Source, c.Destination);
    if (c.Widest) {
        event.Sequence = std::numeric_limits<ULONGLONG>::max();
        event.Packet = (1ULL << 48) - 1;
        event.RelatedPacket = (1ULL << 48) - 2;
        event.Time = std::numeric_limits<ULONGLONG>::max() - 1;
        event.Kind = 0xFFFF;
        event.Group = 0xFF;
        event.Value = -1234567.875;
        event.SourcePort = 0xFFFF;
        event.DestinationPort = 0xFFFE;
        event.EtherType = 0x86DD;
        event.IPProtocol = 255;
        event.VlanId = 4095;
    } else {
        event.Sequence = 0;
        event.Packet = 0;
        event.RelatedPacket = 0;
        event.Time = 0;
        event.Kind = 0;
        event.Group = 0;
        event.Value = 0;
        event.SourcePort = 0;
        event.DestinationPort = 0;
        event.EtherType = 0;
        event.IPProtocol = 0;
        event.VlanId = std::numeric_limits<int16_t>::min();
    }
    // Kept only in the event grid's copies: an event added with them reads back without them.
    DIAGNOSIS_EVENT added = event;
    added.RelativeTime = 99;
    added.Severity = 3;

    for (const LONG slots : {QUEUE_ARRAY_GROWABLE, LONG{4}}) {
        SCOPED_TRACE(slots == QUEUE_ARRAY_GROWABLE ? "growable" : "ring");
        CDiagnosisEvents table;
        ASSERT_TRUE(table.Allocate(slots, 2));
        ASSERT_GE(table.Add(EventOf(1, Ipv4(1), Ipv4(2))), 0);
        ASSERT_GE(table.Add(added), 0);
        DIAGNOSIS_EVENT read;
        std::memset(&read, 0xA5, sizeof(read));
        DWORD length = 0;
        ASSERT_TRUE(table.GetAt(1, &length, &read));
        EXPECT_EQ(length, sizeof(DIAGNOSIS_EVENT));
        ExpectSame(read, event);
        // The same event written over another one.
        ASSERT_TRUE(table.SetAt(0, added));
        ASSERT_TRUE(table.GetAt(0, nullptr, &read));
        ExpectSame(read, event);
        EXPECT_FALSE(table.GetAt(2, nullptr, &read));
    }
}

const RoundTripCase kRoundTrips[] = {
    {"Ipv4", {192, 168, 1, 20}, {10, 0, 0, 1}, true},
    {"Ipv6", {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x1B, 0x21, 0xFF, 0xFE, 0x5A, 0x7B, 0x01},
     {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}, true},
    {"MacAddress", {0x00, 0x1B, 0x21, 0x5A, 0x7B, 0x01}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false},
    // Bytes past the first four or eight: each address keeps all sixteen.
    {"LastByteOnly", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, {0, 0, 0, 0, 0, 0, 7}, false},
    {"NoAddresses", {}, {}, false},
    {"SameAddressBothWays", {10, 1, 2, 3}, {10, 1, 2, 3}, true},
};
INSTANTIATE_TEST_SUITE_P(Events, DiagnosisEventRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DiagnosisEvents, ARingOverNewAddressesKeepsItsAddressesBoundedAndItsEventsWhole)
{
    constexpr DWORD kSlots = 8;
    constexpr DWORD kMostAddresses = kSlots * CDiagnosisEvents::kRingAddressesPerSlot + CDiagnosisEvents::kRingSlack + 2;
    CDiagnosisEvents table;
    ASSERT_TRUE(table.Allocate(kSlots, 0));
    DWORD n = 0;
    DWORD most = 0;
    // Each event from a new address to a new address, a few to an address an older event named.
    for (; n < 3 * kMostAddresses; ++n) {
        ASSERT_GE(table.Add(EventOf(n, Ipv4(2 * n), Ipv4(n % 3 == 0 ? 2 * n + 1 : 2 * n - 2))), 0);
        most = std::max(most, table.GetAddresses().GetCount());
    }
    EXPECT_LE(most, kMostAddresses);
    EXPECT_EQ(table.GetCount(), kSlots);
    EXPECT_EQ(table.GetAddedCount(), n);
    for (DWORD row = 0; row < kSlots; ++row) {
        const DWORD held = n - kSlots + row;
        DIAGNOSIS_EVENT read{};
        ASSERT_TRUE(table.GetAt(static_cast<LONG>(row), nullptr, &read));
        ExpectSame(read, EventOf(held, Ipv4(2 * held), Ipv4(held % 3 == 0 ? 2 * held + 1 : 2 * held - 2)));
    }
}

TEST(DiagnosisEvents, AResetForgetsTheEventsAndTheirAddresses)
{
    CDiagnosisEvents table;
    ASSERT_TRUE(table.Allocate(QUEUE_ARRAY_GROWABLE, 4));
    for (DWORD n = 0; n < 10; ++n)
        ASSERT_EQ(table.Add(EventOf(n, Ipv4(n), Ipv4(100 + n))), static_cast<LONG>(n));
    EXPECT_EQ(table.GetAddresses().GetCount(), 20u);
    table.Reset();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.GetAddresses().GetCount(), 0u);
    ASSERT_EQ(table.Add(EventOf(3, Ipv4(7), Ipv4(8))), 0);
    DIAGNOSIS_EVENT read{};
    ASSERT_TRUE(table.GetAt(0, nullptr, &read));
    ExpectSame(read, EventOf(3, Ipv4(7), Ipv4(8)));
}

}  // namespace
