// Subnet rules in any order and of kinds other than IPv4: the one-walk decision the intake takes and
// the separate tests agree with what each rule means.
#include <gtest/gtest.h>

#include "StatisticsFilterRules.h"
#include "StatisticsTestSupport.h"

using namespace statistics_test;

namespace {
constexpr DWORD kIPv4 = 1;
constexpr DWORD kOtherKind = 2;

struct KindRule {
    BYTE Address[4];
    DWORD Kind;
    bool Exclude;
};

NETWORK_STATISTICS_FILTER FilterOf(std::initializer_list<KindRule> rules)
{
    NETWORK_STATISTICS_FILTER f{};
    for (DWORD& flag : f.ProtocolFlags)
        flag = 1;
    f.LocalMac = 1;
    for (const KindRule& r : rules) {
        SUBNET_FILTER_RULE& s = f.Subnets[f.SubnetCount++];
        std::memcpy(s.Address, r.Address, 4);
        s.Kind = r.Kind | (r.Exclude ? SUBNET_RULE_EXCLUDE : 0);
    }
    return f;
}

// 192.168.1.5 to 10.0.0.1.
Bytes Frame()
{
    Ipv4Frame f;
    f.Source = kPeer;
    return MakeIpv4(f);
}

namespace {
struct KindCase {
    const char* Name;
    NETWORK_STATISTICS_FILTER Filter;
    Bytes Frame;
    int Accepts;
    int Source;
    int Destination;
};
}  // namespace

TEST(FilterRuleKinds, OrderAndKindOfRules)
{
    const KindRule other192{{192, 168, 255, 255}, kOtherKind, false};
    const KindRule otherExclude5{{192, 168, 1, 5}, kOtherKind, true};
    const KindRule exclude172{{172, 16, 0, 0}, kIPv4, true};
    const KindRule exclude10{{10, 255, 255, 255}, kIPv4, true};
    const KindRule exclude5{{192, 168, 1, 5}, kIPv4, true};
    const KindRule include10{{10, 255, 255, 255}, kIPv4, false};
    const KindRule include192{{192, 168, 255, 255}, kIPv4, false};
    const std::vector<KindCase> cases = {
        {"an include rule of another kind refuses all", FilterOf({other192}), Frame(), 0, 0, 0},
        {"an exclude rule of another kind refuses none", FilterOf({otherExclude5}), Frame(), 1, 1, 1},
        {"a rule of another kind still refuses non-IPv4", FilterOf({otherExclude5}), Ethernet(kPeer, kPeer, 0x0806),
         0, 1, 1},
        {"the second exclude rule matches the destination", FilterOf({exclude172, exclude10}), Frame(), 0, 1, 0},
        {"two include rules, one per side", FilterOf({include10, include192}), Frame(), 1, 1, 1},
        {"exclude before include, same side", FilterOf({exclude5, include192}), Frame(), 0, 0, 0},
        {"an include rule of another kind beside an IPv4 one", FilterOf({other192, include10}), Frame(), 1, 0, 1},
        {"include, exclude of another kind, exclude", FilterOf({include192, otherExclude5, exclude172}), Frame(), 1,
         1, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CStatisticsFilterRules rules;
        rules.SetFilter(&c.Filter);
        ExpectFilterAnswers(rules, c.Frame, c.Accepts, c.Source, c.Destination);
    }
}
}  // namespace
