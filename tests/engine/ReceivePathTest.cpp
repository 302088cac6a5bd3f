#include <gtest/gtest.h>

#include "EngineFakes.h"
#include "FrameCopyTable.h"
#include "NdisAdapter.h"
#include "ReceivePath.h"

namespace {

class ReceivePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_LiveCopiesBefore = CFrameCopyTable::Instance().LiveCopies();
        ASSERT_TRUE(m_Source.Open("fake0", nullptr));
        m_State.MarkClosed();
        m_State.Open = TRUE;
        m_Adapter.SetIntake(&m_Intake);
        ASSERT_TRUE(m_Adapter.Open());
        m_Adapter.EnablePacketFilter();
    }
    void TearDown() override
    {
        // Every long-frame copy the receive path made was handed on and released.
        EXPECT_EQ(CFrameCopyTable::Instance().LiveCopies(), m_LiveCopiesBefore);
    }
    void Deliver(std::initializer_list<FAKE_FRAME> frames)
    {
        for (const FAKE_FRAME& frame : frames)
            m_Source.Queue(frame);
        m_Path.ReadOnce(0);
    }

    size_t m_LiveCopiesBefore = 0;
    CFakePacketSource m_Source;
    CManualClock m_Clock{133000000000000000ULL};
    ADAPTER_STATE m_State;
    CNdisAdapter m_Adapter{&m_State, &m_Source, &m_Clock};
    CRecordingIntake m_Intake;
    CReceivePath m_Path{&m_Adapter};
};

TEST_F(ReceivePathTest, AdapterPropertiesComeFromTheSource)
{
    EXPECT_EQ(m_State.Medium, NDIS_MEDIUM_802_3);
    EXPECT_TRUE(m_State.AddressValid);
    EXPECT_EQ(m_State.CurrentAddress[5], 0x55);
    EXPECT_EQ(m_State.LinkSpeed, 1000000000ULL);
    EXPECT_STREQ(m_State.VendorDescription, "Fake Ethernet adapter");
    EXPECT_EQ(m_Source.Promiscuous.load(), TRUE);
    DWORD value = 0;
    EXPECT_TRUE(m_Adapter.QueryOid(0x00010107, &value));
    EXPECT_EQ(value, 10000000u);  // units of 100 bit/s
}

TEST_F(ReceivePathTest, TenGigabitLinkSpeedKeepsItsValue)
{
    m_Source.LinkSpeed = 10000000000ULL;
    ASSERT_TRUE(m_Adapter.QueryLinkSpeed());
    EXPECT_EQ(m_State.LinkSpeed, 10000000000ULL);
}

TEST(VendorDescriptionTest, BlanksCollapseAndLongTextIsCut)
{
    char out[ADAPTER_DESCRIPTION_SIZE];
    const char blanks[] = "A   B  C ";
    CNdisAdapter::CopyVendorDescription(out, blanks, sizeof(blanks) - 1);
    EXPECT_STREQ(out, "A B C ");
    const std::string longText(120, 'x');
    CNdisAdapter::CopyVendorDescription(out, longText.data(), longText.size());
    EXPECT_EQ(std::strlen(out), 79u);
}

TEST_F(ReceivePathTest, ErrorCountersAreReadByTheirIdentifiers)
{
    m_Source.Counters[NIC_CRC_ERRORS] = 17;
    DWORD value = 0;
    EXPECT_TRUE(m_Adapter.QueryOid(NIC_COUNTER_OIDS[NIC_CRC_ERRORS], &value));
    EXPECT_EQ(value, 17u);
    // Linux keeps no count of deferred transmissions: not supported, as an adapter that does not answer.
    EXPECT_FALSE(m_Adapter.QueryOid(NIC_COUNTER_OIDS[NIC_DEFERRED_TRANSMISSIONS], &value));
    EXPECT_FALSE(m_Adapter.QueryOid(0x12345678, &value));
}

TEST_F(ReceivePathTest, RecordsCarryTheFrameAndItsNumbers)
{
    Deliver({MakeFakeFrame(1, 60), MakeFakeFrame(2, 61, 64)});
    const auto seen = m_Intake.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].SequenceNumber, 1u);
    EXPECT_EQ(seen[0].CapturedLength, 60u);
    EXPECT_EQ(seen[0].Length, StoredRecordSize(60));
    EXPECT_EQ(seen[0].FrameCopy, 0u);
    EXPECT_EQ(seen[0].Timestamp, m_Clock.NowUtc());
    EXPECT_EQ(seen[0].Inline.back(), 0);  // the trailing byte
    EXPECT_EQ(seen[1].WireLength, 64u);
    const FAKE_FRAME second = MakeFakeFrame(2, 61);
    ASSERT_EQ(seen[1].Inline.size(), 62u);
    EXPECT_TRUE(std::equal(second.Bytes.begin(), second.Bytes.end(), seen[1].Inline.begin()));
    EXPECT_EQ(m_State.ReceivedRecords.load(), 2u);
    EXPECT_EQ(m_State.ReceivedBytes.load(), 124u);
    EXPECT_EQ(m_State.CompletedReads.load(), 1u);
}

struct LENGTH_CASE {
    DWORD Captured;
    bool Delivered;
    bool LongCopy;
};

class ReceiveLengthTest : public ReceivePathTest, public ::testing::WithParamInterface<LENGTH_CASE> {};

TEST_P(ReceiveLengthTest, LongFramesGetTheirCopyAndOversizedOnesAreDropped)
{
    const LENGTH_CASE& c = GetParam();
    const FAKE_FRAME frame = MakeFakeFrame(1, c.Captured, c.Captured + 100);
    Deliver({frame});
    const auto seen = m_Intake.Seen();
    ASSERT_EQ(seen.size(), c.Delivered ? 1u : 0u);
    if (!c.Delivered) {
        EXPECT_EQ(m_State.OversizedFrames.load(), 1u);
        return;
    }
    const auto& record = seen[0];
    EXPECT_EQ(record.CapturedLength, c.Captured);
    EXPECT_EQ(record.WireLength, c.Captured + 100);
    const DWORD inlineBytes = c.Captured > 2048 ? 2048 : c.Captured;
    EXPECT_EQ(record.Length, inlineBytes + 57);
    EXPECT_TRUE(std::equal(frame.Bytes.begin(), frame.Bytes.begin() + inlineBytes, record.Inline.begin()));
    EXPECT_EQ(record.FrameCopy != 0, c.LongCopy);
    if (c.LongCopy) {
        EXPECT_EQ(record.Whole, frame.Bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, ReceiveLengthTest,
                         ::testing::Values(LENGTH_CASE{14, true, false}, LENGTH_CASE{60, true, false},
                                           LENGTH_CASE{2048, true, false}, LENGTH_CASE{2049, true, true},
                                           LENGTH_CASE{2060, true, true}, LENGTH_CASE{2078, true, true},
                                           LENGTH_CASE{2079, false, false}, LENGTH_CASE{9000, false, false}),
                         [](const ::testing::TestParamInfo<LENGTH_CASE>& info) {
                             return std::to_string(info.param.Captured) + "_bytes";
                         });

struct SEQUENCE_CASE {
    std::vector<ULONGLONG> Numbers;
    ULONGLONG Breaks;
    ULONGLONG Lost;
    ULONGLONG StepsBack;
};

class SequenceTest : public ReceivePathTest, public ::testing::WithParamInterface<SEQUENCE_CASE> {};

TEST_P(SequenceTest, GapsAndStepsBackAreCounted)
{
    for (ULONGLONG n : GetParam().Numbers)
        m_Source.Queue(MakeFakeFrame(n, 60));
    m_Path.ReadOnce(0);
    EXPECT_EQ(m_State.SequenceBreaks.load(), GetParam().Breaks);
    EXPECT_EQ(m_State.FramesLost.load(), GetParam().Lost);
    EXPECT_EQ(m_State.SequenceStepsBack.load(), GetParam().StepsBack);
    EXPECT_EQ(m_Intake.Count(), GetParam().Numbers.size());
}

INSTANTIATE_TEST_SUITE_P(Numbers, SequenceTest,
                         ::testing::Values(SEQUENCE_CASE{{10, 11, 12}, 0, 0, 0}, SEQUENCE_CASE{{10, 11, 15}, 1, 3, 0},
                                           SEQUENCE_CASE{{10, 11, 9}, 1, 0, 3},
                                           // A frame numbered 0 disables the check for the next one.
                                           SEQUENCE_CASE{{10, 0, 40}, 1, 0, 11},
                                           // The check runs on the low 32 bits, which wrap without a break.
                                           SEQUENCE_CASE{{0xFFFFFFFFULL, 0x100000000ULL, 0x100000001ULL}, 0, 0, 0},
                                           SEQUENCE_CASE{{0x1FFFFFFFEULL, 0x1FFFFFFFFULL, 0x200000002ULL}, 1, 2, 0}),
                         [](const ::testing::TestParamInfo<SEQUENCE_CASE>& info) {
                             std::string name;
                             for (ULONGLONG n : info.param.Numbers)
                                 name += (name.empty() ? "" : "_") + std::to_string(n);
                             return name;
                         });

TEST_F(ReceivePathTest, DisabledLoopbackDropsOwnFramesAndKeepsBroadcasts)
{
    m_State.DisableLoopback = TRUE;
    const BYTE own[6] = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    const BYTE broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    Deliver({MakeFakeFrame(1, 60, 0, broadcast, own), MakeFakeFrame(2, 60, 0, own, nullptr),
             MakeFakeFrame(3, 60, 0, broadcast, nullptr), MakeFakeFrame(4, 8, 0, own, nullptr)});
    const auto seen = m_Intake.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].SequenceNumber, 3u);
}

TEST_F(ReceivePathTest, FramesOfOtherMediaNeverReachTheIntake)
{
    m_State.Medium = NDIS_MEDIUM_802_5;
    Deliver({MakeFakeFrame(1, 60), MakeFakeFrame(2, 2060)});
    EXPECT_EQ(m_Intake.Count(), 0u);
    EXPECT_EQ(m_State.ReceivedRecords.load(), 2u);
}

TEST_F(ReceivePathTest, CapturedBeyondWireGivesUpTheRestOfTheRead)
{
    Deliver({MakeFakeFrame(1, 60), MakeFakeFrame(2, 60), MakeFakeFrame(3, 70, 60), MakeFakeFrame(4, 60)});
    EXPECT_EQ(m_Intake.Count(), 2u);
    EXPECT_EQ(m_State.MalformedFrames.load(), 1u);
    // The next read is walked again.
    Deliver({MakeFakeFrame(5, 60)});
    EXPECT_EQ(m_Intake.Count(), 3u);
}

TEST_F(ReceivePathTest, EmptyFramesAreCountedButNotDelivered)
{
    Deliver({MakeFakeFrame(1, 0, 60), MakeFakeFrame(2, 60)});
    EXPECT_EQ(m_Intake.Count(), 1u);
    EXPECT_EQ(m_State.ReceivedRecords.load(), 2u);
}

TEST_F(ReceivePathTest, ReadErrorsAreKeptNotIgnored)
{
    m_Source.FailNextRead("The interface went down");
    EXPECT_EQ(m_Path.ReadOnce(0), SOURCE_READ_ERROR);
    EXPECT_EQ(m_State.ReadErrors.load(), 1u);
    EXPECT_EQ(m_State.GetLastReadError(), "The interface went down");
    // Reading goes on after the error.
    Deliver({MakeFakeFrame(1, 60)});
    EXPECT_EQ(m_Intake.Count(), 1u);
}

TEST_F(ReceivePathTest, DropCountsFollowTheDriverWhenRefreshed)
{
    m_Source.Dropped = 42;
    // Asking the driver costs system calls: reads leave it to the timer's refresh.
    m_Path.ReadOnce(0);
    EXPECT_EQ(m_State.KernelDropped.load(), 0u);
    m_Adapter.RefreshDropCounts();
    EXPECT_EQ(m_State.KernelDropped.load(), 42u);
}

TEST_F(ReceivePathTest, WithoutAnIntakeLongCopiesAreReleased)
{
    m_Adapter.SetIntake(nullptr);
    Deliver({MakeFakeFrame(1, 2070)});
    EXPECT_EQ(m_Adapter.GetFramesDelivered(), 1u);
}

TEST_F(ReceivePathTest, PacketFilterByMedium)
{
    m_State.Medium = NDIS_MEDIUM_LOCALTALK;
    m_Source.Promiscuous = -1;
    EXPECT_TRUE(m_Adapter.EnablePacketFilter());
    EXPECT_EQ(m_Source.Promiscuous.load(), FALSE);
    m_State.Medium = NDIS_MEDIUM_WAN;
    m_Source.Promiscuous = -1;
    EXPECT_FALSE(m_Adapter.EnablePacketFilter());
    EXPECT_EQ(m_Source.Promiscuous.load(), -1);
    // A driver that refuses promiscuous mode still gets a filter.
    m_State.Medium = NDIS_MEDIUM_802_3;
    m_Source.AcceptPromiscuous = FALSE;
    EXPECT_TRUE(m_Adapter.EnablePacketFilter());
    EXPECT_TRUE(m_Adapter.DisablePacketFilter());
    EXPECT_EQ(m_Source.Promiscuous.load(), FALSE);
}

}  // namespace
