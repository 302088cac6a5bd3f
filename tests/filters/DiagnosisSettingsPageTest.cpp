// The diagnosis page without its window: the event checks, the properties of the event shown, the
// clamping of thresholds and what reaches the profile.
#include <gtest/gtest.h>

#include <string>

#include "DiagnosisSettingsPageModel.h"
#include "StandalonePage.h"

namespace {

using Page = StandalonePage<CDiagnosisSettingsPageModel>;

CAPTURE_FILTER_PROFILE Defaults()
{
    CAPTURE_FILTER_PROFILE profile{};
    CCaptureFilterProfiles::SetDefaults(&profile);
    return profile;
}

constexpr int kHttp404 = 7;
constexpr int kSslSlowConnect = 14;
constexpr int kFtpSlowConnect = 3;
constexpr int kInvalidChecksum = 39;
constexpr int kTimeToLive = 69;

TEST(DiagnosisSettingsPage, OpensOnTheApplicationLayerGroup)
{
    Page page(Defaults());
    EXPECT_EQ(page.GetShownKind(), 0);
    EXPECT_FALSE(page.IsShownEvent());
    EXPECT_EQ(page.ShownName(), "Application Layer");
    EXPECT_EQ(page.ShownDescription(), "");
    EXPECT_EQ(page.ShownCauses(), "");
    EXPECT_EQ(page.ShownThreshold(), nullptr);
}

TEST(DiagnosisSettingsPage, ShowsAnEventsPropertiesFromTheProfile)
{
    const CAPTURE_FILTER_PROFILE profile = Defaults();
    Page page(profile);
    page.Show(kHttp404);
    EXPECT_EQ(page.ShownName(), "HTTP 404 Not Found Error");
    EXPECT_EQ(page.Tree().GetCheck(CHECK_TREE_FIRST_ID + kHttp404), profile.Diagnosis[kHttp404].Enabled != 0);
    EXPECT_EQ(page.GetColour(), profile.Diagnosis[kHttp404].Colour);
    EXPECT_EQ(page.GetSeverity(), DIAGNOSIS_WARNING);
    EXPECT_EQ(page.ShownThreshold(), nullptr);
    EXPECT_NE(page.ShownDescription(), "");
    page.Show(kSslSlowConnect);
    EXPECT_EQ(page.ShownThreshold(), nullptr) << "the SSL kinds offer colour and severity only";
}

struct ThresholdCase {
    const char* Name;
    int Kind;
    int Typed;
    int Shown;
    int16_t Stored;
};

class DiagnosisThresholdTest : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(DiagnosisThresholdTest, TypedValueIsClampedToTheKindsRange)
{
    const ThresholdCase& c = GetParam();
    Page page(Defaults());
    page.Show(c.Kind);
    EXPECT_EQ(page.SetThreshold(c.Typed), c.Shown);
    // Another item selected afterwards: the value stays in the copy and reaches the profile.
    page.Show(0);
    ASSERT_TRUE(page.Store());
    EXPECT_EQ(page.GetCopy().Diagnosis[c.Kind].Threshold, c.Stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosisThresholdTest,
                         ::testing::Values(ThresholdCase{"SlowConnectZero", kFtpSlowConnect, 0, 1, 1},
                                           ThresholdCase{"SlowConnectTooLarge", kFtpSlowConnect, 20000, 10000, 10000},
                                           ThresholdCase{"SlowConnectInRange", kFtpSlowConnect, 750, 750, 750},
                                           ThresholdCase{"TimeToLiveTooLarge", kTimeToLive, 300, 240, 240},
                                           ThresholdCase{"TimeToLiveNegative", kTimeToLive, -5, 0, 0},
                                           ThresholdCase{"TrueFlag", kInvalidChecksum, 1, 1, -1},
                                           ThresholdCase{"FalseFlag", kInvalidChecksum, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(DiagnosisSettingsPage, EditsOfTheShownEventReachTheCopyOnlyForEvents)
{
    const CAPTURE_FILTER_PROFILE profile = Defaults();
    Page page(profile);
    page.Show(kHttp404);
    page.SetColour(0x0000FF);
    page.SetSeverity(DIAGNOSIS_CRITICAL);
    page.Show(DIAGNOSIS_GROUP_TRANSPORT_ROW);
    page.SetColour(0x123456);  // a group has no properties: nothing changes
    ASSERT_TRUE(page.Store());
    EXPECT_EQ(page.GetCopy().Diagnosis[kHttp404].Colour, 0x0000FFu);
    EXPECT_EQ(page.GetCopy().Diagnosis[kHttp404].Severity, DIAGNOSIS_CRITICAL);
    EXPECT_EQ(page.GetCopy().Diagnosis[DIAGNOSIS_GROUP_TRANSPORT_ROW].Colour,
              profile.Diagnosis[DIAGNOSIS_GROUP_TRANSPORT_ROW].Colour);
}

TEST(DiagnosisSettingsPage, SetAndResetReachTheProfileInTheStoreStep)
{
    Page page(Defaults());
    for (const bool on : {true, false}) {
        page.SetAll(on);
        ASSERT_TRUE(page.Store());
        for (int kind = 0; kind < DIAGNOSIS_EVENT_KIND_COUNT; ++kind) {
            if (GetDiagnosisEventKinds()[kind].IsEvent) {
                EXPECT_EQ(page.GetCopy().Diagnosis[kind].Enabled, on ? 1u : 0u) << kind;
            }
        }
    }
}

TEST(DiagnosisSettingsPage, NeverLoadedPageStoresNothing)
{
    Page page;
    EXPECT_FALSE(page.Store());
}

}  // namespace
