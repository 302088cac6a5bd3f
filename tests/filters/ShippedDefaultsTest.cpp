#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "CaptureFilterProfiles.h"
#include "ProfileTestFolders.h"
#include "StatisticsFilterProfiles.h"
#include "support/GoldenFile.h"

namespace {
// The shipped defaults files are data in the source tree, made from the built-in defaults. Running
// the tests with ZELNA_UPDATE_GOLDEN=1 writes them anew (after a change of the defaults).
const std::string kSourceData = ZELNA_SOURCE_DATA_DIR "/";
const std::string kBuildData = ZELNA_DATA_DIR;

template <class STORE>
void CheckShipped(const char* name)
{
    const std::vector<BYTE> expected = STORE::BuildShippedImage();
    if (!test_support::ExpectMatchesGoldenFile(kSourceData + name, std::string(expected.begin(), expected.end())))
        return;  // the build folder gets the new file when cmake runs again
    std::vector<BYTE> source, built;
    ASSERT_TRUE(ReadWholeFile(kSourceData + name, &source)) << kSourceData + name;
    ASSERT_TRUE(ReadWholeFile(kBuildData + "/" + name, &built));
    EXPECT_TRUE(built == source) << "the build's copy of " << name << " is stale";
}

TEST(ShippedDefaults, CaptureDefEqualsTheBuiltInDefaults)
{
    CheckShipped<CCaptureFilterProfiles>("CAPTURE.DEF");
}

TEST(ShippedDefaults, NetworkStatisticsDefEqualsTheBuiltInDefaults)
{
    CheckShipped<CStatisticsFilterProfiles>("NetworkStatistics.DEF");
}

class ShippedDefaultsLoad : public ProfileFoldersTest {};

// A first start without profiles of the user's own gives the built-in state from the shipped files.
TEST_F(ShippedDefaultsLoad, FirstStartLoadsTheShippedFiles)
{
    setenv("ZELNA_DATA_DIR", kBuildData.c_str(), 1);
    auto capture = std::make_unique<CCaptureFilterProfiles>();
    ASSERT_TRUE(capture->Load()) << capture->GetMessage();
    EXPECT_EQ(capture->GetMessageId(), 0u);
    EXPECT_TRUE(capture->BuildFileImage() == CCaptureFilterProfiles().BuildFileImage());
    auto statistics = std::make_unique<CStatisticsFilterProfiles>();
    ASSERT_TRUE(statistics->Load()) << statistics->GetMessage();
    EXPECT_TRUE(statistics->BuildFileImage() == CStatisticsFilterProfiles().BuildFileImage());
}
}  // namespace
