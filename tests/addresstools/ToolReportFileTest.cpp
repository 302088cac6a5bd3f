// The reports the address look-up and ping tools save: the user's alone, whole, and a folder where
// no file can be made told apart from a file that could not be written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "ToolReportFile.h"
#include "support/TempFolder.h"

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

unsigned ModeOf(const std::string& path)
{
    struct stat file {};
    return stat(path.c_str(), &file) == 0 ? static_cast<unsigned>(file.st_mode & 0777) : 0u;
}

}  // namespace

TEST(ToolReportFile, AReportIsTheUsersAloneAndReplacesAnOlderOne)
{
    test_support::TempFolder folder;
    const std::string path = folder.File("trace.TXT");
    // An older report, readable by everyone, as the tools wrote them before.
    std::ofstream(path, std::ios::binary) << "an older and longer report";
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);

    const std::string text = "#\tIP Address\tName\tRT (ms)\r\n1\t10.99.0.2\t(name not found)\t0\r\n";
    EXPECT_EQ(SaveToolReport(path, text), ToolReportSave::Written);
    EXPECT_EQ(ReadText(path), text);
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(ToolReportFile, AFolderWhereNoFileCanBeMadeIsNotCreated)
{
    test_support::TempFolder folder;
    EXPECT_EQ(SaveToolReport(folder.File("missing/trace.txt"), "text"), ToolReportSave::NotCreated);
}
