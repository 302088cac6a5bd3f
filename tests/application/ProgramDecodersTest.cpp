// The decoders as the program starts them (StartDecoders over its port definitions), seen where a
// user meets them: the summary lines of a loaded capture's packet list carry the application
// protocols' own texts, not only the transport's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DecoderStartup.h"
#include "LocaleFormatter.h"
#include "PacketListRows.h"
#include "PortDefinitions.h"
#include "capturefiles/CaptureFileTestSupport.h"
#include "support/TestNames.h"

namespace {

struct SummaryCase {
    const char* Name;
    const char* Capture;  // in tests/data/corpus/files
    const char* Summary;  // one row's whole summary line
};

void PrintTo(const SummaryCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ProgramSummaries : public ::testing::TestWithParam<SummaryCase> {
protected:
    ProgramSummaries()
    {
        m_Ports.ResetToDefaults();
        StartDecoders(m_Ports);
    }
    ~ProgramSummaries() override { StopDecoders(); }

    // Every row's summary, as the packet list formats it.
    std::vector<std::string> Summaries(const std::string& capture)
    {
        capture_files_test::FileDocument document;
        CAPTURE_DOCUMENT_CONTEXT context = document->GetContext();
        context.Formatter = &m_Formatter;
        document->SetContext(context);
        const CAPTURE_LOAD_RESULT result = document.Load(std::string(ZELNA_TEST_DATA_DIR) + "/corpus/files/" + capture);
        EXPECT_EQ(result.Outcome, CaptureLoadOutcome::Loaded) << result.Message;
        CPacketListRows rows(PACKET_LIST_CONTEXT{&document.Get(), &m_Formatter, nullptr, nullptr});
        std::vector<std::string> summaries;
        for (LONG row = 0; row < rows.GetRowCount(); ++row)
            summaries.push_back(rows.GetRow(row)->Cells[static_cast<int>(PacketListColumn::Summary)]);
        return summaries;
    }

    CPortDefinitions m_Ports;
    CLocaleFormatter m_Formatter{"C"};
};

TEST_P(ProgramSummaries, ARowShowsTheProtocolsSummary)
{
    const SummaryCase& c = GetParam();
    const std::vector<std::string> summaries = Summaries(c.Capture);
    ASSERT_FALSE(summaries.empty());
    std::string rows;
    for (const std::string& summary : summaries)
        rows += "\n  " + summary;
    EXPECT_NE(std::find(summaries.begin(), summaries.end(), std::string(c.Summary)), summaries.end())
        << "no row reads: " << c.Summary << "\nthe rows:" << rows;
}

// Telnet gives no summary of its own, and NTP names only control and private messages.
const SummaryCase kSummaryCases[] = {
    {"http_get", "ppa_http.cap", "TCP HTTP (3372->80) GET /download.html HTTP/1.1"},
    {"ftp_command", "pcapplusplus_Ftp.pcap", "TCP FTP (1137->21) USER csanders"},
    {"ftp_reply", "pcapplusplus_Ftp.pcap", "TCP FTP (21->1137) 211-Extensions supported:"},
    {"pop3", "zeek_pop3.pcap", "TCP POP3 (26383->110) RETR 1"},
    {"irc", "suricata_irc.pcap", "TCP IRC (1049->6667) NICK damn-0262937047"},
    {"nntp", "ndpi_nntp.pcap", "TCP NNTP (55630->119) ARTICLE 185"},
    {"syslog", "ndpi_syslog.pcap",
     "UDP SYSLOG (514->514)  DAEMON.INFO: snmpd[6956]: Connection from UDP: [127.0.0.1]:10012 "},
    {"rip", "tcpdump_ripv1v2.pcap", "UDP RIP (520->520)  Response VER: 1 Table Entries= 1"},
    {"bgp", "tcpdump_bgp-rt-prefix.pcap", "TCP BGP (42195->179) TYPE=2 (Update), LENGTH=58, VER= 0"},
    {"ntp_control", "tcpdump_ntp-control.pcap", "UDP NTP (38531->123)  Control"},
    {"dhcp_reply", "zeek_dhcp_inform.pcap",
     "UDP BOOTPS (67->68)  Reply TRNS: 0xA42CEC51 SECS: 0 IP: Your= 0.0.0.0, Server= 172.19.230.7, Gateway= 0.0.0.0"},
};

INSTANTIATE_TEST_SUITE_P(Captures, ProgramSummaries, ::testing::ValuesIn(kSummaryCases), test_support::ParamName());

}  // namespace
