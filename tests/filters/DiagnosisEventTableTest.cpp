#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaptureFilterProfiles.h"
#include "DiagnosisEventTable.h"

namespace {
TEST(DiagnosisEventTable, SeventyOneRowsWithThreeGroups)
{
    int count = 0;
    const DIAGNOSIS_EVENT_KIND* table = CCaptureFilterProfiles::GetDiagnosisEventTable(&count);
    ASSERT_EQ(count, 71);
    int events = 0;
    for (int kind = 0; kind < count; ++kind) {
        const bool group = kind == 0 || kind == 36 || kind == 49;
        EXPECT_EQ(table[kind].Level, group ? 0 : 1) << kind;
        EXPECT_EQ(table[kind].IsEvent, group ? 0 : 1) << kind;
        ASSERT_NE(table[kind].Name, nullptr);
        events += table[kind].IsEvent;
    }
    EXPECT_EQ(events, 68);
    EXPECT_STREQ(table[0].Name, "Application Layer");
    EXPECT_STREQ(table[36].Name, "Transport Layer");
    EXPECT_STREQ(table[49].Name, "Network Layer");
}

TEST(DiagnosisEventTable, NamesByKind)
{
    const struct {
        UINT Kind;
        const char* Name;
    } rows[] = {{1, "FTP Data Connection Failure"}, {7, "HTTP 404 Not Found Error"},
                {14, "HTTP (SSL) Server Slow Connect Time"}, {35, "SQL Server Slow Response Time"},
                {37, "TCP Connection Refused"}, {48, "TCP Zero Window Too Long"},
                {50, "ICMPv4 Parameter Problem"}, {63, "ICMPv6 Packet Too Big"},
                {70, "IPv4 Zero Broadcast Address"}};
    for (const auto& row : rows)
        EXPECT_STREQ(CCaptureFilterProfiles::GetDiagnosisEventName(row.Kind), row.Name);
    EXPECT_EQ(CCaptureFilterProfiles::GetDiagnosisEventName(71), nullptr);
    EXPECT_EQ(CCaptureFilterProfiles::GetDiagnosisEventName(0xFFFFFFFF), nullptr);
}

TEST(DiagnosisEventTable, GroupsLayersAndSeverities)
{
    EXPECT_EQ(GetDiagnosisGroup(1), 0);
    EXPECT_EQ(GetDiagnosisGroup(35), 0);
    EXPECT_EQ(GetDiagnosisGroup(37), 1);
    EXPECT_EQ(GetDiagnosisGroup(48), 1);
    EXPECT_EQ(GetDiagnosisGroup(50), 2);
    EXPECT_EQ(GetDiagnosisGroup(70), 2);
    EXPECT_EQ(GetDiagnosisGroup(36), -1);
    EXPECT_EQ(GetDiagnosisGroup(71), -1);
    EXPECT_STREQ(GetDiagnosisLayerText(0), "Application");
    EXPECT_STREQ(GetDiagnosisLayerText(1), "Transport");
    EXPECT_STREQ(GetDiagnosisLayerText(2), "Network");
    EXPECT_STREQ(GetDiagnosisLayerText(3), "(unknown)");
    EXPECT_STREQ(GetDiagnosisLayerText(-1), "(unknown)");
    EXPECT_STREQ(GetDiagnosisSeverityName(0), "Information");
    EXPECT_STREQ(GetDiagnosisSeverityName(3), "Critical");
    EXPECT_EQ(GetDiagnosisSeverityName(4), nullptr);
}

TEST(DiagnosisEventTable, HelpTexts)
{
    for (UINT kind = 0; kind < 71; ++kind) {
        const DIAGNOSIS_EVENT_HELP* help = GetDiagnosisEventHelp(kind);
        ASSERT_NE(help, nullptr);
        const bool group = kind == 0 || kind == 36 || kind == 49;
        EXPECT_EQ(help->Description[0] == '\0', group) << kind;
        EXPECT_EQ(help->PossibleCauses[0] == '\0', group) << kind;
    }
    EXPECT_EQ(GetDiagnosisEventHelp(71), nullptr);
    EXPECT_STREQ(GetDiagnosisEventHelp(1)->PossibleCauses,
                 "The FTP data port is blocked at the firewall.\n\nThe FTP server does not accept PASV FTP data "
                 "connections.");
    EXPECT_STREQ(GetDiagnosisEventHelp(3)->Description,
                 "The time taken by the server to respond to a FTP connect request exceeded the threshold.");
    EXPECT_STREQ(GetDiagnosisEventHelp(4)->Description,
                 "The response time from the FTP server is greater than or equal to the threshold.");
    EXPECT_STREQ(GetDiagnosisEventHelp(4)->PossibleCauses, GetDiagnosisEventHelp(3)->PossibleCauses);
    EXPECT_STREQ(GetDiagnosisEventHelp(3)->PossibleCauses,
                 "The FTP server is servicing a large number of connections or the host has insufficient resources "
                 "to process the request.");
    EXPECT_STREQ(GetDiagnosisEventHelp(10)->Description, "The HTTP server returned a response code 502 to the client.");
    EXPECT_STREQ(GetDiagnosisEventHelp(68)->PossibleCauses, GetDiagnosisEventHelp(39)->PossibleCauses);
    EXPECT_STREQ(GetDiagnosisEventHelp(69)->PossibleCauses,
                 "There is a routing table error in the network.\n\nThe packet is looping.\n\nThe sender specified "
                 "a low time-to-live (TTL).");
    EXPECT_STREQ(GetDiagnosisEventHelp(70)->Description,
                 "An IP packet is being transmitted with the obsolete IP broadcast address of 0.0.0.0.");
    EXPECT_NE(std::string(GetDiagnosisEventHelp(24)->Description).find("SQL*Net"), std::string::npos);
    EXPECT_NE(std::string(GetDiagnosisEventHelp(14)->Description).find("HTTPS"), std::string::npos);
    EXPECT_NE(std::string(GetDiagnosisEventHelp(11)->Description).find("503"), std::string::npos);
}

TEST(DiagnosisEventTable, ThresholdProperties)
{
    const struct {
        UINT Kind;
        const char* Label;
        int Minimum;
        int Maximum;
    } rows[] = {{3, "Slow connect time (ms)", 1, 10000}, {34, "Slow connect time (ms)", 1, 10000},
                {4, "Slow response time (ms)", 1, 10000}, {38, "Retransmission time (ms)", 1, 10000},
                {39, "Ignore zero checksum", 0, 1}, {68, "Ignore zero checksum", 0, 1},
                {40, "Window size (%)", 1, 100}, {47, "Window size (%)", 1, 100},
                {43, "Idle time (ms)", 1, 900}, {45, "Slow ack time (ms)", 1, 5000},
                {46, "Retransmissions (%)", 1, 100}, {48, "Zero window time (ms)", 1, 5000},
                {69, "Time-to-live value", 0, 240}};
    for (const auto& row : rows) {
        const DIAGNOSIS_THRESHOLD_PROPERTY* p = GetDiagnosisThresholdProperty(row.Kind);
        ASSERT_NE(p, nullptr) << row.Kind;
        EXPECT_STREQ(p->Label, row.Label);
        EXPECT_EQ(p->Minimum, row.Minimum);
        EXPECT_EQ(p->Maximum, row.Maximum);
    }
    int offered = 0;
    for (UINT kind = 0; kind < 71; ++kind)
        offered += GetDiagnosisThresholdProperty(kind) != nullptr;
    EXPECT_EQ(offered, 32);
    EXPECT_EQ(GetDiagnosisThresholdProperty(14), nullptr);
    EXPECT_EQ(GetDiagnosisThresholdProperty(15), nullptr);
    EXPECT_EQ(ClampDiagnosisThreshold(43, 5000), 900);
    EXPECT_EQ(ClampDiagnosisThreshold(3, 0), 1);
    EXPECT_EQ(ClampDiagnosisThreshold(69, 0), 0);
    EXPECT_EQ(ClampDiagnosisThreshold(39, 7), 1);
}
}  // namespace
