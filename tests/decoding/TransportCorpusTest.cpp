// The TCP, UDP, ICMP and IGMP decoders over real captures: the field values they show agree with
// the reference values recorded for each frame, and every frame decodes within its bytes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CorpusFrames.h"
#include "ICMPDecoder.h"
#include "IGMPDecoder.h"
#include "TCPDecoder.h"
#include "TransportTestSupport.h"
#include "support/Corpus.h"
#include "support/TestNames.h"
#include "UDPDecoder.h"

namespace {

using namespace transport_test;

// The value column of the first line labelled label under the first protocol node.
std::string ValueOf(const COXTreeCtrl& tree, const char* label)
{
    for (HTREEITEM item = tree.GetChildItem(tree.GetRootItem()); item != 0; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item, 0) == label)
            return std::string(tree.GetItemText(item, 2));
    return "<missing>";
}

// The leading number of a value ("80 (HTTP)" gives "80"), or the first of a reference list.
std::string Leading(const std::string& text)
{
    const size_t end = text.find_first_of(" ,");
    return text.substr(0, end);
}

uint32_t Hex(const std::string& text)
{
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

class TransportCorpus : public ::testing::TestWithParam<const char*> {
protected:
    InstalledServices m_Services;
    CTCPDecoder m_TCP;
    CUDPDecoder m_UDP;
    CICMPDecoder m_ICMP;
    CIGMPDecoder m_IGMP;
};

TEST_P(TransportCorpus, FieldsAgreeWithReference)
{
    const std::string name = GetParam();
    const auto frames = ReadPcapFrames((test_support::CopiedCorpus() / "files" / name).string());
    const auto reference = ReadReference((test_support::CopiedCorpus() / "reference" / (name + ".fields.tsv")).string());
    ASSERT_FALSE(frames.empty()) << name;
    int checked = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        DecodeRun run(frames[i]);
        const int protocol = run.Packet.GetIPProtocol();
        const int type = run.Packet.GetEtherType();
        if (type != 0x0800 && type != 0x86DD)
            continue;
        CProtocolDecoder* decoder = protocol == 6    ? static_cast<CProtocolDecoder*>(&m_TCP)
                                    : protocol == 17 ? static_cast<CProtocolDecoder*>(&m_UDP)
                                    : protocol == 1  ? static_cast<CProtocolDecoder*>(&m_ICMP)
                                    : protocol == 2  ? static_cast<CProtocolDecoder*>(&m_IGMP)
                                                     : nullptr;
        if (decoder == nullptr)
            continue;
        const int end = run.Decode(*decoder, TransportOffset(frames[i]));
        ASSERT_LE(end, static_cast<int>(frames[i].size())) << name << " frame " << number;
        const auto found = reference.find(number);
        ASSERT_NE(found, reference.end()) << name << " frame " << number;
        const ReferenceRow& row = found->second;
        const std::string where = name + " frame " + std::to_string(number);
        if (protocol == 6) {
            EXPECT_EQ(Leading(ValueOf(run.Tree, "Source Port:")), Leading(row.at("tcp.srcport"))) << where;
            EXPECT_EQ(Leading(ValueOf(run.Tree, "Destination Port:")), Leading(row.at("tcp.dstport"))) << where;
            EXPECT_EQ(ValueOf(run.Tree, "Source Sequence #:"), Leading(row.at("tcp.seq_raw"))) << where;
            EXPECT_EQ(ValueOf(run.Tree, "Ack Sequence #:"), Leading(row.at("tcp.ack_raw"))) << where;
            EXPECT_EQ(Hex(ValueOf(run.Tree, "Session bits:")), Hex(Leading(row.at("tcp.flags"))) & 0xFF) << where;
        } else if (protocol == 17) {
            EXPECT_EQ(Leading(ValueOf(run.Tree, "Source Port:")), Leading(row.at("udp.srcport"))) << where;
            EXPECT_EQ(Leading(ValueOf(run.Tree, "Destination Port:")), Leading(row.at("udp.dstport"))) << where;
        } else if (protocol == 1) {
            EXPECT_EQ(Leading(ValueOf(run.Tree, "ICMP type:")), Leading(row.at("icmp.type"))) << where;
            EXPECT_EQ(Leading(ValueOf(run.Tree, "Code:")), Leading(row.at("icmp.code"))) << where;
            EXPECT_NE(run.Summary(*decoder), "") << where;
        } else {
            EXPECT_NE(ValueOf(run.Tree, "Type:"), "<missing>") << where;
            EXPECT_NE(run.Summary(*decoder), "") << where;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Captures, TransportCorpus,
                         ::testing::Values("ppa_icmp.pcap", "ppa_destunreachable.pcap", "ppa_osfingerprinting.pcap",
                                           "tcpdump_IGMP_V1.pcap", "tcpdump_igmpv3-queries.pcap",
                                           "pcapplusplus_IgmpPackets.pcap", "ndpi_nntp.pcap", "ndpi_sip.pcap",
                                           "ppa_http.cap", "pcapplusplus_Ftp.pcap", "ppa_telnet.pcap"),
                         test_support::ParamName());

}  // namespace
