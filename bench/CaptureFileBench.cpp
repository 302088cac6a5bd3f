// Loading and saving capture files: frames per second and megabytes per second of
//  - loading an own .zcf file (one pass: store, packet index, statistics tables, TCP connections and
//    diagnosis per frame),
//  - loading the same frames from a libpcap file (two passes through the own libpcap reader),
//  - saving a loaded document in the own format and exporting it as libpcap.
// 1,000,000 synthetic frames of 60 to 1514 bytes between many hosts, TCP and UDP; files in $TMPDIR.
//
// BM_LoadCorpusFile opens a libpcap file of 1,000,000 real frames into a document with all its
// statistics: the Ethernet frames of the shared corpus's captures (all formats) one after the other,
// over and over, their times rising. They average 390 bytes, so the file holds about 390 MB. The same
// frames in a pcapng file (/format:1) take the own pcapng reader; in a pcapng file whose interface
// names a time offset of 0 (/format:2), which the own reader leaves to it, the wiretap library's path.
// The corpus's frames in another mix, the short ones more often (a mean under 300 bytes), as a libpcap
// file (/format:3, see CorpusFormat::SmallFramesPcap) have the same targets.
// The peak is the growth over the load: a later case in the same process reuses what the C heap kept
// of an earlier one, so for memory run each case alone (--benchmark_filter='Corpus.*format:0'). Targets: 0.5 s, and a peak of at most 1.4 times the file size above
// what the process held before. The file is built once and kept in $TMPDIR for later runs;
// ZELNA_CORPUS_DIR in the environment overrides where the corpus is, ZELNA_BENCH_LOAD_FILE which file
// is loaded.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureFileLoader.h"
#include "CaptureFileReader.h"
#include "CaptureFileSaver.h"
#include "CaptureFilterProfiles.h"
#include "ProcessStatus.h"
#include "CaptureHeader.h"
#include "CorpusCapture.h"
#include "FrameCopyTable.h"
#include "PacketRecord.h"
#include "PcapFileReader.h"
#include "WiretapLibrary.h"

namespace {

constexpr unsigned kFrames = 1000000;
constexpr unsigned kHosts = 4093;
constexpr ULONGLONG kStart = 0x01D9000000000000ULL;
constexpr ULONGLONG kRecordSizes[] = {60, 590, 1514, 60, 120, 1514, 60, 400};

void Put16(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>(v >> 8);
    p[1] = static_cast<BYTE>(v);
}

// Frame i: TCP or UDP over IPv4 between two of kHosts hosts.
void MakeFrame(unsigned i, std::vector<BYTE>& f)
{
    const unsigned size = static_cast<unsigned>(kRecordSizes[i % 8]);
    f.assign(size, 0x33);
    const unsigned a = i % kHosts, b = (i * 7 + 3) % kHosts;
    const BYTE mac[12] = {0x00, 0x10, 0x00, 0x00, static_cast<BYTE>(b >> 8), static_cast<BYTE>(b),
                          0x00, 0x20, 0x00, 0x00, static_cast<BYTE>(a >> 8), static_cast<BYTE>(a)};
    std::memcpy(f.data(), mac, 12);
    Put16(&f[12], 0x0800);
    const bool tcp = i % 3 != 0;
    f[14] = 0x45;
    f[15] = 0;
    Put16(&f[16], size - 14);
    Put16(&f[18], i);
    f[22] = 64;
    f[23] = tcp ? 6 : 17;
    const BYTE ips[8] = {10, 1, static_cast<BYTE>(a >> 8), static_cast<BYTE>(a),
                         10, 2, static_cast<BYTE>(b >> 8), static_cast<BYTE>(b)};
    std::memcpy(&f[26], ips, 8);
    Put16(&f[34], 40000 + a % 1000);
    Put16(&f[36], tcp ? 80 : 53);
    if (tcp) {
        Put16(&f[40], i);
        f[46] = 0x50;
        f[47] = 0x18;
    } else {
        Put16(&f[38], size - 34);
    }
}

std::string TempDir()
{
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && dir[0] == '/' ? dir : "/tmp";
}

// The own file of the benchmark, written once.
const std::string& OwnFile(double* bytes)
{
    static std::string path;
    static double size = 0;
    if (path.empty()) {
        path = TempDir() + "/zelna-bench-" + std::to_string(getpid()) + ".zcf";
        FILE* out = std::fopen(path.c_str(), "wb");
        CAPTURE_HEADER header{};
        InitCaptureHeader(&header);
        header.BufferMode = 1;
        header.StartTime = kStart;
        header.StopTime = kStart + kFrames;
        std::vector<BYTE> frame;
        std::vector<BYTE> records;
        records.reserve(64 << 20);
        double frameBytes = 0;
        std::fwrite(&header, sizeof(header), 1, out);
        for (unsigned i = 0; i < kFrames; ++i) {
            MakeFrame(i, frame);
            PACKET_RECORD record{};
            record.SequenceNumber = i + 1;
            record.Timestamp = kStart + i;
            record.CapturedLength = record.WireLength = static_cast<DWORD>(frame.size());
            const BYTE* head = reinterpret_cast<const BYTE*>(&record);
            records.insert(records.end(), head, head + sizeof(record));
            records.insert(records.end(), frame.begin(), frame.end());
            records.push_back(0);
            frameBytes += static_cast<double>(frame.size());
            if (records.size() > (60 << 20)) {
                std::fwrite(records.data(), 1, records.size(), out);
                records.clear();
            }
        }
        std::fwrite(records.data(), 1, records.size(), out);
        header.FramesStored = header.FramesCounted = kFrames;
        header.BytesStored = header.BytesCounted = frameBytes;
        header.Duration = kFrames + 1;
        std::fseek(out, 0, SEEK_SET);
        std::fwrite(&header, sizeof(header), 1, out);
        std::fclose(out);
        size = static_cast<double>(sizeof(header)) + frameBytes + static_cast<double>(kFrames) * PACKET_RECORD_OVERHEAD;
        std::atexit([] { unlink(path.c_str()); });
    }
    *bytes = size;
    return path;
}

struct BenchDocument {
    BenchDocument()
    {
        CAPTURE_DOCUMENT_CONTEXT context;
        context.Engine = &engine;
        context.CaptureProfiles = &profiles;
        document = std::make_unique<CCaptureDocument>(context);
        document->InitCaptureDocument();
    }
    CCaptureEngine engine;
    CCaptureFilterProfiles profiles;
    std::unique_ptr<CCaptureDocument> document;
};

double FileBytes(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const double size = static_cast<double>(std::ftell(f));
    std::fclose(f);
    return size;
}

void Report(benchmark::State& state, double frames, double bytes)
{
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["MB/s"] = benchmark::Counter(bytes / 1048576.0, benchmark::Counter::kIsRate);
}

void BM_LoadOwnFile(benchmark::State& state)
{
    double bytes = 0;
    const std::string& path = OwnFile(&bytes);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<BenchDocument>();
        state.ResumeTiming();
        const CAPTURE_LOAD_RESULT result = LoadCaptureFile(*document->document, path.c_str(), {});
        frames += static_cast<double>(result.FramesLoaded);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    Report(state, frames, bytes * static_cast<double>(state.iterations()));
}

void BM_LoadPcapFile(benchmark::State& state)
{
    double ignored = 0;
    const std::string pcap = TempDir() + "/zelna-bench-" + std::to_string(getpid()) + ".pcap";
    {
        BenchDocument source;
        LoadCaptureFile(*source.document, OwnFile(&ignored).c_str(), {});
        ExportPackets(*source.document, SAVE_FILTER_LIBPCAP, pcap);
    }
    const double bytes = FileBytes(pcap);
    double frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<BenchDocument>();
        state.ResumeTiming();
        frames += static_cast<double>(LoadCaptureFile(*document->document, pcap.c_str(), {}).FramesLoaded);
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    unlink(pcap.c_str());
    Report(state, frames, bytes * static_cast<double>(state.iterations()));
}

void BM_SaveOwnFile(benchmark::State& state)
{
    double bytes = 0;
    BenchDocument source;
    LoadCaptureFile(*source.document, OwnFile(&bytes).c_str(), {});
    const std::string target = TempDir() + "/zelna-bench-save-" + std::to_string(getpid()) + ".zcf";
    double frames = 0;
    for (auto _ : state)
        frames += static_cast<double>(SaveCaptureDocument(*source.document, target, nullptr).FramesWritten);
    Report(state, frames, FileBytes(target) * static_cast<double>(state.iterations()));
    unlink(target.c_str());
}

void BM_ExportPcapFile(benchmark::State& state)
{
    double bytes = 0;
    BenchDocument source;
    LoadCaptureFile(*source.document, OwnFile(&bytes).c_str(), {});
    const std::string target = TempDir() + "/zelna-bench-export-" + std::to_string(getpid()) + ".pcap";
    double frames = 0;
    for (auto _ : state)
        frames += static_cast<double>(ExportPackets(*source.document, SAVE_FILTER_LIBPCAP, target).FramesWritten);
    Report(state, frames, FileBytes(target) * static_cast<double>(state.iterations()));
    unlink(target.c_str());
}

// ---- A file of real frames

constexpr unsigned kCorpusFrames = 1000000;

// The file of kCorpusFrames real frames; "" when the corpus is missing. Kept between runs.
std::string CorpusFile(CorpusFormat format)
{
    const char* name = format == CorpusFormat::Pcap              ? "/zelna-bench-corpus-1m.pcap"
                       : format == CorpusFormat::Pcapng          ? "/zelna-bench-corpus-1m.pcapng"
                       : format == CorpusFormat::SmallFramesPcap ? "/zelna-bench-corpus-1m-small.pcap"
                                                                 : "/zelna-bench-corpus-1m-wiretap.pcapng";
    const std::string path = TempDir() + name;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0 && info.st_size > 0)
        return path;
    return WriteCorpusCapture(path, format, kCorpusFrames) ? path : "";
}

// A field of /proc/self/status in bytes (VmHWM, VmRSS).
double StatusBytes(const char* field)
{
    return ProcessStatusKiB(field) * 1024.0;
}

// Starts the peak resident size again from the present one.
void ResetPeakResident()
{
    const int fd = open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
        const ssize_t ignored = write(fd, "5", 1);
        (void)ignored;
        close(fd);
    }
}

bool OwnReaderTakesAll(const std::string& path)
{
    CPcapFileReader reader;
    if (!reader.Open(path.c_str()))
        return false;
    PCAP_RECORD_FACTS facts{};
    PcapReadResult result;
    while ((result = reader.SkimPcapRecord(&facts)) == PCAP_RECORD) {
    }
    return result == PCAP_END;
}

// range(0): a CorpusFormat.
void BM_LoadCorpusFile(benchmark::State& state)
{
    // ZELNA_BENCH_LOAD_FILE names another file of the format to load (bench/ProgramWithBigFile.sh).
    const char* given = std::getenv("ZELNA_BENCH_LOAD_FILE");
    const std::string path = given != nullptr && *given != '\0' ? std::string(given)
                                                                 : CorpusFile(static_cast<CorpusFormat>(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("corpus captures not found");
        return;
    }
    const double bytes = FileBytes(path);
    const bool plain = state.range(0) == static_cast<int>(CorpusFormat::Pcap) ||
                       state.range(0) == static_cast<int>(CorpusFormat::SmallFramesPcap);
    double frames = 0;
    double peak = 0;
    double store = 0;
    double storeUsed = 0;
    double events = 0;
    double eventSlots = 0;
    double held = 0;
    double heap = 0;
    double heapFree = 0;
    double fastest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<BenchDocument>();
        const double before = StatusBytes("VmRSS");
        ResetPeakResident();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        frames += static_cast<double>(LoadCaptureFile(*document->document, path.c_str(), {}).FramesLoaded);
        state.PauseTiming();
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        fastest = fastest == 0 ? took : std::min(fastest, took);
        peak = std::max(peak, StatusBytes("VmHWM") - before);
        held = StatusBytes("VmRSS") - before;
        store = static_cast<double>(document->document->GetPacketStore().GetBlockSize());
        storeUsed = static_cast<double>(document->document->GetPacketStore().GetUsedBytes());
        events = static_cast<double>(document->document->GetDiagnosisEvents().GetCount());
        eventSlots = static_cast<double>(document->document->GetDiagnosisEvents().GetAllocatedSlots());
        const struct mallinfo2 info = mallinfo2();
        heap = static_cast<double>(info.arena + info.hblkhd);
        heapFree = static_cast<double>(info.fordblks);
        document.reset();
        state.ResumeTiming();
    }
    Report(state, frames, bytes * static_cast<double>(state.iterations()));
    state.counters["file_MB"] = bytes / 1048576.0;
    state.counters["peak_MB"] = peak / 1048576.0;
    state.counters["peak/file"] = peak / bytes;
    // The quickest load: the first one after memory was given back to the system waits for its pages
    // to come back, slower by far whatever the load does.
    state.counters["fastest_ms"] = fastest;
    // What the loaded document holds: the peak less what the load needed only while it ran.
    state.counters["held_MB"] = held / 1048576.0;
    // Where the memory goes: the packet store's block and the diagnosis events held.
    state.counters["store_MB"] = store / 1048576.0;
    // Of the block, what the records fill (a loaded file's store keeps most records short).
    state.counters["store_used_MB"] = storeUsed / 1048576.0;
    state.counters["events"] = events;
    // The slots the diagnosis events' table allocated, and the C heap after the load: what it holds,
    // and of that what is free (blocks it kept).
    state.counters["event_slots"] = eventSlots;
    state.counters["heap_MB"] = heap / 1048576.0;
    state.counters["heap_free_MB"] = heapFree / 1048576.0;
    state.counters["frame_mean"] = (bytes - 24 - 16 * frames / static_cast<double>(state.iterations())) /
                                   (frames / static_cast<double>(state.iterations()));
    // A libpcap file the own reader gave up is read again through the wiretap library: 1 when the own
    // reader takes every record.
    if (plain)
        state.counters["own_reader"] = OwnReaderTakesAll(path) ? 1 : 0;
    state.counters["0.5s met"] = fastest <= 500 ? 1 : 0;
    state.counters["1.4x met"] = peak / bytes <= 1.4 ? 1 : 0;
}

}  // namespace

BENCHMARK(BM_LoadCorpusFile)->ArgName("format")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadOwnFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPcapFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveOwnFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportPcapFile)->Unit(benchmark::kMillisecond)->Iterations(3);
