// Frame queue and record table figures on the per-frame paths: the intake puts and the processing
// thread gets every frame; the statistics tables find (or add) a record by its key for every frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "HashTable.h"
#include "PacketRecord.h"
#include "QueueArray.h"

namespace {
std::vector<BYTE> FrameRecord(DWORD captured)
{
    std::vector<BYTE> record(StoredRecordSize(captured), 0x5A);
    PACKET_RECORD header{};
    header.CapturedLength = captured;
    header.WireLength = captured;
    std::memcpy(record.data(), &header, sizeof(header));
    return record;
}
}  // namespace

// One put and one get per iteration, as the intake and the processing thread pass a frame.
static void BM_QueuePutGet(benchmark::State& state)
{
    const auto record = FrameRecord(static_cast<DWORD>(state.range(0)));
    CQueue queue;
    queue.Allocate(1000, 2048);
    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    for (auto _ : state) {
        queue.Put(static_cast<DWORD>(record.size()), record.data());
        queue.Get(&length, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(record.size()));
}
BENCHMARK(BM_QueuePutGet)->Arg(60)->Arg(1514);

// A burst of frames queued before the consumer catches up (the ring holds many entries at once).
static void BM_QueueBurst(benchmark::State& state)
{
    const auto record = FrameRecord(static_cast<DWORD>(state.range(0)));
    CQueue queue;
    queue.Allocate(1000, 2048);
    std::vector<BYTE> buffer(queue.GetMaxPayload());
    DWORD length = 0;
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            queue.Put(static_cast<DWORD>(record.size()), record.data());
        while (queue.Get(&length, buffer.data()))
            benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_QueueBurst)->Arg(60)->Arg(1514);

namespace {
struct NODE_KEY {
    BYTE Address[16];
    int32_t Kind;
    int32_t Vlan;
};
static_assert(sizeof(NODE_KEY) == 24);

// A node statistics record's size; the counters are what an update touches.
struct NODE_ROW {
    NODE_KEY Key;
    double Packets;
    double Bytes;
    BYTE Rest[664 - 24 - 16];
};
static_assert(sizeof(NODE_ROW) == 664);

NODE_KEY KeyOf(DWORD station)
{
    NODE_KEY key{};
    std::memcpy(key.Address, &station, sizeof(station));
    key.Kind = 1;
    key.Vlan = -1;
    return key;
}
}  // namespace

// Find-or-add of a node record for every frame: hash lookup, then copy out, count, write back, all
// under the table's lock; a new station is added to the table and to its index.
static void BM_QueueArrayFindOrAdd(benchmark::State& state)
{
    const DWORD stations = static_cast<DWORD>(state.range(0));
    CQueueArray table;
    table.Allocate(5000, sizeof(NODE_ROW), 1024);
    CBinaryHashTable index;
    index.Create(1000, sizeof(NODE_KEY), 4);
    std::vector<NODE_KEY> keys;
    for (DWORD s = 0; s < stations; ++s)
        keys.push_back(KeyOf(s * 2654435761u));
    NODE_ROW row{};
    DWORD next = 0;
    for (auto _ : state) {
        const NODE_KEY& key = keys[next];
        next = next + 1 == stations ? 0 : next + 1;
        table.Lock();
        DWORD logical = 0;
        if (index.Lookup(&key, &logical) && table.GetAt(static_cast<LONG>(logical), nullptr, &row)) {
            row.Packets += 1;
            row.Bytes += 60;
            table.SetAt(static_cast<LONG>(logical), sizeof(row), &row);
        } else {
            row = NODE_ROW{};
            row.Key = key;
            row.Packets = 1;
            row.Bytes = 60;
            const LONG added = table.Add(sizeof(row), &row);
            if (added >= 0)
                index.Add(&key, static_cast<DWORD>(added));
        }
        table.Unlock();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QueueArrayFindOrAdd)->Arg(5000);
