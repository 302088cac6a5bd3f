// The node and MAC address lists over tables the tests fill: rows, cells, the address order, the
// sort schedule, the current row through refreshes and sorts, and tables that are purged or emptied.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ListCellFormat.h"
#include "StatisticsListKinds.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "names/NamesTestSupport.h"
#include "QueueArray.h"
#include "StatisticsRecords.h"
#include "TableAgeing.h"
#include "support/TestNames.h"

namespace {

constexpr ULONGLONG kSecond = 10000000ULL;
constexpr ULONGLONG kStart = 133000000000000000ULL;

NODE_STATISTICS Node(std::initializer_list<BYTE> ipv4, double packets = 1, double bytes = 60, int32_t vlan = -1)
{
    NODE_STATISTICS node{};
    node.EtherType = 0x0800;
    std::copy(ipv4.begin(), ipv4.end(), node.Address);
    node.MacAddress[0] = 0x02;
    node.MacAddress[5] = ipv4.size() == 4 ? *(ipv4.begin() + 3) : 0;
    node.VlanId = vlan;
    node.FirstSeen = kStart;
    node.LastSeen = kStart + kSecond;
    node.Total.Packets = packets;
    node.Total.Bytes = bytes;
    node.Received.Packets = packets / 2;
    node.Sent.Packets = packets / 2;
    return node;
}

NODE_STATISTICS Ipv6Node(BYTE last)
{
    NODE_STATISTICS node = Node({});
    node.EtherType = 0x86DD;
    node.Address[0] = 0xFE;
    node.Address[1] = 0x80;
    node.Address[15] = last;
    return node;
}

NODE_STATISTICS IpxNode(BYTE network, BYTE host)
{
    NODE_STATISTICS node = Node({});
    node.EtherType = 0x8137;
    node.Address[3] = network;
    node.Address[9] = host;
    return node;
}

MAC_ADDRESS_STATISTICS Mac(BYTE last, int32_t vlan = -1, double packets = 1)
{
    MAC_ADDRESS_STATISTICS mac{};
    mac.MacAddress[0] = 0x02;
    mac.MacAddress[5] = last;
    mac.VlanId = vlan;
    mac.FirstSeen = kStart;
    mac.LastSeen = kStart;
    mac.Total.Packets = packets;
    mac.Total.Bytes = packets * 100;
    return mac;
}

template <class Record>
class Table {
public:
    Table() { EXPECT_TRUE(m_Table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(Record), 64)); }
    void Add(const Record& record) { m_Table.Add(sizeof(Record), &record); }
    void Set(LONG index, const Record& record) { m_Table.SetAt(index, sizeof(Record), &record); }
    CQueueArray& Get() { return m_Table; }

private:
    CQueueArray m_Table;
};

class StatisticsList : public ::testing::Test {
protected:
    StatisticsList()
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

TEST_F(StatisticsList, RowsEqualTheTableRecordsWithTheirFigures)
{
    Table<NODE_STATISTICS> table;
    NODE_STATISTICS busy = Node({10, 0, 0, 1}, 100, 21600375000.0);
    busy.LastSeen = busy.FirstSeen + 172803ULL * kSecond;
    busy.Received.Packets = 60;
    busy.Sent.Packets = 40;
    table.Add(busy);
    table.Add(Node({10, 0, 0, 2}, 100, 1000));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    m_Refresh.TotalPackets = 100;
    m_Refresh.TotalBytes = 0;  // a total of 0 shows shares of 0, not NaN
    m_Refresh.LinkSpeed = 10000000;
    const STATISTICS_REFRESH_RESULT result = list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(result.Records, 2u);
    ASSERT_EQ(list.GetRowCount(), 2);
    const NODE_STATISTICS* row = list.GetRowRecord(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->RowIndex, 0u);
    EXPECT_NEAR(row->Total.Utilisation, 10.0, 1e-9);
    // The packets of N frames are half of the shares' base: each frame counts twice.
    EXPECT_DOUBLE_EQ(row->PacketShare, 50.0);
    EXPECT_EQ(row->ByteShare, 0.0);

    const STATISTICS_LIST_CELL bandwidth = list.GetCell(0, NODE_COLUMN_BANDWIDTH);
    EXPECT_EQ(bandwidth.Text, "10.000");
    EXPECT_EQ(bandwidth.Label, "10.000");
    EXPECT_EQ(bandwidth.BarPercent, 10);
    const STATISTICS_LIST_CELL in = list.GetCell(0, NODE_COLUMN_PACKETS_IN);
    EXPECT_EQ(in.Text, "60.000");  // against the total itself, not twice it
    EXPECT_EQ(in.Label, "60");
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_BYTES_SHARE).BarPercent, 0);
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_ADDRESS).Text, "10.0.0.1");
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_MAC).Text, "02:00:00:00:00:01");
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_DURATION).BarPercent, -1);
}

TEST_F(StatisticsList, UtilisationOfARecordSeenOnceIsOverOneSecond)
{
    Table<NODE_STATISTICS> table;
    NODE_STATISTICS node = Node({10, 0, 0, 1}, 1, 1250);
    node.LastSeen = node.FirstSeen;
    table.Add(node);
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    m_Refresh.LinkSpeed = 1000000;
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_NEAR(list.GetRowRecord(0)->Total.Utilisation, 1.0, 1e-12);
}

TEST_F(StatisticsList, BarCellsClampTheirPercentage)
{
    const struct {
        double Percent;
        int Bar;
        const char* Text;
    } cases[] = {{0.0, 0, "0.000"}, {100.0 / 3.0, 33, "33.333"}, {50.0 / 200.0 * 100.0, 25, "25.000"},
                 {250.0, 100, "250.000"}, {-1.0, 0, "-1.000"}};
    for (const auto& c : cases) {
        const STATISTICS_LIST_CELL cell = MakeBarCell(c.Percent, "label");
        EXPECT_EQ(cell.BarPercent, c.Bar) << c.Percent;
        EXPECT_EQ(cell.Text, c.Text) << c.Percent;
        EXPECT_EQ(cell.Label, "label");
    }
}

TEST_F(StatisticsList, NodeAddressesSortAsAddressesThenByVlan)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 10}));
    table.Add(IpxNode(2, 1));
    table.Add(Node({10, 0, 0, 9}, 1, 60, 20));
    table.Add(Ipv6Node(0x10));
    table.Add(Node({10, 0, 0, 9}, 1, 60, 3));
    table.Add(IpxNode(1, 7));
    table.Add(Ipv6Node(0x9));
    table.Add(Node({10, 0, 0, 9}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(NODE_COLUMN_ADDRESS);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"10.0.0.9", "10.0.0.9 [VLAN: 3]", "10.0.0.9 [VLAN: 20]", "10.0.0.10",
                                        "FE80::9", "FE80::10", "00-00-00-01:00-00-00-00-00-07",
                                        "00-00-00-02:00-00-00-00-00-01"}));
    // The same heading again turns the order round.
    list.SortByHeading(NODE_COLUMN_ADDRESS);
    EXPECT_FALSE(list.IsAscending());
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_ADDRESS).Text, "00-00-00-02:00-00-00-00-00-01");
}

TEST_F(StatisticsList, EqualCountsFallBackToTheAddressOrder)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 3}, 5));
    table.Add(Node({10, 0, 0, 1}, 9));
    table.Add(Node({10, 0, 0, 2}, 5));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(NODE_COLUMN_PACKETS_SHARE);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS), (std::vector<std::string>{"10.0.0.2", "10.0.0.3", "10.0.0.1"}));
}

TEST_F(StatisticsList, ArpAndRarpNodesAreMarked)
{
    Table<NODE_STATISTICS> table;
    NODE_STATISTICS arp = Node({});
    arp.EtherType = 0x0806;
    const BYTE mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::memcpy(arp.Address, mac, 6);
    table.Add(arp);
    arp.EtherType = 0x8035;
    table.Add(arp);
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"00:11:22:33:44:55 (ARP)", "00:11:22:33:44:55 (RARP)"}));
}

TEST_F(StatisticsList, RowsKeepTheirPlaceBetweenSortsAndNewRecordsComeLast)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 1}, 1));
    table.Add(Node({10, 0, 0, 2}, 3));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(NODE_COLUMN_PACKETS_SHARE);
    list.SortByHeading(NODE_COLUMN_PACKETS_SHARE);  // descending
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS), (std::vector<std::string>{"10.0.0.2", "10.0.0.1"}));
    // The counts change and a record comes: sorting is by hand, so only the new row moves in, last.
    table.Set(0, Node({10, 0, 0, 1}, 50));
    table.Add(Node({10, 0, 0, 3}, 99));
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.1", "10.0.0.3"}));
    EXPECT_DOUBLE_EQ(list.GetRowRecord(1)->Total.Packets, 50.0);
    list.Resort();
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"10.0.0.3", "10.0.0.1", "10.0.0.2"}));
}

TEST_F(StatisticsList, AutomaticSortRunsOnTheFifthRefresh)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 2}));
    table.Add(Node({10, 0, 0, 1}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.SetSortState(NODE_COLUMN_ADDRESS, true);
    m_Refresh.SortType = 1;
    for (int refresh = 1; refresh <= 4; ++refresh) {
        EXPECT_FALSE(list.Refresh(table.Get(), m_Refresh).Sorted) << refresh;
        EXPECT_EQ(list.GetCell(0, NODE_COLUMN_ADDRESS).Text, "10.0.0.2");
    }
    EXPECT_TRUE(list.Refresh(table.Get(), m_Refresh).Sorted);
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_ADDRESS).Text, "10.0.0.1");
}

TEST_F(StatisticsList, StaticListIsSortedWhenFilled)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 2}));
    table.Add(Node({10, 0, 0, 1}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.SetStaticData(true);
    EXPECT_TRUE(list.Refresh(table.Get(), m_Refresh).Sorted);
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_ADDRESS).Text, "10.0.0.1");
}

TEST_F(StatisticsList, CurrentRowFollowsItsRecordThroughSortAndRefresh)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 3}));
    table.Add(Node({10, 0, 0, 1}));
    table.Add(Node({10, 0, 0, 2}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SetCurrentRow(0);  // 10.0.0.3
    list.SortByHeading(NODE_COLUMN_ADDRESS);
    EXPECT_EQ(list.GetCurrentRow(), 2);
    NODE_STATISTICS current;
    ASSERT_TRUE(list.GetCurrentRecord(&current));
    EXPECT_EQ(current.Address[3], 3);
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetCurrentRow(), 2);
    list.SetCurrentRow(7);
    EXPECT_EQ(list.GetCurrentRow(), -1);
    EXPECT_FALSE(list.GetCurrentRecord(&current));
}

TEST_F(StatisticsList, PurgedTableIsShownAfreshInItsNewNumbering)
{
    Table<NODE_STATISTICS> table;
    for (BYTE host = 1; host <= 6; ++host) {
        NODE_STATISTICS node = Node({10, 0, 0, host}, host);
        node.LastSeen = host % 2 == 0 ? kStart + 1000 * kSecond : kStart;  // even hosts stay recent
        table.Add(node);
    }
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(NODE_COLUMN_PACKETS_SHARE);
    list.SortByHeading(NODE_COLUMN_PACKETS_SHARE);
    list.SetCurrentRow(0);  // 10.0.0.6
    // The ageing keeps the records seen lately and renumbers them; three new ones follow, so the
    // count is the same as before.
    const size_t lastSeen = offsetof(NODE_STATISTICS, LastSeen);
    table.Get().Purge(
        [](void* context, const void* record) {
            ULONGLONG seen = 0;
            std::memcpy(&seen, static_cast<const BYTE*>(record) + *static_cast<size_t*>(context), sizeof seen);
            return seen > kStart ? 1 : 0;
        },
        const_cast<size_t*>(&lastSeen));
    table.Get().ClearPurged();  // another reader cleared the mark: the list does not depend on it
    for (BYTE host = 7; host <= 9; ++host)
        table.Add(Node({10, 0, 0, host}, host));
    const STATISTICS_REFRESH_RESULT result = list.Refresh(table.Get(), m_Refresh);
    EXPECT_TRUE(result.Reloaded);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"10.0.0.2", "10.0.0.4", "10.0.0.6", "10.0.0.7", "10.0.0.8", "10.0.0.9"}));
    for (int row = 0; row < list.GetRowCount(); ++row)
        EXPECT_EQ(list.GetRowRecord(row)->RowIndex, static_cast<DWORD>(row));
    EXPECT_EQ(list.GetCurrentRow(), 2);  // still 10.0.0.6
}

TEST_F(StatisticsList, TableThatShrinksToNothingEmptiesTheList)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 1}));
    table.Add(Node({10, 0, 0, 2}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SetCurrentRow(1);
    table.Get().Reset();
    EXPECT_TRUE(list.Refresh(table.Get(), m_Refresh).Reloaded);
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_EQ(list.GetCurrentRow(), -1);
    // The next records start the list again instead of following stale copies.
    table.Add(Node({10, 0, 0, 5}));
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS), (std::vector<std::string>{"10.0.0.5"}));
}

TEST_F(StatisticsList, ResetRowsReadsTheTableAgain)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 1}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.SetStaticData(true);
    list.Refresh(table.Get(), m_Refresh);
    list.ResetRows();
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_FALSE(list.IsStaticData());
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetRowCount(), 1);
}

TEST_F(StatisticsList, MacRowsAreSplitByVlanAndSortedByIt)
{
    Table<MAC_ADDRESS_STATISTICS> table;
    table.Add(Mac(0x01, 5));
    table.Add(Mac(0x02));
    table.Add(Mac(0x01));
    CStatisticsRecordList<MAC_ADDRESS_STATISTICS> list(MAC_ADDRESS_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    list.SortByHeading(MAC_COLUMN_ADDRESS);
    EXPECT_EQ(Column(list, MAC_COLUMN_ADDRESS),
              (std::vector<std::string>{"02:00:00:00:00:01", "02:00:00:00:00:01 [VLAN: 5]", "02:00:00:00:00:02"}));
    EXPECT_EQ(list.GetRowColour(0), LIST_WINDOW_TEXT_COLOUR);
}

TEST_F(StatisticsList, MacSharesAreOfTwiceTheTotals)
{
    Table<MAC_ADDRESS_STATISTICS> table;
    table.Add(Mac(0x01, -1, 10));
    CStatisticsRecordList<MAC_ADDRESS_STATISTICS> list(MAC_ADDRESS_LIST, m_Services);
    m_Refresh.TotalPackets = 10;
    m_Refresh.TotalBytes = 2000;
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_DOUBLE_EQ(list.GetRowRecord(0)->PacketShare, 50.0);
    EXPECT_DOUBLE_EQ(list.GetRowRecord(0)->ByteShare, 25.0);
    EXPECT_EQ(list.GetCell(0, MAC_COLUMN_PACKETS_SHARE).Text, "50.000");
}

TEST_F(StatisticsList, ACopyHoldsTheTableLockBriefly)
{
    // 5000 node records, the most the network-wide table holds.
    Table<NODE_STATISTICS> table;
    for (int i = 0; i < 5000; ++i)
        table.Add(Node({10, 1, static_cast<BYTE>(i >> 8), static_cast<BYTE>(i)}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    const STATISTICS_REFRESH_RESULT result = list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetRowCount(), 5000);
    EXPECT_GT(result.Copy.Locked.count(), 0);
}

TEST_F(StatisticsList, BandwidthRowsAreIpNodesWhileEveryRecordIsExamined)
{
    Table<NODE_STATISTICS> table;
    NODE_STATISTICS arp = Node({});
    arp.EtherType = 0x0806;
    NODE_STATISTICS appletalk = Node({0, 1, 2});
    appletalk.EtherType = 0x809B;
    table.Add(arp);
    table.Add(Node({10, 0, 0, 10}));
    table.Add(IpxNode(1, 1));
    table.Add(Ipv6Node(1));
    table.Add(appletalk);
    table.Add(Node({10, 0, 0, 9}));
    CStatisticsRecordList<NODE_STATISTICS> list(IP_BANDWIDTH_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetRowCount(), 3);
    EXPECT_EQ(list.GetExaminedCount(), 6u);
    // The next refresh examines only what came after; IPv4 and IPv6 form two blocks when sorted.
    table.Add(IpxNode(2, 2));
    table.Add(Ipv6Node(0));
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetExaminedCount(), 8u);
    list.SortByHeading(IP_BANDWIDTH_COLUMN_ADDRESS);
    std::vector<std::string> addresses;
    for (int row = 0; row < list.GetRowCount(); ++row)
        addresses.push_back(list.GetCell(row, IP_BANDWIDTH_COLUMN_ADDRESS).Text);
    EXPECT_EQ(addresses, (std::vector<std::string>{"10.0.0.9", "10.0.0.10", "FE80::", "FE80::1"}));
}

TEST_F(StatisticsList, BandwidthInIsTheReceivedBytesOverTheWholeSpan)
{
    Table<NODE_STATISTICS> table;
    NODE_STATISTICS node = Node({10, 0, 0, 1}, 100, 21600375000.0, 12);
    node.Received.Bytes = 21600375000.0;
    node.LastSeen = node.FirstSeen + 172803ULL * kSecond;
    table.Add(node);
    CStatisticsRecordList<NODE_STATISTICS> list(IP_BANDWIDTH_LIST, m_Services);
    m_Refresh.LinkSpeed = 10000000;
    m_Refresh.TotalPackets = 100;
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetCell(0, IP_BANDWIDTH_COLUMN_BANDWIDTH_IN).Label, "10.000");
    EXPECT_EQ(list.GetCell(0, IP_BANDWIDTH_COLUMN_PACKETS_SHARE).Label, "50.000");
    EXPECT_EQ(list.GetCell(0, IP_BANDWIDTH_COLUMN_ADDRESS).Text, "10.0.0.1 [VLAN: 12]");
    EXPECT_EQ(list.GetRowColour(0), LIST_WINDOW_TEXT_COLOUR);
}

ADDRESS_PAIR_STATISTICS Pair(const char* protocol, BYTE host1, BYTE host2, int32_t vlan = -1)
{
    ADDRESS_PAIR_STATISTICS pair{};
    std::snprintf(pair.Name, sizeof pair.Name, "%s", protocol);
    pair.EtherType = 0x0800;
    pair.SubProtocol = 6;
    pair.Address1[0] = 10;
    pair.Address1[3] = host1;
    pair.Address2[0] = 10;
    pair.Address2[3] = host2;
    pair.VlanId = vlan;
    pair.FirstSeen = kStart;
    pair.LastSeen = kStart;
    return pair;
}

TEST_F(StatisticsList, PairRowsShowDirectionsProtocolAndVlan)
{
    Table<ADDRESS_PAIR_STATISTICS> table;
    ADDRESS_PAIR_STATISTICS ftp = Pair("FTP", 9, 10, 10);
    ftp.FromAddress1.Packets = 50;
    ftp.Total.Packets = 80;
    table.Add(ftp);
    table.Add(Pair("FTP", 1, 2, 3));
    table.Add(Pair("DNS", 1, 3));
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> list(ADDRESS_PAIR_LIST, m_Services);
    m_Refresh.TotalPackets = 100;
    list.Refresh(table.Get(), m_Refresh);
    const STATISTICS_LIST_CELL packets = list.GetCell(0, PAIR_COLUMN_PACKETS_1_TO_2);
    EXPECT_EQ(packets.Text, "50.000");
    EXPECT_EQ(packets.Label, "50");
    EXPECT_EQ(list.GetCell(0, PAIR_COLUMN_ADDRESS1).Text, "10.0.0.9");
    EXPECT_EQ(list.GetCell(0, PAIR_COLUMN_ADDRESS2).Text, "10.0.0.10");
    list.SortByHeading(PAIR_COLUMN_PROTOCOL);
    EXPECT_EQ(Column(list, PAIR_COLUMN_PROTOCOL),
              (std::vector<std::string>{"DNS", "FTP [VLAN: 3]", "FTP [VLAN: 10]"}));
    list.SetCurrentRow(0);
    EXPECT_TRUE(list.IsCurrentIPv4());
}

TEST_F(StatisticsList, ExportNamesTheColumnsOfAGroupAfterIt)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 1}, 4, 240));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    m_Refresh.TotalPackets = 4;
    list.Refresh(table.Get(), m_Refresh);
    const std::vector<LIST_EXPORT_COLUMN> columns = list.GetExportColumns();
    ASSERT_EQ(columns.size(), static_cast<size_t>(NODE_COLUMN_COUNT));
    EXPECT_EQ(columns[NODE_COLUMN_ADDRESS].Heading, "Protocol Address");
    EXPECT_EQ(columns[NODE_COLUMN_PACKETS_SHARE].Heading, "Packets (% Total)");
    EXPECT_EQ(columns[NODE_COLUMN_BYTES_OUT].Heading, "Bytes (Out)");
    EXPECT_TRUE(columns[NODE_COLUMN_BANDWIDTH].RightAligned);
    const std::string xml = BuildListXml(
        "Nodes", columns, list.GetRowCount(), [&](int row, int column) { return list.GetCell(row, column).Text; },
        ",");
    EXPECT_NE(xml.find("<ProtocolAddress>10.0.0.1</ProtocolAddress>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<PacketsPercentTotal>50.000</PacketsPercentTotal>"), std::string::npos) << xml;
    CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> pairs(ADDRESS_PAIR_LIST, m_Services);
    EXPECT_EQ(pairs.GetExportColumns()[PAIR_COLUMN_ADDRESS2].Heading, "Addresses (Node 2)");
}

TEST_F(StatisticsList, CellsAreFormattedOncePerRefresh)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 1}, 4, 240));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    m_Refresh.TotalPackets = 4;
    list.Refresh(table.Get(), m_Refresh);
    const STATISTICS_LIST_CELL& in = list.GetCell(0, NODE_COLUMN_PACKETS_IN);
    EXPECT_EQ(in.Label, "2");
    // Drawing again reads the kept text; the table's new figures show at the next refresh.
    EXPECT_EQ(&list.GetCell(0, NODE_COLUMN_PACKETS_IN), &in);
    table.Set(0, Node({10, 0, 0, 1}, 40, 240));
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_PACKETS_IN).Label, "2");
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_PACKETS_IN).Label, "20");
    EXPECT_EQ(list.GetCell(1, NODE_COLUMN_PACKETS_IN).Text, "");
    EXPECT_EQ(list.GetCell(0, NODE_COLUMN_COUNT).Text, "");
}

// The columns each kind prints (a printout has room for fewer than the window shows) and its export
// names, from the kind's one column table.
TEST_F(StatisticsList, EveryKindPrintsAndNamesItsColumns)
{
    const struct {
        StatisticsListKind Kind;
        std::vector<int> Printed;
        int Column;
        const char* Heading;
        const char* XmlTitle;
    } cases[] = {
        {StatisticsListKind::Nodes, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 4, "Packets (In)", "Nodes"},
        {StatisticsListKind::MacAddresses, {0, 1, 3, 4, 6, 7, 8, 9}, 0, "MAC address", "MACAddresses"},
        {StatisticsListKind::IPBandwidth, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12}, 3, "Bandwidth (In)", "BandwidthByIP"},
        {StatisticsListKind::AddressPairs, {0, 1, 2, 3, 4, 5, 8, 9}, 5, "Packets (2 -> 1)", "Conversations"},
        {StatisticsListKind::Connections, {0, 1, 2, 3, 4, 5, 8, 9, 10, 11}, 11, "Average ACK Time (Node 2)",
         "Connections"},
        {StatisticsListKind::PortActivity, {0, 1, 2, 3, 4, 5, 9, 10, 11}, 0, "Threat Level", "PortActivity"},
        {StatisticsListKind::Protocols, {0, 1, 2, 3, 4, 5, 6}, 2, "Packets (Count)", "Protocols"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<CStatisticsList> list = MakeStatisticsList(c.Kind, m_Services);
        EXPECT_EQ(list->Info().Kind, c.Kind);
        EXPECT_STREQ(list->Info().XmlTitle, c.XmlTitle);
        std::vector<int> printed;
        double left = -1.0;
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            const LIST_PRINT_COLUMN& print = list->GetColumn(column).Print;
            if (print.Width <= 0.0)
                continue;
            printed.push_back(column);
            EXPECT_GT(print.Left, left) << c.XmlTitle << " " << column;
            left = print.Left;
        }
        EXPECT_EQ(printed, c.Printed) << c.XmlTitle;
        EXPECT_EQ(list->GetExportColumns()[static_cast<size_t>(c.Column)].Heading, c.Heading) << c.XmlTitle;
    }
}

TEST_F(StatisticsList, NamesShowWhenLearntAndSortAfterTheAddresses)
{
    Table<NODE_STATISTICS> table;
    table.Add(Node({10, 0, 0, 3}));
    table.Add(Node({10, 0, 0, 1}, 1, 60, 12));
    table.Add(Node({10, 0, 0, 2}));
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, m_Services);
    list.Refresh(table.Get(), m_Refresh);
    EXPECT_EQ(list.GetCell(1, NODE_COLUMN_ADDRESS).Text, "10.0.0.1 [VLAN: 12]");
    // Named after the rows were made: the next drawing of the row shows the name.
    NETWORK_NAME_RECORD printer = MakeIPv4Record(10, 0, 0, 1, "printer");
    m_Names.AddRecord(&printer);
    NETWORK_NAME_RECORD alpha = MakeIPv4Record(10, 0, 0, 3, "Alpha");
    m_Names.AddRecord(&alpha);
    EXPECT_EQ(list.GetCell(1, NODE_COLUMN_ADDRESS).Text, "printer [VLAN: 12]");
    list.SortByHeading(NODE_COLUMN_ADDRESS);
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"10.0.0.2", "Alpha", "printer [VLAN: 12]"}));
    // With addresses shown, the rows sort as addresses again.
    NETWORK_NAME_OPTIONS options = m_Names.GetOptions();
    options.ShowHostName = 0;
    m_Names.SetOptions(options);
    list.Resort();
    EXPECT_EQ(Column(list, NODE_COLUMN_ADDRESS),
              (std::vector<std::string>{"10.0.0.1 [VLAN: 12]", "10.0.0.2", "10.0.0.3"}));
}

}  // namespace
