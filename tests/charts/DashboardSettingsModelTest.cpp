#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "ComboTreeModel.h"
#include "DashboardSettingsModel.h"
#include "ProtocolTree.h"

namespace {
std::string Slashed(std::string path)
{
    for (char& c : path)
        if (c == CDashboardSettingsModel::PATH_SEPARATOR)
            c = '/';
    return path;
}

TEST(DashboardSettingsModelTest, ProtocolPathsNameEveryLevel)
{
    struct Case {
        int Row;
        const char* Path;
    };
    const Case cases[] = {
        {ROW_IPV4, "IPv4"},
        {18, "IPv4/ICMP"},
        {ROW_TCP, "IPv4/TCP"},
        {60, "IPv4/TCP/HTTP"},
        {84, "IPv4/TCP/SMTP"},
        {95, "IPv4/UDP"},
        {ROW_TCP_NETBIOS_NAME, "IPv4/TCP/NetBIOS/NetBIOS Name"},
        {0, "802.1 Spanning Tree"},
        {-1, ""},
        {PROTOCOL_ROW_COUNT, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDashboardSettingsModel::ProtocolPath(c.Row, '/'), c.Path) << c.Row;
}

// Every row of the protocol tree can be picked: its path adds an item of its own, which finds it again.
TEST(DashboardSettingsModelTest, EveryProtocolRowGetsItsOwnPickerItem)
{
    CComboTreeModel tree;
    tree.SetPathSeparator(CDashboardSettingsModel::PATH_SEPARATOR);
    for (int row = 0; row < GetProtocolCount(); ++row) {
        const std::string path = CDashboardSettingsModel::ProtocolPath(row, tree.GetPathSeparator());
        const int item = tree.AddPath(path);
        ASSERT_NE(item, CComboTreeModel::NO_ITEM) << "row " << row << " " << Slashed(path);
        EXPECT_EQ(tree.GetItemText(item), GetProtocolName(row));
        tree.SetItemData(item, static_cast<DWORD>(row));
    }
    EXPECT_EQ(tree.GetCount(), PROTOCOL_ROW_COUNT);
    for (int row = 0; row < GetProtocolCount(); ++row)
        EXPECT_EQ(tree.GetItemData(tree.FindPath(CDashboardSettingsModel::ProtocolPath(row, tree.GetPathSeparator()))),
                  static_cast<DWORD>(row));
}

TEST(DashboardSettingsModelTest, SpeedTextCountsWholeMillions)
{
    const struct {
        ULONGLONG Speed;
        const char* Text;
    } cases[] = {
        {10000000, "Selected network adapter speed is 10 MB/s"},
        {1500000, "Selected network adapter speed is 1 MB/s"},
        {999999, "Selected network adapter speed is 0 MB/s"},
        {10000000000ULL, "Selected network adapter speed is 10000 MB/s"},  // beyond 32 bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDashboardSettingsModel::SpeedText(c.Speed), c.Text) << c.Speed;
    const std::vector<std::string> ranges = CDashboardSettingsModel::RangeTexts();
    ASSERT_EQ(ranges.size(), 10u);
    EXPECT_EQ(ranges.front(), "10%");
    EXPECT_EQ(ranges[4], "50%");
    EXPECT_EQ(ranges.back(), "100%");
}

DASHBOARD_SETTINGS Initial()
{
    DASHBOARD_SETTINGS settings;
    std::memset(&settings, 0xEE, sizeof settings);
    SetInitialDashboardSettings(&settings);
    return settings;
}

TEST(DashboardSettingsModelTest, InitialRecordHasFullRangesAndTheWebMailIcmpTcpUdpRows)
{
    const DASHBOARD_SETTINGS settings = Initial();
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        EXPECT_EQ(GetDashboardRange(settings, range), 9u) << range;
    const DWORD rows[] = {60, 84, 18, 52, 95};
    for (int gauge = 0; gauge < DASHBOARD_CUSTOM_GAUGES; ++gauge)
        EXPECT_EQ(settings.GaugeProtocol[gauge], rows[gauge]);
    // The bytes between the codes stay zero: the record is compared and stored as it is.
    DASHBOARD_SETTINGS zeroCodes = settings;
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        SetDashboardRange(zeroCodes, range, 0);
    for (const BYTE b : zeroCodes.GaugeRanges)
        ASSERT_EQ(b, 0);
}

TEST(DashboardSettingsModelTest, LoadStoreAndResetGoThroughTheRecord)
{
    DASHBOARD_SETTINGS record = Initial();
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        SetDashboardRange(record, range, static_cast<DWORD>(range % 9));
    const DWORD rows[] = {ROW_TCP_NETBIOS_NAME, 18, 18, 0, 231};  // a depth-3 row, a repeated row
    std::memcpy(record.GaugeProtocol, rows, sizeof rows);

    CDashboardSettingsModel model;
    model.Load(record);
    for (int range = 0; range < DASHBOARD_RANGE_CODES; ++range)
        EXPECT_EQ(model.GetRange(range), range % 9);
    EXPECT_EQ(model.GetProtocol(0), static_cast<DWORD>(ROW_TCP_NETBIOS_NAME));
    DASHBOARD_SETTINGS copy = record;
    EXPECT_FALSE(model.Store(&copy)) << "nothing chosen, nothing changed";
    EXPECT_EQ(std::memcmp(&copy, &record, sizeof copy), 0);

    model.SetRange(2, 4);
    model.SetRange(7, -1);  // a list without a selection: the full scale
    EXPECT_TRUE(model.SetProtocol(4, 95));
    EXPECT_FALSE(model.SetProtocol(3, PROTOCOL_ROW_COUNT));
    EXPECT_TRUE(model.Store(&copy));
    EXPECT_EQ(GetDashboardRange(copy, 2), 4u);
    EXPECT_EQ(GetDashboardRange(copy, 7), 9u);
    EXPECT_EQ(copy.GaugeProtocol[4], 95u);
    EXPECT_EQ(copy.GaugeProtocol[3], 0u);

    model.Reset();
    EXPECT_TRUE(model.Store(&copy));
    const DASHBOARD_SETTINGS initial = Initial();
    EXPECT_EQ(std::memcmp(&copy, &initial, sizeof copy), 0);
}

TEST(DashboardSettingsModelTest, LoadingValuesOutsideTheirRangesFallsBack)
{
    DASHBOARD_SETTINGS record = Initial();
    SetDashboardRange(record, 0, 10);
    SetDashboardRange(record, 9, 0xFFFFFFFF);
    record.GaugeProtocol[1] = PROTOCOL_ROW_COUNT;
    CDashboardSettingsModel model;
    model.Load(record);
    EXPECT_EQ(model.GetRange(0), 9);
    EXPECT_EQ(model.GetRange(9), 9);
    EXPECT_EQ(model.GetProtocol(1), 84u);
    EXPECT_TRUE(ClampDashboardSettings(&record));
    EXPECT_FALSE(ClampDashboardSettings(&record));
}
}  // namespace
