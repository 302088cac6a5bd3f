#include <gtest/gtest.h>

#include "CaptureState.h"
#include "LocaleFormatter.h"
#include "StatusTexts.h"

namespace {

class CountText : public ::testing::Test {
protected:
    void SetUp() override { formatter.SetUSEnglishFormat(TRUE); }
    CLocaleFormatter formatter;
};

}  // namespace

TEST_F(CountText, GroupedBelowAMillion)
{
    EXPECT_EQ(FormatStatusCount("%s protocol(s)", 999999, formatter), "999,999 protocol(s)");
    EXPECT_EQ(FormatStatusCountUnsigned("%s protocol(s)", 999999u, formatter), "999,999 protocol(s)");
}

TEST_F(CountText, AbbreviatedFromAMillion)
{
    EXPECT_EQ(FormatStatusCount("%s protocol(s)", 1000000, formatter), "1.000M protocol(s)");
    EXPECT_EQ(FormatStatusCountUnsigned("%s protocol(s)", 1000000u, formatter), "1.000M protocol(s)");
    // Only the unsigned form reaches past the signed range.
    EXPECT_EQ(FormatStatusCountUnsigned("%s", 4294967295u, formatter), "4,294.967M");
}

TEST_F(CountText, FormatTakesOneNumber)
{
    EXPECT_EQ(FormatStatusCount("%s of %s (100%%)", 12, formatter), "12 of %s (100%)");
    EXPECT_EQ(FormatStatusCount("nothing to fill", 12, formatter), "nothing to fill");
    EXPECT_EQ(FormatStatusCount(nullptr, 1234, formatter), "1,234");
    EXPECT_EQ(FormatStatusCount("%s", -5, formatter), "-5");
}

TEST(LinkSpeedText, WholeMegabitsRoundedDown)
{
    EXPECT_EQ(FormatLinkSpeed(100000000), "Wire speed: 100 Mbit/s");
    EXPECT_EQ(FormatLinkSpeed(10000000), "Wire speed: 10 Mbit/s");
    EXPECT_EQ(FormatLinkSpeed(999999), "Wire speed: 0 Mbit/s");
    EXPECT_EQ(FormatLinkSpeed(10000000000ull), "Wire speed: 10000 Mbit/s");
}

TEST(CaptureStateText, OffOnlyWhenIdle)
{
    EXPECT_STREQ(GetCaptureStateText(CAPTURE_STATE_IDLE), "Capture is OFF");
    EXPECT_FALSE(IsCaptureOn(CAPTURE_STATE_IDLE));
    for (const int state : {CAPTURE_STATE_CAPTURING, CAPTURE_STATE_WAITING_FOR_TRIGGER, CAPTURE_STATE_PAUSED}) {
        EXPECT_STREQ(GetCaptureStateText(state), "Capture is ON") << state;
        EXPECT_TRUE(IsCaptureOn(state)) << state;
    }
}

TEST(NoInformationText, IsTheCountPaneWhenEmpty)
{
    EXPECT_STREQ(NO_INFORMATION_TEXT, "(no information)");
}
