#include <gtest/gtest.h>

#include "StatisticsFilterRules.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
struct Rule {
    BYTE Address[4];
    bool Exclude;
};

NETWORK_STATISTICS_FILTER MakeFilter(std::initializer_list<Rule> rules, bool local = true)
{
    NETWORK_STATISTICS_FILTER f{};
    for (DWORD& flag : f.ProtocolFlags)
        flag = 1;
    f.LocalMac = local ? 1 : 0;
    for (const Rule& r : rules) {
        SUBNET_FILTER_RULE& s = f.Subnets[f.SubnetCount++];
        std::memcpy(s.Address, r.Address, 4);
        s.Kind = 1 | (r.Exclude ? SUBNET_RULE_EXCLUDE : 0);
    }
    return f;
}

Bytes Between(std::initializer_list<BYTE> from, std::initializer_list<BYTE> to)
{
    Ipv4Frame f;
    f.Source = kPeer;
    f.Destination = kPeer;
    std::copy(from.begin(), from.end(), f.From);
    std::copy(to.begin(), to.end(), f.To);
    return MakeIpv4(f);
}

struct FilterCase {
    const char* Name;
    NETWORK_STATISTICS_FILTER Filter;
    Bytes Frame;
    int Accepts;
    int Source;
    int Destination;
};

TEST(StatisticsFilterRules, SubnetRules)
{
    const Rule include192{{192, 168, 255, 255}, false};
    const Rule include10{{10, 255, 255, 255}, false};
    const Rule exclude5{{192, 168, 1, 5}, true};
    const std::vector<FilterCase> cases = {
        {"no rules", MakeFilter({}), Between({10, 0, 0, 1}, {10, 0, 0, 2}), 1, 1, 1},
        {"include matches source", MakeFilter({include192}), Between({192, 168, 1, 5}, {10, 0, 0, 1}), 1, 1, 0},
        {"include matches neither", MakeFilter({include192}), Between({10, 0, 0, 1}, {10, 0, 0, 2}), 0, 0, 0},
        {"arp with a rule", MakeFilter({include192}), Ethernet(kPeer, kPeer, 0x0806), 0, 1, 1},
        {"exclude beats include", MakeFilter({include10, exclude5}), Between({192, 168, 1, 5}, {10, 0, 0, 1}), 0, 0, 1},
        {"only excludes, no match", MakeFilter({exclude5}), Between({10, 0, 0, 1}, {10, 0, 0, 2}), 1, 1, 1},
        {"include 10/8", MakeFilter({include10}), Between({10, 0, 0, 1}, {192, 168, 0, 1}), 1, 1, 0},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CStatisticsFilterRules rules;
        rules.SetAdapterAddress(kAdapter);
        rules.SetFilter(&c.Filter);
        ExpectFilterAnswers(rules, c.Frame, c.Accepts, c.Source, c.Destination);
    }
}

TEST(StatisticsFilterRules, LocalTrafficAndProtocolFlags)
{
    CStatisticsFilterRules rules;
    rules.SetAdapterAddress(kAdapter);
    NETWORK_STATISTICS_FILTER f = MakeFilter({}, false);
    f.ProtocolFlags[STATISTICS_IPV4_TCP] = 0;
    rules.SetFilter(&f);

    Ipv4Frame sent;  // from the adapter
    RecordBuffer own(MakeIpv4(sent));
    CPacket ownPacket(1, own.Record(), own.Length());
    EXPECT_EQ(rules.Accepts(ownPacket), 0);

    Ipv4Frame other;
    other.Source = kPeer;
    RecordBuffer tcp(MakeIpv4(other));
    CPacket tcpPacket(1, tcp.Record(), tcp.Length());
    EXPECT_EQ(rules.Accepts(tcpPacket), 0);

    FrameBuilder v6;
    v6.Raw(Ethernet(kPeer, kPeer, ETHERTYPE_IPV6, 7)).IPv6(IP_PROTOCOL_TCP, 20).Tcp(1, 2);  // tagged: judged behind the tag
    RecordBuffer ipv6(v6.Get());
    CPacket ipv6Packet(1, ipv6.Record(), ipv6.Length());
    EXPECT_EQ(CStatisticsFilterRules::ProtocolFlagOf(ipv6Packet), STATISTICS_IPV6_TCP);
    EXPECT_EQ(rules.Accepts(ipv6Packet), 1);
}

TEST(StatisticsFilterRules, RuleCountFromAFileIsBounded)
{
    NETWORK_STATISTICS_FILTER f = MakeFilter({});
    f.SubnetCount = 0xFFFFFFFF;
    CStatisticsFilterRules rules;
    rules.SetFilter(&f);  // twenty empty include rules: nothing matches them
    RecordBuffer record(Between({10, 0, 0, 1}, {10, 0, 0, 2}));
    CPacket packet(1, record.Record(), record.Length());
    EXPECT_EQ(rules.Accepts(packet), 0);
}
}  // namespace
