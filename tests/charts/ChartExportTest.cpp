// The chart exports: column and root names, the text and XML files of a chart with labelled and
// blank points, and what an unwritable path gives.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ChartData.h"
#include "ChartExport.h"
#include "NumberPicture.h"
#include "support/TestNames.h"
#include "support/Utf8Check.h"

namespace {

struct NAME_CASE {
    const char* Text;
    const char* Name;
};

const NAME_CASE kColumnNames[] = {
    {"Average (Unicast)", "AverageUnicast"},
    {"10-Mbit", "Value10_Mbit"},
    {"%", "Percent"},
    {"", "Value"},
    {"2nd", "Value2nd"},
    {"0 - 64", "Value0_64"},
    {"1024-1517", "Value1024_1517"},
    {"<*>", "Value"},
    {"H.323/Q.931", "H.323_Q.931"},
    {"R&D: load", "R_D_load"},
    {"Größe", "Gr____e"},
};

const NAME_CASE kRootNames[] = {
    {"Bits per Second", "BitsperSecond"},
    {"Custom Chart #1", "CustomChart1"},
    {"Utilization", "Utilization"},
    {"100% (peak)", "_100Percentpeak"},
    {"", "_"},
};

// Three series; the first two points blank (no label), then a lead-in point with a label and no
// value, then two points with values.
CChartData ThreePointChart()
{
    CChartData chart(8);
    chart.OpenValues(3, 2);
    chart.Series(0).Legend = "Average (Unicast)";
    chart.Series(1).Legend = "Average (Multicast)";
    chart.Series(2).Legend = "Average (Broadcast)";
    chart.AppendPoint("10:01:00", nullptr);
    const double first[] = {1000000.0, 0.0, 0.0};
    chart.AppendPoint("10:02:00", first);
    const double second[] = {0.5, 1234.5678, 2.0};
    chart.AppendPoint("10:03:00", second);
    return chart;
}

}  // namespace

class ChartColumnNameTest : public testing::TestWithParam<NAME_CASE> {};

TEST_P(ChartColumnNameTest, LegendBecomesAValidName)
{
    EXPECT_EQ(ChartColumnName(GetParam().Text), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(Legends, ChartColumnNameTest, testing::ValuesIn(kColumnNames),
                         [](const testing::TestParamInfo<NAME_CASE>& info) {
                             return test_support::TestName(info.param.Name) + "_" +
                                    std::to_string(info.index);
                         });

class ChartRootNameTest : public testing::TestWithParam<NAME_CASE> {};

TEST_P(ChartRootNameTest, TabTextBecomesTheRootElement)
{
    EXPECT_EQ(ChartRootName(GetParam().Text), GetParam().Name);
}

INSTANTIATE_TEST_SUITE_P(TabTexts, ChartRootNameTest, testing::ValuesIn(kRootNames),
                         [](const testing::TestParamInfo<NAME_CASE>& info) {
                             return test_support::TestName(info.param.Name) + "_" +
                                    std::to_string(info.index);
                         });

TEST(ChartExportTest, TextFileHoldsTheLabelledPointsOnly)
{
    const CChartData chart = ThreePointChart();
    EXPECT_EQ(BuildChartText(chart, "%.3f"),
              "\"Label\"\t\"AverageUnicast\"\t\"AverageMulticast\"\t\"AverageBroadcast\"\r\n"
              "10:01:00\t\t\t\r\n"
              "10:02:00\t1000000.000\t0.000\t0.000\r\n"
              "10:03:00\t0.500\t1234.568\t2.000\r\n");
}

TEST(ChartExportTest, XmlFileHoldsOneItemPerLabelledPoint)
{
    const CChartData chart = ThreePointChart();
    EXPECT_EQ(BuildChartXml(chart, "%.1f", ChartRootName("Bits per Second")),
              "<?xml version=\"1.0\"?>\r\n"
              "<BitsperSecond>\r\n"
              "<Item>\r\n<Label>10:01:00</Label>\r\n<AverageUnicast/>\r\n<AverageMulticast/>\r\n"
              "<AverageBroadcast/>\r\n</Item>\r\n"
              "<Item>\r\n<Label>10:02:00</Label>\r\n<AverageUnicast>1000000.0</AverageUnicast>\r\n"
              "<AverageMulticast>0.0</AverageMulticast>\r\n<AverageBroadcast>0.0</AverageBroadcast>\r\n</Item>\r\n"
              "<Item>\r\n<Label>10:03:00</Label>\r\n<AverageUnicast>0.5</AverageUnicast>\r\n"
              "<AverageMulticast>1234.6</AverageMulticast>\r\n<AverageBroadcast>2.0</AverageBroadcast>\r\n</Item>\r\n"
              "</BitsperSecond>\r\n");
}

TEST(ChartExportTest, AChartWithoutLabelsIsEmptyAndExportsOnlyItsFrame)
{
    CChartData chart;
    EXPECT_TRUE(IsChartEmpty(chart));
    chart.OpenValues(1, 720);
    chart.Series(0).Legend = "%";
    EXPECT_TRUE(IsChartEmpty(chart));
    EXPECT_EQ(BuildChartText(chart, "%.1f"), "\"Label\"\t\"Percent\"\r\n");
    EXPECT_EQ(BuildChartXml(chart, "%.1f", "Utilization"), "<?xml version=\"1.0\"?>\r\n<Utilization/>\r\n");
    chart.AppendPoint("10:01:00", nullptr);
    EXPECT_FALSE(IsChartEmpty(chart));
    // A last point without a label makes the chart empty again, whatever came before.
    chart.AppendPoint("", nullptr);
    EXPECT_TRUE(IsChartEmpty(chart));
}

TEST(ChartExportTest, FieldsThatNeedItAreQuotedAndXmlTextIsEscaped)
{
    CChartData chart(4);
    chart.OpenValues(1, 0);
    chart.Series(0).Legend = "a\"b";
    chart.AppendPoint(" odd\tlabel", nullptr);
    chart.AppendPoint("<&>", nullptr);
    EXPECT_EQ(BuildChartText(chart, "%.1f"), "\"Label\"\t\"a_b\"\r\n\" odd\tlabel\"\t\r\n<&>\t\r\n");
    const std::string xml = BuildChartXml(chart, "%.1f", "R");
    EXPECT_NE(xml.find("<Label>&lt;&amp;&gt;</Label>"), std::string::npos) << xml;
}

TEST(ChartExportTest, ALabelOfAnyBytesGivesValidUtf8InBothFiles)
{
    CChartData chart(4);
    chart.OpenValues(1, 0);
    chart.Series(0).Legend = "Bytes";
    chart.AppendPoint(kHostileName, nullptr);
    for (const std::string& file : {BuildChartXml(chart, "%.1f", "R"), BuildChartText(chart, "%.1f")}) {
        EXPECT_TRUE(IsValidUtf8(file)) << file;
        EXPECT_FALSE(HasForbiddenControl(file)) << file;
        EXPECT_NE(file.find("evil\xEF\xBF\xBD"), std::string::npos) << file;
    }
}

TEST(ChartExportTest, NoValueThatIsNotANumberReachesAFile)
{
    CChartData chart(4);
    chart.OpenValues(2, 0);
    const double values[] = {std::numeric_limits<double>::infinity(), std::nan("")};
    chart.AppendPoint("10:01:00", values);
    EXPECT_FALSE(chart.HasValue(0, 0));
    EXPECT_FALSE(chart.HasValue(1, 0));
    EXPECT_EQ(BuildChartText(chart, "%.3f"), "\"Label\"\t\"Value\"\t\"Value\"\r\n10:01:00\t\t\r\n");
}

TEST(ChartExportTest, APathThatCannotBeCreatedFailsBothExports)
{
    const CChartData chart = ThreePointChart();
    EXPECT_FALSE(SaveChartAsText(chart, "%.3f", "/nonexistent-folder/chart.txt"));
    EXPECT_FALSE(SaveChartAsXml(chart, "%.3f", "/nonexistent-folder/chart.xml", "Bits per Second"));
}

TEST(ChartDataTest, TheRingKeepsTheNewestPointsInOrder)
{
    CChartData chart(3);
    chart.OpenValues(1, 3);
    for (int point = 1; point <= 5; ++point) {
        const double value = point;
        chart.AppendPoint(std::to_string(point), &value);
    }
    ASSERT_EQ(chart.GetPointCount(), 3);
    for (int point = 0; point < 3; ++point) {
        EXPECT_EQ(chart.GetLabel(point), std::to_string(point + 3));
        EXPECT_DOUBLE_EQ(chart.GetValue(0, point), point + 3);
    }
    EXPECT_EQ(chart.GetLabel(3), "");
    EXPECT_FALSE(chart.HasValue(1, 0));
}

struct PICTURE_CASE {
    const char* Picture;
    int Decimals;
    double Value;
    const char* Text;
};

const PICTURE_CASE kPictures[] = {
    {"#,##0", 0, 1000000.0, "1,000,000"}, {"#,##0", 0, 999.4, "999"},       {"#,##0.0", 1, 1234.56, "1,234.6"},
    {"#,##0.0", 1, -1234567.0, "-1,234,567.0"}, {"##0.000", 3, 12345.6789, "12345.679"},
    {"#,##0.0", 1, -0.01, "0.0"}, {"#,##0", 0, std::numeric_limits<double>::infinity(), ""},
};

class NumberPictureTest : public testing::TestWithParam<PICTURE_CASE> {};

TEST_P(NumberPictureTest, FormatsAsTheAxisShowsIt)
{
    const PICTURE_CASE& c = GetParam();
    EXPECT_EQ(FormatChartNumber(c.Value, MakeNumberPicture(c.Picture, c.Decimals)), c.Text);
}

INSTANTIATE_TEST_SUITE_P(Pictures, NumberPictureTest, testing::ValuesIn(kPictures),
                         [](const testing::TestParamInfo<PICTURE_CASE>& info) {
                             return "case" + std::to_string(info.index);
                         });
