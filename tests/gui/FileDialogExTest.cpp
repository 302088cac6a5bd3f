#include <string>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "CaptureFileSaver.h"
#include "FileDialogEx.h"
#include "GuiTestSupport.h"
#include "TopLevelToolkit.h"
#include "support/TempFolder.h"

// The dialog itself runs a modal loop of the system's file chooser, which the tests cannot drive:
// what is checked here is what the caller's arguments become.

TEST(FileDialogExTest, TakesTheWindowsFilter)
{
    CFileDialogEx dialog(false, "ZCF", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||");
    EXPECT_EQ(dialog.GetWildcard(), "Capture Files (*.zcf)|*.zcf;*.ZCF|All Files (*.*)|*");
    EXPECT_EQ(dialog.GetDefaultExtension(), "ZCF");
}

// The system's chooser matches names with their letters' case. The Network Names dialog exports to
// "NAMES.HST" (its default extension) and imports through "*.hst": the file it wrote must show.
TEST(FileDialogExTest, TheChooserShowsANameOfEitherCaseUnderItsPattern)
{
    // GtkFileFilterInfo as GTK 3 declares it, and its GTK_FILE_FILTER_DISPLAY_NAME.
    struct FILTER_INFO {
        int Contains;
        const char* FileName;
        const char* Uri;
        const char* DisplayName;
        const char* MimeType;
    };
    constexpr int kDisplayName = 1 << 2;
    using GetFilter = void* (*)(void* chooser);
    using Filter = int (*)(void* filter, const FILTER_INFO* info);
    const auto getFilter = reinterpret_cast<GetFilter>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
    const auto filter = reinterpret_cast<Filter>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
    ASSERT_NE(getFilter, nullptr);
    ASSERT_NE(filter, nullptr);

    CFileDialogEx dialog(true, "HST", "", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                         "Network Names Files (*.hst)|*.hst|All Files (*.*)|*.*||");
    void* shown = getFilter(dialog.GetHandle());
    ASSERT_NE(shown, nullptr);
    const struct {
        const char* Name;
        bool Shown;
    } names[] = {{"names.hst", true}, {"NAMES.HST", true}, {"names.txt", false}};
    for (const auto& name : names) {
        const FILTER_INFO info{kDisplayName, nullptr, nullptr, name.Name, nullptr};
        EXPECT_EQ(filter(shown, &info) != 0, name.Shown) << name.Name;
    }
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

// Choosing another type in the save dialog gives the name in its field that type's extension (a
// name typed without one gets it when the dialog closes: FileDialogFilterTest), so that a capture
// saved as a Network Monitor file is not written under the name of an own capture file.
TEST(FileDialogExTest, TheNameFollowsTheChosenFileType)
{
    const test_support::TempFolder folder;
    CFileDialogEx dialog(false, "ZCF", folder.File("monday"), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                         CAPTURE_SAVE_FILTER);
    SetChooserTypedName(&dialog, "monday.zcf");
    dialog.SetOfnFilterIndex(SAVE_FILTER_NETMON2);
    EXPECT_EQ(ChooserTypedName(&dialog), "monday.cap");
    dialog.SetOfnFilterIndex(SAVE_FILTER_LIBPCAP);  // "*.cap; *.pcap": a .cap name stays
    EXPECT_EQ(ChooserTypedName(&dialog), "monday.cap");
    dialog.SetOfnFilterIndex(SAVE_FILTER_SNIFFER_DOS);
    EXPECT_EQ(ChooserTypedName(&dialog), "monday.enc");
    dialog.SetOfnFilterIndex(SAVE_FILTER_OWN);
    EXPECT_EQ(ChooserTypedName(&dialog), "monday.ZCF");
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
