// The packet list after a jump: the time to format the 50 rows a window shows (every cell, the
// summary line from the stored frame included) at a random place of a 1,000,000-frame capture
// document. Target: under 5 ms for the 50 rows. Synthetic 60-byte TCP and UDP frames of many hosts.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "PacketListRows.h"
#include "PortDefinitions.h"
#include "SyntheticCaptureDocument.h"

namespace {

constexpr unsigned kFrames = 1000000;
constexpr int kVisibleRows = 50;

using bench_support::SyntheticCapture;

struct Capture : SyntheticCapture {
    Capture() : SyntheticCapture(kFrames) { ports.ResetToDefaults(); }
    CPortDefinitions ports;
};

Capture& TheCapture()
{
    static Capture* capture = new Capture;  // filled once for all runs
    return *capture;
}

void BM_VisibleRowsAfterJump(benchmark::State& state)
{
    Capture& capture = TheCapture();
    CPacketListRows rows(PACKET_LIST_CONTEXT{capture.document.get(), &capture.formatter, nullptr, nullptr});
    rows.GetSummaryBuilder().SetPortDefinitions(&capture.ports);
    const LONG count = rows.GetRowCount();
    if (count < kVisibleRows) {
        state.SkipWithError("the capture document holds too few frames");
        return;
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<LONG> top(0, count - kVisibleRows);
    for (auto _ : state) {
        rows.Invalidate();
        const LONG first = top(random);
        for (LONG row = first; row < first + kVisibleRows; ++row)
            benchmark::DoNotOptimize(rows.GetRow(row));
    }
    state.counters["rows"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kVisibleRows);
}
BENCHMARK(BM_VisibleRowsAfterJump)->Unit(benchmark::kMillisecond);

// Every row of the capture in turn, as a scroll through the whole list formats them: the time a row
// takes, its eleven cells formatted.
void BM_EveryRowInTurn(benchmark::State& state)
{
    Capture& capture = TheCapture();
    CPacketListRows rows(PACKET_LIST_CONTEXT{capture.document.get(), &capture.formatter, nullptr, nullptr});
    rows.GetSummaryBuilder().SetPortDefinitions(&capture.ports);
    const LONG count = rows.GetRowCount();
    LONG row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rows.GetRow(row));
        row = row + 1 < count ? row + 1 : 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_EveryRowInTurn)->Unit(benchmark::kMicrosecond);

}  // namespace
