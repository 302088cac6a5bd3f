// The look-up's trace, WHOIS and name phases with a scripted prober, a local WHOIS server and a fake
// reverse resolver.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AddressLookup.h"
#include "FakeProber.h"
#include "LocalWhoisServer.h"
#include "WhoisCache.h"
#include "WhoisClient.h"
#include "WhoisServers.h"

namespace {

class CRecordingSink : public ILookupSink {
public:
    void OnStatus(const std::string& text) override { Statuses.push_back(text); }
    void OnHop(size_t index, const TRACE_HOP& hop) override
    {
        if (index == Hops.size())
            Hops.push_back(hop);
        else
            Hops.at(index) = hop;
    }
    void OnWhoisText(const std::string& text) override { Whois = text; }
    void OnError(const std::string& message) override { Errors.push_back(message); }

    std::vector<std::string> Statuses;
    std::vector<TRACE_HOP> Hops;
    std::string Whois;
    std::vector<std::string> Errors;
};

// Every WHOIS query goes to the local server, whatever host it names; the server's name is kept.
class CRedirectedWhois : public IWhoisClient {
public:
    explicit CRedirectedWhois(uint16_t port) { m_Client.SetPort(port); }
    bool Query(const std::string& server, const std::string& query, std::string* answer) override
    {
        Servers.push_back(server);
        if (!IsValidHostName(server))
            return false;
        return m_Client.Query("127.0.0.1", query, answer);
    }
    std::vector<std::string> Servers;

private:
    CWhoisClient m_Client;
};

BYTE Octet(const BYTE* target, int index)
{
    return target[index];
}

// Routers 10.0.0.1, 192.0.2.1, 192.0.2.2, 198.51.100.1 and then the target answers.
ECHO_RESULT FourRouters(int, const BYTE* target, int ttl)
{
    switch (ttl) {
    case 1:
        return CFakeProber::Reply({10, 0, 0, 1}, 11, 1);
    case 2:
        return CFakeProber::Reply({192, 0, 2, 1}, 11, 5);
    case 3:
        return CFakeProber::Reply({192, 0, 2, 2}, 11, 6);
    case 4:
        return ECHO_RESULT{};
    default:
        return CFakeProber::Reply({Octet(target, 0), Octet(target, 1), Octet(target, 2), Octet(target, 3)}, 0, 9);
    }
}

class LookupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelna-lookup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }

    LOOKUP_SERVICES Services(IEchoProber* prober, IWhoisClient* whois, CWhoisCache* cache)
    {
        LOOKUP_SERVICES services;
        services.Prober = prober;
        services.Whois = whois;
        services.Cache = cache;
        services.PauseMs = 0;
        services.ResolveTarget = [](const std::string& text, BYTE* address) {
            if (text == "www.example.co.uk" || text == "203.0.113.7") {
                const BYTE target[4] = {203, 0, 113, 7};
                std::memcpy(address, target, 4);
                return true;
            }
            return false;
        };
        services.ReverseName = [this](const BYTE* address, std::string* name) {
            const auto found = m_Names.find(DottedText(address));
            if (found == m_Names.end())
                return false;
            *name = found->second;
            return true;
        };
        return services;
    }

    std::string m_Root;
    std::map<std::string, std::string> m_Names = {{"192.0.2.1", "gw.example.net"}};
};

TEST_F(LookupFixture, TracesNamesAndAsksTheServers)
{
    CLocalWhoisServer server([](const std::string& request) -> std::string {
        if (request.starts_with("192.0.2."))
            return "\n\nNetRange: 192.0.2.0 - 192.0.2.255\nOrgName: Documentation\n";
        if (request == "example.co.uk\r\n")
            return "Domain name:\n    example.co.uk\n";
        return "";
    });
    CFakeProber prober(FourRouters);
    CRedirectedWhois whois(server.Port());
    CWhoisCache cache(m_Root + "/NetInfo");
    CRecordingSink sink;
    std::atomic<bool> stop{false};
    CAddressLookup lookup(Services(&prober, &whois, &cache), sink, stop);

    EXPECT_EQ(lookup.Run("www.example.co.uk"), LookupEnd::Completed);
    EXPECT_EQ(prober.Ttls(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(prober.DataBytes(), TRACE_PROBE_DATA_BYTES);
    ASSERT_EQ(sink.Hops.size(), 5u);
    EXPECT_EQ(sink.Hops[3].Address, "(timeout)");
    EXPECT_TRUE(sink.Hops[3].NoReply);
    EXPECT_EQ(sink.Hops[4].Address, "203.0.113.7");

    // The network phase: a reserved network without a query, one query for 192.0.2.0/24 (the second
    // hop inside it answered from the cache), none for the no-reply hop and the last hop.
    EXPECT_EQ(sink.Hops[0].NetworkText, RESERVED_NETWORK_TEXT);
    EXPECT_EQ(sink.Hops[1].NetworkText, "NetRange: 192.0.2.0 - 192.0.2.255\r\nOrgName: Documentation\r\n");
    EXPECT_EQ(sink.Hops[2].NetworkText, sink.Hops[1].NetworkText);
    EXPECT_FALSE(sink.Hops[3].HasNetworkText);
    EXPECT_FALSE(sink.Hops[4].HasNetworkText);

    // Names: found, not found, and none asked for the no-reply hop.
    EXPECT_EQ(sink.Hops[1].Name, "gw.example.net");
    EXPECT_EQ(sink.Hops[2].Name, NAME_NOT_FOUND_TEXT);
    EXPECT_EQ(sink.Hops[3].Name, "");
    // The last hop has no name, so the typed host name gives the domain.
    EXPECT_EQ(whois.Servers, (std::vector<std::string>{"whois.arin.net", "whois.nic.uk"}));
    EXPECT_EQ(sink.Whois, "Domain name:\r\n    example.co.uk\r\n");
    EXPECT_EQ(sink.Statuses.back(), "Traceroute completed.");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"192.0.2.1\r\n", "example.co.uk\r\n"}));
}

TEST_F(LookupFixture, FollowsAReferralOfTheDefaultServer)
{
    const std::pair<const char*, const char*> referrals[] = {
        {"Whois Server: 127.0.0.1\n", "127.0.0.1"},
        {"Whois Server: rwhois/127.0.0.1\n", "127.0.0.1"},
        {"Whois Server: bad host\n", nullptr},
    };
    for (const auto& [line, expected] : referrals) {
        const std::string referral = line;
        CLocalWhoisServer server([&referral](const std::string& request) -> std::string {
            if (request == "domain example.com\r\n")
                return "Domain Name: EXAMPLE.COM\n" + referral;
            return "referred answer for " + request;
        });
        m_Names["203.0.113.7"] = "www.example.com";
        CFakeProber prober([](int, const BYTE*, int) { return CFakeProber::Reply({203, 0, 113, 7}, 0, 1); });
        CRedirectedWhois whois(server.Port());
        CRecordingSink sink;
        std::atomic<bool> stop{false};
        CAddressLookup lookup(Services(&prober, &whois, nullptr), sink, stop);
        EXPECT_EQ(lookup.Run("203.0.113.7"), LookupEnd::Completed);
        ASSERT_EQ(sink.Hops.size(), 1u) << "a target that answers the first probe is one hop";
        EXPECT_FALSE(sink.Hops[0].HasNetworkText);
        if (expected != nullptr) {
            EXPECT_EQ(whois.Servers, (std::vector<std::string>{DEFAULT_DOMAIN_WHOIS_SERVER, expected}));
            EXPECT_EQ(sink.Whois, "referred answer for example.com\r\n") << "the plain domain goes to the referral";
        } else {
            EXPECT_EQ(whois.Servers.size(), 1u) << "an invalid referral is not followed";
            EXPECT_EQ(sink.Whois.find("Domain Name: EXAMPLE.COM\r\n"), 0u);
        }
    }
}

TEST_F(LookupFixture, TimeoutsStayTimeoutsAndTheTraceEnds)
{
    CFakeProber silent([](int, const BYTE*, int) { return ECHO_RESULT{}; });
    CRecordingSink sink;
    std::atomic<bool> stop{false};
    CAddressLookup lookup(Services(&silent, nullptr, nullptr), sink, stop);
    EXPECT_EQ(lookup.Run("203.0.113.7"), LookupEnd::TargetNotReached);
    ASSERT_EQ(sink.Hops.size(), 5u);
    for (const TRACE_HOP& hop : sink.Hops) {
        EXPECT_EQ(hop.Address, "(timeout)") << "an unanswered probe never shows the target";
        EXPECT_TRUE(hop.NoReply);
    }
    EXPECT_EQ(sink.Whois, WHOIS_NOT_AVAILABLE_TEXT);
    EXPECT_EQ(sink.Statuses.back(), "Traceroute completed.") << "the same words whether the target answered or not";

    // Routers that always answer: the trace stops at 30 hops.
    CFakeProber endless([](int, const BYTE*, int ttl) { return CFakeProber::Reply({10, 9, 9, BYTE(ttl)}, 11, 1); });
    CRecordingSink far;
    CAddressLookup longLookup(Services(&endless, nullptr, nullptr), far, stop);
    EXPECT_EQ(longLookup.Run("203.0.113.7"), LookupEnd::TargetNotReached);
    EXPECT_EQ(endless.Ttls().size(), static_cast<size_t>(TRACE_MAX_HOPS));
    EXPECT_EQ(endless.Ttls().back(), 30);
}

TEST_F(LookupFixture, UnknownHostsAndStopsEndEarly)
{
    CFakeProber prober(FourRouters);
    CRecordingSink sink;
    std::atomic<bool> stop{false};
    CAddressLookup lookup(Services(&prober, nullptr, nullptr), sink, stop);
    EXPECT_EQ(lookup.Run("no.such.host"), LookupEnd::NotStarted);
    EXPECT_EQ(sink.Errors, (std::vector<std::string>{HOST_NOT_FOUND_TEXT}));
    EXPECT_TRUE(prober.Ttls().empty());

    CFakeProber stopping([&stop](int call, const BYTE* target, int ttl) {
        if (call == 1)
            stop = true;
        return FourRouters(call, target, ttl);
    });
    CRecordingSink stopped;
    CAddressLookup interrupted(Services(&stopping, nullptr, nullptr), stopped, stop);
    EXPECT_EQ(interrupted.Run("203.0.113.7"), LookupEnd::Stopped);
    EXPECT_EQ(stopping.Ttls().size(), 2u);
}

}  // namespace
