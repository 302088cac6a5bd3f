// What a list grid hands out: the copied rows, the tab-delimited and the HTML exports, with cell
// texts that came off the wire made harmless for each reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ListExport.h"
#include "support/Utf8Check.h"

namespace {

const std::vector<std::string> kHeadings = {"Sequence", "Source", "Summary"};

std::string Cell(int row, int column)
{
    return "r" + std::to_string(row) + "c" + std::to_string(column);
}

TEST(ListCopy, HeadingLineThenTheSelectedRowsEndedByCrLf)
{
    bool limited = true;
    EXPECT_EQ(BuildListCopyText(kHeadings, {1, 4}, Cell, LIST_COPY_LIMIT, &limited),
              "Sequence\tSource\tSummary\r\nr1c0\tr1c1\tr1c2\r\nr4c0\tr4c1\tr4c2\r\n");
    EXPECT_FALSE(limited);
}

TEST(ListCopy, AllEmptyHeadingsGiveOnlyDataLines)
{
    EXPECT_EQ(BuildListCopyText({"", ""}, {0}, Cell), "r0c0\tr0c1\r\n");
}

TEST(ListCopy, ColumnsHeadedCAreLeftOut)
{
    EXPECT_EQ(BuildListCopyText({"Name", "C", "Size"}, {2}, Cell), "Name\tSize\r\nr2c0\tr2c2\r\n");
}

TEST(ListCopy, AnEmptyCellIsAnEmptyField)
{
    auto cell = [](int, int column) { return column == 1 ? std::string() : std::string("x"); };
    EXPECT_EQ(BuildListCopyText({"A", "B", "C2"}, {0}, cell), "A\tB\tC2\r\nx\t\tx\r\n");
}

TEST(ListCopy, TheLimitKeepsWholeLinesAndSaysSo)
{
    // The heading line is 25 bytes, every row line 16.
    bool limited = false;
    const std::string text = BuildListCopyText(kHeadings, {0, 1, 2, 3}, Cell, 25 + 2 * 16 + 5, &limited);
    EXPECT_EQ(text, "Sequence\tSource\tSummary\r\nr0c0\tr0c1\tr0c2\r\nr1c0\tr1c1\tr1c2\r\n");
    EXPECT_TRUE(limited);
    EXPECT_EQ(BuildListCopyText(kHeadings, {0, 1}, Cell, 25 + 2 * 16, &limited).size(), 25u + 2 * 16);
    EXPECT_FALSE(limited);
}

struct TabFieldCase {
    const char* name;
    const char* text;
    const char* field;
};

class TabFieldTest : public testing::TestWithParam<TabFieldCase> {};

TEST_P(TabFieldTest, MakesAHarmlessField)
{
    EXPECT_EQ(MakeTabField(GetParam().text), GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, TabFieldTest,
    testing::Values(TabFieldCase{"Plain", "UDP DNS (3009->53)", "UDP DNS (3009->53)"},
                    TabFieldCase{"TabAndLineBreaks", "a\tb\r\nc", "a b  c"},
                    TabFieldCase{"ControlByte", "x\x01y", "x y"},
                    TabFieldCase{"Formula", "=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
                    TabFieldCase{"Plus", "+1", "'+1"}, TabFieldCase{"At", "@SUM(A1)", "'@SUM(A1)"},
                    TabFieldCase{"MinusWord", "-cmd", "'-cmd"},
                    TabFieldCase{"NegativeNumber", "-0.000123", "-0.000123"}, TabFieldCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<TabFieldCase>& info) { return std::string(info.param.name); });

TEST(ListTab, HeadingsAndEveryRow)
{
    auto cell = [](int row, int column) { return row == 1 && column == 2 ? std::string("RRQ a\tb") : Cell(row, column); };
    EXPECT_EQ(BuildListTabText(kHeadings, 2, cell),
              "Sequence\tSource\tSummary\r\nr0c0\tr0c1\tr0c2\r\nr1c0\tr1c1\tRRQ a b\r\n");
}

TEST(ListHtml, EscapesEveryTextThatCameFromOutside)
{
    EXPECT_EQ(EscapeHtml("<a href='x'>&\"</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;");
    EXPECT_EQ(EscapeHtml("a\x01" "b"), "ab");
}

TEST(ListHtml, EveryExportOfAHostileNameIsValidUtf8WithoutControls)
{
    auto cell = [](int row, int column) { return row == 0 && column == 1 ? kHostileName : Cell(row, column); };
    const std::string html = BuildListHtml(kHostileName + ".zcf", "Nodes", 1, kHeadings, 2, cell,
                                           [](int) { return std::string(); });
    EXPECT_TRUE(IsValidUtf8(html)) << html;
    EXPECT_NE(html.find("evil\xEF\xBF\xBD\xEF\xBF\xBD-\xEF\xBF\xBD--host\xEF\xBF\xBD<"), std::string::npos)
        << html;
    EXPECT_EQ(html.find('\x7F'), std::string::npos);
    EXPECT_NE(html.find("charset=utf-8"), std::string::npos);
    const std::string tab = BuildListTabText(kHeadings, 2, cell);
    EXPECT_TRUE(IsValidUtf8(tab)) << tab;
    EXPECT_EQ(tab.find('\x7F'), std::string::npos);
}

TEST(ListHtml, ATableOfTheRowsInTheirColours)
{
    auto cell = [](int row, int column) {
        if (row == 0 && column == 2)
            return std::string("HTTP GET /<script>");
        return row == 1 && column == 1 ? std::string() : Cell(row, column);
    };
    auto colour = [](int row) { return row == 0 ? std::string("#0000FF") : std::string("red;x:y"); };
    const std::string html = BuildListHtml("<evil>.zcf", "Packets", 199, kHeadings, 2, cell, colour);
    EXPECT_NE(html.find("<TITLE>&lt;evil&gt;.zcf - Packets</TITLE>"), std::string::npos) << html;
    EXPECT_NE(html.find("<A NAME=\"view199\"></A>"), std::string::npos);
    EXPECT_NE(html.find("<TD BGCOLOR=\"#E1E1E1\" nowrap><B>Sequence</B></TD>\r\n<TD BGCOLOR=\"#E1E1E1\" nowrap><B>Source</B>"
                        "</TD>\r\n<TD BGCOLOR=\"#E1E1E1\" nowrap><B>Summary</B></TD>\r\n</TR>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<TD VALIGN=\"TOP\" nowrap><FONT COLOR=\"#0000FF\">HTTP GET /&lt;script&gt;</FONT></TD>"),
              std::string::npos)
        << html;
    // A colour that is not "#RRGGBB" never reaches the page; an empty cell stays a cell.
    EXPECT_NE(html.find("<TR>\r\n<TD VALIGN=\"TOP\" nowrap>r1c0</TD>\r\n<TD VALIGN=\"TOP\" nowrap></TD>\r\n"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("red;x:y"), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
}

}  // namespace
