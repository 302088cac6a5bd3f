// Per-frame cost of the parser on the capture threads: attach, effective EtherType, payload and
// ports over a small mix of frames. Prints frames per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Packet.h"

namespace {

using Bytes = std::vector<BYTE>;

void Put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<BYTE>(v >> 8));
    b.push_back(static_cast<BYTE>(v));
}

Bytes Ethernet(unsigned type)
{
    Bytes b = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB};
    Put16(b, type);
    return b;
}

void IPv4(Bytes& b, unsigned protocol, unsigned payload)
{
    b.insert(b.end(), {0x45, 0});
    Put16(b, 20 + payload);
    b.insert(b.end(), {0x12, 0x34, 0, 0, 64, static_cast<BYTE>(protocol), 0, 0, 192, 0, 2, 1, 192, 0, 2, 2});
}

void Tcp(Bytes& b, unsigned data)
{
    b.insert(b.end(), {0x04, 0xD2, 0x00, 0x50, 0, 0, 0, 1, 0, 0, 0, 0, 0x50, 0x18, 0xFF, 0xFF, 0, 0, 0, 0});
    b.insert(b.end(), data, 0x41);
}

std::vector<Bytes> FrameMix()
{
    std::vector<Bytes> frames;
    Bytes tcp = Ethernet(ETHERTYPE_IPV4);
    IPv4(tcp, IP_PROTOCOL_TCP, 20 + 1400);
    Tcp(tcp, 1400);
    frames.push_back(tcp);

    Bytes udp = Ethernet(ETHERTYPE_VLAN);
    udp.insert(udp.end(), {0x00, 0x64, 0x08, 0x00});
    IPv4(udp, IP_PROTOCOL_UDP, 8 + 40);
    udp.insert(udp.end(), {0x00, 0x35, 0xC0, 0x00, 0x00, 0x30, 0x11, 0x11});
    udp.insert(udp.end(), 40, 0);
    frames.push_back(udp);

    Bytes v6 = Ethernet(ETHERTYPE_IPV6);
    v6.insert(v6.end(), {0x60, 0, 0, 0, 0, 16 + 20 + 100, 0, 64});
    v6.insert(v6.end(), 32, 0x20);
    v6.insert(v6.end(), {IP_PROTOCOL_TCP, 1});
    v6.insert(v6.end(), 14, 0);
    Tcp(v6, 100);
    frames.push_back(v6);

    Bytes arp = Ethernet(ETHERTYPE_ARP);
    arp.insert(arp.end(), 28, 0);
    frames.push_back(arp);

    Bytes stp = Ethernet(38);
    stp.insert(stp.end(), {0x42, 0x42, 0x03});
    stp.insert(stp.end(), 35, 0);
    frames.push_back(stp);
    return frames;
}

// Records laid out as a store holds them.
std::vector<Bytes> Records()
{
    std::vector<Bytes> records;
    for (const Bytes& frame : FrameMix()) {
        Bytes record(StoredRecordSize(static_cast<DWORD>(frame.size())));
        PACKET_RECORD header{};
        header.CapturedLength = static_cast<DWORD>(frame.size());
        header.WireLength = header.CapturedLength;
        std::memcpy(record.data(), &header, sizeof(header));
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), frame.size());
        records.push_back(record);
    }
    return records;
}

void BM_AttachEtherTypePayloadPorts(benchmark::State& state)
{
    std::vector<Bytes> records = Records();
    CPacket packet;
    size_t next = 0;
    for (auto _ : state) {
        Bytes& record = records[next];
        next = next + 1 == records.size() ? 0 : next + 1;
        packet.Attach(0, reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<int>(record.size()), 0);
        UINT length = 0;
        benchmark::DoNotOptimize(packet.GetEtherType());
        benchmark::DoNotOptimize(packet.GetPayload(&length));
        benchmark::DoNotOptimize(packet.GetSourcePort());
        benchmark::DoNotOptimize(packet.GetDestinationPort());
        benchmark::DoNotOptimize(length);
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AttachEtherTypePayloadPorts);

void BM_TransportChecksum(benchmark::State& state)
{
    std::vector<Bytes> records = Records();
    CPacket packet;
    Bytes& record = records[0];
    packet.Attach(0, reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<int>(record.size()), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(packet.ComputeTransportChecksum());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TransportChecksum);

}  // namespace
