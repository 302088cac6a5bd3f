// The application's own View commands (display switches, sort intervals, English formatting) and
// the facts of the About box.
#include <gtest/gtest.h>

#include "AboutFacts.h"
#include "AppCommandRules.h"
#include "CommandIds.h"

namespace {

TEST(AppSettingsCommands, HostNameSwitchesExcludeEachOther)
{
    APP_SETTINGS settings{};
    settings.ShowHostNameAndAddress = 1;
    ASSERT_TRUE(ApplyAppSettingsCommand(&settings, ID_SHOW_HOST_NAME));
    EXPECT_EQ(settings.ShowHostName, 1u);
    EXPECT_EQ(settings.ShowHostNameAndAddress, 0u);
    ASSERT_TRUE(ApplyAppSettingsCommand(&settings, ID_SHOW_ADDRESS_AND_HOST_NAME));
    EXPECT_EQ(settings.ShowHostName, 0u);
    EXPECT_EQ(settings.ShowHostNameAndAddress, 1u);
    // Turning it off leaves both off.
    ASSERT_TRUE(ApplyAppSettingsCommand(&settings, ID_SHOW_ADDRESS_AND_HOST_NAME));
    EXPECT_EQ(settings.ShowHostName, 0u);
    EXPECT_EQ(settings.ShowHostNameAndAddress, 0u);

    ASSERT_TRUE(ApplyAppSettingsCommand(&settings, ID_SHOW_ADAPTER_VENDOR));
    EXPECT_TRUE(GetAppSettingsCommandState(settings, ID_SHOW_ADAPTER_VENDOR, false).Checked);
    EXPECT_FALSE(GetAppSettingsCommandState(settings, ID_SHOW_HOST_NAME, false).Checked);
    EXPECT_FALSE(ApplyAppSettingsCommand(&settings, ID_CAPTURE_START));
    EXPECT_FALSE(GetAppSettingsCommandState(settings, ID_CAPTURE_START, false).Known);
}

TEST(AppSettingsCommands, SortIntervalCodesAndSeconds)
{
    struct Case {
        UINT Command;
        DWORD Code;
        DWORD Seconds;
    };
    const Case cases[] = {
        {ID_SORT_MANUAL, 0, 0},           {ID_SORT_EVERY_5_SECONDS, 1, 5},    {ID_SORT_EVERY_45_SECONDS, 5, 45},
        {ID_SORT_EVERY_MINUTE, 6, 60},    {ID_SORT_EVERY_3_MINUTES, 8, 180},  {ID_SORT_EVERY_10_MINUTES, 10, 600},
    };
    for (const Case& c : cases) {
        APP_SETTINGS settings{};
        settings.SortType = 3;
        ASSERT_TRUE(ApplyAppSettingsCommand(&settings, c.Command));
        EXPECT_EQ(settings.SortType, c.Code) << c.Command;
        EXPECT_EQ(settings.AutoSortInterval, c.Seconds) << c.Command;
        EXPECT_EQ(AutoSortIntervalSeconds(c.Code), c.Seconds) << "the settings loader agrees";
        // Exactly one interval carries the mark.
        int checked = 0;
        for (const SORT_INTERVAL_COMMAND& row : SORT_INTERVAL_COMMANDS)
            checked += GetAppSettingsCommandState(settings, row.Command, false).Checked ? 1 : 0;
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(GetAppSettingsCommandState(settings, c.Command, false).Checked);
    }
}

TEST(AppSettingsCommands, EnglishFormattingGreyedForAnEnglishUsLocale)
{
    APP_SETTINGS settings{};
    EXPECT_FALSE(GetAppSettingsCommandState(settings, ID_ENGLISH_FORMATTING, true).Enabled);
    EXPECT_TRUE(GetAppSettingsCommandState(settings, ID_ENGLISH_FORMATTING, false).Enabled);
    EXPECT_NE(EnglishFormattingQuestion(settings).find("can be enabled.\n\nYou will need"), std::string::npos);
    settings.EnglishFormatting = 1;
    EXPECT_TRUE(GetAppSettingsCommandState(settings, ID_ENGLISH_FORMATTING, false).Checked);
    EXPECT_NE(EnglishFormattingQuestion(settings).find("can be disabled."), std::string::npos);

    EXPECT_TRUE(IsEnglishUsLocale(nullptr, nullptr, "en_US.UTF-8"));
    EXPECT_FALSE(IsEnglishUsLocale(nullptr, nullptr, "de_DE.UTF-8"));
    EXPECT_FALSE(IsEnglishUsLocale("", "de_DE.UTF-8", "en_US.UTF-8"));
    EXPECT_TRUE(IsEnglishUsLocale("C.UTF-8", "de_DE.UTF-8", nullptr));
    EXPECT_TRUE(IsEnglishUsLocale(nullptr, nullptr, nullptr));
}

TEST(AppSettingsCommands, ResetWindowContentsOnlyWhileACaptureRuns)
{
    struct Case {
        ACTIVE_WINDOW_KIND Kind;
        bool View, Stopped, Loaded, Enabled;
    };
    const Case cases[] = {
        {ACTIVE_WINDOW_CAPTURE, true, false, false, true},  {ACTIVE_WINDOW_CAPTURE, true, true, false, false},
        {ACTIVE_WINDOW_CAPTURE, true, false, true, false},  {ACTIVE_WINDOW_CAPTURE, false, false, false, false},
        {ACTIVE_WINDOW_OTHER, false, true, true, true},     {ACTIVE_WINDOW_NONE, true, false, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsResetWindowContentsEnabled(c.Kind, c.View, c.Stopped, c.Loaded), c.Enabled)
            << c.Kind << c.View << c.Stopped << c.Loaded;
}

TEST(AboutFacts, VersionMemoryAndDisplayTexts)
{
    EXPECT_EQ(FormatVersionText(6, 3, 0), "Version 6.03.000");
    EXPECT_EQ(FormatVersionText(10, 12, 1234), "Version 10.12.1234");
    EXPECT_EQ(FormatKilobytes(16318256), "16,318,256 KB");
    EXPECT_EQ(FormatKilobytes(512), "512 KB");
    EXPECT_EQ(FormatDisplayText(1280, 800, 32), "1280x800, 32 bit (True Color)");
    EXPECT_EQ(FormatDisplayText(1280, 800, 24), "1280x800, 24 bit, 16777216 colors");
    EXPECT_EQ(FormatDisplayText(640, 480, 8), "640x480, 8 bit, 256 colors");
}

TEST(AboutFacts, MemoryFromMeminfo)
{
    uint64_t total = 0;
    uint64_t available = 0;
    ASSERT_TRUE(ParseMemoryInfo("MemTotal:       16318256 kB\nMemFree:  1000 kB\nMemAvailable:    9210004 kB\n",
                                &total, &available));
    EXPECT_EQ(total, 16318256u);
    EXPECT_EQ(available, 9210004u);
    ASSERT_TRUE(ParseMemoryInfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n", &total, &available));
    EXPECT_EQ(available, 1024u) << "an old kernel without MemAvailable";
    EXPECT_FALSE(ParseMemoryInfo("garbage\n", &total, &available));
    const ABOUT_FACTS facts = CollectAboutFacts(800, 600, 24);
    EXPECT_EQ(facts.Version, "Version 6.03.000");
    EXPECT_NE(facts.TotalMemory.find(" KB"), std::string::npos);
}

}  // namespace
