// A selection as the user sees it: from the document's selected packet to the decoded pane painted
// with the new tree (the message queued to the pane, the decode, the shown rows, the paint of every
// visible row). Target: under 16 ms a frame. Needs a display: run it under Xvfb.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "DecodedPacketView.h"
#include "DecodedPaneCapture.h"
#include "ZELNADoc.h"
#include "ZelnaApp.h"

wxIMPLEMENT_APP_NO_MAIN(CZELNAApp);

namespace {

void Pump()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop != nullptr && loop->Pending())
        loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
}

void BM_SelectionToPaint(benchmark::State& state)
{
    decoded_pane_bench::Services services;
    CCaptureEngine engine;
    CLocaleFormatter formatter{"C"};
    auto* document = new CZELNADoc;
    document->SetContext(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
    document->InitCaptureDocument();
    const ULONGLONG frames = decoded_pane_bench::FillDocument(*document);
    if (frames == 0) {
        state.SkipWithError("no corpus captures found");
        delete document;
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Decoded", wxDefaultPosition, wxSize(900, 700));
    auto* view = new CDecodedPacketView(frame, document);
    view->Model().SetPortDefinitions(&services.ports);
    frame->Show();
    Pump();
    ULONGLONG number = 0;
    for (auto _ : state) {
        number = number % frames + 1;
        // The list's selection: the document posts to the pane, which decodes and paints.
        document->SetSelectedPacket(static_cast<DWORD>(number), 0);
        Pump();
        if (view->Model().GetPacketNumber() != number)
            state.SkipWithError("the pane did not show the frame");
    }
    frame->Destroy();
    Pump();
    delete document;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_SelectionToPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "The window benchmarks need a display (Xvfb).\n");
        return 1;
    }
    {
        // Queued messages are handled as the program's loop handles them.
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
