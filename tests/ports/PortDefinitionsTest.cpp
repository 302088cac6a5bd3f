#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BuiltInPortDefinitions.h"
#include "PortDefinitions.h"

namespace {
constexpr int kTcp = 6;
constexpr int kUdp = 17;

std::string ProtocolName(int protocol)
{
    return protocol == kTcp ? "TCP" : protocol == kUdp ? "UDP" : "protocol_" + std::to_string(protocol);
}

std::string PortsName(int protocol, UINT portA, UINT portB)
{
    return ProtocolName(protocol) + "_" + std::to_string(portA) + "_" + std::to_string(portB);
}

// One store with the built-in definitions, shared by the read-only tests.
const CPortDefinitions& Defaults()
{
    static CPortDefinitions* store = [] {
        auto* s = new CPortDefinitions;
        s->ResetToDefaults();
        return s;
    }();
    return *store;
}

std::string PortName(const CPortDefinitions& store, UINT port, int protocol, BOOL* found = nullptr)
{
    char text[PORT_NAME_SIZE];
    const BOOL result = store.GetPortName(port, protocol, text, sizeof(text));
    if (found != nullptr)
        *found = result;
    return text;
}

std::string PairName(const CPortDefinitions& store, UINT a, UINT b, int protocol, BOOL* found = nullptr)
{
    char text[PORT_NAME_SIZE];
    const BOOL result = store.GetPortPairName(a, b, protocol, text, sizeof(text));
    if (found != nullptr)
        *found = result;
    return text;
}

PORT_DEFINITION Definition(const char* name, std::initializer_list<PORT_ENTRY> entries)
{
    PORT_DEFINITION record = MakeClearedPortDefinition();
    std::strncpy(record.Name, name, sizeof(record.Name) - 1);
    int i = 0;
    for (const PORT_ENTRY& entry : entries)
        record.Entries[i++] = entry;
    return record;
}
}  // namespace

TEST(PortDefinitionsBuiltIn, HoldsBothTablesInOrder)
{
    const auto rows = GetBuiltInPortRows();
    ASSERT_EQ(rows.size(), 662u);
    EXPECT_STREQ(rows[0].Name, "America Online 1");
    EXPECT_STREQ(rows[BUILTIN_APPLICATION_ROWS].Name, "TCPMUX");
    EXPECT_STREQ(rows[661].Name, "W32.Sasser");
    for (const BUILTIN_PORT_ROW& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_LT(std::strlen(row.Name), static_cast<size_t>(PORT_NAME_SIZE));
        EXPECT_GE(row.Category, 0);
        EXPECT_LT(row.Category, PORT_CATEGORY_COUNT);
        EXPECT_NE(row.Category, 8);  // no built-in definition is an ICMP one
        EXPECT_GE(row.ThreatLevel, 0);
        EXPECT_LT(row.ThreatLevel, PORT_THREAT_LEVEL_COUNT);
    }
    EXPECT_EQ(Defaults().GetCount(), 662);
}

TEST(PortDefinitionsBuiltIn, RowsBecomeRecordsWithoutZeroPorts)
{
    std::vector<PORT_DEFINITION> records;
    ASSERT_EQ(CPortDefinitions::GetBuiltInRecords(&records), 662);
    const PORT_DEFINITION* sasser = nullptr;
    for (const PORT_DEFINITION& record : records) {
        if (std::strcmp(record.Name, "W32.Sasser") == 0 && record.Entries[0].Port == 1022)
            sasser = &record;
    }
    ASSERT_NE(sasser, nullptr);
    EXPECT_EQ(sasser->Entries[1].Port, 1023);
    EXPECT_EQ(sasser->Entries[2].Port, PORT_NONE);
    EXPECT_EQ(sasser->Entries[3].Port, PORT_NONE);
    EXPECT_EQ(sasser->Category, 18);
    EXPECT_EQ(sasser->ThreatLevel, 3);
    EXPECT_STREQ(sasser->Style.FaceName, "Arial");
    EXPECT_EQ(sasser->Style.PointSize, 8);
    EXPECT_EQ(sasser->Style.Weight, 400);
    // Sorted by name without regard to case.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_LE(strcasecmp(records[i - 1].Name, records[i].Name), 0) << records[i].Name;
}

TEST(PortDefinitionsBuiltIn, ProtectedRowsAndThreatExceptions)
{
    std::vector<PORT_DEFINITION> records;
    CPortDefinitions::GetBuiltInRecords(&records);
    int protectedRows = 0;
    auto find = [&](const char* name) -> const PORT_DEFINITION& {
        for (const PORT_DEFINITION& record : records) {
            if (std::strcmp(record.Name, name) == 0)
                return record;
        }
        ADD_FAILURE() << name;
        return records[0];
    };
    for (const PORT_DEFINITION& record : records)
        protectedRows += record.Protected != 0;
    EXPECT_EQ(protectedRows, 80);  // 79 names, "RTELNET" twice
    EXPECT_EQ(find("Doom").Protected, 1);
    EXPECT_EQ(find("DOOM").Protected, 0);
    EXPECT_EQ(find("XNS-MAIL").ThreatLevel, 0);
    EXPECT_EQ(find("cc:Mail").ThreatLevel, 1);
    EXPECT_EQ(find("IPSEC <MS>").ThreatLevel, 1);
    EXPECT_EQ(find("TFTP").ThreatLevel, 1);
    EXPECT_EQ(find("TFTP").Protected, 1);
}

namespace {
struct ServiceCase {
    UINT portA;
    UINT portB;
    int protocol;
    int service;
};
}  // namespace

class PortDefinitionsFindService : public ::testing::TestWithParam<ServiceCase> {};

TEST_P(PortDefinitionsFindService, BuiltInPairs)
{
    const ServiceCase& c = GetParam();
    EXPECT_EQ(Defaults().FindService(c.portA, c.portB, c.protocol), c.service);
    EXPECT_EQ(Defaults().FindService(c.portB, c.portA, c.protocol), c.service);
    if (c.service >= 0) {
        EXPECT_TRUE(Defaults().MatchService(c.portA, c.portB, c.protocol, c.service));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortDefinitionsFindService,
    ::testing::Values(ServiceCase{1025, 80, kTcp, PORT_SERVICE_HTTP}, ServiceCase{3456, 8080, kTcp, PORT_SERVICE_HTTP},
                      ServiceCase{21, 80, kTcp, PORT_SERVICE_FTP}, ServiceCase{20, 40000, kTcp, PORT_SERVICE_FTP_DATA},
                      ServiceCase{443, 50000, kTcp, PORT_SERVICE_HTTPS}, ServiceCase{53, 33000, kUdp, PORT_SERVICE_DNS},
                      ServiceCase{22, 50000, kTcp, PORT_SERVICE_SSH}, ServiceCase{23, 50000, kTcp, PORT_SERVICE_TELNET},
                      ServiceCase{25, 50000, kTcp, PORT_SERVICE_SMTP}, ServiceCase{110, 50000, kTcp, PORT_SERVICE_POP3},
                      ServiceCase{123, 123, kUdp, PORT_SERVICE_NTP}, ServiceCase{137, 137, kUdp, PORT_SERVICE_NETBIOS_NAME},
                      ServiceCase{138, 138, kUdp, PORT_SERVICE_NETBIOS_DATAGRAM},
                      ServiceCase{139, 50000, kTcp, PORT_SERVICE_NETBIOS_SESSION},
                      ServiceCase{161, 50000, kUdp, PORT_SERVICE_SNMP}, ServiceCase{162, 50000, kUdp, PORT_SERVICE_SNMP_TRAP},
                      ServiceCase{179, 50000, kTcp, PORT_SERVICE_BGP}, ServiceCase{520, 520, kUdp, PORT_SERVICE_RIP},
                      ServiceCase{521, 521, kUdp, PORT_SERVICE_RIPNG}, ServiceCase{514, 50000, kUdp, PORT_SERVICE_SYSLOG},
                      ServiceCase{515, 50000, kTcp, PORT_SERVICE_PRINTER}, ServiceCase{88, 50000, kUdp, PORT_SERVICE_KERBEROS},
                      ServiceCase{70, 50000, kTcp, PORT_SERVICE_GOPHER}, ServiceCase{445, 50000, kTcp, PORT_SERVICE_SMB},
                      ServiceCase{1723, 50000, kTcp, PORT_SERVICE_PPTP}, ServiceCase{1080, 50000, kTcp, PORT_SERVICE_SOCKS},
                      ServiceCase{4242, 50000, kTcp, PORT_SERVICE_CISCO_PIX},
                      ServiceCase{1433, 50000, kTcp, PORT_SERVICE_SQL_SERVER},
                      ServiceCase{1434, 50000, kUdp, PORT_SERVICE_SQL_MONITOR},  // both claim it: the lower id
                      ServiceCase{5353, 5353, kUdp, PORT_SERVICE_MULTICAST_DNS},
                      ServiceCase{666, 50000, kTcp, PORT_SERVICE_DOOM}, ServiceCase{4000, 50000, kTcp, PORT_SERVICE_BATTLE_NET},
                      ServiceCase{4000, 50000, kUdp, PORT_SERVICE_ICQ}, ServiceCase{107, 50000, kTcp, PORT_SERVICE_RTELNET},
                      ServiceCase{513, 50000, kTcp, PORT_SERVICE_NONE},  // the second "RTELNET" row does not count
                      ServiceCase{512, 50000, kTcp, PORT_SERVICE_REXEC},
                      ServiceCase{541, 50000, kTcp, PORT_SERVICE_UUCP_RLOGIN},
                      ServiceCase{444, 50000, kTcp, PORT_SERVICE_SNPP}, ServiceCase{1900, 50000, kUdp, PORT_SERVICE_SSDP},
                      ServiceCase{5060, 5061, kUdp, PORT_SERVICE_SIP}, ServiceCase{5004, 50000, kUdp, PORT_SERVICE_RTP},
                      ServiceCase{554, 50000, kTcp, PORT_SERVICE_RTSP}, ServiceCase{1720, 50000, kTcp, PORT_SERVICE_H323},
                      ServiceCase{5190, 50000, kTcp, PORT_SERVICE_AOL_AIM},
                      ServiceCase{5001, 50000, kTcp, PORT_SERVICE_YAHOO_CHAT},
                      ServiceCase{203, 50000, kUdp, PORT_SERVICE_APPLETALK},  // the built-in range, no definition
                      ServiceCase{201, 208, kUdp, PORT_SERVICE_APPLETALK}, ServiceCase{203, 50000, kTcp, PORT_SERVICE_NONE},
                      ServiceCase{6665, 50000, kTcp, PORT_SERVICE_IRC}, ServiceCase{6660, 6669, kTcp, PORT_SERVICE_IRC},
                      ServiceCase{6665, 50000, kUdp, PORT_SERVICE_NONE}, ServiceCase{194, 50000, kTcp, PORT_SERVICE_IRC},
                      ServiceCase{40000, 40001, kTcp, PORT_SERVICE_NONE}, ServiceCase{80, 1025, 1, PORT_SERVICE_NONE},
                      ServiceCase{80, 1025, kUdp, PORT_SERVICE_NONE}, ServiceCase{70000, 0xFFFFFFFFu, kTcp, PORT_SERVICE_NONE},
                      ServiceCase{70000, 80, kTcp, PORT_SERVICE_HTTP}),
    [](const ::testing::TestParamInfo<ServiceCase>& info) {
        return PortsName(info.param.protocol, info.param.portA, info.param.portB);
    });

TEST(PortDefinitionsServices, SlotsWithoutDefinitionMatchNothing)
{
    const CPortDefinitions& store = Defaults();
    for (int service : {PORT_SERVICE_SIMPLE_NETWORK_PAGING, PORT_SERVICE_UPNP, PORT_SERVICE_XML_SERVICES_1,
                        PORT_SERVICE_XML_SERVICES_2, PORT_SERVICE_XML_SERVICES_3, PORT_SERVICE_XML_SERVICES_4}) {
        for (UINT port = 0; port < 65536; ++port) {
            ASSERT_FALSE(store.IsServicePort(port, kTcp, service)) << service << " " << port;
            ASSERT_FALSE(store.IsServicePort(port, kUdp, service)) << service << " " << port;
        }
    }
    EXPECT_FALSE(store.IsServicePort(80, kTcp, PORT_SERVICE_NONE));
    EXPECT_FALSE(store.IsServicePort(80, kTcp, PORT_SERVICE_COUNT));
    EXPECT_FALSE(store.MatchService(80, 80, kTcp, 1000));
    EXPECT_EQ(GetPortServiceName(PORT_SERVICE_GOPHER), std::string("Gopher"));
    EXPECT_EQ(GetPortServiceName(PORT_SERVICE_COUNT), nullptr);
}

// FindService from its direct tables must agree with the service tests it stands for.
TEST(PortDefinitionsServices, FindServiceAgreesWithMatchService)
{
    const CPortDefinitions& store = Defaults();
    for (int protocol : {kTcp, kUdp}) {
        for (UINT port = 0; port < 65536; ++port) {
            int expected = PORT_SERVICE_NONE;
            for (int service = 0; service < PORT_SERVICE_COUNT && expected < 0; ++service) {
                if (store.MatchService(port, 65535, protocol, service))
                    expected = service;
            }
            ASSERT_EQ(store.FindService(port, 65535, protocol), expected) << protocol << " " << port;
        }
    }
}

namespace {
struct NameCase {
    const char* transport;
    UINT port;
    const char* name;
};
}  // namespace

// Ports claimed by several built-in rows: the row loaded last names them.
class PortDefinitionsSharedPorts : public ::testing::TestWithParam<NameCase> {};

TEST_P(PortDefinitionsSharedPorts, LaterRowNamesPort)
{
    const NameCase& c = GetParam();
    const int protocol = std::strcmp(c.transport, "TCP") == 0 ? kTcp : kUdp;
    BOOL found = FALSE;
    EXPECT_EQ(PortName(Defaults(), c.port, protocol, &found), c.name);
    EXPECT_TRUE(found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortDefinitionsSharedPorts,
    ::testing::Values(
        NameCase{"TCP", 111, "SUNRPC"}, NameCase{"UDP", 111, "SUNRPC"}, NameCase{"TCP", 130, "CISCO-FNA"},
        NameCase{"UDP", 130, "CISCO-FNA"}, NameCase{"TCP", 131, "CISCO-TNA"}, NameCase{"UDP", 131, "CISCO-TNA"},
        NameCase{"TCP", 132, "CISCO-SYS"}, NameCase{"UDP", 132, "CISCO-SYS"}, NameCase{"TCP", 144, "NEWS"},
        NameCase{"UDP", 144, "NEWS"}, NameCase{"TCP", 562, "IMAP <SSL>"}, NameCase{"UDP", 562, "IMAP <SSL>"},
        NameCase{"TCP", 666, "DOOM"}, NameCase{"UDP", 666, "DOOM"}, NameCase{"TCP", 691, "MS Exch Routing"},
        NameCase{"TCP", 744, "FLEXLM"}, NameCase{"UDP", 744, "FLEXLM"}, NameCase{"TCP", 999, "PUPROUTER"},
        NameCase{"UDP", 999, "PUPROUTER"}, NameCase{"TCP", 1027, "NetBoy"}, NameCase{"TCP", 1035, "PhoneFree <1>"},
        NameCase{"TCP", 1434, "SQL Monitor <MS>"}, NameCase{"UDP", 1434, "SQL Monitor <MS>"},
        NameCase{"TCP", 1498, "Watcom-SQL"}, NameCase{"UDP", 1498, "Watcom-SQL"}, NameCase{"TCP", 1503, "T.120"},
        NameCase{"TCP", 1731, "Windows Media <MS>"}, NameCase{"UDP", 1731, "NetMeeting <MS>"},
        NameCase{"TCP", 1755, "Windows Media <MS>"}, NameCase{"UDP", 1755, "Windows Media <MS>"},
        NameCase{"TCP", 1991, "Cisco STUN-3"}, NameCase{"UDP", 1991, "Cisco STUN-3"},
        NameCase{"TCP", 1999, "Cisco IDENT"}, NameCase{"UDP", 1999, "Cisco IDENT"},
        NameCase{"TCP", 2000, "Skinny <SCCP>"}, NameCase{"UDP", 2000, "OpenWindows"},
        NameCase{"TCP", 3531, "PeerEnabler"}, NameCase{"TCP", 6346, "Limewire P2P"},
        NameCase{"TCP", 6347, "Limewire P2P"}, NameCase{"TCP", 7626, "Glacier"}, NameCase{"UDP", 9203, "WAP vcal-s"},
        NameCase{"TCP", 20034, "NetRex/Whack Job"}, NameCase{"TCP", 27374, "SubSeven <2>"},
        NameCase{"TCP", 80, "HTTP"}, NameCase{"TCP", 8080, "HTTP"}, NameCase{"TCP", 65534, "H.323 Video <1>"}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        return std::string(info.param.transport) + "_" + std::to_string(info.param.port);
    });

namespace {
struct RangeCase {
    UINT port;
    int protocol;
    const char* name;
    BOOL found;
    BOOL known;
};
}  // namespace

class PortDefinitionsRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(PortDefinitionsRanges, NamesPortsWithoutDefinition)
{
    const RangeCase& c = GetParam();
    BOOL found = -1;
    EXPECT_EQ(PortName(Defaults(), c.port, c.protocol, &found), c.name);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Defaults().IsKnownPort(c.port, c.protocol), c.known);
}

INSTANTIATE_TEST_SUITE_P(Table, PortDefinitionsRanges,
                         ::testing::Values(RangeCase{6000, kTcp, "X Windows <1>", TRUE, TRUE},
                                           RangeCase{6010, kTcp, "X Windows <11>", TRUE, TRUE},
                                           RangeCase{6063, kTcp, "X Windows <64>", TRUE, TRUE},
                                           RangeCase{6010, kUdp, "unknown", FALSE, TRUE},
                                           RangeCase{6064, kTcp, "unknown", FALSE, FALSE},
                                           RangeCase{5999, kTcp, "unknown", FALSE, FALSE},
                                           RangeCase{28800, kTcp, "MSN Gaming Zone <1>", TRUE, FALSE},
                                           RangeCase{28805, kUdp, "MSN Gaming Zone <6>", TRUE, FALSE},
                                           RangeCase{29000, kUdp, "MSN Gaming Zone <201>", TRUE, FALSE},
                                           RangeCase{29001, kUdp, "unknown", FALSE, FALSE},
                                           RangeCase{80, kUdp, "unknown", FALSE, FALSE},
                                           RangeCase{80, 1, "unknown", FALSE, FALSE},  // any other protocol: UDP
                                           RangeCase{53, 1, "DNS", TRUE, TRUE},
                                           RangeCase{65536, kTcp, "unknown", FALSE, FALSE},
                                           RangeCase{0xFFFFFFFFu, kUdp, "unknown", FALSE, FALSE}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) {
                             return ProtocolName(info.param.protocol) + "_" + std::to_string(info.param.port);
                         });

struct PairCase {
    UINT portA;
    UINT portB;
    int protocol;
    const char* name;
    BOOL found;
};

class PortDefinitionsPairNames : public ::testing::TestWithParam<PairCase> {};

TEST_P(PortDefinitionsPairNames, OrderOfTrial)
{
    const PairCase& c = GetParam();
    BOOL found = -1;
    EXPECT_EQ(PairName(Defaults(), c.portA, c.portB, c.protocol, &found), c.name);
    EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(Table, PortDefinitionsPairNames,
                         ::testing::Values(PairCase{1025, 80, kTcp, "HTTP", TRUE}, PairCase{80, 1025, kTcp, "HTTP", TRUE},
                                           PairCase{3456, 8080, kTcp, "HTTP", TRUE},
                                           // 8080 is tried first even though 23 is the lower port...
                                           PairCase{23, 8080, kTcp, "HTTP", TRUE},
                                           // ...but from 8080 to a lower port, the lower port goes first.
                                           PairCase{8080, 23, kTcp, "Telnet", TRUE},
                                           PairCase{21, 80, kTcp, "FTP", TRUE}, PairCase{80, 21, kTcp, "FTP", TRUE},
                                           PairCase{53, 40000, kUdp, "DNS", TRUE},
                                           PairCase{40001, 40000, kTcp, "40000<->40001", FALSE},
                                           PairCase{40000, 40001, kUdp, "40000<->40001", FALSE},
                                           PairCase{28805, 6001, kTcp, "X Windows <2>", TRUE},
                                           PairCase{28805, 6001, kUdp, "MSN Gaming Zone <6>", TRUE},
                                           PairCase{6001, 6002, kTcp, "X Windows <2>", TRUE},
                                           PairCase{28900, 28801, kUdp, "MSN Gaming Zone <2>", TRUE},
                                           PairCase{0xFFFFFFFFu, 70000, kTcp, "70000<->4294967295", FALSE}),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return PortsName(info.param.protocol, info.param.portA, info.param.portB);
                         });

TEST(PortDefinitionsNames, TextIsBoundedBySize)
{
    PORT_DEFINITION longName = MakeClearedPortDefinition();
    std::memset(longName.Name, 'x', sizeof(longName.Name));  // no terminator at all
    longName.Entries[0] = {4321, PORT_TRANSPORT_TCP};
    CPortDefinitions store;
    store.SetRecords({longName});

    // A receiver of 81 characters, as some callers have: the copy stops inside it.
    std::vector<char> text(81, '#');
    EXPECT_TRUE(store.GetPortPairName(4321, 50000, kTcp, text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(std::string(text.data()), std::string(80, 'x'));
    EXPECT_TRUE(store.GetPortName(4321, kTcp, text.data(), static_cast<int>(text.size())));
    EXPECT_EQ(std::strlen(text.data()), 80u);

    char big[PORT_NAME_SIZE];
    store.GetPortName(4321, kTcp, big, sizeof(big));
    EXPECT_EQ(std::string(big), std::string(83, 'x'));  // the name is cut to its 83 characters

    char small[3] = {'#', '#', '#'};
    EXPECT_FALSE(Defaults().GetPortPairName(40000, 40001, kTcp, small, sizeof(small)));
    EXPECT_STREQ(small, "40");
    char untouched = '#';
    EXPECT_TRUE(Defaults().GetPortName(80, kTcp, &untouched, 0));
    EXPECT_EQ(untouched, '#');
    EXPECT_TRUE(Defaults().GetPortName(80, kTcp, nullptr, 100));
}

TEST(PortDefinitionsCategories, PortsAndNames)
{
    int threat = -7;
    EXPECT_EQ(Defaults().GetPortCategory(80, kTcp, &threat), 20);
    EXPECT_EQ(threat, 0);
    EXPECT_EQ(Defaults().GetPortCategory(31337, kUdp, &threat), 18);
    EXPECT_EQ(threat, 3);
    EXPECT_EQ(Defaults().GetPortCategory(69, kUdp, nullptr), 6);
    threat = -7;
    EXPECT_EQ(Defaults().GetPortCategory(0xFFFFFFFFu, kTcp, &threat), -1);
    EXPECT_EQ(Defaults().GetPortCategory(40000, kTcp, &threat), -1);
    EXPECT_EQ(threat, -7);

    EXPECT_STREQ(CPortDefinitions::GetCategoryName(0), "Applications");
    EXPECT_STREQ(CPortDefinitions::GetCategoryName(8), "ICMP");
    EXPECT_STREQ(CPortDefinitions::GetCategoryName(21), "Other");
    EXPECT_STREQ(CPortDefinitions::GetCategoryName(22), "unknown");
    EXPECT_STREQ(CPortDefinitions::GetCategoryName(-1), "unknown");
    EXPECT_STREQ(CPortDefinitions::GetThreatLevelName(3), "High");
    EXPECT_STREQ(CPortDefinitions::GetThreatLevelName(4), "unknown");
    const PORT_DEFINITION cleared = MakeClearedPortDefinition();
    EXPECT_STREQ(CPortDefinitions::GetCategoryName(cleared.Category), "Other");
    EXPECT_STREQ(CPortDefinitions::GetThreatLevelName(cleared.ThreatLevel), "Normal");
}

TEST(PortDefinitionsEdits, ServicesFollowTheDefinitions)
{
    std::vector<PORT_DEFINITION> records;
    CPortDefinitions store;
    store.ResetToDefaults();
    ASSERT_EQ(store.FindService(6112, 50000, kTcp), PORT_SERVICE_BATTLE_NET);
    ASSERT_EQ(store.GetSortedRecords(&records), 662);

    std::vector<PORT_DEFINITION> edited;
    for (PORT_DEFINITION record : records) {
        if (std::strcmp(record.Name, "Battle.net") == 0)
            continue;
        if (std::strcmp(record.Name, "SSH") == 0)
            record.Entries[2] = {2222, PORT_TRANSPORT_TCP};
        edited.push_back(record);
    }
    EXPECT_EQ(store.SetRecords(edited), 83);
    EXPECT_EQ(store.GetCount(), 661);
    EXPECT_EQ(store.FindService(6112, 50000, kTcp), PORT_SERVICE_NONE);
    EXPECT_FALSE(store.MatchService(6112, 4000, kTcp, PORT_SERVICE_BATTLE_NET));
    EXPECT_EQ(store.FindService(50000, 2222, kTcp), PORT_SERVICE_SSH);
    EXPECT_EQ(PairName(store, 40000, 2222, kTcp), "SSH");
    EXPECT_EQ(PairName(store, 40000, 6112, kTcp), "6112<->40000");
}

TEST(PortDefinitionsEdits, LaterRecordAndOddPorts)
{
    CPortDefinitions store;
    store.SetRecords({Definition("First", {{7000, PORT_TRANSPORT_TCP}, {70000, PORT_TRANSPORT_TCP}}),
                      Definition("", {{7001, PORT_TRANSPORT_TCP}}),
                      Definition("Second", {{7000, PORT_TRANSPORT_TCP}, {-5, PORT_TRANSPORT_UDP}}),
                      Definition("Odd transport", {{7002, 9}}), Definition("ssh", {{7003, PORT_TRANSPORT_TCP}})});
    EXPECT_EQ(store.GetCount(), 5);  // the unnamed record counts but names nothing
    EXPECT_EQ(PortName(store, 7000, kTcp), "Second");
    EXPECT_FALSE(store.IsKnownPort(7001, kTcp));
    EXPECT_FALSE(store.IsKnownPort(70000 & 0xFFFF, kTcp));
    EXPECT_EQ(PortName(store, 7002, kUdp), "Odd transport");  // any transport but TCP indexes as UDP
    EXPECT_EQ(store.FindService(7002, 1, kUdp), PORT_SERVICE_NONE);  // but matches no service
    EXPECT_EQ(store.FindService(7003, 1, kTcp), PORT_SERVICE_SSH);   // names compared without case

    std::vector<PORT_DEFINITION> sorted;
    EXPECT_EQ(store.GetSortedRecords(&sorted), 4);
    EXPECT_STREQ(sorted[0].Name, "First");
    EXPECT_STREQ(sorted[3].Name, "ssh");
    EXPECT_EQ(sorted[0].Entries[1].Port, 70000);  // kept in the record though never indexed

    std::vector<PORT_DEFINITION> many(1200, Definition("Many", {{1, PORT_TRANSPORT_TCP}}));
    store.SetRecords(many);
    EXPECT_EQ(store.GetCount(), MAX_PORT_DEFINITIONS);
}

TEST(PortDefinitionsEdits, ClearedStoreKnowsOnlyRanges)
{
    CPortDefinitions store;
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.FindService(80, 1025, kTcp), PORT_SERVICE_NONE);
    EXPECT_EQ(store.FindService(205, 1025, kUdp), PORT_SERVICE_APPLETALK);
    EXPECT_EQ(store.FindService(6669, 1025, kTcp), PORT_SERVICE_IRC);
    EXPECT_TRUE(store.IsKnownPort(6063, kUdp));
    EXPECT_EQ(PairName(store, 80, 1025, kTcp), "80<->1025");
    // Clearing alone changes what the editor sees, not what the look-ups answer until published.
    store.ResetToDefaults();
    store.ClearRecords();
    EXPECT_EQ(PairName(store, 80, 1025, kTcp), "HTTP");
    store.RebuildPortTables();
    EXPECT_EQ(PairName(store, 80, 1025, kTcp), "80<->1025");
    EXPECT_EQ(store.ResolveServices(), 83);
    EXPECT_EQ(store.GetCount(), 662);  // clearing leaves the count alone
}
