// One refresh of a full statistics list (nodes, MAC addresses, conversations, connections,
// protocols), as the window's timer does it every two seconds: the
// table's 5000 records (the network-wide tables' limit) copied out under the table's lock, the
// names, figures and a sort by bandwidth outside it. Counters: the time the lock was held per
// refresh (the counting of frames waits that long) and the whole refresh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "LocaleFormatter.h"
#include "StatisticsListKinds.h"
#include "NetworkNames.h"
#include "QueueArray.h"
#include "StatisticsTables.h"
#include "TcpConnections.h"

namespace {

constexpr ULONGLONG kStart = 133000000000000000ULL;

template <class Record>
void FillTable(CQueueArray* table, UINT records, void (*make)(UINT, Record*))
{
    table->Allocate(static_cast<LONG>(records), sizeof(Record), 0);
    for (UINT i = 0; i < records; ++i) {
        Record record{};
        make(i, &record);
        table->Add(sizeof(Record), &record);
    }
}

void MakeNode(UINT i, NODE_STATISTICS* node)
{
    node->EtherType = 0x0800;
    node->Address[0] = 10;
    node->Address[1] = static_cast<BYTE>(i >> 16);
    node->Address[2] = static_cast<BYTE>(i >> 8);
    node->Address[3] = static_cast<BYTE>(i);
    node->MacAddress[0] = 0x02;
    node->MacAddress[4] = static_cast<BYTE>(i >> 8);
    node->MacAddress[5] = static_cast<BYTE>(i);
    node->VlanId = -1;
    node->FirstSeen = kStart;
    node->LastSeen = kStart + (i % 600) * 10000000ULL;
    node->Total.Packets = (i * 7919) % 100000;
    node->Total.Bytes = node->Total.Packets * 400;
}

void MakeMac(UINT i, MAC_ADDRESS_STATISTICS* mac)
{
    mac->MacAddress[0] = 0x02;
    mac->MacAddress[4] = static_cast<BYTE>(i >> 8);
    mac->MacAddress[5] = static_cast<BYTE>(i);
    mac->VlanId = -1;
    mac->FirstSeen = kStart;
    mac->LastSeen = kStart + (i % 600) * 10000000ULL;
    mac->Total.Packets = (i * 7919) % 100000;
    mac->Total.Bytes = mac->Total.Packets * 400;
}

void MakePair(UINT i, ADDRESS_PAIR_STATISTICS* pair)
{
    std::snprintf(pair->Name, sizeof pair->Name, "%s", i % 3 == 0 ? "HTTP" : "DNS");
    pair->EtherType = 0x0800;
    pair->SubProtocol = i % 3 == 0 ? 6 : 17;
    pair->Address1[0] = 10;
    pair->Address1[2] = static_cast<BYTE>(i >> 8);
    pair->Address1[3] = static_cast<BYTE>(i);
    pair->Address2[0] = 192;
    pair->Address2[3] = static_cast<BYTE>(i % 7);
    pair->VlanId = -1;
    pair->FirstSeen = kStart;
    pair->LastSeen = kStart + (i % 600) * 10000000ULL;
    pair->Total.Packets = (i * 7919) % 100000;
    pair->Total.Bytes = pair->Total.Packets * 400;
    pair->FromAddress1.Packets = pair->Total.Packets / 2;
}

void MakeConnection(UINT i, TCP_PAIR_STATISTICS* connection)
{
    std::snprintf(connection->Name, sizeof connection->Name, "IP TCP %u<->80", 1024 + i % 60000);
    connection->EtherType = 0x0800;
    connection->SubProtocol = 6;
    connection->Detail = 80;
    connection->Address1[0] = 10;
    connection->Address1[2] = static_cast<BYTE>(i >> 8);
    connection->Address1[3] = static_cast<BYTE>(i);
    connection->Address2[0] = 192;
    connection->Address2[3] = static_cast<BYTE>(i % 7);
    connection->Port1 = 1024 + i;
    connection->Port2 = 80;
    connection->VlanId = -1;
    connection->FirstSeen = kStart;
    connection->LastSeen = kStart + (i % 600) * 10000000ULL;
    connection->Total.Packets = (i * 7919) % 100000;
    connection->Total.Bytes = connection->Total.Packets * 400;
    connection->FromAddress1.Packets = connection->Total.Packets / 2;
    connection->AckCount1 = i % 3;
    connection->AverageAckTime1 = i * 100;
}

void MakeProtocol(UINT i, PROTOCOL_STATISTICS* protocol)
{
    std::snprintf(protocol->Name, sizeof protocol->Name, "IP TCP service %u", i);
    protocol->EtherType = 0x0800;
    protocol->SubProtocol = 6;
    protocol->Detail = static_cast<int32_t>(i);
    protocol->VlanId = -1;
    protocol->FirstSeen = kStart;
    protocol->LastSeen = kStart + (i % 600) * 10000000ULL;
    protocol->Total.Packets = (i * 7919) % 100000;
    protocol->Total.Bytes = protocol->Total.Packets * 400;
}

template <class Record>
void RefreshFullList(benchmark::State& state, const STATISTICS_LIST_DESCRIPTOR<Record>& kind,
                     void (*make)(UINT, Record*), int sortColumn,
                     UINT records = GLOBAL_TABLE_LIMITS.Nodes)
{
    CQueueArray table;
    FillTable<Record>(&table, records, make);
    CNetworkNames names;
    CLocaleFormatter formatter{"C"};
    STATISTICS_LIST_SERVICES services;
    services.Names = &names;
    services.Formatter = &formatter;
    CStatisticsRecordList<Record> list(kind, services);
    list.SetSortState(sortColumn, false);
    // Every refresh sorts: the worst of the automatic schedule.
    list.SetStaticData(true);
    STATISTICS_REFRESH refresh;
    refresh.TotalPackets = 1e9;
    refresh.TotalBytes = 4e11;
    refresh.LinkSpeed = 1e9;
    double lockedNs = 0.0;
    double maxLockedNs = 0.0;
    for (auto _ : state) {
        const STATISTICS_REFRESH_RESULT result = list.Refresh(table, refresh);
        const double locked = static_cast<double>(result.Copy.Locked.count());
        lockedNs += locked;
        maxLockedNs = std::max(maxLockedNs, locked);
        benchmark::DoNotOptimize(list.GetRowRecord(0));
    }
    state.counters["locked_us"] = benchmark::Counter(lockedNs / 1000.0 / static_cast<double>(state.iterations()));
    state.counters["max_locked_us"] = benchmark::Counter(maxLockedNs / 1000.0);
    state.counters["rows"] = list.GetRowCount();
}

void BM_NodeListRefresh(benchmark::State& state)
{
    RefreshFullList<NODE_STATISTICS>(state, NODE_LIST, MakeNode, NODE_COLUMN_BANDWIDTH);
}
BENCHMARK(BM_NodeListRefresh)->Unit(benchmark::kMillisecond);

void BM_NodeListRefreshByAddress(benchmark::State& state)
{
    RefreshFullList<NODE_STATISTICS>(state, NODE_LIST, MakeNode, NODE_COLUMN_ADDRESS);
}
BENCHMARK(BM_NodeListRefreshByAddress)->Unit(benchmark::kMillisecond);

void BM_MacListRefresh(benchmark::State& state)
{
    RefreshFullList<MAC_ADDRESS_STATISTICS>(state, MAC_ADDRESS_LIST, MakeMac, MAC_COLUMN_BANDWIDTH);
}
BENCHMARK(BM_MacListRefresh)->Unit(benchmark::kMillisecond);

void BM_PairListRefresh(benchmark::State& state)
{
    RefreshFullList<ADDRESS_PAIR_STATISTICS>(state, ADDRESS_PAIR_LIST, MakePair, PAIR_COLUMN_BANDWIDTH);
}
BENCHMARK(BM_PairListRefresh)->Unit(benchmark::kMillisecond);

void BM_ConnectionListRefresh(benchmark::State& state)
{
    RefreshFullList<TCP_PAIR_STATISTICS>(state, CONNECTION_LIST, MakeConnection, CONNECTION_COLUMN_BYTES_1_TO_2,
                                                               TCP_PAIR_LIMIT_NETWORK);
}
BENCHMARK(BM_ConnectionListRefresh)->Unit(benchmark::kMillisecond);

void BM_ConnectionListRefreshByNode(benchmark::State& state)
{
    RefreshFullList<TCP_PAIR_STATISTICS>(state, CONNECTION_LIST, MakeConnection, CONNECTION_COLUMN_NODE1,
                                                               TCP_PAIR_LIMIT_NETWORK);
}
BENCHMARK(BM_ConnectionListRefreshByNode)->Unit(benchmark::kMillisecond);

void BM_ProtocolListRefresh(benchmark::State& state)
{
    RefreshFullList<PROTOCOL_STATISTICS>(state, PROTOCOL_LIST, MakeProtocol, PROTOCOL_COLUMN_NAME,
                                                             GLOBAL_TABLE_LIMITS.Protocols);
}
BENCHMARK(BM_ProtocolListRefresh)->Unit(benchmark::kMillisecond);

// What a window paints: the cells of the 40 rows on screen.
void BM_NodeListVisibleCells(benchmark::State& state)
{
    CQueueArray table;
    FillTable<NODE_STATISTICS>(&table, GLOBAL_TABLE_LIMITS.Nodes, MakeNode);
    CNetworkNames names;
    CLocaleFormatter formatter{"C"};
    STATISTICS_LIST_SERVICES services;
    services.Names = &names;
    services.Formatter = &formatter;
    CStatisticsRecordList<NODE_STATISTICS> list(NODE_LIST, services);
    list.Refresh(table, STATISTICS_REFRESH{});
    for (auto _ : state)
        for (int row = 2000; row < 2040; ++row)
            for (int column = 0; column < NODE_COLUMN_COUNT; ++column)
                benchmark::DoNotOptimize(list.GetCell(row, column));
}
BENCHMARK(BM_NodeListVisibleCells)->Unit(benchmark::kMicrosecond);

}  // namespace
