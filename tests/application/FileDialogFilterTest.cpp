#include <string>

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
