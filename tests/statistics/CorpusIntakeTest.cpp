#include <gtest/gtest.h>

#include <pcap/pcap.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "NetworkIntake.h"
#include "StatisticsTestSupport.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace statistics_test;

namespace {
struct Expected {
    double Frames = 0, Bytes = 0, IPv4 = 0, Tcp = 0, Udp = 0, Icmp = 0, Arp = 0, IPv6 = 0;
    double Sizes[SIZE_CLASSES] = {};
};

// The reference tool's per-frame protocol stacks, counted the way the intake counts.
Expected ReadReference(const std::string& name)
{
    Expected e;
    std::ifstream in(test_support::CopiedCorpus() / "reference" / (name + ".protocols.tsv"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, length, captured, stack;
        fields >> number >> length >> captured >> stack;
        const UINT bytes = static_cast<UINT>(std::stoul(captured));
        e.Frames += 1;
        e.Bytes += bytes;
        e.Sizes[SizeClassOf(bytes)] += 1;
        if (stack.rfind("eth:ethertype:ip:", 0) == 0 || stack == "eth:ethertype:ip") {
            e.IPv4 += 1;
            const std::string rest = stack.size() > 17 ? stack.substr(17) : "";
            e.Tcp += rest.rfind("tcp", 0) == 0 ? 1 : 0;
            e.Udp += rest.rfind("udp", 0) == 0 ? 1 : 0;
            e.Icmp += rest.rfind("icmp", 0) == 0 ? 1 : 0;
        }
        e.Arp += stack.rfind("eth:ethertype:arp", 0) == 0 ? 1 : 0;
        e.IPv6 += stack.rfind("eth:ethertype:ipv6", 0) == 0 ? 1 : 0;
    }
    return e;
}

class CorpusIntake : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusIntake, CountersMatchTheReference)
{
    const std::string name = GetParam();
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* pcap = pcap_open_offline((test_support::CopiedCorpus() / "files" / name).c_str(), error);
    ASSERT_NE(pcap, nullptr) << error;

    ScopedPorts ports;
    CCriticalSection lock;
    NETWORK_STATISTICS network{};
    CDashboardCounters dashboard;
    CMinuteSamples minutes;
    CStatisticsFilterRules filter;
    TableSet tables;
    CNetworkIntake intake(lock);
    intake.SetPortDefinitions(&ports.Ports());
    intake.SetTargets({&network, &dashboard, &minutes, &filter, tables.Set});

    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    std::vector<BYTE> record;
    while (pcap_next_ex(pcap, &header, &data) == 1) {
        const UINT captured = std::min<UINT>(header->caplen, MAX_INLINE_FRAME_LENGTH);
        record.assign(PACKET_RECORD_HEADER_SIZE + captured + 1, 0);
        PACKET_RECORD h{};
        h.CapturedLength = captured;
        h.WireLength = header->len;
        h.Timestamp = (static_cast<ULONGLONG>(header->ts.tv_sec) + 11644473600ULL) * 10000000ULL;
        std::memcpy(record.data(), &h, sizeof(h));
        std::memcpy(record.data() + PACKET_RECORD_HEADER_SIZE, data, captured);
        intake.OnFrame(reinterpret_cast<PACKET_RECORD*>(record.data()), static_cast<UINT>(record.size()));
    }
    pcap_close(pcap);

    const Expected e = ReadReference(name);
    EXPECT_EQ(network.Packets, e.Frames);
    EXPECT_EQ(network.Bytes, e.Bytes);
    EXPECT_EQ(network.Slots[SLOT_IPV4].Packets, e.IPv4);
    EXPECT_EQ(network.Slots[SLOT_TCP].Packets, e.Tcp);
    EXPECT_EQ(network.Slots[SLOT_UDP].Packets, e.Udp);
    EXPECT_EQ(network.Slots[SLOT_ICMP].Packets, e.Icmp);
    EXPECT_EQ(network.Slots[SLOT_ARP].Packets, e.Arp);
    for (int s = 0; s < SIZE_CLASSES; ++s)
        EXPECT_EQ(network.Slots[SLOT_SIZE_0_64 + s].Packets, e.Sizes[s]) << "size class " << s;
    EXPECT_EQ(dashboard.Current().Packets, e.Frames);
    EXPECT_GT(tables.NodeTable().GetCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusIntake,
                         ::testing::Values("ppa_arp.pcap", "ppa_http.cap", "ppa_icmp.pcap", "zeek_pop3.pcap",
                                           "tcpdump_bgp-4byte-asn.pcap"),
                         test_support::ParamName());
}  // namespace
