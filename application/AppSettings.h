#pragma once
// The user's settings: three records of the application object, filled from the "Settings" key of
// the settings store at start-up and written back at exit. Views, dialogs and commands read and
// change the fields directly in between; nothing reaches the store while the program runs.
#include <cstddef>

#include "ChartSettings.h"
#include "DashboardSettings.h"
#include "NetworkNameOptions.h"
#include "SettingsStore.h"
#include "StatisticsFilter.h"
#include "WinTypes.h"

inline constexpr const char* SETTINGS_KEY = "Settings";

// The list views whose sort column and direction are kept, in the order of the record.
enum SORTED_LIST : int {
    SORT_GLOBAL_NAMES,
    SORT_GLOBAL_PROTOCOL,
    SORT_GLOBAL_NODE,
    SORT_GLOBAL_ADDRESS_PAIRS,
    SORT_GLOBAL_TCP_PAIRS,
    SORT_GLOBAL_MAC,
    SORT_CAPTURE_NAMES,
    SORT_CAPTURE_PROTOCOL,
    SORT_CAPTURE_NODE,
    SORT_CAPTURE_ADDRESS_PAIRS,
    SORT_CAPTURE_TCP_PAIRS,
    SORT_CAPTURE_MAC,
    SORT_CAPTURE_DIAGNOSIS,
    SORT_ADDRESS_ENTRY,
    SORT_IP_BANDWIDTH,
    SORT_PORT_ACTIVITY,
    SORT_TOP_URL,
    SORTED_LIST_COUNT
};

// The chart views whose display options are kept, in the order of the record.
enum CHART_VIEW : int {
    CHART_ETHERNET_802_3_ERRORS,
    CHART_BITS_PER_SECOND,
    CHART_CUSTOM_1,
    CHART_CUSTOM_2,
    CHART_ICMP_ERRORS,
    CHART_IP_BANDWIDTH,
    CHART_NETWORK_BANDWIDTH,
    CHART_PACKETS_PER_SECOND,
    CHART_PHYSICAL_ERRORS,
    CHART_SIZE_DISTRIBUTION,
    CHART_SIZES_OVER_TIME,
    CHART_TCP_FLAGS,
    CHART_VIEW_COUNT
};

struct SORT_SETTING {
    DWORD SortType;
    DWORD SortAscending;
};

constexpr int DASHBOARD_ANGULAR_GAUGES = 5;

#pragma pack(push, 4)
struct APP_SETTINGS {
    DWORD ResetToolbars;
    DWORD ShowAdapterVendor;
    DWORD ShowHostName;
    DWORD ShowHostNameAndAddress;
    DWORD ScrollHistoryView;
    DWORD ScrollPacketsView;
    DWORD ScrollDiagnosisView;
    DWORD DisableLoopback;
    DWORD EnableNetworkNames;
    DWORD GlobalChartType;
    DWORD GlobalChartFormat;
    DWORD CaptureChartFormat;
    SORT_SETTING Sort[SORTED_LIST_COUNT];
    DWORD SortType;
    DWORD AutoSortInterval;      // seconds, derived from SortType; 0 sorts by hand
    DWORD CaptureSettingsPage;   // never stored
    DASHBOARD_SETTINGS Dashboard;
    DWORD IncludeLocalAddresses;
    DWORD EnglishFormatting;
    DWORD PingSize;
    DWORD PingTTL;
    DWORD PingCount;
    DWORD InfinitePings;
    DWORD NetworkSwitchWarning;
    DWORD GaugeType;
    DWORD PacketLayout;
    DWORD PacketViewLayout;
    DWORD MinimizeStatisticsWindow;
    DWORD UpdateDataViewAutomatically;
    DWORD ShowTCPDetails;
    DWORD ShowProtocolSummary;
    DWORD FollowStream[2];       // the follow-stream dialog's; never stored
    CHART_SETTINGS Charts[CHART_VIEW_COUNT];
    DWORD CleanState1;
    DWORD CleanState2;
    DWORD ApplicationLook;
    // The record keeps its size of 2852 bytes; nothing uses the rest.
    BYTE Reserved[2284];
};
#pragma pack(pop)
static_assert(sizeof(APP_SETTINGS) == 2852);
static_assert(offsetof(APP_SETTINGS, Sort) == 48);
static_assert(offsetof(APP_SETTINGS, Dashboard) == 196);
static_assert(offsetof(APP_SETTINGS, Charts) == 364);
static_assert(offsetof(APP_SETTINGS, Reserved) == 568);

// The names database's part of the settings: the names dialog edits it, the database obeys it.
#pragma pack(push, 4)
struct NETWORK_NAME_SETTINGS {
    DWORD NameAddressNotFound;
    DWORD NameFoundAddressDifferent;
    DWORD AddressFoundNameDifferent;
    DWORD RemoveNames;
    DWORD RemoveAfterDays;
    DWORD NetworkNameTypes;
    SUBNET_FILTER_RULE NetworkNameAddresses[MAX_SUBNET_RULES];
    DWORD TotalAddressFilters;
    DWORD IncludeLocalAddresses;
    DWORD ReverseDNSLookup;
    DWORD PassiveNameResolution;
};
#pragma pack(pop)
static_assert(sizeof(NETWORK_NAME_SETTINGS) == 2200);
static_assert(offsetof(NETWORK_NAME_SETTINGS, NetworkNameAddresses) == 24);
static_assert(sizeof(NETWORK_NAME_SETTINGS::NetworkNameAddresses) == 2160);

// The protocols of one custom chart: one flag per row of the protocol tree.
constexpr int PROTOCOL_TREE_ROWS = 232;
constexpr int CUSTOM_CHART_COUNT = 3;

struct CUSTOM_CHART_SETTINGS {
    DWORD Protocols[PROTOCOL_TREE_ROWS];
};
static_assert(sizeof(CUSTOM_CHART_SETTINGS) == 928);

// Settings before 5.0 are ignored; the gauge values came with 5.20.
constexpr DWORD SETTINGS_FIRST_READ_VERSION = 0x05000000;
constexpr DWORD SETTINGS_FIRST_GAUGE_VERSION = 0x05140000;

// The values in force when nothing is stored.
void SetInitialSettings(APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                        CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT]);

// Sets the initial values, then takes what the "Settings" key holds when a version of 5.0 or later
// wrote it; deletes the "BCG..." subkeys when ResetToolbars is on. Only the store in memory changes.
void LoadSettings(CSettingsStore& store, APP_SETTINGS* settings, NETWORK_NAME_SETTINGS* names,
                  CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT]);
// Writes every stored value into the "Settings" key; the caller saves the store to its file.
void SaveSettings(CSettingsStore& store, const APP_SETTINGS& settings, const NETWORK_NAME_SETTINGS& names,
                  const CUSTOM_CHART_SETTINGS (&charts)[CUSTOM_CHART_COUNT]);

// Seconds between automatic sorts for an auto-sort code 0..10; 0 for manual sorting.
DWORD AutoSortIntervalSeconds(DWORD sortType);

// What the names database takes at start-up.
NETWORK_NAME_OPTIONS MakeNetworkNameOptions(const APP_SETTINGS& settings, const NETWORK_NAME_SETTINGS& names);

