// The processing thread finds a frame's pair and TCP connection from the header facts it gathered
// once, and counts a known pair without building its record. Over real captures of many protocols
// (IPv6, VLAN tags, PPPoE, ICMP, ARP, IGMP, OSPFv3, NetBIOS), every frame must give the key, sides and
// counts that the record-building path gives.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cctype>
#include <cstring>
#include <string>

#include "AddressPairs.h"
#include "FrameFacts.h"
#include "PairsTestSupport.h"
#include "TcpConnections.h"
#include "support/Corpus.h"

namespace {
using namespace pairs_test;

class PairKeysFromFacts : public ::testing::TestWithParam<const char*> {};

TEST_P(PairKeysFromFacts, MatchTheRecordBuildingPath)
{
    const std::string path = (test_support::CopiedCorpus() / "files" / GetParam()).string();
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* pcap = pcap_open_offline(path.c_str(), error);
    ASSERT_NE(pcap, nullptr) << error;
    const CAddressPairs pairs;
    const CTcpConnections tcp;
    pcap_pkthdr* header = nullptr;
    const u_char* bytes = nullptr;
    int frameNumber = 0;
    int pairsRead = 0;
    while (pcap_next_ex(pcap, &header, &bytes) == 1) {
        ++frameNumber;
        const Bytes whole(bytes, bytes + header->caplen);
        Frame frame(whole);
        FRAME_FACTS facts;
        GatherFrameFacts(*frame.Get(), -1, &facts);
        for (const BOOL headersOnly : {FALSE, TRUE}) {
            ADDRESS_PAIR_STATISTICS record;
            const bool built = pairs.InitPairRecord(frame.Get(), frame.Time(), &record, headersOnly) != nullptr;
            PAIR_FRAME fromPacket{};
            PAIR_FRAME fromFacts{};
            ASSERT_EQ(CAddressPairs::ReadPairFrame(frame.Get(), headersOnly, &fromPacket), built) << frameNumber;
            ASSERT_EQ(CAddressPairs::ReadPairFrame(frame.Get(), facts, facts.ServicePort, headersOnly, &fromFacts),
                      built)
                << frameNumber;
            if (!built)
                continue;
            ++pairsRead;
            PAIR_KEY key;
            CAddressPairs::BuildPairKey(&record, &key);
            for (const PAIR_FRAME* read : {&fromPacket, &fromFacts}) {
                EXPECT_EQ(std::memcmp(&read->Key, &key, sizeof(key)), 0) << frameNumber;
                EXPECT_EQ(read->Port1, record.Port1) << frameNumber;
                EXPECT_EQ(read->Port2, record.Port2) << frameNumber;
                EXPECT_EQ(read->FromAddress1, fromPacket.FromAddress1) << frameNumber;
            }
            // The record built from the read frame, counted with the side it knows, is the record the
            // packet path builds and counts.
            ADDRESS_PAIR_STATISTICS fromRead;
            CAddressPairs::InitPairRecord(fromFacts, frame.Time(), &fromRead);
            pairs.UpdatePairRecord(frame.Get(), &record, frame.Time());
            CAddressPairs::UpdatePairRecord(frame.Get(), &fromRead, frame.Time(), fromFacts.FromAddress1);
            EXPECT_EQ(std::memcmp(&fromRead, &record, sizeof(record)), 0) << frameNumber;
            // Counted from the facts alone, the same.
            ADDRESS_PAIR_STATISTICS countedFromFacts;
            CAddressPairs::InitPairRecord(fromFacts, frame.Time(), &countedFromFacts);
            CAddressPairs::UpdatePairRecord(facts, &countedFromFacts, frame.Time(), fromFacts.FromAddress1);
            EXPECT_EQ(std::memcmp(&countedFromFacts, &record, sizeof(record)), 0) << frameNumber;
            if (headersOnly)
                continue;
            // The short form of an IPv4 TCP or UDP pair holds the same key and side, and every such
            // frame has one.
            IP_PAIR_WORDS words{};
            const bool shortForm = CAddressPairs::ReadIpPairWords(facts, facts.ServicePort, &words);
            EXPECT_EQ(shortForm, record.EtherType == ETHERTYPE_IPV4 && (record.SubProtocol == 6 || record.SubProtocol == 17))
                << frameNumber;
            if (shortForm) {
                PAIR_KEY expanded;
                CAddressPairs::ExpandIpPairKey(words, &expanded);
                EXPECT_EQ(std::memcmp(&expanded, &key, sizeof(key)), 0) << frameNumber;
                EXPECT_EQ(words.FromAddress1, fromPacket.FromAddress1) << frameNumber;
            }
        }

        TCP_PAIR_STATISTICS connection;
        const bool tcpBuilt = tcp.InitTcpPairRecord(frame.Get(), frame.Time(), &connection) != nullptr;
        TCP_PAIR_KEY fromPacket{};
        TCP_PAIR_KEY fromFacts{};
        ASSERT_EQ(CTcpConnections::ReadTcpPairKey(frame.Get(), &fromPacket), tcpBuilt) << frameNumber;
        ASSERT_EQ(CTcpConnections::ReadTcpPairKey(frame.Get(), facts, &fromFacts), tcpBuilt) << frameNumber;
        if (tcpBuilt) {
            TCP_PAIR_KEY key;
            CTcpConnections::BuildTcpPairKey(&connection, &key);
            EXPECT_EQ(std::memcmp(&fromPacket, &key, sizeof(key)), 0) << frameNumber;
            EXPECT_EQ(std::memcmp(&fromFacts, &key, sizeof(key)), 0) << frameNumber;
        }
        // The short form of an IPv4 TCP connection holds the same key, and every such frame has one.
        TCP_PAIR_WORDS tcpWords{};
        const bool tcpShortForm = CTcpConnections::ReadTcpPairWords(facts, &tcpWords);
        EXPECT_EQ(tcpShortForm, tcpBuilt && connection.EtherType == ETHERTYPE_IPV4) << frameNumber;
        if (tcpShortForm && tcpBuilt) {
            TCP_PAIR_KEY expanded;
            CTcpConnections::ExpandTcpPairKey(tcpWords, &expanded);
            EXPECT_EQ(std::memcmp(&expanded, &fromFacts, sizeof(expanded)), 0) << frameNumber;
        }
    }
    pcap_close(pcap);
    EXPECT_GT(pairsRead, 0);
}

// Damaged IPv4 UDP and TCP headers: a total length that does not cover the header (no pair), one that
// does, and the frame cut at every byte; the facts must refuse or read each as the packet's getters do.
TEST(PairKeysFromFactsDamaged, AgreeWithTheGettersOnEveryCutAndTotalLength)
{
    const Bytes udp = {0x04, 0x00, 0x00, 0x35, 0x00, 0x0c, 0x00, 0x00, 0xde, 0xad, 0xbe, 0xef};
    for (const unsigned totalLength : {0u, 19u, 20u, 32u, 1500u})
    for (const BYTE protocol : {BYTE{17}, BYTE{6}}) {
        Bytes bytes = IPv4Frame(protocol, "10.1.2.3", "10.4.5.6", udp);
        bytes[14 + 2] = static_cast<BYTE>(totalLength >> 8);
        bytes[14 + 3] = static_cast<BYTE>(totalLength);
        for (size_t captured = 0; captured <= bytes.size(); ++captured) {
            Frame frame(bytes, 0x01D0000000000000ULL, captured);
            FRAME_FACTS facts;
            GatherFrameFacts(*frame.Get(), -1, &facts);
            PAIR_FRAME fromPacket{};
            PAIR_FRAME fromFacts{};
            Frame again(bytes, 0x01D0000000000000ULL, captured);
            const bool read = CAddressPairs::ReadPairFrame(again.Get(), FALSE, &fromPacket);
            ASSERT_EQ(CAddressPairs::ReadPairFrame(frame.Get(), facts, facts.ServicePort, FALSE, &fromFacts), read)
                << "total length " << totalLength << ", captured " << captured;
            if (read) {
                EXPECT_EQ(std::memcmp(&fromFacts.Key, &fromPacket.Key, sizeof(fromPacket.Key)), 0)
                    << "total length " << totalLength << ", captured " << captured;
            }
            IP_PAIR_WORDS words{};
            ASSERT_EQ(CAddressPairs::ReadIpPairWords(facts, facts.ServicePort, &words), read)
                << "total length " << totalLength << ", captured " << captured;
            if (read) {
                PAIR_KEY expanded;
                CAddressPairs::ExpandIpPairKey(words, &expanded);
                EXPECT_EQ(std::memcmp(&expanded, &fromPacket.Key, sizeof(expanded)), 0)
                    << "total length " << totalLength << ", captured " << captured;
            }
            // A TCP connection's short form is read exactly where its whole key is, and holds it.
            TCP_PAIR_KEY tcpKey{};
            Frame third(bytes, 0x01D0000000000000ULL, captured);
            const bool tcpRead = CTcpConnections::ReadTcpPairKey(third.Get(), &tcpKey);
            TCP_PAIR_WORDS tcpWords{};
            ASSERT_EQ(CTcpConnections::ReadTcpPairWords(facts, &tcpWords), tcpRead)
                << "protocol " << int{protocol} << ", total length " << totalLength << ", captured " << captured;
            if (tcpRead) {
                TCP_PAIR_KEY expanded;
                CTcpConnections::ExpandTcpPairKey(tcpWords, &expanded);
                EXPECT_EQ(std::memcmp(&expanded, &tcpKey, sizeof(expanded)), 0)
                    << "total length " << totalLength << ", captured " << captured;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Captures, PairKeysFromFacts,
                         ::testing::Values("ppa_http.cap", "tcpdump_pppoe.pcap", "ppa_arp.pcap", "ppa_icmp.pcap",
                                           "ppa_destunreachable.pcap", "tcpdump_IGMP_V1.pcap",
                                           "tcpdump_OSPFv3_broadcast_adjacency.pcap", "tcpdump_3560_CDP.pcap",
                                           "zeek_netbios-split-session-msg.pcap", "tcpdump_ripv1v2.pcap",
                                           "tcpdump_EIGRP_goodbye.pcap", "ndpi_sip.pcap"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
