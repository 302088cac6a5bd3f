#include "AppSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ApplicationInfo.h"

namespace {
// One DWORD value: its name, its field, the value in force when nothing is stored ("initial") and
// the one taken when a section of 5.0 or later lacks it ("missing").
template <class Record>
struct DwordSetting {
    const char* Name;
    DWORD Record::*Field;
    DWORD Initial;
    DWORD Missing;
};

using AppValue = DwordSetting<APP_SETTINGS>;
using NameValue = DwordSetting<NETWORK_NAME_SETTINGS>;

// In the order of the fields; ResetToolbars, the sort pairs, the gauges and the dashboard's
// IncludeLocalAddresses are handled on their own.
constexpr AppValue APP_VALUES[] = {
    {"ShowAdapterVendor", &APP_SETTINGS::ShowAdapterVendor, 1, 1},
    {"ShowHostName", &APP_SETTINGS::ShowHostName, 1, 1},
    {"ShowHostNameAndAddress", &APP_SETTINGS::ShowHostNameAndAddress, 0, 0},
    {"ScrollHistoryView", &APP_SETTINGS::ScrollHistoryView, 0, 0},
    {"ScrollPacketsView", &APP_SETTINGS::ScrollPacketsView, 0, 0},
    {"ScrollDiagnosisView", &APP_SETTINGS::ScrollDiagnosisView, 0, 0},
    {"DisableLoopback", &APP_SETTINGS::DisableLoopback, 0, 0},
    {"EnableNetworkNames", &APP_SETTINGS::EnableNetworkNames, 1, 1},
    {"GlobalChartType", &APP_SETTINGS::GlobalChartType, 0, 0},
    {"GlobalChartFormat", &APP_SETTINGS::GlobalChartFormat, 1, 2},
    {"CaptureChartFormat", &APP_SETTINGS::CaptureChartFormat, 0, 0},
    {"SortType", &APP_SETTINGS::SortType, 0, 0},
    {"EnglishFormatting", &APP_SETTINGS::EnglishFormatting, 1, 0},
    {"PingSize", &APP_SETTINGS::PingSize, 64, 64},
    {"PingTTL", &APP_SETTINGS::PingTTL, 255, 255},
    {"PingCount", &APP_SETTINGS::PingCount, 16, 16},
    {"InfinitePings", &APP_SETTINGS::InfinitePings, 0, 0},
    {"NetworkSwitchWarning", &APP_SETTINGS::NetworkSwitchWarning, 1, 1},
    {"GaugeType", &APP_SETTINGS::GaugeType, 0, 0},
    {"PacketLayout", &APP_SETTINGS::PacketLayout, 0, 0},
    {"PacketViewLayout", &APP_SETTINGS::PacketViewLayout, 2, 2},
    {"MinimizeStatisticsWindow", &APP_SETTINGS::MinimizeStatisticsWindow, 0, 0},
    {"UpdateDataViewAutomatically", &APP_SETTINGS::UpdateDataViewAutomatically, 1, 1},
    {"ShowTCPDetails", &APP_SETTINGS::ShowTCPDetails, 1, 1},
    {"ShowProtocolSummary", &APP_SETTINGS::ShowProtocolSummary, 1, 1},
    {"CleanState1", &APP_SETTINGS::CleanState1, 1, 1},
    {"CleanState2", &APP_SETTINGS::CleanState2, 1, 1},
    {"ApplicationLook", &APP_SETTINGS::ApplicationLook, 3, 3},
};

// The dashboard's flag and the names option were once stored under one name, so that the dashboard
// flag was lost at every restart; the names option has a name of its own now.
constexpr const char* DASHBOARD_INCLUDE_LOCAL = "IncludeLocalAddresses";
constexpr const char* NAMES_INCLUDE_LOCAL = "NamesIncludeLocalAddresses";

constexpr NameValue NAME_VALUES[] = {
    {"NameAddressNotFound", &NETWORK_NAME_SETTINGS::NameAddressNotFound, 0, 0},
    {"NameFoundAddressDifferent", &NETWORK_NAME_SETTINGS::NameFoundAddressDifferent, 1, 1},
    {"AddressFoundNameDifferent", &NETWORK_NAME_SETTINGS::AddressFoundNameDifferent, 1, 1},
    {"RemoveNames", &NETWORK_NAME_SETTINGS::RemoveNames, 1, 1},
    {"RemoveAfterDays", &NETWORK_NAME_SETTINGS::RemoveAfterDays, 10, 10},
    {"NetworkNameTypes", &NETWORK_NAME_SETTINGS::NetworkNameTypes, 63, 63},
    {"TotalAddressFilters", &NETWORK_NAME_SETTINGS::TotalAddressFilters, 0, 0},
    {NAMES_INCLUDE_LOCAL, &NETWORK_NAME_SETTINGS::IncludeLocalAddresses, 0, 0},
    {"ReverseDNSLookup", &NETWORK_NAME_SETTINGS::ReverseDNSLookup, 1, 1},
    {"PassiveNameResolution", &NETWORK_NAME_SETTINGS::PassiveNameResolution, 1, 1},
};

constexpr const char* SORTED_LIST_NAMES[SORTED_LIST_COUNT] = {
    "GlobalNames",  "GlobalProtocol", "GlobalNode",          "GlobalAddressPairs", "GlobalTCPPairs", "GlobalMAC",
    "CaptureNames", "CaptureProtocol", "CaptureNode",        "CaptureAddressPairs", "CaptureTCPPairs",
    "CaptureMAC",   "CaptureDiagnosis", "AddressEntry",      "IPBandwidth",        "PortActivity",  "TopURL",
};

constexpr const char* CHART_VALUE_NAMES[CHART_VIEW_COUNT] = {
    "Ethernet802_3ErrorsChart", "BitsPerSecondChart",    "CustomChart1Chart",     "CustomChart2Chart",
    "ICMPErrorsChart",          "IPBandwidthChart",      "NetworkBandwidthChart", "PacketsPerSecondChart",
    "PhysicalErrorsChart",      "SizeDistributionChart", "SizesOverTimeChart",    "TCPFlagsChart",
};
// An older name of the first chart record, taken over whatever version wrote it.
constexpr const char* LEGACY_ETHERNET_CHART = "Ethernet802_3Errors";

constexpr const char* CUSTOM_CHART_NAMES[CUSTOM_CHART_COUNT] = {
    "CustomChartSettings1", "CustomChartSettings2", "CustomChartSettings3"};

// Protocol tree rows on each custom chart at first: the web and file services, the mail, news and
// management services, and the ICMP messages.
constexpr int INITIAL_CUSTOM_CHART_ROWS[CUSTOM_CHART_COUNT][8] = {
    {3, 56, 57, 59, 60, 73, 101, 102},
    {75, 78, 84, 87, 98, 107, 108, 109},
    {19, 20, 21, 22, 24, 27, 28, 35},
};

// The gauge values: their names and the byte offsets of their DWORDs in the dashboard record.
struct GaugeValue {
    std::string Name;
    size_t Offset;
};

std::vector<GaugeValue> GaugeValues()
{
    std::vector<GaugeValue> values;
    for (int i = 0; i < DASHBOARD_ANGULAR_GAUGES; ++i)
        values.push_back({"AngularGauge" + std::to_string(i + 1) + "Max", DashboardRangeOffset(i)});
    for (size_t i = 0; i < DASHBOARD_CUSTOM_GAUGES; ++i)
        values.push_back({"UserGaugeType" + std::to_string(i), offsetof(DASHBOARD_SETTINGS, GaugeProtocol) + 4 * i});
    for (int i = 0; i < DASHBOARD_CUSTOM_GAUGES; ++i)
        values.push_back({"UserGaugeMax" + std::to_string(i), DashboardRangeOffset(DASHBOARD_ANGULAR_GAUGES + i)});
    return values;
}

DWORD GetDashboardValue(const DASHBOARD_SETTINGS& dashboard, size_t offset)
{
    DWORD value = 0;
    std::memcpy(&value, reinterpret_cast<const BYTE*>(&dashboard) + offset, sizeof value);
    return value;
}

void SetDashboardValue(DASHBOARD_SETTINGS& dashboard, size_t offset, DWORD value)
{
    std::memcpy(reinterpret_cast<BYTE*>(&dashboard) + offset, &value, sizeof value);
}

std::string SortTypeName(int list)
{
    return std::string(SORTED_LIST_NAMES[list]) + "SortType";
}

std::string SortAscendingName(int list)
{
    return std::string(SORTED_LIST_NAMES[list]) + "SortAscending";
}

template <class Record>
void ReadDword(const CSettingsKey& key, const DwordSetting<Record>& value, Record* record)
{
    if (!key.QueryDword(value.Name, &(record->*value.Field)))
        record->*value.Field = value.Missing;
}

// A stored value shorter than the record fills the record's start and leaves the rest at its initial
// values; a longer one gives only the record's length.
void ReadRecord(const CSettingsKey& key, const char* name, void* record, size_t length)
{
    std::vector<BYTE> bytes;
    if (key.QueryBinary(name, &bytes) && !bytes.empty())
        std::memcpy(record, bytes.data(), std::min(length, bytes.size()));
}

bool StartsWithBCG(const std::string& name)
{
    return name.size() >= 3 && (name[0] == 'B' || name[0] == 'b') && (name[1] == 'C' || name[1] == 'c') &&
           (name[2] == 'G' || name[2] == 'g');
}

void ReadStoredValues(const CSettingsKey& key, DWORD version, APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                      CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT])
{
    DWORD value = 0;
    settings->ResetToolbars = key.QueryDword("ResetToolbars", &value) ? value : 0;
    for (const AppValue& setting : APP_VALUES)
        ReadDword(key, setting, settings);
    for (int list = 0; list < SORTED_LIST_COUNT; ++list) {
        SORT_SETTING& sort = settings->Sort[list];
        sort.SortType = key.QueryDword(SortTypeName(list), &value) ? value : 0;
        sort.SortAscending = key.QueryDword(SortAscendingName(list), &value) ? value : 1;
    }
    for (int chart = 0; chart < CHART_VIEW_COUNT; ++chart)
        ReadRecord(key, CHART_VALUE_NAMES[chart], &settings->Charts[chart], sizeof(CHART_SETTINGS));
    if (version >= SETTINGS_FIRST_GAUGE_VERSION) {
        // The initial and the missing values of the gauges are the same.
        DWORD gaugeValue = 0;
        for (const GaugeValue& gauge : GaugeValues())
            if (key.QueryDword(gauge.Name, &gaugeValue))
                SetDashboardValue(settings->Dashboard, gauge.Offset, gaugeValue);
        ClampDashboardSettings(&settings->Dashboard);
    }
    settings->IncludeLocalAddresses = key.QueryDword(DASHBOARD_INCLUDE_LOCAL, &value) ? value : 1;

    for (const NameValue& setting : NAME_VALUES)
        ReadDword(key, setting, names);
    // Settings written before the names option had its own name kept it under the shared one.
    if (!key.QueryDword(NAMES_INCLUDE_LOCAL, &value) && key.QueryDword(DASHBOARD_INCLUDE_LOCAL, &value))
        names->IncludeLocalAddresses = value;
    ReadRecord(key, "NetworkNameAddresses", names->NetworkNameAddresses, sizeof(names->NetworkNameAddresses));
    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart)
        ReadRecord(key, CUSTOM_CHART_NAMES[chart], &charts[chart], sizeof(CUSTOM_CHART_SETTINGS));
}
}  // namespace

void SetInitialSettings(APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                        CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT])
{
    std::memset(settings, 0, sizeof *settings);
    for (const AppValue& setting : APP_VALUES)
        settings->*setting.Field = setting.Initial;
    for (SORT_SETTING& sort : settings->Sort)
        sort.SortAscending = 1;
    SetInitialDashboardSettings(&settings->Dashboard);
    settings->IncludeLocalAddresses = 1;

    std::memset(names, 0, sizeof *names);
    for (const NameValue& setting : NAME_VALUES)
        names->*setting.Field = setting.Initial;

    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart) {
        charts[chart] = CUSTOM_CHART_SETTINGS{};
        for (const int row : INITIAL_CUSTOM_CHART_ROWS[chart])
            charts[chart].Protocols[row] = 1;
    }
}

void LoadSettings(CSettingsStore& store, APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                  CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT])
{
    SetInitialSettings(settings, names, charts);
    CSettingsKey key(store, SETTINGS_KEY, true);
    if (key.IsOpen()) {
        DWORD version = 0;
        key.QueryDword("VersionNumber", &version);
        if (version >= SETTINGS_FIRST_READ_VERSION)
            ReadStoredValues(key, version, settings, names, charts);
        ReadRecord(key, LEGACY_ETHERNET_CHART, &settings->Charts[CHART_ETHERNET_802_3_ERRORS], sizeof(CHART_SETTINGS));
        if (settings->ResetToolbars == 1) {
            for (const std::string& subKey : key.EnumSubKeys())
                if (StartsWithBCG(subKey))
                    key.DeleteSubKey(subKey);
        }
    }
    settings->AutoSortInterval = AutoSortIntervalSeconds(settings->SortType);
    settings->CleanState1 = 0;
    settings->CleanState2 = 0;
}

void SaveSettings(CSettingsStore& store, const APP_SETTINGS& settings, const NETWORK_NAME_SETTINGS& names,
                  const CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT])
{
    CSettingsKey key(store, SETTINGS_KEY, true);
    if (!key.IsOpen())
        return;
    key.SetDword("VersionNumber", SettingsVersionNumber());
    key.SetDword("ResetToolbars", 0);
    for (const AppValue& setting : APP_VALUES)
        key.SetDword(setting.Name, settings.*setting.Field);
    for (int list = 0; list < SORTED_LIST_COUNT; ++list) {
        key.SetDword(SortTypeName(list), settings.Sort[list].SortType);
        key.SetDword(SortAscendingName(list), settings.Sort[list].SortAscending);
    }
    for (const GaugeValue& gauge : GaugeValues())
        key.SetDword(gauge.Name, GetDashboardValue(settings.Dashboard, gauge.Offset));
    key.SetDword(DASHBOARD_INCLUDE_LOCAL, settings.IncludeLocalAddresses);
    for (int chart = 0; chart < CHART_VIEW_COUNT; ++chart)
        key.SetBinary(CHART_VALUE_NAMES[chart], &settings.Charts[chart], sizeof(CHART_SETTINGS));
    // The record now lives under one name only; the old one would override it at the next start.
    key.DeleteValue(LEGACY_ETHERNET_CHART);

    for (const NameValue& setting : NAME_VALUES)
        key.SetDword(setting.Name, names.*setting.Field);
    // Stored as 2200 bytes, as it always was: the list and 40 zero bytes.
    BYTE addresses[2200] = {};
    static_assert(sizeof addresses >= sizeof names.NetworkNameAddresses);
    std::memcpy(addresses, names.NetworkNameAddresses, sizeof names.NetworkNameAddresses);
    key.SetBinary("NetworkNameAddresses", addresses, sizeof addresses);

    for (int chart = 0; chart < CUSTOM_CHART_COUNT; ++chart)
        key.SetBinary(CUSTOM_CHART_NAMES[chart], &charts[chart], sizeof(CUSTOM_CHART_SETTINGS));
}

DWORD AutoSortIntervalSeconds(DWORD sortType)
{
    static constexpr DWORD SECONDS[] = {0, 5, 10, 15, 30, 45, 60, 120, 180, 300, 600};
    return sortType < std::size(SECONDS) ? SECONDS[sortType] : 0;
}

NETWORK_NAME_OPTIONS MakeNetworkNameOptions(const APP_SETTINGS& settings, const NETWORK_NAME_SETTINGS& names)
{
    NETWORK_NAME_OPTIONS options;
    options.EnableNetworkNames = settings.EnableNetworkNames;
    options.ShowHostName = settings.ShowHostName;
    options.ShowHostNameAndAddress = settings.ShowHostNameAndAddress;
    options.ShowAdapterVendor = settings.ShowAdapterVendor;
    options.ReverseDNSLookup = names.ReverseDNSLookup;
    options.PassiveNameResolution = names.PassiveNameResolution;
    options.NetworkNameTypes = names.NetworkNameTypes;
    options.RemoveNames = names.RemoveNames;
    options.RemoveAfterDays = names.RemoveAfterDays;
    options.TotalAddressFilters = std::min<DWORD>(names.TotalAddressFilters, MAX_NAME_SUBNET_RULES);
    static_assert(MAX_NAME_SUBNET_RULES == MAX_SUBNET_RULES);
    for (int i = 0; i < MAX_NAME_SUBNET_RULES; ++i) {
        std::memcpy(options.NetworkNameAddresses[i].Address, names.NetworkNameAddresses[i].Address,
                    sizeof options.NetworkNameAddresses[i].Address);
        options.NetworkNameAddresses[i].Kind = names.NetworkNameAddresses[i].Kind;
    }
    return options;
}
