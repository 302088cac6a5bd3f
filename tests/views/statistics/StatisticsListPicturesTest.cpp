// Which cells of each list draw an address family's picture: the node and MAC address columns, the
// protocol column of conversations and connections and the protocols' name, each with the picture
// of its record's EtherType; the bandwidth by IP and port activity lists draw none.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "LocaleFormatter.h"
#include "NetworkNames.h"
#include "QueueArray.h"
#include "StatisticsListKinds.h"

namespace {

constexpr ULONGLONG kStart = 133000000000000000ULL;

template <class Record>
Record Basic(DWORD etherType)
{
    Record record{};
    record.EtherType = etherType;
    record.VlanId = -1;
    record.FirstSeen = kStart;
    record.LastSeen = kStart + 10000000ULL;
    record.Total.Packets = 2;
    record.Total.Bytes = 200;
    return record;
}

NODE_STATISTICS Node(DWORD etherType)
{
    NODE_STATISTICS node = Basic<NODE_STATISTICS>(etherType);
    node.Address[0] = 10;
    node.Address[3] = 1;
    return node;
}

ADDRESS_PAIR_STATISTICS Pair(DWORD etherType, int32_t category = -1)
{
    ADDRESS_PAIR_STATISTICS pair = Basic<ADDRESS_PAIR_STATISTICS>(etherType);
    std::snprintf(pair.Name, sizeof pair.Name, "%s", "Some protocol");
    pair.SubProtocol = 17;
    pair.Address1[0] = 10;
    pair.Address2[0] = 11;
    pair.PortCategory = category;
    return pair;
}

TCP_PAIR_STATISTICS Connection(DWORD etherType)
{
    TCP_PAIR_STATISTICS connection = Basic<TCP_PAIR_STATISTICS>(etherType);
    std::snprintf(connection.Name, sizeof connection.Name, "%s", "IP TCP 1024<->80");
    connection.SubProtocol = 6;
    connection.Address1[0] = 0xFE;
    connection.Address2[0] = 0xFE;
    connection.Address2[15] = 2;
    return connection;
}

PROTOCOL_STATISTICS Protocol(DWORD etherType)
{
    PROTOCOL_STATISTICS protocol = Basic<PROTOCOL_STATISTICS>(etherType);
    std::snprintf(protocol.Name, sizeof protocol.Name, "%s", "NetBIOS");
    return protocol;
}

struct PICTURE_CASE {
    const char* Name;
    StatisticsListKind Kind;
    // Fills the table with the one record of the case.
    std::function<void(CQueueArray&)> Fill;
    int Column;  // the column that draws the picture; -1 for none
    ADDRESS_PICTURE Picture;
};

template <class Record>
std::function<void(CQueueArray&)> One(Record record)
{
    return [record](CQueueArray& table) {
        ASSERT_TRUE(table.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(Record), 8));
        table.Add(sizeof record, &record);
    };
}

class StatisticsListPictures : public ::testing::TestWithParam<PICTURE_CASE> {};

TEST_P(StatisticsListPictures, OnlyTheAddressOrProtocolColumnDrawsTheRecordsFamily)
{
    const PICTURE_CASE& c = GetParam();
    CNetworkNames names;
    CLocaleFormatter formatter("C");
    STATISTICS_LIST_SERVICES services;
    services.Names = &names;
    services.Formatter = &formatter;
    const std::unique_ptr<CStatisticsList> list = MakeStatisticsList(c.Kind, services);
    CQueueArray table;
    c.Fill(table);
    STATISTICS_REFRESH refresh;
    refresh.TotalPackets = 2;
    refresh.TotalBytes = 200;
    list->RefreshFrom(table, refresh);
    ASSERT_EQ(list->GetRowCount(), 1);
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        const std::optional<ADDRESS_PICTURE>& picture = list->GetCell(0, column).Picture;
        if (column == c.Column) {
            ASSERT_TRUE(picture.has_value()) << column;
            EXPECT_EQ(*picture, c.Picture);
        } else {
            EXPECT_FALSE(picture.has_value()) << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StatisticsListPictures,
    ::testing::Values(
        PICTURE_CASE{"IpxNode", StatisticsListKind::Nodes, One(Node(0x8137)), NODE_COLUMN_ADDRESS, ADDRESS_PICTURE::Ipx},
        PICTURE_CASE{"ArpNode", StatisticsListKind::Nodes, One(Node(0x0806)), NODE_COLUMN_ADDRESS,
                     ADDRESS_PICTURE::IpFamily},
        PICTURE_CASE{"MacAddress", StatisticsListKind::MacAddresses, One(Basic<MAC_ADDRESS_STATISTICS>(0)),
                     MAC_COLUMN_ADDRESS, ADDRESS_PICTURE::Adapter},
        PICTURE_CASE{"BandwidthByIpHasNone", StatisticsListKind::IPBandwidth, One(Node(0x0800)), -1,
                     ADDRESS_PICTURE::Adapter},
        PICTURE_CASE{"AppleTalkConversation", StatisticsListKind::AddressPairs, One(Pair(0x809B)),
                     PAIR_COLUMN_PROTOCOL, ADDRESS_PICTURE::AppleTalk},
        PICTURE_CASE{"Ipv6Connection", StatisticsListKind::Connections, One(Connection(0x86DD)),
                     CONNECTION_COLUMN_PROTOCOL, ADDRESS_PICTURE::IpFamily},
        PICTURE_CASE{"PortActivityHasNone", StatisticsListKind::PortActivity, One(Pair(0x0800, 20)), -1,
                     ADDRESS_PICTURE::Adapter},
        PICTURE_CASE{"NetBiosProtocol", StatisticsListKind::Protocols, One(Protocol(2)), PROTOCOL_COLUMN_NAME,
                     ADDRESS_PICTURE::NetBios},
        PICTURE_CASE{"OtherEtherTypeProtocol", StatisticsListKind::Protocols, One(Protocol(0x88CC)),
                     PROTOCOL_COLUMN_NAME, ADDRESS_PICTURE::Adapter}),
    [](const ::testing::TestParamInfo<PICTURE_CASE>& info) { return std::string(info.param.Name); });

}  // namespace
