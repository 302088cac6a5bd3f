#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FileDialogFilter.h"

TEST(DefaultExtensionTest, AppendedOnlyToANameWithoutExtension)
{
    EXPECT_EQ(WithDefaultExtension("/tmp/capture", "ZCF"), "/tmp/capture.ZCF");
    EXPECT_EQ(WithDefaultExtension("/tmp/capture.pcap", "ZCF"), "/tmp/capture.pcap");
    EXPECT_EQ(WithDefaultExtension("/tmp/capture.", "ZCF"), "/tmp/capture.");
    EXPECT_EQ(WithDefaultExtension("capture", "ZCF"), "capture.ZCF");
}

TEST(DefaultExtensionTest, ADotInTheFolderIsNoExtension)
{
    EXPECT_EQ(WithDefaultExtension("/tmp/v1.2/capture", "ZCF"), "/tmp/v1.2/capture.ZCF");
}

TEST(DefaultExtensionTest, AHiddenFileNameHasNoExtension)
{
    EXPECT_EQ(WithDefaultExtension("/tmp/.capture", "ZCF"), "/tmp/.capture.ZCF");
}

TEST(DefaultExtensionTest, NothingToAppendOrNothingToAppendTo)
{
    EXPECT_EQ(WithDefaultExtension("/tmp/capture", ""), "/tmp/capture");
    EXPECT_EQ(WithDefaultExtension("", "ZCF"), "");
    EXPECT_EQ(WithDefaultExtension("/tmp/", "ZCF"), "/tmp/");
}

namespace {

struct FILE_TYPE_NAME_CASE {
    const char* Name;
    const char* Patterns;
    const char* Wanted;
};

// The save dialog's default extension is "ZCF"; its own type's pattern is "*.zcf".
const FILE_TYPE_NAME_CASE kFileTypeNameCases[] = {
    {"monday.zcf", "*.cap", "monday.cap"},
    {"monday.zcf", "*.cap;*.pcap", "monday.cap"},
    {"monday.pcap", "*.cap;*.pcap", "monday.pcap"},  // already one of the type's
    {"monday.CAP", "*.cap", "monday.CAP"},           // whatever its case
    {"monday.cap", "*.zcf", "monday.ZCF"},           // in the default's spelling
    {"monday", "*.cap", "monday"},                   // the extension comes when the dialog closes
    {".monday", "*.cap", ".monday"},                 // a hidden name, not an extension
    {"monday.zcf", "*", "monday.zcf"},               // a type of any file
    {"monday.zcf", "", "monday.zcf"},
    {"week.1.zcf", "*.enc", "week.1.enc"},
};

}  // namespace

TEST(FileTypeNameTest, TheNameTakesTheChosenTypesExtension)
{
    for (const FILE_TYPE_NAME_CASE& each : kFileTypeNameCases)
        EXPECT_EQ(NameForFileType(each.Name, each.Patterns, "ZCF"), each.Wanted) << each.Name << " as " << each.Patterns;
}

TEST(FileTypeNameTest, OnlyPatternsOfOneExtensionNameOne)
{
    EXPECT_EQ(FileTypeExtensions("*.cap; *.pcap"), (std::vector<std::string>{"cap", "pcap"}));
    EXPECT_EQ(FileTypeExtensions("*;*.*;capture.*;*.c?p;*.[ab]"), std::vector<std::string>{});
    EXPECT_EQ(ExtensionForFileType("*.cap;*.enc", "ZCF"), "cap");
    EXPECT_EQ(ExtensionForFileType("*", "ZCF"), "ZCF");
    EXPECT_EQ(ExtensionForFileType("*.zcf", "ZCF"), "ZCF");
}

TEST(FileTypeNameTest, ATypesPatternsAreFoundByItsIndex)
{
    const char* wildcard = "Capture Files (*.zcf)|*.zcf|Libpcap Files (*.cap; *.pcap)|*.cap;*.pcap|All Files|*";
    EXPECT_EQ(FileTypePatternsAt(wildcard, 0), "*.zcf");
    EXPECT_EQ(FileTypePatternsAt(wildcard, 1), "*.cap;*.pcap");
    EXPECT_EQ(FileTypePatternsAt(wildcard, 2), "*");
    EXPECT_EQ(FileTypePatternsAt(wildcard, 3), "");
    EXPECT_EQ(FileTypePatternsAt(wildcard, -1), "");
    EXPECT_EQ(FileTypePatternsAt("", 0), "");
}

TEST(DocumentPromptFilterTest, TwoTemplatesOfOneTypeGiveOneEntryAndAllFiles)
{
    const DOCUMENT_FILE_TYPE capture{"Capture Files (*.zcf)", "*.zcf"};
    EXPECT_EQ(MakeDocumentPromptFilter({capture, capture}), "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||");
}

TEST(DocumentPromptFilterTest, TypesWithoutAFilterAreLeftOut)
{
    EXPECT_EQ(MakeDocumentPromptFilter({{"", "*.x"}, {"Text (*.txt)", "*.txt"}, {"Nothing", ""}}),
              "Text (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(MakeDocumentPromptFilter({}), "All Files (*.*)|*.*||");
}
