#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CaptureFilterProfiles.h"
#include "ProfileTestFolders.h"

namespace {
std::unique_ptr<CAPTURE_FILTER_PROFILE> Defaults()
{
    auto p = std::make_unique<CAPTURE_FILTER_PROFILE>();
    std::memset(static_cast<void*>(p.get()), 0xA5, sizeof(*p));  // every byte must be set by SetDefaults
    CCaptureFilterProfiles::SetDefaults(p.get());
    return p;
}

void ExpectDefaultPacketFilter(const PACKET_FILTER_BLOCK& block, DWORD minimum, DWORD maximum)
{
    const auto* words = reinterpret_cast<const DWORD*>(&block);
    EXPECT_EQ(words[0], 1u);
    EXPECT_EQ(words[1], 0u);
    for (int i = 2; i < 22; ++i)
        EXPECT_EQ(words[i], 1u) << "word " << i;
    EXPECT_EQ(block.RangeMinimum, minimum);
    EXPECT_EQ(block.RangeMaximum, maximum);
}

TEST(CaptureFilterDefaults, FiltersPassEverything)
{
    auto p = Defaults();
    EXPECT_EQ(p->Reserved0, 0u);
    EXPECT_EQ(p->Name[0], '\0');
    EXPECT_EQ(p->AddressRuleCount, 0u);
    EXPECT_EQ(p->PortRuleCount, 0u);
    EXPECT_EQ(p->DataPatternCount, 0u);
    EXPECT_EQ(p->PatternCombination, 1u);
    EXPECT_EQ(p->PayloadOnly, 0u);
    for (const ADDRESS_FILTER_RULE& rule : p->AddressRules)
        EXPECT_EQ(rule.Nodes.Kind, ADDRESS_KIND_IPV4);
    for (const PORT_FILTER_RULE& rule : p->PortRules) {
        for (const PORT_FILTER_SLOT& slot : rule.Ports) {
            EXPECT_EQ(slot.Port, -1);
            EXPECT_EQ(slot.Transport, -1);
        }
    }
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        EXPECT_EQ(p->ProtocolFlags[row], 1u);
        EXPECT_EQ(p->TriggerProtocolFlags[row], 1u);
    }
    ExpectDefaultPacketFilter(p->PacketFilter, 14, 1514);
}

TEST(CaptureFilterDefaults, TriggerIsOff)
{
    auto p = Defaults();
    EXPECT_EQ(p->TriggerOnAddresses, 0u);
    EXPECT_EQ(p->TriggerAddresses.Kind, ADDRESS_KIND_IPV4);
    EXPECT_EQ(p->TriggerOnStatistic, 0u);
    EXPECT_EQ(p->TriggerOnPacket, 0u);
    EXPECT_EQ(p->TriggerOnProtocol, 0u);
    EXPECT_EQ(p->TriggerGroupCount, 0u);
    ExpectDefaultPacketFilter(p->TriggerPacketFilter, 0, 0);
}

TEST(CaptureFilterDefaults, BufferDiskAndPayloadStore)
{
    auto p = Defaults();
    EXPECT_EQ(p->Buffer.SizeKB, 2048u);
    EXPECT_EQ(p->Buffer.Mode, 1u);
    EXPECT_EQ(p->Buffer.HeadersOnly, 0u);
    EXPECT_EQ(p->Buffer.Minimise, 0u);
    EXPECT_EQ(p->Buffer.Topmost, 0u);
    for (const CAPTURE_FILE_OPTIONS* options : {&p->CaptureFile, &p->SecondCaptureFile}) {
        EXPECT_EQ(options->Enabled, 0u);
        EXPECT_EQ(options->SingleLimitMB, 10u);
        EXPECT_EQ(options->MultipleLimitMB, 10u);
        EXPECT_EQ(options->NewFileUnit, 3u);
        EXPECT_EQ(options->NewFileAmount, 15u);
        EXPECT_EQ(options->KeepAll, 0u);
        EXPECT_EQ(options->KeepCount, 10u);
        EXPECT_EQ(options->FileName[0], '\0');
    }
    EXPECT_EQ(p->PayloadStoreCapacity, 3000u);
    EXPECT_EQ(p->PayloadSizeThreshold, 1024u);
    EXPECT_EQ(p->PayloadByteLimit, 1024u);
    EXPECT_EQ(p->PayloadLimitOn, 0u);
    EXPECT_EQ(std::string(p->DataFilePath), CCaptureFilterProfiles::DefaultDataFilePath());
    EXPECT_NE(std::string(p->DataFilePath).find("/DATA.TXT"), std::string::npos);
}

// The diagnosis defaults as listed with the profile record; group rows 0, 36 and 49 are kinds too.
TEST(CaptureFilterDefaults, DiagnosisSettingsByKind)
{
    const std::vector<int> severity = ParseKindTable(
        "1:2 2:3 3:2 4:1 5-8:2 9-11:3 12:2 13:1 14:2 15:1 16:2 17:1 18:2 19:1 20:2 21:1 22:2 23:1 24:2 25:1 26:3 "
        "27:2 28:1 29:2 30:1 31:3 32:2 33:1 34:2 35:1 37:2 38:2 39:2 41:2 45:2 46:2 48:2 50:2 53-68:2 69:1 70:1",
        DIAGNOSIS_EVENT_ROWS, 0);
    const std::vector<int> threshold = ParseKindTable(
        "3:1000 12:1000 14:1000 16:1000 18:1000 20:1000 22:1000 24:1000 27:1000 29:1000 32:1000 34:1000 "
        "4:150 13:150 15:150 17:150 19:150 21:150 23:150 25:150 28:150 30:150 33:150 35:150 "
        "38:150 39:1 40:10 43:15 45:250 46:10 47:50 48:250 68:1 69:1",
        DIAGNOSIS_EVENT_ROWS, 0);
    auto p = Defaults();
    for (int kind = 0; kind < DIAGNOSIS_EVENT_ROWS; ++kind) {
        const DIAGNOSIS_EVENT_SETTING& s = p->Diagnosis[kind];
        EXPECT_EQ(s.Enabled, kind == 7 ? 0u : 1u) << "kind " << kind;
        EXPECT_EQ(s.Colour, 0u);
        EXPECT_EQ(s.Severity, severity[kind]) << "kind " << kind;
        EXPECT_EQ(s.Threshold, threshold[kind]) << "kind " << kind;
        EXPECT_EQ(s.Threshold2, 0);
        for (BYTE b : s.Reserved)
            EXPECT_EQ(b, 0);
    }
}

TEST(CaptureFilterDefaults, ReservedAndPaddingBytesAreZero)
{
    auto p = Defaults();
    EXPECT_EQ(p->Reserved4492, 0u);
    EXPECT_EQ(p->Reserved6900, 0u);
    EXPECT_EQ(p->Reserved7932, 0u);
    EXPECT_EQ(p->Reserved13004, 0u);
    EXPECT_EQ(p->Reserved13032, 0u);
    for (const ADDRESS_FILTER_RULE& rule : p->AddressRules)
        EXPECT_EQ(rule.Nodes.Padding[0] | rule.Nodes.Padding[1], 0);
    // Two defaulted records over different garbage are the same bytes.
    auto q = std::make_unique<CAPTURE_FILTER_PROFILE>();
    std::memset(static_cast<void*>(q.get()), 0x5A, sizeof(*q));
    CCaptureFilterProfiles::SetDefaults(q.get());
    EXPECT_EQ(std::memcmp(p.get(), q.get(), sizeof(*p)), 0);
}

struct FamilyCase {
    const char* Name;
    void (*Apply)(DWORD* flags);
    std::vector<std::pair<int, int>> Rows;  // inclusive ranges expected set; all others clear
};

class ProtocolRows : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ProtocolRows, SetExactlyTheFamily)
{
    DWORD flags[PROTOCOL_TABLE_ROWS] = {};
    GetParam().Apply(flags);
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row) {
        bool expected = false;
        for (auto [first, last] : GetParam().Rows)
            expected = expected || (row >= first && row <= last);
        EXPECT_EQ(flags[row], expected ? 1u : 0u) << GetParam().Name << " row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CaptureFilterDefaults, ProtocolRows,
    ::testing::Values(
        FamilyCase{"IPv4", [](DWORD* f) { CCaptureFilterProfiles::SelectProtocolFamily(0x0800, f); }, {{14, 113}}},
        FamilyCase{"IPv6", [](DWORD* f) { CCaptureFilterProfiles::SelectProtocolFamily(0x86DD, f); },
                   {{113, 113}, {114, 191}}},
        FamilyCase{"Other", [](DWORD* f) { CCaptureFilterProfiles::SelectProtocolFamily(0x0806, f); }, {{113, 113}}},
        FamilyCase{"TCP4", [](DWORD* f) { CCaptureFilterProfiles::SelectTCPRows(0x0800, f, 1); }, {{52, 94}}},
        FamilyCase{"TCP6", [](DWORD* f) { CCaptureFilterProfiles::SelectTCPRows(0x86DD, f, 1); }, {{143, 172}}},
        FamilyCase{"UDP4", [](DWORD* f) { CCaptureFilterProfiles::SelectUDPRows(0x0800, f, 1); }, {{95, 112}}},
        FamilyCase{"UDP6", [](DWORD* f) { CCaptureFilterProfiles::SelectUDPRows(0x86DD, f, 1); }, {{173, 190}}},
        FamilyCase{"TCPOther", [](DWORD* f) { CCaptureFilterProfiles::SelectTCPRows(0x8137, f, 1); }, {}},
        FamilyCase{"All", [](DWORD* f) { CCaptureFilterProfiles::SetAllProtocols(f, 1); }, {{0, 231}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CaptureFilterDefaults, WizardDefaults)
{
    CAPTURE_WIZARD_SETTINGS w;
    std::memset(static_cast<void*>(&w), 0x77, sizeof(w));
    CCaptureFilterProfiles::WizardDefaults(&w);
    EXPECT_EQ(w.Buffer.SizeKB, 16384u);
    EXPECT_EQ(w.Buffer.Mode, 1u);
    for (const PORT_FILTER_SLOT& slot : w.PortRule.Ports) {
        EXPECT_EQ(slot.Port, -1);
        EXPECT_EQ(slot.Transport, -1);
    }
    for (int row = 0; row < PROTOCOL_TABLE_ROWS; ++row)
        EXPECT_EQ(w.ProtocolFlags[row], row >= 14 && row <= 191 ? 1u : 0u) << row;
    EXPECT_EQ(w.AddressRule.MyAddress, 1u);
    EXPECT_EQ(w.AddressRule.AnyAddress, 1u);
    EXPECT_EQ(w.AddressRuleOn, 0u);
    EXPECT_EQ(w.PortRuleOn, 0u);
    EXPECT_EQ(w.PayloadOnly, 0u);
    ExpectDefaultPacketFilter(w.PacketFilter, 14, 1514);
}
}  // namespace
