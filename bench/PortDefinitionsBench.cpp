// Port and pair look-ups as the capture threads make them for every frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "PortDefinitions.h"

// Every allocation of the thread that makes it is counted, so that each look-up benchmark can show
// that the look-ups themselves allocate nothing (the figure "allocations" stays 0).
namespace {
thread_local uint64_t t_Allocations = 0;
}  // namespace

// These replacements are the allocation functions themselves: malloc and free are their pair, which
// the compiler cannot know when it inlines them into a caller.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++t_Allocations;
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

// Counts the allocations made by this thread between construction and Report.
class AllocationCount {
public:
    AllocationCount() : m_Start(t_Allocations) {}
    void Report(benchmark::State& state) const
    {
        state.counters["allocations"] = benchmark::Counter(static_cast<double>(t_Allocations - m_Start));
    }

private:
    uint64_t m_Start;
};

const CPortDefinitions& Store()
{
    static CPortDefinitions* store = [] {
        auto* s = new CPortDefinitions;
        s->ResetToDefaults();
        return s;
    }();
    return *store;
}

// A mix of well-known servers and ephemeral clients, fixed so runs compare.
std::vector<uint32_t> Ports()
{
    std::vector<uint32_t> ports(4096);
    uint32_t x = 12345;
    const uint32_t servers[] = {80, 443, 53, 22, 25, 110, 139, 445, 8080, 1433, 6667, 123};
    for (size_t i = 0; i < ports.size(); ++i) {
        x = x * 1103515245u + 12345u;
        ports[i] = (i % 2 == 0) ? servers[(x >> 16) % 12] : 1024 + (x >> 8) % 64000;
    }
    return ports;
}

void BM_FindService(benchmark::State& state)
{
    const CPortDefinitions& store = Store();
    const std::vector<uint32_t> ports = Ports();
    size_t i = 0;
    const AllocationCount allocations;
    for (auto _ : state) {
        const int protocol = (i & 2) != 0 ? 6 : 17;
        benchmark::DoNotOptimize(store.FindService(ports[i], ports[i + 1], protocol));
        i = (i + 2) & (ports.size() - 1);
    }
    allocations.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindService);
BENCHMARK(BM_FindService)->Threads(3);

void BM_IsKnownPort(benchmark::State& state)
{
    const CPortDefinitions& store = Store();
    const std::vector<uint32_t> ports = Ports();
    size_t i = 0;
    const AllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.IsKnownPort(ports[i], 6));
        i = (i + 1) & (ports.size() - 1);
    }
    allocations.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsKnownPort);

void BM_GetPortPairName(benchmark::State& state)
{
    const CPortDefinitions& store = Store();
    const std::vector<uint32_t> ports = Ports();
    char text[PORT_NAME_SIZE];
    size_t i = 0;
    const AllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetPortPairName(ports[i], ports[i + 1], 6, text, sizeof(text)));
        i = (i + 2) & (ports.size() - 1);
    }
    allocations.Report(state);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPortPairName);

// Look-ups while the user interface replaces the definitions every millisecond.
void BM_FindServiceDuringEdits(benchmark::State& state)
{
    static CPortDefinitions* store = nullptr;
    static std::thread* editor = nullptr;
    static std::atomic<bool> stop{false};
    if (state.thread_index() == 0) {
        store = new CPortDefinitions;
        store->ResetToDefaults();
        stop = false;
        editor = new std::thread([] {
            std::vector<PORT_DEFINITION> records;
            CPortDefinitions::GetBuiltInRecords(&records);
            while (!stop) {
                store->SetRecords(records);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    const std::vector<uint32_t> ports = Ports();
    size_t i = 0;
    const AllocationCount allocations;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->FindService(ports[i], ports[i + 1], 6));
        i = (i + 2) & (ports.size() - 1);
    }
    allocations.Report(state);
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        stop = true;
        editor->join();
        delete editor;
        delete store;
    }
}
BENCHMARK(BM_FindServiceDuringEdits)->Threads(3)->UseRealTime();
}  // namespace
