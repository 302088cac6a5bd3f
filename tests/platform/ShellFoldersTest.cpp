#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/utsname.h>

#include "ShellFolders.h"
#include "support/TemporaryConfigHome.h"
#include "support/TestNames.h"

namespace {
struct WildcardCase {
    const char* Name;
    const char* FilterList;
    const char* Wildcard;
};

class FilterListToWildcardTest : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(FilterListToWildcardTest, GivesTheDialogsWildcard)
{
    EXPECT_EQ(FilterListToWildcard(GetParam().FilterList), GetParam().Wildcard);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FilterListToWildcardTest,
    ::testing::Values(
        WildcardCase{"CaptureSettings", "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||",
                     "Capture Files (*.zcf)|*.zcf;*.ZCF|All Files (*.*)|*"},
        WildcardCase{"SeveralPatterns", "Text (*.txt;*.csv)|*.txt;*.csv|Any|*.zcf;*.*||",
                     "Text (*.txt;*.csv)|*.txt;*.TXT;*.csv;*.CSV|Any|*.zcf;*.ZCF;*"},
        WildcardCase{"OtherSeparator", "Capture Files (*.zcf)!*.zcf!!", "Capture Files (*.zcf)|*.zcf;*.ZCF"},
        WildcardCase{"NoEmptyEnd", "HTML (*.htm)|*.htm|", "HTML (*.htm)|*.htm;*.HTM"},
        WildcardCase{"Empty", "", ""}, WildcardCase{"OnlySeparators", "||", ""},
        WildcardCase{"SpacesAfterSemicolons", "Libpcap Files (*.cap; *.pcap)|*.cap; *.pcap||",
                     "Libpcap Files (*.cap; *.pcap)|*.cap;*.CAP;*.pcap;*.PCAP"},
        WildcardCase{"AngleBracketsInText", "Sniffer Files <Network Associates> (*.cap, *.enc)|*.cap; *.enc||",
                     "Sniffer Files <Network Associates> (*.cap, *.enc)|*.cap;*.CAP;*.enc;*.ENC"},
        WildcardCase{"WithoutTheEmptyEnd", "Text Files (*.txt)|*.txt", "Text Files (*.txt)|*.txt;*.TXT"},
        WildcardCase{"DescriptionWithoutPatterns", "Text Files (*.txt)|*.txt|Dangling|",
                     "Text Files (*.txt)|*.txt;*.TXT"},
        WildcardCase{"EmptyPatternsLeftOut", "Nothing| ; |Text|*.txt||", "Text|*.txt;*.TXT"},
        // The dialog matches case: a name written in either case shows under its pattern.
        WildcardCase{"EitherCase", "Names (*.HST)|*.HST;*.Hst;NAMES.*;*.hst||", "Names (*.HST)|*.HST;*.hst;*.Hst;NAMES.*;names.*"},
        WildcardCase{"WithoutLetters", "Numbered|*.001||", "Numbered|*.001"}),
    test_support::ParamName());

class ShellFoldersTest : public test_support::TemporaryConfigHome {
protected:
    void WriteUserDirs(const std::string& text) const
    {
        std::filesystem::create_directories(ConfigHome());
        std::ofstream(ConfigHome() + "/user-dirs.dirs") << text;
    }
};

TEST_F(ShellFoldersTest, PathsSplitAtTheirLastSlash)
{
    struct Row {
        const char* Path;
        std::string Folder;
        const char* FileName;
    };
    const Row rows[] = {
        {"/data/x.zcf", "/data", "x.zcf"},
        {"/x.zcf", "/", "x.zcf"},
        {"/data/captures/", "/data/captures", ""},
        {"", HomeFolder(), ""},
        {"x.zcf", HomeFolder(), ""},
    };
    for (const Row& row : rows) {
        std::string folder = "stale";
        std::string fileName = "stale";
        PrepareFileDialogPaths(row.Path, &folder, &fileName);
        EXPECT_EQ(folder, row.Folder) << row.Path;
        EXPECT_EQ(fileName, row.FileName) << row.Path;
    }
}

TEST_F(ShellFoldersTest, DocumentsFolderIsTheUsersWhenItExistsElseHome)
{
    EXPECT_EQ(GetDocumentsFolder(), HomeFolder());
    WriteUserDirs("# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(GetDocumentsFolder(), HomeFolder());
    std::filesystem::create_directories(HomeFolder() + "/Dokumente");
    EXPECT_EQ(GetDocumentsFolder(), HomeFolder() + "/Dokumente");
    std::string folder;
    std::string fileName;
    PrepareFileDialogPaths("", &folder, &fileName);
    EXPECT_EQ(folder, HomeFolder() + "/Dokumente");
}

TEST(DocumentsFolderFromUserDirsTest, ReadsTheAssignment)
{
    struct Row {
        const char* Text;
        const char* Folder;
    };
    const Row rows[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u/Documents"},
        {"  XDG_DOCUMENTS_DIR=\"/srv/docs\"\r\n", "/srv/docs"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"", "/home/u/My \"Docs\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/u"},
        {"#XDG_DOCUMENTS_DIR=\"/srv/docs\"", ""},
        {"XDG_DOCUMENTS_DIR_OLD=\"/srv/docs\"", ""},
        {"XDG_DOCUMENTS_DIR=\"docs\"", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/docs\"", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DocumentsFolderFromUserDirs(row.Text, "/home/u"), row.Folder) << row.Text;
}

TEST(ModuleFolderTest, IsTheRunningProgramsFolder)
{
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(GetModuleFolderPath("VENDOR.INI"), program.parent_path().string() + "/VENDOR.INI");
}

TEST(SystemVersionTextTest, NamesTheDistributionKernelAndMachine)
{
    struct Row {
        const char* OsRelease;
        const char* Text;
    };
    const Row rows[] = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\n",
         "Debian GNU/Linux 12 (bookworm), Linux 6.1.0, x86_64"},
        {"NAME='Fedora Linux'\n", "Fedora Linux, Linux 6.1.0, x86_64"},
        {"", "Linux 6.1.0, x86_64"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FormatSystemVersionText(row.OsRelease, "Linux", "6.1.0", "x86_64"), row.Text) << row.OsRelease;
    EXPECT_EQ(FormatSystemVersionText("", "", "", ""), "");

    utsname names {};
    ASSERT_EQ(uname(&names), 0);
    const std::string text = GetSystemVersionText();
    EXPECT_NE(text.find(std::string(names.release) + ", " + names.machine), std::string::npos) << text;
}
}  // namespace
