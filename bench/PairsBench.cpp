// Pair and TCP connection update per frame, as the processing thread does it: frames per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "AddressPairs.h"
#include "PacketRecord.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "TcpConnections.h"

namespace {

// A minimum-size TCP segment between one of 64 clients and a web server.
std::vector<BYTE> MakeFrame(unsigned client, unsigned flags, uint32_t seq)
{
    std::vector<BYTE> f = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x08, 0x00,
                           0x45, 0, 0, 40, 0, 0, 0, 0, 64, 6, 0, 0, 10, 0, 1, static_cast<BYTE>(client),
                           10, 0, 0, 1,
                           static_cast<BYTE>((1024 + client) >> 8), static_cast<BYTE>(1024 + client), 0, 80,
                           static_cast<BYTE>(seq >> 24), static_cast<BYTE>(seq >> 16), static_cast<BYTE>(seq >> 8),
                           static_cast<BYTE>(seq), 0, 0, 0, 1, 0x50, static_cast<BYTE>(flags), 0x20, 0, 0, 0, 0, 0};
    f.resize(60, 0);
    std::vector<BYTE> record(PACKET_RECORD_HEADER_SIZE + f.size() + 1, 0);
    PACKET_RECORD header{};
    header.CapturedLength = static_cast<DWORD>(f.size());
    header.WireLength = header.CapturedLength;
    std::memcpy(record.data(), &header, sizeof(header));
    std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, f.data(), f.size());
    return record;
}

void BM_PairAndTcpUpdate(benchmark::State& state)
{
    CPortDefinitions ports;
    ports.ResetToDefaults();
    CPortPacketServices services(ports);
    SetPacketServices(&services);
    CAddressPairs pairs(&ports);
    CTcpConnections tcp(&ports);
    CQueueArray pairTable;
    CQueueArray tcpTable;
    CBinaryHashTable pairIndex;
    CBinaryHashTable tcpIndex;
    CBinaryHashTable store;
    pairTable.Allocate(5000, sizeof(ADDRESS_PAIR_STATISTICS), 1024);
    tcpTable.Allocate(5000, sizeof(TCP_PAIR_STATISTICS), 1024);
    pairIndex.Create(PAIR_INDEX_BUCKETS, sizeof(PAIR_KEY), sizeof(DWORD));
    tcpIndex.Create(1000, sizeof(TCP_PAIR_KEY), sizeof(DWORD));
    CTcpConnections::CreateConnectionStore(&store);

    std::vector<std::vector<BYTE>> frames;
    for (unsigned i = 0; i < 64; ++i)
        frames.push_back(MakeFrame(i, 0x10, 1000 + i));
    CPacket packet;
    ULONGLONG frameNumber = 0;
    ULONGLONG time = 0x01D0000000000000ULL;
    for (auto _ : state) {
        std::vector<BYTE>& bytes = frames[frameNumber % frames.size()];
        // A new sequence number each time, so no segment is a repeat.
        bytes[PACKET_RECORD_HEADER_SIZE + 41] = static_cast<BYTE>(frameNumber);
        packet.Attach(0, reinterpret_cast<PACKET_RECORD*>(bytes.data()), static_cast<int>(bytes.size()), 0);
        time += 1000;
        ADDRESS_PAIR_STATISTICS pair;
        if (pairs.InitPairRecord(&packet, time, &pair, FALSE) != nullptr) {
            PAIR_KEY key;
            LONG index = pairs.FindPairRecord(&pairIndex, &pairTable, &key, &pair);
            if (index < 0)
                index = pairs.AddPairRecord(&packet, &pairIndex, &pairTable, PAIR_LIMIT_NETWORK, &key, &pair);
            pairs.UpdatePairRecord(&packet, &pair, time);
            if (index >= 0)
                pairTable.SetAt(index, sizeof(pair), &pair);
        }
        TCP_CONNECTION_STATE entry{};
        TCP_PAIR_STATISTICS connection;
        if (tcp.InitTcpPairRecord(&packet, time, &connection) != nullptr) {
            TCP_PAIR_KEY key;
            LONG index = tcp.FindTcpPairRecord(&tcpIndex, &tcpTable, &key, &connection);
            if (index < 0)
                index = tcp.AddTcpPairRecord(&packet, &tcpIndex, &tcpTable, TCP_PAIR_LIMIT_NETWORK, &key, &connection);
            CONNECTION_KEY connectionKey;
            tcp.UpdateTcpPairRecord(frameNumber, PORT_SERVICE_HTTP, &packet, &connection, time, &connectionKey, &entry,
                                    &store, 0);
            if (index >= 0)
                tcpTable.SetAt(index, sizeof(connection), &connection);
        }
        benchmark::DoNotOptimize(entry);
        ++frameNumber;
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SetPacketServices(nullptr);
}
BENCHMARK(BM_PairAndTcpUpdate);

}  // namespace
