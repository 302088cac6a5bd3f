// The value axis a chart is drawn with: its range and steps for the values it holds, and labels that
// read the values of their grid lines in the axis's number format.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ChartData.h"
#include "NumberPicture.h"

namespace {

CChartData ChartOf(double largest, int decimals)
{
    CChartData data;
    data.ValueAxis().Format = NUMBER_PICTURE{false, decimals};
    data.OpenValues(1, 2);
    data.SetValue(0, 0, largest / 3.0);
    data.SetValue(0, 1, largest);
    return data;
}

struct SCALE_CASE {
    double Largest;
    int Decimals;
    double Top;
    double Step;
    int Ticks;
};

const SCALE_CASE kScales[] = {
    // A round step of 2.5 is taken where the labels show it...
    {12.0, 3, 12.5, 2.5, 5},
    {120.0, 0, 125.0, 25.0, 5},
    // ...and 2 units where they would round its halves (0, 2, 5, 8, 10, 12).
    {12.0, 0, 12.0, 2.0, 6},
    {11.0, 0, 12.0, 2.0, 6},
    {1.2, 1, 1.2, 0.2, 6},
    {40000.0, 0, 40000.0, 10000.0, 4},
    {3.0, 0, 3.0, 1.0, 3},
    // Steps finer than the labels show become one unit of the last decimal.
    {0.3, 0, 1.0, 1.0, 1},
};

}  // namespace

TEST(ChartValueScale, RangeAndStepsFollowTheLargestValueAndTheLabelFormat)
{
    for (const SCALE_CASE& c : kScales) {
        SCOPED_TRACE(testing::Message() << c.Largest << " with " << c.Decimals << " decimals");
        const CHART_VALUE_SCALE scale = ChartValueScale(ChartOf(c.Largest, c.Decimals));
        EXPECT_DOUBLE_EQ(scale.Top, c.Top);
        EXPECT_DOUBLE_EQ(scale.Step, c.Step);
        EXPECT_EQ(scale.Ticks, c.Ticks);
    }
}

// Whatever the values, every label reads the value of its grid line and the top holds the largest,
// on a round axis as on one fixed at the largest value (the size distribution's).
TEST(ChartValueScale, EveryLabelReadsTheValueOfItsGridLine)
{
    struct AXIS_CASE {
        bool Fixed;
        int Decimals;
    };
    for (const AXIS_CASE axis : {AXIS_CASE{false, 0}, AXIS_CASE{false, 1}, AXIS_CASE{false, 3}, AXIS_CASE{true, 0},
                                 AXIS_CASE{true, 3}})
        for (double largest = axis.Fixed ? 1.0 : 0.05; largest < 2e6; largest *= 1.07) {
            SCOPED_TRACE(testing::Message() << largest << " with " << axis.Decimals << " decimals"
                                            << (axis.Fixed ? ", fixed" : ""));
            CChartData data = ChartOf(largest, axis.Decimals);
            if (axis.Fixed)
                data.ValueAxis().FixedMaximum = largest;
            const CHART_VALUE_SCALE scale = ChartValueScale(data);
            ASSERT_GE(scale.Top + 1e-9, largest);
            ASSERT_LE(scale.Ticks * scale.Step, scale.Top * (1 + 1e-9));
            ASSERT_GE(scale.Ticks, 1);
            ASSERT_LE(scale.Ticks, 7);
            for (int tick = 0; tick <= scale.Ticks; ++tick) {
                const double value = tick * scale.Step;
                const std::string label = FormatChartNumber(value, data.ValueAxis().Format);
                ASSERT_NEAR(std::stod(label), value, value * 1e-9) << "label " << label;
            }
        }
}

TEST(ChartValueScale, AFixedRangeAndAChartWithoutValuesKeepTheirAxes)
{
    CChartData fixed;
    fixed.ValueAxis().FixedMaximum = 4.0;
    fixed.ValueAxis().FixedStep = 0.4;
    const CHART_VALUE_SCALE range = ChartValueScale(fixed);
    EXPECT_DOUBLE_EQ(range.Top, 4.0);
    EXPECT_DOUBLE_EQ(range.Step, 0.4);
    EXPECT_EQ(range.Ticks, 10);
    // Fixed at the largest count without a step of its own: labelled in whole steps.
    for (const double counts : {12.0, 2.0}) {
        SCOPED_TRACE(counts);
        CChartData sizes;
        sizes.ValueAxis().FixedMaximum = counts;
        const CHART_VALUE_SCALE scale = ChartValueScale(sizes);
        EXPECT_DOUBLE_EQ(scale.Top, counts);
        EXPECT_DOUBLE_EQ(scale.Step, counts == 12.0 ? 2.0 : 1.0);
    }

    CChartData empty;
    const CHART_VALUE_SCALE none = ChartValueScale(empty);
    EXPECT_DOUBLE_EQ(none.Top, 1.0);
    EXPECT_DOUBLE_EQ(none.Step, 1.0);
    EXPECT_EQ(none.Ticks, 1);
}
