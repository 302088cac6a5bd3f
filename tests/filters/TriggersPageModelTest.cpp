#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FieldValidators.h"
#include "ProtocolTree.h"
#include "TriggersPageModel.h"

namespace {

using Page = CTriggersPageModel;

// Rows of the packet size and type tree.
constexpr int kRowSize128 = 3;
constexpr int kRowNormal = 8;
constexpr int kRowEthernetII = 12;
constexpr int kRowUnicast = 19;

class TriggersPageTest : public ::testing::Test {
protected:
    // Every trigger off, every packet and protocol row unchecked.
    void SetUp() override
    {
        CAPTURE_FILTER_PROFILE record;
        m_Store.GetWorkingCopy(&record);
        std::memset(&record.TriggerPacketFilter, 0, sizeof(record.TriggerPacketFilter));
        std::memset(record.TriggerProtocolFlags, 0, sizeof(record.TriggerProtocolFlags));
        m_Store.SetWorking(record);
        m_Page.Load();
    }

    const CAPTURE_FILTER_PROFILE& Stored()
    {
        EXPECT_TRUE(m_Page.Store());
        return m_Page.GetCopy();
    }

    CCaptureFilterProfiles m_Store;
    Page m_Page{m_Store};
};

int FirstProtocolRow(bool withCheck)
{
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        if (Page::ProtocolRowHasCheck(row) == withCheck)
            return row;
    }
    return -1;
}

struct GroupCase {
    const char* name;
    void (*edit)(Page&);
    DWORD groups;
};

class TriggerGroupCount : public TriggersPageTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(TriggerGroupCount, CountsTheGroupsInForce)
{
    GetParam().edit(m_Page);
    EXPECT_EQ(Stored().TriggerGroupCount, GetParam().groups);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, TriggerGroupCount,
    ::testing::Values(
        GroupCase{"NothingOn", [](Page&) {}, 0},
        GroupCase{"Addresses", [](Page& p) { p.OnAddresses = true; }, 1},
        GroupCase{"Statistic", [](Page& p) { p.OnStatistic = true; }, 1},
        GroupCase{"ProtocolWithNothingChecked", [](Page& p) { p.OnProtocol = true; }, 0},
        GroupCase{"ProtocolWithOneRow",
                  [](Page& p) {
                      p.OnProtocol = true;
                      p.CheckProtocol(FirstProtocolRow(true), true);
                  },
                  1},
        GroupCase{"PacketWithNothingChecked", [](Page& p) { p.OnPacket = true; }, 0},
        GroupCase{"PacketTwoRowsOfOneGroup",
                  [](Page& p) {
                      p.OnPacket = true;
                      p.CheckPacket(1, true);
                      p.CheckPacket(kRowSize128, true);
                  },
                  1},
        GroupCase{"PacketEveryGroup",
                  [](Page& p) {
                      p.OnPacket = true;
                      p.CheckPacket(kRowSize128, true);
                      p.CheckPacket(kRowNormal, true);
                      p.CheckPacket(kRowEthernetII, true);
                      p.CheckPacket(kRowUnicast, true);
                  },
                  4},
        GroupCase{"CheckedRowsWithTheSwitchOff", [](Page& p) { p.CheckPacket(kRowUnicast, true); }, 0},
        GroupCase{"AllFour",
                  [](Page& p) {
                      p.OnAddresses = p.OnStatistic = p.OnProtocol = p.OnPacket = true;
                      p.CheckProtocol(FirstProtocolRow(true), true);
                      p.CheckPacket(kRowNormal, true);
                  },
                  4}),
    [](const ::testing::TestParamInfo<GroupCase>& info) { return std::string(info.param.name); });

TEST_F(TriggersPageTest, ProtocolRowsWithNothingCheckedAreStillStored)
{
    CAPTURE_FILTER_PROFILE record = *m_Store.GetWorking();
    const int row = FirstProtocolRow(true);
    record.TriggerProtocolFlags[row] = 1;
    m_Store.SetWorking(record);
    m_Page.Load();
    m_Page.OnProtocol = true;
    m_Page.CheckProtocol(row, false);
    const CAPTURE_FILTER_PROFILE& stored = Stored();
    EXPECT_EQ(stored.TriggerProtocolFlags[row], 0u);
    EXPECT_EQ(stored.TriggerGroupCount, 0u);
}

TEST_F(TriggersPageTest, UnicastAloneLeavesNormalAsItWas)
{
    CAPTURE_FILTER_PROFILE record = *m_Store.GetWorking();
    record.TriggerPacketFilter.Normal = 1;
    record.TriggerPacketFilter.AddressTypesInForce = 7;
    record.TriggerPacketFilter.RangeMaximum = 900;
    m_Store.SetWorking(record);
    m_Page.Load();
    EXPECT_TRUE(m_Page.IsPacketChecked(kRowNormal));
    m_Page.OnPacket = true;
    m_Page.CheckPacket(kRowUnicast, true);
    const PACKET_FILTER_BLOCK& packets = Stored().TriggerPacketFilter;
    EXPECT_EQ(packets.Unicast, 1u);
    EXPECT_EQ(packets.Multicast, 0u);
    EXPECT_EQ(packets.Normal, 1u);
    // The group switches and the user range are not the page's.
    EXPECT_EQ(packets.AddressTypesInForce, 7u);
    EXPECT_EQ(packets.RangeMaximum, 900u);
}

TEST(TriggerPacketTree, RowsMapToTheirWords)
{
    const struct {
        int row;
        size_t offset;
    } rows[] = {
        {1, offsetof(PACKET_FILTER_BLOCK, SizeClass[0])},  {6, offsetof(PACKET_FILTER_BLOCK, SizeClass[5])},
        {8, offsetof(PACKET_FILTER_BLOCK, Normal)},         {9, offsetof(PACKET_FILTER_BLOCK, Oversized)},
        {10, offsetof(PACKET_FILTER_BLOCK, Undersized)},    {12, offsetof(PACKET_FILTER_BLOCK, EthernetII)},
        {13, offsetof(PACKET_FILTER_BLOCK, Ethernet8022)},  {14, offsetof(PACKET_FILTER_BLOCK, Ethernet8023Raw)},
        {15, offsetof(PACKET_FILTER_BLOCK, EthernetSnap)},  {17, offsetof(PACKET_FILTER_BLOCK, Broadcast)},
        {18, offsetof(PACKET_FILTER_BLOCK, Multicast)},     {19, offsetof(PACKET_FILTER_BLOCK, Unicast)},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Page::PacketRow(r.row).WordOffset, static_cast<int>(r.offset)) << Page::PacketRow(r.row).Text;
    for (int heading : {0, 7, 11, 16})
        EXPECT_EQ(Page::PacketRow(heading).WordOffset, -1) << Page::PacketRow(heading).Text;
    EXPECT_STREQ(Page::PacketRow(19).Text, "Unicast");
}

namespace {
struct ValueCase {
    const char* name;
    DWORD statistic;
    DWORD sense;
    const char* value;
    bool accepted;
};
}  // namespace

class TriggerStatisticValue : public TriggersPageTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TriggerStatisticValue, LimitsBySenseAndStatistic)
{
    m_Page.OnStatistic = true;
    m_Page.SelectStatistic(GetParam().statistic);
    m_Page.Sense = GetParam().sense;
    m_Page.Value = GetParam().value;
    EXPECT_EQ(m_Page.Validate(), GetParam().accepted);
    if (!GetParam().accepted) {
        EXPECT_EQ(m_Page.GetMessageId(), IDS_INT_RANGE);
        EXPECT_EQ(m_Page.GetFocus(), Page::FIELD_VALUE);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, TriggerStatisticValue,
    ::testing::Values(ValueCase{"BelowZero", TRIGGER_KB_PER_SECOND, TRIGGER_BELOW, "0", false},
                      ValueCase{"BelowOne", TRIGGER_KB_PER_SECOND, TRIGGER_BELOW, "1", true},
                      ValueCase{"AboveZero", TRIGGER_KB_PER_SECOND, TRIGGER_ABOVE, "0", true},
                      ValueCase{"Utilisation100", TRIGGER_UTILISATION, TRIGGER_ABOVE, "100", true},
                      ValueCase{"Utilisation101", TRIGGER_UTILISATION, TRIGGER_ABOVE, "101", false},
                      ValueCase{"KBPerSec5000", TRIGGER_KB_PER_SECOND, TRIGGER_ABOVE, "5000", true},
                      ValueCase{"KBPerSec6000", TRIGGER_KB_PER_SECOND, TRIGGER_ABOVE, "6000", false},
                      ValueCase{"PacketsPerSec5001", TRIGGER_PACKETS_PER_SECOND, TRIGGER_BELOW, "5001", false},
                      ValueCase{"TrailingBlanks", TRIGGER_PACKETS_PER_SECOND, TRIGGER_ABOVE, "42  ", true}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(TriggersPageTest, ValueIsNotCheckedWithTheStatisticOff)
{
    m_Page.Value = "999999";
    EXPECT_TRUE(m_Page.Validate());
}

TEST_F(TriggersPageTest, StatisticChangeSetsTheSpinRangeAndResetsTheValue)
{
    m_Page.Value = "70";
    m_Page.SelectStatistic(TRIGGER_KB_PER_SECOND);
    EXPECT_EQ(m_Page.Value, "70") << "the statistic shown before keeps its value";
    EXPECT_EQ(m_Page.GetSpinMaximum(), 1000000);
    m_Page.SelectStatistic(TRIGGER_UTILISATION);
    EXPECT_EQ(m_Page.Value, "0");
    EXPECT_EQ(m_Page.GetSpinMaximum(), 100);
}

TEST_F(TriggersPageTest, TypedAddressesAreConvertedWhenThePageIsLeft)
{
    m_Page.OnAddresses = true;
    m_Page.SelectKind(ADDRESS_KIND_IPV4);
    m_Page.TypeNodeText(1, " 10.1.2.3 ");
    m_Page.TypeNodeText(2, "192.168.0.9");
    m_Page.Direction = FILTER_DIRECTION_1_TO_2;
    ASSERT_TRUE(m_Page.Validate()) << m_Page.GetMessage();
    const BYTE first[4] = {10, 1, 2, 3};
    EXPECT_EQ(std::memcmp(m_Page.GetNodeAddress(1), first, 4), 0);
    const ADDRESS_FILTER_NODES& nodes = Stored().TriggerAddresses;
    EXPECT_STREQ(nodes.Node1Text, "10.1.2.3");
    EXPECT_EQ(nodes.Address2[0], 192);
    EXPECT_EQ(nodes.Address2[3], 9);
    EXPECT_EQ(nodes.Kind, static_cast<DWORD>(ADDRESS_KIND_IPV4));
    EXPECT_EQ(nodes.Direction & 0xFF, FILTER_DIRECTION_1_TO_2);
}

TEST_F(TriggersPageTest, BadAddressKeepsThePageOnThatNode)
{
    m_Page.OnAddresses = true;
    m_Page.SelectKind(ADDRESS_KIND_MAC);
    m_Page.TypeNodeText(1, "00:11:22:33:44:55");
    m_Page.TypeNodeText(2, "not an address");
    EXPECT_FALSE(m_Page.Validate());
    EXPECT_EQ(m_Page.GetFocus(), Page::FIELD_NODE2);
    EXPECT_NE(m_Page.GetMessageId(), 0u);
    EXPECT_FALSE(m_Page.GetMessage().empty());
}

TEST_F(TriggersPageTest, RetypedOrReKindedAddressForgetsItsBytes)
{
    const BYTE picked[16] = {172, 16, 0, 1};
    m_Page.SelectKind(ADDRESS_KIND_IPV4);
    m_Page.PickNode(1, "", picked);
    EXPECT_EQ(m_Page.GetNodeText(1), "172.16.0.1") << "a picked address without a name shows its number";
    m_Page.TypeNodeText(1, "172.16.0.2");
    EXPECT_EQ(m_Page.GetNodeAddress(1)[0], 0);

    m_Page.PickNode(2, "router", picked);
    EXPECT_EQ(m_Page.GetNodeText(2), "router");
    m_Page.SelectKind(ADDRESS_KIND_MAC);
    EXPECT_EQ(m_Page.GetNodeText(2), "");
    EXPECT_EQ(m_Page.GetNodeAddress(2)[0], 0);
}

TEST_F(TriggersPageTest, AddressTextsAreTrimmedAndCutToTheirField)
{
    m_Page.OnAddresses = true;
    m_Page.TypeNodeText(1, "  " + std::string(100, 'a') + "  ");
    const ADDRESS_FILTER_NODES& nodes = Stored().TriggerAddresses;
    EXPECT_EQ(std::string(nodes.Node1Text), std::string(80, 'a'));
}

TEST_F(TriggersPageTest, AddressFieldsKeepTheirValuesWithTheSwitchOff)
{
    CAPTURE_FILTER_PROFILE record = *m_Store.GetWorking();
    std::strcpy(record.TriggerAddresses.Node1Text, "10.0.0.1");
    record.TriggerAddresses.Address1[0] = 10;
    m_Store.SetWorking(record);
    m_Page.Load();
    m_Page.TypeNodeText(1, "10.0.0.2");
    const ADDRESS_FILTER_NODES& nodes = Stored().TriggerAddresses;
    EXPECT_STREQ(nodes.Node1Text, "10.0.0.1");
    EXPECT_EQ(nodes.Address1[0], 10);
}

TEST_F(TriggersPageTest, SetAndResetTouchOnlyCheckRowsAndReportEachChange)
{
    const int heading = FirstProtocolRow(false);
    ASSERT_GE(heading, 0);
    const int first = FirstProtocolRow(true);
    m_Page.CheckProtocol(first, true);
    const std::vector<int> set = m_Page.CheckAllProtocols(true);
    int checkRows = 0;
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        checkRows += Page::ProtocolRowHasCheck(row) ? 1 : 0;
    EXPECT_EQ(static_cast<int>(set.size()), checkRows - 1) << "the row already checked does not change";
    EXPECT_FALSE(m_Page.IsProtocolChecked(heading));
    EXPECT_TRUE(m_Page.CheckAllProtocols(true).empty());
    EXPECT_EQ(static_cast<int>(m_Page.CheckAllProtocols(false).size()), checkRows);

    m_Page.CheckProtocol(heading, true);
    EXPECT_FALSE(m_Page.IsProtocolChecked(heading)) << "a group heading has no check box";
}

TEST_F(TriggersPageTest, LoadAndStoreWithoutEditsChangeNothing)
{
    CAPTURE_FILTER_PROFILE record = *m_Store.GetWorking();
    record.TriggerOnAddresses = 1;
    record.TriggerAddresses.Kind = ADDRESS_KIND_IPV6;
    std::strcpy(record.TriggerAddresses.Node1Text, "fe80::1");
    record.TriggerAddresses.Address1[0] = 0xfe;
    record.TriggerAddresses.Address1[1] = 0x80;
    record.TriggerAddresses.Address1[15] = 1;
    std::strcpy(record.TriggerAddresses.Node2Text, "(any address)");
    std::memset(record.TriggerAddresses.Address2, 0xff, 16);
    record.TriggerAddresses.Direction = FILTER_DIRECTION_2_TO_1;
    record.TriggerOnProtocol = 1;
    record.TriggerProtocolFlags[FirstProtocolRow(true)] = 1;
    record.TriggerProtocolFlags[FirstProtocolRow(false)] = 1;  // a heading's word the page never shows
    record.TriggerGroupCount = 2;
    m_Store.SetWorking(record);
    m_Page.Load();
    ASSERT_TRUE(m_Page.Validate());
    EXPECT_EQ(std::memcmp(&Stored(), &record, sizeof(record)), 0);
}

}  // namespace

namespace {

TEST(TriggersOutOfRange, KindStatisticAndDirectionAreBroughtIntoTheirLists)
{
    CCaptureFilterProfiles store;
    CAPTURE_FILTER_PROFILE record;
    store.GetWorkingCopy(&record);
    record.TriggerAddresses.Kind = 77;
    record.TriggerAddresses.Direction = FILTER_RULE_EXCLUDE | 9;
    record.TriggerStatistic = 12;
    store.SetWorking(record);
    CTriggersPageModel page(store);
    page.Load();
    EXPECT_STREQ(CTriggersPageModel::KindName(page.GetKind()), "MAC");
    EXPECT_EQ(page.Direction, FILTER_DIRECTION_2_TO_1);
    EXPECT_STREQ(CTriggersPageModel::StatisticName(page.GetStatistic()), "Utilization");
    EXPECT_EQ(page.GetSpinMaximum(), 100);
}

}  // namespace
