// The protocol colours page over a copy of the styles: a colour chosen on the bar belongs to the
// selected row, the resets touch colours only, and nothing reaches the live styles or PROTOCOL.STY
// before a commit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ProtocolColorsPageModel.h"
#include "SettingsFileHeader.h"
#include "UserFolders.h"
#include "support/TemporaryConfigHome.h"

namespace {

constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = 0x0000FF00;

std::vector<unsigned char> FileBytes()
{
    std::vector<unsigned char> bytes;
    ReadWholeFile(CProtocolStyles::GetFilePath(), &bytes);
    return bytes;
}

// Live styles as a user may have them: defaults in another face and size, HTTP in green.
class ProtocolColorsPage : public test_support::TemporaryConfigHome {
protected:
    void SetUp() override
    {
        TemporaryConfigHome::SetUp();
        // Faces and sizes are not the page's business: a file with Courier 10 pt bold shows they stay.
        m_Live.SetDefaultProtocolStyles();
        m_Live.SetProtocolColor(ROW_TCP_HTTP, kGreen);
        ASSERT_TRUE(m_Live.SaveProtocolStyles());
        std::vector<unsigned char> bytes = FileBytes();
        for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row) {
            PROTOCOL_STYLE style;
            unsigned char* at = bytes.data() + sizeof(SETTINGS_FILE_HEADER) + row * sizeof(PROTOCOL_STYLE);
            std::memcpy(&style, at, sizeof(style));
            std::memset(style.FaceName, 0, sizeof(style.FaceName));
            std::strcpy(style.FaceName, "Courier");
            style.PointSize = 10;
            style.Weight = 700;
            std::memcpy(at, &style, sizeof(style));
        }
        ASSERT_TRUE(WriteFileAtomically(CProtocolStyles::GetFilePath(), bytes.data(), bytes.size()));
        ASSERT_TRUE(m_Live.LoadProtocolStyles());
        // Written once more by the program, so the header's check value holds the edited faces.
        ASSERT_TRUE(m_Live.SaveProtocolStyles());
        m_Before = FileBytes();
    }

    void ExpectFacesKept() const
    {
        for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row) {
            const PROTOCOL_STYLE& style = m_Live.GetStyles()[row];
            EXPECT_STREQ(style.FaceName, "Courier") << row;
            EXPECT_EQ(style.PointSize, 10) << row;
            EXPECT_EQ(style.Weight, 700) << row;
        }
    }

    CProtocolStyles m_Live;
    std::vector<unsigned char> m_Before;
};

}  // namespace

TEST_F(ProtocolColorsPage, OpensOnTheFirstRowWithItsColour)
{
    m_Live.SetProtocolColor(0, kRed);
    const CProtocolColorsPageModel page(m_Live);
    EXPECT_EQ(page.GetSelected(), 0);
    EXPECT_EQ(page.GetBarColour(), kRed);
    EXPECT_EQ(page.GetColour(ROW_TCP_HTTP), kGreen);
}

TEST_F(ProtocolColorsPage, BarColourGoesToTheRowLeftAndToTheSelectedRowOnCommit)
{
    CProtocolColorsPageModel page(m_Live);
    page.Select(ROW_ICMP);
    page.SetBarColour(kRed);
    EXPECT_EQ(page.Select(ROW_TCP_HTTP), ROW_ICMP);
    EXPECT_EQ(page.GetColour(ROW_ICMP), kRed);
    EXPECT_EQ(page.GetBarColour(), kGreen);
    // Chosen for the selected row, then OK without selecting another one.
    page.SetBarColour(0x00123456);
    EXPECT_EQ(m_Live.GetStyles()[ROW_ICMP].Colour, 0x000080u) << "the live styles wait for the commit";
    page.Commit(m_Live);
    EXPECT_EQ(m_Live.GetStyles()[ROW_ICMP].Colour, kRed);
    EXPECT_EQ(m_Live.GetStyles()[ROW_TCP_HTTP].Colour, 0x00123456u);
    ExpectFacesKept();
}

TEST_F(ProtocolColorsPage, ResetToBlackThenCancelLeavesColoursAndFile)
{
    {
        CProtocolColorsPageModel page(m_Live);
        page.Select(ROW_TCP_HTTP);
        page.ResetToBlack();
        for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row)
            EXPECT_EQ(page.GetColour(row), 0u) << row;
    }  // Cancel: the page goes without a commit
    EXPECT_EQ(m_Live.GetStyles()[ROW_TCP_HTTP].Colour, kGreen);
    ASSERT_TRUE(m_Live.SaveProtocolStyles());
    EXPECT_EQ(FileBytes(), m_Before);
}

TEST_F(ProtocolColorsPage, ResetToBlackHoldsForTheSelectedRowToo)
{
    CProtocolColorsPageModel page(m_Live);
    page.Select(ROW_TCP_HTTP);
    page.ResetToBlack();
    page.Commit(m_Live);
    for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row)
        EXPECT_EQ(m_Live.GetStyles()[row].Colour, 0u) << row;
    ExpectFacesKept();
}

TEST_F(ProtocolColorsPage, ResetToDefaultsRestoresColoursAndKeepsFaces)
{
    CProtocolColorsPageModel page(m_Live);
    page.Select(ROW_TCP_HTTP);
    page.SetBarColour(kRed);
    page.Select(ROW_ICMP);
    page.ResetToDefaults();
    page.Commit(m_Live);
    CProtocolStyles defaults;
    defaults.SetDefaultProtocolStyles();
    for (int row = 0; row < PROTOCOL_STYLE_COUNT; ++row)
        EXPECT_EQ(m_Live.GetStyles()[row].Colour, defaults.GetStyles()[row].Colour) << row;
    ExpectFacesKept();
}

// What an edit writes: only the colour word of the edited row differs from the file before it.
TEST_F(ProtocolColorsPage, FileAfterAnEditDiffersInTheEditedColourOnly)
{
    CProtocolColorsPageModel page(m_Live);
    page.Select(ROW_TCP_HTTP);
    page.SetBarColour(0x00A1B2C3);
    page.Commit(m_Live);
    ASSERT_TRUE(m_Live.SaveProtocolStyles());
    const std::vector<unsigned char> after = FileBytes();
    ASSERT_EQ(after.size(), m_Before.size());
    const size_t colourAt = sizeof(SETTINGS_FILE_HEADER) + ROW_TCP_HTTP * sizeof(PROTOCOL_STYLE);
    const unsigned char expected[4] = {0xC3, 0xB2, 0xA1, 0x00};
    EXPECT_EQ(std::memcmp(after.data() + colourAt, expected, 4), 0);
    std::vector<size_t> differing;
    for (size_t at = sizeof(SETTINGS_FILE_HEADER); at < after.size(); ++at)
        if (after[at] != m_Before[at])
            differing.push_back(at);
    EXPECT_FALSE(differing.empty());
    for (size_t at : differing)
        EXPECT_TRUE(at >= colourAt && at < colourAt + 4) << "byte " << at;
    // The header's check value follows the records.
    EXPECT_NE(std::memcmp(after.data() + 20, m_Before.data() + 20, 4), 0);
}
