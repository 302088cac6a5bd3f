// The ping series and the route trace with real ICMP sockets, in a network namespace of the test's
// own, against the far end of a veth pair. Skipped without root or the ip tool.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AddressLookup.h"
#include "IcmpProber.h"
#include "PingSeries.h"
#include "support/VethPair.h"

namespace {

class CRows : public IPingSink, public ILookupSink {
public:
    void OnRequest(const PING_ROW& row, const PING_STATISTICS& statistics) override
    {
        Rows.push_back(row.Message);
        Last = statistics;
    }
    void OnError(const std::string& message) override { Errors.push_back(message); }
    void OnStatus(const std::string&) override {}
    void OnHop(size_t index, const TRACE_HOP& hop) override
    {
        if (index == Hops.size())
            Hops.push_back(hop);
    }
    void OnWhoisText(const std::string&) override {}

    std::vector<std::string> Rows;
    PING_STATISTICS Last;
    std::vector<TRACE_HOP> Hops;
    std::vector<std::string> Errors;
};

TEST(ToolsInANamespace, PingAndTraceReachTheVethPeer)
{
    VethPair pair("zelna-tools", "zta", "ztb", "10.213.48");
    if (!pair.Ready())
        GTEST_SKIP() << "needs root and the ip tool";
    CRows ping;
    CRows trace;
    LookupEnd end = LookupEnd::NotStarted;
    std::thread inside([&] {
        ASSERT_TRUE(VethPair::Enter(pair.B()));
        CIcmpProber prober;
        std::string error;
        ASSERT_TRUE(prober.Open(&error)) << error;
        std::atomic<bool> stop{false};

        PING_SERVICES services;
        services.Prober = &prober;
        services.ResolveTarget = ResolveTargetAddress;
        services.ReplyPauseMs = 0;
        CPingSeries series(services, ping, stop);
        series.Run("10.213.48.1", 100, 1, 4);

        LOOKUP_SERVICES lookupServices;
        lookupServices.Prober = &prober;
        lookupServices.ResolveTarget = ResolveTargetAddress;
        lookupServices.ReverseName = [](const BYTE*, std::string*) { return false; };
        lookupServices.PauseMs = 0;
        CAddressLookup lookup(lookupServices, trace, stop);
        end = lookup.Run("10.213.48.1");
    });
    inside.join();

    ASSERT_EQ(ping.Rows.size(), 4u);
    for (const std::string& row : ping.Rows)
        EXPECT_EQ(row.rfind("Reply from 10.213.48.1: bytes=100 time=", 0), 0u) << row;
    EXPECT_EQ(ping.Last.Received, 4);
    EXPECT_EQ(ping.Last.Lost, 0);

    EXPECT_EQ(end, LookupEnd::Completed);
    ASSERT_EQ(trace.Hops.size(), 1u) << "the peer is one hop away";
    EXPECT_EQ(trace.Hops[0].Address, "10.213.48.1");
    EXPECT_FALSE(trace.Hops[0].NoReply);
}

}  // namespace
