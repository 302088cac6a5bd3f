#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ProtocolTables.h"

namespace {

struct NameCase {
    unsigned value;
    const char* name;
};

TEST(EtherTypeNames, LooksUpFirstRowAndFallsBack)
{
    const NameCase cases[] = {
        {0x0800, "IP"}, {0x86DD, "IPv6"}, {0x54AB, "LRT/Sintrom"}, {0x817D, "XTP"}, {0x880B, "PPP"},
        {0x0808, "unknown"}, {0x0104, "Port Aggregation Protocol"}, {0xFF00, "BBN VITAL-LanBridge"},
        {0x1001, "Berkeley (IP encap)"}, {0x100F, "Berkeley (IP encap)"}, {0x1010, "unknown"},
        {0x806E, "Landmark Graphics"}, {0x8077, "Landmark Graphics"}, {0x8078, "unknown"},
        {0x10800, "unknown"},  // all 32 bits count
        {0x0000, "unknown"}, {0xFFFF, "unknown"},
    };
    for (const NameCase& c : cases) {
        EXPECT_STREQ(GetEtherTypeName(static_cast<int>(c.value)), c.name) << std::hex << c.value;
        EXPECT_STREQ(GetSnapTypeName(static_cast<int>(c.value)), c.name);
    }
    EXPECT_EQ(FindEtherTypeName(0x0808), nullptr);
    EXPECT_STREQ(FindEtherTypeName(0x8137), "Novell NetWare IPX");
}

TEST(EtherTypeNames, EveryValueStandsOnce)
{
    const auto rows = GetEtherTypeTable();
    ASSERT_EQ(rows.size(), 304u);
    std::set<uint32_t> seen;
    for (const ETHER_TYPE_ENTRY& row : rows) {
        EXPECT_TRUE(seen.insert(row.value).second) << std::hex << row.value;
        ASSERT_NE(row.name, nullptr);
    }
}

TEST(IPProtocolNames, RowsByNumber)
{
    const NameCase cases[] = {
        {1, "ICMP"}, {6, "TCP"}, {17, "UDP"}, {58, "ICMPv6"}, {98, "ENCAP"}, {99, "ENCAP"}, {103, "PIM"},
        {0, "unknown"}, {54, "unknown"}, {63, "unknown"}, {101, "unknown"}, {104, "unknown"}, {255, "unknown"},
        {0x10006, "TCP"},  // only the low 16 bits count
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(GetIPProtocolName(c.value), c.name) << c.value;
    EXPECT_EQ(FindIPProtocolName(54), nullptr);
    EXPECT_EQ(FindIPProtocolName(104), nullptr);
    EXPECT_STREQ(FindIPProtocolName(89), "OSPF");

    int unnamed = 0;
    for (const IP_PROTOCOL_ENTRY& row : GetIPProtocolTable())
        unnamed += row.name == nullptr;
    EXPECT_EQ(unnamed, 12);
}

TEST(IPXSocketNames, FirstRowWinsAndDynamicRange)
{
    const NameCase cases[] = {
        {0x9086, "Ping"}, {0x9001, "NLSP"}, {0x0451, "NCP"}, {0x0000, "MS Client/MS NDS"},
        {0x8080, "Oracle"}, {0x86AF, "Microsoft End Point Mapper"},
        {0x4000, "Dynamically Assigned"}, {0x7FFF, "Dynamically Assigned"},
        {0x3FFF, "unknown"}, {0x8000, "unknown"}, {0xFFFF, "unknown"},
        {0x10452, "SAP"},
    };
    for (const NameCase& c : cases)
        EXPECT_STREQ(GetIPXSocketName(c.value), c.name) << std::hex << c.value;
    EXPECT_EQ(GetIPXSocketTable().size(), 70u);
    EXPECT_TRUE(HasIPXSocketName(0x0453));
    EXPECT_FALSE(HasIPXSocketName(0x4000));  // the dynamic range has no row
}

}  // namespace
