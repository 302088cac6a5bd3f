// Frames per second through the network-wide intake: counters, dashboard, minute samples and the
// node, MAC address and protocol tables (limits 5000, 5000, 1000) with the statistics filter on,
// replaying a mixed capture held in memory on one core, both from a long replay (every record read for
// the first time) and from batch slots just written, as the engine hands frames over; the slots also
// with the live benchmark's load (60-byte UDP frames, each of 500 hosts to the next).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "EtherTypes.h"
#include "HashTable.h"
#include "IPProtocols.h"
#include "NdisAdapter.h"
#include "NetworkIntake.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "StatisticsTableSet.h"
#include "../tests/support/FrameSender.h"
#include "../tests/support/ServiceTraffic.h"

namespace {
using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v >> 8));
    b.push_back(static_cast<BYTE>(v));
}

// A minimum-size (60-byte) frame between two of 256 hosts: TCP, UDP, ICMP, ARP or IPv6 TCP.
Bytes MakeFrame(unsigned i)
{
    const unsigned a = i % 251;
    const unsigned b = (i * 7 + 3) % 241;
    Bytes f = {0x00, 0x10, 0x00, 0x00, 0x00, static_cast<BYTE>(b), 0x00, 0x20, 0x00, 0x00, 0x00, static_cast<BYTE>(a)};
    const unsigned kind = i % 10;
    if (kind == 8) {  // ARP
        Put16(f, ETHERTYPE_ARP);
        Put16(f, 1); Put16(f, ETHERTYPE_IPV4); f.push_back(6); f.push_back(4); Put16(f, 1);
    } else if (kind == 9) {  // IPv6 TCP
        Put16(f, ETHERTYPE_IPV6);
        Put16(f, 0x6000); Put16(f, 0); Put16(f, 20); f.push_back(IP_PROTOCOL_TCP); f.push_back(64);
        for (int k = 0; k < 15; ++k) f.push_back(0x20);
        f.push_back(static_cast<BYTE>(a));
        for (int k = 0; k < 15; ++k) f.push_back(0x20);
        f.push_back(static_cast<BYTE>(b));
        Put16(f, 40000 + a); Put16(f, 443); Put16(f, 0); Put16(f, 1); Put16(f, 0); Put16(f, 0);
        f.push_back(0x50); f.push_back(0x10); Put16(f, 1000); Put16(f, 0); Put16(f, 0);
    } else {
        const unsigned protocol = kind < 5 ? IP_PROTOCOL_TCP : kind < 7 ? IP_PROTOCOL_UDP : IP_PROTOCOL_ICMP;
        Put16(f, ETHERTYPE_IPV4);
        const unsigned transport = protocol == IP_PROTOCOL_TCP ? 20 : 8;
        f.push_back(0x45); f.push_back(0); Put16(f, 20 + transport); Put16(f, i); Put16(f, 0);
        f.push_back(64); f.push_back(static_cast<BYTE>(protocol)); Put16(f, 0);
        f.push_back(10); f.push_back(1); f.push_back(0); f.push_back(static_cast<BYTE>(a));
        f.push_back(10); f.push_back(2); f.push_back(0); f.push_back(static_cast<BYTE>(b));
        if (protocol == IP_PROTOCOL_TCP) {
            Put16(f, 40000 + a); Put16(f, kind == 0 ? 25 : 80); Put16(f, 0); Put16(f, i); Put16(f, 0); Put16(f, 0);
            f.push_back(0x50); f.push_back(i % 50 == 0 ? 0x02 : 0x18); Put16(f, 1000); Put16(f, 0); Put16(f, 0);
        } else if (protocol == IP_PROTOCOL_UDP) {
            Put16(f, 40000 + a); Put16(f, kind == 5 ? 53 : 161); Put16(f, 8); Put16(f, 0);
        } else {
            f.push_back(8); f.push_back(0); Put16(f, 0); Put16(f, a); Put16(f, i);
        }
    }
    f.resize(60, 0);
    return f;
}

// The frames of a replay: the mixed ones above, the live benchmark's ring of hosts, or its service
// traffic in 60-byte frames (tests/support/ServiceTraffic.h: 500 hosts, the tables full).
enum class Mix { Mixed, Live, Services };

constexpr unsigned kLiveHosts = 500;

Bytes MakeLiveFrame(unsigned i)
{
    Bytes f(FrameSender::kFrameBytes);
    FrameSender::BuildFrame(i % kLiveHosts, (i + 1) % kLiveHosts, f.data());
    return f;
}

Bytes MakeServiceFrame(unsigned i)
{
    Bytes f(service_traffic::kMaxFrameBytes);
    f.resize(service_traffic::BuildFrame(i % service_traffic::kPoolFrames, service_traffic::Sizes::Minimum, f.data()));
    return f;
}

struct Replay {
    std::vector<BYTE> Storage;
    std::vector<size_t> Offsets;
    size_t RecordSize = 0;

    explicit Replay(unsigned frames, Mix mix = Mix::Mixed)
    {
        RecordSize = (PACKET_RECORD_HEADER_SIZE + 60 + 1 + 7) & ~size_t{7};
        Storage.resize(RecordSize * frames);
        for (unsigned i = 0; i < frames; ++i) {
            const Bytes frame = mix == Mix::Live ? MakeLiveFrame(i) : mix == Mix::Services ? MakeServiceFrame(i) : MakeFrame(i);
            PACKET_RECORD header{};
            header.Timestamp = 133485236400000000ULL + i * 670ULL;
            header.CapturedLength = header.WireLength = static_cast<DWORD>(frame.size());
            BYTE* at = Storage.data() + RecordSize * i;
            std::memcpy(at, &header, sizeof(header));
            std::memcpy(at + PACKET_RECORD_HEADER_SIZE, frame.data(), frame.size());
            Offsets.push_back(RecordSize * i);
        }
    }
    PACKET_RECORD* At(size_t i) { return reinterpret_cast<PACKET_RECORD*>(Storage.data() + Offsets[i]); }
};

// The intake with its targets as the engine sets them up, over the replay.
struct IntakeRig {
    CPortDefinitions Ports;
    CPortPacketServices Services{Ports};
    Replay Frames;
    CStatisticsTableSet Sets{GLOBAL_TABLE_LIMITS};
    CCriticalSection Lock;
    NETWORK_STATISTICS Network{};
    CDashboardCounters Dashboard;
    CMinuteSamples Minutes;
    CStatisticsFilterRules Filter;
    NETWORK_STATISTICS_FILTER Profile{};
    CNetworkIntake Intake{Lock};

    explicit IntakeRig(Mix mix = Mix::Mixed) : Frames(65536, mix)
    {
        Ports.ResetToDefaults();
        SetPacketServices(&Services);
        for (DWORD& flag : Profile.ProtocolFlags)
            flag = 1;
        Profile.LocalMac = 1;
        // One exclude rule that matches nothing, so that the subnet test runs for every IPv4 frame.
        Profile.SubnetCount = 1;
        Profile.Subnets[0].Address[0] = 172;
        Profile.Subnets[0].Address[1] = 16;
        Profile.Subnets[0].Kind = 1 | SUBNET_RULE_EXCLUDE;
        Filter.SetFilter(&Profile);
        const BYTE adapter[6] = {0x02, 0, 0, 0, 0, 1};
        Filter.SetAdapterAddress(adapter);
        Minutes.Reset(133485236400000000ULL);
        Intake.SetAdapterAddress(adapter);
        Intake.SetPortDefinitions(&Ports);
        Intake.SetTargets({&Network, &Dashboard, &Minutes, &Filter, Sets.Tables()});
    }
    ~IntakeRig() { SetPacketServices(nullptr); }

    void Report(benchmark::State& state, double frames) const
    {
        state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        state.counters["ns/frame"] =
            benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["nodes"] = Sets.NodeTable().GetCount();
        state.counters["macs"] = Sets.MacTable().GetCount();
        state.counters["protocols"] = Sets.ProtocolTable().GetCount();
    }
};

// One frame per call, as a source that delivers frames one at a time.
void BM_Intake(benchmark::State& state)
{
    auto rig = std::make_unique<IntakeRig>();
    const auto recordLength = static_cast<UINT>(rig->Frames.RecordSize);
    constexpr size_t kFrames = 65536;
    size_t next = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            benchmark::DoNotOptimize(rig->Intake.OnFrame(rig->Frames.At(next), recordLength));
            if (++next == kFrames)
                next = 0;
        }
    }
    rig->Report(state, static_cast<double>(state.iterations()) * 1024);
}
BENCHMARK(BM_Intake)->Unit(benchmark::kMillisecond);

// Batches of state.range(0) frames per call, as the receive path hands over one driver read.
void BM_IntakeBatch(benchmark::State& state)
{
    auto rig = std::make_unique<IntakeRig>();
    const int batch = static_cast<int>(state.range(0));
    constexpr size_t kFrames = 65536;
    std::vector<PACKET_RECORD*> records(kFrames);
    for (size_t i = 0; i < kFrames; ++i)
        records[i] = rig->Frames.At(i);
    const std::vector<UINT> lengths(kFrames, static_cast<UINT>(rig->Frames.RecordSize));
    std::vector<INTAKE_RESULT> results(static_cast<size_t>(batch));
    size_t next = 0;
    for (auto _ : state) {
        for (int done = 0; done < 1024; done += batch) {
            rig->Intake.OnFrames(&records[next], &lengths[next], batch, results.data());
            benchmark::DoNotOptimize(results.data());
            next += static_cast<size_t>(batch);
            if (next + static_cast<size_t>(batch) > kFrames)
                next = 0;
        }
    }
    rig->Report(state, static_cast<double>(state.iterations()) * 1024);
}
BENCHMARK(BM_IntakeBatch)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

// Batches of 32 as the engine hands them over: the receive path has just written each record into
// one of its batch slots (laid out as the adapter's), so the intake reads records that are in the
// nearer caches. Only the intake is timed; the copy into the slots, as the receive path makes it,
// is not, though its traffic through the caches is there as it would be.
// The intake's share, kept out of line so that a profile can count the instructions it alone runs
// (callgrind --toggle-collect='*DeliverBatch*'). The first frames of a rig, which fill its tables,
// go through WarmUpBatch instead, so that the count is that of the intake's steady state.
__attribute__((noinline)) void DeliverBatch(CNetworkIntake& intake, PACKET_RECORD* const* records, const UINT* lengths,
                                            int count, INTAKE_RESULT* results)
{
    intake.OnFrames(records, lengths, count, results);
}

__attribute__((noinline)) void WarmUpBatch(CNetworkIntake& intake, PACKET_RECORD* const* records, const UINT* lengths,
                                           int count, INTAKE_RESULT* results)
{
    intake.OnFrames(records, lengths, count, results);
}

// Frames a rig takes before DeliverBatch counts: every host of either load has been seen by then.
constexpr size_t kWarmUpFrames = 4096;

void IntakeSlots(benchmark::State& state, Mix mix)
{
    auto rig = std::make_unique<IntakeRig>(mix);
    constexpr int kBatch = RECEIVE_BATCH_FRAMES;
    constexpr size_t kFrames = 65536;
    constexpr size_t kSlotBytes = (MAX_PACKET_STORAGE_SIZE + 7) & ~size_t{7};
    std::vector<BYTE> slots(kSlotBytes * kBatch + 64);
    BYTE* first = slots.data() + (64 - reinterpret_cast<uintptr_t>(slots.data()) % 64) % 64;
    PACKET_RECORD* records[kBatch];
    for (int i = 0; i < kBatch; ++i)
        records[i] = reinterpret_cast<PACKET_RECORD*>(first + kSlotBytes * i);
    const std::vector<UINT> lengths(kBatch, static_cast<UINT>(rig->Frames.RecordSize));
    INTAKE_RESULT results[kBatch];
    size_t next = 0;
    size_t delivered = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::duration spent{};
        for (int done = 0; done < 1024; done += kBatch) {
            for (int i = 0; i < kBatch; ++i)
                std::memcpy(records[i], rig->Frames.At(next + i), rig->Frames.RecordSize);
            const auto start = std::chrono::steady_clock::now();
            (delivered < kWarmUpFrames ? WarmUpBatch : DeliverBatch)(rig->Intake, records, lengths.data(), kBatch,
                                                                      results);
            delivered += kBatch;
            benchmark::DoNotOptimize(results);
            spent += std::chrono::steady_clock::now() - start;
            next += kBatch;
            if (next + kBatch > kFrames)
                next = 0;
        }
        state.SetIterationTime(std::chrono::duration<double>(spent).count());
    }
    rig->Report(state, static_cast<double>(state.iterations()) * 1024);
}
void BM_IntakeSlots(benchmark::State& state)
{
    IntakeSlots(state, Mix::Mixed);
}
BENCHMARK(BM_IntakeSlots)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IntakeSlotsLive(benchmark::State& state)
{
    IntakeSlots(state, Mix::Live);
}
BENCHMARK(BM_IntakeSlotsLive)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IntakeSlotsServices(benchmark::State& state)
{
    IntakeSlots(state, Mix::Services);
}
BENCHMARK(BM_IntakeSlotsServices)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor under the intake: attaching the parser and asking the questions every frame needs.
void BM_ParseOnly(benchmark::State& state)
{
    constexpr unsigned kFrames = 65536;
    Replay replay(kFrames);
    CPacket packet;
    size_t next = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1024; ++k) {
            packet.Attach(1, replay.At(next), static_cast<int>(replay.RecordSize), 0);
            benchmark::DoNotOptimize(packet.GetEtherType() + packet.GetIPProtocol() + packet.GetSourcePort());
            if (++next == kFrames)
                next = 0;
        }
    }
    const double frames = static_cast<double>(state.iterations()) * 1024;
    state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["ns/frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);
}  // namespace
