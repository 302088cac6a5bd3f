#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CaptureFileType.h"
#include "support/TempFolder.h"

using test_support::TempFolder;

namespace {
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(CaptureFileType, PackageNamesTheTypeAndThePattern)
{
    const std::string xml = MakeCaptureMimePackage("Veltrix <Packet> Capture");
    EXPECT_NE(xml.find("<mime-type type=\"application/x-zelna-capture\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<comment>Veltrix &lt;Packet&gt; Capture</comment>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<glob pattern=\"*.zcf\"/>"), std::string::npos) << xml;
}

// Without compatibility only the open command is written; with it an icon and a Print action too.
TEST(CaptureFileType, EntryOpensFilesAndPrintsOnlyWithCompatibility)
{
    const std::string plain = MakeCaptureDesktopEntry("/opt/zelna/zelna", "Veltrix/Ethernet", FALSE);
    EXPECT_NE(plain.find("Exec=\"/opt/zelna/zelna\" %f\n"), std::string::npos) << plain;
    EXPECT_NE(plain.find("MimeType=application/x-zelna-capture;\n"), std::string::npos);
    EXPECT_EQ(plain.find("Icon="), std::string::npos);
    EXPECT_EQ(plain.find("Print"), std::string::npos);
    const std::string compat = MakeCaptureDesktopEntry("/opt/zelna/zelna", "Veltrix/Ethernet", TRUE);
    EXPECT_NE(compat.find("Icon=/opt/zelna/zelna\n"), std::string::npos) << compat;
    EXPECT_NE(compat.find("Exec=\"/opt/zelna/zelna\" /p %f\n"), std::string::npos) << compat;
}

TEST(CaptureFileType, ProgramPathIsOneQuotedArgument)
{
    const std::string entry = MakeCaptureDesktopEntry("/home/a b/$x\"y/100%/zelna", "T", FALSE);
    EXPECT_NE(entry.find("Exec=\"/home/a b/\\\\$x\\\\\"y/100%%/zelna\" %f\n"), std::string::npos) << entry;
}

TEST(CaptureFileType, RegistrationWritesThePackageAndTheEntry)
{
    TempFolder home;
    ASSERT_TRUE(RegisterCaptureFileType(home.Path(), "/usr/bin/zelna", FALSE));
    EXPECT_NE(ReadText(home.File("mime/packages/zelna.xml")).find("*.zcf"), std::string::npos);
    EXPECT_NE(ReadText(home.File("applications/zelna.desktop")).find("Exec=\"/usr/bin/zelna\" %f"), std::string::npos);
    // Registering again finds its own package and rewrites it.
    EXPECT_TRUE(RegisterCaptureFileType(home.Path(), "/usr/bin/zelna", FALSE));
    EXPECT_EQ(FindPatternOwner(home.File("mime/packages"), "*.zcf", "other.xml"), "application/x-zelna-capture");
}

// A pattern another type already claims is not taken from it.
TEST(CaptureFileType, APatternOfAnotherTypeIsLeftToIt)
{
    TempFolder home;
    std::filesystem::create_directories(home.File("mime/packages"));
    std::ofstream(home.File("mime/packages/other.xml"))
        << "<mime-info><mime-type type=\"application/x-other\"><glob pattern=\"*.zcf\"/></mime-type></mime-info>";
    ASSERT_TRUE(RegisterCaptureFileType(home.Path(), "/usr/bin/zelna", FALSE));
    EXPECT_FALSE(std::filesystem::exists(home.File("mime/packages/zelna.xml")));
    EXPECT_TRUE(std::filesystem::exists(home.File("applications/zelna.desktop")));
}

namespace {
namespace fs = std::filesystem;

// A stand-in program file with a given age, and a registration file with another.
void SetAge(const std::string& path, std::chrono::hours age)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}
}  // namespace

TEST(CaptureFileTypeAtStart, TheFirstStartWritesBothFilesAndTheNextNone)
{
    TempFolder home;
    std::ofstream(home.File("zelna")) << "program";
    SetAge(home.File("zelna"), std::chrono::hours(48));
    const CAPTURE_TYPE_REGISTRATION first = RegisterCaptureFileTypeAtStart(home.Path(), home.File("zelna"), FALSE);
    EXPECT_TRUE(first.Ok);
    EXPECT_TRUE(first.MimePackage);
    EXPECT_TRUE(first.DesktopEntry);
    EXPECT_EQ(fs::status(home.File("applications/zelna.desktop")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    const CAPTURE_TYPE_REGISTRATION second = RegisterCaptureFileTypeAtStart(home.Path(), home.File("zelna"), FALSE);
    EXPECT_TRUE(second.Ok);
    EXPECT_FALSE(second.MimePackage);
    EXPECT_FALSE(second.DesktopEntry);
}

// An entry the user changed after the program was installed stays; an older one is brought up to
// date by the program that is newer than it.
TEST(CaptureFileTypeAtStart, ANewerEntryStaysAndAnOlderOneIsReplaced)
{
    TempFolder home;
    std::ofstream(home.File("zelna")) << "program";
    fs::create_directories(home.File("applications"));
    std::ofstream(home.File("applications/zelna.desktop")) << "[Desktop Entry]\nExec=mine %f\n";
    SetAge(home.File("zelna"), std::chrono::hours(48));
    SetAge(home.File("applications/zelna.desktop"), std::chrono::hours(1));
    CAPTURE_TYPE_REGISTRATION result = RegisterCaptureFileTypeAtStart(home.Path(), home.File("zelna"), FALSE);
    EXPECT_TRUE(result.Ok);
    EXPECT_FALSE(result.DesktopEntry);
    EXPECT_EQ(ReadText(home.File("applications/zelna.desktop")), "[Desktop Entry]\nExec=mine %f\n");

    SetAge(home.File("applications/zelna.desktop"), std::chrono::hours(72));
    result = RegisterCaptureFileTypeAtStart(home.Path(), home.File("zelna"), FALSE);
    EXPECT_TRUE(result.DesktopEntry);
    EXPECT_NE(ReadText(home.File("applications/zelna.desktop")).find("MimeType=application/x-zelna-capture;"),
              std::string::npos);
}

TEST(CaptureFileTypeAtStart, AnUnwritableFolderIsReported)
{
    TempFolder home;
    std::ofstream(home.File("applications")) << "a file where the folder should be";
    EXPECT_FALSE(RegisterCaptureFileTypeAtStart(home.Path(), "/usr/bin/zelna", FALSE).Ok);
}
