// Live capture end to end: a sender thread blasts frames of 500 hosts (60-byte frames each to the next,
// or the service traffic of tests/support/ServiceTraffic.h, which fills the pair and TCP tables) into
// one end of a veth pair, at set rates
// and at full speed; the engine, opened on the other end as the program opens it, counts them
// (statistics only) or also stores them (capture into a fixed store), while tcpdump captures the same
// frames on the same interface in the same run. Prints per rate what was sent,
// received, dropped by the kernel, lost in the engine's queues and stored, and the CPU time per frame
// of the engine and of tcpdump. tcpdump does the like of the engine's job: it writes what it captures
// nowhere while the engine only counts, and into a file in memory (tmpfs) while the engine also
// stores. The store is measured twice: fresh, as a capture first fills it, and with its pages made
// resident before the run, as a circular store is once it has wrapped; the difference is the kernel
// clearing fresh pages on first touch. "lists" counts as "statistics" does while a thread refreshes
// the node, MAC address, bandwidth-by-IP and conversations lists from the engine's tables ten times a
// second (the windows refresh every two seconds), as the windows' models do it: a frame lost there
// and not beside "statistics" is one the lists cost. Needs root and the ip and tcpdump programs; builds its own
// pair of network namespaces and removes them at the end.
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../tests/support/FrameSender.h"
#include "../tests/support/ServiceTraffic.h"
#include "../tests/support/VethPair.h"
#include "StatisticsListKinds.h"
#include "CaptureBenchSupport.h"
#include "CaptureEngine.h"
#include "FrameCopyTable.h"
#include "PacketArray.h"
#include "PortDefinitions.h"

namespace {

constexpr unsigned kHosts = 500;
constexpr double kSeconds = 3.0;
constexpr ULONGLONG kMaxStoreKB = 768 * 1024;
// Where a run's figures are split: the service traffic's pool has gone round many times by then, so
// that what the engine costs from there on is what a running engine costs a frame, without the
// filling of its tables (their first records, in pages the system hands out on first touch).
constexpr double kSplitSeconds = 1.0;

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What the scheduler says of each thread of a process: its name, its time on a CPU (to the
// nanosecond), how often it gave the CPU up by itself (a wait: each one a wake-up later) or had it
// taken away, and its page faults that needed no reading (a fresh page's first touch).
struct ThreadFigures {
    std::string Name;
    unsigned long long CpuNs = 0;
    unsigned long long Waits = 0;
    unsigned long long Preempted = 0;
    unsigned long long Faults = 0;
};

// A numeric field of a process's or thread's stat file, numbered as proc(5) numbers them (3 is the
// state, after the name in parentheses); 0 when the file or the field cannot be read.
unsigned long long StatField(const std::filesystem::path& statFile, int number)
{
    std::ifstream stat(statFile);
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = all.rfind(')');
    if (close == std::string::npos || close + 2 > all.size())
        return 0;
    std::istringstream fields(all.substr(close + 2));
    std::string field;
    for (int i = 3; i <= number && fields >> field; ++i) {
        if (i == number)
            return std::stoull(field);
    }
    return 0;
}

// The minor faults of a thread (its tenth stat field).
unsigned long long MinorFaults(const std::filesystem::path& task)
{
    return StatField(task / "stat", 10);
}

std::map<pid_t, ThreadFigures> ReadThreads(pid_t pid)
{
    std::map<pid_t, ThreadFigures> threads;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        ThreadFigures figures;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, figures.Name);
        std::ifstream schedstat(task.path() / "schedstat");
        schedstat >> figures.CpuNs;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                figures.Waits = std::stoull(line.substr(line.find(':') + 1));
            else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                figures.Preempted = std::stoull(line.substr(line.find(':') + 1));
        }
        figures.Faults = MinorFaults(task.path());
        threads[std::stoi(task.path().filename().string())] = figures;
    }
    return threads;
}

// What each thread did between two readings, summed by name (threads that started between them
// count from zero; the main thread is "main").
std::vector<ThreadFigures> ThreadsBetween(pid_t pid, const std::map<pid_t, ThreadFigures>& before,
                                          const std::map<pid_t, ThreadFigures>& after)
{
    std::vector<ThreadFigures> named;
    for (const auto& [tid, figures] : after) {
        ThreadFigures spent = figures;
        if (tid == pid)
            spent.Name = "main";
        if (auto was = before.find(tid); was != before.end()) {
            spent.CpuNs -= std::min(spent.CpuNs, was->second.CpuNs);
            spent.Waits -= std::min(spent.Waits, was->second.Waits);
            spent.Preempted -= std::min(spent.Preempted, was->second.Preempted);
            spent.Faults -= std::min(spent.Faults, was->second.Faults);
        }
        auto same = std::find_if(named.begin(), named.end(), [&](const ThreadFigures& f) { return f.Name == spent.Name; });
        if (same == named.end()) {
            named.push_back(spent);
        } else {
            same->CpuNs += spent.CpuNs;
            same->Waits += spent.Waits;
            same->Preempted += spent.Preempted;
            same->Faults += spent.Faults;
        }
    }
    return named;
}

// tcpdump with its defaults in a namespace, writing what it captures nowhere or, when `toFile`, into a
// file in memory that is removed when it stops.
class Tcpdump {
public:
    Tcpdump(const std::string& ns, const std::string& interfaceName, bool toFile)
    {
        m_Log = "/tmp/zelna-livebench-tcpdump-" + std::to_string(getpid()) + ".txt";
        m_Output = toFile ? "/dev/shm/zelna-livebench-" + std::to_string(getpid()) + ".pcap" : "/dev/null";
        std::fflush(stdout);  // or the child writes the parent's buffered lines again
        m_Pid = fork();
        if (m_Pid == 0) {
            std::freopen(m_Log.c_str(), "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            execlp("ip", "ip", "netns", "exec", ns.c_str(), "tcpdump", "-n", "-i", interfaceName.c_str(), "-s", "2078",
                   "-w", m_Output.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    // Its CPU seconds so far.
    double CpuSeconds() const { return m_Pid > 0 ? ProcessCpuSeconds(m_Pid) : 0; }
    // Its waits so far, all threads.
    unsigned long long Waits() const
    {
        unsigned long long waits = 0;
        for (const auto& [tid, figures] : ReadThreads(m_Pid))
            waits += figures.Waits;
        return waits;
    }
    // Stops it; what it received and dropped, and its CPU seconds.
    bool Stop(unsigned long long* received, unsigned long long* dropped, double* cpu)
    {
        if (m_Pid <= 0)
            return false;
        *cpu = ProcessCpuSeconds(m_Pid);
        kill(m_Pid, SIGINT);
        int status = 0;
        waitpid(m_Pid, &status, 0);
        if (m_Output != "/dev/null")
            std::remove(m_Output.c_str());
        std::ifstream log(m_Log);
        std::stringstream text;
        text << log.rdbuf();
        std::remove(m_Log.c_str());
        std::smatch match;
        const std::string all = text.str();
        if (!std::regex_search(all, match, std::regex(R"((\d+) packets? received by filter)")))
            return false;
        *received = std::stoull(match[1]);
        if (!std::regex_search(all, match, std::regex(R"((\d+) packets? dropped by kernel)")))
            return false;
        *dropped = std::stoull(match[1]);
        return true;
    }
    // Waits until it listens (it says so on its error output).
    bool AwaitListening()
    {
        for (int i = 0; i < 300; ++i) {
            std::ifstream log(m_Log);
            std::string line;
            if (std::getline(log, line) && line.find("listening") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    // The process's CPU time: to the nanosecond from the scheduler's figures of each of its threads,
    // else in clock ticks (10 ms) from its stat line, too coarse for a short run at a low rate.
    static double ProcessCpuSeconds(pid_t pid)
    {
        std::error_code error;
        unsigned long long nanoseconds = 0;
        bool counted = false;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            unsigned long long onCpu = 0;
            if (schedstat >> onCpu) {
                nanoseconds += onCpu;
                counted = true;
            }
        }
        if (counted)
            return static_cast<double>(nanoseconds) / 1e9;
        return TickCpuSeconds(pid);
    }

    static double TickCpuSeconds(pid_t pid)
    {
        const std::filesystem::path stat = "/proc/" + std::to_string(pid) + "/stat";
        const unsigned long long ticks = StatField(stat, 14) + StatField(stat, 15);  // user and system time
        return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

    pid_t m_Pid = -1;
    std::string m_Log;
    std::string m_Output;
};

using Tables = LiveEngineTables;

struct RunResult {
    uint64_t Sent = 0;
    double SendSeconds = 0;
    ULONGLONG Received = 0;
    ULONGLONG KernelDropped = 0;
    ULONGLONG QueueLost = 0;
    ULONGLONG Stored = 0;
    double EngineCpu = 0;
    unsigned long long TcpdumpReceived = 0;
    unsigned long long TcpdumpDropped = 0;
    double TcpdumpCpu = 0;
    unsigned long long TcpdumpWaits = 0;
    bool TcpdumpRan = false;
    double ListLockMaxUs = 0;  // the longest a list refresh held a table's lock
    std::vector<ThreadFigures> Threads;  // the engine's threads (the sender left out)
    double Seconds = 0;                  // from the first frame sent until the engine's CPU was read
    ULONGLONG Reads = 0;                 // the receive thread's reads of the kernel's ring
    // The same from kSplitSeconds on, once the engine's tables hold the traffic's hosts and
    // conversations, and what the first kSplitSeconds took: the frames counted then, and the CPU and
    // page faults of the engine's threads and tcpdump's CPU in each part. Unset (Split false) for a
    // run that ended sooner.
    bool Split = false;
    ULONGLONG FirstFrames = 0;
    std::vector<ThreadFigures> FirstThreads;
    std::vector<ThreadFigures> LaterThreads;
    double TcpdumpFirstCpu = 0;
};

enum class Mode { Statistics, Lists, Store, ResidentStore };

// What the sender sends: each host to the next (60-byte UDP frames, 500 conversations), or the
// service traffic's pool (tests/support/ServiceTraffic.h) of 60-byte frames or of the size mix.
// None: nothing is sent for kSeconds, so that the figures are the idle engine's.
enum class Traffic { Ring, Services, ServicesMix, None };

const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::Statistics:
        return "statistics";
    case Mode::Lists:
        return "lists";
    case Mode::Store:
        return "store";
    case Mode::ResidentStore:
        return "store+res";
    }
    return "";
}

RunResult Run(VethPair& pair, const CPortDefinitions& ports, double rate, Mode mode, Traffic traffic)
{
    const bool store = mode == Mode::Store || mode == Mode::ResidentStore;
    RunResult result;
    Tables tables;
    CCaptureEngine engine;
    engine.SetPortDefinitions(&ports);
    engine.SetStatisticsTables(FALSE, &tables.Set);
    std::string error;
    bool opened = false;
    std::thread opener([&] {
        if (VethPair::Enter(pair.A()))
            opened = engine.OpenAdapter("zba", error, FALSE) != FALSE;
    });
    opener.join();
    if (!opened || !engine.StartEngine(FALSE)) {
        std::fprintf(stderr, "The engine could not open the pair: %s\n", error.c_str());
        return result;
    }
    const uint64_t frames = rate > 0 ? static_cast<uint64_t>(rate * kSeconds) : UINT64_MAX;
    // The capture document's statistics thread, only while a capture stores frames: counting alone
    // has none.
    std::optional<DrainingDocument> document;
    std::unique_ptr<CPacketArray> buffer;
    if (store) {
        document.emplace();
        CAPTURE_FILTER_PROFILE profile{};
        for (DWORD& flag : profile.ProtocolFlags)
            flag = 1;
        profile.Buffer.Mode = 1;
        engine.SetCaptureProfile(&profile);
        engine.SetCaptureDocument(&*document);
        const double expected = rate > 0 ? rate * kSeconds : 3e6 * kSeconds;
        const auto kb = static_cast<DWORD>(std::min<double>(kMaxStoreKB, expected * 160 / 1024 + 1024));
        buffer = std::make_unique<CPacketArray>(kb, FALSE, 0);
        if (mode == Mode::ResidentStore)
            MakeResident(*buffer);
        engine.StartCapture(kb, buffer.get());
    }
    // The lists' refreshes, as the windows' models run them, until the run ends.
    std::atomic<bool> listsStop{false};
    std::thread lists;
    if (mode == Mode::Lists) {
        lists = std::thread([&] {
            STATISTICS_LIST_SERVICES services;
            CStatisticsRecordList<NODE_STATISTICS> nodes(NODE_LIST, services);
            CStatisticsRecordList<MAC_ADDRESS_STATISTICS> macs(MAC_ADDRESS_LIST, services);
            CStatisticsRecordList<NODE_STATISTICS> bandwidth(IP_BANDWIDTH_LIST, services);
            CStatisticsRecordList<ADDRESS_PAIR_STATISTICS> pairs(ADDRESS_PAIR_LIST, services);
            CStatisticsList* models[] = {&nodes, &macs, &bandwidth, &pairs};
            CQueueArray* sources[] = {&tables.Set.NodeTable(), &tables.Set.MacTable(), &tables.Set.NodeTable(),
                                      &tables.Set.PairTable()};
            STATISTICS_REFRESH refresh;
            refresh.SortType = 1;
            while (!listsStop.load()) {
                for (int i = 0; i < 4; ++i) {
                    NETWORK_STATISTICS totals{};
                    engine.GetNetworkStatistics(&totals);
                    refresh.TotalPackets = totals.Packets;
                    refresh.TotalBytes = totals.Bytes;
                    const STATISTICS_REFRESH_RESULT r = models[i]->RefreshFrom(*sources[i], refresh);
                    result.ListLockMaxUs =
                        std::max(result.ListLockMaxUs, std::chrono::duration<double, std::micro>(r.Copy.Locked).count());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    Tcpdump tcpdump(pair.A(), "zba", store);
    result.TcpdumpRan = tcpdump.AwaitListening();

    const double cpuBefore = CpuSeconds(RUSAGE_SELF);
    const auto threadsBefore = ReadThreads(getpid());
    const unsigned long long tcpdumpWaitsBefore = tcpdump.Waits();
    const ULONGLONG readsBefore = engine.GetReceiveReads();
    std::atomic<bool> stop{false};
    std::atomic<double> senderCpu{0};
    const auto start = std::chrono::steady_clock::now();
    auto sending = std::async(std::launch::async, [&]() -> uint64_t {
        pthread_setname_np(pthread_self(), "sender");
        if (traffic == Traffic::None) {
            std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
            return 0;
        }
        if (!VethPair::Enter(pair.B()))
            return 0;
        std::unique_ptr<FrameSender> made;
        if (traffic == Traffic::Ring)
            made = std::make_unique<FrameSender>("zbb", kHosts);
        else
            made = std::make_unique<FrameSender>(
                "zbb", service_traffic::Pool(traffic == Traffic::Services ? service_traffic::Sizes::Minimum
                                                                          : service_traffic::Sizes::Mix));
        FrameSender& sender = *made;
        const double before = CpuSeconds(RUSAGE_THREAD);
        const uint64_t sent = sender.Ready() ? sender.Send(frames, rate, &stop) : 0;
        senderCpu = CpuSeconds(RUSAGE_THREAD) - before;
        return sent;
    });
    // The split: the engine's threads and count, and tcpdump's CPU, a second into the run.
    std::map<pid_t, ThreadFigures> threadsAtSplit;
    if (sending.wait_until(start + std::chrono::duration<double>(kSplitSeconds)) == std::future_status::timeout) {
        threadsAtSplit = ReadThreads(getpid());
        NETWORK_STATISTICS counted{};
        engine.GetNetworkStatistics(&counted);
        result.FirstFrames = static_cast<ULONGLONG>(counted.Packets);
        result.TcpdumpFirstCpu = tcpdump.CpuSeconds();
        result.Split = true;
    }
    if (rate <= 0) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(kSeconds));
        stop = true;
    }
    result.Sent = sending.get();
    result.SendSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The engine empties its ring and queues, or gives up after a few seconds.
    auto accounted = [&] {
        ENGINE_LOSSES losses;
        engine.GetLosses(&losses);
        NETWORK_STATISTICS statistics{};
        engine.GetNetworkStatistics(&statistics);
        return statistics.Packets + static_cast<double>(losses.KernelDropped);
    };
    for (int i = 0; i < 500 && accounted() < static_cast<double>(result.Sent); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // a last look at the drop counts
    listsStop = true;
    if (lists.joinable())
        lists.join();
    result.EngineCpu = CpuSeconds(RUSAGE_SELF) - cpuBefore - senderCpu.load();
    const auto threadsAfter = ReadThreads(getpid());
    result.Threads = ThreadsBetween(getpid(), threadsBefore, threadsAfter);
    const auto notSender = [](const ThreadFigures& f) { return f.Name == "sender"; };
    std::erase_if(result.Threads, notSender);
    if (result.Split) {
        result.FirstThreads = ThreadsBetween(getpid(), threadsBefore, threadsAtSplit);
        result.LaterThreads = ThreadsBetween(getpid(), threadsAtSplit, threadsAfter);
        std::erase_if(result.FirstThreads, notSender);
        std::erase_if(result.LaterThreads, notSender);
    }
    result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.TcpdumpWaits = tcpdump.Waits() - tcpdumpWaitsBefore;
    result.Reads = engine.GetReceiveReads() - readsBefore;
    result.TcpdumpRan = tcpdump.Stop(&result.TcpdumpReceived, &result.TcpdumpDropped, &result.TcpdumpCpu) &&
                        result.TcpdumpRan;
    if (store) {
        engine.StopCapture();
        engine.SetCaptureDocument(nullptr);
        result.Stored = engine.GetCaptureProcessor().GetStoredFrames();
    }
    engine.StopEngine();
    ENGINE_LOSSES losses;
    engine.GetLosses(&losses);
    NETWORK_STATISTICS statistics{};
    engine.GetNetworkStatistics(&statistics);
    result.Received = static_cast<ULONGLONG>(statistics.Packets);
    result.KernelDropped = losses.KernelDropped;
    result.QueueLost = losses.FrameQueueLost + losses.DocumentQueueLost + losses.DiskQueueLost;
    engine.CloseAdapter();
    return result;
}

// The engine's CPU per frame may be at most this many times tcpdump's.
constexpr double kTargetTimesTcpdump = 3.0;

void Print(const char* rateText, Mode mode, const RunResult& r)
{
    const double perFrame = r.Received > 0 ? r.EngineCpu / static_cast<double>(r.Received) * 1e9 : 0;
    const double tcpdumpPerFrame =
        r.TcpdumpReceived > 0 ? r.TcpdumpCpu / static_cast<double>(r.TcpdumpReceived) * 1e9 : 0;
    const double times = tcpdumpPerFrame > 0 ? perFrame / tcpdumpPerFrame : 0;
    std::printf("%-9s %-10s %10llu %7.2f %10llu %9llu %9llu %10llu %8.0f | %10llu %9llu %8.0f | %5.1fx %s\n", rateText, ModeName(mode),
                static_cast<unsigned long long>(r.Sent), r.Sent / r.SendSeconds / 1e6,
                static_cast<unsigned long long>(r.Received), static_cast<unsigned long long>(r.KernelDropped),
                static_cast<unsigned long long>(r.QueueLost), static_cast<unsigned long long>(r.Stored), perFrame, r.TcpdumpReceived, r.TcpdumpDropped, tcpdumpPerFrame,
                times, times <= 0 ? "" : times <= kTargetTimesTcpdump ? "met" : "missed");
    // Where the engine's time went, thread by thread, and how often each one waited (woke up again);
    // an idle engine's time per second.
    const bool idle = r.Received == 0;
    std::printf("          threads, %s (waits/s):", idle ? "us/s" : "ns/frame");
    for (const ThreadFigures& thread : r.Threads) {
        if (thread.CpuNs == 0 && thread.Waits == 0)
            continue;
        const double cpu = static_cast<double>(thread.CpuNs);
        std::printf(" %s %.0f (%.0f)", thread.Name.c_str(),
                    idle ? (r.Seconds > 0 ? cpu / 1e3 / r.Seconds : 0) : cpu / static_cast<double>(r.Received),
                    r.Seconds > 0 ? static_cast<double>(thread.Waits) / r.Seconds : 0);
    }
    std::printf("; receive reads/s %.0f; tcpdump (%.0f)\n", r.Seconds > 0 ? static_cast<double>(r.Reads) / r.Seconds : 0,
                r.Seconds > 0 ? static_cast<double>(r.TcpdumpWaits) / r.Seconds : 0);
    // The run from kSplitSeconds on, and what its first part cost beyond that: the engine's tables
    // filling, which a short run at a low rate shares among few frames.
    if (r.Split && r.FirstFrames > 0 && r.Received > r.FirstFrames && r.TcpdumpReceived > r.FirstFrames) {
        const auto sum = [](const std::vector<ThreadFigures>& threads, unsigned long long ThreadFigures::*field) {
            unsigned long long total = 0;
            for (const ThreadFigures& thread : threads)
                total += thread.*field;
            return total;
        };
        const double later =
            static_cast<double>(sum(r.LaterThreads, &ThreadFigures::CpuNs)) / static_cast<double>(r.Received - r.FirstFrames);
        const double tcpdumpLater =
            (r.TcpdumpCpu - r.TcpdumpFirstCpu) * 1e9 / static_cast<double>(r.TcpdumpReceived - r.FirstFrames);
        const double firstExtraMs =
            (static_cast<double>(sum(r.FirstThreads, &ThreadFigures::CpuNs)) - later * static_cast<double>(r.FirstFrames)) / 1e6;
        std::printf("          from %.0f s on: engine %.0f ns/frame (", kSplitSeconds, later);
        const char* separator = "";
        for (const ThreadFigures& thread : r.LaterThreads) {
            if (thread.CpuNs == 0)
                continue;
            std::printf("%s%s %.0f", separator, thread.Name.c_str(),
                        static_cast<double>(thread.CpuNs) / static_cast<double>(r.Received - r.FirstFrames));
            separator = ", ";
        }
        std::printf("), tcpdump %.0f (%.1fx); the first %.0f s: %.0f ms of CPU beyond that, %llu page faults (%llu after)\n",
                    tcpdumpLater, tcpdumpLater > 0 ? later / tcpdumpLater : 0, kSplitSeconds, firstExtraMs,
                    sum(r.FirstThreads, &ThreadFigures::Faults), sum(r.LaterThreads, &ThreadFigures::Faults));
    }
    if (mode == Mode::Lists)
        std::printf("          (the lists' refreshes held a table's lock at most %.0f us)\n", r.ListLockMaxUs);
    std::fflush(stdout);
}

}  // namespace

// Without arguments every rate in every mode for each host sending to the next (500 conversations),
// then the service traffic (tests/support/ServiceTraffic.h) counted at 0.1 M/s, 0.5 M/s and full
// speed, in 60-byte frames and in the size mix. "statistics", "lists", "store" or "store+res" and a
// rate in frames a second (0: full speed) run that one case, for a profiler; a third argument
// "services" or "services-mix" sends the service traffic, "idle" nothing (for the idle engine's cost).
int main(int argc, char** argv)
{
    if (geteuid() != 0) {
        std::printf("The live benchmark needs root (network namespaces, a veth pair, raw sockets).\n");
        return 0;
    }
    if (std::system("command -v tcpdump >/dev/null 2>&1") != 0)
        std::printf("tcpdump is not installed: its columns stay empty.\n");
    VethPair pair("zelna-bench", "zba", "zbb", "10.213.13");
    if (!pair.Ready()) {
        std::printf("The network namespaces and the veth pair could not be made.\n");
        return 1;
    }
    CPortDefinitions ports;
    ports.ResetToDefaults();
    std::printf("%-9s %-10s %10s %7s %10s %9s %9s %10s %8s | %10s %9s %8s | %s\n", "rate/s", "engine", "sent", "M/s",
                "received", "k.dropped", "q.lost", "stored", "ns/frame", "tcpdump rx", "dropped", "ns/frame",
                "CPU x tcpdump (target 3x)");
    std::printf("(tcpdump writes to /dev/null beside \"statistics\", to a file in /dev/shm beside the stores)\n");
    if (argc == 3 || argc == 4) {
        const std::string name = argv[1];
        const Mode mode = name == "store"       ? Mode::Store
                          : name == "store+res" ? Mode::ResidentStore
                          : name == "lists"     ? Mode::Lists
                                                : Mode::Statistics;
        const std::string shape = argc == 4 ? argv[3] : "ring";
        const Traffic traffic = shape == "services"       ? Traffic::Services
                                : shape == "services-mix" ? Traffic::ServicesMix
                                : shape == "idle"         ? Traffic::None
                                                          : Traffic::Ring;
        Print(argv[2], mode, Run(pair, ports, std::atof(argv[2]), mode, traffic));
        return 0;
    }
    const struct {
        const char* Text;
        double Rate;
    } rates[] = {{"0.2 M", 200e3}, {"0.5 M", 500e3}, {"1 M", 1e6}, {"full", 0}};
    std::printf("-- each host to the next (500 conversations)\n");
    for (const auto& rate : rates) {
        for (Mode mode : {Mode::Statistics, Mode::Lists, Mode::Store, Mode::ResidentStore})
            Print(rate.Text, mode, Run(pair, ports, rate.Rate, mode, Traffic::Ring));
    }
    // The service traffic counted without a capture, as a program left running on a busy network
    // counts it: the pair and TCP tables full.
    const struct {
        const char* Text;
        double Rate;
    } serviceRates[] = {{"0.1 M", 100e3}, {"0.5 M", 500e3}, {"full", 0}};
    // What the engine costs while nothing comes (its wake-ups), which a low rate pays too.
    std::printf("-- idle: nothing sent for %.0f s\n", kSeconds);
    Print("idle", Mode::Statistics, Run(pair, ports, 1, Mode::Statistics, Traffic::None));
    for (Traffic traffic : {Traffic::Services, Traffic::ServicesMix}) {
        std::printf("-- service traffic among 500 hosts, %s frames (60 %% TCP; the pair and TCP tables full)\n",
                    traffic == Traffic::Services ? "60-byte" : "60/590/1514-byte");
        for (const auto& rate : serviceRates)
            Print(rate.Text, Mode::Statistics, Run(pair, ports, rate.Rate, Mode::Statistics, traffic));
    }
    return 0;
}
