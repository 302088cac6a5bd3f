// The summary grid base: rows built from a row table, groups that expand and collapse, and the
// texts the grid hands out.
#include <gtest/gtest.h>

#include <string>

#include "SummaryGridRows.h"
#include "XmlDocument.h"
#include "support/Utf8Check.h"

namespace {

const SUMMARY_ROW_INFO kNarrowTable[] = {
    {"Traffic", 1, 1, 0, 1},
    {"Total", 1, 0, 0, 0},
    {"", 0, 0, 0, 0},
};

// A summary row, a text row, a group with the captions and two counter rows.
const SUMMARY_ROW_INFO kTypicalTable[] = {
    {"Summary", 0, 1, 1, 1},
    {"Address", 0, 0, 1, 0},
    {"Traffic", 1, 1, 0, 0},
    {"In", 1, 0, 0, 0},
    {"Out", 1, 0, 0, 0},
    {"", 0, 0, 0, 0},
};

std::vector<std::string> Captions()
{
    return {"Packets", "Bytes", "Utilization"};
}

TEST(SummaryGridRows, CopyGivesEveryCellOfEveryRowFollowedByATab)
{
    CSummaryGridRows grid(kNarrowTable, Captions());
    ASSERT_EQ(grid.GetRowCount(), 2);
    EXPECT_EQ(grid.GetRow(0).Cells.size(), 2u);  // a narrow group row: its label and one caption
    EXPECT_EQ(grid.GetRow(1).Cells.size(), 4u);
    grid.SetCellText(1, 1, "12");
    EXPECT_EQ(grid.BuildCopyText(), "Traffic\tPackets\t\r\nTotal\t12\t\t\t\r\n");
}

TEST(SummaryGridRows, ATableThatBeginsWithItsEndBuildsNoRows)
{
    const SUMMARY_ROW_INFO empty[] = {{"", 0, 0, 0, 0}, {"Never", 1, 0, 0, 0}};
    CSummaryGridRows grid(empty, Captions());
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.BuildCopyText(), "");
}

TEST(SummaryGridRows, GroupRowsCarryTheCaptionsAndTheShading)
{
    CSummaryGridRows grid(kTypicalTable, Captions());
    ASSERT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetColumnCount(), 4);

    // The summary row: its label and one empty text, both shaded.
    const SUMMARY_GRID_ROW& summary = grid.GetRow(0);
    ASSERT_EQ(summary.Cells.size(), 2u);
    EXPECT_EQ(summary.Cells[1].Text, "");
    EXPECT_EQ(summary.Cells[0].Background, SUMMARY_GROUP_BACKGROUND);
    EXPECT_EQ(summary.Cells[1].Background, SUMMARY_GROUP_BACKGROUND);

    const SUMMARY_GRID_ROW& traffic = grid.GetRow(2);
    ASSERT_EQ(traffic.Cells.size(), 4u);
    EXPECT_EQ(traffic.Cells[1].Text, "Packets");
    EXPECT_EQ(traffic.Cells[3].Text, "Utilization");
    for (const SUMMARY_CELL& cell : traffic.Cells)
        EXPECT_EQ(cell.Background, SUMMARY_GROUP_BACKGROUND);

    // A text row has one value cell, a counter row one per column; both hang under their group
    // with a shaded label.
    EXPECT_EQ(grid.GetRow(1).Cells.size(), 2u);
    EXPECT_EQ(grid.GetRow(1).Parent, 0);
    EXPECT_EQ(grid.GetRow(4).Cells.size(), 4u);
    EXPECT_EQ(grid.GetRow(4).Parent, 2);
    EXPECT_EQ(grid.GetRow(4).Cells[0].Background, SUMMARY_CAPTION_BACKGROUND);
    EXPECT_EQ(grid.GetRow(4).Cells[1].Background, SUMMARY_DEFAULT_BACKGROUND);
    EXPECT_TRUE(grid.GetRow(4).Cells[1].RightAligned);
}

TEST(SummaryGridRows, CollapseAllThenExpandAllShowsEveryRowAgain)
{
    CSummaryGridRows grid(kTypicalTable, Captions());
    EXPECT_EQ(grid.GetShownRows().size(), 5u);
    grid.CollapseAll();
    EXPECT_EQ(grid.GetShownRows(), (std::vector<int>{0, 2}));
    grid.SetExpanded(2, true);
    EXPECT_EQ(grid.GetShownRows(), (std::vector<int>{0, 2, 3, 4}));
    grid.ExpandAll();
    EXPECT_EQ(grid.GetShownRows().size(), 5u);
    // Collapsed rows are still copied.
    grid.CollapseAll();
    EXPECT_EQ(grid.BuildCopyText().find("Out\t"), grid.BuildCopyText().rfind("Out\t"));
    EXPECT_NE(grid.BuildCopyText().find("Out\t"), std::string::npos);
}

TEST(SummaryGridRows, ARightClickCarriesTheClientPoint)
{
    const LPARAM param = MakeGridPointParam(10, 20);
    EXPECT_EQ((param >> 16) & 0xFFFF, 20);
    EXPECT_EQ(param & 0xFFFF, 10);
}

TEST(SummaryGridRows, BarCellsKeepTheirTextAndShare)
{
    CSummaryGridRows grid(kTypicalTable, Captions());
    grid.MakeBarCell(3, 1);
    grid.SetBarValue(3, 1, 50, 200, "50");
    grid.SetBarValue(4, 1, 50, 200, "50");  // a plain cell takes the text only
    const SUMMARY_CELL* bar = grid.GetCell(3, 1);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsBar);
    EXPECT_EQ(bar->Bar.GetPercent(), 25);
    EXPECT_EQ(bar->Text, "50");
    EXPECT_FALSE(grid.GetCell(4, 1)->IsBar);
    EXPECT_EQ(grid.GetCell(4, 1)->Text, "50");
    EXPECT_EQ(grid.GetCell(1, 2), nullptr);  // a text row has no second value cell
    grid.SetCellText(1, 3, "ignored");
    EXPECT_EQ(grid.GetCell(99, 0), nullptr);
}

// Cells carry what came off the wire: names from DNS answers can hold markup and control bytes.
TEST(SummaryGridRows, ExportsMakeWireTextsHarmless)
{
    CSummaryGridRows grid(kTypicalTable, Captions());
    grid.SetCellText(1, 1, "<script>a&b</script>\x01\tx");
    grid.SetCellText(3, 1, "=1+2");

    const std::string tab = grid.BuildTabText();
    EXPECT_NE(tab.find("Address\t<script>a&b</script>  x\r\n"), std::string::npos) << tab;
    EXPECT_NE(tab.find("In\t'=1+2\t\t\r\n"), std::string::npos) << tab;

    const std::string html = grid.BuildHtml("Doc <1>", "Nodes");
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;a&amp;b"), std::string::npos);
    EXPECT_NE(html.find("<title>Doc &lt;1&gt; - Nodes</title>"), std::string::npos);
    EXPECT_NE(html.find("<th bgcolor=\"#E1E1E1\" align=\"right\">Packets</th>"), std::string::npos) << html;

    const std::string xml = grid.BuildXml("Bandwidth by IP");
    EXPECT_EQ(xml.find('\x01'), std::string::npos);
    CXmlDocument document;
    ASSERT_TRUE(document.SetDocument(xml.c_str())) << xml;
    EXPECT_TRUE(document.IsWellFormed());
    EXPECT_NE(xml.find("<BandwidthbyIP>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<Group Name=\"Traffic\">"), std::string::npos);
    EXPECT_NE(xml.find("<Row Name=\"In\"><Packets>=1+2</Packets><Bytes></Bytes><Utilization></Utilization></Row>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<Row Name=\"Address\"><Value>&lt;script&gt;a&amp;b&lt;/script&gt;\tx</Value></Row>"),
              std::string::npos)
        << xml;
}

TEST(SummaryGridRows, ExportsOfANameOfAnyBytesAreValidUtf8)
{
    CSummaryGridRows grid(kTypicalTable, Captions());
    grid.SetCellText(1, 1, kHostileName);
    for (const std::string& file : {grid.BuildTabText(), grid.BuildHtml(kHostileName, "Nodes"), grid.BuildXml("Nodes")}) {
        EXPECT_TRUE(IsValidUtf8(file)) << file;
        EXPECT_EQ(file.find('\x7F'), std::string::npos) << file;
    }
}

}  // namespace
