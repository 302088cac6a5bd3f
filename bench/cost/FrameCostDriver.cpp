// The engine's live path for frame-cost counting (bench/FrameCost.sh runs it under callgrind): the
// engine opened as LiveBench opens it, on a replay of the service traffic (tests/support/ServiceTraffic.h,
// 500 hosts, random pairs of them) and the statistics filter a new user has, with its receive path and its processing step driven from this one
// thread instead of their own: a read of the source handed to the intake (CCaptureEngine::OnFrames),
// then the frame queue drained through the processing step (CCaptureProcessor::ProcessBatch), read
// after read. Two rounds of the pool fill the tables first; the counters are zeroed after them, so
// that a count covers the measured frames only. Without callgrind it runs as fast as it can and
// prints frames per second, which says little on a shared machine.
//
// Usage: bench_FrameCostDriver 60|mix [frames]
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/support/ServiceTraffic.h"
#include "CaptureEngine.h"
#include "PortDefinitions.h"
#include "ProcessingThread.h"
#include "ReceivePath.h"
#include "ReplayPacketSource.h"
#include "StatisticsFilterProfiles.h"
#include "../CaptureBenchSupport.h"
#include "StatisticsTableSet.h"

namespace {

constexpr ULONGLONG kFirstTime = 0x01D0000000000000ULL;
constexpr ULONGLONG kFrameGap = 10;  // 1 us

// rounds of the pool, the first one at round `firstRound`, a microsecond apart.
std::vector<REPLAY_FRAME> Frames(service_traffic::Sizes sizes, size_t count, size_t first)
{
    const std::vector<std::vector<uint8_t>> pool = service_traffic::Pool(sizes);
    std::vector<REPLAY_FRAME> frames;
    frames.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::vector<uint8_t>& bytes = pool[(first + i) % pool.size()];
        REPLAY_FRAME frame;
        frame.Timestamp = kFirstTime + (first + i) * kFrameGap;
        frame.WireLength = static_cast<DWORD>(bytes.size());
        frame.Bytes.assign(bytes.begin(), bytes.end());
        frames.push_back(std::move(frame));
    }
    return frames;
}

using Tables = LiveEngineTables;

// Reads the source until it has handed every frame, draining the frame queue after each read.
ULONGLONG Play(CCaptureEngine& engine, CReplayPacketSource& source)
{
    CReceivePath receive(engine.GetAdapter());
    CProcessingThread processing(engine.GetFrameQueue(), engine.GetCaptureProcessor());
    ULONGLONG processed = 0;
    while (!source.IsFinished()) {
        receive.ReadOnce(0);
        processed += processing.Drain();
    }
    return processed;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || (std::strcmp(argv[1], "60") != 0 && std::strcmp(argv[1], "mix") != 0)) {
        std::fprintf(stderr, "usage: %s 60|mix [frames]\n", argv[0]);
        return 2;
    }
    const auto sizes = std::strcmp(argv[1], "60") == 0 ? service_traffic::Sizes::Minimum : service_traffic::Sizes::Mix;
    const size_t frames = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 200'000;
    const size_t warmUp = 2 * service_traffic::kPoolFrames;

    CPortDefinitions ports;
    ports.ResetToDefaults();
    Tables tables;
    CCaptureEngine engine;
    engine.SetPortDefinitions(&ports);
    engine.SetStatisticsTables(FALSE, &tables.Set);
    // The statistics filter a user's program starts with (the history of application events on).
    NETWORK_STATISTICS_FILTER filter{};
    CStatisticsFilterProfiles::SetDefaults(&filter);
    engine.SetStatisticsFilter(&filter);
    CReplayPacketSource* replay = nullptr;
    engine.SetPacketSourceFactory([&] {
        std::vector<REPLAY_FRAME> all = Frames(sizes, warmUp, 0);
        auto source = std::make_unique<CReplayPacketSource>(std::move(all));
        source->SetEndWhenDone(TRUE);
        replay = source.get();
        return std::unique_ptr<IPacketSource>(std::move(source));
    });
    std::string error;
    if (!engine.OpenAdapter("replay", error, FALSE)) {
        std::fprintf(stderr, "the replay could not be opened: %s\n", error.c_str());
        return 1;
    }
    const ULONGLONG filled = Play(engine, *replay);

    // The measured frames come from a second source on the same adapter: the engine stays as it is.
    std::vector<REPLAY_FRAME> measured = Frames(sizes, frames, warmUp);
    engine.CloseAdapter();
    engine.SetPacketSourceFactory([&] {
        auto source = std::make_unique<CReplayPacketSource>(std::move(measured));
        source->SetEndWhenDone(TRUE);
        replay = source.get();
        return std::unique_ptr<IPacketSource>(std::move(source));
    });
    if (!engine.OpenAdapter("replay", error, FALSE)) {
        std::fprintf(stderr, "the replay could not be opened again: %s\n", error.c_str());
        return 1;
    }
    CALLGRIND_ZERO_STATS;
    const auto start = std::chrono::steady_clock::now();
    const ULONGLONG processed = Play(engine, *replay);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CALLGRIND_DUMP_STATS_AT("measured");

    std::printf("frames %s: %zu measured after %llu that filled the tables; processed %llu; lost %llu\n",
                service_traffic::SizesName(sizes), frames, static_cast<unsigned long long>(filled),
                static_cast<unsigned long long>(processed),
                static_cast<unsigned long long>(engine.GetFrameQueue().GetLostCount()));
    std::printf("tables: nodes %ld, MAC addresses %ld, protocols %ld, pairs %ld, TCP pairs %ld, connections %zu\n",
                static_cast<long>(tables.Set.NodeTable().GetCount()), static_cast<long>(tables.Set.MacTable().GetCount()),
                static_cast<long>(tables.Set.ProtocolTable().GetCount()),
                static_cast<long>(tables.Set.PairTable().GetCount()),
                static_cast<long>(tables.Set.TcpPairTable().GetCount()), engine.GetConnectionStoreCount());
    std::printf("wall %.3f s, %.0f ns/frame\n", seconds, seconds * 1e9 / static_cast<double>(frames));
    engine.CloseAdapter();
    return 0;
}
