// The "Bandwidth by IP" chart's refresh over a full network-wide node table (5000 records, the
// tables' limit): the first refresh after a reset reads every record once, keeps the 200 largest,
// brings them up to date, ranks and draws them (target 2 ms); a later refresh reads only what is
// new and redraws the 200. The document's key index is stood in for by a hash map.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "ChartSettings.h"
#include "IPBandwidthChartModel.h"
#include "NetworkNames.h"
#include "QueueArray.h"

namespace {

constexpr ULONGLONG kStart = 133000000000000000ULL;
constexpr UINT kNodes = 5000;

void MakeNode(UINT i, NODE_STATISTICS* node)
{
    node->EtherType = i % 5 == 0 ? 0x86DD : 0x0800;
    node->Address[0] = 10;
    node->Address[1] = static_cast<BYTE>(i >> 16);
    node->Address[2] = static_cast<BYTE>(i >> 8);
    node->Address[3] = static_cast<BYTE>(i);
    node->VlanId = -1;
    node->FirstSeen = kStart;
    node->LastSeen = kStart + (1 + i % 600) * 10000000ULL;
    node->Total.Packets = (i * 7919) % 100000;
    node->Total.Bytes = node->Total.Packets * 400;
}

std::string KeyOf(const NODE_STATISTICS& node)
{
    std::string key(reinterpret_cast<const char*>(node.Address), sizeof node.Address);
    key.append(reinterpret_cast<const char*>(&node.EtherType), sizeof node.EtherType);
    return key;
}

struct NODE_TABLE {
    NODE_TABLE()
    {
        Table.Allocate(static_cast<LONG>(kNodes), sizeof(NODE_STATISTICS), 0);
        for (UINT i = 0; i < kNodes; ++i) {
            NODE_STATISTICS node{};
            MakeNode(i, &node);
            Index[KeyOf(node)] = static_cast<LONG>(Table.Add(sizeof node, &node));
        }
        Source.Nodes = &Table;
        Source.Names = &Names;
        Source.LinkSpeed = 100000000.0;
        Source.Lookup = [this](NODE_STATISTICS* record) {
            const auto found = Index.find(KeyOf(*record));
            DWORD length = sizeof *record;
            return found != Index.end() && Table.GetAt(found->second, &length, record) != FALSE;
        };
    }
    CQueueArray Table;
    std::unordered_map<std::string, LONG> Index;
    CNetworkNames Names;
    IP_BANDWIDTH_SOURCE Source;
};

void BM_RankFullNodeTable(benchmark::State& state)
{
    NODE_TABLE nodes;
    CChartData chart;
    CIPBandwidthChartModel model(chart);
    model.SetupChart(CHART_SETTINGS{});
    for (auto _ : state) {
        model.Reset();
        benchmark::DoNotOptimize(model.Refresh(nodes.Source, false));
    }
    state.counters["drawn"] = model.GetPointsDrawn();
    state.counters["read"] = model.GetRecordsRead();
}
BENCHMARK(BM_RankFullNodeTable)->Unit(benchmark::kMillisecond);

void BM_RefreshNothingNew(benchmark::State& state)
{
    NODE_TABLE nodes;
    CChartData chart;
    CIPBandwidthChartModel model(chart);
    model.SetupChart(CHART_SETTINGS{});
    model.Refresh(nodes.Source, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.Refresh(nodes.Source, false));
    state.counters["drawn"] = model.GetPointsDrawn();
}
BENCHMARK(BM_RefreshNothingNew)->Unit(benchmark::kMillisecond);

}  // namespace
