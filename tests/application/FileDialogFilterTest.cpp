#include <string>

#include <gtest/gtest.h>

#include "FileDialogFilter.h"

namespace {

struct FILTER_CASE {
    const char* Name;
    const char* Filter;
    const char* Wildcard;
};

const FILTER_CASE kFilterCases[] = {
    {"CaptureFilesAndAll", "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||",
     "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*"},
    {"SpacesAfterSemicolons", "Libpcap Files (*.cap; *.pcap)|*.cap; *.pcap||",
     "Libpcap Files (*.cap; *.pcap)|*.cap;*.pcap"},
    {"AngleBracketsInText", "Sniffer Files <Network Associates> (*.cap, *.enc)|*.cap; *.enc||",
     "Sniffer Files <Network Associates> (*.cap, *.enc)|*.cap;*.enc"},
    {"WithoutTheEmptyEnd", "Text Files (*.txt)|*.txt", "Text Files (*.txt)|*.txt"},
    {"AllFilesAmongOthers", "Some|*.a;*.*||", "Some|*.a;*"},
    {"DescriptionWithoutPatterns", "Text Files (*.txt)|*.txt|Dangling", "Text Files (*.txt)|*.txt"},
    {"EmptyPatternsLeftOut", "Nothing| ; |Text|*.txt||", "Text|*.txt"},
    {"Empty", "", ""},
    {"OnlyTheEnd", "||", ""},
};

class WildcardFromFilterTest : public testing::TestWithParam<FILTER_CASE> {};

}  // namespace

TEST_P(WildcardFromFilterTest, GivesTheGtkWildcard)
{
    EXPECT_EQ(WildcardFromFilter(GetParam().Filter), GetParam().Wildcard);
}

INSTANTIATE_TEST_SUITE_P(Filters, WildcardFromFilterTest, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FILTER_CASE>& info) { return std::string(info.param.Name); });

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
