// Select related over a 100,000-frame capture document: every row's frame read from the store,
// parsed again and compared with the reference, as the packet list's worker does. Target: under 2 s
// for the whole run. Synthetic 60-byte TCP and UDP frames of many hosts.
#include <benchmark/benchmark.h>

#include <memory>

#include "PacketListOperations.h"
#include "SyntheticCaptureDocument.h"

namespace {

constexpr unsigned kFrames = 100000;

using bench_support::SyntheticCapture;

SyntheticCapture& TheCapture()
{
    static auto* capture = new SyntheticCapture(kFrames);  // filled once for all runs
    return *capture;
}

void BM_SelectRelated(benchmark::State& state)
{
    SyntheticCapture& capture = TheCapture();
    CPacketIndex& index = capture.document->GetPacketIndex();
    PACKET_INDEX_RECORD reference{};
    DWORD length = 0;
    if (index.GetCount() < kFrames || !index.GetAt(1, &length, &reference)) {
        state.SkipWithError("the capture document holds too few frames");
        return;
    }
    const auto mode = static_cast<RelatedMode>(state.range(0));
    LONG selected = 0;
    for (auto _ : state) {
        const PACKET_LIST_OUTCOME outcome = SelectRelatedRows(*capture.document, reference, mode, {});
        selected = 0;
        for (bool flag : outcome.Selected)
            selected += flag ? 1 : 0;
        benchmark::DoNotOptimize(selected);
    }
    state.counters["rows"] = static_cast<double>(index.GetCount());
    state.counters["selected"] = static_cast<double>(selected);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFrames);
}
BENCHMARK(BM_SelectRelated)
    ->Arg(static_cast<int>(RelatedMode::SourceAddress))
    ->Arg(static_cast<int>(RelatedMode::Protocol))
    ->Arg(static_cast<int>(RelatedMode::Conversation))
    ->Unit(benchmark::kMillisecond);

}  // namespace
