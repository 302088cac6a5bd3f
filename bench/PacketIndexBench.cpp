// What the packet index costs a frame: the bytes it holds per frame (its records, its address table,
// a growable index's groups and records held whole) and the time of an add, for a capture of few
// addresses (a file's usual case) and for the worst cases of a new address on every frame (one side
// new, as a flood from made-up sources, or both), for IPv4, MAC and IPv6 addresses, and of no frame
// that fits a short entry (sequence numbers out of step); the time of reading every record back in
// order, as the packet views' scans do, and one by one out of order; and a ring's add over ever new
// addresses, which rebuilds its address table now and then.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "PacketIndex.h"

namespace {

constexpr DWORD kFrames = 1000000;

enum Pattern : int64_t { FewAddresses = 0, NewSource = 1, NewBoth = 2, OutOfStep = 3 };

PACKET_INDEX_RECORD RecordOf(DWORD n, WORD kind, Pattern pattern)
{
    PACKET_INDEX_RECORD record;
    std::memset(&record, 0, sizeof(record));
    record.SequenceNumber = n;
    record.EtherType = 0x0800;
    record.Timestamp = 0x01D0000000000000ULL + 1000ULL * n;
    // The short entries' worst case: no sequence number in step, every frame but a group's first held
    // whole.
    if (pattern == OutOfStep)
        record.SequenceNumber = 2ULL * n;
    record.TotalBytes = 60.0 * (n + 1);
    record.AddressKind = kind;
    record.VlanId = -1;
    record.Protocol = 17;
    record.Detail = -1;
    record.CapturedLength = 60;
    const size_t bytes = kind == INDEX_ADDRESS_IPV4 ? 4 : kind == INDEX_ADDRESS_MAC ? 6 : 16;
    // Sources below 2^30, destinations above: never the same address.
    const DWORD source = pattern == FewAddresses || pattern == OutOfStep ? n % 200 : n;
    const DWORD destination = (pattern == NewBoth ? n : n % 200) | 0x40000000u;
    std::memset(record.SourceAddress, 0x20, bytes);
    std::memset(record.DestinationAddress, 0x20, bytes);
    std::memcpy(record.SourceAddress + bytes - 4, &source, 4);
    std::memcpy(record.DestinationAddress + bytes - 4, &destination, 4);
    return record;
}

// Args: address kind, pattern; a growable index of kFrames records, as a loaded file's.
void BM_PacketIndexAdd(benchmark::State& state)
{
    const auto kind = static_cast<WORD>(state.range(0));
    const auto pattern = static_cast<Pattern>(state.range(1));
    size_t held = 0;
    size_t whole = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CPacketIndex index;
        index.Allocate(QUEUE_ARRAY_GROWABLE, 1024);
        index.ReserveSlots(kFrames);
        state.ResumeTiming();
        for (DWORD n = 0; n < kFrames; ++n)
            benchmark::DoNotOptimize(index.Add(RecordOf(n, kind, pattern)));
        state.PauseTiming();
        held = static_cast<size_t>(kFrames) * index.GetSlotBytes() + index.GetTableBytesHeld();
        whole = index.GetWholeCount();
        state.ResumeTiming();
    }
    state.counters["bytes/frame"] = static_cast<double>(held) / kFrames;
    state.counters["held whole"] = static_cast<double>(whole) / kFrames;
    state.counters["full record bytes"] = sizeof(PACKET_INDEX_RECORD);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PacketIndexAdd)
    ->ArgsProduct({{INDEX_ADDRESS_IPV4, INDEX_ADDRESS_MAC, INDEX_ADDRESS_IPV6}, {FewAddresses, NewSource, NewBoth}})
    ->Args({INDEX_ADDRESS_IPV4, OutOfStep})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Reading a growable index of kFrames records back. Args: pattern; 1 to read in order (a scan of
// every record), 0 to read them out of order (a row here and there, as a view scrolled far).
void BM_PacketIndexRead(benchmark::State& state)
{
    const auto pattern = static_cast<Pattern>(state.range(0));
    const bool inOrder = state.range(1) != 0;
    CPacketIndex index;
    index.Allocate(QUEUE_ARRAY_GROWABLE, 1024);
    index.ReserveSlots(kFrames);
    for (DWORD n = 0; n < kFrames; ++n)
        index.Add(RecordOf(n, INDEX_ADDRESS_IPV4, pattern));
    double sum = 0.0;
    for (auto _ : state) {
        PACKET_INDEX_RECORD record;
        for (DWORD n = 0; n < kFrames; ++n) {
            // A stride prime to the count visits every record once, each far from the last.
            const auto row = static_cast<LONG>(inOrder ? n : static_cast<DWORD>((n * 7919ULL) % kFrames));
            index.GetAt(row, nullptr, &record);
            sum += record.TotalBytes;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PacketIndexRead)
    ->ArgsProduct({{FewAddresses, OutOfStep}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same reads of the records kept whole, as the index kept them before: what expanding costs.
void BM_FullRecordRead(benchmark::State& state)
{
    CQueueArray index;
    index.AllocateFixedLength(QUEUE_ARRAY_GROWABLE, sizeof(PACKET_INDEX_RECORD), 1024);
    index.ReserveSlots(kFrames);
    for (DWORD n = 0; n < kFrames; ++n) {
        const PACKET_INDEX_RECORD record = RecordOf(n, INDEX_ADDRESS_IPV4, FewAddresses);
        index.Add(sizeof(record), &record);
    }
    double sum = 0.0;
    for (auto _ : state) {
        PACKET_INDEX_RECORD record;
        DWORD length = 0;
        for (DWORD n = 0; n < kFrames; ++n) {
            index.GetAt(static_cast<LONG>(n), &length, &record);
            sum += record.TotalBytes;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FullRecordRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same records kept whole, as the index kept them before: the time an add took without interning.
void BM_FullRecordAdd(benchmark::State& state)
{
    const auto kind = static_cast<WORD>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CQueueArray index;
        index.AllocateFixedLength(QUEUE_ARRAY_GROWABLE, sizeof(PACKET_INDEX_RECORD), 1024);
        index.ReserveSlots(kFrames);
        state.ResumeTiming();
        for (DWORD n = 0; n < kFrames; ++n) {
            const PACKET_INDEX_RECORD record = RecordOf(n, kind, FewAddresses);
            benchmark::DoNotOptimize(index.Add(sizeof(record), &record));
        }
    }
    state.counters["bytes/frame"] = sizeof(PACKET_INDEX_RECORD);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FullRecordAdd)
    ->Arg(INDEX_ADDRESS_IPV4)
    ->Arg(INDEX_ADDRESS_IPV6)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A live capture's ring of 100,000 slots over ever new addresses: the table's size stays bounded.
void BM_PacketIndexRingOfNewAddresses(benchmark::State& state)
{
    constexpr LONG kSlots = 100000;
    CPacketIndex index;
    index.Allocate(kSlots, 0);
    DWORD n = 0;
    DWORD most = 0;
    for (auto _ : state) {
        for (DWORD i = 0; i < kFrames; ++i) {
            benchmark::DoNotOptimize(index.Add(RecordOf(n++, INDEX_ADDRESS_IPV4, NewBoth)));
            most = std::max(most, index.GetAddresses().GetCount());
        }
    }
    state.counters["most addresses/slot"] = static_cast<double>(most) / kSlots;
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PacketIndexRingOfNewAddresses)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
