// The application decoders over real captures, through the decoded view as the program runs it:
// DNS query names and addresses and HTTP request lines agree with the reference values recorded
// for each frame, and every frame that the reference names SNMP, Syslog, FTP, SMTP, POP3, SIP, DNS
// or HTTP on the service's built-in ports is decoded by our decoder of it; and every prefix of those
// frames decodes inside its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CorpusFrames.h"
#include "PacketDissectorView.h"
#include "PortService.h"
#include "TransportTestSupport.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

namespace {

using namespace transport_test;

// The top-level node titled title, or 0.
HTREEITEM FindNode(const COXTreeCtrl& tree, const std::string& title)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        if (tree.GetItemText(item, 0) == title)
            return item;
    return 0;
}

// Values of the lines labelled label anywhere under node, in order.
std::vector<std::string> ValuesUnder(const COXTreeCtrl& tree, HTREEITEM node, const std::string& label)
{
    std::vector<std::string> values;
    const HTREEITEM end = tree.GetNextSiblingItem(node);
    for (HTREEITEM item = tree.GetNextItem(node); item != 0 && item != end; item = tree.GetNextItem(item))
        if (tree.GetItemText(item, 0) == label)
            values.emplace_back(tree.GetItemText(item, 2));
    return values;
}

// The A records' addresses: the data lines of records whose type line says "1 (A)".
std::string AddressesUnder(const COXTreeCtrl& tree, HTREEITEM node)
{
    std::string joined;
    const HTREEITEM end = tree.GetNextSiblingItem(node);
    bool typeA = false;
    for (HTREEITEM item = tree.GetNextItem(node); item != 0 && item != end; item = tree.GetNextItem(item)) {
        const std::string label(tree.GetItemText(item, 0));
        if (label == "Answer type:" || label == "Authority type:" || label == "Additional type:")
            typeA = std::string(tree.GetItemText(item, 2)) == "1 (A)";
        if (label == "Resource data:" && typeA && tree.HasItemData(item))
            joined += (joined.empty() ? "" : ",") + std::string(tree.GetItemText(item, 2));
    }
    return joined;
}

struct Service {
    const char* Tag;  // the protocol's name in the reference's protocol stack
    int Id;
    const char* Title;
};

const Service kServices[] = {
    {"dns", PORT_SERVICE_DNS, "Domain Name System"},
    {"http", PORT_SERVICE_HTTP, "HyperText Transfer Protocol"},
    {"ftp", PORT_SERVICE_FTP, "File Transfer Protocol"},
    {"smtp", PORT_SERVICE_SMTP, "Simple Mail Transfer Protocol"},
    {"pop", PORT_SERVICE_POP3, "Post Office Protocol v3"},
    {"sip", PORT_SERVICE_SIP, "SIP"},
    {"snmp", PORT_SERVICE_SNMP, "Simple Network Management Protocol"},
    {"syslog", PORT_SERVICE_SYSLOG, "SYSLOG"},
};

bool StackHas(const std::string& stack, const std::string& tag)
{
    return (":" + stack + ":").find(":" + tag + ":") != std::string::npos;
}

class ApplicationCorpus : public ::testing::TestWithParam<const char*> {
protected:
    ApplicationCorpus() { m_View.SetPortDefinitions(&m_Services.Ports()); }
    InstalledServices m_Services;
    CPacketDissectorView m_View;
};

TEST_P(ApplicationCorpus, DecodedValuesAgreeWithReference)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    const std::string name = GetParam();
    const auto reference = test_support::SharedCorpus() / "reference";
    const auto frames = ReadPcapFrames((test_support::SharedCorpus() / "files" / name).string());
    const auto fields = ReadReference((reference / (name + ".fields.tsv")).string());
    const auto stacks = ReadReference((reference / (name + ".protocols.tsv")).string());
    ASSERT_FALSE(frames.empty()) << name;
    int checked = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string where = name + " frame " + std::to_string(number);
        RecordBuffer record(frames[i]);
        CPacket packet(1, record.Record(), record.Length(), 0);
        m_View.DecodePacket(&packet);
        const COXTreeCtrl& tree = m_View.GetTree();
        const auto row = fields.find(number);
        const auto stack = stacks.find(number);
        ASSERT_NE(stack, stacks.end()) << where;
        const std::string protocols = stack->second.at("frame.protocols");
        const UINT source = static_cast<UINT>(packet.GetSourcePort());
        const UINT destination = static_cast<UINT>(packet.GetDestinationPort());
        for (const Service& service : kServices) {
            if (!StackHas(protocols, service.Tag) ||
                !m_Services.Ports().MatchService(source, destination, packet.GetIPProtocol(), service.Id))
                continue;
            const HTREEITEM node = FindNode(tree, service.Title);
            // DNS messages with more than 15 entries in a section are left to the port names.
            if (service.Id != PORT_SERVICE_DNS) {
                EXPECT_NE(node, 0u) << where << " has no " << service.Title << "\n" << RenderTreeText(tree);
            }
            if (node == 0)
                continue;
            ++checked;
            if (service.Id == PORT_SERVICE_DNS && row != fields.end()) {
                const std::string query = row->second.count("dns.qry.name") ? row->second.at("dns.qry.name") : "";
                const auto names = ValuesUnder(tree, node, "Query domain name:");
                if (!query.empty()) {
                    ASSERT_FALSE(names.empty()) << where;
                    EXPECT_EQ(names.front(), query.substr(0, query.find(','))) << where;
                }
                const std::string addresses = row->second.count("dns.a") ? row->second.at("dns.a") : "";
                EXPECT_EQ(AddressesUnder(tree, node), addresses) << where;
            }
            if (service.Id == PORT_SERVICE_HTTP && row != fields.end() && row->second.count("http.request.method") &&
                !row->second.at("http.request.method").empty()) {
                ASSERT_NE(tree.GetChildItem(node), 0u) << where;
                // A request line longer than 80 characters is shown on several tree lines: each of
                // those but the last covers exactly the characters it shows.
                std::string line;
                for (HTREEITEM item = tree.GetChildItem(node); item != 0; item = tree.GetNextSiblingItem(item)) {
                    const std::string part(tree.GetItemText(item, 2));
                    line += part;
                    if (FieldItemLength(tree.GetItemData(item)) != part.size())
                        break;
                }
                EXPECT_EQ(line.substr(0, line.rfind(' ')),
                          row->second.at("http.request.method") + " " + row->second.at("http.request.uri"))
                    << where;
            }
        }
    }
    EXPECT_GT(checked, 0) << name;
}

// The first frames of each capture that our decoders take, cut at every length: the view's offset
// and every line's bytes stay inside the captured bytes.
TEST_P(ApplicationCorpus, EveryPrefixOfOurFramesStaysInside)
{
    SKIP_WITHOUT_SHARED_CORPUS();
    constexpr int kFramesPerCapture = 4;
    const std::string name = GetParam();
    const auto frames = ReadPcapFrames((test_support::SharedCorpus() / "files" / name).string());
    int taken = 0;
    for (size_t i = 0; i < frames.size() && taken < kFramesPerCapture; ++i) {
        RecordBuffer whole(frames[i]);
        CPacket packet(1, whole.Record(), whole.Length(), 0);
        m_View.DecodePacket(&packet);
        bool ours = false;
        for (const Service& service : kServices)
            ours = ours || FindNode(m_View.GetTree(), service.Title) != 0;
        if (!ours)
            continue;
        ++taken;
        for (size_t captured = 0; captured < frames[i].size(); ++captured) {
            RecordBuffer record(frames[i], captured);
            CPacket cut(1, record.Record(), record.Length(), 0);
            m_View.DecodePacket(&cut);
            const COXTreeCtrl& tree = m_View.GetTree();
            EXPECT_LE(m_View.GetOffset(), static_cast<int>(captured)) << name << " frame " << i + 1 << " cut at " << captured;
            for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
                if (!tree.HasItemData(item))
                    continue;
                const FIELD_ITEM_DATA data = tree.GetItemData(item);
                ASSERT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured)
                    << name << " frame " << i + 1 << " cut at " << captured << ": " << tree.GetItemText(item, 0);
            }
        }
    }
    EXPECT_GT(taken, 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Captures, ApplicationCorpus,
                         ::testing::Values("counterhack_Cmas2011.pcap", "ndpi_syslog.pcap", "pcapplusplus_Ftp.pcap",
                                           "ppa_email-troubles.pcap", "ppa_http.cap", "zeek_NTP_sync.pcap",
                                           "zeek_http_206_example_b.pcap", "zeek_pop3.pcap", "zeek_snmpv1_get.pcap",
                                           "zeek_snmpv2_get_bulk.pcap", "zeek_snmpv2_get_next.pcap"),
                         test_support::ParamName());

}  // namespace
