#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "SettingsStore.h"
#include "support/TemporaryConfigHome.h"
#include "support/TestNames.h"

namespace {
struct LoadedSettings {
    APP_SETTINGS Settings;
    NETWORK_NAME_SETTINGS Names;
    CUSTOM_CHART_SETTINGS Charts[CUSTOM_CHART_COUNT];
};

LoadedSettings Load(CSettingsStore& store)
{
    LoadedSettings loaded;
    std::memset(&loaded, 0xEE, sizeof loaded);
    LoadSettings(store, &loaded.Settings, &loaded.Names, loaded.Charts);
    return loaded;
}

void Save(CSettingsStore& store, const LoadedSettings& loaded)
{
    SaveSettings(store, loaded.Settings, loaded.Names, loaded.Charts);
}

DWORD DashboardDword(const APP_SETTINGS& settings, size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&settings.Dashboard) + offset, sizeof value);
    return value;
}

// One stored DWORD: its value name, initial and missing-value defaults, and the field it loads into.
struct SettingRow {
    std::string Name;
    DWORD Initial;
    DWORD Missing;
    bool Gauge;
    std::function<DWORD(const LoadedSettings&)> Field;
};

#define APP_ROW(name, initial, missing) \
    SettingRow{#name, initial, missing, false, [](const LoadedSettings& l) { return l.Settings.name; }}
#define NAME_ROW(name, initial) \
    SettingRow{#name, initial, initial, false, [](const LoadedSettings& l) { return l.Names.name; }}

std::vector<SettingRow> SettingRows()
{
    std::vector<SettingRow> rows = {
        APP_ROW(ShowAdapterVendor, 1, 1),
        APP_ROW(ShowHostName, 1, 1),
        APP_ROW(ShowHostNameAndAddress, 0, 0),
        APP_ROW(ScrollHistoryView, 0, 0),
        APP_ROW(ScrollPacketsView, 0, 0),
        APP_ROW(ScrollDiagnosisView, 0, 0),
        APP_ROW(DisableLoopback, 0, 0),
        APP_ROW(EnableNetworkNames, 1, 1),
        APP_ROW(GlobalChartType, 0, 0),
        APP_ROW(GlobalChartFormat, 1, 2),
        APP_ROW(CaptureChartFormat, 0, 0),
        APP_ROW(SortType, 0, 0),
        APP_ROW(EnglishFormatting, 1, 0),
        APP_ROW(PingSize, 64, 64),
        APP_ROW(PingTTL, 255, 255),
        APP_ROW(PingCount, 16, 16),
        APP_ROW(InfinitePings, 0, 0),
        APP_ROW(NetworkSwitchWarning, 1, 1),
        APP_ROW(GaugeType, 0, 0),
        APP_ROW(PacketLayout, 0, 0),
        APP_ROW(PacketViewLayout, 2, 2),
        APP_ROW(MinimizeStatisticsWindow, 0, 0),
        APP_ROW(UpdateDataViewAutomatically, 1, 1),
        APP_ROW(ShowTCPDetails, 1, 1),
        APP_ROW(ShowProtocolSummary, 1, 1),
        APP_ROW(ApplicationLook, 3, 3),
        APP_ROW(IncludeLocalAddresses, 1, 1),
        NAME_ROW(NameAddressNotFound, 0),
        NAME_ROW(NameFoundAddressDifferent, 1),
        NAME_ROW(AddressFoundNameDifferent, 1),
        NAME_ROW(RemoveNames, 1),
        NAME_ROW(RemoveAfterDays, 10),
        NAME_ROW(NetworkNameTypes, 63),
        NAME_ROW(TotalAddressFilters, 0),
        NAME_ROW(ReverseDNSLookup, 1),
        NAME_ROW(PassiveNameResolution, 1),
        SettingRow{"NamesIncludeLocalAddresses", 0, 0, false,
                   [](const LoadedSettings& l) { return l.Names.IncludeLocalAddresses; }},
    };
    const char* lists[] = {"GlobalNames",  "GlobalProtocol",  "GlobalNode",       "GlobalAddressPairs",
                           "GlobalTCPPairs", "GlobalMAC",     "CaptureNames",     "CaptureProtocol",
                           "CaptureNode",  "CaptureAddressPairs", "CaptureTCPPairs", "CaptureMAC",
                           "CaptureDiagnosis", "AddressEntry", "IPBandwidth",     "PortActivity",
                           "TopURL"};
    for (int i = 0; i < SORTED_LIST_COUNT; ++i) {
        rows.push_back({std::string(lists[i]) + "SortType", 0, 0, false,
                        [i](const LoadedSettings& l) { return l.Settings.Sort[i].SortType; }});
        rows.push_back({std::string(lists[i]) + "SortAscending", 1, 1, false,
                        [i](const LoadedSettings& l) { return l.Settings.Sort[i].SortAscending; }});
    }
    const DWORD protocols[] = {60, 84, 18, 52, 95};
    for (size_t i = 0; i < 5; ++i) {
        rows.push_back({"AngularGauge" + std::to_string(i + 1) + "Max", 9, 9, true,
                        [i](const LoadedSettings& l) { return DashboardDword(l.Settings, 4 + 8 * i); }});
        rows.push_back({"UserGaugeType" + std::to_string(i), protocols[i], protocols[i], true,
                        [i](const LoadedSettings& l) { return l.Settings.Dashboard.GaugeProtocol[i]; }});
        rows.push_back({"UserGaugeMax" + std::to_string(i), 9, 9, true,
                        [i](const LoadedSettings& l) { return DashboardDword(l.Settings, 60 + 4 * i); }});
    }
    return rows;
}

const char* const CHART_NAMES[CHART_VIEW_COUNT] = {
    "Ethernet802_3ErrorsChart", "BitsPerSecondChart",    "CustomChart1Chart",     "CustomChart2Chart",
    "ICMPErrorsChart",          "IPBandwidthChart",      "NetworkBandwidthChart", "PacketsPerSecondChart",
    "PhysicalErrorsChart",      "SizeDistributionChart", "SizesOverTimeChart",    "TCPFlagsChart"};

std::vector<BYTE> Pattern(size_t length, BYTE seed)
{
    std::vector<BYTE> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<BYTE>(seed + i * 7);
    return bytes;
}

// Distinct stored values, none equal to an initial or missing one (and ResetToolbars stays off). The
// gauges' values must lie in their ranges (range codes 0-9, protocol rows 0-231) to be taken.
DWORD StoredValue(size_t row)
{
    return 1000 + static_cast<DWORD>(row);
}

DWORD StoredValue(const std::vector<SettingRow>& rows, size_t row)
{
    return rows[row].Gauge ? static_cast<DWORD>(row % 9) : StoredValue(row);
}

void StoreEveryValue(CSettingsStore& store, DWORD version)
{
    store.SetDword(SETTINGS_KEY, "VersionNumber", version);
    const std::vector<SettingRow> rows = SettingRows();
    for (size_t i = 0; i < rows.size(); ++i)
        store.SetDword(SETTINGS_KEY, rows[i].Name, StoredValue(rows, i));
    for (int chart = 0; chart < CHART_VIEW_COUNT; ++chart) {
        const std::vector<BYTE> bytes = Pattern(16, static_cast<BYTE>(chart + 1));
        store.SetBinary(SETTINGS_KEY, CHART_NAMES[chart], bytes.data(), bytes.size());
    }
    const std::vector<BYTE> list = Pattern(2200, 0x40);
    store.SetBinary(SETTINGS_KEY, "NetworkNameAddresses", list.data(), list.size());
    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart) {
        const std::vector<BYTE> bytes = Pattern(928, static_cast<BYTE>(0x80 + chart));
        store.SetBinary(SETTINGS_KEY, "CustomChartSettings" + std::to_string(chart + 1), bytes.data(), bytes.size());
    }
}

enum class Expect { Initial, Missing, Stored };

struct MatrixCase {
    const char* Name;
    bool Section;
    DWORD Version;
    bool Values;
    Expect Dwords;
    Expect Gauges;
};

class SettingsMatrixTest : public test_support::TemporaryConfigHome, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(SettingsMatrixTest, EveryValueComesFromWhereTheVersionSays)
{
    const MatrixCase& row = GetParam();
    CSettingsStore store(Root() + "/zelna.settings");
    if (row.Section && row.Values)
        StoreEveryValue(store, row.Version);
    else if (row.Section)
        store.SetDword(SETTINGS_KEY, "VersionNumber", row.Version);
    const LoadedSettings loaded = Load(store);

    const std::vector<SettingRow> rows = SettingRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Expect expect = rows[i].Gauge ? row.Gauges : row.Dwords;
        const DWORD wanted = expect == Expect::Initial ? rows[i].Initial
                             : expect == Expect::Missing ? rows[i].Missing
                                                         : StoredValue(rows, i);
        EXPECT_EQ(rows[i].Field(loaded), wanted) << rows[i].Name;
    }
    EXPECT_EQ(loaded.Settings.CleanState1, 0u);
    EXPECT_EQ(loaded.Settings.CleanState2, 0u);

    const bool binaries = row.Dwords == Expect::Stored;
    for (int chart = 0; chart < CHART_VIEW_COUNT; ++chart) {
        const std::vector<BYTE> wanted = binaries ? Pattern(16, static_cast<BYTE>(chart + 1)) : std::vector<BYTE>(16);
        EXPECT_EQ(std::memcmp(&loaded.Settings.Charts[chart], wanted.data(), 16), 0) << CHART_NAMES[chart];
    }
    const std::vector<BYTE> list = binaries ? Pattern(2160, 0x40) : std::vector<BYTE>(2160);
    EXPECT_EQ(std::memcmp(loaded.Names.NetworkNameAddresses, list.data(), 2160), 0);
    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart) {
        if (binaries) {
            EXPECT_EQ(std::memcmp(&loaded.Charts[chart], Pattern(928, static_cast<BYTE>(0x80 + chart)).data(), 928), 0);
            continue;
        }
        int set = 0;
        for (const DWORD flag : loaded.Charts[chart].Protocols)
            set += flag == 1 ? 1 : 0;
        EXPECT_EQ(set, 8) << "custom chart " << chart + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, SettingsMatrixTest,
    ::testing::Values(MatrixCase{"NoSection", false, 0, false, Expect::Initial, Expect::Initial},
                      MatrixCase{"Version4_90WithValues", true, 0x045A0000, true, Expect::Initial, Expect::Initial},
                      MatrixCase{"NoVersionWithValues", true, 0, true, Expect::Initial, Expect::Initial},
                      MatrixCase{"Version5_0WithoutValues", true, 0x05000000, false, Expect::Missing, Expect::Missing},
                      MatrixCase{"Version5_19WithValues", true, 0x05130000, true, Expect::Stored, Expect::Initial},
                      MatrixCase{"Version5_20WithValues", true, 0x05140000, true, Expect::Stored, Expect::Stored},
                      MatrixCase{"CurrentVersionWithValues", true, SettingsVersionNumber(), true, Expect::Stored,
                                 Expect::Stored}),
    test_support::ParamName());

class AppSettingsTest : public test_support::TemporaryConfigHome {
protected:
    void SetUp() override
    {
        TemporaryConfigHome::SetUp();
        m_Store = std::make_unique<CSettingsStore>(Root() + "/zelna.settings");
    }

    CSettingsStore& Store() { return *m_Store; }
    // Saves to the file and reads it back into a fresh store, as a restart does.
    CSettingsStore& Restart()
    {
        EXPECT_TRUE(m_Store->Save());
        m_Store = std::make_unique<CSettingsStore>(Root() + "/zelna.settings");
        EXPECT_TRUE(m_Store->Load());
        return *m_Store;
    }

private:
    std::unique_ptr<CSettingsStore> m_Store;
};

TEST_F(AppSettingsTest, InitialValuesMatchTheFreshUser)
{
    const LoadedSettings loaded = Load(Store());
    EXPECT_EQ(loaded.Settings.EnglishFormatting, 1u);
    EXPECT_EQ(loaded.Settings.GlobalChartFormat, 1u);
    EXPECT_EQ(loaded.Settings.AutoSortInterval, 0u);
    EXPECT_EQ(loaded.Settings.ResetToolbars, 0u);
    const int chartRows[CUSTOM_CHART_COUNT][8] = {
        {3, 56, 57, 59, 60, 73, 101, 102}, {75, 78, 84, 87, 98, 107, 108, 109}, {19, 20, 21, 22, 24, 27, 28, 35}};
    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart)
        for (const int row : chartRows[chart])
            EXPECT_EQ(loaded.Charts[chart].Protocols[row], 1u) << chart << " " << row;
    // The record beyond the stored fields is zero.
    for (const BYTE b : loaded.Settings.Reserved)
        ASSERT_EQ(b, 0);
    EXPECT_EQ(loaded.Settings.FollowStream[0], 0u);
    EXPECT_EQ(loaded.Settings.CaptureSettingsPage, 0u);
}

// Fills every stored field with a value of its own; the fields that are never stored keep theirs.
LoadedSettings ChangedSettings(CSettingsStore& scratch)
{
    LoadedSettings changed = Load(scratch);
    auto* words = reinterpret_cast<DWORD*>(&changed.Settings);
    // Every DWORD ahead of the dashboard: flags, chart types, the sort pairs and the sort code.
    for (size_t i = 1; i < offsetof(APP_SETTINGS, AutoSortInterval) / 4; ++i)
        words[i] = 500 + static_cast<DWORD>(i);
    changed.Settings.SortType = 4;
    changed.Settings.AutoSortInterval = 30;
    for (size_t i = 0; i < 5; ++i) {
        const DWORD range = static_cast<DWORD>(i);
        const DWORD customRange = 4 + static_cast<DWORD>(i);
        std::memcpy(changed.Settings.Dashboard.GaugeRanges + 4 + 8 * i, &range, 4);
        std::memcpy(changed.Settings.Dashboard.GaugeRanges + 60 + 4 * i, &customRange, 4);
        changed.Settings.Dashboard.GaugeProtocol[i] = 100 + static_cast<DWORD>(i);
    }
    changed.Settings.IncludeLocalAddresses = 0;
    for (DWORD* field = &changed.Settings.EnglishFormatting; field <= &changed.Settings.ShowProtocolSummary; ++field)
        *field = 700 + static_cast<DWORD>(field - &changed.Settings.EnglishFormatting);
    for (int chart = 0; chart < CHART_VIEW_COUNT; ++chart)
        std::memcpy(&changed.Settings.Charts[chart], Pattern(16, static_cast<BYTE>(0x10 * chart + 1)).data(), 16);
    changed.Settings.ApplicationLook = 7;

    changed.Names.NameAddressNotFound = 1;
    changed.Names.NameFoundAddressDifferent = 0;
    changed.Names.AddressFoundNameDifferent = 0;
    changed.Names.RemoveNames = 0;
    changed.Names.RemoveAfterDays = 30;
    changed.Names.NetworkNameTypes = 3;
    std::memcpy(changed.Names.NetworkNameAddresses, Pattern(2160, 0x33).data(), 2160);
    changed.Names.TotalAddressFilters = 2;
    changed.Names.IncludeLocalAddresses = 1;
    changed.Names.ReverseDNSLookup = 0;
    changed.Names.PassiveNameResolution = 0;
    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart)
        std::memcpy(&changed.Charts[chart], Pattern(928, static_cast<BYTE>(0x61 + chart)).data(), 928);
    return changed;
}

TEST_F(AppSettingsTest, EveryStoredFieldSurvivesARestart)
{
    CSettingsStore scratch(Root() + "/scratch.settings");
    const LoadedSettings changed = ChangedSettings(scratch);
    Save(Store(), changed);
    const LoadedSettings loaded = Load(Restart());

    DWORD version = 0;
    EXPECT_TRUE(Store().QueryDword(SETTINGS_KEY, "VersionNumber", &version));
    EXPECT_EQ(version, SettingsVersionNumber());
    EXPECT_EQ(std::memcmp(&loaded.Settings, &changed.Settings, sizeof(APP_SETTINGS)), 0);
    EXPECT_EQ(std::memcmp(&loaded.Names, &changed.Names, sizeof(NETWORK_NAME_SETTINGS)), 0);
    EXPECT_EQ(std::memcmp(loaded.Charts, changed.Charts, sizeof changed.Charts), 0);
    for (int chart = 0; chart < CHART_VIEW_COUNT; ++chart) {
        std::vector<BYTE> bytes;
        ASSERT_TRUE(Store().QueryBinary(SETTINGS_KEY, CHART_NAMES[chart], &bytes)) << CHART_NAMES[chart];
        EXPECT_EQ(bytes, Pattern(16, static_cast<BYTE>(0x10 * chart + 1))) << CHART_NAMES[chart];
    }
}

TEST_F(AppSettingsTest, TheAddressListIsStoredAs2200BytesEndingIn40Zeros)
{
    LoadedSettings settings = Load(Store());
    std::memset(settings.Names.NetworkNameAddresses, 0xA5, sizeof settings.Names.NetworkNameAddresses);
    // The fields after the list must not leak into the stored value.
    settings.Names.TotalAddressFilters = 0xFFFFFFFF;
    settings.Names.PassiveNameResolution = 0xFFFFFFFF;
    Save(Store(), settings);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(Restart().QueryBinary(SETTINGS_KEY, "NetworkNameAddresses", &bytes));
    ASSERT_EQ(bytes.size(), 2200u);
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 2160), std::vector<BYTE>(2160, 0xA5));
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 2160, bytes.end()), std::vector<BYTE>(40, 0));
}

TEST_F(AppSettingsTest, DashboardFlagAndNamesOptionAreStoredApart)
{
    LoadedSettings settings = Load(Store());
    settings.Settings.IncludeLocalAddresses = 0;
    settings.Names.IncludeLocalAddresses = 1;
    Save(Store(), settings);
    LoadedSettings loaded = Load(Restart());
    EXPECT_EQ(loaded.Settings.IncludeLocalAddresses, 0u);
    EXPECT_EQ(loaded.Names.IncludeLocalAddresses, 1u);

    loaded.Settings.IncludeLocalAddresses = 1;
    loaded.Names.IncludeLocalAddresses = 0;
    Save(Store(), loaded);
    loaded = Load(Restart());
    EXPECT_EQ(loaded.Settings.IncludeLocalAddresses, 1u);
    EXPECT_EQ(loaded.Names.IncludeLocalAddresses, 0u);
}

// The gauges' values come from a file a person can edit: a range code beyond 100 % or a protocol row
// beyond the protocol tree would divide by zero or read past the tree, so they fall back to 100 %
// and to the gauge's initial row; the values in range are taken as stored.
TEST_F(AppSettingsTest, GaugeValuesOutsideTheirRangesFallBackOnLoad)
{
    struct Case {
        const char* Name;
        DWORD Stored;
        DWORD Loaded;
    };
    const Case cases[] = {
        {"AngularGauge1Max", 0, 0},         {"AngularGauge2Max", 9, 9},   {"AngularGauge3Max", 10, 9},
        {"AngularGauge5Max", 0xFFFFFFFF, 9}, {"UserGaugeMax4", 3, 3},      {"UserGaugeMax0", 11, 9},
        {"UserGaugeType1", 231, 231},       {"UserGaugeType2", 232, 18},  {"UserGaugeType4", 0xFFFFFFFF, 95},
    };
    Store().SetDword(SETTINGS_KEY, "VersionNumber", 0x05140000);
    for (const Case& c : cases)
        Store().SetDword(SETTINGS_KEY, c.Name, c.Stored);
    const LoadedSettings loaded = Load(Store());
    const std::vector<SettingRow> rows = SettingRows();
    for (const Case& c : cases)
        for (const SettingRow& row : rows) {
            if (row.Name == c.Name) {
                EXPECT_EQ(row.Field(loaded), c.Loaded) << c.Name << " stored as " << c.Stored;
            }
        }
}

// Settings of the time when both shared one value: each field takes that value, as they did then.
TEST_F(AppSettingsTest, TheSharedIncludeLocalAddressesOfOlderSettingsFillsBoth)
{
    Store().SetDword(SETTINGS_KEY, "VersionNumber", 0x05140000);
    Store().SetDword(SETTINGS_KEY, "IncludeLocalAddresses", 1);
    LoadedSettings loaded = Load(Store());
    EXPECT_EQ(loaded.Settings.IncludeLocalAddresses, 1u);
    EXPECT_EQ(loaded.Names.IncludeLocalAddresses, 1u);
}

TEST_F(AppSettingsTest, TheOlderNameOfTheFirstChartRecordIsTakenOnceWhateverTheVersion)
{
    const std::vector<BYTE> current = Pattern(16, 0x01);
    const std::vector<BYTE> older = Pattern(16, 0x90);
    Store().SetDword(SETTINGS_KEY, "VersionNumber", 0x04000000);
    Store().SetBinary(SETTINGS_KEY, "Ethernet802_3ErrorsChart", current.data(), current.size());
    Store().SetBinary(SETTINGS_KEY, "Ethernet802_3Errors", older.data(), older.size());
    LoadedSettings loaded = Load(Store());
    EXPECT_EQ(std::memcmp(&loaded.Settings.Charts[CHART_ETHERNET_802_3_ERRORS], older.data(), 16), 0);

    // Written under the one name; the older name no longer overrides what the user changes next.
    Save(Store(), loaded);
    std::vector<BYTE> stale;
    EXPECT_FALSE(Store().QueryBinary(SETTINGS_KEY, "Ethernet802_3Errors", &stale));
    loaded = Load(Restart());
    EXPECT_EQ(std::memcmp(&loaded.Settings.Charts[CHART_ETHERNET_802_3_ERRORS], older.data(), 16), 0);
    loaded.Settings.Charts[CHART_ETHERNET_802_3_ERRORS].DataViewer = 1;
    Save(Store(), loaded);
    loaded = Load(Restart());
    EXPECT_EQ(loaded.Settings.Charts[CHART_ETHERNET_802_3_ERRORS].DataViewer, 1u);
}

TEST_F(AppSettingsTest, ShorterBinaryValuesFillTheStartAndLongerOnesTheRecord)
{
    Store().SetDword(SETTINGS_KEY, "VersionNumber", SettingsVersionNumber());
    const BYTE shortChart[] = {1, 0, 0};
    Store().SetBinary(SETTINGS_KEY, "TCPFlagsChart", shortChart, sizeof shortChart);
    const std::vector<BYTE> longChart(40, 0x11);
    Store().SetBinary(SETTINGS_KEY, "NetworkBandwidthChart", longChart.data(), longChart.size());
    // Two flags: protocol rows 0 and 1 go on chart 1; its initial rows further on stay.
    const BYTE shortCustom[] = {1, 0, 0, 0, 1, 0, 0, 0};
    Store().SetBinary(SETTINGS_KEY, "CustomChartSettings1", shortCustom, sizeof shortCustom);
    const std::vector<BYTE> shortList(108, 0x22);
    Store().SetBinary(SETTINGS_KEY, "NetworkNameAddresses", shortList.data(), shortList.size());
    const LoadedSettings loaded = Load(Store());

    EXPECT_EQ(loaded.Settings.Charts[CHART_TCP_FLAGS].DataViewer, 1u);
    EXPECT_EQ(loaded.Settings.Charts[CHART_TCP_FLAGS].InterlacedValueAxis, 0u);
    EXPECT_EQ(loaded.Settings.Charts[CHART_NETWORK_BANDWIDTH].DataViewer, 0x11111111u);
    EXPECT_EQ(loaded.Settings.Charts[CHART_PACKETS_PER_SECOND].DataViewer, 0u);
    EXPECT_EQ(loaded.Charts[0].Protocols[0], 1u);
    EXPECT_EQ(loaded.Charts[0].Protocols[1], 1u);
    EXPECT_EQ(loaded.Charts[0].Protocols[2], 0u);
    EXPECT_EQ(loaded.Charts[0].Protocols[3], 1u);
    EXPECT_EQ(loaded.Names.NetworkNameAddresses[0].Kind, 0x22222222u);
    EXPECT_EQ(loaded.Names.NetworkNameAddresses[1].Kind, 0u);
    EXPECT_EQ(loaded.Names.TotalAddressFilters, 0u);
}

TEST_F(AppSettingsTest, ResetToolbarsDeletesTheKitsSubKeysOnceAndIsWrittenBackAsZero)
{
    Store().SetDword(SETTINGS_KEY, "VersionNumber", SettingsVersionNumber());
    Store().SetDword(SETTINGS_KEY, "ResetToolbars", 1);
    Store().SetDword("Settings\\BCGToolBar-59392", "Visible", 1);
    Store().SetDword("Settings\\BCGToolBar-59392\\Buttons", "Count", 4);
    Store().SetDword("Settings\\bcgPane-1", "Width", 100);
    Store().SetDword("Settings\\Grid", "Width", 50);
    Store().SetDword("Windows\\Splitters\\BCGLike", "Row0Cur", 1);
    LoadedSettings loaded = Load(Store());
    EXPECT_EQ(loaded.Settings.ResetToolbars, 1u);
    EXPECT_EQ(Store().EnumSubKeys(SETTINGS_KEY), std::vector<std::string>{"Grid"});
    EXPECT_TRUE(Store().KeyExists("Windows\\Splitters\\BCGLike"));

    Save(Store(), loaded);
    DWORD reset = 1;
    ASSERT_TRUE(Store().QueryDword(SETTINGS_KEY, "ResetToolbars", &reset));
    EXPECT_EQ(reset, 0u);
    // The kit saves its toolbars again at exit; the next start keeps them.
    Store().SetDword("Settings\\BCGToolBar-59392", "Visible", 1);
    loaded = Load(Restart());
    EXPECT_EQ(loaded.Settings.ResetToolbars, 0u);
    EXPECT_TRUE(Store().KeyExists("Settings\\BCGToolBar-59392"));
}

TEST_F(AppSettingsTest, SaveLeavesOtherKeysAndUnknownValuesAlone)
{
    Store().SetString("Network Adapter", "ServiceName", "eth0");
    Store().SetDword(SETTINGS_KEY, "CaptureFilterIndex", 3);
    Save(Store(), Load(Store()));
    CSettingsStore& store = Restart();
    std::string service;
    DWORD index = 0;
    EXPECT_TRUE(store.QueryString("Network Adapter", "ServiceName", &service));
    EXPECT_TRUE(store.QueryDword(SETTINGS_KEY, "CaptureFilterIndex", &index));
    EXPECT_EQ(index, 3u);
}

struct IntervalCase {
    DWORD SortType;
    DWORD Seconds;
};

TEST(AutoSortIntervalTest, EachCodeGivesItsInterval)
{
    const IntervalCase rows[] = {{0, 0},   {1, 5},   {2, 10},  {3, 15},   {4, 30},  {5, 45},        {6, 60},
                                 {7, 120}, {8, 180}, {9, 300}, {10, 600}, {11, 0},  {0xFFFFFFFF, 0}};
    for (const IntervalCase& row : rows)
        EXPECT_EQ(AutoSortIntervalSeconds(row.SortType), row.Seconds) << row.SortType;
}

TEST_F(AppSettingsTest, TheAutoSortIntervalFollowsTheStoredSortCode)
{
    Store().SetDword(SETTINGS_KEY, "VersionNumber", SettingsVersionNumber());
    Store().SetDword(SETTINGS_KEY, "SortType", 7);
    EXPECT_EQ(Load(Store()).Settings.AutoSortInterval, 120u);
}

TEST_F(AppSettingsTest, NameOptionsCarryTheNamesSettingsAndTheDisplayFlags)
{
    LoadedSettings loaded = Load(Store());
    loaded.Settings.EnableNetworkNames = 0;
    loaded.Settings.ShowHostName = 0;
    loaded.Settings.ShowHostNameAndAddress = 1;
    loaded.Settings.ShowAdapterVendor = 0;
    loaded.Names.ReverseDNSLookup = 0;
    loaded.Names.PassiveNameResolution = 0;
    loaded.Names.NetworkNameTypes = 6;
    loaded.Names.RemoveNames = 0;
    loaded.Names.RemoveAfterDays = 3;
    loaded.Names.TotalAddressFilters = 25;
    const BYTE subnet[16] = {192, 168, 1, 255};
    std::memcpy(loaded.Names.NetworkNameAddresses[19].Address, subnet, sizeof subnet);
    loaded.Names.NetworkNameAddresses[19].Kind = 0x101;

    const NETWORK_NAME_OPTIONS options = MakeNetworkNameOptions(loaded.Settings, loaded.Names);
    EXPECT_EQ(options.EnableNetworkNames, 0u);
    EXPECT_EQ(options.ShowHostName, 0u);
    EXPECT_EQ(options.ShowHostNameAndAddress, 1u);
    EXPECT_EQ(options.ShowAdapterVendor, 0u);
    EXPECT_EQ(options.ReverseDNSLookup, 0u);
    EXPECT_EQ(options.PassiveNameResolution, 0u);
    EXPECT_EQ(options.NetworkNameTypes, 6u);
    EXPECT_EQ(options.RemoveNames, 0u);
    EXPECT_EQ(options.RemoveAfterDays, 3u);
    // A count past the list never reaches the database.
    EXPECT_EQ(options.TotalAddressFilters, 20u);
    EXPECT_EQ(std::memcmp(options.NetworkNameAddresses[19].Address, subnet, sizeof subnet), 0);
    EXPECT_EQ(options.NetworkNameAddresses[19].Kind, 0x101u);
}

TEST_F(AppSettingsTest, InitialSettingsGiveTheDatabaseItsOwnDefaults)
{
    const LoadedSettings loaded = Load(Store());
    const NETWORK_NAME_OPTIONS options = MakeNetworkNameOptions(loaded.Settings, loaded.Names);
    const NETWORK_NAME_OPTIONS defaults;
    EXPECT_EQ(options.EnableNetworkNames, defaults.EnableNetworkNames);
    EXPECT_EQ(options.ReverseDNSLookup, defaults.ReverseDNSLookup);
    EXPECT_EQ(options.PassiveNameResolution, defaults.PassiveNameResolution);
    EXPECT_EQ(options.NetworkNameTypes, defaults.NetworkNameTypes);
    EXPECT_EQ(options.RemoveNames, defaults.RemoveNames);
    EXPECT_EQ(options.RemoveAfterDays, defaults.RemoveAfterDays);
    EXPECT_EQ(options.ShowHostName, defaults.ShowHostName);
    EXPECT_EQ(options.ShowHostNameAndAddress, defaults.ShowHostNameAndAddress);
    EXPECT_EQ(options.ShowAdapterVendor, defaults.ShowAdapterVendor);
    EXPECT_EQ(options.TotalAddressFilters, defaults.TotalAddressFilters);
}
}  // namespace
