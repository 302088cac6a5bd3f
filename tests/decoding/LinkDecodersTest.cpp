// The decoders of the layers beside IP: the packet list's summaries of the hand-made frames, the
// hand-over from IPX to the decoders that the view holds, frames cut to a snapshot length, and the
// corpus frames that carry these protocols checked against the reference values.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "CaptureTreeText.h"
#include "DissectorTestSupport.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace dissector_test;
namespace fs = std::filesystem;

namespace {

packet_test::Bytes LinkFrame(const char* name)
{
    for (NamedFrame& frame : LinkDecoderFrames())
        if (std::string_view(frame.Name) == name)
            return frame.Frame;
    ADD_FAILURE() << "no frame " << name;
    return {};
}

namespace {
struct SummaryCase {
    const char* Name;  // a frame of LinkDecoderFrames
    DecoderSlot Slot;
    const char* Expected;  // null: the decoder gives no summary
};
}  // namespace

const SummaryCase kSummaryCases[] = {
    {"arp_request_padded", DecoderSlot::ARP, "ARP Who has 192.0.2.2? Tell 192.0.2.1"},
    {"arp_reply", DecoderSlot::ARP, "ARP 192.0.2.1 is at 00:0C:29:01:02:03"},
    {"arp_vlan_tagged", DecoderSlot::ARP, "ARP Who has 192.0.2.2? Tell 192.0.2.1"},
    {"arp_short_payload", DecoderSlot::ARP, "Ethernet Type: 0x0806 (ARP)"},
    {"rarp_request", DecoderSlot::RARP,
     "RARP OP: 3 (REQ) HW: Type: 1, Length= 6, Src MAC: 00:0C:29:01:02:03 Src IP: 192.0.2.1 Dst IP: 192.0.2.2"},
    {"aarp_probe_snap", DecoderSlot::AARP, "AppleTalk ARP Is there a AT-65281.42?"},
    {"ddp_snap_datagram", DecoderSlot::DDP, "AppleTalk DDP NBP, NET: SRC= 2, DST= 1 NODE: SRC= 4, DST= 3 SOCK: SRC= 254, DST= 253"},
    {"gre_pptp_data", DecoderSlot::GRE, "GRE TYPE: 0x880B (PPP) SEQ: 5 ACK: 4"},
    {"gre_plain_ip", DecoderSlot::GRE, "GRE TYPE: 0x0800 (IP)"},
    {"loopback_forward_then_reply", DecoderSlot::Loopback, "Configuration Test Protocol Forward Data"},
    {"ipx_rip_response_three_entries", DecoderSlot::IPX, "IPX RIP (0x453->0x453) Response"},
    {"ipx_dynamic_sockets", DecoderSlot::IPX, "IPX 0x4003->0x4005 (Dynamically Assigned)"},
    {"spx_ii_negotiate", DecoderSlot::IPX, "IPX SPX II  (0x4003->0x4005)"},
    {"spx_plain", DecoderSlot::IPX, "IPX SPX  (0x4003->0x4005)"},
    {"ipx_ncp_request", DecoderSlot::IPX, "IPX NCP (0x4003->0x451) Request, SEQ= 7"},
    {"ipx_sap_query", DecoderSlot::IPX, "IPX SAP (0x4001->0x452) General Service Request"},
    {"ipx_netbios_routes_name_query", DecoderSlot::IPX,
     "IPX NetBIOS (0x455->0x455) Name Query, NAME= WORKGROUP      <1D> (Local Master Browser)"},
    {"ipx_sap_operation_five", DecoderSlot::IPX, "IPX SAP (0x452->0x452) unknown"},
    {"stp_exactly_35_bytes", DecoderSlot::STP, "Spanning Tree ROOT- 32768/00:01:02:03:04:05 COST: 4 PORT: 0x8001"},
    {"cdp_tlvs_then_end", DecoderSlot::CDP, "Cisco Discovery Protocol, TTL: 180"},
    {"cdp_cut_value", DecoderSlot::CDP, nullptr},
    {"cgmp_join_two_pairs", DecoderSlot::CGMP, "Cisco Group Management Protocol Join"},
    {"cgmp_ethertype_2001", DecoderSlot::CGMP, nullptr},
    {"stp_llc_config_bpdu", DecoderSlot::STP, "Spanning Tree ROOT- 32768/00:01:02:03:04:05 COST: 19 PORT: 0x8001"},
    {"stp_pvst_snap_large_cost", DecoderSlot::STP, "Spanning Tree ROOT- 32768/00:01:02:03:04:05 COST: 200000 PORT: 0x8001"},
    {"vtp_summary_advert", DecoderSlot::VTP, "VTP Summary-Advert (1), VER: 1"},
    {"vtp_join", DecoderSlot::VTP, "VTP unknown (4), VER: 1"},
};

class LinkDecoderSummary : public ::testing::TestWithParam<SummaryCase> {
protected:
    ProgramServices services;
};

TEST_P(LinkDecoderSummary, WritesTheSummaryLine)
{
    Decoder decoder;
    const packet_test::Bytes frame = LinkFrame(GetParam().Name);
    packet_test::RecordBuffer record(frame);
    CPacket packet(1, record.Record(), record.Length(), 0);
    CProtocolDecoder* summary = decoder.View.GetDecoder(GetParam().Slot);
    ASSERT_NE(summary, nullptr);
    summary->Attach(&packet, 0);
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    char text[DECODER_SUMMARY_TEXT_SIZE] = "untouched";
    const BOOL written = summary->Summary(0, payload, length, text);
    if (GetParam().Expected == nullptr) {
        EXPECT_FALSE(written) << text;
        return;
    }
    ASSERT_TRUE(written);
    EXPECT_STREQ(text, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Dissector, LinkDecoderSummary, ::testing::ValuesIn(kSummaryCases), test_support::ParamName());

// A stand-in for a decoder that another part of the program provides: it takes every hand-over and
// shows the bytes it was given under a node of its own.
class CTakeAllDecoder : public CProtocolDecoder {
public:
    explicit CTakeAllDecoder(const char* title) : m_Title(title) {}
    BOOL Recognise(intptr_t start) override
    {
        Seen = start;
        return TRUE;
    }
    int Decode(intptr_t /*start*/) override
    {
        AddRawData(m_Title, TVI_ROOT);
        return m_Offset;
    }
    intptr_t Seen = 0;

private:
    const char* m_Title;
};

TEST(IPXHandOver, InstalledDecodersTakeTheDataOfTheirSockets)
{
    ProgramServices services;
    Decoder decoder;
    CTakeAllDecoder igrp("IGRP stand-in");
    CTakeAllDecoder snmp("SNMP stand-in");
    decoder.View.SetDecoder(DecoderSlot::IGRP, &igrp);
    decoder.View.SetApplicationDecoder(ApplicationDecoder::SNMP, &snmp);

    const packet_test::Bytes igrpFrame = LinkFrame("ipx_igrp_without_decoder");
    std::string text = decoder.Decode(igrpFrame);
    EXPECT_NE(text.find("IGRP stand-in |  | \n  0000 | [44]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Protocol Data"), std::string::npos) << text;
    EXPECT_NE(igrp.Seen, 0);

    text = decoder.Decode(LinkFrame("ipx_snmp_without_decoder"));
    EXPECT_NE(text.find("Simple Network Monitoring Protocol (SNMP) |  | \nSNMP stand-in"), std::string::npos) << text;

    // Emptied again, the slots show the data as the IPX decoder's own "Protocol Data".
    decoder.View.SetDecoder(DecoderSlot::IGRP, nullptr);
    decoder.View.SetApplicationDecoder(ApplicationDecoder::SNMP, nullptr);
    text = decoder.Decode(igrpFrame);
    EXPECT_NE(text.find("  Protocol Data |  | "), std::string::npos) << text;
}

// Frames written by a capturing tool with a short snapshot length: the wire length exceeds the
// captured bytes.
TEST(SnapshotLength, CutFramesShowTheirHeaders)
{
    ProgramServices services;
    Decoder decoder;
    const packet_test::Bytes tcp = FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + 1400).Tcp(1025, 80).Fill(1400, 0x41).Get();
    std::string text = decoder.Decode(tcp, 68);
    EXPECT_NE(text.find("Source IP: | [26]   | 192.0.2.1"), std::string::npos) << text;
    EXPECT_NE(text.find("Destination Port:"), std::string::npos) << text;
    EXPECT_EQ(text.find("IPv4 |  | \n  0000"), std::string::npos) << text;

    const packet_test::Bytes udp = FrameBuilder().Ethernet(0x86DD).IPv6(17, 8 + 500).Udp(5353, 53, 500).Fill(500, 0x42).Get();
    text = decoder.Decode(udp, 70);
    EXPECT_NE(text.find("Source Port:"), std::string::npos) << text;

    // The same datagram whose frame was captured whole but claims more keeps its raw-data node.
    packet_test::Bytes whole(tcp.begin(), tcp.begin() + 68);
    text = decoder.Decode(whole);
    EXPECT_NE(text.find("IPv4 |  | \n  0000 | [14]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Source IP:"), std::string::npos) << text;
}

// ---- Corpus frames ---------------------------------------------------------------------------------

bool HasTopLevelNode(const COXTreeCtrl& tree, const std::string& title)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item, 0) == title)
            return true;
    return false;
}

std::string FirstValue(const COXTreeCtrl& tree, const char* label)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item))
        if (tree.GetItemText(item, 0) == label)
            return std::string(tree.GetItemText(item, 2));
    return {};
}

// The node each protocol of the reference's stack gets from our decoders.
const std::pair<const char*, const char*> kProtocolNodes[] = {
    {":arp", "Address Resolution Protocol"},
    {":loop", "Configuration Test Protocol"},
    {":cdp", "Cisco Discovery Protocol"},
    {":stp", "Spanning Tree Protocol"},
    {":gre", "Generic Routing Encapsulation"},
    {":ipx", "Internetwork Packet Exchange"},
    {"llc:aarp", "AppleTalk Address Resolution Protocol"},
    {"llc:ddp", "AppleTalk Datagram Delivery Protocol"},
};

const char* const kCorpusFiles[] = {
    "ppa_arp.pcap",
    "tcpdump_loopback.pcap",
    "tcpdump_3560_CDP.pcap",
    "pcapplusplus_Stp.pcap",
    "tcpdump_MSTP_Intra-Region_BPDUs.pcap",
    "tcpdump_802.1w_rapid_STP.pcap",
    "pcapplusplus_GrePackets.cap",
    "wpdn_fortworth101.pkt",
    "wpdn_stats_report_test.pkt",
};

class LinkDecoderCorpus : public ::testing::TestWithParam<const char*> {
protected:
    ProgramServices services;
};

TEST_P(LinkDecoderCorpus, FramesDecodeWithTheReferenceValues)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    const fs::path reference = test_support::SharedCorpus() / "reference";
    const auto stacks = test_support::ReadReferenceTable(reference / (std::string(GetParam()) + ".protocols.tsv"));
    const auto fields = test_support::ReadReferenceTable(reference / (std::string(GetParam()) + ".fields.tsv"));
    ASSERT_FALSE(stacks.empty());
    Decoder decoder;
    int checked = 0;
    const std::string message = DecodeCaptureFile((test_support::SharedCorpus() / "files" / GetParam()).string(), decoder.View,
                                                  [&](int number, CPacket&) {
        const COXTreeCtrl& tree = decoder.View.GetTree();
        const std::string where = std::string(GetParam()) + " frame " + std::to_string(number);
        const auto stack = stacks.find(number);
        ASSERT_NE(stack, stacks.end()) << where;
        const std::string protocols = stack->second.at("frame.protocols");
        // The packet model reads a length field after a VLAN tag as a type, so 802.2 frames inside a
        // tag reach no LLC decoder (they show as raw bytes, as any unknown type does).
        if (protocols.find(":vlan:llc") != std::string::npos)
            return;
        for (const auto& [token, title] : kProtocolNodes) {
            const size_t at = protocols.find(token);
            const size_t end = at + std::string_view(token).size();
            if (at == std::string::npos || (end < protocols.size() && protocols[end] != ':'))
                continue;
            ++checked;
            EXPECT_TRUE(HasTopLevelNode(tree, title)) << where << " " << protocols << "\n" << RenderTreeText(tree);
        }
        const auto row = fields.find(number);
        if (row == fields.end())
            return;
        auto field = [&](const char* name) {
            const auto it = row->second.find(name);
            return it == row->second.end() ? std::string() : it->second.substr(0, it->second.find(','));
        };
        if (!field("arp.opcode").empty()) {
            const std::string operation = FirstValue(tree, "Operation code:");
            EXPECT_EQ(operation.substr(0, operation.find(' ')), field("arp.opcode")) << where;
        }
        if (protocols.find(":gre") != std::string::npos) {
            EXPECT_EQ(FirstValue(tree, "Source IP:"), field("ip.src")) << where;
            EXPECT_EQ(FirstValue(tree, "Destination IP:"), field("ip.dst")) << where;
        }
    });
    EXPECT_EQ(message, "") << GetParam();
    EXPECT_GT(checked, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Dissector, LinkDecoderCorpus, ::testing::ValuesIn(kCorpusFiles), test_support::ParamName());

// A capture written with a short snapshot length: its cut frames show the addresses and ports that
// the reference lists for them.
TEST(SnapshotLength, CutCorpusFramesAgreeWithTheReference)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    ProgramServices services;
    const char* file = "tcptrace_reno.epeek.gz";
    const fs::path reference = test_support::SharedCorpus() / "reference";
    const auto stacks = test_support::ReadReferenceTable(reference / (std::string(file) + ".protocols.tsv"));
    const auto fields = test_support::ReadReferenceTable(reference / (std::string(file) + ".fields.tsv"));
    Decoder decoder;
    int cut = 0;
    DecodeCaptureFile((test_support::SharedCorpus() / "files" / file).string(), decoder.View, [&](int number, CPacket&) {
        const auto& stack = stacks.at(number);
        if (std::stoul(stack.at("frame.len")) <= std::stoul(stack.at("frame.cap_len")))
            return;
        const auto& row = fields.at(number);
        if (row.count("ip.src") == 0 || row.at("ip.src").empty())
            return;
        ++cut;
        const COXTreeCtrl& tree = decoder.View.GetTree();
        const std::string where = std::string(file) + " frame " + std::to_string(number);
        EXPECT_EQ(FirstValue(tree, "Source IP:"), row.at("ip.src")) << where;
        EXPECT_EQ(FirstValue(tree, "Destination IP:"), row.at("ip.dst")) << where;
        if (row.count("tcp.srcport") != 0 && !row.at("tcp.srcport").empty()) {
            const std::string source = FirstValue(tree, "Source Port:");
            const std::string destination = FirstValue(tree, "Destination Port:");
            EXPECT_EQ(source.substr(0, source.find(' ')), row.at("tcp.srcport")) << where;
            EXPECT_EQ(destination.substr(0, destination.find(' ')), row.at("tcp.dstport")) << where;
        }
    });
    EXPECT_GT(cut, 0);
}

// Every prefix of every frame of these captures stays inside its bytes.
TEST(LinkDecoderCorpusDamage, EveryPrefixStaysInsideTheFrame)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    ProgramServices services;
    for (const char* file : kCorpusFiles) {
        std::vector<packet_test::Bytes> frames;
        Decoder reader;
        DecodeCaptureFile((test_support::SharedCorpus() / "files" / file).string(), reader.View, [&](int, CPacket& packet) {
            UINT captured = 0;
            const BYTE* bytes = packet.GetFrame(&captured);
            const int type = packet.GetEtherType();
            // The frames of these decoders; the IP frames are covered by the dissector's own tests.
            if (type != ETHERTYPE_IPV4 && type != ETHERTYPE_IPV6 && frames.size() < 200)
                frames.emplace_back(bytes, bytes + captured);
        });
        Decoder decoder;
        for (const packet_test::Bytes& frame : frames) {
            for (size_t captured = 0; captured <= frame.size(); ++captured) {
                decoder.Decode(frame, captured);
                const COXTreeCtrl& tree = decoder.View.GetTree();
                for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
                    if (!tree.HasItemData(item))
                        continue;
                    const FIELD_ITEM_DATA data = tree.GetItemData(item);
                    ASSERT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured) << file;
                }
            }
        }
    }
}

}  // namespace
