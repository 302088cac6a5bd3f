// A ping series with a scripted prober: rows, statistics, the row limit and the settings check.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeProber.h"
#include "PingSeries.h"

namespace {

class CPingRecorder : public IPingSink {
public:
    void OnRequest(const PING_ROW& row, const PING_STATISTICS& statistics) override
    {
        Rows.Add(row);
        Last = statistics;
        ++Requests;
    }
    void OnError(const std::string& message) override { Errors.push_back(message); }

    CPingRows Rows;
    PING_STATISTICS Last;
    int Requests = 0;
    std::vector<std::string> Errors;
};

PING_SERVICES Services(IEchoProber* prober, std::vector<bool>* ignored = nullptr)
{
    PING_SERVICES services;
    services.Prober = prober;
    services.ReplyPauseMs = 0;
    services.ResolveTarget = [](const std::string& host, BYTE* address) {
        if (host != "192.0.2.5")
            return false;
        const BYTE target[4] = {192, 0, 2, 5};
        std::memcpy(address, target, 4);
        return true;
    };
    if (ignored != nullptr)
        services.IgnoreToolTraffic = [ignored](bool on) { ignored->push_back(on); };
    return services;
}

TEST(PingSeries, ListsRepliesAndTheirStatistics)
{
    const int times[] = {7, 0, 12, 4};
    CFakeProber prober([&times](int call, const BYTE*, int) { return CFakeProber::Reply({192, 0, 2, 5}, 0, times[call], 64); });
    CPingRecorder sink;
    std::atomic<bool> stop{false};
    std::vector<bool> ignored;
    CPingSeries series(Services(&prober, &ignored), sink, stop);
    series.Run("192.0.2.5", 64, 32, 4);

    ASSERT_EQ(sink.Rows.Size(), 4u);
    EXPECT_EQ(sink.Rows[0].Sequence, 0);
    EXPECT_EQ(sink.Rows[0].Message, "Reply from 192.0.2.5: bytes=64 time=7ms");
    EXPECT_EQ(prober.Ttls(), (std::vector<int>{32, 32, 32, 32}));
    const PING_STATISTICS& s = sink.Last;
    EXPECT_EQ(s.Sent, 4);
    EXPECT_EQ(s.Received, 4);
    EXPECT_EQ(s.Lost, 0);
    EXPECT_EQ(s.Minimum, 0) << "a reply of 0 ms is a real minimum";
    EXPECT_EQ(s.Maximum, 12);
    EXPECT_EQ(s.Average, 23 / 4);
    EXPECT_EQ(ignored, (std::vector<bool>{true, false})) << "the tool's traffic is kept out only while it runs";
    EXPECT_EQ(sink.Rows.Text().substr(0, 11), "#\tMessage\r\n");
    EXPECT_NE(sink.Rows.Text().find("\r\n4\tReply from"), std::string::npos);
}

TEST(PingSeries, LostRequestsAndUnknownHosts)
{
    CFakeProber silent([](int, const BYTE*, int) { return ECHO_RESULT{}; });
    CPingRecorder sink;
    std::atomic<bool> stop{false};
    CPingSeries series(Services(&silent), sink, stop);
    series.Run("192.0.2.5", 64, 255, 5);
    EXPECT_EQ(sink.Last.Sent, 5);
    EXPECT_EQ(sink.Last.Lost, 5);
    EXPECT_EQ(sink.Last.Received, 0);
    EXPECT_EQ(sink.Last.Minimum, 0);
    EXPECT_EQ(sink.Last.Maximum, 0);
    EXPECT_EQ(sink.Last.Average, 0);
    EXPECT_EQ(sink.Rows[4].Message, "Request timed out");

    CPingRecorder unknown;
    CPingSeries nowhere(Services(&silent), unknown, stop);
    nowhere.Run("no.such.host", 64, 255, 5);
    EXPECT_EQ(unknown.Errors, (std::vector<std::string>{"The specified host was not found (11001)."}));
    EXPECT_EQ(unknown.Requests, 0);
}

TEST(PingSeries, KeepsTheNewestRowsAndStops)
{
    CFakeProber prober([](int, const BYTE*, int) { return CFakeProber::Reply({192, 0, 2, 5}, 0, 1, 64); });
    CPingRecorder sink;
    std::atomic<bool> stop{false};
    CPingSeries series(Services(&prober), sink, stop);
    series.Run("192.0.2.5", 64, 255, 130);
    ASSERT_EQ(sink.Rows.Size(), PING_ROW_LIMIT);
    EXPECT_EQ(sink.Rows[0].Sequence + 1, 3) << "the list begins at # 3 after 130 requests";
    EXPECT_EQ(sink.Last.Sent, 130);

    CFakeProber stopping([&stop](int call, const BYTE*, int) {
        if (call == 2)
            stop = true;
        return CFakeProber::Reply({192, 0, 2, 5}, 0, 1, 64);
    });
    CPingRecorder endless;
    CPingSeries infinite(Services(&stopping), endless, stop);
    infinite.Run("192.0.2.5", 64, 255, PING_INFINITE_COUNT);
    EXPECT_EQ(endless.Requests, 3);
}

TEST(PingSettings, ChecksTheRangesAtStart)
{
    struct CASE {
        const char* Size;
        const char* Ttl;
        const char* Count;
        bool Infinite;
        const char* Message;
    };
    const CASE cases[] = {
        {"64", "255", "16", false, ""},
        {"8192 ", "1", "128\t", false, ""},
        {"63", "255", "16", false, "The value specified must be between 64 and 8192."},
        {"64", "0", "16", false, "The value specified must be between 1 and 255."},
        {"64", "abc", "16", false, "The value specified must be between 1 and 255."},
        {"64", "255", "3", false, "The value specified must be between 4 and 128."},
        {"64", "255", "", true, ""},
        {"", "255", "16", false, "The value specified must be between 64 and 8192."},
    };
    for (const CASE& c : cases) {
        int size = 0;
        int ttl = 0;
        int count = 0;
        EXPECT_EQ(CheckPingSettings(c.Size, c.Ttl, c.Count, c.Infinite, &size, &ttl, &count), c.Message)
            << c.Size << "/" << c.Ttl << "/" << c.Count;
        if (c.Infinite) {
            EXPECT_EQ(count, PING_INFINITE_COUNT);
        }
    }
}

}  // namespace
