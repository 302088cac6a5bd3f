// The processing thread's work alone, without the receive side: frames per second through
// CCaptureProcessor with every conversation table on (address pairs, TCP connections, application
// events, diagnosis), a circular capture running and the capture filter evaluated; and the same
// capturing into a fixed store with the capture document taking every stored frame from its queue.
// A second pair of figures shows the frame queue's hand-over between a producer and the processing
// thread.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "../tests/support/FrameSender.h"
#include "../tests/support/ServiceTraffic.h"
#include "ActivityLog.h"
#include "CaptureBenchSupport.h"
#include "CaptureEngine.h"
#include "CaptureFilterProfiles.h"
#include "CaptureProcessor.h"
#include "EngineProcessingStatistics.h"
#include "PacketArray.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "ProcessingThread.h"
#include "QueueArray.h"
#include "ReplayPacketSource.h"

namespace {

using Record = std::vector<BYTE>;

Record MakeRecord(const BYTE* frame, DWORD length, DWORD wireLength, ULONGLONG timestamp)
{
    length = std::min(length, MAX_INLINE_FRAME_LENGTH);
    Record record(StoredRecordSize(length), 0);
    PACKET_RECORD header{};
    header.CapturedLength = length;
    header.WireLength = wireLength;
    header.Timestamp = timestamp;
    std::memcpy(record.data(), &header, sizeof(header));
    std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame, length);
    return record;
}

// The corpus capture as queue records, replayed rounds times with the times moved on each round.
std::vector<Record> CorpusRecords(int rounds)
{
    std::vector<REPLAY_FRAME> frames;
    std::string error;
    const char* folder = std::getenv("ZELNA_CORPUS_DIR");
    const std::filesystem::path corpus =
        folder != nullptr ? std::filesystem::path(folder)
                          : std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "shared" / "corpus";
    LoadReplayFrames((corpus / "files" / "counterhack_Cmas2011.pcap").string(), &frames, &error);
    std::vector<Record> records;
    if (frames.empty())
        return records;
    const ULONGLONG span = frames.back().Timestamp - frames.front().Timestamp + 10'000'000;
    for (int round = 0; round < rounds; ++round) {
        for (const REPLAY_FRAME& frame : frames)
            records.push_back(MakeRecord(frame.Bytes.data(), static_cast<DWORD>(frame.Bytes.size()), frame.WireLength,
                                         frame.Timestamp + span * static_cast<ULONGLONG>(round)));
    }
    return records;
}

// Minimum-size TCP segments between 256 clients and a web server, each with a new sequence number.
std::vector<Record> MinimumSizeRecords(int count)
{
    std::vector<Record> records;
    ULONGLONG time = 0x01D0000000000000ULL;
    for (int i = 0; i < count; ++i) {
        const unsigned client = static_cast<unsigned>(i) % 256;
        const uint32_t seq = 1000 + static_cast<uint32_t>(i / 256) * 1460;
        BYTE f[60] = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x08, 0x00,
                      0x45, 0, 0, 40, 0, 0, 0, 0, 64, 6, 0, 0, 10, 0, 1, static_cast<BYTE>(client),
                      10, 0, 0, 1,
                      static_cast<BYTE>((1024 + client) >> 8), static_cast<BYTE>(1024 + client), 0, 80,
                      static_cast<BYTE>(seq >> 24), static_cast<BYTE>(seq >> 16), static_cast<BYTE>(seq >> 8),
                      static_cast<BYTE>(seq), 0, 0, 0, 1, 0x50, 0x10, 0x20, 0, 0, 0, 0, 0};
        time += 672;  // 67.2 ns: a minimum-size frame's time on 10 Gbit/s
        records.push_back(MakeRecord(f, sizeof(f), sizeof(f), time));
    }
    return records;
}

// One TCP segment from 10.1.x.y to 10.2.x.y for each of count conversations: enough of them fill the
// network-wide pair and TCP tables (5000 entries each), so that every conversation seen afterwards
// is looked up in a full table and turned away.
std::vector<Record> DistinctConversationRecords(int count)
{
    std::vector<Record> records;
    ULONGLONG time = 0x01CF000000000000ULL;
    for (int i = 0; i < count; ++i) {
        const BYTE high = static_cast<BYTE>(i >> 8);
        const BYTE low = static_cast<BYTE>(i);
        BYTE f[60] = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x08, 0x00,
                      0x45, 0, 0, 40, 0, 0, 0, 0, 64, 6, 0, 0, 10, 1, high, low, 10, 2, high, low,
                      0x30, 0x39, 0x1F, 0x90, 0, 0, 0x10, 0, 0, 0, 0, 0, 0x50, 0x02, 0x20, 0, 0, 0, 0, 0};
        time += 1000;
        records.push_back(MakeRecord(f, sizeof(f), sizeof(f), time));
    }
    return records;
}

// The live benchmark's frames: 60-byte UDP frames of 500 hosts, each sending to the next, host
// after host, a microsecond apart.
std::vector<Record> LiveMixRecords(int count)
{
    constexpr unsigned kHosts = 500;
    std::vector<Record> records;
    ULONGLONG time = 0x01D0000000000000ULL;
    BYTE frame[FrameSender::kFrameBytes];
    for (int i = 0; i < count; ++i) {
        const unsigned host = static_cast<unsigned>(i) % kHosts;
        FrameSender::BuildFrame(host, (host + 1) % kHosts, frame);
        time += 10;
        records.push_back(MakeRecord(frame, sizeof(frame), sizeof(frame), time));
    }
    return records;
}

// The service traffic's pool (tests/support/ServiceTraffic.h), as the live benchmark sends it, as queue
// records: `rounds` rounds of it, a microsecond apart, the first after `firstRound` rounds.
std::vector<Record> ServiceRecords(service_traffic::Sizes sizes, int rounds, int firstRound = 0)
{
    const std::vector<std::vector<uint8_t>> pool = service_traffic::Pool(sizes);
    std::vector<Record> records;
    records.reserve(pool.size() * static_cast<size_t>(rounds));
    ULONGLONG time = 0x01D0000000000000ULL + static_cast<ULONGLONG>(firstRound) * pool.size() * 10;
    for (int round = 0; round < rounds; ++round) {
        for (const std::vector<uint8_t>& frame : pool) {
            time += 10;
            const auto length = static_cast<DWORD>(frame.size());
            records.push_back(MakeRecord(frame.data(), length, length, time));
        }
    }
    return records;
}

// Where the capture stores its frames: by default a circular store without a document; a capture
// into a fixed store (which stops when full) hands every stored frame to a document that empties
// its queue as the program's does. A fixed store's block is made resident before the run, as the
// live benchmark's second store is, so that a run does not time the kernel clearing fresh pages.
// Without Diagnosis the frames are not diagnosed, as in the live benchmark, whose engine has no
// diagnosis table.
struct StoreSetup {
    DWORD KB = 16384;
    bool Circular = true;
    bool Document = false;
    bool Diagnosis = true;
    bool Capture = true;  // false: the frames are only counted, as by the engine without a capture
};

StoreSetup CountOnly()
{
    StoreSetup setup;
    setup.Capture = false;
    return setup;
}

// A fixed store with room for every record and a document: a capture that stores each frame.
StoreSetup IntoStore(const std::vector<Record>& records, bool diagnosis = true)
{
    size_t bytes = 0;
    for (const Record& r : records)
        bytes += r.size();
    return {static_cast<DWORD>(bytes / 1024 + 1024), false, true, diagnosis};
}

// The processing side as the engine wires it, with its own tables.
struct ProcessingRig {
    explicit ProcessingRig(const StoreSetup& setup = {})
        : statistics(&log, nullptr),
          processor(lock, &statistics, &ports),
          store(setup.KB, setup.Circular ? TRUE : FALSE, setup.Circular ? MAX_PACKET_RECORD_SIZE : 0)
    {
        ports.ResetToDefaults();
        statistics.SetPortDefinitions(&ports);
        Pair.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
        TcpPair.Allocate(QUEUE_ARRAY_GROWABLE, sizeof(TCP_PAIR_STATISTICS), 1024);
        Diagnosis.Allocate(QUEUE_ARRAY_GROWABLE, 1024);
        PairIndex.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), 4);
        TcpPairIndex.Create(1000, sizeof(TCP_PAIR_KEY), 4);
        statistics.SetTables({&PairIndex, &Pair, &TcpPairIndex, &TcpPair, setup.Diagnosis ? &Diagnosis : nullptr});
        CCaptureFilterProfiles::SetDefaults(&profile);
        profile.Buffer.Mode = 0;  // whole frames
        processor.SetCaptureProfile(&profile);
        statistics.SetCaptureProfile(&processor.GetCaptureProfile());
        processor.SetClock([] { return 0x01D0000000000000ULL; });
        statistics.ResetCaptureStatistics(0x01D0000000000000ULL);
        if (setup.Document) {
            document = std::make_unique<DrainingDocument>();
            processor.SetDocument(document.get());
        }
        if (!setup.Circular)
            MakeResident(store);
        if (setup.Capture)
            processor.StartCapture(setup.KB, &store);
    }
    ~ProcessingRig() { processor.StopCapture(); }

    CActivityLog log;
    CCriticalSection lock;
    CPortDefinitions ports;
    CEngineProcessingStatistics statistics;
    CCaptureProcessor processor;
    CPacketArray store;
    CAPTURE_FILTER_PROFILE profile{};
    CQueueArray Pair, TcpPair;
    CDiagnosisEvents Diagnosis;
    CBinaryHashTable PairIndex, TcpPairIndex;
    std::unique_ptr<DrainingDocument> document;
};

// The records put into a frame queue as the receive thread puts them, oldest first. The queue holds
// the engine's 64 MiB, enough for every case's frames at once.
CQueue& FilledQueue(const std::vector<Record>& records)
{
    static CQueue queue;
    if (queue.GetCapacityBytes() == 0)
        queue.AllocateBytes(FRAME_QUEUE_BYTES);
    queue.Clear();
    std::vector<const void*> pointers;
    std::vector<UINT> lengths;
    for (const Record& r : records) {
        pointers.push_back(r.data());
        lengths.push_back(static_cast<UINT>(r.size()));
    }
    queue.PutBatch(pointers.data(), lengths.data(), static_cast<int>(records.size()));
    return queue;
}

// The frames handed to the processor as the processing thread hands them: taken out of the frame
// queue a batch at a time and each batch processed under one taking of the processing lock.
__attribute__((noinline)) ULONGLONG DrainInto(ProcessingRig& rig, CQueue& queue)
{
    CProcessingThread thread(queue, rig.processor);
    return thread.Drain();
}

// The same for the frames that put the tables in the state to measure, under a name of its own so
// that a profile that counts DrainInto counts only the timed frames.
__attribute__((noinline)) void FillInto(ProcessingRig& rig, CQueue& queue)
{
    CProcessingThread thread(queue, rig.processor);
    thread.Drain();
}

// The page faults the calling thread took so far and its time in the kernel: what the kernel does
// for the processing's fresh memory shows here more clearly than in the timings, which this
// machine's neighbours move by far more.
struct KernelWork {
    long Faults = 0;
    double SystemSeconds = 0;
};

KernelWork KernelWorkSoFar()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {usage.ru_minflt + usage.ru_majflt, usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
}

// fill: frames processed before the timing starts, to put the tables in the state to measure. Only
// the draining of the queue is timed, not its filling.
// The calling thread's CPU seconds so far: the draining runs on it, and on this shared machine its
// wall-clock time counts the neighbours' work as well.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Returns the frames processed per CPU second of the timed draining.
double ProcessRecords(benchmark::State& state, const std::vector<Record>& records, const std::vector<Record>& fill = {},
                      const StoreSetup& setup = {})
{
    if (records.empty()) {
        state.SkipWithError("no frames");
        return 0;
    }
    double drainSeconds = 0;
    ULONGLONG frames = 0;
    ULONGLONG stored = 0;
    KernelWork kernel;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto rig = std::make_unique<ProcessingRig>(setup);
            FillInto(*rig, FilledQueue(fill));
            CQueue& queue = FilledQueue(records);
            const KernelWork before = KernelWorkSoFar();
            state.ResumeTiming();
            const double start = ThreadCpuSeconds();
            frames += DrainInto(*rig, queue);
            drainSeconds += ThreadCpuSeconds() - start;
            state.PauseTiming();
            const KernelWork after = KernelWorkSoFar();
            kernel.Faults += after.Faults - before.Faults;
            kernel.SystemSeconds += after.SystemSeconds - before.SystemSeconds;
            stored += setup.Circular ? 0 : rig->processor.GetStoredFrames();
        }
        state.ResumeTiming();
    }
    if (frames != records.size() * state.iterations())
        state.SkipWithError("the queue did not hold every frame");
    if (stored != (setup.Circular ? 0 : frames))
        state.SkipWithError("the store did not take every frame");
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["faults/Mframe"] = static_cast<double>(kernel.Faults) * 1e6 / static_cast<double>(frames);
    state.counters["sys ns/frame"] = kernel.SystemSeconds * 1e9 / static_cast<double>(frames);
    return drainSeconds > 0 ? static_cast<double>(frames) / drainSeconds : 0;
}

void BM_ProcessCorpus(benchmark::State& state)
{
    static const std::vector<Record> records = CorpusRecords(20);
    ProcessRecords(state, records);
}
BENCHMARK(BM_ProcessCorpus)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ProcessCorpusWithNames(benchmark::State& state)
{
    static const std::vector<Record> records = CorpusRecords(20);
    CPortDefinitions ports;
    ports.ResetToDefaults();
    CPortPacketServices services(ports);
    SetPacketServices(&services);
    ProcessRecords(state, records);
    SetPacketServices(nullptr);
}
BENCHMARK(BM_ProcessCorpusWithNames)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The corpus once the pair and TCP tables hold 5000 other conversations each.
void BM_ProcessCorpusFullTables(benchmark::State& state)
{
    static const std::vector<Record> records = CorpusRecords(20);
    static const std::vector<Record> fill = DistinctConversationRecords(5000);
    const double rate = ProcessRecords(state, records, fill);
    ProcessingRig check;
    FillInto(check, FilledQueue(fill));
    state.counters["pairs"] = check.Pair.GetCount();
    state.counters["tcp pairs"] = check.TcpPair.GetCount();
    state.counters["3M/s met"] = rate >= 3e6 ? 1 : 0;
}
BENCHMARK(BM_ProcessCorpusFullTables)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ProcessMinimumSize(benchmark::State& state)
{
    static const std::vector<Record> records = MinimumSizeRecords(200'000);
    ProcessRecords(state, records);
}
BENCHMARK(BM_ProcessMinimumSize)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The corpus captured into a fixed store, every stored frame handed to the document.
void BM_ProcessCorpusIntoStore(benchmark::State& state)
{
    static const std::vector<Record> records = CorpusRecords(20);
    ProcessRecords(state, records, {}, IntoStore(records));
}
BENCHMARK(BM_ProcessCorpusIntoStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The live benchmark's frames captured into a fixed store as its engine captures them, as many as
// the frame queue holds.
void BM_ProcessLiveMixIntoStore(benchmark::State& state)
{
    static const std::vector<Record> records = LiveMixRecords(400'000);
    ProcessRecords(state, records, {}, IntoStore(records, false));
}
BENCHMARK(BM_ProcessLiveMixIntoStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The live benchmark's frames counted without a capture, as its statistics runs count them; the
// tables already hold the 500 conversations, as they do a moment into a live run.
void BM_ProcessLiveMix(benchmark::State& state)
{
    static const std::vector<Record> records = LiveMixRecords(200'000);
    static const std::vector<Record> fill = LiveMixRecords(500);
    ProcessRecords(state, records, fill, CountOnly());
}
BENCHMARK(BM_ProcessLiveMix)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The service traffic counted without a capture, as the live benchmark's statistics runs count it, once
// two rounds of the pool have filled the tables: the pair table full, the TCP table holding the
// pool's connections. Argument 0: 60-byte frames; 1: the size mix (fewer rounds, so that they fit in
// the frame queue). Target: 3 M frames/s.
void BM_ProcessServiceTraffic(benchmark::State& state)
{
    const auto sizes = state.range(0) == 0 ? service_traffic::Sizes::Minimum : service_traffic::Sizes::Mix;
    const int rounds = sizes == service_traffic::Sizes::Minimum ? 48 : 16;
    const std::vector<Record> fill = ServiceRecords(sizes, 2);
    const std::vector<Record> records = ServiceRecords(sizes, rounds, 2);
    const double rate = ProcessRecords(state, records, fill, CountOnly());
    ProcessingRig check(CountOnly());
    FillInto(check, FilledQueue(fill));
    state.SetLabel(service_traffic::SizesName(sizes));
    state.counters["pairs"] = check.Pair.GetCount();
    state.counters["tcp pairs"] = check.TcpPair.GetCount();
    state.counters["connections"] = static_cast<double>(check.statistics.GetConnectionStore().GetNodeCount());
    state.counters["M frames/s 1 core"] = rate / 1e6;
    state.counters["3M/s met"] = rate >= 3e6 ? 1 : 0;
}
BENCHMARK(BM_ProcessServiceTraffic)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The frame queue alone: a producer puts minimum-size records as fast as it can while a processing
// thread takes them with a step that does nothing; how many arrive and how many the full queue drops.
class CCountingStep : public IProcessingStep {
public:
    void ProcessQueuedFrame(PACKET_RECORD*, UINT) override { Taken.fetch_add(1, std::memory_order_relaxed); }
    std::atomic<ULONGLONG> Taken{0};
};

void BM_QueueHandover(benchmark::State& state)
{
    const std::vector<Record> records = MinimumSizeRecords(1000);
    const ULONGLONG perIteration = 2'000'000;
    ULONGLONG put = 0;
    ULONGLONG taken = 0;
    ULONGLONG lost = 0;
    for (auto _ : state) {
        CQueue queue;
        queue.Allocate(1000, MAX_PACKET_RECORD_SIZE);
        CCountingStep step;
        CProcessingThread thread(queue, step);
        thread.Start();
        for (ULONGLONG i = 0; i < perIteration; ++i) {
            const Record& r = records[i % records.size()];
            queue.Put(static_cast<DWORD>(r.size()), r.data());
        }
        while (step.Taken.load() + queue.GetLostCount() < perIteration)
            std::this_thread::yield();
        thread.Stop();
        put += perIteration;
        taken += step.Taken.load();
        lost += queue.GetLostCount();
    }
    state.counters["put/s"] = benchmark::Counter(static_cast<double>(put), benchmark::Counter::kIsRate);
    state.counters["taken/s"] = benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kIsRate);
    state.counters["lost%"] = 100.0 * static_cast<double>(lost) / static_cast<double>(put);
}
BENCHMARK(BM_QueueHandover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
