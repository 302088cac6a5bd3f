// The record functions (init, find, add with a limit, update) serve callers that copy a record out
// and write it back; run in that order for every corpus frame, they must leave the tables as the
// table counting does in place. That also holds the keys the functions make of a record to the keys
// the counting makes of the frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/Corpus.h"
#include "CorpusRecords.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
// One record of a frame: built by init (nothing more when it cannot be), found by find (which copies
// it out) or else added by add, then updated and written back.
template <typename Record, typename Init, typename Find, typename Add, typename Update>
void CountCopy(CQueueArray& table, Init init, Find find, Add add, Update update)
{
    Record record{};
    if (!init(&record))
        return;
    LONG at = find(&record);
    if (at < 0)
        at = add(&record);
    if (at < 0)
        return;
    update(&record);
    ASSERT_TRUE(table.SetAt(at, sizeof(record), &record));
}

void CountWithCopies(const CStatisticsTables& tables, TableSet& set, CPacket& packet, ULONGLONG time)
{
    using T = CStatisticsTables;
    const STATISTICS_TABLE_LIMITS& limits = GLOBAL_TABLE_LIMITS;
    NODE_KEY node;
    MAC_KEY mac;
    PROTOCOL_KEY protocol;
    for (int side = 0; side < 2; ++side) {
        CountCopy<NODE_STATISTICS>(
            set.NodeTable(), [&](NODE_STATISTICS* r) { return T::InitNodeRecord(side, packet, time, r, FALSE); },
            [&](NODE_STATISTICS* r) { return T::FindNodeRecord(&set.NodeIndex(), &set.NodeTable(), &node, r); },
            [&](NODE_STATISTICS* r) {
                return T::AddNodeRecord(&set.NodeIndex(), &set.NodeTable(), limits.Nodes, &node, r);
            },
            [&](NODE_STATISTICS* r) { T::UpdateNodeRecord(side, packet, r, time); });
    }
    CountCopy<PROTOCOL_STATISTICS>(
        set.ProtocolTable(), [&](PROTOCOL_STATISTICS* r) { return tables.InitProtocolRecord(packet, time, r, FALSE); },
        [&](PROTOCOL_STATISTICS* r) {
            return T::FindProtocolRecord(&set.ProtocolIndex(), &set.ProtocolTable(), &protocol, r);
        },
        [&](PROTOCOL_STATISTICS* r) {
            return tables.AddProtocolRecord(packet, &set.ProtocolIndex(), &set.ProtocolTable(), limits.Protocols,
                                            &protocol, r, FALSE);
        },
        [&](PROTOCOL_STATISTICS* r) { T::UpdateProtocolRecord(packet, r, time); });
    for (int side = 0; side < 2; ++side) {
        // Only a side with a MAC address has a record; Init fills the address in when there is one.
        if ((side == 0 ? packet.GetSourceMAC() : packet.GetDestinationMAC()) == nullptr)
            continue;
        CountCopy<MAC_ADDRESS_STATISTICS>(
            set.MacTable(), [&](MAC_ADDRESS_STATISTICS* r) { return T::InitMacRecord(side, packet, time, r); },
            [&](MAC_ADDRESS_STATISTICS* r) { return T::FindMacRecord(&set.MacIndex(), &set.MacTable(), &mac, r); },
            [&](MAC_ADDRESS_STATISTICS* r) {
                return T::AddMacRecord(&set.MacIndex(), &set.MacTable(), limits.MacAddresses, &mac, r);
            },
            [&](MAC_ADDRESS_STATISTICS* r) { T::UpdateMacRecord(side, packet, r, time); });
    }
}

TEST(RecordFunctions, CorpusCountsAsTheTableCounting)
{
    if (!test_support::SharedCorpusPresent())
        GTEST_SKIP() << test_support::SharedCorpusMissing();
    ScopedPorts ports;
    CStatisticsTables tables(&ports.Ports());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::SharedCorpus() / "files")) {
        std::vector<std::vector<BYTE>> records = ReadRecords(entry.path().string());
        if (records.empty())
            continue;
        ++files;
        const std::string name = entry.path().filename().string();
        TableSet copied, counted;
        CPacket packet;
        for (std::vector<BYTE>& bytes : records) {
            ASSERT_NE(packet.Attach(1, reinterpret_cast<PACKET_RECORD*>(bytes.data()), static_cast<int>(bytes.size()), 0),
                      0);
            ULONGLONG time = 0;
            packet.GetTimestamp(&time);
            CountWithCopies(tables, copied, packet, time);
            tables.CountFrameIntoTables(counted.Set, packet, time, GLOBAL_TABLE_LIMITS, FALSE, nullptr);
        }
        ExpectSameTable<NODE_STATISTICS>(copied.NodeTable(), counted.NodeTable(), name + ": nodes");
        ExpectSameTable<MAC_ADDRESS_STATISTICS>(copied.MacTable(), counted.MacTable(), name + ": MACs");
        ExpectSameTable<PROTOCOL_STATISTICS>(copied.ProtocolTable(), counted.ProtocolTable(), name + ": protocols");
    }
    EXPECT_GT(files, 10);
}
}  // namespace
