// Receive path: the adapter's per-frame checks and record building, to an intake that only counts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "EngineClock.h"
#include "EngineHooks.h"
#include "FrameCopyTable.h"
#include "NdisAdapter.h"

namespace {

class CountingIntake : public IFrameIntake {
public:
    void OnFrame(PACKET_RECORD* record, UINT length) override
    {
        Bytes += length;
        CFrameCopyRef::Adopt(record->FrameCopy).Reset();
    }
    ULONGLONG Bytes = 0;
};

// A source that is open and Ethernet; the benchmark feeds frames to the adapter directly.
class StillSource : public IPacketSource {
public:
    BOOL Enumerate(std::vector<SOURCE_ADAPTER>*) override { return FALSE; }
    BOOL Open(const char*, SOURCE_ERROR*) override { return TRUE; }
    void Close() override {}
    BOOL IsOpen() const override { return TRUE; }
    BOOL GetMedium(int* medium) override { *medium = NDIS_MEDIUM_802_3; return TRUE; }
    BOOL GetAddress(BYTE out[6]) override { std::memset(out, 2, 6); return TRUE; }
    BOOL GetLinkSpeed(ULONGLONG* speed) override { *speed = 10000000000ULL; return TRUE; }
    BOOL GetDescription(std::string*) override { return FALSE; }
    BOOL SetPromiscuous(BOOL) override { return TRUE; }
    int Read(SOURCE_FRAME_HANDLER, void*, DWORD, SOURCE_ERROR*) override { return 0; }
    void BreakRead() override {}
    BOOL GetDropCounts(ULONGLONG*, ULONGLONG*) override { return FALSE; }
    BOOL ReadErrorCounter(int, DWORD*) override { return FALSE; }
};

void BM_ReceiveFrame(benchmark::State& state)
{
    const DWORD length = static_cast<DWORD>(state.range(0));
    StillSource source;
    ADAPTER_STATE adapterState;
    adapterState.MarkClosed();
    adapterState.Open = TRUE;
    CNdisAdapter adapter(&adapterState, &source, nullptr);
    CountingIntake intake;
    adapter.SetIntake(&intake);
    adapter.Open();
    std::vector<BYTE> bytes(length, 0x5A);
    SOURCE_FRAME frame{1, 133540812000000000ULL, length, length, bytes.data()};
    for (auto _ : state) {
        CNdisAdapter::OnSourceFrame(&adapter, frame);
        ++frame.SequenceNumber;
    }
    benchmark::DoNotOptimize(intake.Bytes);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * length);
}
BENCHMARK(BM_ReceiveFrame)->Arg(60)->Arg(1514)->Arg(2078);

}  // namespace
