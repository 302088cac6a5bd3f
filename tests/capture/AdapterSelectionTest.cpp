#include <gtest/gtest.h>

#include "support/FakeSysfs.h"
#include "support/TestNames.h"

#include <cstring>
#include <string>
#include <vector>

#include "AdapterSelection.h"

namespace {

ADAPTER_PROPERTIES Entry(const char* description, const char* name)
{
    DRIVER_ADAPTER_INFO info;
    info.ServiceName = name;
    return MakeAdapterProperties(info, description);
}

std::vector<std::string> Labels(const std::vector<ADAPTER_PROPERTY_ROW>& rows)
{
    std::vector<std::string> labels;
    for (const auto& row : rows)
        labels.push_back(row.Property);
    return labels;
}

std::string ValueOf(const std::vector<ADAPTER_PROPERTY_ROW>& rows, const std::string& label)
{
    for (const auto& row : rows)
        if (row.Property == label)
            return row.Value;
    return "(missing)";
}

const BYTE kNoAddress[6] = {};
const BYTE kAddress[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

}  // namespace

// --- property rows --------------------------------------------------------------------------

TEST(AdapterPropertyRows, EthernetAdapterWithIpConfigurationShowsEveryRow)
{
    DRIVER_ADAPTER_INFO info;
    info.ServiceName = "eth0";
    std::memcpy(info.Address, kAddress, 6);
    info.AddressValid = TRUE;
    info.Medium = DRIVER_MEDIUM_802_3;
    info.LinkSpeed = 1000000000ULL;
    info.Mtu = 1500;
    info.ConnectStatusKnown = TRUE;
    info.Connected = TRUE;
    const ADAPTER_PROPERTIES entry = MakeAdapterProperties(info, "eth0 (Ethernet, e1000e)");
    EXPECT_EQ(entry.LinkSpeed, 10000000u);  // 100 bit/s units
    const IP_ADAPTER_ROW ip{"ETH0", "192.0.2.7", "255.255.255.0", "192.0.2.1"};

    const auto rows = AdapterPropertyRows(entry, &ip);
    const std::vector<std::string> expected = {"Physical Address", "Link Speed",  "Max Frame Size",  "Connect Status",
                                               "IP Address",       "Subnet Mask", "Default Gateway", "Adapter Name"};
    EXPECT_EQ(Labels(rows), expected);
    EXPECT_EQ(ValueOf(rows, "Physical Address"), "00:1A:2B:3C:4D:5E");
    EXPECT_EQ(ValueOf(rows, "Link Speed"), "1000 Mbit/s");
    EXPECT_EQ(ValueOf(rows, "Max Frame Size"), "1500 bytes");
    EXPECT_EQ(ValueOf(rows, "Connect Status"), "Connected");
    EXPECT_EQ(ValueOf(rows, "IP Address"), "192.0.2.7");
    EXPECT_EQ(ValueOf(rows, "Subnet Mask"), "255.255.255.0");
    EXPECT_EQ(ValueOf(rows, "Default Gateway"), "192.0.2.1");
    EXPECT_EQ(ValueOf(rows, "Adapter Name"), "eth0");
}

TEST(AdapterPropertyRows, AdapterWithoutIpConfigurationShowsFiveRowsOfClearedValues)
{
    const ADAPTER_PROPERTIES entry = Entry("veth1 (virtual Ethernet)", "veth1");
    EXPECT_EQ(entry.Medium, DRIVER_MEDIUM_UNKNOWN);
    const auto rows = AdapterPropertyRows(entry, nullptr);
    const std::vector<std::string> expected = {"Physical Address", "Link Speed", "Max Frame Size", "Connect Status",
                                               "Adapter Name"};
    EXPECT_EQ(Labels(rows), expected);
    EXPECT_EQ(ValueOf(rows, "Physical Address"), "00:00:00:00:00:00");
    EXPECT_EQ(ValueOf(rows, "Link Speed"), "0 Mbit/s");
    EXPECT_EQ(ValueOf(rows, "Max Frame Size"), "0 bytes");
    EXPECT_EQ(ValueOf(rows, "Connect Status"), "Unknown");
}

struct LinkSpeedCase {
    const char* Name;
    uint32_t LinkSpeed;  // 100 bit/s units
    const char* Text;
};

class LinkSpeedText : public ::testing::TestWithParam<LinkSpeedCase> {};

TEST_P(LinkSpeedText, IsWholeMegabitsTruncated)
{
    ADAPTER_PROPERTIES entry = Entry("a", "a");
    entry.LinkSpeed = GetParam().LinkSpeed;
    EXPECT_EQ(ValueOf(AdapterPropertyRows(entry, nullptr), "Link Speed"), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(AdapterPropertyRows, LinkSpeedText,
                         ::testing::Values(LinkSpeedCase{"hundred_megabit", 1000000, "100 Mbit/s"},
                                           LinkSpeedCase{"ten_megabit", 100000, "10 Mbit/s"},
                                           LinkSpeedCase{"just_below_one_megabit", 9999, "0 Mbit/s"},
                                           LinkSpeedCase{"largest", UINT32_MAX, "429496 Mbit/s"}),
                         test_support::ParamName());

TEST(AdapterPropertyRows, ConnectStatusFollowsTheCarrier)
{
    DRIVER_ADAPTER_INFO info;
    info.ServiceName = "eth0";
    info.ConnectStatusKnown = TRUE;
    info.Connected = FALSE;
    EXPECT_EQ(ValueOf(AdapterPropertyRows(MakeAdapterProperties(info, "d"), nullptr), "Connect Status"), "Disconnected");
    info.Connected = TRUE;
    EXPECT_EQ(ValueOf(AdapterPropertyRows(MakeAdapterProperties(info, "d"), nullptr), "Connect Status"), "Connected");
}

TEST(AdapterPropertyRows, SpeedsBeyondTheFieldSaturate)
{
    DRIVER_ADAPTER_INFO info;
    info.LinkSpeed = 800000000000ULL;  // 800 Gbit/s
    EXPECT_EQ(MakeAdapterProperties(info, "d").LinkSpeed, UINT32_MAX);
}

// --- list order and selection ---------------------------------------------------------------

TEST(AdapterSelectionList, SortsByteWiseUpperCaseFirstAndKeepsRowsWithTheirEntries)
{
    CAdapterSelection selection;
    selection.SetEntries({Entry("eth1 (Ethernet)", "eth1"), Entry("ETH1 (Ethernet)", "ETH1"), Entry("lo (loopback)", "lo"),
                          Entry("dup", "first"), Entry("Eth1 (Ethernet)", "Eth1"), Entry("dup", "second")},
                         {{"lo", "127.0.0.1", "255.0.0.0", "0.0.0.0"}});
    std::vector<std::string> order;
    for (const auto& entry : selection.Entries())
        order.push_back(std::string(entry.Description) + "/" + entry.NdisName);
    const std::vector<std::string> expected = {"ETH1 (Ethernet)/ETH1", "Eth1 (Ethernet)/Eth1", "dup/first",
                                               "dup/second",           "eth1 (Ethernet)/eth1", "lo (loopback)/lo"};
    EXPECT_EQ(order, expected);
    // Each row's properties are those of its own adapter.
    EXPECT_EQ(ValueOf(selection.PropertyRows(1), "Adapter Name"), "Eth1");
    EXPECT_EQ(ValueOf(selection.PropertyRows(3), "Adapter Name"), "second");
    EXPECT_EQ(ValueOf(selection.PropertyRows(5), "IP Address"), "127.0.0.1");
    EXPECT_EQ(selection.PropertyRows(4).size(), 5u);
    EXPECT_TRUE(selection.PropertyRows(6).empty());
    EXPECT_TRUE(selection.PropertyRows(-1).empty());
}

TEST(AdapterSelectionList, InitialRowIsTheLastMatchingDescriptionWhenAnAdapterIsOpen)
{
    std::vector<ADAPTER_PROPERTIES> entries = {Entry("a (virtual)", "a"), Entry("eth0 (Ethernet)", "eth0"),
                                               Entry("eth0 (Ethernet)", "eth0b"), Entry("lo (loopback)", "lo")};
    EXPECT_EQ(InitialAdapterRow(entries, kAddress, "eth0 (Ethernet)"), 2);
    EXPECT_EQ(InitialAdapterRow(entries, kAddress, "lo (loopback)"), 3);
    EXPECT_EQ(InitialAdapterRow(entries, kAddress, "ETH0 (Ethernet)"), 0);  // case counts
    EXPECT_EQ(InitialAdapterRow(entries, kAddress, "gone0"), 0);
    EXPECT_EQ(InitialAdapterRow(entries, kNoAddress, "lo (loopback)"), 0);
    EXPECT_EQ(InitialAdapterRow({}, kAddress, "lo (loopback)"), -1);
}

TEST(AdapterSelectionList, CurrentAdapterTexts)
{
    const CURRENT_ADAPTER_TEXTS none = CurrentAdapterTexts(kNoAddress, "eth0 (Ethernet)");
    EXPECT_EQ(none.Adapter, "(no adapter selected)");
    EXPECT_EQ(none.Address, "Select an adapter from the list below.");
    const CURRENT_ADAPTER_TEXTS open = CurrentAdapterTexts(kAddress, "eth0 (Ethernet)");
    EXPECT_EQ(open.Adapter, "eth0 (Ethernet)");
    EXPECT_EQ(open.Address, "00:1A:2B:3C:4D:5E");
}

// --- IP configuration -----------------------------------------------------------------------

TEST(AdapterIpConfiguration, DefaultGatewayComesFromTheUsableDefaultRouteOfLowestMetric)
{
    const std::string routes =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
        "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t FE0200C0\t0003\t0\t0\t50\t00000000\t0\t0\t0\n"
        "eth1\t00000000\t016433C6\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"   // not up
        "eth1\t0064A8C0\t016433C6\t0003\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"   // not a default route
        "eth2\t00000000\t01710BCB\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth2\t00000000\t02710BCB\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth3\tjunk\n";
    EXPECT_EQ(DefaultGatewayOf(routes, "eth0"), "192.0.2.254");
    EXPECT_EQ(DefaultGatewayOf(routes, "eth1"), "0.0.0.0");
    EXPECT_EQ(DefaultGatewayOf(routes, "eth2"), "203.11.113.1");
    EXPECT_EQ(DefaultGatewayOf(routes, "eth3"), "0.0.0.0");
    EXPECT_EQ(DefaultGatewayOf(routes, "eth"), "0.0.0.0");
    EXPECT_EQ(DefaultGatewayOf("", "eth0"), "0.0.0.0");
}

TEST(AdapterIpConfiguration, LoopbackHasItsAddressAndNoGateway)
{
    const auto rows = LoadIpAdapterRows();
    const ADAPTER_PROPERTIES lo = Entry("lo (loopback)", "LO");
    const IP_ADAPTER_ROW* row = FindIpAdapterRow(rows, lo);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IpAddress, "127.0.0.1");
    EXPECT_EQ(row->SubnetMask, "255.0.0.0");
    EXPECT_EQ(row->Gateway, "0.0.0.0");
    EXPECT_EQ(FindIpAdapterRow(rows, Entry("x", "zelna-none0")), nullptr);
}

TEST(AdapterSelectionList, ThisMachineListsLoopback)
{
    CAdapterSelection selection;
    std::string error;
    ASSERT_TRUE(selection.Load(&error)) << error;
    bool loopback = false;
    for (int row = 0; row < selection.Count(); ++row) {
        const ADAPTER_PROPERTIES& entry = selection.Entries()[static_cast<size_t>(row)];
        if (std::strcmp(entry.NdisName, "lo") != 0)
            continue;
        loopback = true;
        EXPECT_STREQ(entry.Description, "lo (loopback)");
        EXPECT_EQ(ValueOf(selection.PropertyRows(row), "IP Address"), "127.0.0.1");
    }
    EXPECT_TRUE(loopback);
}

// --- what sysfs says an interface is --------------------------------------------------------

namespace {
struct KindCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Files;
    const char* DriverTarget;  // device/driver link, nullptr for none
    const char* Description;
};
}  // namespace

class InterfaceKind : public FakeSysfs, public ::testing::WithParamInterface<KindCase> {};

TEST_P(InterfaceKind, DescriptionSaysWhatTheInterfaceIs)
{
    for (const auto& [file, text] : GetParam().Files)
        Put("if0", file, text);
    if (GetParam().DriverTarget != nullptr)
        Link("if0", "device/driver", GetParam().DriverTarget);
    DRIVER_ADAPTER_INFO info;
    info.ServiceName = "if0";
    EXPECT_EQ(AdapterDescription(info, CSysfsNetwork(m_Root.string())), GetParam().Description);
}

INSTANTIATE_TEST_SUITE_P(
    AdapterDescription, InterfaceKind,
    ::testing::Values(
        KindCase{"physical_ethernet", {{"type", "1\n"}}, "../../../bus/pci/drivers/e1000e", "if0 (Ethernet, e1000e)"},
        KindCase{"veth", {{"type", "1\n"}, {"ifindex", "7\n"}, {"iflink", "6\n"}}, nullptr, "if0 (virtual Ethernet)"},
        KindCase{"dummy", {{"type", "1\n"}, {"ifindex", "3\n"}, {"iflink", "3\n"}}, nullptr, "if0 (virtual)"},
        KindCase{"loopback", {{"type", "772\n"}}, nullptr, "if0 (loopback)"},
        KindCase{"wireless",
                 {{"type", "1\n"}, {"uevent", "DEVTYPE=wlan\nINTERFACE=if0\n"}},
                 "../../../bus/pci/drivers/iwlwifi",
                 "if0 (wireless, iwlwifi)"},
        KindCase{"wireless_folder", {{"type", "1\n"}, {"wireless/x", ""}}, nullptr, "if0 (wireless)"},
        KindCase{"bridge", {{"type", "1\n"}, {"uevent", "INTERFACE=if0\nDEVTYPE=bridge\n"}}, nullptr, "if0 (bridge)"},
        KindCase{"vlan", {{"type", "1\n"}, {"uevent", "DEVTYPE=vlan\n"}}, nullptr, "if0 (VLAN)"},
        KindCase{"unknown_devtype", {{"type", "1\n"}, {"uevent", "DEVTYPE=hsr\n"}}, nullptr, "if0 (hsr)"},
        KindCase{"tap", {{"type", "1\n"}, {"tun_flags", "0x1002\n"}}, nullptr, "if0 (TAP)"},
        KindCase{"tun", {{"type", "65534\n"}, {"tun_flags", "0x1001\n"}}, nullptr, "if0 (TUN)"},
        KindCase{"gre", {{"type", "778\n"}}, nullptr, "if0 (GRE tunnel)"},
        KindCase{"other_link_type", {{"type", "32\n"}}, nullptr, "if0 (link type 32)"},
        KindCase{"no_folder", {}, nullptr, "if0"}),
    test_support::ParamName());

TEST(AdapterDescriptionText, LibpcapsOwnDescriptionWins)
{
    DRIVER_ADAPTER_INFO info;
    info.ServiceName = "usb0";
    info.SystemDescription = "USB bus number 0";
    EXPECT_EQ(AdapterDescription(info, CSysfsNetwork("/nonexistent")), "usb0 (USB bus number 0)");
}
