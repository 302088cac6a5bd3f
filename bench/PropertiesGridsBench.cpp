// The grids of the "Properties" pane and the diagnosis tab: one forced refresh of the network
// statistics grid and of the capture statistics grid from a filled counter block (what the
// one-second timer does at most), appending 3,000 diagnosis events to the event rows (a live
// capture's ring filled at once by one refresh), and sorting the rows of a loaded file's 156,500
// events (a file of a million frames) by their packet numbers, each event read from the document's
// compact table.
#include <benchmark/benchmark.h>

#include <cstring>

#include "CaptureStatisticsRows.h"
#include "DiagnosisEventRows.h"
#include "LocaleFormatter.h"
#include "NetworkStatisticsRows.h"
#include "QueueArray.h"

namespace {

constexpr ULONGLONG kStart = 133000000000000000ULL;

NETWORK_STATISTICS FilledBlock()
{
    NETWORK_STATISTICS block{};
    block.StartTime = kStart;
    block.Packets = 12345678;
    block.Bytes = 9876543210.0;
    for (int slot = 0; slot < NETWORK_COUNTER_SLOTS; ++slot) {
        block.Slots[slot].Packets = 1000.0 * (slot + 1);
        block.Slots[slot].Bytes = 512000.0 * (slot + 1);
    }
    for (int i = 0; i < NIC_COUNTER_COUNT; ++i)
        block.NicCounters[i].Value = 100u * static_cast<DWORD>(i);
    return block;
}

COUNTER_SHOW_CONTEXT Context(const CLocaleFormatter& formatter)
{
    COUNTER_SHOW_CONTEXT context;
    context.Formatter = &formatter;
    context.FormatTime = [&formatter](ULONGLONG time) {
        char text[LOCALE_TEXT_SIZE];
        return std::string(formatter.FormatDateTime(static_cast<int64_t>(time), sizeof text, text, 0));
    };
    context.Now = kStart + 3600ULL * 10000000ULL;
    context.LinkSpeed = 1e9;
    return context;
}

void NetworkGridRefresh(benchmark::State& state)
{
    CLocaleFormatter formatter;
    CNetworkStatisticsRows rows;
    const NETWORK_STATISTICS block = FilledBlock();
    const COUNTER_SHOW_CONTEXT context = Context(formatter);
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.ShowStatistics(block, context, true));
}
BENCHMARK(NetworkGridRefresh)->Unit(benchmark::kMicrosecond);

void CaptureGridRefresh(benchmark::State& state)
{
    CLocaleFormatter formatter;
    CCaptureStatisticsRows rows;
    const NETWORK_STATISTICS block = FilledBlock();
    CAPTURE_HEADER header{};
    header.StartTime = kStart;
    header.StopTime = kStart + 36000000000ULL;
    header.Duration = 36000000000ULL;
    header.FramesStored = 123456;
    header.BufferMode = 0;
    header.BufferKB = 65536;
    header.BufferBytes = 65536u * 1024u;
    const COUNTER_SHOW_CONTEXT context = Context(formatter);
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.ShowStatistics(header, block, 1, context, true));
}
BENCHMARK(CaptureGridRefresh)->Unit(benchmark::kMicrosecond);

void AppendDiagnosisEvents(benchmark::State& state)
{
    CDiagnosisEvents table;
    table.Allocate(3000, 0);
    for (ULONGLONG i = 1; i <= 3000; ++i) {
        DIAGNOSIS_EVENT event{};
        event.Sequence = i;
        event.Packet = i * 3;
        event.Kind = static_cast<WORD>(37 + i % 12);
        event.Time = kStart + i * 1000;
        event.EtherType = 0x0800;
        table.Add(event);
    }
    CAPTURE_FILTER_PROFILE profile{};
    DIAGNOSIS_SOURCE source;
    source.Events = &table;
    source.Profile = &profile;
    for (auto _ : state) {
        CDiagnosisEventRows rows;
        benchmark::DoNotOptimize(rows.UpdateRows(source));
    }
}
BENCHMARK(AppendDiagnosisEvents)->Unit(benchmark::kMillisecond);

void SortLoadedDiagnosisRows(benchmark::State& state)
{
    constexpr ULONGLONG kEvents = 156500;
    CDiagnosisEvents table;
    table.Allocate(QUEUE_ARRAY_GROWABLE, 1024);
    for (ULONGLONG i = 1; i <= kEvents; ++i) {
        DIAGNOSIS_EVENT event{};
        event.Sequence = i;
        event.Packet = (i * 7919) % 1000000 + 1;  // the events' packets in no order
        event.Kind = static_cast<WORD>(37 + i % 12);
        event.Time = kStart + i * 1000;
        event.EtherType = 0x0800;
        const DWORD source = 0x0A000000u + static_cast<DWORD>(i % 3000), destination = 0x0A010000u;
        std::memcpy(event.SourceAddress, &source, 4);
        std::memcpy(event.DestinationAddress, &destination, 4);
        table.Add(event);
    }
    CAPTURE_FILTER_PROFILE profile{};
    DIAGNOSIS_SOURCE source;
    source.Events = &table;
    source.LoadedFile = true;
    source.Profile = &profile;
    CLocaleFormatter formatter;
    DIAGNOSIS_TEXT_CONTEXT context;
    context.Formatter = &formatter;
    CDiagnosisEventRows rows;
    rows.UpdateRows(source);
    bool ascending = false;
    for (auto _ : state) {
        rows.SortRows(DIAGNOSIS_COLUMN_PACKET, ascending, source, context);
        ascending = !ascending;
    }
    state.counters["rows"] = static_cast<double>(rows.GetRowCount());
}
BENCHMARK(SortLoadedDiagnosisRows)->Unit(benchmark::kMillisecond);

}  // namespace
