// The dashboard's gauges without a window: the two gauge sets with their captions, dials, ranges and
// ticks, the samples moving needles and readouts, and the engine's sample queue read in order.
#include <gtest/gtest.h>

#include <string>

#include "AppSettings.h"
#include "DashboardModel.h"
#include "EngineTimerWork.h"
#include "LocaleFormatter.h"
#include "QueueArray.h"

namespace {

DASHBOARD_SETTINGS InitialDashboard()
{
    static APP_SETTINGS settings;
    static NETWORK_NAME_SETTINGS names;
    static CUSTOM_CHART_SETTINGS charts[CUSTOM_CHART_COUNT];
    SetInitialSettings(&settings, &names, charts);
    return settings.Dashboard;
}

class DashboardModelTest : public ::testing::Test {
protected:
    DashboardModelTest() { m_Ring.Allocate(SECOND_HISTORY_RECORDS, sizeof(DASHBOARD_STATISTICS), 1024); }

    void Add(DWORD packets)
    {
        DASHBOARD_STATISTICS sample{};
        sample.Packets = packets;
        m_Ring.AddToRing(sizeof sample, &sample);
    }

    CLocaleFormatter m_Formatter{"C"};
    CDashboardModel m_Model{m_Formatter};
    DASHBOARD_SETTINGS m_Settings = InitialDashboard();
    CQueueArray m_Ring;
};

TEST_F(DashboardModelTest, ThePredefinedSetShowsFiveRatesWithAPercentageDialInTheMiddle)
{
    m_Model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, m_Settings, 100000000);
    const char* captions[] = {"Packets/Sec", "Bits/Sec", "% Bandwidth", "Bcast/Sec", "Mcast/Sec"};
    const GaugeDial dials[] = {GaugeDial::PacketRate, GaugeDial::BitRate, GaugeDial::Utilisation,
                               GaugeDial::PacketRate, GaugeDial::PacketRate};
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
        const GAUGE_FACE& face = m_Model.Face(gauge);
        EXPECT_EQ(face.Caption, captions[gauge]);
        EXPECT_EQ(face.Dial, dials[gauge]);
        EXPECT_EQ(face.Name, "");
    }
    const GAUGE_FACE& percent = m_Model.Face(2);
    EXPECT_EQ(percent.Maximum, 100.0);
    EXPECT_EQ(percent.MajorTicks, 5);
    EXPECT_EQ(percent.SectionEnds[0], 50.0);
    EXPECT_EQ(percent.SectionEnds[1], 80.0);
    EXPECT_EQ(m_Model.Face(1).TickTexts[5], "100M");
    EXPECT_EQ(m_Model.Face(0).Maximum, 500.0);
    EXPECT_EQ(m_Model.Face(0).MajorTicks, 6);
}

TEST_F(DashboardModelTest, TheCustomSetShowsBitRatesOfTheChosenProtocolsAndSwitchesBackWhole)
{
    SetDashboardRange(m_Settings, DASHBOARD_ANGULAR_GAUGES + 2, 4);  // custom gauge 3 at 50 %
    m_Settings.GaugeProtocol[4] = 60;                                // two gauges may share a row
    m_Model.ApplyGaugeSet(GAUGE_SET_CUSTOM, m_Settings, 1000000000);
    const char* names[] = {"HTTP", "SMTP", "ICMP", "TCP", "HTTP"};
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
        EXPECT_EQ(m_Model.Face(gauge).Caption, "Bits/Sec");
        EXPECT_EQ(m_Model.Face(gauge).Dial, GaugeDial::BitRate);
        EXPECT_EQ(m_Model.Face(gauge).Name, names[gauge]);
    }
    const GAUGE_FACE& third = m_Model.Face(2);
    EXPECT_EQ(third.Maximum, 500.0);
    EXPECT_EQ(third.MajorTicks, 6);
    EXPECT_EQ(third.SectionEnds[2], 500.0);
    EXPECT_EQ(third.TickTexts[5], "500M");  // half of 1 Gbit/s

    const unsigned revision = m_Model.GetSetRevision();
    m_Model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, m_Settings, 1000000000);
    EXPECT_NE(m_Model.GetSetRevision(), revision);
    EXPECT_EQ(m_Model.Face(2).Maximum, 100.0);
    EXPECT_EQ(m_Model.Face(2).SectionEnds[1], 80.0);
    EXPECT_EQ(m_Model.Face(2).Name, "");
    EXPECT_EQ(m_Model.Face(2).TickTexts[4], "100");
}

TEST_F(DashboardModelTest, StoredValuesOutsideTheirRangesShowTheFullRangeAndAnUnknownRow)
{
    SetDashboardRange(m_Settings, 0, 0xFFFFFFFFu);
    m_Settings.GaugeProtocol[0] = 5000;
    m_Model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, m_Settings, 100000000);
    EXPECT_EQ(m_Model.Face(0).TickTexts[5], "1M");
    m_Model.ApplyGaugeSet(GAUGE_SET_CUSTOM, m_Settings, 100000000);
    EXPECT_EQ(m_Model.Face(0).Name, "unknown");
}

TEST_F(DashboardModelTest, ASampleMovesEveryNeedleAndReadoutOfTheSet)
{
    SetDashboardRange(m_Settings, 2, 4);  // utilisation at 50 %
    m_Model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, m_Settings, 100000000);
    DASHBOARD_STATISTICS sample{};
    sample.Packets = 1000;            // top of band 1: tick 2
    sample.Bytes = 125000;            // 1,000,000 bits: tick 2
    sample.Utilisation = 25.0;        // the middle of a 50 % dial
    sample.BroadcastPackets = 101;    // just above band 0's top
    sample.MulticastPackets = 0;
    sample.GaugeBytes[0] = 1250;
    m_Model.ApplySample(sample);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 200.0);
    EXPECT_DOUBLE_EQ(m_Model.Face(1).Position, 200.0);
    EXPECT_DOUBLE_EQ(m_Model.Face(2).Position, 50.0);
    EXPECT_NEAR(m_Model.Face(3).Position, 110.1, 1e-9);
    EXPECT_DOUBLE_EQ(m_Model.Face(4).Position, 0.0);
    EXPECT_EQ(m_Model.Face(0).Readout, "1,000");
    EXPECT_EQ(m_Model.Face(1).Readout, "1.000M");
    EXPECT_EQ(m_Model.Face(2).Readout, "25.000");
    EXPECT_EQ(m_Model.Face(4).Readout, "0");

    m_Model.ApplyGaugeSet(GAUGE_SET_CUSTOM, m_Settings, 100000000);
    m_Model.ApplySample(sample);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 10.0);  // 10,000 bits of a 100K band
    EXPECT_EQ(m_Model.Face(0).Readout, "10,000");
    EXPECT_DOUBLE_EQ(m_Model.Face(1).Position, 0.0);
}

TEST_F(DashboardModelTest, SamplesQueuedSinceTheLastReadAreAppliedInOrderAndTheLastStays)
{
    m_Model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, m_Settings, 100000000);
    EXPECT_EQ(m_Model.ReadSamples(m_Ring), 0);
    Add(10);
    Add(20);
    Add(50);
    EXPECT_EQ(m_Model.ReadSamples(m_Ring), 3);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 50.0);
    EXPECT_EQ(m_Model.Face(0).Readout, "50");
    // Nothing new: the needles keep their places.
    EXPECT_EQ(m_Model.ReadSamples(m_Ring), 0);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 50.0);
    Add(70);
    EXPECT_EQ(m_Model.ReadSamples(m_Ring), 1);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 70.0);
}

TEST_F(DashboardModelTest, AReaderThatFellBehindTheRingStartsFromItsOldestSample)
{
    m_Model.ApplyGaugeSet(GAUGE_SET_PREDEFINED, m_Settings, 100000000);
    for (DWORD second = 1; second <= SECOND_HISTORY_RECORDS + 15; ++second)
        Add(second);
    EXPECT_EQ(m_Model.ReadSamples(m_Ring), SECOND_HISTORY_RECORDS);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 35.0);
    Add(3);
    EXPECT_EQ(m_Model.ReadSamples(m_Ring), 1);
    EXPECT_DOUBLE_EQ(m_Model.Face(0).Position, 3.0);
}

}  // namespace
