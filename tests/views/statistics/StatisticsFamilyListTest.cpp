// The connections, port activity and protocol lists over tables the tests fill, and the summaries of
// one connection, port activity pair and protocol: rows and cells, which records show, purges and
// tables that empty, the sort keys with their VLAN tie-break, shares, rates and colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CodeNames.h"
#include "StatisticsListKinds.h"
#include "ConnectionSummaryRows.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "PortActivitySummaryRows.h"
#include "ProtocolSummaryRows.h"
#include "QueueArray.h"
#include "names/NamesTestSupport.h"

namespace {

constexpr ULONGLONG kSecond = 10000000ULL;
constexpr ULONGLONG kStart = 133000000000000000ULL;

template <class Record>
class Table {
public:
    Table() { EXPECT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(Record), 64)); }
    void Add(const Record& record) { m_Table.Add(sizeof(Record), &record); }
    void Set(LONG index, const Record& record) { m_Table.SetAt(index, sizeof(Record), &record); }
    void Clear()
    {
        m_Table.Reset();
        EXPECT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(Record), 64));
    }
    CQueueArray& Get() { return m_Table; }

private:
    CQueueArray m_Table;
};

TCP_PAIR_STATISTICS Connection(BYTE host, DWORD etherType = 0x0800, int32_t vlan = -1)
{
    TCP_PAIR_STATISTICS c{};
    std::snprintf(c.Name, sizeof c.Name, "IP TCP %u<->80", 1024u + host);
    c.EtherType = etherType;
    c.SubProtocol = 6;
    c.Detail = 80;
    c.VlanId = vlan;
    c.Address1[0] = 10;
    c.Address1[3] = host;
    c.Address2[0] = 10;
    c.Address2[3] = 200;
    if (etherType == 0x86DD) {
        c.Address1[0] = 0xFE;
        c.Address1[1] = 0x80;
        c.Address2[0] = 0xFE;
        c.Address2[1] = 0x80;
    }
    c.Port1 = 1024u + host;
    c.Port2 = 80;
    c.ConnectionState = TCP_STATE_ESTABLISHED;
    c.FirstSeen = kStart;
    c.LastSeen = kStart + kSecond;
    c.FromAddress1.Packets = 30;
    c.FromAddress1.Bytes = 3000;
    c.FromAddress2.Packets = 10;
    c.FromAddress2.Bytes = 9000;
    c.Total.Packets = 40;
    c.Total.Bytes = 12000;
    return c;
}

ADDRESS_PAIR_STATISTICS Pair(BYTE host, int32_t category, int32_t threat = 0, DWORD etherType = 0x0800)
{
    ADDRESS_PAIR_STATISTICS p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", "IRC");
    p.EtherType = etherType;
    p.SubProtocol = 6;
    p.Detail = 6667;
    p.VlanId = -1;
    p.Address1[0] = 10;
    p.Address1[3] = host;
    p.Address2[0] = 10;
    p.Address2[3] = 99;
    p.Port1 = 40000u + host;
    p.Port2 = 6667;
    p.PortCategory = category;
    p.ThreatLevel = threat;
    p.FirstSeen = kStart;
    p.LastSeen = kStart + kSecond;
    p.Total.Packets = 4;
    p.Total.Bytes = 400;
    p.FromAddress1.Packets = 3;
    p.FromAddress1.Bytes = 300;
    p.FromAddress2.Packets = 1;
    p.FromAddress2.Bytes = 100;
    return p;
}

PROTOCOL_STATISTICS Protocol(const char* name, double packets, DWORD etherType = 0x0800, int32_t vlan = -1)
{
    PROTOCOL_STATISTICS p{};
    std::snprintf(p.Name, sizeof p.Name, "%s", name);
    p.EtherType = etherType;
    p.SubProtocol = etherType == 0x0800 ? 6 : -1;
    p.Detail = static_cast<int32_t>(std::strlen(name));
    p.VlanId = vlan;
    p.FirstSeen = kStart;
    p.LastSeen = kStart + kSecond;
    p.Total.Packets = packets;
    p.Total.Bytes = packets * 100;
    return p;
}

class FamilyList : public ::testing::Test {
protected:
    FamilyList()
    {
        NETWORK_NAME_OPTIONS options;
        options.ShowAdapterVendor = 0;
        m_Names.SetOptions(options);
        m_Services.Names = &m_Names;
        m_Services.Formatter = &m_Formatter;
    }

    template <class Model>
    std::vector<std::string> Column(const Model& model, int column)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < model.GetRowCount(); ++row)
            texts.push_back(model.GetCell(row, column).Text);
        return texts;
    }

    CNetworkNames m_Names;
    CLocaleFormatter m_Formatter{"C"};
    STATISTICS_LIST_SERVICES m_Services;
    STATISTICS_REFRESH m_Refresh;
};

// ---- Connections ---------------------------------------------------------------------------------

TEST_F(FamilyList, ConnectionCellsShowSharesCountsAndAckTimes)
{
    Table<TCP_PAIR_STATISTICS> table;
    TCP_PAIR_STATISTICS c = Connection(1, 0x0800, 0);
    c.Retransmissions1 = 2;
    c.AckCount1 = 1;  // one sample: no average yet
    c.AverageAckTime1 = 123456;
    c.AckCount2 = 4;
    c.AverageAckTime2 = 25 * 10000;  // 25 ms
    table.Add(c);
    table.Add(Connection(2));
    CStatisticsRecordList<TCP_PAIR_STATISTICS> list(CONNECTION_LIST, m_Services);
    m_Refresh.TotalPackets = 120;
    m_Refresh.TotalBytes = 0;
    list.Refresh(table.Get(), m_Refresh);
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_NODE1).Text, "10.0.0.1");
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_NODE2).Text, "10.0.0.200");
    // VLAN 0 is a tag; -1 is none.
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_PROTOCOL).Text, "IP TCP 1025<->80 [VLAN: 0]");
    EXPECT_EQ(list.GetCell(1, CONNECTION_COLUMN_PROTOCOL).Text, "IP TCP 1026<->80");
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_STATE).Text, GetTCPConnectionStateName(TCP_STATE_ESTABLISHED));
    const STATISTICS_LIST_CELL packets = list.GetCell(0, CONNECTION_COLUMN_PACKETS_1_TO_2);
    EXPECT_EQ(packets.Text, "25.000");
    EXPECT_EQ(packets.BarPercent, 25);
    EXPECT_EQ(packets.Label, "30");
    // A total of 0 gives a share of 0, not a NaN.
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_BYTES_2_TO_1).Text, "0.000");
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_RETRANSMISSIONS1).Text, "2");
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_ACK_TIME1).Text, "< 1ms");
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_ACK_TIME2).Text, "25ms");
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_DURATION).BarPercent, -1);
}

TEST_F(FamilyList, ConnectionNodesSortByAddressFamilyThenAddressThenVlan)
{
    Table<TCP_PAIR_STATISTICS> table;
    table.Add(Connection(9, 0x86DD));
    table.Add(Connection(10));
    table.Add(Connection(9, 0x0800, 20));
    table.Add(Connection(9, 0x0800, 3));
    table.Add(Connection(9));
    CStatisticsRecordList<TCP_PAIR_STATISTICS> list(CONNECTION_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(CONNECTION_COLUMN_NODE1);
    EXPECT_EQ(Column(list, CONNECTION_COLUMN_PROTOCOL),
              (std::vector<std::string>{"IP TCP 1033<->80", "IP TCP 1033<->80 [VLAN: 3]",
                                        "IP TCP 1033<->80 [VLAN: 20]", "IP TCP 1034<->80", "IP TCP 1033<->80"}));
    EXPECT_EQ(list.GetCell(4, CONNECTION_COLUMN_NODE1).Text.substr(0, 4), "FE80");
    // Equal counts fall back on the VLAN, in the sort's direction.
    list.SortByHeading(CONNECTION_COLUMN_PACKETS_1_TO_2);
    list.SortByHeading(CONNECTION_COLUMN_PACKETS_1_TO_2);
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_PROTOCOL).Text, "IP TCP 1033<->80 [VLAN: 20]");
}

TEST_F(FamilyList, ConnectionRowsGrowByNewRecordsAndStartAgainWhenTheTableEmpties)
{
    Table<TCP_PAIR_STATISTICS> table;
    table.Add(Connection(1));
    table.Add(Connection(2));
    CStatisticsRecordList<TCP_PAIR_STATISTICS> list(CONNECTION_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    ASSERT_EQ(list.GetRowCount(), 2);
    list.SortByHeading(CONNECTION_COLUMN_NODE1);
    list.SortByHeading(CONNECTION_COLUMN_NODE1);  // descending: 10.0.0.2 first

    // A new record is added at the end; the records already shown keep their rows and get fresh counts.
    TCP_PAIR_STATISTICS busier = Connection(1);
    busier.FromAddress1.Packets = 77;
    table.Set(0, busier);
    table.Add(Connection(3));
    list.Refresh(table.Get(), m_Refresh);
    ASSERT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_NODE1).Text, "10.0.0.2");
    EXPECT_EQ(list.GetCell(1, CONNECTION_COLUMN_PACKETS_1_TO_2).Label, "77");
    EXPECT_EQ(list.GetCell(2, CONNECTION_COLUMN_NODE1).Text, "10.0.0.3");

    // The table drops to no records: no rows; the next record is read from index 0.
    table.Clear();
    const STATISTICS_REFRESH_RESULT emptied = list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_TRUE(emptied.Reloaded);
    table.Add(Connection(7));
    list.Refresh(table.Get(), m_Refresh);
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetRowRecord(0)->RowIndex, 0);
    EXPECT_EQ(list.GetCell(0, CONNECTION_COLUMN_NODE1).Text, "10.0.0.7");
}

// Which refreshes sort a list with "SortType" 0, 1 and 5: never, every fifth, every forty-fifth.
TEST_F(FamilyList, AutomaticSortCountsTheListsRefreshes)
{
    const struct {
        DWORD SortType;
        std::vector<int> Sorted;  // refreshes 1..90 that sort
    } cases[] = {{0, {}}, {1, {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90}}, {5, {45, 90}}};
    for (const auto& c : cases) {
        Table<PROTOCOL_STATISTICS> table;
        table.Add(Protocol("ARP", 1, 0x0806));
        CStatisticsRecordList<PROTOCOL_STATISTICS> list(PROTOCOL_LIST, m_Services);
        m_Refresh.SortType = c.SortType;
        std::vector<int> sorted;
        for (int refresh = 1; refresh <= 90; ++refresh)
            if (list.Refresh(table.Get(), m_Refresh).Sorted)
                sorted.push_back(refresh);
        EXPECT_EQ(sorted, c.Sorted) << c.SortType;
    }
}

// ---- Port activity -------------------------------------------------------------------------------

TEST_F(FamilyList, PortActivityShowsOnlyIpPairsWithACategory)
{
    Table<ADDRESS_PAIR_STATISTICS> table;
    table.Add(Pair(1, -1));            // a port without a definition: never listed
    table.Add(Pair(2, 1, 3));          // Chat, High
    ADDRESS_PAIR_STATISTICS ipx = Pair(3, 2);
    ipx.EtherType = 0x8137;
    table.Add(ipx);
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> list(PORT_ACTIVITY_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    ASSERT_EQ(list.GetRowCount(), 1);
    EXPECT_EQ(list.GetCell(0, PORT_COLUMN_THREAT_LEVEL).Text, "High");
    EXPECT_EQ(list.GetCell(0, PORT_COLUMN_CATEGORY).Text, "Chat");
    EXPECT_EQ(list.GetRowRecord(0)->RowIndex, 1);

    // A pair on a classified port appears at the next refresh; the skipped records stay skipped.
    table.Add(Pair(4, 20, 1, 0x86DD));
    list.Refresh(table.Get(), m_Refresh);
    ASSERT_EQ(list.GetRowCount(), 2);
    EXPECT_EQ(list.GetCell(1, PORT_COLUMN_CATEGORY).Text, "Web");
}

TEST_F(FamilyList, PortActivityRowsTakeTheirThreatColour)
{
    const struct {
        int32_t Threat;
        COLORREF Colour;
    } cases[] = {{0, LIST_WINDOW_TEXT_COLOUR}, {1, RGB(0, 128, 192)}, {2, RGB(128, 0, 0)}, {3, RGB(255, 0, 0)},
                 {7, LIST_WINDOW_TEXT_COLOUR}};
    for (const auto& c : cases) {
        Table<ADDRESS_PAIR_STATISTICS> table;
        table.Add(Pair(1, 0, c.Threat));
        CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> list(PORT_ACTIVITY_LIST, m_Services);
        list.Refresh(table.Get(), m_Refresh);
        EXPECT_EQ(list.GetRowColour(0), c.Colour) << c.Threat;
    }
}

TEST_F(FamilyList, PortActivityBandwidthIsOverTheWholeSpanAndSharesOfIpv4Traffic)
{
    Table<ADDRESS_PAIR_STATISTICS> table;
    ADDRESS_PAIR_STATISTICS day = Pair(1, 0);
    day.LastSeen = day.FirstSeen + 90000 * kSecond;  // 25 hours
    day.Total.Bytes = 90000000;
    table.Add(day);
    ADDRESS_PAIR_STATISTICS instant = Pair(2, 0);
    instant.LastSeen = instant.FirstSeen;
    instant.Total.Bytes = 125;
    table.Add(instant);
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> list(PORT_ACTIVITY_LIST, m_Services);
    m_Refresh.LinkSpeed = 10000;
    m_Refresh.TotalPackets = 12;
    m_Refresh.TotalBytes = 1000;
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_NEAR(list.GetRowRecord(0)->Total.Utilisation, 80.0, 1e-9);  // 8,000 bit/s of 10,000
    EXPECT_NEAR(list.GetRowRecord(1)->Total.Utilisation, 10.0, 1e-9);  // one second
    EXPECT_EQ(list.GetCell(0, PORT_COLUMN_PACKETS_1_TO_2).Text, "25.000");
    EXPECT_EQ(list.GetCell(0, PORT_COLUMN_BYTES_2_TO_1).Text, "10.000");
    // An unknown link speed shows 0.
    m_Refresh.LinkSpeed = 0;
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetCell(0, PORT_COLUMN_BANDWIDTH).Text, "0.000");
}

// ---- Protocols -----------------------------------------------------------------------------------

TEST_F(FamilyList, ProtocolSharesAndCountsOfTheDocumentsFrames)
{
    Table<PROTOCOL_STATISTICS> table;
    table.Add(Protocol("IP TCP HTTP", 250));
    table.Add(Protocol("IP UDP DNS", 2500000, 0x0800, 0));
    CStatisticsRecordList<PROTOCOL_STATISTICS> list(PROTOCOL_LIST, m_Services);
    m_Refresh.TotalPackets = 1000;
    m_Refresh.TotalBytes = 100000;
    list.Refresh(table.Get(), m_Refresh);
    const STATISTICS_LIST_CELL share = list.GetCell(0, PROTOCOL_COLUMN_PACKETS_SHARE);
    EXPECT_EQ(share.Text, "25.000");
    EXPECT_EQ(share.BarPercent, 25);
    EXPECT_EQ(share.Label, "25.000");
    EXPECT_EQ(list.GetCell(0, PROTOCOL_COLUMN_PACKETS).Text, "250");
    EXPECT_EQ(list.GetCell(1, PROTOCOL_COLUMN_PACKETS).Text, "2.500M");
    EXPECT_EQ(list.GetCell(1, PROTOCOL_COLUMN_NAME).Text, "IP UDP DNS [VLAN: 0]");
    // A document without frames gives shares of 0.
    m_Refresh.TotalPackets = 0;
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetRowRecord(0)->PacketShare, 0.0);
    EXPECT_EQ(list.GetCell(0, PROTOCOL_COLUMN_PACKETS_SHARE).BarPercent, 0);
}

TEST_F(FamilyList, ProtocolsSortByNameWithoutCaseThenVlan)
{
    Table<PROTOCOL_STATISTICS> table;
    table.Add(Protocol("ip tcp http", 1, 0x0800, 5));
    table.Add(Protocol("ARP", 1, 0x0806));
    table.Add(Protocol("IP TCP HTTP", 1, 0x0800, -1));
    CStatisticsRecordList<PROTOCOL_STATISTICS> list(PROTOCOL_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(PROTOCOL_COLUMN_NAME);
    EXPECT_EQ(Column(list, PROTOCOL_COLUMN_NAME),
              (std::vector<std::string>{"ARP", "IP TCP HTTP", "ip tcp http [VLAN: 5]"}));
}

// ---- Summaries -----------------------------------------------------------------------------------

class FamilySummary : public NamesFolders {
protected:
    void SetUp() override
    {
        NamesFolders::SetUp();
        m_Names = std::make_unique<CNetworkNames>();
        m_Source.Formatter = &m_Formatter;
        m_Source.Names = m_Names.get();
        m_Source.LinkSpeed = 10000.0;
    }

    static std::string Cell(const CRecordSummaryRows& rows, int value, int cell)
    {
        const SUMMARY_CELL* c = rows.GetCell(rows.RowOfValue(value), cell);
        return c != nullptr ? c->Text : "<none>";
    }

    CLocaleFormatter m_Formatter{"C"};
    std::unique_ptr<CNetworkNames> m_Names;
    SUMMARY_SOURCE m_Source;
};

TEST_F(FamilySummary, ConnectionRowsSideBySideForBothNodesAndTheirTotal)
{
    CConnectionSummaryRows rows;
    EXPECT_EQ(rows.GetValueCount(), 18);
    EXPECT_EQ(rows.GetRow(6).Cells[3].Text, "Total");
    EXPECT_EQ(rows.GetRow(19).Cells[2].Text, "Node 2");
    EXPECT_EQ(rows.GetRow(19).Cells[3].Text, "");

    TCP_PAIR_STATISTICS c = Connection(1);
    c.LastSeen = c.FirstSeen + 2 * 86400 * kSecond;  // rates over two days, days included
    c.Total.Bytes = 17280000;
    c.FromAddress1 = c.Total;
    c.FromAddress2 = {};
    c.MinFrame1 = 60;
    c.MaxFrame1 = 1460;
    c.Retransmissions1 = 1;
    c.Retransmissions2 = 2;
    c.AckCount1 = 2;
    c.AckTimeSum1 = 40 * 10000;
    c.AckCount2 = 1;
    c.AckTimeSum2 = 20 * 10000;
    rows.ShowItem(m_Source, c);
    EXPECT_EQ(Cell(rows, 1, 1), "10.0.0.200");
    // A name that holds its ports already stays as it is.
    EXPECT_EQ(Cell(rows, 2, 1), "IP TCP 1025<->80");
    EXPECT_EQ(Cell(rows, 6, 1), "1025");
    EXPECT_EQ(Cell(rows, 10, 1), "800.000");  // bits per second of node 1
    EXPECT_EQ(Cell(rows, 10, 2), "0.000");
    EXPECT_EQ(Cell(rows, 9, 3), "8.000");     // utilisation of the total on a 10,000 bit/s link
    EXPECT_EQ(Cell(rows, 11, 3), "3");
    // Node 2 has one sample: no average of its own; the total averages all three samples.
    EXPECT_EQ(Cell(rows, 12, 1), "20ms");
    EXPECT_EQ(Cell(rows, 12, 2), "< 1ms");
    EXPECT_EQ(Cell(rows, 12, 3), "20ms");
    // Node 2 sent nothing: its segments are 0, and so is the smaller of the two.
    EXPECT_EQ(Cell(rows, 13, 2), "0");
    EXPECT_EQ(Cell(rows, 13, 3), "0");
    EXPECT_EQ(Cell(rows, 14, 3), "1,460");
    EXPECT_EQ(Cell(rows, 15, 2), "0");
}

TEST_F(FamilySummary, ProtocolTextGetsThePortsUnlessItHoldsThemOrIsNotTcpOrUdp)
{
    const struct {
        const char* Name;
        DWORD EtherType;
        int32_t IpProtocol;
        const char* Shown;
    } cases[] = {
        {"IP TCP HTTP", 0x0800, 6, "IP TCP HTTP (1025<->80)"},
        {"IP TCP 1025<->80", 0x0800, 6, "IP TCP 1025<->80"},
        {"IPv6 UDP DNS", 0x86DD, 17, "IPv6 UDP DNS (1025<->80)"},
        {"IP ICMP", 0x0800, 1, "IP ICMP"},
        {"ARP", 0x0806, -1, "ARP"},
    };
    for (const auto& c : cases) {
        PROTOCOL_STATISTICS p = Protocol(c.Name, 1, c.EtherType);
        p.SubProtocol = c.IpProtocol;
        p.Port1 = 1025;
        p.Port2 = 80;
        CProtocolSummaryRows rows;
        rows.ShowItem(m_Source, p);
        EXPECT_EQ(Cell(rows, 0, 1), c.Shown) << c.Name;
    }
}

TEST_F(FamilySummary, ProtocolRatesOverTwoDaysAndBarsOnTheSizeRowsOnly)
{
    PROTOCOL_STATISTICS p = Protocol("IP TCP HTTP", 100);
    p.LastSeen = p.FirstSeen + 172800 * kSecond;
    p.Total.Bytes = 17280000;
    p.Sizes[0].Packets = 25;
    p.Sizes[0].Bytes = 1728000;
    CProtocolSummaryRows rows;
    rows.ShowItem(m_Source, p);
    EXPECT_EQ(Cell(rows, 3, 4), "800.000");
    EXPECT_FALSE(rows.GetCell(rows.RowOfValue(3), 1)->IsBar);
    const SUMMARY_CELL* size = rows.GetCell(rows.RowOfValue(4), 1);
    ASSERT_TRUE(size->IsBar);
    EXPECT_EQ(size->Bar.GetPercent(), 25);
    EXPECT_FALSE(rows.GetCell(rows.RowOfValue(11), 1)->IsBar);
}

TEST_F(FamilySummary, AllZeroRecordsLeaveTheTextRowsEmpty)
{
    CConnectionSummaryRows connection;
    connection.ShowItem(m_Source, TCP_PAIR_STATISTICS{});
    CPortActivitySummaryRows ports;
    ports.ShowItem(m_Source, ADDRESS_PAIR_STATISTICS{});
    CProtocolSummaryRows protocol;
    protocol.ShowItem(m_Source, PROTOCOL_STATISTICS{});
    for (int value = 0; value < 5; ++value)
        EXPECT_EQ(Cell(connection, value, 1), "") << value;
    for (int value = 0; value < 6; ++value)
        EXPECT_EQ(Cell(ports, value, 1), "") << value;
    for (int value = 0; value < 3; ++value)
        EXPECT_EQ(Cell(protocol, value, 1), "") << value;
    EXPECT_EQ(Cell(connection, 7, 3), "0");
    EXPECT_EQ(Cell(ports, 6, 1), "0");
    EXPECT_EQ(Cell(protocol, 3, 4), "0.000");
}

TEST_F(FamilySummary, PortActivityRowsOfAConversation)
{
    ADDRESS_PAIR_STATISTICS p = Pair(1, 20, 2);
    std::snprintf(p.Name, sizeof p.Name, "%s", "IP TCP 40001<->6667");
    p.LastSeen = p.FirstSeen + 90000 * kSecond;  // 25 hours
    p.FromAddress1.Bytes = 9000000;
    p.Total.Bytes = 9000400;
    p.SizeClass[6].Packets = 2;  // oversize: a bar of half the packets
    CPortActivitySummaryRows rows;
    rows.ShowItem(m_Source, p);
    // The ports follow the protocol text even when it names them.
    EXPECT_EQ(Cell(rows, 2, 1), "IP TCP 40001<->6667 (40001<->6667)");
    EXPECT_EQ(Cell(rows, 3, 1), "Medium");
    EXPECT_EQ(Cell(rows, 4, 1), "Web");
    EXPECT_EQ(Cell(rows, 6, 4), "800.000");
    EXPECT_EQ(rows.GetCell(rows.RowOfValue(14), 1)->Bar.GetPercent(), 50);
    EXPECT_FALSE(rows.GetCell(rows.RowOfValue(15), 1)->IsBar);
}

}  // namespace
