// Frames per second through a capture document, as the engine's processing thread hands each stored
// frame over: the packet store (circular, 1,000,000 slots of the longest record), the packet index
// (AddPacket), the document's frame queue in batches, and the document's statistics thread draining
// that queue into the document's node, MAC, protocol and pair tables. Synthetic 60-byte frames of many
// hosts. Prints, after a first pass over the whole store (whose pages the kernel clears then), the
// hand-over rate, the rate at which the statistics thread keeps up (frames counted
// per second of the whole run), the frames the queue dropped, and the memory the store and the index
// hold per stored frame. Compare the rate with bench_IntakeBench's on the same machine.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureHeader.h"
#include "EtherTypes.h"
#include "IPProtocols.h"
#include "LocaleFormatter.h"
#include "QueueBatch.h"
#include "SyntheticCaptureDocument.h"

namespace {

constexpr ULONGLONG kStoredFrames = 1000000;
constexpr unsigned kDistinctFrames = 65536;
// Frames handed over per batch of the processing thread (one taking of its frame queue).
constexpr unsigned kBatch = 64;

using bench_support::MakeSyntheticFrame;

// An engine that starts a capture without an adapter: the bench plays the processing thread itself.
class BenchEngine : public CCaptureEngine {
public:
    BOOL StartCapture(UINT bufferKB, CPacketArray* buffer) override
    {
        CAPTURE_HEADER header{};
        InitCaptureHeader(&header);
        header.BufferKB = bufferKB;
        return buffer->Add(&header, sizeof(header), PACKET_STORE_HEADER) > 0 ? TRUE : FALSE;
    }
};

ULONGLONG ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<ULONGLONG>(resident) * static_cast<ULONGLONG>(sysconf(_SC_PAGESIZE));
}

void BM_DocumentHandover(benchmark::State& state)
{
    const ULONGLONG residentBefore = ResidentBytes();
    std::vector<std::vector<BYTE>> records(kDistinctFrames);
    for (unsigned i = 0; i < kDistinctFrames; ++i) {
        const std::vector<BYTE> frame = MakeSyntheticFrame(i, static_cast<unsigned>(state.range(0)));
        records[i].assign(StoredRecordSize(static_cast<DWORD>(frame.size())), 0);
        auto* record = reinterpret_cast<PACKET_RECORD*>(records[i].data());
        record->CapturedLength = record->WireLength = static_cast<DWORD>(frame.size());
        std::memcpy(record->InlineFrame(), frame.data(), frame.size());
    }

    BenchEngine engine;
    CLocaleFormatter formatter("C");
    auto document = std::make_unique<CCaptureDocument>(CAPTURE_DOCUMENT_CONTEXT{&engine, nullptr, &formatter, nullptr});
    CAPTURE_FILTER_PROFILE profile{};
    for (DWORD& flag : profile.ProtocolFlags)
        flag = 1;
    profile.Buffer.Mode = 0;
    profile.Buffer.SizeKB = static_cast<DWORD>((kStoredFrames * MAX_PACKET_RECORD_SIZE + 1023) / 1024);
    profile.PayloadStoreCapacity = 1000;
    if (!document->InitCaptureDocument()) {
        state.SkipWithError("document tables");
        return;
    }
    document->SetCaptureProfile(&profile);
    if (!document->PrepareCapture()) {
        state.SkipWithError("capture not prepared (memory?)");
        return;
    }
    CPacketArray& store = document->GetPacketStore();
    CQueue* queue = document->GetFrameQueue();
    CQueueBatch batch;
    ULONGLONG sequence = 0;
    // One pass over the whole store as the processing thread makes it: every frame stored, indexed and
    // queued, then the statistics thread's queue drained. The seconds of the hand-over and of the pass.
    auto pass = [&](double* handoverSeconds) {
        const auto start = std::chrono::steady_clock::now();
        for (ULONGLONG n = 0; n < kStoredFrames; ++n) {
            auto* record = reinterpret_cast<PACKET_RECORD*>(records[sequence % kDistinctFrames].data());
            record->SequenceNumber = ++sequence;
            record->Timestamp = 133485236400000000ULL + sequence * 670ULL;
            const DWORD size = StoredRecordSize(record->CapturedLength);
            store.Add(record, size, PACKET_STORE_APPEND);
            document->AddPacket(record, record->CapturedLength);
            batch.Add(queue, record, size);
            if (n % kBatch == kBatch - 1)
                batch.Flush();
        }
        batch.Flush();
        *handoverSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Empty queue, then the batch in hand: the thread counts a batch under the document's lock.
        while (!queue->IsEmpty())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        {
            CSingleLock counted(document->GetLock());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // The first pass also has the kernel clear every page of the store (once per capture): shown apart.
    double firstHandover = 0;
    const double firstPass = pass(&firstHandover);
    const ULONGLONG lostInFirstPass = queue->GetLostCount();
    double handoverSeconds = 0;
    double frames = 0;
    for (auto _ : state) {
        double handover = 0;
        state.SetIterationTime(pass(&handover));
        handoverSeconds += handover;
        frames += static_cast<double>(kStoredFrames);
    }
    engine.StopCapture();
    document->OnStopCapture();

    const DWORD slots = store.GetCapacity();
    const double storeBytes = static_cast<double>(store.GetBlockSize());
    CPacketIndex& index = document->GetPacketIndex();
    index.Lock();
    const double indexBytes = static_cast<double>(index.GetAllocatedSlots()) * index.GetSlotBytes() +
                              static_cast<double>(index.GetTableBytesHeld());
    index.Unlock();
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["handover frames/s"] = frames / handoverSeconds;
    state.counters["first pass frames/s"] = static_cast<double>(kStoredFrames) / firstPass;
    state.counters["counted"] = static_cast<double>(document->GetFramesCounted());
    state.counters["queue lost"] = static_cast<double>(queue->GetLostCount() - lostInFirstPass);
    state.counters["slots"] = slots;
    state.counters["bytes/stored frame"] = (storeBytes + indexBytes) / slots;
    state.counters["resident bytes/stored frame"] =
        static_cast<double>(ResidentBytes() - residentBefore) / static_cast<double>(slots);
    document->CloseDocument();
}
// Hosts: within the capture tables' limits (2000 nodes and MAC addresses), and beyond them.
BENCHMARK(BM_DocumentHandover)->Arg(500)->Arg(4093)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
