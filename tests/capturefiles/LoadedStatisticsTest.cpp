// What loading a real capture counts, against the results recorded for it: how many records each
// statistics table holds and a digest of their bytes, the counter block's digest and the diagnosis
// events. ThreadedLoadTest compares two ways of loading with each other; this holds the counting
// itself to what it gave, so that a faster way of counting is proven to count the same.
// A changed row prints the row the load gives now, in the table's own form.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "CaptureFileTestSupport.h"
#include "DocumentStatistics.h"
#include "StatisticsRecords.h"
#include "support/Corpus.h"

using namespace capture_files_test;

namespace {

constexpr int kTables = 6;  // nodes, MAC addresses, protocols, pairs, TCP pairs, diagnosis events

struct LoadedSummary {
    ULONGLONG Frames = 0;
    ULONGLONG Records[kTables] = {};
    uint64_t TableDigests[kTables] = {};
    uint64_t CounterDigest = 0;
    ULONGLONG DiagnosisEvents = 0;

    bool operator==(const LoadedSummary&) const = default;
};

void PrintTo(const LoadedSummary& s, std::ostream* out)
{
    auto hex = [](uint64_t v) {
        std::ostringstream text;
        text << "0x" << std::hex << std::setw(16) << std::setfill('0') << v << "ull";
        return text.str();
    };
    *out << s.Frames << ", {";
    for (int t = 0; t < kTables; ++t)
        *out << s.Records[t] << (t + 1 < kTables ? ", " : "}, {");
    for (int t = 0; t < kTables; ++t)
        *out << hex(s.TableDigests[t]) << (t + 1 < kTables ? ", " : "}, ");
    *out << hex(s.CounterDigest) << ", " << s.DiagnosisEvents;
}

// FNV-1a over bytes, continuing from `digest`.
uint64_t Digest(const void* bytes, size_t size, uint64_t digest = 0xcbf29ce484222325ull)
{
    const auto* p = static_cast<const BYTE*>(bytes);
    for (size_t i = 0; i < size; ++i)
        digest = (digest ^ p[i]) * 0x100000001b3ull;
    return digest;
}

LoadedSummary Summarise(CCaptureDocument& document, ULONGLONG frames)
{
    LoadedSummary summary;
    summary.Frames = frames;
    const DOCUMENT_TABLES tables = document.GetTables();
    CQueueArray* const arrays[kTables - 1] = {tables.NodeTable, tables.MacTable, tables.ProtocolTable,
                                              tables.PairTable, tables.TcpPairTable};
    const size_t sizes[kTables - 1] = {sizeof(NODE_STATISTICS), sizeof(MAC_ADDRESS_STATISTICS),
                                       sizeof(PROTOCOL_STATISTICS), sizeof(ADDRESS_PAIR_STATISTICS),
                                       sizeof(TCP_PAIR_STATISTICS)};
    for (int t = 0; t < kTables - 1; ++t) {
        CQueueArray* table = arrays[t];
        if (table == nullptr)
            continue;
        table->Lock();
        uint64_t digest = Digest(nullptr, 0);
        for (LONG i = 0; i < static_cast<LONG>(table->GetCount()); ++i) {
            const void* record = table->LockedRecordAt(i);
            if (record != nullptr)
                digest = Digest(record, sizes[t], digest);
        }
        summary.Records[t] = table->GetCount();
        summary.TableDigests[t] = digest;
        table->Unlock();
    }
    // The diagnosis events as their readers get them, whole.
    if (CDiagnosisEvents* events = tables.DiagnosisTable; events != nullptr) {
        uint64_t digest = Digest(nullptr, 0);
        for (LONG i = 0; i < static_cast<LONG>(events->GetCount()); ++i) {
            DIAGNOSIS_EVENT event{};
            if (events->GetAt(i, nullptr, &event))
                digest = Digest(&event, sizeof(event), digest);
        }
        summary.Records[kTables - 1] = events->GetCount();
        summary.TableDigests[kTables - 1] = digest;
    }
    NETWORK_STATISTICS counters{};
    document.GetStatistics(&counters);
    summary.CounterDigest = Digest(&counters, sizeof(counters));
    summary.DiagnosisEvents = document.GetDiagnosisEventCount();
    return summary;
}

struct LoadedCase {
    const char* File;
    LoadedSummary Expected;
};

// TCP conversations with diagnosis events, UDP services, IPv6, ICMP, IGMP, PIM, OSPF, EIGRP, RIP, BGP,
// GRE, PPPoE, ARP, spanning tree and NetBIOS over LLC, NetBIOS sessions, IP options, and the wiretap
// library's Sniffer and EtherPeek files and a compressed libpcap file.
const LoadedCase kCases[] = {
    {"ppa_email-troubles.pcap",
     {360, {6, 5, 4, 6, 1, 1},
      {0x155e0dcd9951059aull, 0xa699e0892fbeacdeull, 0x341442b4045a09edull,
       0x3c089ae9c941e697ull, 0x624da2fd49050472ull, 0x5d59b84f0582808eull},
      0x36d2866816fb9e05ull, 1}},
    {"ndpi_sip.pcap",
     {112, {4, 2, 1, 3, 0, 0},
      {0x027cb25cefff3126ull, 0x318a56621fa7ddf4ull, 0x88da984f4e104d62ull,
       0x3e2d49dd0f5478c9ull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x87f918871aabf439ull, 0}},
    {"zeek_pop3.pcap",
     {125, {4, 2, 1, 3, 7, 9},
      {0x2b33af80b2e17e58ull, 0xbb970b589e78f716ull, 0x0d21086eb5b20bf6ull,
       0x640db23f42f530f2ull, 0x0e17e8f12d45810bull, 0x69ddb02a1bb36863ull},
      0x5f9d9e2061c38f66ull, 9}},
    {"tcptrace_http.epeek7.gz",
     {34, {3, 2, 2, 2, 1, 3},
      {0x5878cee4dfcfc91bull, 0xcb9108472d305b7aull, 0x714f3ac5d13cfe40ull,
       0xd2360c3644a99038ull, 0x1fc1c676829508dfull, 0x70f0247361c295cbull},
      0xe78012d26b7550e0ull, 3}},
    {"ppa_http.cap",
     {43, {4, 2, 2, 3, 2, 6},
      {0xf608b2898b3753f7ull, 0x2d55a3481c3b4a92ull, 0xb5d010c3b9751c8full,
       0x767e02ad27b67ea9ull, 0x863cdb031427fcb8ull, 0xf29eb44fee58e4c9ull},
      0x58796da4cb0d3387ull, 6}},
    {"ndpi_syslog.pcap",
     {94, {44, 39, 7, 23, 2, 7},
      {0xc5385c4e959533ecull, 0xda00f810b2d2b12dull, 0x607c0121cbc7de9full,
       0x3bf0b3bda2e05498ull, 0xc27a8da24070afbfull, 0xe1d3ed152b4d73ccull},
      0xc9fe26c9d5dd0cd0ull, 7}},
    {"wpdn_ftp-test1.pkt",
     {57, {2, 2, 1, 1, 4, 50},
      {0x2dceea80407e7d49ull, 0xb1ff13575ebedbb7ull, 0x7e609de8dbb56049ull,
       0xc4492f944c0d4d87ull, 0x8720bd75024c16b8ull, 0xb39f723a5d985cb6ull},
      0x1750cd73d5612f69ull, 50}},
    {"tcpdump_PIM-DM_pruning.pcap",
     {38, {5, 4, 2, 3, 0, 33},
      {0x7ae93279eeb8ff3full, 0x851a254b29e1baa4ull, 0x65787b24fa913289ull,
       0x5cbdac604eab59daull, 0xcbf29ce484222325ull, 0xc96e042d725370b1ull},
      0x490815974abd166full, 33}},
    {"pcapplusplus_IgmpPackets.pcap",
     {81, {10, 7, 8, 10, 2, 26},
      {0xf72af0ca04d43ae9ull, 0x80081baf9292dd0cull, 0x458cf9e0775105a5ull,
       0x18a5f614ace5e6d8ull, 0x6b9027d2b9050ce0ull, 0x0997007094922cf4ull},
      0x78517537a7915a76ull, 26}},
    {"tcpdump_bgp-4byte-asn.pcap",
     {91, {14, 6, 3, 13, 6, 76},
      {0x928d27773a5e30e7ull, 0xb49b121066bda4c1ull, 0x1b78fc9e31941480ull,
       0x77a960c8616f01adull, 0x92e6ed119c527c2cull, 0xf65996be0330f10dull},
      0x179776e12b01db51ull, 76}},
    {"tcpdump_OSPFv3_broadcast_adjacency.pcap",
     {38, {3, 3, 5, 9, 0, 0},
      {0xb14bb0dc41b9691cull, 0x8393b174b0dc256aull, 0xa42c59200b9edd64ull,
       0x394e761003ae110cull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0xfe9ec2dd0fb42cd4ull, 0}},
    {"pcapplusplus_GrePackets.cap",
     {28, {5, 3, 4, 4, 1, 0},
      {0x4ba23f56424ba70bull, 0xed1acda3c32edd44ull, 0x0923c481be65825aull,
       0x2a897ef1785de51aull, 0xbee5e6de10fcb1d0ull, 0xcbf29ce484222325ull},
      0x2166db7fd096d4a5ull, 0}},
    {"ppa_osfingerprinting.pcap",
     {36, {2, 2, 6, 6, 0, 1},
      {0xdc389f41e7a0a23bull, 0xba6ddff8de6f665aull, 0xfdfdf0ab4b9a3a07ull,
       0x751d604319b78611ull, 0xcbf29ce484222325ull, 0x30a5bf696ca02423ull},
      0xd264c25b7b203d97ull, 1}},
    {"tcpdump_802.1w_rapid_STP.pcap",
     {30, {2, 2, 1, 1, 0, 0},
      {0xbc2aa47ba2e04469ull, 0x192f6443a45787a5ull, 0x734958fed34b0a7full,
       0xfc2bddb3e9aa5b7bull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x8184061469e63465ull, 0}},
    {"tcpdump_EIGRP_goodbye.pcap",
     {15, {3, 3, 1, 2, 0, 0},
      {0x66057ffd5a7b415cull, 0x11c63e01f8c784dcull, 0x41894bbc00095b5full,
       0xfd299a53b48820edull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x2fff1ad28bc6803aull, 0}},
    {"tcpdump_ripv1v2.pcap",
     {4, {3, 3, 1, 2, 0, 2},
      {0x7fb579a455569091ull, 0x982884c037480962ull, 0x1290999204217e6dull,
       0x43e9fbe87dbe9cbfull, 0xcbf29ce484222325ull, 0x179656bd03debf76ull},
      0x7bfca04f8a9a7ee5ull, 2}},
    {"ppa_icmp.pcap",
     {16, {3, 3, 2, 4, 0, 0},
      {0x25b7aec005562281ull, 0x76c36367b04364fbull, 0xeccfe94324ea08e3ull,
       0x2160a77bd7a270aaull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x287c2226509dc557ull, 0}},
    {"ppa_destunreachable.pcap",
     {6, {3, 2, 2, 2, 0, 3},
      {0x1c0932a57cad3aacull, 0x547191cfd86d833eull, 0x673216e273470e80ull,
       0x3b6242ef217519adull, 0xcbf29ce484222325ull, 0xf86ea7a8c783ee7full},
      0x7d86e6599ad1c597ull, 3}},
    {"zeek_netbios-split-session-msg.pcap",
     {10, {2, 2, 1, 1, 1, 0},
      {0x873d479e052d5381ull, 0xebfb96341ce8a6d0ull, 0x6298053578778ea2ull,
       0x6feb05627c5ba356ull, 0x5543675c3a1f6d26ull, 0xcbf29ce484222325ull},
      0x399565dd57b00712ull, 0}},
    {"tcptrace_ipopts.dmp.gz",
     {8, {2, 2, 2, 2, 0, 0},
      {0xd11a2ca5f085df8cull, 0x60b27555b59090c9ull, 0xd6a6f77424dedd49ull,
       0xaa41c4fdf3b0d22dull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x272265882adb176cull, 0}},
    {"tcpdump_pppoe.pcap",
     {1, {2, 2, 1, 1, 0, 0},
      {0x6ec6ef3ee86e1efdull, 0x4e43f91c70e91a3dull, 0xa04bbb33348764d9ull,
       0x0bdc930de53cc5d2ull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x491cc0dbc4b9411dull, 0}},
    {"ppa_arp.pcap",
     {2, {3, 3, 2, 2, 0, 0},
      {0x09474690c5193afbull, 0x6399f879fc0c5f30ull, 0x948db2aec0fae661ull,
       0xe4c6b94f29c05930ull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0xbee810b06477fd69ull, 0}},
    {"tcpdump_3560_CDP.pcap",
     {3, {2, 2, 1, 1, 0, 0},
      {0xab8e75a382ed77edull, 0x2d86dbcd15a85d9cull, 0x4dddf0ba2196a04dull,
       0x8ed1f40a1278330full, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0x9b09761dfe36e365ull, 0}},
    {"ndpi_NTPv2.pcap",
     {1, {2, 2, 1, 1, 0, 0},
      {0x4763c76e1828f278ull, 0xa2e7d05e16a11e23ull, 0xde26d008d59fe302ull,
       0x8486646a89ff0978ull, 0xcbf29ce484222325ull, 0xcbf29ce484222325ull},
      0xc8878267227db969ull, 0}},
};

std::string CaseName(const ::testing::TestParamInfo<LoadedCase>& info)
{
    std::string name;
    for (const char* c = info.param.File; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class LoadedStatistics : public ::testing::TestWithParam<LoadedCase> {};

// Both ways of loading (on one thread, and with the helpers) count what was recorded.
TEST_P(LoadedStatistics, CountsWhatWasRecordedForTheCapture)
{
    const std::string path = (test_support::CopiedCorpus() / "files" / GetParam().File).string();
    for (const CaptureLoadThreads threads : {CaptureLoadThreads::One, CaptureLoadThreads::Helpers}) {
        FileDocument document;
        CAPTURE_LOAD_OPTIONS options;
        options.Threads = threads;
        const CAPTURE_LOAD_RESULT result = document.Load(path, options);
        ASSERT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << path;
        EXPECT_EQ(Summarise(document.Get(), result.FramesLoaded), GetParam().Expected)
            << (threads == CaptureLoadThreads::One ? "on one thread" : "with helpers");
    }
}

INSTANTIATE_TEST_SUITE_P(CopiedCorpus, LoadedStatistics, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
