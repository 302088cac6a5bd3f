// What the decoded pane does for a selection: the frame read from the store under its lock, decoded
// into the tree with the top line and the caret kept, the shown rows rebuilt and the hex pane told
// every line's bytes. Target: under 10 µs a frame. Frames of corpus captures in a loaded document.
#include <benchmark/benchmark.h>

#include "DecodedPacketModel.h"
#include "DecodedPaneCapture.h"

namespace {

// Counts what the hex pane would be told, as a pane's message queue takes it.
class CountingPane : public IWindowHandle {
public:
    void PostMessage(UINT, WPARAM, LPARAM) override { ++messages; }
    size_t messages = 0;
};

void BM_SelectedFrameDecode(benchmark::State& state)
{
    decoded_pane_bench::Services services;
    CCaptureEngine engine;
    CLocaleFormatter formatter{"C"};
    CCaptureDocument document(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
    document.InitCaptureDocument();
    const ULONGLONG frames = decoded_pane_bench::FillDocument(document);
    if (frames == 0) {
        state.SkipWithError("no corpus captures found");
        return;
    }
    CountingPane hex;
    document.SetHexView(&hex);
    CDecodedPacketModel model(&document);
    model.SetPortDefinitions(&services.ports);
    ULONGLONG number = 0;
    size_t lines = 0;
    for (auto _ : state) {
        number = number % frames + 1;
        if (model.OnPacketSelected(number) != PacketDecodeResult::Decoded)
            state.SkipWithError("a frame was not decoded");
        lines += model.ShownRows().size();
    }
    document.SetHexView(nullptr);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["lines/frame"] = static_cast<double>(lines) / static_cast<double>(state.iterations());
    state.counters["messages"] = static_cast<double>(hex.messages);
}
BENCHMARK(BM_SelectedFrameDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
