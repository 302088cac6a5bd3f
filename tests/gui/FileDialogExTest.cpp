#include <string>

#include <gtest/gtest.h>

#include "FileDialogEx.h"
#include "GuiTestSupport.h"

// The dialog itself runs a modal loop of the system's file chooser, which the tests cannot drive:
// what is checked here is what the caller's arguments become.

TEST(FileDialogExTest, TakesTheWindowsFilter)
{
    CFileDialogEx dialog(false, "ZCF", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||");
    EXPECT_EQ(dialog.GetWildcard(), "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*");
    EXPECT_EQ(dialog.GetDefaultExtension(), "ZCF");
}

TEST(FileDialogExTest, StartsInTheFolderOfTheInitialName)
{
    CFileDialogEx dialog(false, ".ZCF", "/tmp/captures/monday", OFN_OVERWRITEPROMPT, "");
    EXPECT_EQ(dialog.GetDirectory(), "/tmp/captures");
    EXPECT_EQ(dialog.GetFilename(), "monday");
    EXPECT_EQ(dialog.GetDefaultExtension(), "ZCF");
    EXPECT_EQ(dialog.GetMessage(), "Save As");
}

TEST(FileDialogExTest, FilterIndexCountsFromOne)
{
    CFileDialogEx dialog(true, "", "", OFN_FILEMUSTEXIST,
                         "Capture Files (*.zcf)|*.zcf|Libpcap Files (*.cap; *.pcap)|*.cap; *.pcap||");
    dialog.SetOfnFilterIndex(2);
    EXPECT_EQ(dialog.GetFilterIndex(), 1);
    EXPECT_EQ(dialog.GetOfnFilterIndex(), 2u);
    dialog.SetOfnFilterIndex(0);
    EXPECT_EQ(dialog.GetOfnFilterIndex(), 1u);
}

namespace {

struct STYLE_CASE {
    const char* Name;
    bool Open;
    DWORD Flags;
    long Style;
};

const STYLE_CASE kStyleCases[] = {
    {"SaveWithOverwritePrompt", false, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR,
     wxFD_SAVE | wxFD_OVERWRITE_PROMPT},
    {"SaveWithoutPrompt", false, OFN_HIDEREADONLY, wxFD_SAVE},
    // wx refuses multiple selection in a save dialog; Windows ignores it there.
    {"SaveIgnoresOpenFlags", false, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, wxFD_SAVE},
    {"OpenFileMustExist", true, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, wxFD_OPEN | wxFD_FILE_MUST_EXIST},
    {"OpenMultiple", true, OFN_ALLOWMULTISELECT | OFN_EXPLORER, wxFD_OPEN | wxFD_MULTIPLE},
    {"OpenIgnoresOverwritePrompt", true, OFN_OVERWRITEPROMPT, wxFD_OPEN},
};

class FileDialogStyleTest : public testing::TestWithParam<STYLE_CASE> {};

}  // namespace

TEST_P(FileDialogStyleTest, MapsTheWindowsFlags)
{
    EXPECT_EQ(CFileDialogEx::StyleFromFlags(GetParam().Open, GetParam().Flags), GetParam().Style);
}

INSTANTIATE_TEST_SUITE_P(Flags, FileDialogStyleTest, testing::ValuesIn(kStyleCases),
                         [](const testing::TestParamInfo<STYLE_CASE>& info) { return std::string(info.param.Name); });

TEST(FileDialogExTest, AMultipleSelectionDialogCanBeMade)
{
    CFileDialogEx dialog(true, "", "", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, "All Files (*.*)|*.*||");
    EXPECT_TRUE(dialog.HasFlag(wxFD_MULTIPLE));
    EXPECT_EQ(dialog.GetWildcard(), "All Files (*.*)|*");
}
