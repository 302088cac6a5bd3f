// The summaries of one node, IP node, MAC address and address pair: which row shows which counter,
// the rates over the record's active span, the bars against the record's total, the address texts
// with names and VLANs, and the pair's protocol text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LocaleFormatter.h"
#include "StatisticsListKinds.h"
#include "RecordSummaryRows.h"
#include "names/NamesTestSupport.h"
#include "support/TestNames.h"

namespace {

constexpr ULONGLONG kTicksPerSecond = 10000000ULL;
constexpr ULONGLONG kStart = 133000000000000000ULL;  // a day in 2022
// Two days and three seconds.
constexpr ULONGLONG kSpan = 172803ULL * kTicksPerSecond;

STATISTICS_COUNTER Counter(double packets, double bytes)
{
    STATISTICS_COUNTER c{};
    c.Packets = packets;
    c.Bytes = bytes;
    return c;
}

// An IPv4 node on VLAN 10 that received a quarter of its frames and half its bytes: 21,600,375,000
// bytes over 172,803 seconds are 1,000,000 bits per second.
NODE_STATISTICS WorkedNode()
{
    NODE_STATISTICS n{};
    n.FirstSeen = kStart;
    n.LastSeen = kStart + kSpan;
    const BYTE mac[6] = {0x02, 0, 0, 0, 0, 0x01};
    std::memcpy(n.MacAddress, mac, 6);
    const BYTE address[4] = {10, 0, 0, 1};
    std::memcpy(n.Address, address, 4);
    n.EtherType = 0x0800;
    n.VlanId = 10;
    n.Total = Counter(4000, 43200750000.0);
    n.Received = Counter(1000, 21600375000.0);
    n.Sent = Counter(3000, 21600375000.0);
    n.Unicast = Counter(3000, 30000);
    n.Broadcast = Counter(1000, 1000);
    n.Sizes[0] = Counter(4000, 43200750000.0);
    return n;
}

class RecordSummary : public NamesFolders {
protected:
    void SetUp() override
    {
        NamesFolders::SetUp();
        m_Names = std::make_unique<CNetworkNames>();
        m_Source.Formatter = &m_Formatter;
        m_Source.Names = m_Names.get();
        m_Source.LinkSpeed = 10000000.0;
    }

    void AddIPv4Name(BYTE last, const char* name)
    {
        NETWORK_NAME_RECORD record = MakeIPv4Record(10, 0, 0, last, name);
        m_Names->AddRecord(&record);
    }

    static std::string Cell(const CRecordSummaryRows& rows, int value, int cell)
    {
        const SUMMARY_CELL* c = rows.GetCell(rows.RowOfValue(value), cell);
        return c != nullptr ? c->Text : "<none>";
    }
    static std::string Label(const CRecordSummaryRows& rows, int value) { return Cell(rows, value, 0); }
    static int BarPercent(const CRecordSummaryRows& rows, int value, int cell)
    {
        const SUMMARY_CELL* c = rows.GetCell(rows.RowOfValue(value), cell);
        return c != nullptr && c->IsBar ? c->Bar.GetPercent() : -1;
    }

    CLocaleFormatter m_Formatter{"C"};
    std::unique_ptr<CNetworkNames> m_Names;
    SUMMARY_SOURCE m_Source;
};

TEST(ActiveSpanSeconds, CountsWholeMillisecondsDaysIncludedAndAtLeastOneSecond)
{
    EXPECT_DOUBLE_EQ(ActiveSpanSeconds(kStart, kStart + kSpan), 172803.0);
    EXPECT_DOUBLE_EQ(ActiveSpanSeconds(kStart, kStart), 1.0);
    EXPECT_DOUBLE_EQ(ActiveSpanSeconds(kStart, kStart + 9999), 1.0);  // under a millisecond
    EXPECT_DOUBLE_EQ(ActiveSpanSeconds(kStart, kStart + 15000), 0.001);
    EXPECT_DOUBLE_EQ(ActiveSpanSeconds(kStart + 5, kStart), 1.0);  // a clock that went back
}

TEST(ComputeSpanRates, AveragesOverTheSpanAndShowsNoUtilisationOnAnUnknownLink)
{
    STATISTICS_COUNTER c = Counter(10, 21600375000.0);
    ComputeSpanRates(&c, 172803.0, 10000000.0);
    EXPECT_DOUBLE_EQ(c.BitsPerSecond, 1000000.0);
    EXPECT_DOUBLE_EQ(c.Utilisation, 10.0);
    ComputeSpanRates(&c, 0.0, 0.0);  // a zero span counts as one second
    EXPECT_DOUBLE_EQ(c.BitsPerSecond, 172803000000.0);
    EXPECT_DOUBLE_EQ(c.Utilisation, 0.0);
}

TEST_F(RecordSummary, NodeRowsShowTheWorkedRecord)
{
    CNodeSummaryRows rows;
    ASSERT_EQ(rows.GetRowCount(), 20);
    ASSERT_EQ(rows.GetValueCount(), 16);
    rows.ShowItem(m_Source, WorkedNode());

    EXPECT_EQ(Label(rows, 0), "Protocol Address");
    EXPECT_EQ(Cell(rows, 0, 1), "10.0.0.1 [VLAN: 10]");
    EXPECT_EQ(Label(rows, 1), "MAC Address");
    EXPECT_EQ(Cell(rows, 1, 1), "02:00:00:00:00:01");
    char expected[LOCALE_TEXT_SIZE];
    EXPECT_EQ(Cell(rows, 2, 1), m_Formatter.FormatDateTime(kStart, sizeof(expected), expected, 2));
    EXPECT_EQ(Cell(rows, 3, 1), m_Formatter.FormatElapsed(kStart, kStart + kSpan, expected));

    EXPECT_EQ(Label(rows, 4), "Total Inbound");
    EXPECT_EQ(Cell(rows, 4, 1), "1,000");
    EXPECT_EQ(BarPercent(rows, 4, 1), 25);
    EXPECT_EQ(Cell(rows, 4, 2), "21,600.375M");
    EXPECT_EQ(BarPercent(rows, 4, 2), 50);
    EXPECT_EQ(Cell(rows, 4, 3), "10.000");
    EXPECT_EQ(Cell(rows, 4, 4), "1.000M");
    EXPECT_EQ(Label(rows, 5), "Total Outbound");
    EXPECT_EQ(BarPercent(rows, 5, 1), 75);
    EXPECT_EQ(Label(rows, 6), "0 - 64 bytes");
    EXPECT_EQ(BarPercent(rows, 6, 1), 100);
    EXPECT_EQ(Label(rows, 12), "Oversize Packets");
    EXPECT_EQ(BarPercent(rows, 12, 1), 0);
    EXPECT_EQ(Cell(rows, 12, 1), "0");

    // The grid's copy carries the rates it computed.
    EXPECT_DOUBLE_EQ(rows.GetRecord().Total.Utilisation, 20.0);
    EXPECT_DOUBLE_EQ(rows.GetRecord().Received.BitsPerSecond, 1000000.0);
}

TEST_F(RecordSummary, ANodeWithoutTcpShowsZerosAndNoBarsInTheTcpRows)
{
    CNodeSummaryRows rows;
    rows.ShowItem(m_Source, WorkedNode());
    for (int value = 13; value <= 15; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Cell(rows, value, 1), "0");
        EXPECT_EQ(Cell(rows, value, 2), "0");
        EXPECT_EQ(Cell(rows, value, 3), "0.000");
        EXPECT_EQ(BarPercent(rows, value, 1), -1);
    }
    EXPECT_EQ(Label(rows, 15), "TCP Reset Packets");
}

TEST_F(RecordSummary, ASameTimeNodeDividesByOneSecondAndAnUnknownLinkShowsNoUtilisation)
{
    NODE_STATISTICS node = WorkedNode();
    node.LastSeen = node.FirstSeen;
    node.Received = Counter(2, 1000);
    m_Source.LinkSpeed = 0.0;
    CNodeSummaryRows rows;
    rows.ShowItem(m_Source, node);
    EXPECT_EQ(Cell(rows, 4, 4), "8,000.000");
    EXPECT_EQ(Cell(rows, 4, 3), "0.000");
}

TEST_F(RecordSummary, AnEmptyRecordShowsEmptyTextsZerosAndEmptyBars)
{
    CNodeSummaryRows rows;
    rows.ShowItem(m_Source, WorkedNode());
    rows.ShowItem(m_Source, NODE_STATISTICS{});
    for (int value = 0; value <= 3; ++value)
        EXPECT_EQ(Cell(rows, value, 1), "") << value;
    EXPECT_EQ(Cell(rows, 4, 1), "0");
    EXPECT_EQ(BarPercent(rows, 4, 1), 0);
    EXPECT_EQ(Cell(rows, 4, 3), "0.000");
}

struct NodeAddressCase {
    const char* Name;
    DWORD EtherType;
    int32_t Vlan;
    const char* Expected;
};

class NodeAddressText : public RecordSummary, public ::testing::WithParamInterface<NodeAddressCase> {};

TEST_P(NodeAddressText, HasItsProtocolAndVlanSuffixes)
{
    const NodeAddressCase& c = GetParam();
    NODE_STATISTICS node = WorkedNode();
    node.EtherType = c.EtherType;
    node.VlanId = c.Vlan;
    if (c.EtherType != 0x0800)
        std::memcpy(node.Address, node.MacAddress, 6);
    CNodeSummaryRows rows;
    rows.ShowItem(m_Source, node);
    EXPECT_EQ(Cell(rows, 0, 1), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Suffixes, NodeAddressText,
                         ::testing::Values(NodeAddressCase{"IPv4 untagged", 0x0800, -1, "10.0.0.1"},
                                           NodeAddressCase{"IPv4 VLAN 0", 0x0800, 0, "10.0.0.1 [VLAN: 0]"},
                                           NodeAddressCase{"ARP", 0x0806, -1, "02:00:00:00:00:01 (ARP)"},
                                           NodeAddressCase{"RARP on VLAN 7", 0x8035, 7,
                                                           "02:00:00:00:00:01 (RARP) [VLAN: 7]"}),
                         test_support::ParamName());

TEST_F(RecordSummary, ANodeNameFoundOnceIsKeptForTheSelection)
{
    AddIPv4Name(1, "printer");
    CNodeSummaryRows rows;
    rows.ShowItem(m_Source, WorkedNode());
    EXPECT_EQ(Cell(rows, 0, 1), "10.0.0.1 (printer) [VLAN: 10]");
    EXPECT_TRUE(rows.IsNameCached());

    // The refresh of the same selection keeps the name without asking the database again.
    m_Names->ReplaceAll({});
    rows.ShowItem(m_Source, WorkedNode());
    EXPECT_EQ(Cell(rows, 0, 1), "10.0.0.1 (printer) [VLAN: 10]");

    // A new selection looks it up again.
    rows.ResetItemState();
    rows.ShowItem(m_Source, WorkedNode());
    EXPECT_EQ(Cell(rows, 0, 1), "10.0.0.1 [VLAN: 10]");
    EXPECT_FALSE(rows.IsNameCached());
}

TEST_F(RecordSummary, IPBandwidthRowsAddTheDestinationClasses)
{
    CIPBandwidthSummaryRows rows;
    ASSERT_EQ(rows.GetRowCount(), 24);
    ASSERT_EQ(rows.GetValueCount(), 19);
    AddIPv4Name(1, "printer");
    rows.ShowItem(m_Source, WorkedNode());
    EXPECT_EQ(Label(rows, 0), "IP Address");
    EXPECT_EQ(Cell(rows, 0, 1), "10.0.0.1 (printer) [VLAN: 10]");
    EXPECT_EQ(Label(rows, 6), "Unicast Packets");
    EXPECT_EQ(Cell(rows, 6, 1), "3,000");
    EXPECT_EQ(BarPercent(rows, 6, 1), 75);
    EXPECT_EQ(Label(rows, 7), "Broadcast Packets");
    EXPECT_EQ(BarPercent(rows, 7, 1), 25);
    EXPECT_EQ(Label(rows, 9), "0 - 64 bytes");
    EXPECT_EQ(BarPercent(rows, 15, 1), 0);  // oversize: a bar, empty
    EXPECT_EQ(Label(rows, 18), "TCP Reset Packets");
    EXPECT_EQ(BarPercent(rows, 18, 1), -1);
    EXPECT_EQ(rows.GetRow(8).Cells[0].Text, "Packet Types");
    EXPECT_TRUE(rows.GetRow(8).Group);
}

MAC_ADDRESS_STATISTICS WorkedMac()
{
    MAC_ADDRESS_STATISTICS m{};
    m.FirstSeen = kStart;
    m.LastSeen = kStart + 10 * kTicksPerSecond;
    const BYTE mac[6] = {0x02, 0, 0, 0, 0, 0x05};
    std::memcpy(m.MacAddress, mac, 6);
    m.VlanId = 5;
    m.Total = Counter(10, 1000);
    m.Received = Counter(4, 400);
    m.Sent = Counter(6, 600);
    m.Protocols[MAC_IGP] = Counter(6, 600);  // IGRP, which no row shows
    m.Protocols[MAC_EIGRP] = Counter(2, 200);
    m.Protocols[MAC_OTHER_IPV4] = Counter(1, 100);
    m.Protocols[MAC_APPLETALK] = Counter(1, 100);
    return m;
}

TEST_F(RecordSummary, MacRowsNameEveryProtocolGroupAndLeaveIgrpOut)
{
    CMacAddressSummaryRows rows;
    ASSERT_EQ(rows.GetRowCount(), 47);
    ASSERT_EQ(rows.GetValueCount(), 36);
    rows.ShowItem(m_Source, WorkedMac());
    EXPECT_EQ(Cell(rows, 0, 1), "02:00:00:00:00:05 [VLAN: 5]");
    EXPECT_EQ(Cell(rows, 3, 1), "4");
    EXPECT_EQ(BarPercent(rows, 3, 1), 40);
    EXPECT_EQ(BarPercent(rows, 4, 2), 60);
    EXPECT_EQ(Label(rows, 22), "IGRP/EIGRP");
    EXPECT_EQ(Cell(rows, 22, 1), "2");
    EXPECT_EQ(BarPercent(rows, 22, 1), 20);
    EXPECT_EQ(Label(rows, 27), "Others");
    EXPECT_EQ(Cell(rows, 27, 1), "1");
    EXPECT_EQ(Label(rows, 35), "All types");
    EXPECT_EQ(Cell(rows, 35, 1), "1");
    EXPECT_EQ(rows.GetRow(rows.RowOfValue(35) - 1).Cells[0].Text, "AppleTalk Packets");
    // Every counter row has bars, the TCP rows too.
    EXPECT_EQ(BarPercent(rows, 17, 1), 0);
    // 100 bytes over 10 seconds at 10 Mbit/s.
    EXPECT_EQ(Cell(rows, 35, 4), "80.000");
    EXPECT_EQ(Cell(rows, 35, 3), "0.001");

    // The six IGRP frames show in no row under "IP Packets".
    for (int value = 18; value <= 27; ++value)
        EXPECT_NE(Cell(rows, value, 1), "6") << Label(rows, value);
}

TEST_F(RecordSummary, MacNameFollowsTheAddress)
{
    const BYTE mac[6] = {0x02, 0, 0, 0, 0, 0x05};
    NETWORK_NAME_RECORD record = MakeMacRecord(NAME_TYPE_MAC, mac, "switch");
    m_Names->AddRecord(&record);
    CMacAddressSummaryRows rows;
    rows.ShowItem(m_Source, WorkedMac());
    EXPECT_EQ(Cell(rows, 0, 1), "02:00:00:00:00:05 (switch) [VLAN: 5]");
}

struct ProtocolCase {
    const char* Name;
    const char* Protocol;
    DWORD EtherType;
    int32_t SubProtocol;
    const char* Expected;
};

class PairProtocolText : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(PairProtocolText, AddsThePortsOfTcpAndUdpOverIP)
{
    const ProtocolCase& c = GetParam();
    ADDRESS_PAIR_STATISTICS pair{};
    std::snprintf(pair.Name, sizeof(pair.Name), "%s", c.Protocol);
    pair.EtherType = c.EtherType;
    pair.SubProtocol = c.SubProtocol;
    pair.Port1 = 1042;
    pair.Port2 = 21;
    EXPECT_EQ(FormatPairProtocol(pair), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Protocols, PairProtocolText,
    ::testing::Values(ProtocolCase{"FTP over TCP", "FTP", 0x0800, 6, "FTP (1042<->21)"},
                      ProtocolCase{"UDP over IPv6", "UDP", 0x86DD, 17, "UDP (1042<->21)"},
                      ProtocolCase{"text with ports already", "X (1<->2)", 0x0800, 6, "X (1<->2)"},
                      ProtocolCase{"ports named without brackets", "TCP 1042<->21", 0x0800, 6, "TCP 1042<->21"},
                      ProtocolCase{"ICMP", "ICMP", 0x0800, 1, "ICMP"},
                      ProtocolCase{"TCP number over IPX", "SPX", 0x8137, 6, "SPX"},
                      ProtocolCase{"empty text", "", 0x0800, 6, " (1042<->21)"}),
    test_support::ParamName());

TEST(PairProtocolText, AFullNameFieldWithoutItsEndIsReadWithinTheField)
{
    ADDRESS_PAIR_STATISTICS pair{};
    std::memset(pair.Name, 'A', sizeof(pair.Name));
    pair.Address1Text[0] = 'Z';
    EXPECT_EQ(FormatPairProtocol(pair), std::string(sizeof(pair.Name), 'A'));
}

ADDRESS_PAIR_STATISTICS WorkedPair()
{
    ADDRESS_PAIR_STATISTICS p{};
    std::snprintf(p.Name, sizeof(p.Name), "FTP");
    p.FirstSeen = kStart;
    p.LastSeen = kStart + 2 * kTicksPerSecond;
    const BYTE a1[4] = {10, 0, 0, 1};
    const BYTE a2[4] = {10, 0, 0, 2};
    std::memcpy(p.Address1, a1, 4);
    std::memcpy(p.Address2, a2, 4);
    p.Port1 = 1042;
    p.Port2 = 21;
    p.EtherType = 0x0800;
    p.SubProtocol = 6;
    p.VlanId = 10;
    p.Total = Counter(8, 4000);
    p.FromAddress1 = Counter(4, 1000);
    p.FromAddress2 = Counter(4, 3000);
    p.Syn = Counter(2, 120);
    return p;
}

TEST_F(RecordSummary, PairRowsShowBothNodesTheProtocolAndBothDirections)
{
    CAddressPairSummaryRows rows;
    ASSERT_EQ(rows.GetRowCount(), 21);
    ASSERT_EQ(rows.GetValueCount(), 17);
    AddIPv4Name(1, "client");
    rows.ShowItem(m_Source, WorkedPair());
    EXPECT_EQ(Cell(rows, 0, 1), "10.0.0.1 (client)");
    EXPECT_EQ(Cell(rows, 1, 1), "10.0.0.2");
    EXPECT_EQ(Label(rows, 2), "Protocol");
    EXPECT_EQ(Cell(rows, 2, 1), "FTP (1042<->21)");
    EXPECT_EQ(Label(rows, 5), "Node 1 -> 2");
    EXPECT_EQ(BarPercent(rows, 5, 1), 50);
    EXPECT_EQ(BarPercent(rows, 6, 2), 75);
    EXPECT_EQ(Cell(rows, 6, 4), "12,000.000");  // 3000 bytes over 2 seconds
    EXPECT_EQ(Label(rows, 14), "TCP SYN Packets");
    EXPECT_EQ(Cell(rows, 14, 1), "2");
    EXPECT_EQ(BarPercent(rows, 14, 1), -1);
}

TEST_F(RecordSummary, APairWithOneNameKeepsLookingBothUpUntilBothAreKnown)
{
    AddIPv4Name(1, "client");
    CAddressPairSummaryRows rows;
    rows.ShowItem(m_Source, WorkedPair());
    EXPECT_FALSE(rows.IsNameCached());
    AddIPv4Name(2, "server");
    rows.ShowItem(m_Source, WorkedPair());
    EXPECT_EQ(Cell(rows, 1, 1), "10.0.0.2 (server)");
    EXPECT_TRUE(rows.IsNameCached());
}

TEST_F(RecordSummary, SummaryCopyTextIsTheGridRowByRow)
{
    CAddressPairSummaryRows rows;
    rows.ShowItem(m_Source, WorkedPair());
    const std::string copy = rows.BuildCopyText();
    EXPECT_EQ(copy.substr(0, copy.find("Time Started")),
              "Summary\t\t\r\n"
              "Node 1\t10.0.0.1\t\r\n"
              "Node 2\t10.0.0.2\t\r\n"
              "Protocol\tFTP (1042<->21)\t\r\n");
    EXPECT_NE(copy.find("Traffic\tPackets\tBytes\tUtilization\tBits per second\t\r\n"
                        "Node 1 -> 2\t4\t1,000\t0.040\t4,000.000\t\r\n"),
              std::string::npos)
        << copy;
}

TEST(MakeRecordSummaryRows, MakesEachKindWithItsRecordSize)
{
    EXPECT_EQ(MakeRecordSummaryRows(SummaryRecordKind::Node)->RecordBytes(), 664u);
    EXPECT_EQ(MakeRecordSummaryRows(SummaryRecordKind::IPBandwidth)->RecordBytes(), 664u);
    EXPECT_EQ(MakeRecordSummaryRows(SummaryRecordKind::MacAddress)->RecordBytes(), 1304u);
    EXPECT_EQ(MakeRecordSummaryRows(SummaryRecordKind::AddressPair)->RecordBytes(), 808u);
    EXPECT_EQ(MakeRecordSummaryRows(SummaryRecordKind::AddressPair)->Kind(), SummaryRecordKind::AddressPair);
}

}  // namespace
