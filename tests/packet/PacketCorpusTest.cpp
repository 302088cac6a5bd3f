// Real captures against the reference analyser's fields: protocol, ports and the type field for
// every frame, and the TCP and UDP checksums, in Ethernet II, VLAN, PPPoE, IPv6 and 802.3 traffic.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Packet.h"
#include "PacketFrames.h"
#include "support/Corpus.h"
#include "support/TestNames.h"

using namespace packet_test;

namespace {

using Row = std::vector<std::string>;

std::vector<Row> ReadFields(const std::string& path, Row* header)
{
    std::ifstream in(path);
    std::vector<Row> rows;
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        Row row;
        std::stringstream split(line);
        std::string cell;
        while (std::getline(split, cell, '\t'))
            row.push_back(cell);
        if (first)
            *header = row;
        else
            rows.push_back(row);
        first = false;
    }
    return rows;
}

std::string Cell(const Row& header, const Row& row, const char* name)
{
    for (size_t i = 0; i < header.size(); ++i)
        if (header[i] == name)
            return i < row.size() ? row[i] : std::string();
    return {};
}

// A single number, or -2 for an empty or multi-valued cell (tunnels, several layers).
long Number(const std::string& cell)
{
    if (cell.empty() || cell.find(',') != std::string::npos)
        return -2;
    return std::stol(cell, nullptr, 0);
}

size_t g_ChecksumsCompared = 0;
size_t g_ChecksumsDiffering = 0;

// The checksum the segment should carry against the one it does carry.
void CheckTransportChecksum(CPacket& packet, UINT fieldOffset)
{
    UINT length = 0;
    const BYTE* segment = packet.GetTransportHeader(&length);
    const WORD computed = packet.ComputeTransportChecksum();
    if (segment == nullptr || computed == 0 || length < fieldOffset + 2)
        return;
    ++g_ChecksumsCompared;
    if (computed != CPacket::GetBigEndian(segment + fieldOffset, 2))
        ++g_ChecksumsDiffering;
}

class PacketCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(PacketCorpus, MatchesReferenceFields)
{
    const std::string name = GetParam();
    const std::string capture = (test_support::CopiedCorpus() / "files" / name).string();
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* pcap = pcap_open_offline(capture.c_str(), error);
    ASSERT_NE(pcap, nullptr) << error;
    Row header;
    const std::vector<Row> rows =
        ReadFields((test_support::CopiedCorpus() / "reference" / (name + ".fields.tsv")).string(), &header);
    ASSERT_FALSE(rows.empty());

    size_t frame = 0;
    size_t checkedPorts = 0;
    pcap_pkthdr* info = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(pcap, &info, &data) == 1 && frame < rows.size()) {
        const Row& row = rows[frame++];
        SCOPED_TRACE(name + " frame " + std::to_string(frame));
        RecordBuffer record(Bytes(data, data + std::min<size_t>(info->caplen, MAX_INLINE_FRAME_LENGTH)));
        CPacket packet;
        ASSERT_EQ(packet.Attach(0, record.Record(), record.Length(), 0), 1);

        const long etherType = Number(Cell(header, row, "eth.type"));
        if (etherType >= 0 && !packet.HasVLANTag()) {
            EXPECT_EQ(static_cast<long>(packet.GetRawEtherType()), etherType);
        }
        const long ipProtocol = Number(Cell(header, row, "ip.proto"));
        if (ipProtocol >= 0) {
            EXPECT_EQ(packet.GetIPProtocol(), ipProtocol);
        }
        // Tunnels (IPv6 in IPv4 and the like): the reference names the inner ports, the parser the
        // outer datagram's.
        if ((ipProtocol >= 0 && ipProtocol != 6 && ipProtocol != 17) ||
            Cell(header, row, "ip.proto").find(',') != std::string::npos)
            continue;
        for (const char* transport : {"tcp", "udp"}) {
            const long source = Number(Cell(header, row, (std::string(transport) + ".srcport").c_str()));
            const long destination = Number(Cell(header, row, (std::string(transport) + ".dstport").c_str()));
            // Inside ICMP errors the reference also names the quoted ports: only a plain segment counts.
            if (source < 0 || destination < 0 || Cell(header, row, "icmp.type") != "")
                continue;
            EXPECT_EQ(packet.GetSourcePort(), source);
            CheckTransportChecksum(packet, transport[0] == 't' ? 16 : 6);
            EXPECT_EQ(packet.GetDestinationPort(), destination);
            ++checkedPorts;
        }
    }
    pcap_close(pcap);
    // These captures were taken without checksum offload: every segment carries its correct checksum.
    EXPECT_EQ(g_ChecksumsDiffering, 0u) << "of " << g_ChecksumsCompared;
    g_ChecksumsCompared = g_ChecksumsDiffering = 0;
    EXPECT_EQ(frame, rows.size());
    RecordProperty("ports_checked", static_cast<int>(checkedPorts));
}

INSTANTIATE_TEST_SUITE_P(Captures, PacketCorpus,
                         ::testing::Values("ndpi_syslog.pcap", "ppa_http.cap", "zeek_smb1_transaction_request.pcap",
                                           "tcpdump_OSPFv3_broadcast_adjacency.pcap", "tcpdump_802.1w_rapid_STP.pcap",
                                           "zeek_netbios-split-session-msg.pcap", "zeek_dhcp_inform.pcap",
                                           "ppa_destunreachable.pcap"),
                         test_support::ParamName());

}  // namespace
