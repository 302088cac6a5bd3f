// Decoding speed over a mix of real frames: detail trees built per second (the decoded view's walk)
// and summary lines per second (the parse and texts a packet list row needs). Targets: 1,000,000
// detail trees in 3.5 s, 1,000,000 summary lines in 0.8 s (both the parse-and-texts line and the
// packet list's BuildSummary).
//
// The frames come from captures of the shared corpus, read once through the import layer and kept
// in memory: web and mail over TCP, DNS and other UDP, ARP, IPv6 and VLAN-tagged traffic, as a
// busy office link carries them. ZELNA_CORPUS_DIR in the environment overrides where the corpus is.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "CaptureFileReader.h"
#include "CorpusFiles.h"
#include "FrameCopyTable.h"
#include "Packet.h"
#include "PacketDissectorView.h"
#include "PacketRecord.h"
#include "DecoderStartup.h"
#include "PacketSummaryLine.h"
#include "PortDefinitions.h"
#include "WiretapLibrary.h"

namespace {

using Bytes = std::vector<BYTE>;

// The captures the mix is made of (all Ethernet).
constexpr const char* kCaptures[] = {
    "ppa_http.cap",                  // HTTP and DNS
    "counterhack_Cmas2011.pcap",     // HTTP, SMTP, FTP, ARP
    "zeek_http_206_example_b.pcap",  // a long HTTP transfer
    "wpdn_stats_report_test.pkt",    // office mix: SMB, HTTP, TLS, DNS, NTP, ARP, IPv6, STP, CDP
    "ndpi_syslog.pcap",              // VLAN tags, IPv6, PPPoE
    "pcapplusplus_IgmpPackets.pcap", // IPv6 ICMPv6, LLMNR, IGMP, ARP
    "ndpi_hsrp0.pcap",               // VLAN-tagged UDP
    "zeek_NTP_sync.pcap",            // DNS and NTP
    "tcpdump_ntp-control.pcap",      // UDP over IPv6
    "ppa_email-troubles.pcap",       // POP, DHCP, ICMP
};

struct MixCounts {
    size_t tcp = 0, udp = 0, arp = 0, ipv6 = 0, vlan = 0, other = 0;
    size_t bytes = 0;
};

void Count(const BYTE* frame, UINT length, MixCounts* counts)
{
    counts->bytes += length;
    if (length < 14)
        return void(++counts->other);
    UINT type = static_cast<UINT>(frame[12] << 8 | frame[13]);
    UINT at = 14;
    if (type == ETHERTYPE_VLAN && length >= 18) {
        ++counts->vlan;
        type = static_cast<UINT>(frame[16] << 8 | frame[17]);
        at = 18;
    }
    if (type == ETHERTYPE_ARP)
        ++counts->arp;
    else if (type == ETHERTYPE_IPV6)
        ++counts->ipv6;
    else if (type == ETHERTYPE_IPV4 && length >= at + 10 && frame[at + 9] == IP_PROTOCOL_TCP)
        ++counts->tcp;
    else if (type == ETHERTYPE_IPV4 && length >= at + 10 && frame[at + 9] == IP_PROTOCOL_UDP)
        ++counts->udp;
    else
        ++counts->other;
}

// The first frames of each capture, each as a stored record; a capture gives at most
// kFramesPerCapture, so that the few long ones do not drown the others. Frames longer than the
// inline part are left out: they would need the out-of-line copy table.
constexpr size_t kFramesPerCapture = 500;

struct Records {
    Records()
    {
        InitWiretapLibrary();
        const std::string dir = CorpusFilesDir();
        alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE];
        auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
        for (const char* name : kCaptures) {
            int error = 0;
            CAPTURE_FILE* file = OpenCaptureFile((dir + name).c_str(), &error, 0);
            if (file == nullptr) {
                missing += name;
                missing += ' ';
                continue;
            }
            int64_t offset = 0;
            size_t taken = 0;
            while (taken < kFramesPerCapture && IsEthernetCaptureFile(file) &&
                   ReadCaptureFile(file, &error, &offset, record)) {
                if (CFrameCopyRef::Adopt(record->FrameCopy))
                    continue;  // long frames are left out, their copies given back
                const DWORD size = StoredRecordSize(record->CapturedLength);
                data.emplace_back(buffer, buffer + size);
                ++taken;
                Count(record->InlineFrame(), record->CapturedLength, &counts);
            }
            CloseCaptureFile(file);
        }
    }
    void Report(benchmark::State& state) const
    {
        const double n = static_cast<double>(data.size());
        state.counters["frames"] = n;
        state.counters["avg_bytes"] = static_cast<double>(counts.bytes) / n;
        state.counters["tcp%"] = 100.0 * static_cast<double>(counts.tcp) / n;
        state.counters["udp%"] = 100.0 * static_cast<double>(counts.udp) / n;
        state.counters["arp%"] = 100.0 * static_cast<double>(counts.arp) / n;
        state.counters["ipv6%"] = 100.0 * static_cast<double>(counts.ipv6) / n;
        state.counters["vlan%"] = 100.0 * static_cast<double>(counts.vlan) / n;
    }
    bool Usable(benchmark::State& state) const
    {
        if (!missing.empty() || data.empty()) {
            state.SkipWithError(("corpus captures not found: " + missing).c_str());
            return false;
        }
        return true;
    }
    std::vector<Bytes> data;
    MixCounts counts;
    std::string missing;
};

const Records& TheRecords()
{
    static Records* records = new Records;  // read once for all benchmarks
    return *records;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The decoders started as the program starts them, over the built-in port definitions.
struct Services {
    Services()
    {
        ports.ResetToDefaults();
        StartDecoders(ports);
    }
    ~Services() { StopDecoders(); }
    CPortDefinitions ports;
};

void BM_DetailTrees(benchmark::State& state)
{
    Services services;
    std::vector<Bytes> records = TheRecords().data;
    if (!TheRecords().Usable(state))
        return;
    CPacketDissectorView view;
    view.SetPortDefinitions(&services.ports);
    CPacket packet;
    size_t i = 0;
    const double start = ThreadCpuSeconds();
    for (auto _ : state) {
        Bytes& record = records[i++ % records.size()];
        packet.Attach(1, reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<int>(record.size()), 0);
        view.DecodePacket(&packet);
        benchmark::DoNotOptimize(view.GetTree().GetCount());
    }
    // Per CPU second of this thread: on a busy machine the wall clock tells more of the others.
    const double perMillion = (ThreadCpuSeconds() - start) * 1e6 / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["s/1M trees"] = perMillion;
    state.counters["3.5s met"] = perMillion <= 3.5 ? 1 : 0;
    TheRecords().Report(state);
}
BENCHMARK(BM_DetailTrees);

// What a packet list row is made of: addresses, the protocol and the port pair or EtherType.
void BM_SummaryLines(benchmark::State& state)
{
    Services services;
    std::vector<Bytes> records = TheRecords().data;
    if (!TheRecords().Usable(state))
        return;
    CPacket packet;
    // Room for the four texts whole, the separators and the length.
    char line[4 * PACKET_TEXT_SIZE + 32];
    char source[PACKET_TEXT_SIZE];
    char destination[PACKET_TEXT_SIZE];
    char protocol[PACKET_TEXT_SIZE];
    char pair[PACKET_TEXT_SIZE];
    size_t i = 0;
    for (auto _ : state) {
        Bytes& record = records[i++ % records.size()];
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
    TheRecords().Report(state);
}
BENCHMARK(BM_SummaryLines);

// The packet list's summary column: BuildSummary over the same mix, with the list's decoders.
void BM_BuildSummary(benchmark::State& state)
{
    Services services;
    std::vector<Bytes> records = TheRecords().data;
    if (!TheRecords().Usable(state))
        return;
    CPacketSummaryBuilder builder;
    builder.SetPortDefinitions(&services.ports);
    CPacketSummaryDecoders decoders(builder);
    CPacket packet;
    char line[PACKET_SUMMARY_TEXT_SIZE];
    size_t i = 0;
    for (auto _ : state) {
        Bytes& record = records[i++ % records.size()];
        packet.Attach(1, reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<int>(record.size()), 0);
        builder.BuildSummary(static_cast<int>(i), &packet, line);
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    TheRecords().Report(state);
}
BENCHMARK(BM_BuildSummary);

}  // namespace
