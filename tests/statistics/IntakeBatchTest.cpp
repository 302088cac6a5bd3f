// The receive path hands the intake whole driver reads; a batch must count exactly as its frames
// would one by one, whatever its size, with the indexes changed between reads, with tables that
// fill up and caches that overflow, and with frames the intake drops in the middle of a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "CorpusRecords.h"
#include "NetworkIntake.h"
#include "StatisticsTestSupport.h"
#include "support/Corpus.h"

using namespace statistics_test;

namespace {
using Records = std::vector<std::vector<BYTE>>;

// An intake with a complete set of targets of its own.
struct CountingIntake {
    CCriticalSection Lock;
    NETWORK_STATISTICS Network{};
    CDashboardCounters Dashboard;
    CMinuteSamples Minutes;
    CStatisticsFilterRules Filter;
    TableSet Tables;
    CNetworkIntake Intake{Lock};

    CountingIntake(const CPortDefinitions& ports, const NETWORK_STATISTICS_FILTER* filter)
    {
        if (filter != nullptr)
            Filter.SetFilter(filter);
        Minutes.Reset(0);
        Intake.SetAdapterAddress(kAdapter);
        Intake.SetPortDefinitions(&ports);
        Intake.SetTargets({&Network, &Dashboard, &Minutes, &Filter, Tables.Set});
    }
};

void ExpectSame(CountingIntake& a, CountingIntake& b, const std::string& what)
{
    EXPECT_EQ(std::memcmp(&a.Network, &b.Network, sizeof(NETWORK_STATISTICS)), 0) << what << ": network";
    EXPECT_EQ(std::memcmp(&a.Dashboard.Current(), &b.Dashboard.Current(), sizeof(DASHBOARD_STATISTICS)), 0)
        << what << ": dashboard";
    EXPECT_EQ(std::memcmp(&a.Minutes.Item(0), &b.Minutes.Item(0), sizeof(ACTIVITY_STATISTICS)), 0)
        << what << ": minute";
    // The running minute's totals, which the start trigger reads off the lock, are published for
    // every slice counted, however the batch was cut.
    for (const CountingIntake* intake : {&a, &b}) {
        EXPECT_EQ(intake->Minutes.GetCurrentPackets(), intake->Minutes.Item(0).Packets) << what << ": published packets";
        EXPECT_EQ(intake->Minutes.GetCurrentBytes(), intake->Minutes.Item(0).Bytes) << what << ": published bytes";
    }
    ExpectSameTable<NODE_STATISTICS>(a.Tables.NodeTable(), b.Tables.NodeTable(), what + ": nodes");
    ExpectSameTable<MAC_ADDRESS_STATISTICS>(a.Tables.MacTable(), b.Tables.MacTable(), what + ": MACs");
    ExpectSameTable<PROTOCOL_STATISTICS>(a.Tables.ProtocolTable(), b.Tables.ProtocolTable(), what + ": protocols");
}

// Removes a node key and a MAC key and clears the protocol index, as ageing does between reads.
void ChangeIndexes(TableSet& t)
{
    if (t.NodeTable().GetCount() >= 1)
        t.RemoveNodeKey(0);
    if (t.MacTable().GetCount() >= 1)
        t.RemoveMacKey(0);
    t.ProtocolIndex().Clear();
}

// The records one by one into one intake and in batches of `batch` into another; the results and
// everything counted must agree after each pass.
void ReplayInBatches(const Records& records, int batch, const NETWORK_STATISTICS_FILTER* filter,
                     const std::string& what)
{
    ScopedPorts ports;
    CountingIntake single(ports.Ports(), filter);
    CountingIntake batched(ports.Ports(), filter);
    for (int pass = 0; pass < 2; ++pass) {
        Records singleCopies = records;
        Records batchCopies = records;
        std::vector<INTAKE_RESULT> expected;
        for (std::vector<BYTE>& bytes : singleCopies) {
            expected.push_back(single.Intake.OnFrame(reinterpret_cast<PACKET_RECORD*>(bytes.data()),
                                                     static_cast<UINT>(bytes.size())));
        }
        std::vector<PACKET_RECORD*> pointers;
        std::vector<UINT> lengths;
        for (std::vector<BYTE>& bytes : batchCopies) {
            pointers.push_back(reinterpret_cast<PACKET_RECORD*>(bytes.data()));
            lengths.push_back(static_cast<UINT>(bytes.size()));
        }
        std::vector<INTAKE_RESULT> results(records.size(), INTAKE_QUEUE);
        for (size_t first = 0; first < records.size(); first += static_cast<size_t>(batch)) {
            const int n = static_cast<int>(std::min(records.size() - first, static_cast<size_t>(batch)));
            batched.Intake.OnFrames(&pointers[first], &lengths[first], n, &results[first]);
        }
        const std::string label = what + " in batches of " + std::to_string(batch) + ", pass " + std::to_string(pass);
        EXPECT_EQ(results, expected) << label;
        ExpectSame(batched, single, label);
        ChangeIndexes(single.Tables);
        ChangeIndexes(batched.Tables);
    }
}

constexpr int kBatchSizes[] = {1, 3, 32, 33, 100};

TEST(IntakeBatch, CorpusCountsAsFrameByFrame)
{
    const NETWORK_STATISTICS_FILTER subnets = ExcludingSubnetFilter(true);

    SKIP_WITHOUT_SHARED_CORPUS();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::SharedCorpus() / "files")) {
        const Records records = ReadRecords(entry.path().string());
        if (records.empty())
            continue;
        ++files;
        const std::string name = entry.path().filename().string();
        for (int batch : {3, 32, 100})
            ReplayInBatches(records, batch, nullptr, name);
        ReplayInBatches(records, 32, &subnets, name + " (subnet rule)");
    }
    EXPECT_GT(files, 10);
}

// Keys beyond the caches' room and the tables' limits: adds in the middle of a batch move and
// renumber records, which the batch's early lookups must not be trusted across.
TEST(IntakeBatch, ManyKeysBeyondTheCachesAndTheLimits)
{
    Records records;
    for (unsigned i = 0; i < 12000; ++i) {
        Ipv4Frame f;
        const BYTE source[6] = {0x00, 0x20, 0x00, static_cast<BYTE>(i >> 16), static_cast<BYTE>(i >> 8),
                                static_cast<BYTE>(i)};
        f.Source = source;
        f.From[2] = static_cast<BYTE>(i >> 8);
        f.From[3] = static_cast<BYTE>(i);
        f.Protocol = i % 3 == 0 ? 17 : 6;
        f.DestinationPort = 1 + i % 1500;
        f.PadTo = 60;
        records.push_back(RecordOf(MakeIpv4(f), 133485236400000000ULL + i));
        if (i % 4 == 0)  // an early key again, long after the cache lost it
            records.push_back(records[records.size() / 3]);
    }
    for (int batch : kBatchSizes)
        ReplayInBatches(records, batch, nullptr, "many keys");
}

// Most frames find their protocol record by a short key of their IP version, transport, service port
// and VLAN: one port over IPv4 and IPv6, TCP and UDP and two VLANs names eight records, met in turn
// within one batch, beside a port pair of the BGP service, whose records also follow its payload. A
// batch remembers the records of the short keys it met, which must name the records frame by frame
// counting finds.
TEST(IntakeBatch, ProtocolsOfOnePortOverVersionsTransportsAndVlans)
{
    std::vector<Bytes> frames;
    for (const int vlan : {-1, 30}) {
        for (const unsigned transport : {6u, 17u}) {
            Ipv4Frame v4;
            v4.Protocol = transport;
            v4.DestinationPort = 443;
            v4.Vlan = vlan;
            frames.push_back(MakeIpv4(v4));
            FrameBuilder v6;
            v6.Raw(Ethernet(kPeer, kAdapter, 0x86DD, vlan)).IPv6(transport, transport == 6 ? 20 : 8);
            if (transport == 6)
                v6.Tcp(40000, 443);
            else
                v6.Udp(40000, 443, 0);
            frames.push_back(v6.Get());
        }
    }
    for (unsigned type = 1; type <= 2; ++type)
        frames.push_back(MakeIpv4(BgpMessage(type)));
    Records records;
    for (int round = 0; round < 8; ++round) {
        for (size_t i = 0; i < frames.size(); ++i)
            records.push_back(RecordOf(frames[(i * 5 + round) % frames.size()], 133485236400000000ULL + records.size()));
    }
    for (int batch : kBatchSizes)
        ReplayInBatches(records, batch, nullptr, "one port, many protocols");
}
// A reader that holds the node and the MAC address tables at once, taking them in the order every
// such reader takes them (nodes first, as a loaded file's statistics do), sees both count the same
// frames while the intake counts on: each IPv4 frame between two hosts adds a count to two nodes and
// to two MAC addresses, so both tables' totals agree whenever they are read together.
TEST(IntakeBatch, NodesAndMacAddressesReadTogetherHoldTheSameFrames)
{
    ScopedPorts ports;
    CountingIntake counting(ports.Ports(), nullptr);
    Records records;
    for (unsigned i = 0; i < 64; ++i) {
        Ipv4Frame f;
        const BYTE source[6] = {0x00, 0x30, 0x00, 0x00, 0x00, static_cast<BYTE>(i % 8)};
        const BYTE destination[6] = {0x00, 0x30, 0x00, 0x00, 0x01, static_cast<BYTE>(i % 5)};
        f.Source = source;
        f.Destination = destination;
        f.From[3] = static_cast<BYTE>(i % 8);
        f.To[3] = static_cast<BYTE>(100 + i % 5);
        f.PadTo = 60;
        records.push_back(RecordOf(MakeIpv4(f), 133485236400000000ULL + i));
    }
    std::vector<PACKET_RECORD*> pointers;
    std::vector<UINT> lengths;
    for (std::vector<BYTE>& bytes : records) {
        pointers.push_back(reinterpret_cast<PACKET_RECORD*>(bytes.data()));
        lengths.push_back(static_cast<UINT>(bytes.size()));
    }

    constexpr int kRounds = 400;
    std::atomic<bool> running{true};
    std::thread intake([&] {
        std::vector<INTAKE_RESULT> results(records.size());
        for (int round = 0; round < kRounds; ++round)
            counting.Intake.OnFrames(pointers.data(), lengths.data(), static_cast<int>(records.size()), results.data());
        running.store(false);
    });
    const auto totalPackets = [](CQueueArray& table, auto* typed) {
        using Record = std::remove_pointer_t<decltype(typed)>;
        double packets = 0;
        for (DWORD i = 0; i < table.GetCount(); ++i) {
            if (const auto* record = static_cast<const Record*>(table.LockedRecordAt(static_cast<LONG>(i))))
                packets += record->Total.Packets;
        }
        return packets;
    };
    CQueueArray& nodes = counting.Tables.NodeTable();
    CQueueArray& macs = counting.Tables.MacTable();
    int reads = 0;
    int disagreeing = 0;
    const auto read = [&] {
        nodes.Lock();
        macs.Lock();
        const double nodePackets = totalPackets(nodes, static_cast<NODE_STATISTICS*>(nullptr));
        const double macPackets = totalPackets(macs, static_cast<MAC_ADDRESS_STATISTICS*>(nullptr));
        macs.Unlock();
        nodes.Unlock();
        ++reads;
        if (nodePackets != macPackets)
            ++disagreeing;
        return nodePackets;
    };
    while (running.load())
        read();
    intake.join();
    EXPECT_EQ(read(), 2.0 * kRounds * static_cast<double>(records.size()));
    EXPECT_EQ(disagreeing, 0) << "of " << reads << " reads";
}

// Repeats of the adapter's own frame and unreadable records sit in the middle of a batch: they are
// answered as one by one, and the frames around them are counted.
TEST(IntakeBatch, DroppedFramesInsideABatch)
{
    Records records;
    for (unsigned i = 0; i < 90; ++i) {
        Ipv4Frame f;
        f.From[3] = static_cast<BYTE>(i % 7);
        f.DestinationPort = i % 2 == 0 ? 80 : 25;
        f.PadTo = 60;
        std::vector<BYTE> record = RecordOf(MakeIpv4(f), 133485236400000000ULL + i);
        if (i % 11 == 5)
            record.resize(PACKET_RECORD_HEADER_SIZE - 1);  // shorter than its header: unreadable
        records.push_back(record);
        if (i % 9 == 0)
            records.push_back(records.back());  // the adapter's own frame again
    }
    for (int batch : kBatchSizes)
        ReplayInBatches(records, batch, nullptr, "drops");
}
}  // namespace

namespace {
// The intake notes the latest frame's time once per slice: after a batch it must be the time of its
// last readable record, dropped or not, and a batch of nothing readable leaves it alone.
TEST(IntakeBatch, LastFrameTimeIsTheLatestReadableRecord)
{
    ScopedPorts ports;
    CountingIntake counting(ports.Ports(), nullptr);
    Ipv4Frame own;  // from the adapter: its repeat is dropped
    own.PadTo = 60;
    Records records;
    for (unsigned i = 0; i < 40; ++i)
        records.push_back(RecordOf(MakeIpv4(own), 1000 + i));  // all but the first are repeats
    std::vector<BYTE> unreadable = RecordOf(MakeIpv4(own), 5000);
    unreadable.resize(PACKET_RECORD_HEADER_SIZE - 1);
    records.push_back(unreadable);

    std::vector<PACKET_RECORD*> pointers;
    std::vector<UINT> lengths;
    for (std::vector<BYTE>& bytes : records) {
        pointers.push_back(reinterpret_cast<PACKET_RECORD*>(bytes.data()));
        lengths.push_back(static_cast<UINT>(bytes.size()));
    }
    std::vector<INTAKE_RESULT> results(records.size());
    counting.Intake.OnFrames(pointers.data(), lengths.data(), static_cast<int>(records.size()), results.data());
    EXPECT_EQ(results[0], INTAKE_QUEUE);
    EXPECT_EQ(results[39], INTAKE_DROP_OWN_REPEAT);
    EXPECT_EQ(results[40], INTAKE_DROP_UNREADABLE);
    EXPECT_EQ(counting.Network.LastFrameTime, 1039u);

    counting.Intake.OnFrames(&pointers[40], &lengths[40], 1, results.data());
    EXPECT_EQ(counting.Network.LastFrameTime, 1039u);
    counting.Intake.OnFrames(&pointers[0], &lengths[0], 2, results.data());
    EXPECT_EQ(counting.Network.LastFrameTime, 1001u);
}
}  // namespace
