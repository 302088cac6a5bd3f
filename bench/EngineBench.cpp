// The whole receive side of the engine with its real threads: the replay source from memory, the
// receive path, the statistics intake, the frame queue and the processing thread (pairs, TCP,
// application events, a circular capture). Prints frames per second through all of it and how many
// frames the frame queue had to drop because processing fell behind.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "CaptureEngine.h"
#include "PacketArray.h"
#include "PortDefinitions.h"
#include "ReplayPacketSource.h"
#include "StatisticsTableSet.h"

namespace {

const std::vector<REPLAY_FRAME>& MixedFrames()
{
    static const std::vector<REPLAY_FRAME> frames = [] {
        std::vector<REPLAY_FRAME> loaded;
        std::string error;
        // The corpus lies beside the source tree unless ZELNA_CORPUS_DIR says otherwise.
        const char* folder = std::getenv("ZELNA_CORPUS_DIR");
        const std::filesystem::path corpus =
            folder != nullptr ? std::filesystem::path(folder)
                              : std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "shared" / "corpus";
        LoadReplayFrames((corpus / "files" / "counterhack_Cmas2011.pcap").string(), &loaded, &error);
        return loaded;
    }();
    return frames;
}

// The global summary document's tables.
struct Tables {
    Tables()
    {
        Set.PairTable().Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
        Set.TcpPairTable().Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 1024);
        Set.PairIndex().Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        Set.TcpPairIndex().Create(1000, sizeof(TCP_PAIR_KEY), 4);
    }
    CStatisticsTableSet Set{GLOBAL_TABLE_LIMITS};
};

void BM_EngineReplay(benchmark::State& state)
{
    const std::vector<REPLAY_FRAME>& frames = MixedFrames();
    if (frames.empty()) {
        state.SkipWithError("the corpus capture could not be read");
        return;
    }
    const ULONGLONG rounds = static_cast<ULONGLONG>(state.range(0));
    CPortDefinitions ports;
    ports.ResetToDefaults();
    ULONGLONG delivered = 0;
    ULONGLONG lost = 0;
    for (auto _ : state) {
        Tables tables;
        CCaptureEngine engine;
        engine.SetPortDefinitions(&ports);
        CReplayPacketSource* replay = nullptr;
        engine.SetPacketSourceFactory([&] {
            auto source = std::make_unique<CReplayPacketSource>(frames);
            source->SetHeld(TRUE);
            source->SetRounds(rounds);
            replay = source.get();
            return std::unique_ptr<IPacketSource>(std::move(source));
        });
        engine.SetStatisticsTables(FALSE, &tables.Set);
        std::string error;
        if (!engine.OpenAdapter("replay", error, FALSE) || !engine.StartEngine(FALSE)) {
            state.SkipWithError(error.c_str());
            return;
        }
        CAPTURE_FILTER_PROFILE profile{};
        for (DWORD& flag : profile.ProtocolFlags)
            flag = 1;
        engine.SetCaptureProfile(&profile);  // circular buffer: every frame is stored
        CPacketArray store(16384, TRUE, MAX_PACKET_RECORD_SIZE);
        engine.StartCapture(16384, &store);
        const ULONGLONG expected = rounds * frames.size();
        const ULONGLONG lostBefore = engine.GetFrameQueue().GetLostCount();

        const auto start = std::chrono::steady_clock::now();
        replay->SetHeld(FALSE);
        const auto deadline = start + std::chrono::seconds(120);
        while ((!replay->IsFinished() ||
                engine.GetCaptureProcessor().GetStoredFrames() + engine.GetFrameQueue().GetLostCount() - lostBefore <
                    expected) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());

        delivered += expected;
        lost += engine.GetFrameQueue().GetLostCount() - lostBefore;
        engine.StopCapture();
        engine.CloseAdapter();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(delivered), benchmark::Counter::kIsRate);
    // Frames the processing thread took (the rest the full frame queue dropped).
    state.counters["processed/s"] =
        benchmark::Counter(static_cast<double>(delivered - lost), benchmark::Counter::kIsRate);
    state.counters["queue_lost"] = static_cast<double>(lost);
    state.counters["frames"] = static_cast<double>(delivered);
}
BENCHMARK(BM_EngineReplay)->Arg(20)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
