#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "PortDefinitions.h"

namespace {
// Two sets of definitions that name the same ports differently; a reader must always see one set
// whole: both ports of a pair named from the same set, services and names agreeing.
std::vector<PORT_DEFINITION> NamedSet(const char* prefix, int service)
{
    std::vector<PORT_DEFINITION> records;
    for (int i = 0; i < 200; ++i) {
        PORT_DEFINITION record = MakeClearedPortDefinition();
        std::snprintf(record.Name, sizeof(record.Name), "%s %d", prefix, i);
        record.Entries[0] = {10000 + i, PORT_TRANSPORT_TCP};
        records.push_back(record);
    }
    PORT_DEFINITION http = MakeClearedPortDefinition();
    std::snprintf(http.Name, sizeof(http.Name), "%s", GetPortServiceName(service));
    http.Entries[0] = {9999, PORT_TRANSPORT_TCP};
    records.push_back(http);
    return records;
}
}  // namespace

TEST(PortDefinitionsThreads, ReadersSeeWholeSetsDuringEdits)
{
    CPortDefinitions store;
    const std::vector<PORT_DEFINITION> setA = NamedSet("Alpha", PORT_SERVICE_HTTP);
    const std::vector<PORT_DEFINITION> setB = NamedSet("Beta", PORT_SERVICE_SSH);
    store.SetRecords(setA);

    std::atomic<bool> stop{false};
    std::atomic<long> lookups{0};
    std::atomic<int> torn{0};
    auto reader = [&] {
        char name[PORT_NAME_SIZE];
        long done = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            for (int i = 0; i < 200; ++i) {
                store.GetPortPairName(10000 + i, 50000, 6, name, sizeof(name));
                const bool alpha = std::strncmp(name, "Alpha ", 6) == 0;
                const bool beta = std::strncmp(name, "Beta ", 5) == 0;
                if ((!alpha && !beta) || std::atoi(name + (alpha ? 6 : 5)) != i)
                    ++torn;
                const int service = store.FindService(9999, 50000, 6);
                if (service != PORT_SERVICE_HTTP && service != PORT_SERVICE_SSH)
                    ++torn;
                ++done;
            }
        }
        lookups += done;
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(reader);
    for (int edit = 0; edit < 200; ++edit)
        store.SetRecords(edit % 2 == 0 ? setB : setA);
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    EXPECT_EQ(store.FindService(9999, 1, 6), PORT_SERVICE_HTTP);  // the last edit put set A
}
