// Display texts of addresses per second over a full names table: the work a list view does for
// every address cell of every refresh (name look-up, then the display text).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "EtherTypes.h"
#include "NetworkNames.h"

namespace {
CNetworkNames& FullTable()
{
    static CNetworkNames* names = [] {
        auto* table = new CNetworkNames();
        for (int i = 0; i < MAX_NETWORK_NAMES; ++i) {
            NETWORK_NAME_RECORD record{};
            std::snprintf(record.Name, sizeof(record.Name), "host-%d.example.net", i);
            record.State = NAME_STATE_STORED;
            record.Type = NAME_TYPE_IPV4;
            record.AddressLength = 4;
            record.ProtocolAddress[0] = 10;
            record.ProtocolAddress[2] = static_cast<BYTE>(i >> 8);
            record.ProtocolAddress[3] = static_cast<BYTE>(i);
            table->SetName(&record, FALSE);
        }
        return table;
    }();
    return *names;
}

void DisplayTexts(benchmark::State& state, DWORD showName, DWORD showBoth, int unknownShare)
{
    CNetworkNames& names = FullTable();
    NETWORK_NAME_OPTIONS options;
    options.ShowHostName = showName;
    options.ShowHostNameAndAddress = showBoth;
    names.SetOptions(options);
    int i = 0;
    for (auto _ : state) {
        // Every unknownShare-th address is not in the table and shows plainly.
        const int index = i++ % (MAX_NETWORK_NAMES * unknownShare / (unknownShare - 1));
        const BYTE address[4] = {10, 0, static_cast<BYTE>(index >> 8), static_cast<BYTE>(index)};
        char name[NETWORK_NAME_LENGTH];
        char text[128];
        names.LookupAddressName(ETHERTYPE_IPV4, address, name, sizeof(name));
        names.FormatAddressDisplay(ETHERTYPE_IPV4, address, name, text, sizeof(text));
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DisplayNameOnly(benchmark::State& state) { DisplayTexts(state, 1, 0, 5); }
void BM_DisplayAddressAndName(benchmark::State& state) { DisplayTexts(state, 1, 1, 5); }
void BM_DisplayAddressOnly(benchmark::State& state) { DisplayTexts(state, 0, 0, 5); }

void BM_DisplayMacWithVendorPrefix(benchmark::State& state)
{
    CNetworkNames& names = FullTable();
    names.SetOptions(NETWORK_NAME_OPTIONS{});
    int i = 0;
    for (auto _ : state) {
        const BYTE mac[6] = {0x00, 0x1B, 0x21, 0, static_cast<BYTE>(i >> 8), static_cast<BYTE>(i)};
        ++i;
        char name[NETWORK_NAME_LENGTH];
        char text[128];
        names.LookupAddressName(ETHERTYPE_ARP, mac, name, sizeof(name));
        names.FormatAddressDisplay(ETHERTYPE_ARP, mac, name, text, sizeof(text));
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK(BM_DisplayNameOnly);
BENCHMARK(BM_DisplayAddressAndName);
BENCHMARK(BM_DisplayAddressOnly);
BENCHMARK(BM_DisplayMacWithVendorPrefix);
