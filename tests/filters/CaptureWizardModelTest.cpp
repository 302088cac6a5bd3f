// The capture wizard's steps over its answers, and the profile its answers make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "CaptureFilterProfiles.h"
#include "CaptureOptionsPageModel.h"
#include "CaptureWizardModel.h"
#include "FieldValidators.h"
#include "PacketFiltersPageModel.h"
#include "ProfileTestFolders.h"

namespace {

constexpr DWORD kMaximumKB = 65536;

CAPTURE_WIZARD_SETTINGS Defaults()
{
    CAPTURE_WIZARD_SETTINGS settings;
    CCaptureFilterProfiles::WizardDefaults(&settings);
    return settings;
}

int ProtocolItemId(int row)
{
    return CHECK_TREE_FIRST_ID + row - WIZARD_FIRST_PROTOCOL_ROW;
}

ULONGLONG Fits(ULONGLONG bytes)
{
    return bytes;
}

class CaptureWizard : public ProfileFoldersTest {
protected:
    CCaptureWizardModel m_Wizard{Defaults(), kMaximumKB};
    PAGE_MESSAGE m_Message;
};

}  // namespace

TEST_F(CaptureWizard, FirstRunShowsEmptyPortsAndTheDefaultsOfTheSizes)
{
    EXPECT_FALSE(m_Wizard.IsPortSwitchOn());
    for (int port = 0; port < 4; ++port)
        EXPECT_EQ(m_Wizard.Ports().GetNumberText(port), "") << port;
    EXPECT_EQ(m_Wizard.GetBufferKB(), 16384u);
    EXPECT_EQ(m_Wizard.GetMode(), 1u);
    EXPECT_EQ(m_Wizard.GetSizeLabel(), "(16,384 KB)");
    EXPECT_FALSE(m_Wizard.IsRangeEnabled());
    EXPECT_TRUE(m_Wizard.ProtocolTree().GetCheck(ProtocolItemId(ROW_TCP_HTTP)));
    EXPECT_TRUE(m_Wizard.Addresses().IsMyAddress());
    EXPECT_TRUE(m_Wizard.Addresses().IsAnyAddress());
}

TEST_F(CaptureWizard, NoProtocolCheckedIsRefusedAndNothingStored)
{
    const CAPTURE_WIZARD_SETTINGS before = m_Wizard.GetSettings();
    m_Wizard.ProtocolTree().CheckAll(false);
    EXPECT_FALSE(m_Wizard.LeaveProtocols(&m_Message));
    EXPECT_EQ(m_Message.Id, MSG_NO_IP_PROTOCOL);
    EXPECT_EQ(m_Message.Text, "At least one IP protocol must be selected.");
    EXPECT_EQ(m_Message.Control, IDC_WIZARD_PROTOCOL_TREE);
    EXPECT_EQ(std::memcmp(&before, &m_Wizard.GetSettings(), sizeof(before)), 0);
}

// Only the IPv4 "HTTP" row, port 80: the profile holds that row, the group rows the wizard never
// clears, one port rule, and the defaults everywhere else.
TEST_F(CaptureWizard, WorkedExampleGivesTheExpectedProfile)
{
    m_Wizard.ProtocolTree().CheckAll(false);
    m_Wizard.ProtocolTree().SetCheck(ProtocolItemId(ROW_TCP_HTTP), true);
    ASSERT_TRUE(m_Wizard.LeaveProtocols(&m_Message));
    m_Wizard.SetPortSwitch(true);
    m_Wizard.Ports().SetNumberText(0, "80");
    ASSERT_TRUE(m_Wizard.LeavePorts(&m_Message));
    ASSERT_TRUE(m_Wizard.LeaveAddresses(&m_Message));
    ASSERT_TRUE(m_Wizard.Finish(Fits, &m_Message));

    CCaptureFilterProfiles store;
    store.Load();
    auto profile = std::make_unique<CAPTURE_FILTER_PROFILE>();
    ASSERT_TRUE(store.MakeFromWizard(m_Wizard.GetSettings(), profile.get()));

    auto expected = std::make_unique<CAPTURE_FILTER_PROFILE>();
    CCaptureFilterProfiles::SetDefaults(expected.get());
    std::strcpy(expected->Name, "(default)");
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        const bool offered = row >= ROW_IPV4 && row <= ROW_IPV6_OTHER;
        expected->ProtocolFlags[row] = row == ROW_TCP_HTTP || (offered && GetProtocolEntry(row)->leaf == 0) ? 1 : 0;
    }
    PORT_FILTER_RULE& port = expected->PortRules[0];
    std::strcpy(port.ProtocolName, "(manual)");
    port.Ports[0] = {80, PORT_TRANSPORT_TCP};
    for (int slot = 1; slot < 4; ++slot)
        port.Ports[slot] = {-1, PORT_TRANSPORT_TCP};
    expected->PortRuleCount = 1;
    expected->Buffer = {0, 16384, 1, 0, 0, 0, 0};
    DWORD words[24];
    std::fill(std::begin(words), std::end(words), 1u);
    words[1] = 0;  // the user range is not in force
    words[22] = 14;
    words[23] = 1514;
    std::memcpy(&expected->PacketFilter, words, sizeof(words));
    expected->PayloadOnly = 0;

    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        EXPECT_EQ(profile->ProtocolFlags[row], expected->ProtocolFlags[row]) << GetProtocolName(row);
    EXPECT_EQ(std::memcmp(profile.get(), expected.get(), sizeof(CAPTURE_FILTER_PROFILE)), 0);
    EXPECT_EQ(std::memcmp(store.GetWorking(), profile.get(), sizeof(CAPTURE_FILTER_PROFILE)), 0);
}

TEST_F(CaptureWizard, PortSwitchOffGivesNoPortRule)
{
    m_Wizard.Ports().SetNumberText(0, "80");
    ASSERT_TRUE(m_Wizard.LeavePorts(&m_Message));
    EXPECT_EQ(m_Wizard.GetSettings().PortRuleOn, 0u);
    CCaptureFilterProfiles store;
    auto profile = std::make_unique<CAPTURE_FILTER_PROFILE>();
    ASSERT_TRUE(store.MakeFromWizard(m_Wizard.GetSettings(), profile.get()));
    EXPECT_EQ(profile->PortRuleCount, 0u);
}

struct PORT_CASE {
    const char* Name;
    const char* Numbers[4];
    UINT Message;      // 0: accepted
    int Focus;
    LONG Stored[4];
};

class CaptureWizardPorts : public ::testing::TestWithParam<PORT_CASE> {};

TEST_P(CaptureWizardPorts, NextChecksTheGivenPorts)
{
    const PORT_CASE& c = GetParam();
    CAPTURE_WIZARD_SETTINGS settings = Defaults();
    // Ports of an earlier run: a port the user no longer gives does not stay in the rule.
    for (int slot = 0; slot < 4; ++slot)
        settings.PortRule.Ports[slot] = {1000 + slot, PORT_TRANSPORT_UDP};
    CCaptureWizardModel wizard(settings, kMaximumKB);
    wizard.SetPortSwitch(true);
    for (int slot = 0; slot < 4; ++slot)
        wizard.Ports().SetNumberText(slot, c.Numbers[slot]);
    PAGE_MESSAGE message;
    EXPECT_EQ(wizard.LeavePorts(&message), c.Message == 0);
    EXPECT_EQ(message.Id, c.Message);
    if (c.Message != 0) {
        EXPECT_EQ(message.Control, c.Focus);
        EXPECT_EQ(wizard.GetSettings().PortRuleOn, 0u);
        return;
    }
    EXPECT_EQ(wizard.GetSettings().PortRuleOn, 1u);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(wizard.GetSettings().PortRule.Ports[slot].Port, c.Stored[slot]) << slot;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureWizardPorts,
    ::testing::Values(PORT_CASE{"OnePort", {"80", "", "", ""}, 0, 0, {80, -1, -1, -1}},
                      PORT_CASE{"FourPorts", {"20", "21", "22", "23"}, 0, 0, {20, 21, 22, 23}},
                      PORT_CASE{"GapEndsThePorts", {"80", "", "443", "8080"}, 0, 0, {80, -1, -1, -1}},
                      PORT_CASE{"FirstPortRequired", {"", "80", "", ""}, IDS_VALUE_REQUIRED, 1024, {}},
                      PORT_CASE{"ZeroOutOfRange", {"0", "", "", ""}, IDS_INT_RANGE, 1024, {}},
                      PORT_CASE{"SecondPortOutOfRange", {"80", "65536", "", ""}, IDS_INT_RANGE, 1031, {}}),
    [](const ::testing::TestParamInfo<PORT_CASE>& info) { return std::string(info.param.Name); });

TEST_F(CaptureWizard, NodeTextIsStoredCutTo80Characters)
{
    const std::string name(100, 'n');
    const BYTE address[16] = {10, 1, 2, 3};
    m_Wizard.SetAddressSwitch(true);
    m_Wizard.Addresses().SetMyAddress(false);
    m_Wizard.Addresses().Pick(0, name, address);
    ASSERT_TRUE(m_Wizard.LeaveAddresses(&m_Message));
    const ADDRESS_FILTER_RULE& rule = m_Wizard.GetSettings().AddressRule;
    EXPECT_EQ(std::string(rule.Nodes.Node1Text), name.substr(0, 80));
    EXPECT_EQ(std::memcmp(rule.Nodes.Address1, address, 4), 0);
    EXPECT_EQ(rule.Nodes.Kind, static_cast<DWORD>(ADDRESS_KIND_IPV4));
    EXPECT_EQ(rule.MyAddress, 0u);
    EXPECT_EQ(rule.AnyAddress, 1u);
    EXPECT_EQ(m_Wizard.GetSettings().AddressRuleOn, 1u);
}

TEST_F(CaptureWizard, TypedAddressIsCheckedAndParsed)
{
    m_Wizard.SetAddressSwitch(true);
    m_Wizard.Addresses().SetAnyAddress(false);
    m_Wizard.Addresses().SetNodeText(1, "192.168.300.1");
    EXPECT_FALSE(m_Wizard.LeaveAddresses(&m_Message));
    EXPECT_EQ(m_Message.Control, IDC_ADDRESS_NODE2);
    EXPECT_EQ(m_Wizard.GetSettings().AddressRuleOn, 0u);

    m_Wizard.Addresses().SetNodeText(1, "192.168.255.1");
    m_Wizard.Addresses().SetDirection(1);
    m_Wizard.Addresses().SetExclude(true);
    ASSERT_TRUE(m_Wizard.LeaveAddresses(&m_Message));
    const ADDRESS_FILTER_RULE& rule = m_Wizard.GetSettings().AddressRule;
    const BYTE expected[4] = {192, 168, 255, 1};
    EXPECT_EQ(std::memcmp(rule.Nodes.Address2, expected, 4), 0);
    EXPECT_EQ(rule.Nodes.Direction, FILTER_DIRECTION_1_TO_2 | FILTER_RULE_EXCLUDE);
}

TEST_F(CaptureWizard, AddressSwitchOffChecksNothing)
{
    m_Wizard.Addresses().SetMyAddress(false);
    m_Wizard.Addresses().SetNodeText(0, "not an address");
    ASSERT_TRUE(m_Wizard.LeaveAddresses(&m_Message));
    EXPECT_EQ(m_Wizard.GetSettings().AddressRuleOn, 0u);
}

TEST_F(CaptureWizard, UncheckedUserRangeKeepsTheStoredRange)
{
    m_Wizard.SetMinimumText("100");
    m_Wizard.SetMaximumText("9999");
    m_Wizard.SizeTree().SetCheck(CHECK_TREE_FIRST_ID + 9, false);  // "Normal"
    m_Wizard.SetMode(0);
    m_Wizard.SetBufferKB(4096);
    ASSERT_TRUE(m_Wizard.Finish(Fits, &m_Message));
    const CAPTURE_WIZARD_SETTINGS& settings = m_Wizard.GetSettings();
    EXPECT_EQ(settings.PacketFilter.RangeMinimum, 14u);
    EXPECT_EQ(settings.PacketFilter.RangeMaximum, 1514u);
    EXPECT_EQ(settings.PacketFilter.Normal, 0u);
    EXPECT_EQ(settings.PacketFilter.Oversized, 1u);
    EXPECT_EQ(settings.Buffer.Mode, 0u);
    EXPECT_EQ(settings.Buffer.SizeKB, 4096u);
}

TEST_F(CaptureWizard, CheckedUserRangeIsCheckedAndStored)
{
    m_Wizard.SizeTree().SetCheck(ID_USER_DEFINED_RANGE, true);
    EXPECT_TRUE(m_Wizard.IsRangeEnabled());
    m_Wizard.SetMinimumText("100");
    m_Wizard.SetMaximumText("99");
    EXPECT_FALSE(m_Wizard.Finish(Fits, &m_Message));
    EXPECT_EQ(m_Message.Id, IDS_INT_RANGE);
    EXPECT_EQ(m_Message.Control, IDC_RANGE_MAXIMUM);
    m_Wizard.SetMinimumText("13");
    EXPECT_FALSE(m_Wizard.Finish(Fits, &m_Message));
    EXPECT_EQ(m_Message.Control, IDC_RANGE_MINIMUM);
    m_Wizard.SetMinimumText("100");
    m_Wizard.SetMaximumText("1514");
    ASSERT_TRUE(m_Wizard.Finish(Fits, &m_Message));
    EXPECT_EQ(m_Wizard.GetSettings().PacketFilter.UserRangeInForce, 1u);
    EXPECT_EQ(m_Wizard.GetSettings().PacketFilter.RangeMinimum, 100u);
    EXPECT_EQ(m_Wizard.GetSettings().PacketFilter.RangeMaximum, 1514u);
}

TEST_F(CaptureWizard, BufferBeyondTheMemoryIsCutOrRefused)
{
    EXPECT_FALSE(m_Wizard.Finish([](ULONGLONG bytes) { return bytes / 2; }, &m_Message));
    EXPECT_EQ(m_Message.Id, MSG_BUFFER_ADJUSTED);
    EXPECT_EQ(m_Wizard.GetBufferKB(), 8192u);
    EXPECT_EQ(m_Wizard.GetSettings().Buffer.SizeKB, 16384u) << "a refused step stores nothing";
    EXPECT_FALSE(m_Wizard.Finish([](ULONGLONG) { return 0ull; }, &m_Message));
    EXPECT_EQ(m_Message.Id, MSG_BUFFER_NO_MEMORY);
}
