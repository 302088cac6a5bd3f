#include <benchmark/benchmark.h>

#include <vector>

#include "Crc32.h"

static void BM_Crc32Update(benchmark::State& state)
{
    std::vector<unsigned char> data(static_cast<size_t>(state.range(0)), 0xA5);
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32Update(static_cast<int32_t>(data.size()), 0xFFFFFFFFu, data.data()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc32Update)->Arg(1 << 16);
