// The intake counts a frame through facts gathered once and caches of recent index answers; these
// tests hold it to the frame-by-frame public functions (dashboard, filter, minute samples, network
// counters, table counting), over real captures, with the indexes changed behind the intake's back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CorpusRecords.h"
#include "NetworkCounters.h"
#include "NetworkIntake.h"
#include "StatisticsTestSupport.h"
#include "support/Corpus.h"

using namespace statistics_test;

namespace {
// One complete set of what the intake counts into.
struct Counts {
    NETWORK_STATISTICS Network{};
    CDashboardCounters Dashboard;
    CMinuteSamples Minutes;
    CStatisticsFilterRules Filter;
    TableSet Tables;
};

void ExpectSameBytes(const void* a, const void* b, size_t size, const std::string& what)
{
    EXPECT_EQ(std::memcmp(a, b, size), 0) << what;
}

void ExpectSame(Counts& intake, Counts& reference, const std::string& what)
{
    ExpectSameBytes(&intake.Network, &reference.Network, sizeof(NETWORK_STATISTICS), what + ": network");
    ExpectSameBytes(&intake.Dashboard.Current(), &reference.Dashboard.Current(), sizeof(DASHBOARD_STATISTICS),
                    what + ": dashboard");
    ExpectSameBytes(&intake.Minutes.Item(0), &reference.Minutes.Item(0), sizeof(ACTIVITY_STATISTICS),
                    what + ": minute");
    ExpectSameTable<NODE_STATISTICS>(intake.Tables.NodeTable(), reference.Tables.NodeTable(), what + ": nodes");
    ExpectSameTable<MAC_ADDRESS_STATISTICS>(intake.Tables.MacTable(), reference.Tables.MacTable(), what + ": MACs");
    ExpectSameTable<PROTOCOL_STATISTICS>(intake.Tables.ProtocolTable(), reference.Tables.ProtocolTable(),
                                         what + ": protocols");
}

// The node index alone changed: its first key removed, its second pointed at the first record.
void ChangeNodeIndex(Counts& counts)
{
    TableSet& t = counts.Tables;
    if (t.NodeTable().GetCount() < 2)
        return;
    t.RemoveNodeKey(0);
    NODE_STATISTICS second = t.Node(1);
    NODE_KEY key;
    CStatisticsTables::MakeNodeKey(&second, &key);
    const DWORD other = 0;
    t.NodeIndex().SetAt(&key, &other);
}

// Changes both index sets alike behind the counting: a key removed (its next frame makes a new
// record), another key pointed at a different record, and the protocol index cleared.
void ChangeIndexes(Counts& counts)
{
    ChangeNodeIndex(counts);
    TableSet& t = counts.Tables;
    if (t.MacTable().GetCount() >= 1)
        t.RemoveMacKey(0);
    t.ProtocolIndex().Clear();
}

// The MAC address index alone changed: its first and last keys removed.
void ChangeMacIndex(Counts& counts)
{
    TableSet& t = counts.Tables;
    for (const LONG at : {LONG{0}, static_cast<LONG>(t.MacTable().GetCount()) - 1}) {
        if (at >= 0)
            t.RemoveMacKey(at);
    }
}

void ReplayBoth(const std::vector<std::vector<BYTE>>& records, const NETWORK_STATISTICS_FILTER* filter,
                const std::string& what, void (*change)(Counts&) = ChangeIndexes, int passes = 2)
{
    ScopedPorts ports;
    CCriticalSection lock;
    Counts intakeCounts, reference;
    for (Counts* c : {&intakeCounts, &reference}) {
        if (filter != nullptr)
            c->Filter.SetFilter(filter);
        c->Minutes.Reset(0);
    }
    CNetworkIntake intake(lock);
    intake.SetPortDefinitions(&ports.Ports());
    intake.SetTargets({&intakeCounts.Network, &intakeCounts.Dashboard, &intakeCounts.Minutes, &intakeCounts.Filter,
                       intakeCounts.Tables.Set});
    CStatisticsTables tables(&ports.Ports());
    CPacket packet;

    for (int pass = 0; pass < passes; ++pass) {
        for (const std::vector<BYTE>& bytes : records) {
            std::vector<BYTE> copy = bytes;
            auto* record = reinterpret_cast<PACKET_RECORD*>(copy.data());
            const INTAKE_RESULT result = intake.OnFrame(record, static_cast<UINT>(copy.size()));
            ASSERT_EQ(result, INTAKE_QUEUE) << what;

            ASSERT_NE(packet.Attach(1, record, static_cast<int>(copy.size()), 0), 0);
            const int service = intake.FindFrameService(packet);
            ULONGLONG time = 0;
            packet.GetTimestamp(&time);
            reference.Network.LastFrameTime = time;
            reference.Dashboard.Update(packet, service);
            if (!reference.Filter.Accepts(packet))
                continue;
            reference.Minutes.Update(packet, service);
            UpdateNetworkStatistics(&reference.Network, service, packet);
            tables.CountFrameIntoTables(reference.Tables.Set, packet, time, GLOBAL_TABLE_LIMITS, FALSE,
                                        &reference.Filter);
        }
        ExpectSame(intakeCounts, reference, what + " pass " + std::to_string(pass));
        change(intakeCounts);
        change(reference);
        // New port definitions: every port pair's service, rows and service port may change.
        ports.Edit().ClearRecords();
        ports.Edit().RebuildPortTables();
    }
}

TEST(IntakeEquivalence, CorpusCountsMatchTheFrameByFrameFunctions)
{
    const NETWORK_STATISTICS_FILTER subnets = ExcludingSubnetFilter(true);

    SKIP_WITHOUT_SHARED_CORPUS();
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::SharedCorpus() / "files")) {
        const std::vector<std::vector<BYTE>> records = ReadRecords(entry.path().string());
        if (records.empty())
            continue;
        ++files;
        const std::string name = entry.path().filename().string();
        ReplayBoth(records, nullptr, name);
        ReplayBoth(records, &subnets, name + " (subnet rule)");
    }
    EXPECT_GT(files, 10);
}

// More keys than the caches have room for, so that entries are evicted and found again through the
// indexes, and tables that reach their limits.
TEST(IntakeEquivalence, ManyKeysBeyondTheCachesAndTheLimits)
{
    std::vector<std::vector<BYTE>> records;
    for (unsigned i = 0; i < 12000; ++i) {
        Ipv4Frame f;
        BYTE source[6] = {0x00, 0x20, 0x00, static_cast<BYTE>(i >> 16), static_cast<BYTE>(i >> 8),
                          static_cast<BYTE>(i)};
        f.Source = source;
        f.From[2] = static_cast<BYTE>(i >> 8);
        f.From[3] = static_cast<BYTE>(i);
        f.Protocol = i % 3 == 0 ? 17 : 6;
        f.DestinationPort = 1 + i % 1500;
        f.PadTo = 60;
        const Bytes frame = MakeIpv4(f);
        std::vector<BYTE> record(PACKET_RECORD_HEADER_SIZE + frame.size() + 1, 0);
        PACKET_RECORD h{};
        h.CapturedLength = h.WireLength = static_cast<DWORD>(frame.size());
        h.Timestamp = 133485236400000000ULL + i;
        std::memcpy(record.data(), &h, sizeof(h));
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), frame.size());
        records.push_back(std::move(record));
        if (i % 4 == 0)  // an early key again, long after the cache lost it
            records.push_back(records[records.size() / 3]);
    }
    ReplayBoth(records, nullptr, "many keys");
}

// The intake remembers per port pair (or IP protocol and first payload bytes) what the protocol key
// and the MAC address slot take from the port definitions and the payload: frames of one pair whose
// key bytes differ (the BGP message type, the RIP command), short payloads, other IP protocols placed
// by their payload, and the same pairs again after the definitions lose the BGP and RIP services.
TEST(IntakeEquivalence, RememberedPortPairsFollowPayloadsAndPortDefinitions)
{
    std::vector<Bytes> frames;
    for (unsigned type = 1; type <= 4; ++type) {
        Ipv4Frame bgp = BgpMessage(type);
        frames.push_back(MakeIpv4(bgp));
        bgp.Vlan = 7;
        frames.push_back(MakeIpv4(bgp));
        Ipv4Frame rip;
        rip.Protocol = 17;
        rip.SourcePort = rip.DestinationPort = 520;
        rip.Payload = {static_cast<BYTE>(type), 2, 0, 0};
        frames.push_back(MakeIpv4(rip));
    }
    Ipv4Frame shortBgp;
    shortBgp.DestinationPort = 179;
    shortBgp.Payload.assign(18, 0x01);
    frames.push_back(MakeIpv4(shortBgp));
    Ipv4Frame emptyRip;
    emptyRip.Protocol = 17;
    emptyRip.SourcePort = emptyRip.DestinationPort = 520;
    frames.push_back(MakeIpv4(emptyRip));
    const std::vector<std::pair<unsigned, Bytes>> others = {
        {1, {8, 0}}, {1, {0, 0}}, {1, {3, 3}}, {1, {}},   {2, {0x16}}, {2, {0x11, 0}},
        {88, {0x20}}, {89, {2, 1}}, {89, {2}}, {89, {}}, {3, {9}},     {50, {1, 2}}};
    for (const auto& [protocol, payload] : others) {
        Ipv4Frame other;
        other.Protocol = protocol;
        other.Payload = payload;
        frames.push_back(MakeIpv4(other));
    }
    for (const Bytes& payload : {Bytes{128, 0}, Bytes{135, 0}, Bytes{}}) {
        FrameBuilder icmpv6;
        icmpv6.Raw(Ethernet(kPeer, kAdapter, 0x86DD)).IPv6(58, static_cast<unsigned>(payload.size())).Raw(payload);
        frames.push_back(icmpv6.Get());
    }

    // Each frame several times over, interleaved, so that most are counted from what was remembered.
    std::vector<std::vector<BYTE>> records;
    for (int round = 0; round < 3; ++round) {
        for (const Bytes& frame : frames)
            records.push_back(RecordOf(frame, 133485236400000000ULL + records.size()));
    }
    ReplayBoth(records, nullptr, "remembered pairs");
}
// A side of an IPv4 frame finds its node and its MAC address record by one key of its address, MAC
// address and VLAN: an address seen behind two MAC addresses, a router's MAC address before many
// addresses, the same hosts on a VLAN, frames whose node sides the filter leaves out, and each index
// changed alone between the passes, so that one half of a remembered host is stale and the other not.
TEST(IntakeEquivalence, HostsSharingAnAddressOrAMacAddressCountAsFrameByFrame)
{
    constexpr BYTE kRouter[6] = {0x00, 0x0C, 0x29, 0x00, 0x00, 0xFE};
    constexpr BYTE kOther[6] = {0x00, 0x0C, 0x29, 0x00, 0x00, 0x07};
    std::vector<Bytes> frames;
    for (unsigned i = 0; i < 40; ++i) {
        Ipv4Frame f;
        f.Source = i % 5 == 0 ? kOther : kAdapter;  // 192.168.1.5 behind two MAC addresses
        f.Destination = kRouter;
        f.To[2] = static_cast<BYTE>(i % 7);  // remote addresses, all behind the router
        f.To[3] = static_cast<BYTE>(1 + i);
        f.Vlan = i % 3 == 0 ? 12 : -1;
        frames.push_back(MakeIpv4(f));
        std::swap(f.Source, f.Destination);
        std::swap(f.From, f.To);
        f.TcpFlags = i % 9 == 0 ? 0x12 : 0x10;
        frames.push_back(MakeIpv4(f));
    }
    Ipv4Frame local;  // 10.255.x.x, which the subnet rule below keeps out of the node table
    local.To[0] = 10;
    local.To[1] = 255;
    frames.push_back(MakeIpv4(local));

    std::vector<std::vector<BYTE>> records;
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < frames.size(); ++i)
            records.push_back(RecordOf(frames[(i * 7 + round) % frames.size()], 133485236400000000ULL + records.size()));
    }
    const NETWORK_STATISTICS_FILTER subnets = ExcludingSubnetFilter(false);
    ReplayBoth(records, nullptr, "shared hosts, node index changed", ChangeNodeIndex, 3);
    ReplayBoth(records, nullptr, "shared hosts, MAC index changed", ChangeMacIndex, 3);
    ReplayBoth(records, &subnets, "shared hosts (subnet rule)", ChangeIndexes, 3);
}

// A full MAC address table whose index loses a host's key: the host's next frames find no MAC
// address record and no room for a new one, while its node is found as before. What the intake
// remembered of the host's MAC address record is no answer any more, even once its node is
// remembered again.
TEST(IntakeEquivalence, AHostWhoseMacAddressLeftAFullTableCountsAsFrameByFrame)
{
    constexpr BYTE kRouter[6] = {0x00, 0x0C, 0x29, 0x00, 0x00, 0xFE};
    std::vector<std::vector<BYTE>> records;
    const auto add = [&](unsigned host) {
        Ipv4Frame f;
        const BYTE source[6] = {0x00, 0x20, 0x00, 0x00, static_cast<BYTE>(host >> 8), static_cast<BYTE>(host)};
        f.Source = source;
        f.Destination = kRouter;
        f.From[2] = static_cast<BYTE>(host >> 8);
        f.From[3] = static_cast<BYTE>(host);
        f.PadTo = 60;
        records.push_back(RecordOf(MakeIpv4(f), 133485236400000000ULL + records.size()));
    };
    // The first host's MAC address is the table's first record, which ChangeMacIndex takes out of
    // the index; the hosts after it fill the table to its limit.
    for (unsigned host = 0; host < GLOBAL_TABLE_LIMITS.MacAddresses + 10; ++host)
        add(host);
    add(0);
    add(0);
    ReplayBoth(records, nullptr, "a MAC address out of a full table", ChangeMacIndex, 3);
}
}  // namespace

TEST(IntakeEquivalence, AHostBusierThanItsCompactEntryHoldsCountsAsFrameByFrame)
{
    // The intake keeps up to 65535 counts of a record apart from it, in narrow counters; a host that
    // sends more frames between two readings of the tables has them written into its records on the
    // way. Its multicasts, broadcasts, TCP flags, size classes and long frames are counted apart too.
    constexpr BYTE kMulticast[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0xFB};
    Ipv4Frame syn;
    syn.TcpFlags = 0x02;
    Ipv4Frame finRst;
    finRst.TcpFlags = 0x05;
    finRst.PadTo = 1400;
    Ipv4Frame multicast;
    multicast.Protocol = 17;
    multicast.Destination = kMulticast;
    const BYTE group[4] = {224, 0, 0, 251};
    std::memcpy(multicast.To, group, sizeof(group));
    multicast.SourcePort = multicast.DestinationPort = 5353;
    multicast.Payload.assign(200, 0);
    Bytes arp = Ethernet(kBroadcast, kAdapter, 0x0806);
    const Bytes request = {0, 1, 8, 0, 6, 4, 0, 1};
    arp.insert(arp.end(), request.begin(), request.end());
    arp.resize(arp.size() + 20, 0);
    const Bytes frames[] = {MakeIpv4(syn), MakeIpv4(multicast), MakeIpv4(finRst), arp};

    std::vector<std::vector<BYTE>> records;
    for (ULONGLONG i = 0; i < 70000; ++i)
        records.push_back(RecordOf(frames[i % 1000 == 999 ? 2 + i / 1000 % 2 : i % 2], 1000 + i));
    ReplayBoth(records, nullptr, "a busy host");
}
