// The routing protocol decoders over real captures: every frame that the reference's protocol
// stack says carries one of these protocols is decoded by its decoder through the decoded view (no
// fallback node), no other frame is, every line lies inside the frame, and the summary is the
// protocol's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BGPDecoder.h"
#include "HSRPDecoder.h"
#include "IGRPDecoder.h"
#include "OSPFDecoder.h"
#include "PIMDecoder.h"
#include "PacketDissectorView.h"
#include "RIPDecoder.h"
#include "TransportTestSupport.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

namespace {

using transport_test::Bytes;
using transport_test::DecodeRun;
using transport_test::InstalledServices;

struct ReferenceFrame {
    int Length = 0;         // frame.len
    std::string Protocols;  // frame.protocols, ':' between layers
};

std::map<int, ReferenceFrame> ReadProtocols(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::map<int, ReferenceFrame> frames;
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string number;
        std::string length;
        std::string captured;
        ReferenceFrame frame;
        if (std::getline(row, number, '\t') && std::getline(row, length, '\t') && std::getline(row, captured, '\t') &&
            std::getline(row, frame.Protocols, '\t')) {
            frame.Length = std::atoi(length.c_str());
            frames[std::atoi(number.c_str())] = frame;
        }
    }
    return frames;
}

bool CarriesLayer(const std::string& protocols, const std::string& layer)
{
    return (":" + protocols + ":").find(":" + layer + ":") != std::string::npos;
}

bool HasTopLevelNode(const COXTreeCtrl& tree, const char* title)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item, 0) == title)
            return true;
    return false;
}

struct CorpusCase {
    const char* Name;   // the capture
    const char* Layer;  // the reference's name of the protocol
    const char* Node;   // our decoder's protocol node
    const char* SummaryStart;  // how the decoder's summary begins (after the transport's part for BGP, HSRP and RIP)
};

const CorpusCase kCaptures[] = {
    {"tcpdump_HSRP_election.pcap", "hsrp", "Hot Standby Router Protocol", "HSRP "},
    {"ndpi_hsrp0.pcap", "hsrp", "Hot Standby Router Protocol", "HSRP "},
    {"tcpdump_EIGRP_subnet_up.pcap", "eigrp", "Enhanced IGRP", "EIGRP "},
    {"tcpdump_EIGRP_goodbye.pcap", "eigrp", "Enhanced IGRP", "EIGRP "},
    {"tcpdump_PIM-DM_pruning.pcap", "pim", "Protocol Independent Multicast", "PIMv2 "},
    {"tcpdump_PIMv2_bootstrap.pcap", "pim", "Protocol Independent Multicast", "PIMv2 "},
    {"tcpdump_PIM_register_register-stop.pcap", "pim", "Protocol Independent Multicast", "PIMv2 "},
    {"tcpdump_ripv1v2.pcap", "rip", "Routing Information Protocol", ""},
    {"tcpdump_bgp-4byte-asn.pcap", "bgp", "Border Gateway Protocol", "TYPE="},
    {"tcpdump_bgp-rt-prefix.pcap", "bgp", "Border Gateway Protocol", "TYPE="},
};

// One decoder of each protocol, as the packet list holds them for summaries.
struct SummaryDecoders {
    CBGPDecoder Bgp;
    CHSRPDecoder Hsrp;
    CIGRPDecoder Igrp;
    CPIMDecoder Pim;
    CRIPDecoder Rip;
    CProtocolDecoder& Of(const std::string& layer)
    {
        if (layer == "bgp")
            return Bgp;
        if (layer == "hsrp")
            return Hsrp;
        if (layer == "eigrp")
            return Igrp;
        if (layer == "pim")
            return Pim;
        return Rip;
    }
};

class RoutingCorpus : public ::testing::TestWithParam<CorpusCase> {
protected:
    InstalledServices m_Services;
    SummaryDecoders m_Summaries;
};

TEST_P(RoutingCorpus, DecodedWhereTheReferenceSaysAndOnlyThere)
{
    const CorpusCase& c = GetParam();
    const auto frames = test_support::ReadLibpcapEthernetFrames(test_support::CopiedCorpus() / "files" / c.Name);
    const auto reference = ReadProtocols(test_support::CopiedCorpus() / "reference" / (std::string(c.Name) + ".protocols.tsv"));
    ASSERT_FALSE(frames.empty()) << c.Name;
    ASSERT_EQ(reference.size(), frames.size()) << c.Name;
    CPacketDissectorView view;
    view.SetPortDefinitions(&m_Services.Ports());
    int decoded = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string where = std::string(c.Name) + " frame " + std::to_string(number);
        const ReferenceFrame& expected = reference.at(number);
        DecodeRun run(frames[i]);
        view.DecodePacket(&run.Packet);
        const COXTreeCtrl& tree = view.GetTree();
        const bool carries = CarriesLayer(expected.Protocols, c.Layer);
        EXPECT_EQ(HasTopLevelNode(tree, c.Node), carries) << where << " (" << expected.Protocols << ")\n" << RenderTreeText(tree);
        for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
            if (tree.HasItemData(item)) {
                EXPECT_LE(size_t{FieldItemOffset(tree.GetItemData(item))} + FieldItemLength(tree.GetItemData(item)),
                          frames[i].size())
                    << where;
            }
        if (carries) {
            ++decoded;
            const std::string summary = run.Summary(m_Summaries.Of(c.Layer));
            EXPECT_FALSE(summary.empty()) << where;
            EXPECT_EQ(summary.rfind(c.SummaryStart, 0), 0u) << where << ": " << summary;
        }
    }
    EXPECT_GT(decoded, 0) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Captures, RoutingCorpus, ::testing::ValuesIn(kCaptures), test_support::ParamName());

// IPv6 packets are not handed to the OSPF decoder by the view; asked directly, it reads the
// OSPFv3 header's common fields, and the packet length it shows is the IPv6 payload length that the
// reference's frame length gives.
TEST(RoutingCorpusOSPF, Version3HeadersAgreeWithFrameLengths)
{
    InstalledServices services;
    const char* name = "tcpdump_OSPFv3_broadcast_adjacency.pcap";
    const auto frames = test_support::ReadLibpcapEthernetFrames(test_support::CopiedCorpus() / "files" / name);
    const auto reference = ReadProtocols(test_support::CopiedCorpus() / "reference" / (std::string(name) + ".protocols.tsv"));
    ASSERT_FALSE(frames.empty());
    COSPFDecoder ospf;
    int checked = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (!CarriesLayer(reference.at(number).Protocols, "ospf"))
            continue;
        const std::string where = std::string(name) + " frame " + std::to_string(number);
        DecodeRun run(frames[i]);
        ospf.Attach(&run.Packet, 0);
        ASSERT_TRUE(ospf.Recognise(0)) << where;
        const int end = run.Decode(ospf, 14 + 40);
        EXPECT_LE(end, static_cast<int>(frames[i].size())) << where;
        const std::string text = run.Text();
        EXPECT_NE(text.find("Version: | [54]   | 3 @54+1"), std::string::npos) << where << "\n" << text;
        const std::string length = "Packet length: | [56]   | " + std::to_string(reference.at(number).Length - 14 - 40) + " @56+2";
        EXPECT_NE(text.find(length), std::string::npos) << where << "\n" << text;
        EXPECT_EQ(run.Summary(ospf).rfind("OSPF ", 0), 0u) << where;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
