// The engine's statistics memory stays put under traffic that opens a new connection on nearly
// every TCP frame, with every network-wide table full and no window open: the tables are fixed
// rings, the connection store keeps no entry for a connection the full TCP table turns away and
// holds at most CONNECTION_STORE_LIMIT entries (ageing keeps established connections' entries
// after their records are gone), and the ageing runs on the engine's own one-second timer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CaptureEngine.h"
#include "EngineFakes.h"
#include "PortDefinitions.h"
#include "ProcessingThread.h"
#include "StatisticsTableSet.h"
#include "TcpConnections.h"
#include "support/ServiceTraffic.h"

namespace {

constexpr ULONGLONG kStart = 133540812000000000ULL;
constexpr ULONGLONG kSecond = 10'000'000;

// Frames fed through the engine as the receive thread feeds them, the processing thread's work
// done on the test's thread a slice at a time.
class EngineFeed {
public:
    explicit EngineFeed(CCaptureEngine& engine) : m_Engine(engine), m_Record(PACKET_RECORD_HEADER_SIZE + 2048) {}

    void Feed(const uint8_t* frame, size_t length, ULONGLONG time)
    {
        PACKET_RECORD header{};
        header.CapturedLength = static_cast<DWORD>(length);
        header.WireLength = static_cast<DWORD>(length);
        header.Timestamp = time;
        std::memcpy(m_Record.data(), &header, sizeof(header));
        std::memcpy(m_Record.data() + PACKET_RECORD_HEADER_SIZE, frame, length);
        m_Engine.ProcessFrame(reinterpret_cast<PACKET_RECORD*>(m_Record.data()),
                              static_cast<UINT>(PACKET_RECORD_HEADER_SIZE + length));
        if (++m_Queued == 4096)
            Drain();
    }

    void Drain()
    {
        CProcessingThread thread(m_Engine.GetFrameQueue(), m_Engine.GetCaptureProcessor());
        thread.Drain();
        m_Queued = 0;
    }

private:
    CCaptureEngine& m_Engine;
    std::vector<BYTE> m_Record;
    int m_Queued = 0;
};

// A VLAN-tagged TCP segment between two hosts of their own (host i and the i-th host beyond them),
// on VLAN i % 1200 + 1: enough of them fill the node, MAC address, protocol, pair and TCP tables.
size_t FillerFrame(unsigned i, uint8_t* f)
{
    std::memset(f, 0, 64);
    const uint8_t destination[6] = {0x02, 0x7c, 0, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                                    static_cast<uint8_t>(i)};
    const uint8_t source[6] = {0x02, 0x7b, 0, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                               static_cast<uint8_t>(i)};
    std::memcpy(f, destination, 6);
    std::memcpy(f + 6, source, 6);
    const unsigned vlan = i % 1200 + 1;
    const uint8_t tag[4] = {0x81, 0x00, static_cast<uint8_t>(vlan >> 8), static_cast<uint8_t>(vlan)};
    std::memcpy(f + 12, tag, 4);
    f[16] = 0x08;
    uint8_t* ip = f + 18;
    ip[0] = 0x45;
    ip[3] = 40;
    ip[8] = 64;
    ip[9] = 6;
    const uint8_t addresses[8] = {172, 16, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i),
                                  172, 17, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
    std::memcpy(ip + 12, addresses, 8);
    uint8_t* tcp = ip + 20;
    tcp[0] = 0x9C;  // 40000
    tcp[1] = 0x40;
    tcp[2] = 0x27;  // 9999
    tcp[3] = 0x0F;
    tcp[12] = 0x50;
    tcp[13] = 0x10;
    tcp[14] = 0x20;
    return 64;
}

// An engine counting into network-wide tables, fed on the test's thread.
class EngineMemory : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.SetClock(&clock);
        ports.ResetToDefaults();
        engine.SetPortDefinitions(&ports);
        ASSERT_TRUE(tables.CreateGlobalTables());
        engine.SetStatisticsTables(FALSE, &tables);
    }
    void TearDown() override { engine.SetStatisticsTables(FALSE, nullptr); }

    // `count` filler frames from `start` on; 6,000 fill every table.
    void FeedFillers(unsigned count, ULONGLONG start)
    {
        uint8_t frame[64];
        for (unsigned i = 0; i < count; ++i)
            feed.Feed(frame, FillerFrame(i, frame), start + 10 * i);
        feed.Drain();
    }

    CManualClock clock{kStart};
    CCaptureEngine engine;
    CPortDefinitions ports;
    CStatisticsTableSet tables{UNSIZED_TABLES};
    EngineFeed feed{engine};
};

TEST_F(EngineMemory, StaysWithinFivePercentOverTenMillionFramesOfNewConnections)
{
    FeedFillers(6000, kStart);
    uint8_t frame[service_traffic::kMaxFrameBytes];
    ULONGLONG time = kStart + 60000;
    ASSERT_EQ(tables.NodeTable().GetCount(), tables.Limits().Nodes);
    ASSERT_EQ(tables.MacTable().GetCount(), tables.Limits().MacAddresses);
    ASSERT_EQ(tables.ProtocolTable().GetCount(), tables.Limits().Protocols);
    ASSERT_EQ(tables.PairTable().GetCount(), 5000u);
    ASSERT_EQ(tables.TcpPairTable().GetCount(), TCP_PAIR_LIMIT_NETWORK);

    // A frame every millisecond of frame time, each drawn anew: nearly every TCP frame is a new
    // connection. The engine's timer ticks every second of it, as its thread does, and so ages the
    // tables every minute: idle records go, their places fill again with new connections at once,
    // and the entries of established ones stay in the store until its limit thins them.
    constexpr uint64_t kFrames = 10'000'000;
    constexpr uint64_t kFramesPerTick = 1000;
    size_t afterFirstMillion = 0;
    size_t most = 0;
    for (uint64_t i = 0; i < kFrames; ++i) {
        const size_t length =
            service_traffic::BuildFrame(service_traffic::kPoolFrames + i, service_traffic::Sizes::Minimum, frame);
        time += kSecond / kFramesPerTick;
        feed.Feed(frame, length, time);
        if ((i + 1) % kFramesPerTick == 0) {
            feed.Drain();
            clock.Set(time);
            engine.GetTimer().Tick();
        }
        if ((i + 1) % 1'000'000 == 0) {
            const size_t now = engine.GetStatisticsMemory();
            if (i + 1 == 1'000'000)
                afterFirstMillion = now;
            most = std::max(most, now);
            EXPECT_LE(engine.GetConnectionStoreCount(), CONNECTION_STORE_LIMIT);
        }
    }
    const size_t after = engine.GetStatisticsMemory();
    std::printf("statistics memory: %zu bytes after 1 M frames, %zu after 10 M, at most %zu; %zu connection entries\n",
                afterFirstMillion, after, most, engine.GetConnectionStoreCount());
    EXPECT_EQ(tables.TcpPairTable().GetCount(), TCP_PAIR_LIMIT_NETWORK);
    EXPECT_LE(static_cast<double>(after), afterFirstMillion * 1.05);
    EXPECT_GE(static_cast<double>(after), afterFirstMillion * 0.95);
    EXPECT_LE(static_cast<double>(most), afterFirstMillion * 1.05);
    NETWORK_STATISTICS counted{};
    engine.GetNetworkStatistics(&counted);
    EXPECT_EQ(counted.Packets, 6000.0 + kFrames);
}

// Without ageing, a full TCP table turns every new connection away, and none of them leaves an entry.
TEST_F(EngineMemory, ConnectionsAFullTableTurnsAwayLeaveNoEntry)
{
    FeedFillers(6000, kStart);
    uint8_t frame[service_traffic::kMaxFrameBytes];
    ULONGLONG time = kStart + 60000;
    ASSERT_EQ(tables.TcpPairTable().GetCount(), TCP_PAIR_LIMIT_NETWORK);
    EXPECT_EQ(engine.GetConnectionStoreCount(), TCP_PAIR_LIMIT_NETWORK);
    for (unsigned i = 0; i < 20000; ++i) {
        const size_t length = service_traffic::BuildFrame(i, service_traffic::Sizes::Mix, frame);
        feed.Feed(frame, length, time += 10);
    }
    feed.Drain();
    EXPECT_EQ(engine.GetConnectionStoreCount(), TCP_PAIR_LIMIT_NETWORK);
}

// The engine's timer ages the network-wide tables once a minute, with no window asking for it.
TEST_F(EngineMemory, TheTimerAgesTheTablesEveryMinute)
{
    FeedFillers(1200, kStart);
    ASSERT_EQ(tables.NodeTable().GetCount(), 2400u);
    clock.Set(kStart + 10 * 60 * kSecond);
    for (int tick = 1; tick < TABLE_AGEING_SECONDS; ++tick)
        engine.GetTimer().Tick();
    EXPECT_EQ(tables.NodeTable().GetCount(), 2400u);
    engine.GetTimer().Tick();
    EXPECT_EQ(tables.NodeTable().GetCount(), 0u);
    EXPECT_EQ(tables.TcpPairTable().GetCount(), 0u);
}

}  // namespace
