// The one-table HTML report: its exact lines, the colspan of a cell that spans the rest of its row,
// cell colours, thousands separators, and texts from outside that must stay text in the page.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "HtmlReportWriter.h"
#include "WinTypes.h"
#include "support/Utf8Check.h"

namespace {

class HtmlReportWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("html-report-" + std::to_string(getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        ASSERT_TRUE(m_Writer.Open((m_Folder / "report.htm").string()));
        REPORT_SYSTEM_FACTS facts;
        facts.Application = "ZELNA";
        facts.OperatingSystem = "Debian GNU/Linux 12 (bookworm)";
        facts.KernelRelease = "6.1.0";
        facts.ComputerName = "bench<1>";
        facts.IpAddress = "192.0.2.7";
        facts.Processors = 4;
        m_Writer.SetSystemFacts(facts);
        m_Writer.SetCreationTime("12/16/26", "17:30:00");
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // The text written after the table's start, when the table has these four columns.
    std::string RowText()
    {
        const std::string all = m_Writer.Text();
        return all.substr(all.rfind("</TR>\r\n", all.size() - 8) + 7);
    }

    std::filesystem::path m_Folder;
    CHtmlReportWriter m_Writer;
};

TEST_F(HtmlReportWriterTest, HeaderTableAndFooterLines)
{
    m_Writer.WriteHeader("", "Protocols");
    m_Writer.DefineColumns({{"Name", HTML_ALIGN_NONE, 100}, {"Packets", HTML_ALIGN_RIGHT, 60}});
    m_Writer.AddCell(0, "HTTP");
    m_Writer.AddCell(0, CHtmlReportWriter::InsertThousands("1234567"));
    m_Writer.WriteRow();
    m_Writer.EndReport();
    EXPECT_EQ(m_Writer.Text(),
              "<HTML>\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">\r\n"
              "<TITLE>Protocols</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<H2>Protocols</H2>\r\n"
              "<H3>Created on 12/16/26 at 17:30:00</H3>\r\n"
              "<TABLE WIDTH=\"160\" BORDER=\"1\" CELLPADDING=\"3\" CELLSPACING=\"0\" bordercolor=\"#C0C0C0\">\r\n"
              "<TR>\r\n"
              "<TD WIDTH=\"100\" BGCOLOR=\"#E1E1E1\"><B>Name</B></TD>\r\n"
              "<TD WIDTH=\"60\" BGCOLOR=\"#E1E1E1\"><P ALIGN=\"RIGHT\"><B>Packets</B></TD>\r\n"
              "</TR>\r\n"
              "<TR>\r\n"
              "<TD VALIGN=\"TOP\" nowrap>HTTP</TD>\r\n"
              "<TD VALIGN=\"TOP\" nowrap><P ALIGN=\"RIGHT\">1,234,567</TD>\r\n"
              "</TR>\r\n"
              "</TABLE>\r\n</FONT>\r\n<PRE>\r\n<HR>\r\n"
              "Application:       ZELNA\r\n"
              "Operating system:  Debian GNU/Linux 12 (bookworm)\r\n"
              "Kernel version:    6.1.0\r\n"
              "Computer name:     bench&lt;1&gt;\r\n"
              "IP address:        192.0.2.7\r\n"
              "Total Processors:  4\r\n"
              "<HR>\r\n</PRE>\r\n</BODY>\r\n</HTML>\r\n");
}

TEST_F(HtmlReportWriterTest, ColumnsAddedOneByOneAndAllEmptyCaptions)
{
    m_Writer.AddColumn("Host", HTML_ALIGN_NONE, 50);
    m_Writer.AddColumn("Bytes", HTML_ALIGN_RIGHT, 70);
    m_Writer.BeginTable();
    EXPECT_NE(m_Writer.Text().find("<TABLE WIDTH=\"120\" "), std::string::npos);
    EXPECT_NE(m_Writer.Text().find("<TD BGCOLOR=\"#E1E1E1\" nowrap><P ALIGN=\"RIGHT\"><B>Bytes</B></TD>\r\n</TR>\r\n"),
              std::string::npos)
        << m_Writer.Text();

    CHtmlReportWriter blank;
    blank.DefineColumns({{"", HTML_ALIGN_NONE, 10}, {"", HTML_ALIGN_NONE, 10}});
    EXPECT_EQ(blank.Text(),
              "<TABLE WIDTH=\"20\" BORDER=\"1\" CELLPADDING=\"3\" CELLSPACING=\"0\" bordercolor=\"#C0C0C0\">\r\n");
}

TEST_F(HtmlReportWriterTest, SpanRestColourFontAndPreformatted)
{
    m_Writer.DefineColumns({{"A", 0, 1}, {"B", 0, 1}, {"C", 0, 1}, {"D", 0, 1}});
    m_Writer.AddCell(1, HTML_ALIGN_CENTER, RGB(255, 0, 0), "first", FALSE);
    m_Writer.AddCell(0, HTML_ALIGN_NONE, 0, "rest", TRUE);
    m_Writer.AddCell(0, "third");
    m_Writer.AddCell(0, "fourth");
    m_Writer.WriteRow("#0000FF");
    EXPECT_EQ(RowText(),
              "<TR>\r\n"
              "<TD VALIGN=\"TOP\" BGCOLOR=\"FF0000\" nowrap><PRE><FONT COLOR=\"#0000FF\"><P ALIGN=\"CENTER\">first"
              "</FONT></PRE></TD>\r\n"
              "<TD VALIGN=\"TOP\" nowrap colspan=\"3\"><FONT COLOR=\"#0000FF\">rest</FONT></TD>\r\n"
              "</TR>\r\n");
}

TEST_F(HtmlReportWriterTest, HostileTextsStayText)
{
    m_Writer.WriteHeader("<script>alert(1)</script>", "a & b");
    m_Writer.DefineColumns({{"<b>", 0, 1}, {"x", 0, 1}});
    m_Writer.AddCells(0, "<img src=x onerror=alert(1)>\t\t\"quoted\"");
    m_Writer.WriteRow("red\"><script>");
    const std::string& text = m_Writer.Text();
    EXPECT_EQ(text.find("<script>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<img"), std::string::npos);
    EXPECT_NE(text.find("<TITLE>&lt;script&gt;alert(1)&lt;/script&gt;</TITLE>"), std::string::npos);
    EXPECT_NE(text.find("<H2>a &amp; b</H2>"), std::string::npos);
    EXPECT_NE(text.find("<B>&lt;b&gt;</B>"), std::string::npos);
    EXPECT_NE(text.find("&quot;quoted&quot;"), std::string::npos);
    EXPECT_NE(text.find("<FONT COLOR=\"red&quot;&gt;&lt;script&gt;\">"), std::string::npos);
    // Two tabs between the pieces still give two cells.
    size_t cells = 0;
    for (size_t at = text.find("<TD VALIGN"); at != std::string::npos; at = text.find("<TD VALIGN", at + 1))
        ++cells;
    EXPECT_EQ(cells, 2u);
}

TEST_F(HtmlReportWriterTest, ANameOfAnyBytesIsWrittenAsValidUtf8)
{
    m_Writer.WriteHeader(kHostileName, kHostileName);
    m_Writer.DefineColumns({{"Name", 0, 1}});
    m_Writer.AddCell(0, kHostileName);
    m_Writer.WriteRow();
    EXPECT_TRUE(IsValidUtf8(m_Writer.Text())) << m_Writer.Text();
    EXPECT_EQ(m_Writer.Text().find('\x7F'), std::string::npos);
    EXPECT_NE(m_Writer.Text().find("<TD VALIGN=\"TOP\" nowrap>evil\xEF\xBF\xBD"), std::string::npos) << m_Writer.Text();
}

TEST(HtmlReportThousands, GroupsTheRunFromTheFirstDigit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"1234567", "1,234,567"}, {"12345.50", "12,345.50"}, {"999", "999"},     {"1000", "1,000"},
        {"x 123456 KB", "x 123,456 KB"}, {"", ""},           {"none", "none"}, {"123456789012", "123,456,789,012"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CHtmlReportWriter::InsertThousands(text), expected) << text;
}

TEST_F(HtmlReportWriterTest, WritesTheFileOwnerOnlyAndRefusesAMissingFolder)
{
    m_Writer.WriteHeader("t", "h");
    ASSERT_TRUE(m_Writer.Close());
    struct stat info {};
    ASSERT_EQ(stat((m_Folder / "report.htm").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream file(m_Folder / "report.htm", std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str().rfind("<HTML>\r\n", 0), 0u);

    CHtmlReportWriter other;
    EXPECT_FALSE(other.Open((m_Folder / "missing" / "r.htm").string()));
    EXPECT_FALSE(other.Open(m_Folder.string()));
}

}  // namespace
