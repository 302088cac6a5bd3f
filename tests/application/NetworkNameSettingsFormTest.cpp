// The Network Name Settings dialog's values through the settings records and the store, and the
// address history the look-up and ping tools share.
#include <gtest/gtest.h>

#include <string>

#include "AddressHistory.h"
#include "AppSettings.h"
#include "NetworkNameSettingsForm.h"
#include "SettingsStore.h"

namespace {

struct SETTINGS {
    APP_SETTINGS App{};
    NETWORK_NAME_SETTINGS Names{};
    CUSTOM_CHART_SETTINGS Charts[CUSTOM_CHART_COUNT]{};
};

TEST(NameSettingsForm, RoundTripsThroughTheStore)
{
    SETTINGS before;
    SetInitialSettings(&before.App, &before.Names, before.Charts);
    NAME_SETTINGS_FORM form = LoadNameSettingsForm(before.App, before.Names);
    EXPECT_EQ(form.Days, "10");
    form.CaptureAddresses = false;
    form.RemoveUnused = false;
    form.Days = " 42 ";
    form.ReverseLookups = false;
    for (bool& kind : form.Kinds)
        kind = false;
    form.Kinds[1] = true;  // IPv4
    form.Kinds[5] = true;  // NetBIOS
    std::string message;
    ASSERT_TRUE(StoreNameSettingsForm(form, &before.App, &before.Names, &message));
    EXPECT_EQ(before.Names.NetworkNameTypes, 0x22u);

    CSettingsStore store("/nonexistent/zelna.settings");
    SaveSettings(store, before.App, before.Names, before.Charts);
    SETTINGS after;
    LoadSettings(store, &after.App, &after.Names, after.Charts);
    const NAME_SETTINGS_FORM loaded = LoadNameSettingsForm(after.App, after.Names);
    EXPECT_FALSE(loaded.CaptureAddresses);
    EXPECT_FALSE(loaded.RemoveUnused);
    EXPECT_EQ(loaded.Days, "42");
    EXPECT_FALSE(loaded.ReverseLookups);
    EXPECT_TRUE(loaded.PassiveResolution);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(loaded.Kinds[i], i == 1 || i == 5) << i;

    // Every kind unchecked stores 0: no new address is kept.
    for (bool& kind : form.Kinds)
        kind = false;
    ASSERT_TRUE(StoreNameSettingsForm(form, &after.App, &after.Names, &message));
    EXPECT_EQ(after.Names.NetworkNameTypes, 0u);
}

TEST(NameSettingsForm, AgeingDaysMustLieBetween0And90)
{
    const std::pair<const char*, bool> cases[] = {{"0", true},   {"90", true}, {" 7\t", true}, {"91", false},
                                                  {"", false},   {"-1", false}, {"1 0", false}, {"abc", false},
                                                  {"0090", false}};
    for (const auto& [days, valid] : cases) {
        SETTINGS s;
        SetInitialSettings(&s.App, &s.Names, s.Charts);
        NAME_SETTINGS_FORM form = LoadNameSettingsForm(s.App, s.Names);
        form.Days = days;
        form.CaptureAddresses = false;
        std::string message;
        EXPECT_EQ(StoreNameSettingsForm(form, &s.App, &s.Names, &message), valid) << days;
        if (!valid) {
            EXPECT_EQ(message, "The value specified must be between 0 and 90.");
            EXPECT_EQ(s.Names.RemoveAfterDays, 10u) << "nothing is written when the days are refused";
            EXPECT_EQ(s.App.EnableNetworkNames, 1u);
        }
    }
}

TEST(AddressHistory, KeepsSixteenNewestWithoutControlCharacters)
{
    CAddressHistory history;
    for (int i = 0; i < 20; ++i)
        history.Add("host" + std::to_string(i));
    history.Add("  host18 ");
    history.Add("evil\r\nname");
    history.Add("   ");
    ASSERT_EQ(history.Items().size(), ADDRESS_HISTORY_LIMIT);
    EXPECT_EQ(history.Items()[0], "evilname");
    EXPECT_EQ(history.Items()[1], "host18");
    EXPECT_EQ(history.Items()[2], "host19");
    history.Add(std::string(400, 'x'));
    EXPECT_EQ(history.Items()[0].size(), ADDRESS_HISTORY_TEXT_LIMIT);

    CSettingsStore store("/nonexistent/zelna.settings");
    history.Save(store);
    CAddressHistory loaded;
    loaded.Load(store);
    EXPECT_EQ(loaded.Items(), history.Items());
}

}  // namespace
