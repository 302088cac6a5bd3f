// The list grids' rules without a window: page counts and page lines, heading sort, find order,
// XML element names, inverted selections, pane sizes and the go-to range check.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Compare.h"
#include "ListGridRules.h"
#include "PaneMaximize.h"
#include "support/Utf8Check.h"

namespace {

struct PageCase {
    const char* name;
    int rows;
    int linesPerRow;
    int pages;
};

class PrintPageCountTest : public testing::TestWithParam<PageCase> {};

TEST_P(PrintPageCountTest, CountsPagesOfFortyLines)
{
    EXPECT_EQ(GetPrintPageCount(GetParam().rows, GetParam().linesPerRow), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(Rows, PrintPageCountTest,
                         testing::Values(PageCase{"NoRows", 0, 1, 1}, PageCase{"OneRow", 1, 1, 1},
                                         PageCase{"FortyRows", 40, 1, 1}, PageCase{"FortyOneRows", 41, 1, 2},
                                         PageCase{"EightyRows", 80, 1, 2}, PageCase{"TwentyRowsOfTwoLines", 20, 2, 1},
                                         PageCase{"TwentyOneRowsOfTwoLines", 21, 2, 2},
                                         PageCase{"FortyOneRowsOfTwoLines", 41, 2, 3}),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(PrintPageRows, TheLastPageEndsAtTheLastRow)
{
    int first = 0;
    int end = 0;
    GetPrintPageRows(2, 41, 1, &first, &end);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(end, 41);
    GetPrintPageRows(2, 45, 2, &first, &end);
    EXPECT_EQ(first, 20);
    EXPECT_EQ(end, 40);
}

TEST(SortDirection, AscendingDescendingAscendingOnOneColumn)
{
    BOOL ascending = GetNextSortDirection(TRUE, 3, -1);
    EXPECT_TRUE(ascending);
    ascending = GetNextSortDirection(ascending, 3, 3);
    EXPECT_FALSE(ascending);
    ascending = GetNextSortDirection(ascending, 3, 3);
    EXPECT_TRUE(ascending);
    EXPECT_TRUE(GetNextSortDirection(FALSE, 4, 3));  // another column starts ascending
}

struct FindCase {
    const char* name;
    int rows;
    int current;
    bool down;
    std::vector<int> order;
};

class FindOrderTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindOrderTest, TestsEveryRowButTheCurrentOne)
{
    EXPECT_EQ(GetFindOrder(GetParam().rows, GetParam().current, GetParam().down), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FindOrderTest,
    testing::Values(FindCase{"DownFromFirst", 4, 0, true, {1, 2, 3}}, FindCase{"DownFromMiddle", 5, 2, true, {3, 4, 0, 1}},
                    FindCase{"DownFromLast", 4, 3, true, {0, 1, 2}}, FindCase{"DownWithoutCurrent", 4, -1, true, {1, 2, 3}},
                    FindCase{"UpFromFirst", 4, 0, false, {3, 2, 1}}, FindCase{"UpFromMiddle", 5, 2, false, {1, 0, 4, 3}},
                    FindCase{"UpFromLast", 4, 3, false, {2, 1, 0}}, FindCase{"UpWithoutCurrent", 4, -1, false, {2, 1, 0, 3}},
                    FindCase{"NoRows", 0, -1, true, {}}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

namespace {
struct NameCase {
    const char* name;
    const char* heading;
    const char* element;
};
}  // namespace

class XmlElementNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(XmlElementNameTest, MakesAnElementName)
{
    EXPECT_EQ(MakeXmlElementName(GetParam().heading), GetParam().element);
}

INSTANTIATE_TEST_SUITE_P(Headings, XmlElementNameTest,
                         testing::Values(NameCase{"Percent", "% Bandwidth", "PercentBandwidth"},
                                         NameCase{"Arrow", "Packets (1 -> 2)", "Packets1To2"},
                                         NameCase{"Blank", "First Seen", "FirstSeen"}, NameCase{"Hash", "#", "Number"},
                                         NameCase{"Dash", "Delta-Time", "Delta_Time"},
                                         NameCase{"BytesAndMs", "Avg bytes/ms", "AvgBytesMS"},
                                         NameCase{"Punctuation", "Name: (a/b) <c>'d'", "Nameabcd"}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

struct GotoCase {
    const char* name;
    const char* text;
    int total;
    bool valid;
    int number;
};

class GotoPacketTest : public testing::TestWithParam<GotoCase> {};

TEST_P(GotoPacketTest, AcceptsOneToTheTotal)
{
    int number = -7;
    std::string message;
    EXPECT_EQ(ValidatePacketNumber(GetParam().text, GetParam().total, &number, &message) != FALSE, GetParam().valid);
    if (GetParam().valid) {
        EXPECT_EQ(number, GetParam().number);
    } else {
        EXPECT_EQ(number, -7);
        EXPECT_EQ(message, "The value specified must be between 1 and " + std::to_string(GetParam().total) + ".");
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, GotoPacketTest,
                         testing::Values(GotoCase{"Last", "1500", 1500, true, 1500}, GotoCase{"First", "1", 1500, true, 1},
                                         GotoCase{"PastTheEnd", "1501", 1500, false, 0},
                                         GotoCase{"Zero", "0", 1500, false, 0}, GotoCase{"Empty", "", 1500, false, 0},
                                         GotoCase{"NoPackets", "1", 0, false, 0}),
                         [](const testing::TestParamInfo<GotoCase>& info) { return std::string(info.param.name); });

TEST(ListXml, RowsOfNamedElementsWithoutGroupingOfNumbers)
{
    const std::vector<LIST_EXPORT_COLUMN> columns{{"Sequence", true}, {"C", false}, {"Summary", false}};
    const std::string xml = BuildListXml("Packets (a)", columns, 2, [](int row, int column) -> std::string {
        if (column == 0)
            return row == 0 ? "1,234" : "5";
        return row == 0 ? std::string("a<b\x01") : std::string();
    }, ",");
    EXPECT_EQ(xml, "<?xml version=\"1.0\"?>\r\n<Packetsa>\r\n<Row>\r\n<Sequence>1234</Sequence>\r\n<Summary>a&lt;b</Summary>\r\n"
                   "</Row>\r\n<Row>\r\n<Sequence>5</Sequence>\r\n<Summary/>\r\n</Row>\r\n</Packetsa>\r\n");
}

TEST(ListXml, ANameOfAnyBytesGivesAFileXmlReadersAccept)
{
    const std::string xml =
        BuildListXml("Nodes", {{"Name", false}}, 1, [](int, int) { return kHostileName; }, ",");
    EXPECT_TRUE(IsValidUtf8(xml)) << xml;
    EXPECT_FALSE(HasForbiddenControl(xml)) << xml;
    EXPECT_NE(xml.find("<Name>evil\xEF\xBF\xBD"), std::string::npos) << xml;
}

TEST(ListXml, AnEmptyListIsTheDeclarationAndAnEmptyRoot)
{
    EXPECT_EQ(BuildListXml("Nodes", {{"Name", false}}, 0, [](int, int) { return std::string(); }, ","),
              "<?xml version=\"1.0\"?>\r\n<Nodes/>\r\n");
}

TEST(GotoPacket, TheTotalLine)
{
    EXPECT_EQ(FormatPacketTotalLine("1,500"), "This document contains 1,500 packets");
}


// ---- Heading sort ----------------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    int clickedRow;
    bool lowerHasText;
    bool upperHasText;
    int titleRow;  // 0: the click is ignored
};

class SortTitleRowTest : public testing::TestWithParam<TitleCase> {};

TEST_P(SortTitleRowTest, FindsTheColumnsTitleCell)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(FindSortTitleRow(c.clickedRow, c.lowerHasText, c.upperHasText), c.titleRow);
}

INSTANTIATE_TEST_SUITE_P(
    Headings, SortTitleRowTest,
    testing::Values(TitleCase{"LowerTitled", LIST_LOWER_HEADING, true, false, LIST_LOWER_HEADING},
                    TitleCase{"LowerTitledUnderAGroup", LIST_LOWER_HEADING, true, true, LIST_LOWER_HEADING},
                    TitleCase{"EmptyLowerTakesTheUpper", LIST_LOWER_HEADING, false, true, LIST_UPPER_HEADING},
                    TitleCase{"NoTextAnywhereIsIgnored", LIST_LOWER_HEADING, false, false, 0},
                    TitleCase{"UpperTitled", LIST_UPPER_HEADING, false, true, LIST_UPPER_HEADING},
                    TitleCase{"EmptyUpperAboveATitleIsIgnored", LIST_UPPER_HEADING, true, false, 0},
                    TitleCase{"EmptyUpperAboveNothingIsTaken", LIST_UPPER_HEADING, false, false,
                              LIST_UPPER_HEADING}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(SortCompare, GreaterSmallerEqual)
{
    using ListGridSort::CompareDouble;
    using ListGridSort::CompareInt64;
    EXPECT_EQ(CompareInt64(1LL << 40, 1), 1);
    EXPECT_EQ(CompareInt64(-(1LL << 40), 1), -1);
    EXPECT_EQ(CompareDouble(2.5, 2.25), 1);
    EXPECT_EQ(CompareDouble(2.5, 2.5), 0);
    EXPECT_EQ(CompareDouble(1.0, 2.0), -1);
}

TEST(SortCompare, NotANumberCountsAsSmallerOnEitherSide)
{
    using ListGridSort::CompareDouble;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CompareDouble(nan, 1.0), -1);
    EXPECT_EQ(CompareDouble(1.0, nan), -1);
}

TEST(SortCompare, DurationsCompareTheActiveSpans)
{
    using ListGridSort::CompareDuration;
    EXPECT_EQ(CompareDuration(100, 109, 500, 504), 1);  // 10 against 5
    EXPECT_EQ(CompareDuration(0, 4, 1000, 1004), 0);
    EXPECT_EQ(CompareDuration(7, 7, 0, 1), -1);  // 1 against 2
}

TEST(SortOrder, AscendingAndDescendingKeepEqualRowsInTheirOrder)
{
    const std::vector<int> keys = {3, 1, 2, 1, 3};
    auto compare = [&](int a, int b) { return CompareInt(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)]); };
    EXPECT_EQ(GetSortedRowOrder(5, compare, true), (std::vector<int>{1, 3, 2, 0, 4}));
    EXPECT_EQ(GetSortedRowOrder(5, compare, false), (std::vector<int>{0, 4, 2, 1, 3}));
    EXPECT_TRUE(GetSortedRowOrder(0, compare, true).empty());
}

TEST(InvertedRows, TheGapsOfTheSelectionAsRanges)
{
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(GetInvertedRowRanges({2, 3, 7}, 10), (Ranges{{0, 1}, {4, 6}, {8, 9}}));
    EXPECT_EQ(GetInvertedRowRanges({0, 9}, 10), (Ranges{{1, 8}}));
    EXPECT_EQ(GetInvertedRowRanges({}, 4), (Ranges{{0, 3}}));
    EXPECT_EQ(GetInvertedRowRanges({0, 1, 2}, 3), Ranges{});
    EXPECT_EQ(GetInvertedRowRanges({1, 12}, 3), (Ranges{{0, 0}, {2, 2}}));  // rows beyond the list
}

struct PageLineCase {
    const char* name;
    int page;
    int lastPage;
    int firstChosen;
    int lastChosen;
    const char* line;
};

class PrintPageLineTest : public testing::TestWithParam<PageLineCase> {};

TEST_P(PrintPageLineTest, NamesThePageAndTheChosenRange)
{
    const PageLineCase& c = GetParam();
    EXPECT_EQ(FormatPrintPageLine(c.page, c.lastPage, c.firstChosen, c.lastChosen), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PrintPageLineTest,
    testing::Values(PageLineCase{"AllPages", 2, 3, 1, 3, "Page 2 of 3"},
                    PageLineCase{"AllPagesOpenEnded", 1, 3, 1, 65535, "Page 1 of 3"},
                    PageLineCase{"FromTheSecondPage", 2, 5, 2, 5, "Page 2 (2 - 5)"},
                    PageLineCase{"UpToTheThirdPage", 3, 5, 1, 3, "Page 3 (1 - 3)"},
                    PageLineCase{"NoRangeChosenInThePreview", 1, 1, 1, 0, "Page 1 of 1"},
                    // A preview is given no range of its own.
                    PageLineCase{"PreviewWithoutARange", 1, 3, 1, 0, "Page 1 of 3"},
                    PageLineCase{"PreviewWithoutAnyPage", 2, 3, 0, 0, "Page 2 of 3"}),
    [](const testing::TestParamInfo<PageLineCase>& info) { return std::string(info.param.name); });

// ---- Panes -----------------------------------------------------------------------------------------

TEST(PaneMaximize, TheSplitterLessTheBarOrTheSecondPaneWhenSmall)
{
    EXPECT_EQ(GetMaximizedPaneExtent(600, 250), 589);
    EXPECT_EQ(GetMaximizedPaneExtent(111, 40), 100);
    EXPECT_EQ(GetMaximizedPaneExtent(110, 40), 40);  // 99 pixels would be too small
    EXPECT_EQ(GetRestoredPaneExtent(411, 300), 200);
    EXPECT_EQ(GetRestoredPaneExtent(100, 30), 15);
}

}  // namespace
