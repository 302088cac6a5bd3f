// The dashboard's dial arithmetic: the full scale by link speed, the range fractions, the tick
// texts of every dial, and the needle at and just above each band's top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GaugeScale.h"
#include "support/TestNames.h"

namespace {

TEST(GaugeScale, TheFullScaleFollowsTheLinkSpeedInDecades)
{
    EXPECT_DOUBLE_EQ(GaugeScaleFactor(10000000000ULL), 0.1);
    EXPECT_DOUBLE_EQ(GaugeScaleFactor(1000000000ULL), 0.1);
    EXPECT_DOUBLE_EQ(GaugeScaleFactor(999999999ULL), 1.0);
    EXPECT_DOUBLE_EQ(GaugeScaleFactor(100000000ULL), 1.0);
    EXPECT_DOUBLE_EQ(GaugeScaleFactor(99999999ULL), 10.0);
    EXPECT_DOUBLE_EQ(GaugeScaleFactor(0), 10.0);  // unknown speed
}

TEST(GaugeScale, RangeIndexesAreTenthsAndAnIndexFromElsewhereIsTheFullRange)
{
    EXPECT_DOUBLE_EQ(GaugeRangeFraction(0), 0.1);
    EXPECT_DOUBLE_EQ(GaugeRangeFraction(4), 0.5);
    EXPECT_DOUBLE_EQ(GaugeRangeFraction(9), 1.0);
    // A settings file's 10 or -1 (an empty list selection) would give 110 % or a zero range.
    EXPECT_DOUBLE_EQ(GaugeRangeFraction(10), 1.0);
    EXPECT_DOUBLE_EQ(GaugeRangeFraction(0xFFFFFFFFu), 1.0);
}

TEST(GaugeScale, TickTextsDropTheSecondDecimalAndZeroDecimals)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"},          {12.5, "12.5"},   {37.5, "37.5"},    {100, "100"},    {999, "999"},
        {1000, "1K"},      {1250, "1.2K"},   {1299, "1.3K"},    {1050, "1K"},    {2500000, "2.5M"},
        {50000000, "50M"}, {1e9, "1G"},      {999.9999999, "1K"}, {1e6 - 1e-7, "1M"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(MakeTickText(value), text) << value;
}

struct DIAL_TICKS {
    const char* Name;
    GaugeDial Dial;
    DWORD Range;
    ULONGLONG LinkSpeed;
    std::vector<std::string> Texts;
};

class GaugeTicks : public ::testing::TestWithParam<DIAL_TICKS> {};

TEST_P(GaugeTicks, ReadAsTheBandTops)
{
    const DIAL_TICKS& dial = GetParam();
    const double fraction = GaugeRangeFraction(dial.Range);
    const double scale = GaugeScaleFactor(dial.LinkSpeed);
    std::vector<std::string> texts;
    for (int tick = 0; tick < 6; ++tick)
        texts.push_back(GaugeTickText(dial.Dial, tick, fraction, scale));
    EXPECT_EQ(texts, dial.Texts);
    // Ticks beyond the dial's are left to the control.
    EXPECT_EQ(GaugeTickText(dial.Dial, 6, fraction, scale), "");
}

INSTANTIATE_TEST_SUITE_P(
    Dials, GaugeTicks,
    ::testing::Values(
        DIAL_TICKS{"packets_100M", GaugeDial::PacketRate, 9, 100000000, {"0", "100", "1K", "10K", "100K", "1M"}},
        DIAL_TICKS{"bits_100M", GaugeDial::BitRate, 9, 100000000, {"0", "100K", "1M", "10M", "50M", "100M"}},
        DIAL_TICKS{"bits_1G", GaugeDial::BitRate, 9, 1000000000, {"0", "1M", "10M", "100M", "500M", "1G"}},
        DIAL_TICKS{"bits_10M_30pc", GaugeDial::BitRate, 2, 10000000, {"0", "3K", "30K", "300K", "1.5M", "3M"}},
        DIAL_TICKS{"packets_1G_10pc", GaugeDial::PacketRate, 0, 1000000000, {"0", "100", "1K", "10K", "100K", "1M"}},
        DIAL_TICKS{"packets_100M_70pc", GaugeDial::PacketRate, 6, 100000000, {"0", "70", "700", "7K", "70K", "700K"}},
        DIAL_TICKS{"utilisation_50pc", GaugeDial::Utilisation, 4, 100000000, {"0", "12.5", "25", "37.5", "50", ""}},
        DIAL_TICKS{"utilisation_full", GaugeDial::Utilisation, 9, 1000000000, {"0", "25", "50", "75", "100", ""}}),
    test_support::ParamName());

// At a band's top the needle stands on the next tick; just above it, the next band starts at the
// ratio of the two tops: +10 on every band of the packet dial, +10, +10, +20 and +50 on the bit dial.
TEST(GaugeScale, TheNeedleStandsOnTheTickAtABandTopAndJumpsJustAboveIt)
{
    const double packetJumps[4] = {10, 10, 10, 10};
    const double bitJumps[4] = {10, 10, 20, 50};
    for (double scale : {0.1, 1.0, 10.0})
        for (double fraction : {0.1, 0.5, 1.0})
            for (int band = 0; band < 5; ++band)
                for (auto [dial, jumps] : {std::pair{GaugeDial::PacketRate, packetJumps}, std::pair{GaugeDial::BitRate, bitJumps}}) {
                    const double top = GaugeBandTop(dial, band, fraction, scale);
                    SCOPED_TRACE(testing::Message() << "scale " << scale << " fraction " << fraction << " band " << band);
                    EXPECT_NEAR(DecadeDialPosition(dial, top, fraction, scale), 100.0 * (band + 1), 1e-9);
                    if (band < 4) {
                        EXPECT_NEAR(DecadeDialPosition(dial, top * (1 + 1e-12), fraction, scale),
                                    100.0 * (band + 1) + jumps[band], 1e-6);
                    }
                }
}

TEST(GaugeScale, TheNeedleIsLinearInsideABandAndUnboundedAboveTheLast)
{
    // 100 Mbit/s, full range: bit band 3 runs to 50M.
    EXPECT_DOUBLE_EQ(DecadeDialPosition(GaugeDial::BitRate, 0, 1.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(DecadeDialPosition(GaugeDial::BitRate, 50000, 1.0, 1.0), 50.0);
    EXPECT_DOUBLE_EQ(DecadeDialPosition(GaugeDial::BitRate, 25000000, 1.0, 1.0), 350.0);
    EXPECT_DOUBLE_EQ(DecadeDialPosition(GaugeDial::PacketRate, 2000000, 1.0, 1.0), 600.0);
    // 25 % utilisation on a 50 % range stands at the middle of the 0-100 dial.
    EXPECT_DOUBLE_EQ(PercentDialPosition(25.0, GaugeRangeFraction(4)), 50.0);
}

}  // namespace
