// Decoding speed over a mix of frames: detail trees built per second (the decoded view's walk) and
// summary lines per second (the parse and texts a packet list row needs). Targets: 1,000,000
// detail trees in 3.5 s, 1,000,000 summary lines in 0.8 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Packet.h"
#include "PacketDissectorView.h"
#include "PacketRecord.h"
#include "PacketServices.h"
#include "PortDefinitions.h"
#include "PortPacketServices.h"
#include "ProtocolTables.h"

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
    const size_t start = b.size();
    b.insert(b.end(), {0x45, 0x00});
    Put16(b, 20 + payload);
    b.insert(b.end(), {0x12, 0x34, 0x40, 0x00, 64, static_cast<BYTE>(protocol), 0, 0, 192, 0, 2, 1, 192, 0, 2, 2});
    const WORD sum = CPacket::InternetChecksum(20, b.data() + start, b.data() + start + 10);
    b[start + 10] = static_cast<BYTE>(sum >> 8);
    b[start + 11] = static_cast<BYTE>(sum);
}

std::vector<Bytes> FrameMix()
{
    std::vector<Bytes> mix;
    Bytes tcp = Ethernet(0x0800);
    IPv4(tcp, 6, 20 + 200);
    tcp.insert(tcp.end(), {0x04, 0x01, 0x00, 0x50, 0, 0, 0, 1, 0, 0, 0, 0, 0x50, 0x18, 0xFF, 0xFF, 0, 0, 0, 0});
    tcp.insert(tcp.end(), 200, 'a');
    mix.push_back(tcp);
    Bytes udp = Ethernet(0x8100);
    udp.insert(udp.end(), {0x00, 0x64, 0x08, 0x00});
    IPv4(udp, 17, 8 + 40);
    udp.insert(udp.end(), {0x14, 0xE9, 0x00, 0x35, 0x00, 0x30, 0x11, 0x11});
    udp.insert(udp.end(), 40, 0x42);
    mix.push_back(udp);
    Bytes v6 = Ethernet(0x86DD);
    v6.insert(v6.end(), {0x60, 0, 0, 0, 0, 20, 0, 64});
    v6.insert(v6.end(), 32, 0x20);
    v6.insert(v6.end(), {58, 0, 0x05, 0x02, 0x00, 0x00, 0x01, 0x00, 128, 0, 0x12, 0x34, 0, 7, 0, 1, 'p', 'i', 'n', 'g'});
    mix.push_back(v6);
    Bytes llc = Ethernet(3 + 43);
    llc.insert(llc.end(), {0x42, 0x42, 0x03});
    llc.insert(llc.end(), 43, 0);
    mix.push_back(llc);
    Bytes arp = Ethernet(0x0806);
    arp.insert(arp.end(), 46, 0x0A);
    mix.push_back(arp);
    return mix;
}

struct Records {
    Records()
    {
        for (const Bytes& frame : FrameMix()) {
            Bytes storage(PACKET_RECORD_HEADER_SIZE + frame.size());
            PACKET_RECORD header{};
            header.SequenceNumber = 1;
            header.CapturedLength = static_cast<DWORD>(frame.size());
            header.WireLength = header.CapturedLength;
            std::memcpy(storage.data(), &header, sizeof(header));
            std::memcpy(storage.data() + PACKET_RECORD_HEADER_SIZE, frame.data(), frame.size());
            data.push_back(std::move(storage));
        }
    }
    std::vector<Bytes> data;
};

struct Services {
    Services() : services(ports)
    {
        ports.ResetToDefaults();
        SetPacketServices(&services);
    }
    ~Services() { SetPacketServices(nullptr); }
    CPortDefinitions ports;
    CPortPacketServices services;
};

void BM_DetailTrees(benchmark::State& state)
{
    Services services;
    Records records;
    CPacketDissectorView view;
    view.SetPortDefinitions(&services.ports);
    CPacket packet;
    size_t i = 0;
    for (auto _ : state) {
        Bytes& record = records.data[i++ % records.data.size()];
        packet.Attach(1, reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<int>(record.size()), 0);
        view.DecodePacket(&packet);
        benchmark::DoNotOptimize(view.GetTree().GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DetailTrees);

// What a packet list row is made of: addresses, the protocol and the port pair or EtherType.
void BM_SummaryLines(benchmark::State& state)
{
    Services services;
    Records records;
    CPacket packet;
    char line[256];
    char source[PACKET_TEXT_SIZE];
    char destination[PACKET_TEXT_SIZE];
    char protocol[PACKET_TEXT_SIZE];
    char pair[PACKET_TEXT_SIZE];
    size_t i = 0;
    for (auto _ : state) {
        Bytes& record = records.data[i++ % records.data.size()];
        packet.Attach(1, reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<int>(record.size()), 0);
        packet.GetSourceMACText(source);
        packet.GetDestinationMACText(destination);
        UINT payloadLength = 0;
        packet.GetPayload(&payloadLength);
        if (packet.GetIPProtocol() >= 0) {
            packet.GetProtocolText(protocol);
            packet.GetPortPairText(packet.GetSourcePort(), packet.GetDestinationPort(), packet.GetIPProtocol(), pair,
                                   sizeof(pair));
        } else {
            packet.GetEtherTypeText(protocol);
            pair[0] = '\0';
        }
        std::snprintf(line, sizeof(line), "%s -> %s %s %s %u", source, destination, protocol, pair, payloadLength);
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_SummaryLines);

}  // namespace
