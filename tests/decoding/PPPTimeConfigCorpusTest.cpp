// The PPTP, RTP, BOOTP/DHCP and NTP decoders over real captures, through the decoded view: every
// frame the reference lists with one of these protocols is decoded by its decoder (not named by its
// port pair and dumped), DHCP host names agree with the reference, and every prefix of those frames
// decodes within its bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureTreeText.h"
#include "DissectorTestSupport.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

namespace {

namespace fs = std::filesystem;
using dissector_test::Bytes;
using dissector_test::RecordBuffer;

const fs::path kCaptures = test_support::CopiedCorpus() / "files";
const fs::path kReferences = test_support::CopiedCorpus() / "reference";

// The media streams of the SIP capture use ports that no built-in definition gives the RTP service:
// the user adds them, as the tests do here.
constexpr int kSipMediaPort = 30000;

// Built-in definitions with the SIP capture's media port added to "RTP", installed as the packet
// model's services for the life of the object.
class MediaPortServices {
public:
    MediaPortServices()
    {
        std::vector<PORT_DEFINITION> records;
        CPortDefinitions::GetBuiltInRecords(&records);
        for (PORT_DEFINITION& record : records)
            if (std::string(record.Name) == "RTP")
                record.Entries[1] = {kSipMediaPort, PORT_TRANSPORT_UDP};
        m_Ports.SetRecords(records);
        SetPacketServices(&m_Services);
    }
    ~MediaPortServices() { SetPacketServices(nullptr); }
    const CPortDefinitions& Ports() const { return m_Ports; }

private:
    CPortDefinitions m_Ports;
    CPortPacketServices m_Services{m_Ports};
};

// The node this program's decoder adds for the protocol stack the reference gives, or "" when the
// frame carries none of these protocols.
std::string ExpectedNode(const std::string& stack)
{
    auto has = [&](const char* protocol) { return (stack + ":").find(std::string(":") + protocol + ":") != std::string::npos; };
    if (has("icmp") || has("gre"))
        return "";  // quoted or tunnelled: not the transport's own payload
    if (has("dhcp") || has("bootp"))
        return "Bootstrap Protocol (BOOTP)";
    if (has("ntp"))
        return "Network Time Protocol";
    if (has("rtp"))
        return "Realtime Transport Protocol";
    if (has("pptp"))
        return "Point-to-Point Tunneling Protocol";
    return "";
}

std::vector<std::string> NodeTitles(const COXTreeCtrl& tree)
{
    std::vector<std::string> titles;
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextSiblingItem(item))
        titles.emplace_back(tree.GetItemText(item, 0));
    return titles;
}

// The data of the DHCP host name option as text, "" when the message has none.
std::string HostName(const COXTreeCtrl& tree, const Bytes& frame)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (tree.GetItemText(item, 0) != "Option code:" || tree.GetItemText(item, 2).rfind("12 (", 0) != 0)
            continue;
        const HTREEITEM length = tree.GetNextSiblingItem(item);
        const HTREEITEM data = length != 0 ? tree.GetNextSiblingItem(length) : 0;
        if (data == 0 || tree.GetItemText(data, 0) != "Option Data:")
            return "<no data line>";
        std::string name;
        for (HTREEITEM line = tree.GetChildItem(data); line != 0; line = tree.GetNextSiblingItem(line)) {
            const FIELD_ITEM_DATA range = tree.GetItemData(line);
            name.append(frame.begin() + FieldItemOffset(range), frame.begin() + FieldItemOffset(range) + FieldItemLength(range));
        }
        return name;
    }
    return "";
}

void ExpectLinesInside(const COXTreeCtrl& tree, size_t captured, const std::string& where)
{
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        if (!tree.HasItemData(item))
            continue;
        const FIELD_ITEM_DATA data = tree.GetItemData(item);
        EXPECT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured) << where << ": " << tree.GetItemText(item, 0);
    }
}

class PPPTimeConfigCorpus : public ::testing::TestWithParam<const char*> {
protected:
    MediaPortServices m_Services;
};

TEST_P(PPPTimeConfigCorpus, DecodedByTheirDecoders)
{
    const std::string name = GetParam();
    const auto protocols = test_support::ReadReferenceTable(kReferences / (name + ".protocols.tsv"));
    const fs::path fields = kReferences / (name + ".fields.tsv");
    const auto reference = fs::exists(fields) ? test_support::ReadReferenceTable(fields) : decltype(protocols){};
    CPacketDissectorView view;
    view.SetPortDefinitions(&m_Services.Ports());
    CPacketDissectorView prefixes;
    prefixes.SetPortDefinitions(&m_Services.Ports());
    int decoded = 0;
    const std::string message = DecodeCaptureFile((kCaptures / name).string(), view, [&](int number, CPacket& packet) {
        const std::string where = name + " frame " + std::to_string(number);
        const auto row = protocols.find(number);
        ASSERT_NE(row, protocols.end()) << where;
        const std::string node = ExpectedNode(row->second.at("frame.protocols"));
        if (node.empty())
            return;
        const std::vector<std::string> titles = NodeTitles(view.GetTree());
        const bool found = std::any_of(titles.begin(), titles.end(), [&](const std::string& t) { return t.rfind(node, 0) == 0; });
        EXPECT_TRUE(found) << where << ": no " << node;
        for (const std::string& title : titles)
            EXPECT_TRUE(title.rfind("UDP ", 0) != 0 && title.rfind("TCP ", 0) != 0) << where << ": " << title;
        UINT captured = 0;
        const BYTE* bytes = packet.GetFrame(&captured);
        const Bytes frame(bytes, bytes + captured);
        if (node.rfind("Bootstrap", 0) == 0) {
            const auto fieldRow = reference.find(number);
            ASSERT_NE(fieldRow, reference.end()) << where;
            EXPECT_EQ(HostName(view.GetTree(), frame), fieldRow->second.at("dhcp.option.hostname")) << where;
        }
        for (size_t cut = 0; cut < frame.size(); ++cut) {
            RecordBuffer record(frame, cut);
            CPacket part(1, record.Record(), record.Length(), 0);
            prefixes.DecodePacket(&part);
            ExpectLinesInside(prefixes.GetTree(), cut, where + " cut at " + std::to_string(cut));
        }
        ++decoded;
    });
    EXPECT_EQ(message, "") << name;
    EXPECT_GT(decoded, 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Captures, PPPTimeConfigCorpus,
                         ::testing::Values("tcpdump_ntp.pcap", "tcpdump_ntp-control.pcap", "zeek_NTP_sync.pcap",
                                           "ndpi_NTPv2.pcap", "ndpi_pptp.pcap", "pcapplusplus_GrePackets.cap",
                                           "ndpi_sip.pcap", "zeek_dhcp_inform.pcap", "ppa_email-troubles.pcap"),
                         test_support::ParamName());

}  // namespace
